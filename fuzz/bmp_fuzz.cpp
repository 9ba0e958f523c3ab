// Feeds arbitrary bytes to the BMP reader (the first two bytes are made "BM", so every input
// reaches the BMP handler) through the step-wise or the one-call loader, with a few option
// words and display depths, and checks that nothing is left behind.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/ImageLoadChecks.h"
#include "imagelib.h"
#include "imagelib/TrackedMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3 || size > (1u << 20)) return 0;
  imagelib::SetMaxImageBytes(uint64_t{2} << 20);
  // The last byte chooses the loader, the options and the display depth; the rest is the file.
  const uint8_t control = data[size - 1];
  std::vector<uint8_t> file(data, data + size - 1);
  file[0] = 'B';
  file[1] = 'M';
  static const uint32_t kOptions[] = {0, IMAGE_OPT_REDUCE, IMAGE_OPT_FORCE_8_BITS, IMAGE_OPT_TRANSPARENCY_MASK};
  static const int32_t kDepths[] = {16, 8, 4, 16};
  ImageSetDisplayDepth(kDepths[(control >> 2) & 3]);
  uint32_t options = kOptions[control & 3];
  HGLOBAL dib = nullptr, palette = nullptr;
  int32_t answer;
  if (control & 0x10) {
    answer = ImageLoadFile(nullptr, file.data(), static_cast<uint32_t>(file.size()), &dib, &palette, &options);
  } else {
    answer = fuzzcheck::LoadStepwise(file.data(), file.size(), &dib, &palette, &options);
  }
  fuzzcheck::CheckResultSize(answer, dib);
  fuzzcheck::FreeAndCheckNothingLeft(&dib, &palette);
  return 0;
}
