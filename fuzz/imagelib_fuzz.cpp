// Feeds arbitrary bytes through the step-wise loader, for every format the handler table
// knows, with a few option words and display depths, and checks that nothing is left behind.
#include <cstdint>
#include <cstdlib>

#include "fuzz/ImageLoadChecks.h"
#include "imagelib.h"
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
  const int32_t answer = fuzzcheck::LoadStepwise(data, size, &dib, &palette, &options, &transparent);
  fuzzcheck::CheckResultSize(answer, dib);
  fuzzcheck::FreeAndCheckNothingLeft(&dib, &palette);
  return 0;
}
