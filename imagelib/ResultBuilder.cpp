// The LoadBuilding state: the DIB header and colours, the 24-bit copy of a cleaned mask, and
// the placement of a GIF image on its logical screen.
#include <algorithm>
#include <cstring>

#include "GlobalMemory.h"
#include "Pipeline.h"
#include "TrackedMemory.h"

namespace imagelib {
namespace {

void WriteHeader(uint8_t* dib, int32_t width, int32_t height, int32_t bits, uint64_t sizeImage) {
  BITMAPINFOHEADER header{};
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = static_cast<uint16_t>(bits);
  header.biSizeImage = static_cast<uint32_t>(sizeImage);
  std::memcpy(dib, &header, sizeof header);
}

void WriteColours(const SerialImageContext& load, uint8_t* dib, int& black, int& white) {
  const int bits = load.info.bitsPerPixel;
  const int count = bits <= 8 ? 1 << bits : 0;
  black = white = -1;
  LOGPALETTE* logPalette = reinterpret_cast<LOGPALETTE*>(load.lockedPalette);
  auto* colours = reinterpret_cast<RGBQUAD*>(dib + sizeof(BITMAPINFOHEADER));
  for (int i = 0; i < count; ++i) {
    const Rgb& c = load.palette[i];
    colours[i] = RGBQUAD{c.blue, c.green, c.red, 0};
    logPalette->palPalEntry[i] = PALETTEENTRY{c.red, c.green, c.blue, 0};
    if (black < 0 && c.red == 0 && c.green == 0 && c.blue == 0) black = i;
    if (white < 0 && c.red == 255 && c.green == 255 && c.blue == 255) white = i;
  }
  logPalette->palVersion = 0x300;
  logPalette->palNumEntries = static_cast<uint16_t>(count);
}

// Copies `bytes` of an image row into a screen row at `offset`, clipped to the screen row.
void PlaceRow(uint8_t* screenRow, uint64_t screenStride, uint64_t offset, const uint8_t* imageRow, uint64_t bytes) {
  if (offset >= screenStride) return;
  std::memcpy(screenRow + offset, imageRow, static_cast<size_t>(std::min(bytes, screenStride - offset)));
}

int32_t PlaceOnScreen(SerialImageContext& load, int black, int white) {
  const ScreenPlacement& screen = load.info.screen;
  const uint64_t bits = static_cast<uint64_t>(load.info.bitsPerPixel);
  if (screen.screenWidth <= 0 || screen.screenHeight <= 0) return IMAGE_NO_MEMORY;
  const uint64_t screenStride = DibStride(static_cast<uint64_t>(screen.screenWidth), bits);
  const uint64_t screenBytes = screenStride * static_cast<uint64_t>(screen.screenHeight);
  if (screenBytes > MaxImageBytes() - IMAGELIB_DIB_BITS_OFFSET) return IMAGE_NO_MEMORY;
  HGLOBAL block = GlobalAllocZeroed(IMAGELIB_DIB_BITS_OFFSET + screenBytes);
  if (!block) return IMAGE_NO_MEMORY;
  auto* dib = static_cast<uint8_t*>(ImageGlobalLock(block));
  WriteHeader(dib, screen.screenWidth, screen.screenHeight, load.info.bitsPerPixel, screenBytes);
  std::memcpy(dib + sizeof(BITMAPINFOHEADER), load.lockedDib + sizeof(BITMAPINFOHEADER), 1024);
  uint8_t* pixels = dib + IMAGELIB_DIB_BITS_OFFSET;

  const bool masked = (load.options & IMAGE_OPT_TRANSPARENCY_MASK) != 0;
  const uint64_t imageStride = DibStride(static_cast<uint64_t>(load.info.width), bits);
  const uint64_t imageRowBytes = static_cast<uint64_t>(load.info.width) * bits / 8;
  const uint64_t left = static_cast<uint64_t>(std::max(screen.left, 0)) * bits / 8;
  const uint64_t half = static_cast<uint64_t>(screen.screenWidth) * bits / 16;
  if (!masked) {
    std::memset(pixels, screen.background, static_cast<size_t>(screenBytes));
  } else {
    std::memset(pixels, static_cast<uint8_t>(black), static_cast<size_t>(screenBytes));
    for (int32_t y = 0; y < screen.screenHeight; ++y)
      std::memset(pixels + screenStride * static_cast<uint64_t>(y) + half, static_cast<uint8_t>(white),
                  static_cast<size_t>(std::min(half, screenStride - half)));
  }
  for (int32_t r = 0; r < load.info.height; ++r) {
    const int64_t screenRow = int64_t{screen.screenHeight} - screen.top - load.info.height + r;
    if (screenRow < 0 || screenRow >= screen.screenHeight) continue;
    uint8_t* to = pixels + screenStride * static_cast<uint64_t>(screenRow);
    const uint8_t* from = load.pixels + imageStride * static_cast<uint64_t>(r);
    if (!masked) {
      PlaceRow(to, screenStride, left, from, imageRowBytes);
    } else {
      PlaceRow(to, half, left, from, imageRowBytes / 2);
      PlaceRow(to + half, screenStride - half, left, from + imageRowBytes / 2, imageRowBytes / 2);
    }
  }
  ImageGlobalUnlock(load.dibBlock);
  ImageGlobalFree(load.dibBlock);
  load.dibBlock = block;
  load.lockedDib = dib;
  return 0;
}

}  // namespace

int32_t BuildResult(SerialImageContext& load) {
  const int32_t bits = load.info.bitsPerPixel;
  const uint64_t stride = DibStride(static_cast<uint64_t>(load.info.width), static_cast<uint64_t>(bits));
  // A reader may have put its colour count into the header (PNG does); it stays, within the depth.
  BITMAPINFOHEADER previous;
  std::memcpy(&previous, load.lockedDib, sizeof previous);
  WriteHeader(load.lockedDib, load.info.width, load.info.height, bits,
              stride * static_cast<uint64_t>(load.info.height));
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(load.lockedDib);
  header->biClrUsed = bits <= 8 ? std::min<uint32_t>(previous.biClrUsed, 1u << bits) : previous.biClrUsed;
  int black = -1, white = -1;
  WriteColours(load, load.lockedDib, black, white);
  if ((load.options & IMAGE_OPT_CLEAN_MASK_24) && load.work != load.pixels)
    ImageCopy(load.pixels, load.pixelBytes, load.work, load.workSize, load.workSize);
  if (load.info.screen.on) {
    // Written as bytes, a missing black or white entry becomes 255.
    if (int32_t answer = PlaceOnScreen(load, black & 0xFF, white & 0xFF); answer != 0) return answer;
  }
  ImageGlobalUnlock(load.dibBlock);
  ImageGlobalUnlock(load.paletteBlock);
  return 0;
}

}  // namespace imagelib
