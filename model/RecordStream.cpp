/*
 * Implements the bounded byte reader and the record readers built on it. Every read goes through
 * Read, which checks the count against the current bound before copying and advancing the
 * position. The typed readers therefore only decode little-endian bytes and report the size they
 * consumed. The string and font readers branch on the stream's Unicode flag, taking either UTF-16
 * units or 8-bit text converted by AnsiToWide. BoundScope narrows the bound for a nested chunk and
 * restores it when it is destroyed.
 */
#include "model/RecordStream.h"

#include <cstring>

#include "model/CodePage.h"
#include "model/SparseText.h"

namespace {

// Assembles the four bytes lowest first, so bytes 01 02 00 00 give 0x0201 (513) whatever the
// host's byte order.
std::uint32_t LittleEndian32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// The 60-byte form of a font record without its face name; the wide form has the same fields.
constexpr std::size_t kFontFieldBytes = 28;
// Face name length in characters: 28 + 32 = 60 bytes in the 8-bit form and 28 + 64 = 92 in the
// wide form.
constexpr std::size_t kFaceChars = 32;

}  // namespace

// Stops at the first zero unit, so none of the array's zero padding reaches the returned string.
std::u16string LogFont::FaceName() const {
  std::u16string name;
  for (char16_t ch : face_name) {
    if (ch == 0) break;
    name.push_back(ch);
  }
  return name;
}

void LogFont::SetFaceName(std::u16string_view name) {
  face_name.fill(0);
  // The i + 1 test keeps the last slot zero, so at most size-1 characters are copied and the name
  // stays terminated; an embedded zero ends the copy early.
  for (std::size_t i = 0; i < name.size() && i + 1 < face_name.size() && name[i] != 0; ++i) face_name[i] = name[i];
}

void CRecordStream::Read(void* out, std::size_t count) {
  // The first test covers a position already beyond a narrowed bound, where bound_ - position_
  // would wrap; the second compares without forming position_ + count, which could overflow.
  if (position_ > bound_ || count > bound_ - position_) {
    throw TitleReadError(TitleReadError::Kind::SeekFailed, "read past the end of the data");
  }
  if (count) std::memcpy(out, data_ + position_, count);
  position_ += count;
}

std::uint32_t CRecordStream::ReadUInt32() {
  std::uint8_t bytes[4];
  Read(bytes, 4);
  return LittleEndian32(bytes);
}

void CRecordStream::Seek(std::uint64_t position) {
  if (position > bound_) throw TitleReadError(TitleReadError::Kind::SeekFailed, "seek failed");
  position_ = position;
}

// Compares against Remaining, so once the position lies beyond the bound, any nonzero count fails.
void CRecordStream::Require(std::uint64_t count, const char* what) const {
  if (count > Remaining()) throw TitleReadError(TitleReadError::Kind::Corrupt, what);
}

CRecordStream::BoundScope::BoundScope(CRecordStream& stream, std::uint64_t end)
    : stream_(stream), saved_(stream.bound_) {
  // Only a smaller end is taken; saved_ holds the outer bound, so nested scopes unwind in reverse
  // order.
  if (end < stream_.bound_) stream_.bound_ = end;
}

ReadCount ReadStreamInt(CRecordStream& stream, std::int32_t& value) {
  value = stream.ReadInt32();
  return 4;
}

ReadCount ReadStreamPair(CRecordStream& stream, std::int32_t& first, std::int32_t& second) {
  first = stream.ReadInt32();
  second = stream.ReadInt32();
  return 8;
}

ReadCount ReadStreamString(CRecordStream& stream, std::u16string& text) {
  // The count is checked against the bytes left before the buffer is allocated, so a bogus length
  // in a corrupt file cannot reserve a huge buffer.
  const std::uint32_t count = stream.ReadUInt32();
  stream.Require(count, "string longer than its data");
  // Zeroed with two spare bytes, so an odd count still ends in a whole zero unit.
  std::vector<std::uint8_t> buffer(std::size_t(count) + 2, 0);
  stream.Read(buffer.data(), count);
  text.clear();
  if (stream.IsUnicode()) {
    // Pairs bytes low first up to the first zero unit; e.g. count 3 with bytes 41 00 42 fills a
    // 5-byte buffer, giving units 0x0041 and 0x0042 ("AB") before i + 1 reaches the end.
    for (std::size_t i = 0; i + 1 < buffer.size(); i += 2) {
      const char16_t unit = char16_t(buffer[i] | buffer[i + 1] << 8);
      if (unit == 0) break;
      text.push_back(unit);
    }
  } else {
    // strlen stops at the first zero byte, which the spare zeros guarantee; bytes after an
    // embedded zero are dropped.
    const std::size_t end = std::strlen(reinterpret_cast<const char*>(buffer.data()));
    text = AnsiToWide(std::string_view(reinterpret_cast<const char*>(buffer.data()), end));
  }
  // The reported count includes the 4-byte length word and every stored byte, even when the text
  // ended early at a zero.
  return ReadCount(count) + 4;
}

ReadCount ReadStreamString(CRecordStream& stream, SparseText& text) {
  std::u16string read;
  const ReadCount count = ReadStreamString(stream, read);
  text = std::move(read);
  return count;
}

ReadCount ReadStreamByteString(CRecordStream& stream, CUString& text) {
  const std::uint32_t count = stream.ReadUInt32();
  stream.Require(count, "byte string longer than its data");
  std::string bytes(count, '\0');
  stream.Read(bytes.data(), count);
  // The raw bytes are passed on unconverted, whatever the stream's form.
  text.SetBytes(std::string_view(bytes));
  return ReadCount(count) + 4;
}

ReadCount ReadStreamStringList(CRecordStream& stream, std::unique_ptr<std::vector<std::u16string>>* out) {
  const std::uint32_t count = stream.ReadUInt32();
  // Every string takes at least its count word.
  stream.Require(std::uint64_t(count) * 4, "string list longer than its data");
  ReadCount consumed = 4;
  if (out) {
    out->reset();
    if (count > 0) *out = std::make_unique<std::vector<std::u16string>>();
  }
  // Without out, the strings are still read so the position moves past the whole list.
  for (std::uint32_t i = 0; i < count; ++i) {
    std::u16string text;
    consumed += ReadStreamString(stream, text);
    if (out) (*out)->push_back(std::move(text));
  }
  return consumed;
}

ReadCount ReadStreamLogFont(CRecordStream& stream, LogFont& font) {
  const bool wide = stream.IsUnicode();
  // 60 bytes for 8-bit records and 92 for UTF-16; the local buffer is sized for the larger form.
  const std::size_t size = kFontFieldBytes + kFaceChars * (wide ? 2 : 1);
  std::uint8_t bytes[kFontFieldBytes + kFaceChars * 2];
  stream.Read(bytes, size);
  // Offsets 0 to 19 hold five little-endian 32-bit fields and offsets 20 to 27 single bytes, in
  // LOGFONT order.
  font.height = std::int32_t(LittleEndian32(bytes));
  font.width = std::int32_t(LittleEndian32(bytes + 4));
  font.escapement = std::int32_t(LittleEndian32(bytes + 8));
  font.orientation = std::int32_t(LittleEndian32(bytes + 12));
  font.weight = std::int32_t(LittleEndian32(bytes + 16));
  font.italic = bytes[20];
  font.underline = bytes[21];
  font.strike_out = bytes[22];
  font.char_set = bytes[23];
  font.out_precision = bytes[24];
  font.clip_precision = bytes[25];
  font.quality = bytes[26];
  font.pitch_and_family = bytes[27];
  const std::uint8_t* face = bytes + kFontFieldBytes;
  std::u16string name;
  if (wide) {
    for (std::size_t i = 0; i < kFaceChars; ++i) {
      const char16_t unit = char16_t(face[2 * i] | face[2 * i + 1] << 8);
      if (unit == 0) break;
      name.push_back(unit);
    }
  } else {
    // The 8-bit name ends at the first zero or after 32 bytes, whichever comes first.
    std::size_t end = 0;
    while (end < kFaceChars && face[end] != 0) ++end;
    name = AnsiToWide(std::string_view(reinterpret_cast<const char*>(face), end));
  }
  // A name filling all 32 places has no room for its terminator; its last character goes.
  font.SetFaceName(name);
  return ReadCount(size);
}

ReadCount ReadStreamBlob(CRecordStream& stream, std::unique_ptr<Blob>& blob) {
  blob.reset();
  const std::uint32_t total = stream.ReadUInt32();
  // A total below 5 leaves blob null and is returned as the count.
  if (total < 5) return total;
  // total is at least 5 here, so total - 4 cannot wrap.
  stream.Require(total - 4, "blob longer than its data");
  auto buffer = std::make_unique<Blob>(total);
  (*buffer)[0] = std::uint8_t(total);
  (*buffer)[1] = std::uint8_t(total >> 8);
  (*buffer)[2] = std::uint8_t(total >> 16);
  (*buffer)[3] = std::uint8_t(total >> 24);
  stream.Read(buffer->data() + 4, total - 4);
  blob = std::move(buffer);
  return total;
}
