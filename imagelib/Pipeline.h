// The step-wise load pipeline shared by the exported loaders.
#pragma once

#include "SerialImageContext.h"

namespace imagelib {

// The running load the two caller variables refer to, or none when they hold results or zeros.
SerialImageContext* LiveLoad(HGLOBAL* dib, HGLOBAL* palette);
// Frees a load and everything it still owns (its result blocks only before they were delivered).
void FreeLoad(SerialImageContext* load);
// Opens a load over a file or the caller's data (from_resource false) or over a resource's bytes.
// `animation` lets option 0x100000 through, which only the GIF animation loader may set.
// `borrow_data` reads the caller's data without a copy: only for a load that ends, or drops its
// stream, before the caller regains control.
int32_t OpenLoad(const char16_t* file_name, const void* data, size_t size, bool from_resource, HGLOBAL* dib,
                 HGLOBAL* palette, uint32_t* options, bool animation, bool borrow_data = false);
// Closes a running load's stream early, once nothing will read from it again.
void DropLoadStream(SerialImageContext& load);
// The LoadBuilding state: the DIB and LOGPALETTE blocks take the result; 0 or 1.
int32_t BuildResult(SerialImageContext& load);
// The number of running loads, for the library's tests.
IMAGELIB_INTERNAL size_t LiveLoadCount();

// Turns a finished GIF animation load's block list into GifBlockRecords (the GIF reader's part).
int32_t BuildGifBlockRecords(SerialImageContext& load, HGLOBAL* block_list);

}  // namespace imagelib
