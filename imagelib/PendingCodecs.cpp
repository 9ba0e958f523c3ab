// Exports whose code is not built yet: the other GIF writers and the bitmap functions answer
// failure. Each replaces its entry here with its own file.
#include "imagelib.h"

extern "C" {

HBITMAP ConvertBitmapImage(HDC, const BITMAPINFO*, const void*, uint32_t*) { return nullptr; }

int32_t ConvertBitmapBits(void*, const BITMAPINFO*, const void*, uint32_t*, HGLOBAL* dib, HGLOBAL* palette) {
  (void)dib;
  (void)palette;
  return 0;
}

int32_t CreateAnimationMaskImage(HBITMAP* image, HBITMAP* mask, int32_t, HDC, const BITMAPINFO*, const void*,
                                 uint32_t*) {
  if (image) *image = nullptr;
  if (mask) *mask = nullptr;
  return 0;
}

HBITMAP CreateRotatedImage(HDC, HBITMAP, int32_t, int32_t) { return nullptr; }

}  // extern "C"
