// CreateRotatedImage: a bitmap turned by any angle, clockwise on screen for a positive one.
#include <cmath>
#include <cstring>
#include <numbers>

#include "LibrarySettings.h"
#include "TrackedMemory.h"

namespace imagelib {
namespace {

struct Turn {
  double sine = 0;
  double cosine = 1;
};

// Quarter turns take exact values: a sine or cosine a hair away from 0 or 1 moves whole rows
// and columns once coordinates are rounded down.
Turn TurnOf(int32_t degrees) {
  const int32_t d = ((degrees % 360) + 360) % 360;
  switch (d) {
    case 0: return {0, 1};
    case 90: return {1, 0};
    case 180: return {0, -1};
    case 270: return {-1, 0};
    default: {
      const double radians = d * std::numbers::pi / 180;
      return {std::sin(radians), std::cos(radians)};
    }
  }
}

uint64_t RoundUpTo4(uint64_t n) { return (n + 3) & ~uint64_t{3}; }

struct Buffers {
  uint8_t* source = nullptr;
  uint8_t* destination = nullptr;
  ~Buffers() {
    ImageFree(source);
    ImageFree(destination);
  }
};

}  // namespace
}  // namespace imagelib

using namespace imagelib;

extern "C" HBITMAP CreateRotatedImage(HDC dc, HBITMAP bitmap, int32_t degrees, int32_t grow) {
  const ImageBitmapCallbacks* callbacks = BitmapCallbacks();
  if (!callbacks || !bitmap) return nullptr;
  int32_t w = 0, h = 0, depth = 0, row_bytes = 0;
  if (!callbacks->QueryBitmapSize(bitmap, &w, &h, &depth, &row_bytes) || w <= 0 || h <= 0) return nullptr;

  // The source at 24 bits, rows bottom-up.
  const uint64_t source_stride = DibStride(static_cast<uint64_t>(w), 24);
  if (source_stride > MaxImageBytes() / static_cast<uint64_t>(h)) return nullptr;
  Buffers buffers;
  buffers.source = static_cast<uint8_t*>(ImageAlloc(source_stride * static_cast<uint64_t>(h)));
  if (!buffers.source) return nullptr;
  const BITMAPINFO source_info = Dib24Info(w, h);
  if (callbacks->ReadBitmapBits(dc, bitmap, nullptr, 0, static_cast<uint32_t>(h), buffers.source, &source_info) != h)
    return nullptr;

  const Turn turn = TurnOf(degrees);
  const double s = turn.sine, c = turn.cosine;
  uint64_t new_width = static_cast<uint64_t>(w), new_height = static_cast<uint64_t>(h);
  if (grow) {
    new_width = static_cast<uint64_t>(std::fabs(h * s) + std::fabs(w * c) + 0.5);
    new_height = static_cast<uint64_t>(std::fabs(h * c) + std::fabs(w * s) + 0.5);
  }
  // Widths of a multiple of 4 make 24-bit rows that need no padding.
  new_width = RoundUpTo4(new_width);
  new_height = RoundUpTo4(new_height);
  const uint64_t stride = new_width * 3;
  if (new_width == 0 || new_height == 0 || new_width > INT32_MAX || new_height > INT32_MAX ||
      stride > MaxImageBytes() / new_height)
    return nullptr;
  buffers.destination = static_cast<uint8_t*>(ImageAlloc(stride * new_height));
  if (!buffers.destination) return nullptr;

  // Each destination pixel takes the source pixel under its centre, turned back about the middle
  // of both pictures (rows counted upwards, as in the bottom-up rows). What falls outside the
  // source takes its first pixel, the bottom-left corner.
  const uint8_t* corner = buffers.source;
  const double half_w = static_cast<double>(new_width) / 2, half_h = static_cast<double>(new_height) / 2;
  for (uint64_t row = 0; row < new_height; ++row) {
    const double y = static_cast<double>(row) + 0.5 - half_h;
    uint8_t* out = buffers.destination + stride * row;
    for (uint64_t column = 0; column < new_width; ++column, out += 3) {
      const double x = static_cast<double>(column) + 0.5 - half_w;
      const double source_row = std::floor(c * y + s * x + h / 2.0);
      const double source_column = std::floor(c * x - s * y + w / 2.0);
      const uint8_t* from = corner;
      if (source_row >= 0 && source_row < h && source_column >= 0 && source_column < w)
        from = buffers.source + source_stride * static_cast<uint64_t>(source_row) +
               3 * static_cast<uint64_t>(source_column);
      std::memcpy(out, from, 3);
    }
  }

  const BITMAPINFO info = Dib24Info(static_cast<int32_t>(new_width), static_cast<int32_t>(new_height));
  return callbacks->CreateBitmapFromDib(dc, &info, buffers.destination);
}
