/*
 * Each read checks the limit first, then adds the byte count the stream reports to the running
 * total.
 */
#include "model/LimitedReader.h"

bool LimitedReader::Int(std::int32_t& value) {
  if (!More()) return false;
  count_ += ReadStreamInt(stream_, value);
  return true;
}

bool LimitedReader::UInt(std::uint32_t& value) {
  std::int32_t word = 0;
  if (!Int(word)) return false;
  // The word's bits are kept, so -1 reads as 0xFFFFFFFF.
  value = std::uint32_t(word);
  return true;
}

bool LimitedReader::String(std::u16string& value) {
  if (!More()) return false;
  count_ += ReadStreamString(stream_, value);
  return true;
}

bool LimitedReader::String(SparseText& value) {
  if (!More()) return false;
  count_ += ReadStreamString(stream_, value);
  return true;
}
