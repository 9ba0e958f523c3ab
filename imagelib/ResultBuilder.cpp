// The LoadBuilding state: the DIB header and colours, the 24-bit copy of a cleaned mask, and
// the placement of a GIF image on its logical screen.
#include <algorithm>
#include <cstring>

#include "GlobalMemory.h"
#include "Pipeline.h"
#include "TrackedMemory.h"

namespace imagelib {
namespace {

// The header is zero-initialised, so every field not set below, colour counts included, is 0.
// biSizeImage keeps only the low 32 bits of size_image.
void WriteHeader(uint8_t* dib, int32_t width, int32_t height, int32_t bits, uint64_t size_image) {
  BITMAPINFOHEADER header{};
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = static_cast<uint16_t>(bits);
  header.biSizeImage = static_cast<uint32_t>(size_image);
  std::memcpy(dib, &header, sizeof header);
}

void WriteColours(const SerialImageContext& load, uint8_t* dib, int& black, int& white) {
  const int bits = load.info.bits_per_pixel;
  // Paletted depths get 2^bits entries (4 bits gives 16), and deeper images get none, which leaves
  // black and white at -1 and sets the palette count to 0.
  const int count = bits <= 8 ? 1 << bits : 0;
  black = white = -1;
  LOGPALETTE* log_palette = reinterpret_cast<LOGPALETTE*>(load.locked_palette);
  auto* colours = reinterpret_cast<RGBQUAD*>(dib + sizeof(BITMAPINFOHEADER));
  for (int i = 0; i < count; ++i) {
    const Rgb& c = load.palette[i];
    colours[i] = RGBQUAD{c.blue, c.green, c.red, 0};
    log_palette->palPalEntry[i] = PALETTEENTRY{c.red, c.green, c.blue, 0};
    // Records the first pure black and the first pure white entry only; later duplicates are not
    // considered.
    if (black < 0 && c.red == 0 && c.green == 0 && c.blue == 0) black = i;
    if (white < 0 && c.red == 255 && c.green == 255 && c.blue == 255) white = i;
  }
  log_palette->palVersion = 0x300;
  log_palette->palNumEntries = static_cast<uint16_t>(count);
}

// Copies `bytes` of an image row into a screen row at `offset`, clipped to the screen row.
void PlaceRow(uint8_t* screen_row, uint64_t screen_stride, uint64_t offset, const uint8_t* image_row, uint64_t bytes) {
  // An offset at or past the row copies nothing, and the rest is clipped: stride 12, offset 9, 6
  // bytes copies 3.
  if (offset >= screen_stride) return;
  std::memcpy(screen_row + offset, image_row, static_cast<size_t>(std::min(bytes, screen_stride - offset)));
}

int32_t PlaceOnScreen(SerialImageContext& load, int black, int white) {
  const ScreenPlacement& screen = load.info.screen;
  const uint64_t bits = static_cast<uint64_t>(load.info.bits_per_pixel);
  if (screen.screen_width <= 0 || screen.screen_height <= 0) return IMAGE_NO_MEMORY;
  const uint64_t screen_stride = DibStride(static_cast<uint64_t>(screen.screen_width), bits);
  const uint64_t screen_bytes = screen_stride * static_cast<uint64_t>(screen.screen_height);
  // Checking against the limit minus the header area keeps the allocation sum at the next line
  // within MaxImageBytes.
  if (screen_bytes > MaxImageBytes() - IMAGELIB_DIB_BITS_OFFSET) return IMAGE_NO_MEMORY;
  HGLOBAL block = GlobalAllocZeroed(IMAGELIB_DIB_BITS_OFFSET + screen_bytes);
  if (!block) return IMAGE_NO_MEMORY;
  auto* dib = static_cast<uint8_t*>(ImageGlobalLock(block));
  WriteHeader(dib, screen.screen_width, screen.screen_height, load.info.bits_per_pixel, screen_bytes);
  // Copies a full 256-entry colour table whatever the depth.
  std::memcpy(dib + sizeof(BITMAPINFOHEADER), load.locked_dib + sizeof(BITMAPINFOHEADER), 1024);
  uint8_t* pixels = dib + IMAGELIB_DIB_BITS_OFFSET;

  const bool masked = (load.options & IMAGE_OPT_TRANSPARENCY_MASK) != 0;
  const uint64_t image_stride = DibStride(static_cast<uint64_t>(load.info.width), bits);
  const uint64_t image_row_bytes = static_cast<uint64_t>(load.info.width) * bits / 8;
  // A negative left is clamped to 0, and the byte offset rounds down at sub-byte depths: left 3 at
  // 4 bits gives 1 byte.
  const uint64_t left = static_cast<uint64_t>(std::max(screen.left, 0)) * bits / 8;
  // Half a screen row in bytes: width 100 at 8 bits gives 50.
  const uint64_t half = static_cast<uint64_t>(screen.screen_width) * bits / 16;
  if (!masked) {
    std::memset(pixels, screen.background, static_cast<size_t>(screen_bytes));
  } else {
    std::memset(pixels, static_cast<uint8_t>(black), static_cast<size_t>(screen_bytes));
    // Fills the right half of each row with white, limited by min(half, stride - half) so it ends
    // at the row's stride.
    for (int32_t y = 0; y < screen.screen_height; ++y)
      std::memset(pixels + screen_stride * static_cast<uint64_t>(y) + half, static_cast<uint8_t>(white),
                  static_cast<size_t>(std::min(half, screen_stride - half)));
  }
  for (int32_t r = 0; r < load.info.height; ++r) {
    // Screen height 100, top 10 and image height 20 put image rows 0..19 at screen rows 70..89;
    // rows outside the screen are skipped.
    const int64_t screen_row = int64_t{screen.screen_height} - screen.top - load.info.height + r;
    if (screen_row < 0 || screen_row >= screen.screen_height) continue;
    uint8_t* to = pixels + screen_stride * static_cast<uint64_t>(screen_row);
    const uint8_t* from = load.pixels + image_stride * static_cast<uint64_t>(r);
    if (!masked) {
      PlaceRow(to, screen_stride, left, from, image_row_bytes);
    } else {
      // With the mask option, the first half of each image row goes into the left half of the
      // screen row, and the second half into the right half, each at the same left offset.
      PlaceRow(to, half, left, from, image_row_bytes / 2);
      PlaceRow(to + half, screen_stride - half, left, from + image_row_bytes / 2, image_row_bytes / 2);
    }
  }
  ImageGlobalUnlock(load.dib_block);
  ImageGlobalFree(load.dib_block);
  // The new block stays locked and replaces the old one in load, so the unlock in BuildResult
  // applies to it.
  load.dib_block = block;
  load.locked_dib = dib;
  return 0;
}

}  // namespace

int32_t BuildResult(SerialImageContext& load) {
  const int32_t bits = load.info.bits_per_pixel;
  const uint64_t stride = DibStride(static_cast<uint64_t>(load.info.width), static_cast<uint64_t>(bits));
  // A reader may have put its colour count into the header (PNG does); it stays, within the depth.
  BITMAPINFOHEADER previous;
  // Saved before WriteHeader zeroes the header, so the reader's colour count can be restored.
  std::memcpy(&previous, load.locked_dib, sizeof previous);
  WriteHeader(load.locked_dib, load.info.width, load.info.height, bits,
              stride * static_cast<uint64_t>(load.info.height));
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(load.locked_dib);
  // Limited to the depth's palette size: 300 at 8 bits becomes 256. Deeper images keep the value
  // as it was.
  header->biClrUsed = bits <= 8 ? std::min<uint32_t>(previous.biClrUsed, 1u << bits) : previous.biClrUsed;
  int black = -1, white = -1;
  WriteColours(load, load.locked_dib, black, white);
  // Runs only when the 24-bit work copy is a separate buffer from the pixel area.
  if ((load.options & IMAGE_OPT_CLEAN_MASK_24) && load.work != load.pixels)
    ImageCopy(load.pixels, load.pixel_bytes, load.work, load.work_size, load.work_size);
  if (load.info.screen.on) {
    // Written as bytes, a missing black or white entry becomes 255.
    if (int32_t answer = PlaceOnScreen(load, black & 0xFF, white & 0xFF); answer != 0) return answer;
  }
  ImageGlobalUnlock(load.dib_block);
  ImageGlobalUnlock(load.palette_block);
  return 0;
}

}  // namespace imagelib
