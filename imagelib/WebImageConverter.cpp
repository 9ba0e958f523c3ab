// ImageConvertWebImage: any image the library reads, written for the web as a JPEG file when it
// has more than 256 colours, else as a GIF file. The caller's base name gets the extension.
#include <cstring>
#include <new>
#include <string>

#include "ImageLibInternal.h"
#include "imagelib.h"

namespace imagelib {
namespace {

int32_t WriteWebImage(const char16_t* fileName, HGLOBAL dib, int32_t jpegQuality) {
  const auto* data = static_cast<const uint8_t*>(ImageGlobalLock(dib));
  if (!data) return IMAGE_NO_MEMORY;
  BITMAPINFO info;
  std::memcpy(&info, data, sizeof info);
  const uint8_t* bits = data + IMAGELIB_DIB_BITS_OFFSET;
  const BITMAPINFOHEADER& header = info.bmiHeader;
  int32_t answer = IMAGE_UNSUPPORTED;
  if (header.biBitCount <= 8) {
    const void* images[] = {bits};
    answer = ImageWriteGifFile(fileName, 1, images, &info, -1);
  } else if (header.biBitCount == 24) {
    answer = ImageWriteJpegFile(fileName, jpegQuality, bits, &header, 0);
  }
  ImageGlobalUnlock(dib);
  return answer;
}

int32_t ConvertWebImage(const char16_t* imageFileName, char16_t* baseName, size_t bufferChars, int32_t write,
                        int32_t jpegQuality) {
  if (!imageFileName || !baseName) return 0;
  // The base name is looked for only inside the caller's buffer.
  size_t baseLength = 0;
  while (baseLength < bufferChars && baseName[baseLength]) ++baseLength;
  if (baseLength == bufferChars) return 0;
  HGLOBAL dib = nullptr, palette = nullptr;
  uint32_t options = 0;
  if (ImageLoadFile(imageFileName, nullptr, 0, &dib, &palette, &options) != IMAGE_FINISHED) {
    ImageLoadCleanup(&dib, &palette);
    return 0;
  }
  int32_t answer = 0;
  const auto* header = static_cast<const BITMAPINFOHEADER*>(ImageGlobalLock(dib));
  const bool jpeg = header && header->biBitCount > 8;
  ImageGlobalUnlock(dib);
  // The name must fit the caller's buffer with its terminator; a name that would be cut short
  // is neither stored nor written.
  const std::u16string extension = jpeg ? u".jpg" : u".gif";
  if (header && baseLength + extension.size() < bufferChars) {
    std::memcpy(baseName + baseLength, extension.c_str(), (extension.size() + 1) * sizeof(char16_t));
    if (write) answer = WriteWebImage(baseName, dib, jpegQuality) == IMAGE_OK ? 1 : 0;
  }
  ImageLoadCleanup(&dib, &palette);
  return answer;
}

}  // namespace
}  // namespace imagelib

extern "C" int32_t ImageConvertWebImage(const char16_t* imageFileName, char16_t* baseName, size_t bufferChars,
                                        int32_t write, int32_t jpegQuality) {
  try {
    return imagelib::ConvertWebImage(imageFileName, baseName, bufferChars, write, jpegQuality);
  } catch (const std::bad_alloc&) {
    return 0;
  }
}
