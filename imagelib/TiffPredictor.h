// The horizontal predictor of TIFF rows: each sample is stored as its difference from the same
// sample of the pixel before it.
#pragma once

#include <cstdint>

namespace imagelib {

// Adds up the differences of a row of `row_bytes` bytes of `samples`-sample pixels in place.
void UndoTiffPredictor(uint8_t* row, uint64_t row_bytes, uint32_t samples);

// Adds up the differences of `count` red, green, blue pixels and writes them blue first to
// `to`, in one pass; `in` is left as it is. Nothing is read or written outside the pixels.
// `vectors` false runs the plain code alone.
void UndoTiffPredictorRgbToBgr(const uint8_t* in, uint8_t* to, uint64_t count, bool vectors = true);

}  // namespace imagelib
