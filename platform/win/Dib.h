#pragma once
// The packed device-independent bitmap that the image library hands out and takes: a 40-byte
// BITMAPINFOHEADER, room for 256 RGBQUAD colours, then the bits at offset 1064, rows bottom-up
// and padded to 4 bytes. The logical palette travels separately as a LOGPALETTE. Both layouts
// are those of the desktop platform, little-endian, byte for byte.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace platform {

#pragma pack(push, 1)
struct BitmapInfoHeader {
  std::uint32_t biSize;
  std::int32_t biWidth;
  std::int32_t biHeight;  // positive: rows bottom-up; negative: top-down
  std::uint16_t biPlanes;
  std::uint16_t biBitCount;
  std::uint32_t biCompression;
  std::uint32_t biSizeImage;
  std::int32_t biXPelsPerMeter;
  std::int32_t biYPelsPerMeter;
  std::uint32_t biClrUsed;
  std::uint32_t biClrImportant;
};

struct RgbQuad {
  std::uint8_t rgbBlue;
  std::uint8_t rgbGreen;
  std::uint8_t rgbRed;
  std::uint8_t rgbReserved;
};

struct PaletteEntry {
  std::uint8_t peRed;
  std::uint8_t peGreen;
  std::uint8_t peBlue;
  std::uint8_t peFlags;
};

// Followed by palNumEntries PaletteEntry values.
struct LogPaletteHeader {
  std::uint16_t palVersion;
  std::uint16_t palNumEntries;
};
#pragma pack(pop)

static_assert(sizeof(BitmapInfoHeader) == 40);
static_assert(sizeof(RgbQuad) == 4);
static_assert(sizeof(PaletteEntry) == 4);
static_assert(sizeof(LogPaletteHeader) == 4);

constexpr std::uint32_t BI_RGB = 0;
constexpr std::uint32_t BI_BITFIELDS = 3;
constexpr std::uint16_t kLogPaletteVersion = 0x300;
// Where the bits of a packed DIB begin, whatever its colour count.
constexpr std::size_t kDibBitsOffset = sizeof(BitmapInfoHeader) + 256 * sizeof(RgbQuad);
static_assert(kDibBitsOffset == 1064);

// Bytes in one row of bits: padded to a multiple of 4.
constexpr std::size_t DibStride(int width, int bit_count) {
  return ((static_cast<std::size_t>(width) * static_cast<std::size_t>(bit_count) + 31) / 32) * 4;
}

// The header at the start of a packed DIB, when the bytes hold a whole one we can read
// (depth 1, 4, 8, 16, 24 or 32; BI_RGB, or BI_BITFIELDS at 16 and 32; sane size; all bits present).
std::optional<BitmapInfoHeader> ReadDibHeader(std::span<const std::uint8_t> dib);

// A LOGPALETTE of the given colours.
std::vector<std::uint8_t> MakeLogPalette(std::span<const PaletteEntry> colours);
// The colours of a LOGPALETTE; empty when the bytes are not one.
std::vector<PaletteEntry> ReadLogPalette(std::span<const std::uint8_t> palette);

}  // namespace platform
