#pragma once
// The byte stream that title records are read from, and the small readers of the stored-record
// convention. Every reader reports the bytes it consumed; the callers count them against the
// limits of their parts. Strings and font records take the stream's form (UTF-16 or 8-bit).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/LogFont.h"
#include "model/SparseText.h"
#include "model/UString.h"

// Why reading a title stopped. SeekFailed and Corrupt show the corrupted-data message;
// EndOfData ends silently (its cause has already been reported); FileError shows its text.
class TitleReadError : public std::runtime_error {
 public:
  enum class Kind { SeekFailed, EndOfData, Corrupt, FileError };
  TitleReadError(Kind kind, const char* reason) : std::runtime_error(reason), kind_(kind) {}
  Kind GetKind() const { return kind_; }

 private:
  Kind kind_;
};

// A read-only view of title bytes (a whole file read into memory, or a memory copy). The
// current bound is the end of the chunk being read: no read may pass it, so a length taken
// from the file can never make the reader leave its chunk.
class CRecordStream {
 public:
  // `unicode`: the strings and font records are stored in UTF-16 (a "QZU" title).
  CRecordStream(const std::uint8_t* data, std::size_t size, bool unicode = false)
      : data_(data), size_(size), bound_(size), unicode_(unicode) {}

  bool IsUnicode() const { return unicode_; }
  void SetUnicode(bool unicode) { unicode_ = unicode; }

  std::uint64_t GetPosition() const { return position_; }
  std::uint64_t GetLength() const { return size_; }
  std::uint64_t GetBound() const { return bound_; }
  // Bytes between the position and the bound (0 when the position lies beyond it).
  std::uint64_t Remaining() const { return position_ < bound_ ? bound_ - position_ : 0; }

  void Read(void* out, std::size_t count);
  std::uint32_t ReadUInt32();
  std::int32_t ReadInt32() { return static_cast<std::int32_t>(ReadUInt32()); }
  // Any position up to the bound; beyond it the seek fails.
  void Seek(std::uint64_t position);
  // Throws a corrupt-data error unless `count` bytes remain before the bound.
  void Require(std::uint64_t count, const char* what) const;

  // Narrows the bound for the lifetime of the scope (never widens it).
  class BoundScope {
   public:
    BoundScope(CRecordStream& stream, std::uint64_t end);
    ~BoundScope() { stream_.bound_ = saved_; }
    BoundScope(const BoundScope&) = delete;
    BoundScope& operator=(const BoundScope&) = delete;

   private:
    CRecordStream& stream_;
    std::uint64_t saved_;
  };

 private:
  const std::uint8_t* data_;
  std::uint64_t size_;
  std::uint64_t bound_;
  std::uint64_t position_ = 0;
  bool unicode_;
};

// Counts and limits are 64-bit so that a 32-bit length read from a file can never wrap them.
using ReadCount = std::int64_t;

ReadCount ReadStreamInt(CRecordStream& stream, std::int32_t& value);
ReadCount ReadStreamPair(CRecordStream& stream, std::int32_t& first, std::int32_t& second);
ReadCount ReadStreamString(CRecordStream& stream, std::u16string& text);
// The same into a text that is held only when not empty.
ReadCount ReadStreamString(CRecordStream& stream, SparseText& text);
ReadCount ReadStreamByteString(CRecordStream& stream, CUString& text);
// With `out` the strings are appended to a new list, created only for a count above 0.
ReadCount ReadStreamStringList(CRecordStream& stream, std::unique_ptr<std::vector<std::u16string>>* out);
ReadCount ReadStreamLogFont(CRecordStream& stream, LogFont& font);

// A blob keeps its length word first, as stored.
using Blob = std::vector<std::uint8_t>;
// Reports the stored total length (below 5: no blob).
ReadCount ReadStreamBlob(CRecordStream& stream, std::unique_ptr<Blob>& blob);
