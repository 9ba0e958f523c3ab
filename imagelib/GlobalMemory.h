// Moveable memory handles (HGLOBAL) as the loaders hand them out.
#pragma once

#include "ImageLibInternal.h"
#include "imagelib.h"

namespace imagelib {

// The number of live handles, for the library's tests.
IMAGELIB_INTERNAL size_t GlobalBlockCount();
// A zero-filled moveable block of `bytes` (checked against MaxImageBytes()); none when it fails.
HGLOBAL GlobalAllocZeroed(uint64_t bytes);
// The same block with its first `zeroed` bytes zero and the rest left as the allocator gives it.
HGLOBAL GlobalAllocPartlyZeroed(uint64_t bytes, uint64_t zeroed);

}  // namespace imagelib
