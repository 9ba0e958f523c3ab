// The pieces every GIF writer of the library shares: an output file that is removed unless it
// was finished, the file header, and one image's encoded rows.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "GifLzwEncoder.h"
#include "imagelib.h"

namespace imagelib {

// Sizes and offsets in a GIF are 16-bit.
constexpr int32_t kGifMaxSide = 65535;

class GifFile {
 public:
  explicit GifFile(std::string path) : path_(std::move(path)) {}
  // Anything not finished by Close is a partial file: it goes.
  ~GifFile();
  GifFile(const GifFile&) = delete;
  GifFile& operator=(const GifFile&) = delete;

  bool Create();
  bool Write(const uint8_t* data, size_t size) { return size == 0 || std::fwrite(data, 1, size, file_) == size; }
  bool Write(const std::vector<uint8_t>& bytes) { return Write(bytes.data(), bytes.size()); }
  // Closes the finished file; false (and the file removed) when the last bytes cannot be written.
  bool Close();

 private:
  void Discard();

  std::string path_;
  std::FILE* file_ = nullptr;
  bool regular_ = false;
};

inline void PutGif16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

// "GIF89a", the logical screen descriptor and a global colour table of 2^bits entries.
std::vector<uint8_t> GifFileHeader(int32_t width, int32_t height, int bits_per_pixel, const RGBQUAD* colours);

// The code size byte and the encoded data of bottom-up DIB rows at 1, 4 or 8 bits, top row first.
bool WriteGifImageData(GifFile& file, GifLzwEncoder& encoder, const uint8_t* bits, int32_t width, int32_t height,
                       int bits_per_pixel);

}  // namespace imagelib
