// ImageWriteGifFile: one or more images of the same size, depth and colours in a GIF89a file,
// each optionally with a transparent index.
#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "GifLzwEncoder.h"
#include "ImageLibInternal.h"
#include "Streams.h"
#include "imagelib.h"

namespace imagelib {
namespace {

constexpr int32_t kMaxSide = 65535;

class GifFile {
 public:
  explicit GifFile(std::string path) : path_(std::move(path)) {}
  ~GifFile() {
    // Anything not finished by Close is a partial file: it goes.
    if (file_) {
      std::fclose(file_);
      Discard();
    }
  }
  GifFile(const GifFile&) = delete;
  GifFile& operator=(const GifFile&) = delete;

  bool Create() {
    file_ = std::fopen(path_.c_str(), "wb");
    if (!file_) return false;
    struct stat status {};
    regular_ = ::fstat(::fileno(file_), &status) == 0 && S_ISREG(status.st_mode);
    return true;
  }
  bool Write(const uint8_t* data, size_t size) { return std::fwrite(data, 1, size, file_) == size; }
  bool Write(const std::vector<uint8_t>& bytes) { return Write(bytes.data(), bytes.size()); }
  bool Close() {
    const bool ok = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!ok) Discard();
    return ok;
  }

 private:
  // Only a file of our own making is removed, never a device the caller named.
  void Discard() {
    if (regular_) std::remove(path_.c_str());
  }

  std::string path_;
  std::FILE* file_ = nullptr;
  bool regular_ = false;
};

void Put16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

// Feeds the rows top row first (the last row of the bottom-up bits), pixels left to right.
void EncodeRows(GifLzwEncoder& encoder, const uint8_t* bits, int32_t width, int32_t height, int bitsPerPixel) {
  const size_t stride = static_cast<size_t>(DibStride(static_cast<uint64_t>(width), static_cast<uint64_t>(bitsPerPixel)));
  for (int32_t y = height - 1; y >= 0; --y) {
    const uint8_t* row = bits + stride * static_cast<size_t>(y);
    for (int32_t x = 0; x < width; ++x) {
      switch (bitsPerPixel) {
        case 8: encoder.Put(row[x]); break;
        case 4: encoder.Put(static_cast<uint8_t>((x % 2 == 0) ? row[x / 2] >> 4 : row[x / 2] & 0x0F)); break;
        default: encoder.Put(static_cast<uint8_t>((row[x / 8] >> (7 - x % 8)) & 1)); break;
      }
    }
  }
}

int32_t WriteGifImages(const char16_t* fileName, int32_t imageCount, const void* const* bits, const BITMAPINFO* info,
                       int32_t transparentIndex) {
  if (!fileName || !info || imageCount < 0 || (imageCount > 0 && !bits)) return IMAGE_UNSUPPORTED;
  const BITMAPINFOHEADER& header = info->bmiHeader;
  const int bitsPerPixel = header.biBitCount;
  if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8) return IMAGE_UNSUPPORTED;
  // A GIF holds 16-bit sizes, and top-down or empty bitmaps are not what the rows are read as.
  const int32_t width = header.biWidth, height = header.biHeight;
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return IMAGE_UNSUPPORTED;
  const int colours = 1 << bitsPerPixel;
  if (transparentIndex != -1 && (transparentIndex < 0 || transparentIndex >= colours)) return IMAGE_UNSUPPORTED;
  for (int32_t i = 0; i < imageCount; ++i)
    if (!bits[i]) return IMAGE_UNSUPPORTED;

  std::unique_ptr<GifLzwEncoder> encoder(new (std::nothrow) GifLzwEncoder);
  if (!encoder) return IMAGE_NO_MEMORY;
  GifFile file(Utf16ToUtf8(fileName));
  if (!file.Create()) return IMAGE_CANNOT_OPEN;

  std::vector<uint8_t> head = {'G', 'I', 'F', '8', '9', 'a'};
  Put16(head, static_cast<uint32_t>(width));
  Put16(head, static_cast<uint32_t>(height));
  head.push_back(static_cast<uint8_t>(0x80 | (bitsPerPixel - 1) << 4 | (bitsPerPixel - 1)));
  head.push_back(0);  // background
  head.push_back(0);  // aspect
  for (int i = 0; i < colours; ++i) {
    const RGBQUAD& c = info->bmiColors[i];
    head.insert(head.end(), {c.rgbRed, c.rgbGreen, c.rgbBlue});
  }
  if (!file.Write(head)) return IMAGE_WRITE_ERROR;

  const int minCodeSize = bitsPerPixel == 1 ? 2 : bitsPerPixel;
  for (int32_t i = 0; i < imageCount; ++i) {
    std::vector<uint8_t> block;
    if (transparentIndex != -1)
      block = {0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, static_cast<uint8_t>(transparentIndex), 0x00};
    block.push_back(0x2C);
    Put16(block, 0);
    Put16(block, 0);
    Put16(block, static_cast<uint32_t>(width));
    Put16(block, static_cast<uint32_t>(height));
    block.push_back(static_cast<uint8_t>(bitsPerPixel - 1));
    block.push_back(static_cast<uint8_t>(minCodeSize));
    if (!file.Write(block)) return IMAGE_WRITE_ERROR;
    encoder->Start(minCodeSize, [&file](const uint8_t* data, size_t size) { return file.Write(data, size); });
    EncodeRows(*encoder, static_cast<const uint8_t*>(bits[i]), width, height, bitsPerPixel);
    if (!encoder->Finish()) return IMAGE_WRITE_ERROR;
  }
  const uint8_t trailer = 0x3B;
  if (!file.Write(&trailer, 1)) return IMAGE_WRITE_ERROR;
  return file.Close() ? IMAGE_OK : IMAGE_WRITE_ERROR;
}

}  // namespace
}  // namespace imagelib

extern "C" int32_t ImageWriteGifFile(const char16_t* fileName, int32_t imageCount, const void* const* bits,
                                     const BITMAPINFO* info, int32_t transparentIndex) {
  try {
    return imagelib::WriteGifImages(fileName, imageCount, bits, info, transparentIndex);
  } catch (const std::bad_alloc&) {
    return IMAGE_NO_MEMORY;
  }
}
