/*
 * Writes the parts of a GIF89a file. GifFile wraps a stdio file and removes what it wrote when it
 * is destroyed while still open or fails to close. GifFileHeader builds the signature, logical
 * screen descriptor and global colour table, and WriteGifImageData streams one image's indices
 * through the LZW encoder. Create must succeed before Write or Close.
 */
#include "GifFileWriter.h"

#include <sys/stat.h>

#include "ImageLibInternal.h"

namespace imagelib {

// Still open means Close was never reached, which is an error path, so the file is removed.
GifFile::~GifFile() {
  if (file_) {
    std::fclose(file_);
    Discard();
  }
}

bool GifFile::Create() {
  file_ = std::fopen(path_.c_str(), "wb");
  if (!file_) return false;
  struct stat status {};
  // If fstat fails, regular_ stays false and nothing is ever removed.
  regular_ = ::fstat(::fileno(file_), &status) == 0 && S_ISREG(status.st_mode);
  return true;
}

bool GifFile::Close() {
  // fclose can fail while flushing buffered data; such a file is discarded.
  const bool ok = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!ok) Discard();
  return ok;
}

// Only a file of our own making is removed, never a device the caller named.
void GifFile::Discard() {
  if (regular_) std::remove(path_.c_str());
}

std::vector<uint8_t> GifFileHeader(int32_t width, int32_t height, int bits_per_pixel, const RGBQUAD* colours) {
  std::vector<uint8_t> head = {'G', 'I', 'F', '8', '9', 'a'};
  PutGif16(head, static_cast<uint32_t>(width));
  PutGif16(head, static_cast<uint32_t>(height));
  // The global table flag, then the colour resolution and the table size, each bits - 1; 8 bits
  // gives 0x80 | 0x70 | 0x07 = 0xF7.
  head.push_back(static_cast<uint8_t>(0x80 | (bits_per_pixel - 1) << 4 | (bits_per_pixel - 1)));
  head.push_back(0);  // background
  head.push_back(0);  // aspect
  // 2^bits entries, written red, green, blue.
  for (int i = 0; i < (1 << bits_per_pixel); ++i)
    head.insert(head.end(), {colours[i].rgbRed, colours[i].rgbGreen, colours[i].rgbBlue});
  return head;
}

bool WriteGifImageData(GifFile& file, GifLzwEncoder& encoder, const uint8_t* bits, int32_t width, int32_t height,
                       int bits_per_pixel) {
  // GIF's minimum LZW code size is at least 2, so 1-bit images use 2.
  const int min_code_size = bits_per_pixel == 1 ? 2 : bits_per_pixel;
  const auto code_size = static_cast<uint8_t>(min_code_size);
  if (!file.Write(&code_size, 1)) return false;
  // The encoder writes through the file, and Start must come before any Put.
  encoder.Start(min_code_size, [&file](const uint8_t* data, size_t size) { return file.Write(data, size); });
  const auto stride =
      static_cast<size_t>(DibStride(static_cast<uint64_t>(width), static_cast<uint64_t>(bits_per_pixel)));
  // DIB rows are stored bottom-up, so the last row is sent first to give GIF's top-down order.
  for (int32_t y = height - 1; y >= 0; --y) {
    const uint8_t* row = bits + stride * static_cast<size_t>(y);
    switch (bits_per_pixel) {
      case 8:
        for (int32_t x = 0; x < width; ++x) encoder.Put(row[x]);
        break;
      case 4:
        for (int32_t x = 0; x < width; ++x)
          encoder.Put(static_cast<uint8_t>((x % 2 == 0) ? row[x / 2] >> 4 : row[x / 2] & 0x0F));
        break;
      default:
        // Any other depth is treated as 1 bit, most significant bit first.
        for (int32_t x = 0; x < width; ++x) encoder.Put(static_cast<uint8_t>((row[x / 8] >> (7 - x % 8)) & 1));
        break;
    }
  }
  // Finish emits the remaining codes and reports whether every write succeeded.
  return encoder.Finish();
}

}  // namespace imagelib
