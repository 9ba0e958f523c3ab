// Colour rows from the red-first order of image files to the blue-first order of DIBs, with
// byte shuffles where the processor has them.
#pragma once

#include <cstdint>

namespace imagelib {

// `count` pixels of red, green, blue (RgbaToBgr: and alpha, which is dropped) to blue, green,
// red. Nothing is read or written outside the pixels. `vectors` false runs the plain code alone.
void RgbToBgr(const uint8_t* in, uint8_t* to, uint64_t count, bool vectors = true);
void RgbaToBgr(const uint8_t* in, uint8_t* to, uint64_t count, bool vectors = true);

}  // namespace imagelib
