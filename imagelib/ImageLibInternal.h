// Declarations shared inside the image library. Internal functions that the library's own
// tests call are marked IMAGELIB_INTERNAL. Tests, benchmarks and fuzzers link the static
// imagelib_internal, so these stay hidden in the shared library.
#pragma once

#include <cstddef>
#include <cstdint>

#include "imagelib.h"

#define IMAGELIB_INTERNAL

namespace imagelib {

// The largest block the library allocates for one image or file (256 MiB unless set). Every
// size computed from image dimensions is computed in 64 bits and checked against it, so no
// header can make a size wrap around or exhaust memory. The fuzz target lowers it.
IMAGELIB_INTERNAL uint64_t MaxImageBytes();
IMAGELIB_INTERNAL void SetMaxImageBytes(uint64_t bytes);

// ((width x bits + 31) / 32) x 4 in 64 bits.
inline uint64_t DibStride(uint64_t width, uint64_t bits_per_pixel) { return ((width * bits_per_pixel + 31) / 32) * 4; }

// The header of an uncompressed 24-bit DIB (bottom-up; a negative height is top-down).
inline BITMAPINFO Dib24Info(int32_t width, int32_t height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  return info;
}

}  // namespace imagelib
