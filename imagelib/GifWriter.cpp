// ImageWriteGifFile: one or more images of the same size, depth and colours in a GIF89a file,
// each optionally with a transparent index.
#include <memory>
#include <new>
#include <vector>

#include "GifFileWriter.h"
#include "Streams.h"

namespace imagelib {
namespace {

// Writes the header once with the shared colour table, then for each image an optional graphic
// control extension, an image descriptor and its LZW data, then the trailer. It answers IMAGE_OK
// or the code of the first failure.
int32_t WriteGifImages(const char16_t* file_name, int32_t image_count, const void* const* bits, const BITMAPINFO* info,
                       int32_t transparent_index) {
  // A null `bits` is refused only when images are asked for, so zero images give a file that holds
  // just the header and trailer.
  if (!file_name || !info || image_count < 0 || (image_count > 0 && !bits)) return IMAGE_UNSUPPORTED;
  const BITMAPINFOHEADER& header = info->bmiHeader;
  const int bits_per_pixel = header.biBitCount;
  if (bits_per_pixel != 1 && bits_per_pixel != 4 && bits_per_pixel != 8) return IMAGE_UNSUPPORTED;
  // A GIF holds 16-bit sizes, and top-down or empty bitmaps are not what the rows are read as.
  const int32_t width = header.biWidth, height = header.biHeight;
  if (width <= 0 || height <= 0 || width > kGifMaxSide || height > kGifMaxSide) return IMAGE_UNSUPPORTED;
  // -1 means no transparency; any other index must fit the depth, e.g. 0 to 15 at 4 bits.
  if (transparent_index != -1 && (transparent_index < 0 || transparent_index >= (1 << bits_per_pixel)))
    return IMAGE_UNSUPPORTED;
  for (int32_t i = 0; i < image_count; ++i)
    if (!bits[i]) return IMAGE_UNSUPPORTED;

  // One encoder serves every image, and new(nothrow) turns a failed allocation into
  // IMAGE_NO_MEMORY.
  std::unique_ptr<GifLzwEncoder> encoder(new (std::nothrow) GifLzwEncoder);
  if (!encoder) return IMAGE_NO_MEMORY;
  GifFile file(Utf16ToUtf8(file_name));
  if (!file.Create()) return IMAGE_CANNOT_OPEN;
  if (!file.Write(GifFileHeader(width, height, bits_per_pixel, info->bmiColors))) return IMAGE_WRITE_ERROR;

  for (int32_t i = 0; i < image_count; ++i) {
    std::vector<uint8_t> block;
    if (transparent_index != -1)
      block = {0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, static_cast<uint8_t>(transparent_index), 0x00};
    block.push_back(0x2C);
    // Left and top are 0, so every image covers the whole screen.
    PutGif16(block, 0);
    PutGif16(block, 0);
    PutGif16(block, static_cast<uint32_t>(width));
    PutGif16(block, static_cast<uint32_t>(height));
    // bits_per_pixel - 1 is at most 7, so the local-table and interlace flags stay clear.
    block.push_back(static_cast<uint8_t>(bits_per_pixel - 1));
    if (!file.Write(block)) return IMAGE_WRITE_ERROR;
    if (!WriteGifImageData(file, *encoder, static_cast<const uint8_t*>(bits[i]), width, height, bits_per_pixel))
      return IMAGE_WRITE_ERROR;
  }
  const uint8_t trailer = 0x3B;
  if (!file.Write(&trailer, 1)) return IMAGE_WRITE_ERROR;
  return file.Close() ? IMAGE_OK : IMAGE_WRITE_ERROR;
}

}  // namespace
}  // namespace imagelib

extern "C" int32_t ImageWriteGifFile(const char16_t* file_name, int32_t image_count, const void* const* bits,
                                     const BITMAPINFO* info, int32_t transparent_index) {
  // bad_alloc from vectors or the file becomes IMAGE_NO_MEMORY, so no exception crosses the C
  // boundary.
  try {
    return imagelib::WriteGifImages(file_name, image_count, bits, info, transparent_index);
  } catch (const std::bad_alloc&) {
    return IMAGE_NO_MEMORY;
  }
}
