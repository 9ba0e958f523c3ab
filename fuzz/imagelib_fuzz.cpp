// Feeds arbitrary bytes through the step-wise loader, for every format the handler table
// knows, with a few option words and display depths, and checks that nothing is left behind.
#include <cstdint>
#include <cstdlib>

#include "imagelib.h"
#include "imagelib/GlobalMemory.h"
#include "imagelib/Pipeline.h"
#include "imagelib/TrackedMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > (1u << 20)) return 0;
  // Pictures of up to 2 MiB are plenty to reach every path and keep the runs fast.
  imagelib::SetMaxImageBytes(uint64_t{2} << 20);
  // The last byte chooses the options and display depth; the rest is the file.
  const uint8_t control = data[size - 1];
  --size;
  static const uint32_t kOptions[] = {0, IMAGE_OPT_REDUCE, IMAGE_OPT_FORCE_8_BITS | IMAGE_OPT_NEAREST_ONLY,
                                      IMAGE_OPT_TRANSPARENCY_MASK | IMAGE_OPT_REPORT_TRANSPARENT};
  static const int32_t kDepths[] = {16, 8, 4, 16};
  ImageSetDisplayDepth(kDepths[(control >> 2) & 3]);
  uint32_t options = kOptions[control & 3];
  HGLOBAL dib = nullptr, palette = nullptr;
  int32_t transparent = -1;
  int32_t answer = SerialImageFileFirst(nullptr, data, static_cast<uint32_t>(size), &dib, &palette, &options);
  while (answer == IMAGE_STEP_DONE) {
    SerialImagePercentComplete(&dib, &palette);
    answer = SerialImageNext(&dib, &palette, &options, &transparent);
  }
  if (answer == IMAGE_FINISHED && dib) {
    // The result must be as large as its header says.
    const auto* header = static_cast<const BITMAPINFOHEADER*>(ImageGlobalLock(dib));
    if (ImageGlobalSize(dib) < IMAGELIB_DIB_BITS_OFFSET + static_cast<size_t>(header->biSizeImage)) std::abort();
    ImageGlobalUnlock(dib);
  }
  ImageLoadCleanup(&dib, &palette);
  if (imagelib::LiveLoadCount() != 0 || imagelib::ImageBlockCount() != 0 || imagelib::GlobalBlockCount() != 0)
    std::abort();
  return 0;
}
