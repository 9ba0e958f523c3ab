// Host bitmaps read at 24 bits through the bitmap callbacks and reduced to 256 colours by
// nearest colour, for the GIF writers that take bitmaps.
#pragma once

#include <cstdint>
#include <vector>

#include "ColourReduction.h"
#include "imagelib.h"

namespace imagelib {

struct GifPalette {
  RGBQUAD colours[256];
  RowReducer reducer;
};

// With the caller's 256 colours they become the caller palette the rows are reduced to; without,
// the fixed 256-colour palette.
GifPalette ChooseGifPalette(const RGBQUAD* caller_colours);

// Reads width x height of `bitmap` (the rows the host gives for that size) and reduces them into
// `reduced` as bottom-up 8-bit DIB rows. `work` is reused between calls. Answers 0, or 1 when the
// bitmap cannot be read or the memory is not there.
int32_t ReduceBitmapTo8Bits(const ImageBitmapCallbacks& callbacks, HBITMAP bitmap, HPALETTE palette, int32_t width,
                            int32_t height, const GifPalette& gif_palette, std::vector<uint8_t>& work,
                            std::vector<uint8_t>& reduced);

}  // namespace imagelib
