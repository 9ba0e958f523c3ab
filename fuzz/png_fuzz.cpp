// Feeds arbitrary bytes to the PNG reader through the one-call loader, under each of the
// transparency and alpha options, and checks the result's size and that nothing is left behind.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/ImageLoadChecks.h"
#include "imagelib.h"
#include "imagelib/TrackedMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 9 || size > (1u << 20)) return 0;
  imagelib::SetMaxImageBytes(uint64_t{2} << 20);
  // The last byte chooses the options; the PNG signature is put in front of the rest, so that
  // every input reaches the reader.
  const uint8_t control = data[size - 1];
  static const uint32_t kOptions[] = {0,
                                      IMAGE_OPT_TRANSPARENCY_MASK | IMAGE_OPT_REPORT_TRANSPARENT,
                                      IMAGE_OPT_PNG_ALPHA,
                                      IMAGE_OPT_TRANSPARENCY_MASK | IMAGE_OPT_PNG_ALPHA,
                                      IMAGE_OPT_TRANSPARENCY_MASK | IMAGE_OPT_REDUCE,
                                      IMAGE_OPT_FORCE_8_BITS,
                                      IMAGE_OPT_PNG_ALPHA | IMAGE_OPT_REDUCE,
                                      0};
  uint32_t options = kOptions[control & 7];
  ImageSetDisplayDepth((control & 8) ? 8 : 16);
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  uint8_t* file = static_cast<uint8_t*>(std::malloc(size + 7));
  std::memcpy(file, kSignature, 8);
  std::memcpy(file + 8, data, size - 1);
  HGLOBAL dib = nullptr, palette = nullptr;
  int32_t transparent = -1;
  const int32_t answer =
      ImageLoadFileTransIndex(nullptr, file, static_cast<uint32_t>(size + 7), &dib, &palette, &options, &transparent);
  std::free(file);
  fuzzcheck::CheckResultSize(answer, dib);
  fuzzcheck::FreeAndCheckNothingLeft(&dib, &palette);
  return 0;
}
