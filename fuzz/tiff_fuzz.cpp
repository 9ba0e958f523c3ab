// Feeds arbitrary bytes to the TIFF reader through the step-wise or the one-call loader (the
// first two bytes are made a TIFF byte-order mark, so every input reaches the TIFF handler),
// and to the LZW strip decoder alone; checks that nothing is left behind.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/ImageLoadChecks.h"
#include "imagelib.h"
#include "imagelib/TiffLzwDecoder.h"
#include "imagelib/TrackedMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4 || size > (1u << 20)) return 0;
  imagelib::SetMaxImageBytes(uint64_t{2} << 20);
  std::vector<uint8_t> file(data, data + size);
  if (!((file[0] == 'I' && file[1] == 'I') || (file[0] == 'M' && file[1] == 'M')))
    file[0] = file[1] = (file[0] & 1) ? 'M' : 'I';

  uint32_t options = (data[size - 1] & 1) ? IMAGE_OPT_REDUCE : 0;
  HGLOBAL dib = nullptr, palette = nullptr;
  int32_t answer;
  if (data[size - 1] & 2) {
    // The one-call loader reads the data where they lie, without a copy.
    answer = ImageLoadFile(nullptr, file.data(), static_cast<uint32_t>(file.size()), &dib, &palette, &options);
  } else {
    answer = fuzzcheck::LoadStepwise(file.data(), file.size(), &dib, &palette, &options);
  }
  fuzzcheck::CheckResultSize(answer, dib);
  fuzzcheck::FreeAndCheckNothingLeft(&dib, &palette);

  // The decoder alone, into an output sized by the first bytes.
  const size_t outSize = (size_t{data[0]} << 8 | data[1]) % 65536;
  std::vector<uint8_t> out(outSize + 1, 0x5A);
  const int32_t lzw = imagelib::DecodeTiffLzw(data + 2, size - 2, out.data(), outSize);
  if ((lzw != 0 && lzw != 7 && lzw != imagelib::kTiffLzwCorrupt) || out[outSize] != 0x5A) std::abort();
  return 0;
}
