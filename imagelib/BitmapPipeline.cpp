// Caller DIBs through the load pipeline, and the two exports that do nothing else with them:
// ConvertBitmapImage and ConvertBitmapBits.
#include "BitmapPipeline.h"

#include <cstring>

#include "LibrarySettings.h"
#include "TrackedMemory.h"

namespace imagelib {
namespace {

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kBitsOffset = kFileHeaderSize + IMAGELIB_DIB_BITS_OFFSET;  // 1078
constexpr uint32_t kUncompressed = 0;

void PutU32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// The bytes of the caller's bits to wrap; false when they cannot be known or are too many.
bool BitsSize(const BITMAPINFOHEADER& header, uint64_t& size) {
  const uint64_t width = header.biWidth > 0 ? static_cast<uint64_t>(header.biWidth) : 0;
  const int64_t signed_height = header.biHeight;
  const uint64_t height = static_cast<uint64_t>(signed_height < 0 ? -signed_height : signed_height);
  const uint64_t stride = DibStride(width, header.biBitCount);
  if (MaxImageBytes() < kBitsOffset) return false;
  const uint64_t limit = MaxImageBytes() - kBitsOffset;
  if (header.biCompression != kUncompressed) {
    // Run-length data have no size but the header's; without it the end of the bits is unknown.
    size = header.biSizeImage;
    return size != 0 && size <= limit;
  }
  if (stride > limit || (height != 0 && stride > limit / height)) return false;
  // Uncompressed rows never take more than their stride; a larger stated size would read past
  // the caller's bits. A smaller one leaves the missing rows 0.
  const uint64_t computed = stride * height;
  size = header.biSizeImage != 0 && header.biSizeImage < computed ? header.biSizeImage : computed;
  return true;
}

}  // namespace

bool RunBitmapThroughPipeline(const BITMAPINFO* info, const void* bits, uint32_t* options, HGLOBAL& dib,
                              HGLOBAL& palette, int32_t& answer) {
  dib = palette = nullptr;
  answer = 0;
  if (!info || !bits) return false;
  uint64_t size = 0;
  if (!BitsSize(info->bmiHeader, size)) return false;
  const uint64_t total = kBitsOffset + size;
  if (total > UINT32_MAX) return false;
  auto* file = static_cast<uint8_t*>(ImageAlloc(total));
  if (!file) return false;
  file[0] = 'B';
  file[1] = 'M';
  PutU32(file + 10, kBitsOffset);  // file size and reserved words stay 0
  std::memcpy(file + kFileHeaderSize, info, IMAGELIB_DIB_BITS_OFFSET);
  if (size) std::memcpy(file + kBitsOffset, bits, static_cast<size_t>(size));

  uint32_t opening = (options ? *options : 0) | IMAGE_OPT_SYNCHRONOUS;
  answer = SerialImageFileFirst(nullptr, file, static_cast<uint32_t>(total), &dib, &palette, &opening);
  ImageFree(file);  // the load holds its own copy
  while (answer == IMAGE_STEP_DONE) answer = SerialImageNext(&dib, &palette, options, nullptr);
  // A failed reduction leaves its load running; the variables must not hand it out.
  if (answer != IMAGE_FINISHED) {
    if (dib || palette) SerialImageCleanup(&dib, &palette);
    dib = palette = nullptr;
  }
  return true;
}

}  // namespace imagelib

using namespace imagelib;

extern "C" {

HBITMAP ConvertBitmapImage(HDC dc, const BITMAPINFO* info, const void* bits, uint32_t* options) {
  const ImageBitmapCallbacks* callbacks = BitmapCallbacks();
  if (!callbacks) return nullptr;
  HGLOBAL dib = nullptr, palette = nullptr;
  int32_t answer = 0;
  if (!RunBitmapThroughPipeline(info, bits, options, dib, palette, answer) || answer != IMAGE_FINISHED) return nullptr;
  HBITMAP bitmap = nullptr;
  if (auto* packed = static_cast<const uint8_t*>(ImageGlobalLock(dib))) {
    bitmap = callbacks->CreateBitmapFromDib(dc, reinterpret_cast<const BITMAPINFO*>(packed),
                                            packed + IMAGELIB_DIB_BITS_OFFSET);
    ImageGlobalUnlock(dib);
  }
  SerialImageCleanup(&dib, &palette);
  return bitmap;
}

int32_t ConvertBitmapBits(void*, const BITMAPINFO* info, const void* bits, uint32_t* options, HGLOBAL* dib,
                          HGLOBAL* palette) {
  // Results with nowhere to go would be lost.
  if (!dib || !palette) return 0;
  *dib = *palette = nullptr;
  int32_t answer = 0;
  HGLOBAL result_dib = nullptr, result_palette = nullptr;
  if (!RunBitmapThroughPipeline(info, bits, options, result_dib, result_palette, answer)) return 0;
  *dib = result_dib;
  *palette = result_palette;
  return 1;
}

}  // extern "C"
