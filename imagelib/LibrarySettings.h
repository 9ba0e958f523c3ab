// Process-wide settings of the library: the display depth, the random generator of colour
// reduction, the host's bitmap services, the caller's JPEG palette and embedded resources.
#pragma once

#include "ImageLibInternal.h"
#include "imagelib.h"

namespace imagelib {

int32_t DisplayDepth();
// 0 to 32767, like the C run-time generator.
int32_t NextRandom();
// The host's bitmap services, or none when they are not installed.
const ImageBitmapCallbacks* BitmapCallbacks();

struct CallerJpegPalette {
  int32_t count = 0;
  uint8_t rgb[256][3] = {};
};
const CallerJpegPalette& JpegCallerPalette();

struct ResourceData {
  const void* data = nullptr;
  size_t size = 0;
};
// The registered resource of this name and type; data none when it is missing.
ResourceData FindImageResource(const char16_t* name, const char16_t* type);

// Called when the generator is seeded, so that the reduction's noise follows the seed.
void ResetNoiseTable();

}  // namespace imagelib
