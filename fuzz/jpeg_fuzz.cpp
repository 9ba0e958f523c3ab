// Feeds arbitrary bytes to the JPEG reader behind a start-of-image marker, with the scaling
// options, display depths and caller palette chosen by the last byte, step by step, and checks
// that nothing is left behind.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/ImageLoadChecks.h"
#include "imagelib.h"
#include "imagelib/TrackedMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  imagelib::SetMaxImageBytes(uint64_t{2} << 20);
  const uint8_t control = data[size - 1];
  --size;
  std::vector<uint8_t> file;
  if (size < 2 || data[0] != 0xFF || data[1] != 0xD8) file = {0xFF, 0xD8};
  file.insert(file.end(), data, data + size);

  static const uint32_t kOptions[] = {0, IMAGE_OPT_JPEG_HALF, IMAGE_OPT_JPEG_EIGHTH, IMAGE_OPT_JPEG_THUMBNAIL};
  static const int32_t kDepths[] = {16, 8, 4, 8};
  static const int32_t kColours[] = {0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 0, 255};
  ImageSetDisplayDepth(kDepths[(control >> 2) & 3]);
  SetImagePalette((control & 0x10) ? 4 : 0, kColours);
  uint32_t options = kOptions[control & 3] | ((control & 0x10) ? IMAGE_OPT_JPEG_CALLER_PALETTE : 0) |
                     ((control & 0x20) ? IMAGE_OPT_REDUCE : 0);
  HGLOBAL dib = nullptr, palette = nullptr;
  // Some loads are abandoned halfway, as a caller may do.
  fuzzcheck::LoadStepwise(file.data(), file.size(), &dib, &palette, &options, nullptr, (control & 0x40) ? 2 : 1 << 30);
  fuzzcheck::FreeAndCheckNothingLeft(&dib, &palette);
  return 0;
}
