// Formats and exports whose codecs are not built yet. Each handler already identifies its
// format by its signature and extensions; loading answers 2 (unsupported), and the writers
// and bitmap functions answer failure. A codec replaces its entries here with its own file.
#include "FormatTable.h"
#include "LibrarySettings.h"
#include "Pipeline.h"

namespace imagelib {
namespace {

int32_t UnsupportedHeader(const char16_t*, ImageMemStream*, ImageInfo&, uint32_t) { return IMAGE_UNSUPPORTED; }
int32_t NoPalette(ImageMemStream*, ImageInfo&, Rgb*) { return IMAGE_UNSUPPORTED; }
int32_t NoData(SerialImageContext&, bool) { return IMAGE_UNSUPPORTED; }
const char16_t* NoText(int32_t) { return nullptr; }

void GetJpegInfo(ImageFormatInfo& info) { GetFormatInfo(FormatJpeg, info); }
void GetGifInfo(ImageFormatInfo& info) { GetFormatInfo(FormatGif, info); }
void GetPngInfo(ImageFormatInfo& info) { GetFormatInfo(FormatPng, info); }

}  // namespace

const ImageFormatHandler kJpegHandler = {GetJpegInfo, UnsupportedHeader, NoPalette, NoData, NoText};
const ImageFormatHandler kGifHandler = {GetGifInfo, UnsupportedHeader, NoPalette, NoData, NoText};
const ImageFormatHandler kPngHandler = {GetPngInfo, UnsupportedHeader, NoPalette, NoData, NoText};

int32_t BuildGifBlockRecords(SerialImageContext&, HGLOBAL* blockList) {
  if (blockList) *blockList = nullptr;
  return 0;
}

}  // namespace imagelib

extern "C" {

int32_t ImageCountGIFFrames(const char16_t*, int32_t* count) {
  if (count) *count = 0;
  return IMAGE_CANNOT_OPEN;
}

int32_t ImageWriteGifFile(const char16_t*, int32_t, const void* const*, const BITMAPINFO*, int32_t) {
  return IMAGE_UNSUPPORTED;
}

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

int32_t ImageWriteJpegFile(const char16_t*, int32_t, const void*, const BITMAPINFOHEADER*, int32_t) {
  return IMAGE_CANNOT_OPEN;
}

int32_t CreateJPEGFromBitmap(HBITMAP, HPALETTE, const char16_t*, int32_t) { return IMAGE_NO_MEMORY; }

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
