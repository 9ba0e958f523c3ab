// Helpers of the image library's tests: loading from memory, reading a result DIB back as
// RGB, and building BMP files byte by byte.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "imagelib.h"

namespace imagetest {

using Bytes = std::vector<uint8_t>;

// Reads the whole file as raw bytes; a path that cannot be opened yields an empty vector rather
// than an error.
inline Bytes ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string Fixture(const std::string& name) { return std::string(MARIVEL_TEST_FIXTURES) + "/imagelib/" + name; }

// Each char becomes one char16_t unchanged, so only ASCII text turns into the matching UTF-16
// string.
inline std::u16string ToU16(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// A finished load's two result handles, freed on destruction.
struct Result {
  // Both handles start null; LoadBytes hands their addresses to ImageLoadFile, and the destructor
  // passes the same addresses to ImageLoadCleanup.
  HGLOBAL dib = nullptr;
  HGLOBAL palette = nullptr;
  Result() = default;
  // Copying is deleted so that two Result objects can never release the same pair of handles.
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  ~Result() { ImageLoadCleanup(&dib, &palette); }
};

// When the lock yields null the returned header stays zero-filled; the unlock runs in either case.
inline BITMAPINFOHEADER HeaderOf(HGLOBAL dib) {
  BITMAPINFOHEADER header{};
  const void* data = ImageGlobalLock(dib);
  if (data) std::memcpy(&header, data, sizeof header);
  ImageGlobalUnlock(dib);
  return header;
}

// The DIB's pixels as top-down RGB triples, through its colour table for 1, 4 and 8 bits.
inline Bytes DibToRgb(HGLOBAL dib) {
  Bytes rgb;
  const auto* data = static_cast<const uint8_t*>(ImageGlobalLock(dib));
  if (!data) return rgb;
  BITMAPINFOHEADER h;
  std::memcpy(&h, data, sizeof h);
  // The colour table is read directly after a 40-byte info header, while pixels start at
  // IMAGELIB_DIB_BITS_OFFSET.
  const auto* colours = reinterpret_cast<const RGBQUAD*>(data + 40);
  const uint8_t* bits = data + IMAGELIB_DIB_BITS_OFFSET;
  // Each row is padded to a multiple of four bytes: width 5 at 4 bits is 20 bits, giving 4 bytes;
  // at 24 bits it is 120 bits, giving 16 bytes.
  const size_t stride = ((static_cast<size_t>(h.biWidth) * h.biBitCount + 31) / 32) * 4;
  // Rows are stored bottom-up, so walking y down from the last row yields top-down output; a
  // positive biHeight is assumed.
  for (int32_t y = h.biHeight - 1; y >= 0; --y) {
    const uint8_t* row = bits + stride * static_cast<size_t>(y);
    for (int32_t x = 0; x < h.biWidth; ++x) {
      RGBQUAD c{};
      switch (h.biBitCount) {
        // The most significant bit is the leftmost pixel: x = 9 reads byte 1 shifted right by 6.
        case 1: c = colours[(row[x / 8] >> (7 - x % 8)) & 1]; break;
        case 4: c = colours[(x % 2 == 0) ? row[x / 2] >> 4 : row[x / 2] & 0x0F]; break;
        case 8: c = colours[row[x]]; break;
        // Stored bytes are blue, green, red, which fill RGBQUAD's first three fields in that
        // order.
        case 24: c = RGBQUAD{row[x * 3], row[x * 3 + 1], row[x * 3 + 2], 0}; break;
        // Any other depth leaves c zeroed, so those pixels come out black.
        default: break;
      }
      rgb.insert(rgb.end(), {c.rgbRed, c.rgbGreen, c.rgbBlue});
    }
  }
  ImageGlobalUnlock(dib);
  return rgb;
}

// The DIB's raw pixel indices (8 bits) or nibbles (4 bits), top-down.
inline Bytes DibIndices(HGLOBAL dib) {
  Bytes out;
  const auto* data = static_cast<const uint8_t*>(ImageGlobalLock(dib));
  BITMAPINFOHEADER h;
  std::memcpy(&h, data, sizeof h);
  const size_t stride = ((static_cast<size_t>(h.biWidth) * h.biBitCount + 31) / 32) * 4;
  for (int32_t y = h.biHeight - 1; y >= 0; --y) {
    const uint8_t* row = data + IMAGELIB_DIB_BITS_OFFSET + stride * static_cast<size_t>(y);
    for (int32_t x = 0; x < h.biWidth; ++x) {
      if (h.biBitCount == 8) out.push_back(row[x]);
      if (h.biBitCount == 4) out.push_back((x % 2 == 0) ? row[x / 2] >> 4 : row[x / 2] & 0x0F);
      if (h.biBitCount == 1) out.push_back((row[x / 8] >> (7 - x % 8)) & 1);
    }
  }
  ImageGlobalUnlock(dib);
  return out;
}

// Little-endian: 0x1234 is appended as 0x34 then 0x12.
inline void Put16(Bytes& b, uint32_t v) { b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8)}); }
inline void Put32(Bytes& b, uint32_t v) {
  b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
}

// Fields are written verbatim with no consistency checks, so tests can build malformed files; the
// defaults describe a 4x2, 8-bit, uncompressed file with a 40-byte header.
struct BmpSpec {
  uint32_t headerSize = 40;
  int32_t width = 4;
  int32_t height = 2;
  uint16_t planes = 1;
  uint16_t bits = 8;
  uint32_t compression = 0;
  uint32_t coloursUsed = 0;
  std::vector<RGBQUAD> colours{};  // written as given (4 bytes each, 3 for a core header)
  Bytes data{};
};

// A BMP file: file header, info or core header, colours, then the data.
inline Bytes MakeBmp(const BmpSpec& spec) {
  Bytes b;
  const uint32_t entry = spec.headerSize == 12 ? 3 : 4;
  // Pixel data begins after the file header, info header and colours: a 40-byte header with 256
  // colours gives 14 + 40 + 1024 = 1078.
  const uint32_t offset = 14 + spec.headerSize + entry * static_cast<uint32_t>(spec.colours.size());
  Put16(b, 0x4D42);
  Put32(b, offset + static_cast<uint32_t>(spec.data.size()));
  Put32(b, 0);
  Put32(b, offset);
  Put32(b, spec.headerSize);
  if (spec.headerSize == 12) {
    // The core header keeps width and height in 16 bits, so larger values are truncated.
    Put16(b, static_cast<uint32_t>(spec.width));
    Put16(b, static_cast<uint32_t>(spec.height));
    Put16(b, spec.planes);
    Put16(b, spec.bits);
  } else {
    Bytes header;
    Put32(header, static_cast<uint32_t>(spec.width));
    Put32(header, static_cast<uint32_t>(spec.height));
    Put16(header, spec.planes);
    Put16(header, spec.bits);
    Put32(header, spec.compression);
    // Image size and the two resolution fields are written as zero.
    Put32(header, 0);
    Put32(header, 0);
    Put32(header, 0);
    Put32(header, spec.coloursUsed);
    // The size field is already out, so the rest spans headerSize - 4 bytes: the 32 written bytes
    // are zero-padded (40 adds a zero important-colours field) or cut for smaller sizes.
    header.resize(spec.headerSize - 4, 0);
    b.insert(b.end(), header.begin(), header.end());
  }
  for (const RGBQUAD& c : spec.colours) {
    b.insert(b.end(), {c.rgbBlue, c.rgbGreen, c.rgbRed});
    if (entry == 4) b.push_back(0);
  }
  b.insert(b.end(), spec.data.begin(), spec.data.end());
  return b;
}

// Colours i -> (i, 2i, 3i) so every index is distinguishable.
inline std::vector<RGBQUAD> Ramp(int count) {
  std::vector<RGBQUAD> colours;
  // Blue alone equals i, so indices up to 255 stay distinct even though red wraps from i = 86 on.
  for (int i = 0; i < count; ++i) colours.push_back(RGBQUAD{uint8_t(3 * i), uint8_t(2 * i), uint8_t(i), 0});
  return colours;
}

// Loads from memory with a null first argument and returns ImageLoadFile's status unchanged; the
// handles land in result.
inline int32_t LoadBytes(const Bytes& data, Result& result, uint32_t* options = nullptr) {
  return ImageLoadFile(nullptr, data.data(), static_cast<uint32_t>(data.size()), &result.dib, &result.palette, options);
}

}  // namespace imagetest
