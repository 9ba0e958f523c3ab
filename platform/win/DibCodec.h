#pragma once
// Internal: packed DIBs to and from rows of premultiplied 0xAARRGGBB pixels.

#include "platform/win/Bitmap.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace platform::dib {

// Writes the DIB's pixels top-down into `out` (`width` pixels a row, `out_stride` pixels apart).
// The header must come from ReadDibHeader.
void Decode(std::span<const std::uint8_t> dib, const BitmapInfoHeader& header, bool keep_alpha, std::uint32_t* out,
            std::size_t out_stride);

// A packed DIB of the pixels (top-down rows `stride` pixels apart) at the given depth.
PackedDib Encode(const std::uint32_t* pixels, int width, int height, std::size_t stride, int bit_count);

}  // namespace platform::dib
