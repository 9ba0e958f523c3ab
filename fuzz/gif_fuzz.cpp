// Feeds arbitrary bytes to the GIF animation loader (every frame decoded, records built) and to
// the frame counter, and checks that every record's DIB is as large as its header says and that
// nothing is left behind.
#include <cstdint>
#include <cstdlib>

#include "imagelib.h"
#include "imagelib/GifReader.h"
#include "imagelib/GlobalMemory.h"
#include "imagelib/Pipeline.h"
#include "imagelib/TrackedMemory.h"

namespace {

void CheckDib(HGLOBAL dib) {
  if (!dib) return;
  const auto* header = static_cast<const BITMAPINFOHEADER*>(ImageGlobalLock(dib));
  if (ImageGlobalSize(dib) < IMAGELIB_DIB_BITS_OFFSET + static_cast<size_t>(header->biSizeImage)) std::abort();
  ImageGlobalUnlock(dib);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > (1u << 20)) return 0;
  imagelib::SetMaxImageBytes(uint64_t{4} << 20);
  // The last byte chooses the options; the rest is the file.
  const uint8_t control = data[size - 1];
  --size;
  static const uint32_t kOptions[] = {0, IMAGE_OPT_TRANSPARENCY_MASK, IMAGE_OPT_GIF_FIRST_IMAGE_ONLY,
                                      IMAGE_OPT_TRANSPARENCY_MASK | IMAGE_OPT_REDUCE};
  uint32_t options = kOptions[control & 3];
  HGLOBAL dib = nullptr, palette = nullptr, records = nullptr;
  const int32_t answer =
      ImageLoadGIFAnimation(nullptr, data, static_cast<uint32_t>(size), &dib, &palette, &records, &options);
  if (answer == IMAGE_FINISHED) CheckDib(dib);
  if (const auto* record = static_cast<const GifBlockRecord*>(ImageGlobalLock(records))) {
    for (; record->kind != 0; ++record) {
      CheckDib(record->dib);
      ImageGlobalFree(record->dib);
      ImageGlobalFree(record->logPalette);
    }
    ImageGlobalUnlock(records);
  }
  ImageGlobalFree(records);
  ImageLoadCleanup(&dib, &palette);

  if (imagelib::ImageMemStream* stream = imagelib::OpenImageStream(nullptr, data, size)) {
    int32_t count = 0;
    imagelib::CountGifFrames(stream, count);
    imagelib::CloseImageStream(stream);
  }
  if (imagelib::LiveLoadCount() != 0 || imagelib::ImageBlockCount() != 0 || imagelib::GlobalBlockCount() != 0)
    std::abort();
  return 0;
}
