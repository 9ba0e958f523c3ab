// PNG writing is not offered: the export exists for callers that link against it.
#include "imagelib.h"

extern "C" int32_t ImageWritePngFile(const char16_t*, const void*, const BITMAPINFO*, int32_t, int32_t) {
  return IMAGE_UNSUPPORTED;
}
