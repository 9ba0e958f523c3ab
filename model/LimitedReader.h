#pragma once
// Reads the fields of a stored record while its count of bytes read is below the record's
// limit. A record may end after any field: what the limit leaves out keeps its default, and a
// reader stops at the first field it could not read. The stream's own bound still stops every
// read, so a limit taken from the file can never make a record reach past its chunk.

#include <cstdint>
#include <string>

#include "model/RecordStream.h"

class LimitedReader {
 public:
  LimitedReader(CRecordStream& stream, ReadCount limit, ReadCount count)
      : stream_(stream), limit_(limit), count_(count) {}
  bool More() const { return count_ < limit_; }
  // Each reads one field when the count is below the limit; false when it was not.
  bool Int(std::int32_t& value);
  bool UInt(std::uint32_t& value);
  bool String(std::u16string& value);
  bool String(SparseText& value);
  // Adds a nested reader's result; false when the limit was reached before it.
  template <typename F>
  bool Nested(F&& read) {
    if (!More()) return false;
    count_ += read();
    return true;
  }
  // Counts bytes read without asking the limit: the entries of a list whose length was read
  // within it (only the stream's bound stops them).
  void Add(ReadCount bytes) { count_ += bytes; }
  ReadCount Count() const { return count_; }
  CRecordStream& Stream() { return stream_; }

 private:
  CRecordStream& stream_;
  ReadCount limit_;
  ReadCount count_;
};
