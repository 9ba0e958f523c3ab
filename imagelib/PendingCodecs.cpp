// Exports whose code is not built yet: the other GIF writers answer
// failure. Each replaces its entry here with its own file.
#include "imagelib.h"

extern "C" {

int32_t ImageWriteAnimGifFile(const char16_t*, int32_t, int32_t, const GifBlockRecord*, const RGBQUAD*) {
  return IMAGE_UNSUPPORTED;
}

int32_t CreateGIFButtonFromBitmaps(HBITMAP, HBITMAP, HBITMAP, HPALETTE, const char16_t*, const uint8_t*,
                                   const RGBQUAD*) {
  return IMAGE_UNSUPPORTED;
}

int32_t CreateGIFFromBitmap(HBITMAP, HPALETTE, const char16_t*, const uint8_t*, const RGBQUAD*) {
  return IMAGE_UNSUPPORTED;
}

int32_t ImageSplitWebImage(const char16_t*, const char16_t*, int32_t* count, int32_t) {
  if (count) *count = 0;
  return 0;
}

int32_t ImageConvertWebImage(const char16_t*, char16_t*, size_t, int32_t, int32_t) { return 0; }

}  // extern "C"
