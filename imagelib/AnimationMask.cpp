// CreateAnimationMaskImage: a device bitmap and a 1-bit mask for an animation frame. Drawn with
// the mask first (SRCAND) and the image second (SRCPAINT), the transparent pixels show what lies
// behind: the mask is white there and the image black.
#include <cstring>

#include "BitmapPipeline.h"
#include "LibrarySettings.h"
#include "TrackedMemory.h"

namespace imagelib {
namespace {

// Pixels of a DIB row at any of the pipeline's depths. Pixels of 8 bits and more are compared
// and replaced byte by byte; smaller ones are packed most significant bits first.
class PixelRow {
 public:
  PixelRow(uint8_t* row, int32_t bits) : row_(row), bits_(bits) {}

  bool Equals(int32_t x, const uint8_t* value) const {
    if (bits_ < 8) return Packed(x) == value[0];
    return std::memcmp(row_ + Offset(x), value, static_cast<size_t>(bits_ / 8)) == 0;
  }

  void Fill(int32_t x, uint8_t byte) {
    if (bits_ >= 8) {
      std::memset(row_ + Offset(x), byte, static_cast<size_t>(bits_ / 8));
      return;
    }
    const int shift = Shift(x);
    const auto mask = static_cast<uint8_t>(((1 << bits_) - 1) << shift);
    uint8_t& at = row_[static_cast<uint64_t>(x) * static_cast<uint64_t>(bits_) / 8];
    at = static_cast<uint8_t>((at & ~mask) | ((byte << shift) & mask));
  }

  // The value of pixel x as Equals compares it.
  void Read(int32_t x, uint8_t* value) const {
    if (bits_ < 8)
      value[0] = Packed(x);
    else
      std::memcpy(value, row_ + Offset(x), static_cast<size_t>(bits_ / 8));
  }

 private:
  uint64_t Offset(int32_t x) const { return static_cast<uint64_t>(x) * static_cast<uint64_t>(bits_ / 8); }
  int Shift(int32_t x) const { return 8 - bits_ - static_cast<int>((static_cast<uint64_t>(x) * bits_) % 8); }
  uint8_t Packed(int32_t x) const {
    const uint8_t at = row_[static_cast<uint64_t>(x) * static_cast<uint64_t>(bits_) / 8];
    return static_cast<uint8_t>((at >> Shift(x)) & ((1 << bits_) - 1));
  }

  uint8_t* row_;
  int32_t bits_;
};

bool KnownDepth(int32_t bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32; }

// The first black entry of the colour table, else the last index the depth holds (255 at 8 bits
// and above). True-colour results carry an empty table, whose first entry is black.
uint8_t BlackIndex(const BITMAPINFO& info, int32_t bits) {
  const int count = bits <= 8 ? 1 << bits : 256;
  for (int i = 0; i < count; ++i) {
    const RGBQUAD& q = info.bmiColors[i];
    if (q.rgbRed == 0 && q.rgbGreen == 0 && q.rgbBlue == 0) return static_cast<uint8_t>(i);
  }
  return static_cast<uint8_t>(count - 1);
}

struct MaskWork {
  const ImageBitmapCallbacks& callbacks;
  HGLOBAL dib = nullptr;
  HGLOBAL palette = nullptr;
  HBITMAP mask = nullptr;
  uint8_t* mask_bits = nullptr;

  explicit MaskWork(const ImageBitmapCallbacks& c) : callbacks(c) {}
  ~MaskWork() {
    if (mask) callbacks.DeleteBitmap(mask);
    ImageFree(mask_bits);
    // Also drops the lock on the result.
    if (dib || palette) SerialImageCleanup(&dib, &palette);
  }
  MaskWork(const MaskWork&) = delete;
  MaskWork& operator=(const MaskWork&) = delete;
};

}  // namespace

}  // namespace imagelib

using namespace imagelib;

extern "C" int32_t CreateAnimationMaskImage(HBITMAP* image, HBITMAP* mask, int32_t transparent_index, HDC dc,
                                            const BITMAPINFO* info, const void* bits, uint32_t* options) {
  if (image) *image = nullptr;
  if (mask) *mask = nullptr;
  if (!image || !mask || !info || !bits) return 0;
  const ImageBitmapCallbacks* callbacks = BitmapCallbacks();
  if (!callbacks) return 0;

  MaskWork work(*callbacks);
  int32_t answer = 0;
  if (!RunBitmapThroughPipeline(info, bits, options, work.dib, work.palette, answer) || answer != IMAGE_FINISHED)
    return 0;
  auto* packed = static_cast<uint8_t*>(ImageGlobalLock(work.dib));
  if (!packed) return 0;
  const auto& result = *reinterpret_cast<const BITMAPINFO*>(packed);
  const int32_t width = result.bmiHeader.biWidth, height = result.bmiHeader.biHeight,
                depth = result.bmiHeader.biBitCount;
  if (width <= 0 || height <= 0 || !KnownDepth(depth)) return 0;

  work.mask = callbacks->CreateBitmap(width, height, 1);
  if (!work.mask) return 0;
  int32_t mask_width = 0, mask_height = 0, mask_depth = 0, mask_row_bytes = 0;
  if (!callbacks->QueryBitmapSize(work.mask, &mask_width, &mask_height, &mask_depth, &mask_row_bytes) ||
      mask_row_bytes < (width + 7) / 8)
    return 0;
  const uint64_t row_bytes = static_cast<uint64_t>(mask_row_bytes);
  const uint64_t mask_size = row_bytes * static_cast<uint64_t>(height);
  work.mask_bits = static_cast<uint8_t*>(ImageAlloc(mask_size));
  if (!work.mask_bits) return 0;

  // An index names the transparent colour of a palette image; without one (or for a true-colour
  // image) the bottom-left pixel's colour is transparent.
  uint8_t transparent[4] = {};
  bool any_transparent = true;
  uint8_t* pixels = packed + IMAGELIB_DIB_BITS_OFFSET;
  if (transparent_index != -1 && depth <= 8) {
    any_transparent = transparent_index >= 0 && transparent_index < (1 << depth);
    transparent[0] = static_cast<uint8_t>(transparent_index);
  } else {
    PixelRow(pixels, depth).Read(0, transparent);
  }
  const uint8_t black = BlackIndex(result, depth);

  const uint64_t stride = DibStride(static_cast<uint64_t>(width), static_cast<uint64_t>(depth));
  for (int32_t y = 0; y < height && any_transparent; ++y) {
    PixelRow row(pixels + stride * static_cast<uint64_t>(y), depth);
    // DIB rows run bottom-up, the mask's top-down.
    uint8_t* mask_row = work.mask_bits + row_bytes * static_cast<uint64_t>(height - 1 - y);
    for (int32_t x = 0; x < width; ++x) {
      if (!row.Equals(x, transparent)) continue;
      mask_row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
      row.Fill(x, black);
    }
  }

  HBITMAP made = callbacks->CreateBitmapFromDib(dc, &result, pixels);
  if (!made) return 0;
  callbacks->SetBitmapBits(work.mask, static_cast<size_t>(mask_size), work.mask_bits);
  *image = made;
  *mask = work.mask;
  work.mask = nullptr;
  return 1;
}
