// The shared start of the functions that push a caller's DIB through the load pipeline.
#pragma once

#include "ImageLibInternal.h"
#include "imagelib.h"

namespace imagelib {

// Wraps the DIB (a 1064-byte BITMAPINFO and its bits) in a BMP file in memory and loads it
// synchronously with the caller's options. Answers false when the load cannot start (no
// header or bits, a compressed DIB without its size, a size beyond the library's limit, no
// memory). Otherwise `answer` is the pipeline's last answer, and `dib` and `palette` hold the
// results when it is 69, zeros when it is anything else.
bool RunBitmapThroughPipeline(const BITMAPINFO* info, const void* bits, uint32_t* options, HGLOBAL& dib,
                              HGLOBAL& palette, int32_t& answer);

}  // namespace imagelib
