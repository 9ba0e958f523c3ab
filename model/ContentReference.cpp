/*
 * Reads a reference record whose self-counting length decides whether kind and each of up to four
 * texts follow, and returns the bytes consumed.
 */
#include "model/ContentReference.h"

ReadCount ContentReference::Load(CRecordStream& stream) {
  const std::uint32_t length = stream.ReadUInt32();
  id = stream.ReadInt32();
  if (length <= 8) return 8;
  kind = stream.ReadInt32();
  ReadCount count = 12;
  for (std::u16string& text : texts) {
    if (count >= ReadCount(length)) break;
    count += ReadStreamString(stream, text);
  }
  return count;
}
