// The LZW decoder of TIFF strips: codes most significant bit first, 9 to 12 bits wide, with
// the clear code 256, the end code 257 and the width growing one code early.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ImageLibInternal.h"

namespace imagelib {

enum : int32_t { kTiffLzwCorrupt = 818 };

// Decodes `input` into at most `output_size` bytes and stops when they are produced. Answers 0
// when the output is full or an end code is met (the rest of the output is then zero), 7 when the data end first (what
// was decoded stays written) and 818 for a code the table cannot hold.
IMAGELIB_INTERNAL int32_t DecodeTiffLzw(const uint8_t* input, size_t input_size, uint8_t* output, size_t output_size);

}  // namespace imagelib
