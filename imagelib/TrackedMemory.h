// Tracked memory: zero-filled blocks whose live set the library can ask about.
#pragma once

#include "ImageLibInternal.h"

namespace imagelib {

// A zero-filled block of `bytes`; none for 0 or for more than MaxImageBytes().
IMAGELIB_INTERNAL void* ImageAlloc(uint64_t bytes);
// The same for a block the caller overwrites whole at once: its bytes are not zeroed.
IMAGELIB_INTERNAL void* ImageAllocUnzeroed(uint64_t bytes);
// Frees a tracked block; anything else (none included) is ignored.
IMAGELIB_INTERNAL void ImageFree(void* block);
IMAGELIB_INTERNAL bool IsImageBlock(const void* block);
// The number of live tracked blocks.
IMAGELIB_INTERNAL size_t ImageBlockCount();
// The requested size of a live tracked block, 0 for anything else.
IMAGELIB_INTERNAL size_t ImageBlockSize(const void* block);

void ImageFill(void* destination, uint8_t value, size_t count);
// Copies count bytes, shortened so that neither the source range nor the destination
// range passes its given size; answers the bytes copied.
IMAGELIB_INTERNAL size_t ImageCopy(void* destination, size_t destination_size, const void* source, size_t source_size,
                                   size_t count);

}  // namespace imagelib
