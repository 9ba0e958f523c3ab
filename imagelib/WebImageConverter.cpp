// ImageConvertWebImage: any image the library reads, written for the web as a JPEG file when it
// has more than 256 colours, else as a GIF file. The caller's base name gets the extension.
#include <cstring>
#include <new>
#include <string>

#include "ImageLibInternal.h"
#include "imagelib.h"

namespace imagelib {
namespace {

int32_t WriteWebImage(const char16_t* file_name, HGLOBAL dib, int32_t jpeg_quality) {
  const auto* data = static_cast<const uint8_t*>(ImageGlobalLock(dib));
  if (!data) return IMAGE_NO_MEMORY;
  BITMAPINFO info;
  std::memcpy(&info, data, sizeof info);
  const uint8_t* bits = data + IMAGELIB_DIB_BITS_OFFSET;
  const BITMAPINFOHEADER& header = info.bmiHeader;
  int32_t answer = IMAGE_UNSUPPORTED;
  if (header.biBitCount <= 8) {
    const void* images[] = {bits};
    answer = ImageWriteGifFile(file_name, 1, images, &info, -1);
  } else if (header.biBitCount == 24) {
    answer = ImageWriteJpegFile(file_name, jpeg_quality, bits, &header, 0);
  }
  ImageGlobalUnlock(dib);
  return answer;
}

int32_t ConvertWebImage(const char16_t* image_file_name, char16_t* base_name, size_t buffer_chars, int32_t write,
                        int32_t jpeg_quality) {
  if (!image_file_name || !base_name) return 0;
  // The base name is looked for only inside the caller's buffer.
  size_t base_length = 0;
  while (base_length < buffer_chars && base_name[base_length]) ++base_length;
  if (base_length == buffer_chars) return 0;
  HGLOBAL dib = nullptr, palette = nullptr;
  uint32_t options = 0;
  if (ImageLoadFile(image_file_name, nullptr, 0, &dib, &palette, &options) != IMAGE_FINISHED) {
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
  if (header && base_length + extension.size() < buffer_chars) {
    std::memcpy(base_name + base_length, extension.c_str(), (extension.size() + 1) * sizeof(char16_t));
    if (write) answer = WriteWebImage(base_name, dib, jpeg_quality) == IMAGE_OK ? 1 : 0;
  }
  ImageLoadCleanup(&dib, &palette);
  return answer;
}

}  // namespace
}  // namespace imagelib

extern "C" int32_t ImageConvertWebImage(const char16_t* image_file_name, char16_t* base_name, size_t buffer_chars,
                                        int32_t write, int32_t jpeg_quality) {
  try {
    return imagelib::ConvertWebImage(image_file_name, base_name, buffer_chars, write, jpeg_quality);
  } catch (const std::bad_alloc&) {
    return 0;
  }
}
