#pragma once
// What every image-library fuzz target checks after a load: a finished picture is as large as
// its header says, and once it is freed nothing of the load is left behind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "imagelib.h"
#include "imagelib/GlobalMemory.h"
#include "imagelib/Pipeline.h"
#include "imagelib/TrackedMemory.h"

namespace fuzzcheck {

// Runs the step-wise loader until it ends or `max_steps` steps have run (a caller may abandon
// a load halfway).
inline int32_t LoadStepwise(const void* file, std::size_t size, HGLOBAL* dib, HGLOBAL* palette, uint32_t* options,
                            int32_t* transparent = nullptr, int max_steps = 1 << 30) {
  int32_t answer = SerialImageFileFirst(nullptr, file, static_cast<uint32_t>(size), dib, palette, options);
  while (answer == IMAGE_STEP_DONE && max_steps-- > 0) {
    SerialImagePercentComplete(dib, palette);
    answer = SerialImageNext(dib, palette, options, transparent);
  }
  return answer;
}

inline void CheckResultSize(int32_t answer, HGLOBAL dib) {
  if (answer != IMAGE_FINISHED || !dib) return;
  const auto* header = static_cast<const BITMAPINFOHEADER*>(ImageGlobalLock(dib));
  if (ImageGlobalSize(dib) < IMAGELIB_DIB_BITS_OFFSET + static_cast<std::size_t>(header->biSizeImage)) std::abort();
  ImageGlobalUnlock(dib);
}

inline void FreeAndCheckNothingLeft(HGLOBAL* dib, HGLOBAL* palette) {
  ImageLoadCleanup(dib, palette);
  if (imagelib::LiveLoadCount() != 0 || imagelib::ImageBlockCount() != 0 || imagelib::GlobalBlockCount() != 0)
    std::abort();
}

}  // namespace fuzzcheck
