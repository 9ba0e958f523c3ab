// The tag directory of a TIFF file: the byte order, the version and the entries of one image
// file directory, with their values held in memory by type.
#pragma once

#include <cstdint>
#include <vector>

#include "ImageLibInternal.h"
#include "Streams.h"

namespace imagelib {

enum TiffType : uint16_t {
  TiffByte = 1,
  TiffAscii = 2,
  TiffShort = 3,
  TiffLong = 4,
  TiffRational = 5,
  TiffSByte = 6,
  TiffUndefined = 7,
  TiffSShort = 8,
  TiffSLong = 9,
  TiffSRational = 10,
  TiffFloat = 11,
  TiffDouble = 12,
};

struct TiffEntry {
  uint16_t tag = 0;
  uint16_t type = 0;
  uint32_t count = 0;
  // The values in host order: bytes, 16-bit or 32-bit words by type (empty for FLOAT and DOUBLE).
  std::vector<uint8_t> bytes;
  std::vector<uint16_t> shorts;
  std::vector<uint32_t> longs;
};

struct TiffDirectory {
  bool big_endian = false;
  uint16_t version = 0;
  std::vector<TiffEntry> entries;
};

enum TiffDirectoryResult : int32_t {
  TiffDirectoryOk = 0,
  TiffDirectoryNoMemory = 1,
  TiffDirectoryBadVersion = 2,
  TiffDirectoryTooManyEntries = 3,
  // A directory or a tag's values lie outside the file, or a count is beyond any file.
  TiffDirectoryOutsideFile = 4,
  TiffDirectoryMissing = 5,
};

inline constexpr uint32_t kTiffMaxEntries = 200;

// Bytes per value of a field type.
IMAGELIB_INTERNAL uint32_t TiffTypeSize(uint16_t type);

// Values in the file's byte order; missing bytes read as 0.
IMAGELIB_INTERNAL uint16_t ReadTiffShort(ImageMemStream* stream, bool big_endian);
IMAGELIB_INTERNAL uint32_t ReadTiffLong(ImageMemStream* stream, bool big_endian);

// Reads directory `number` (0 for the first image) of the stream into `directory`.
IMAGELIB_INTERNAL int32_t ReadTiffDirectory(ImageMemStream* stream, uint32_t number, TiffDirectory& directory);
// Reads the entry at the stream's position and leaves the stream at the next entry.
IMAGELIB_INTERNAL int32_t ReadTiffEntry(ImageMemStream* stream, bool big_endian, TiffEntry& entry, bool& kept);
IMAGELIB_INTERNAL int32_t ReadTiffEntries(ImageMemStream* stream, TiffDirectory& directory);
// Passes the directory at the stream's position and seeks to the next one; 5 when there is none.
IMAGELIB_INTERNAL int32_t SkipTiffDirectory(ImageMemStream* stream, bool big_endian);
IMAGELIB_INTERNAL void FreeTiffDirectory(TiffDirectory& directory);

IMAGELIB_INTERNAL const TiffEntry* FindTiffTag(const TiffDirectory& directory, uint16_t tag);
// A value as an integer: BYTE a byte, SHORT and SBYTE unsigned 16-bit, LONG and SLONG 32-bit,
// SSHORT signed 16-bit, anything else (or an index past the values) 0.
IMAGELIB_INTERNAL int64_t GetTiffValue(const TiffEntry& entry, uint32_t index);
// The first value of a tag, or the default when the tag is missing.
IMAGELIB_INTERNAL int64_t GetTiffTagValue(const TiffDirectory& directory, uint16_t tag, int64_t fallback);

}  // namespace imagelib
