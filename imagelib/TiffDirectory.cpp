// Reading a TIFF image file directory. Every offset and count is checked against the file
// before anything is allocated, so a directory can never make the reader read outside the
// data or allocate more than the file could hold.
#include "TiffDirectory.h"

#include <new>

namespace imagelib {
namespace {

constexpr uint16_t kColorMapTag = 320;
constexpr uint16_t kFirstPrivateTag = 32768;

// `b` starts zeroed, so bytes missing at the end of the data read as 0. For example, with the
// bytes 0x12 0x34, big-endian gives 0x1234 and little-endian gives 0x3412.
uint32_t Read(ImageMemStream* stream, bool big_endian, int bytes) {
  uint8_t b[4] = {};
  StreamRead(b, 1, static_cast<size_t>(bytes), stream);
  uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value |= uint32_t{b[big_endian ? i : bytes - 1 - i]} << (8 * (bytes - 1 - i));
  return value;
}

// The test is written as a subtraction so that offset + bytes can never overflow. Checking the
// offset first keeps size - offset from wrapping.
bool Fits(const ImageMemStream* stream, uint64_t offset, uint64_t bytes) {
  return offset <= stream->size && bytes <= stream->size - offset;
}

}  // namespace

// BYTE, ASCII, SBYTE, UNDEFINED and any unknown type all count as one byte per value.
uint32_t TiffTypeSize(uint16_t type) {
  switch (type) {
    case TiffShort:
    case TiffSShort: return 2;
    case TiffLong:
    case TiffSLong:
    case TiffFloat: return 4;
    case TiffRational:
    case TiffSRational:
    case TiffDouble: return 8;
    default: return 1;
  }
}

uint16_t ReadTiffShort(ImageMemStream* stream, bool big_endian) {
  return static_cast<uint16_t>(Read(stream, big_endian, 2));
}

uint32_t ReadTiffLong(ImageMemStream* stream, bool big_endian) { return Read(stream, big_endian, 4); }

// An entry is always 12 bytes: tag, type, count and then 4 bytes holding either the values or
// their offset. Whatever happens to the values, the stream is put back at `end` afterwards.
int32_t ReadTiffEntry(ImageMemStream* stream, bool big_endian, TiffEntry& entry, bool& kept) {
  entry = TiffEntry{};
  kept = false;
  const int64_t start = StreamTell(stream);
  const int64_t end = start + 12;
  entry.tag = ReadTiffShort(stream, big_endian);
  entry.type = ReadTiffShort(stream, big_endian);
  entry.count = ReadTiffLong(stream, big_endian);
  // Private tags are passed over unread, and `kept` stays false.
  if (entry.tag >= kFirstPrivateTag) {
    StreamSeek(stream, end, 0);
    return TiffDirectoryOk;
  }
  uint64_t count = entry.count;
  // Some writers give the colour map's count per colour rather than in all.
  if (entry.tag == kColorMapTag && count % 3 != 0) count *= 3;
  // The product cannot overflow: a 32-bit count times at most 8 fits easily in 64 bits.
  const uint64_t size = count * TiffTypeSize(entry.type);
  // Up to 4 bytes of values lie inside the entry at start + 8. More than that lie at the offset.
  // For example, 2 SHORTs (4 bytes) sit in the entry, while 3 SHORTs (6 bytes) are found through
  // the offset.
  if (size > 4) {
    const uint32_t offset = ReadTiffLong(stream, big_endian);
    // Because `size` is checked against the file here, the resizes below can never ask for more
    // than the file holds.
    if (!Fits(stream, offset, size)) return TiffDirectoryOutsideFile;
    StreamSeek(stream, offset, 0);
  } else if (!Fits(stream, static_cast<uint64_t>(start) + 8, 4)) {
    return TiffDirectoryOutsideFile;
  }
  entry.count = static_cast<uint32_t>(count);
  try {
    switch (entry.type) {
      case TiffShort:
      case TiffSShort:
        entry.shorts.resize(count);
        for (uint16_t& v : entry.shorts) v = ReadTiffShort(stream, big_endian);
        break;
      case TiffLong:
      case TiffSLong:
      case TiffRational:
      case TiffSRational:
        // RATIONALs are kept as 32-bit words, numerator then denominator. For example, a count of
        // 2 gives 16 bytes, which is 4 words.
        entry.longs.resize(size / 4);
        for (uint32_t& v : entry.longs) v = ReadTiffLong(stream, big_endian);
        break;
      case TiffFloat:
      // FLOAT and DOUBLE entries are kept with their count but with no values. GetTiffValue
      // answers 0 for them.
      case TiffDouble: break;
      default:
        entry.bytes.resize(size);
        StreamRead(entry.bytes.data(), 1, entry.bytes.size(), stream);
        break;
    }
  } catch (const std::bad_alloc&) {
    return TiffDirectoryNoMemory;
  }
  StreamSeek(stream, end, 0);
  kept = true;
  return TiffDirectoryOk;
}

// The whole directory must lie inside the file before room is reserved for it. Any failed entry
// empties `directory` before the answer is returned.
int32_t ReadTiffEntries(ImageMemStream* stream, TiffDirectory& directory) {
  const uint16_t count = ReadTiffShort(stream, directory.big_endian);
  if (count > kTiffMaxEntries) return TiffDirectoryTooManyEntries;
  if (!Fits(stream, static_cast<uint64_t>(StreamTell(stream)), uint64_t{count} * 12)) return TiffDirectoryOutsideFile;
  directory.entries.reserve(count);
  for (uint16_t i = 0; i < count; ++i) {
    TiffEntry entry;
    bool kept = false;
    if (int32_t answer = ReadTiffEntry(stream, directory.big_endian, entry, kept); answer != TiffDirectoryOk) {
      FreeTiffDirectory(directory);
      return answer;
    }
    if (kept) directory.entries.push_back(std::move(entry));
  }
  return TiffDirectoryOk;
}

int32_t SkipTiffDirectory(ImageMemStream* stream, bool big_endian) {
  const uint16_t count = ReadTiffShort(stream, big_endian);
  // The seek is clamped, so a count running past the data leaves the stream at its end. The next
  // offset then reads as 0 and gives TiffDirectoryMissing.
  StreamSeek(stream, int64_t{count} * 12, 1);
  const uint32_t next = ReadTiffLong(stream, big_endian);
  if (next == 0) return TiffDirectoryMissing;
  if (!Fits(stream, next, 2)) return TiffDirectoryOutsideFile;
  StreamSeek(stream, next, 0);
  return TiffDirectoryOk;
}

int32_t ReadTiffDirectory(ImageMemStream* stream, uint32_t number, TiffDirectory& directory) {
  FreeTiffDirectory(directory);
  StreamSeek(stream, 0, 0);
  uint8_t order[2] = {};
  StreamRead(order, 1, 2, stream);
  // Only "MM" selects big-endian. Any other pair of bytes is read as little-endian.
  directory.big_endian = order[0] == 'M' && order[1] == 'M';
  directory.version = ReadTiffShort(stream, directory.big_endian);
  if (directory.version != 42) return TiffDirectoryBadVersion;
  const uint32_t first = ReadTiffLong(stream, directory.big_endian);
  if (!Fits(stream, first, 2)) return TiffDirectoryOutsideFile;
  StreamSeek(stream, first, 0);
  // Directories 0 to number − 1 are passed over first, and each one must point on to the next.
  for (uint32_t i = 0; i < number; ++i)
    if (int32_t answer = SkipTiffDirectory(stream, directory.big_endian); answer != TiffDirectoryOk) return answer;
  return ReadTiffEntries(stream, directory);
}

// Swapping with an empty vector gives back the memory, which clear would keep.
void FreeTiffDirectory(TiffDirectory& directory) { std::vector<TiffEntry>().swap(directory.entries); }

// When a tag appears more than once, the first entry wins.
const TiffEntry* FindTiffTag(const TiffDirectory& directory, uint16_t tag) {
  for (const TiffEntry& entry : directory.entries)
    if (entry.tag == tag) return &entry;
  return nullptr;
}

int64_t GetTiffValue(const TiffEntry& entry, uint32_t index) {
  switch (entry.type) {
    case TiffByte:
    // SBYTE values come back unsigned, from 0 to 255.
    case TiffSByte: return index < entry.bytes.size() ? entry.bytes[index] : 0;
    case TiffShort: return index < entry.shorts.size() ? entry.shorts[index] : 0;
    case TiffSShort: return index < entry.shorts.size() ? static_cast<int16_t>(entry.shorts[index]) : 0;
    case TiffLong:
    case TiffSLong: return index < entry.longs.size() ? entry.longs[index] : 0;
    default: return 0;
  }
}

// A tag that is present but holds no values, such as a RATIONAL, answers 0 and not `fallback`.
int64_t GetTiffTagValue(const TiffDirectory& directory, uint16_t tag, int64_t fallback) {
  const TiffEntry* entry = FindTiffTag(directory, tag);
  return entry ? GetTiffValue(*entry, 0) : fallback;
}

}  // namespace imagelib
