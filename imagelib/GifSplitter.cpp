// ImageSplitWebImage: each image of a GIF file, with the blocks before it, copied into a file of
// its own that carries the original header and colours. The parts are named after the button
// states: base name + "off.gif", "clk.gif", "rol.gif", then "3.gif" and on.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "GifFileWriter.h"
#include "Streams.h"

namespace imagelib {
namespace {

constexpr uint8_t kExtension = 0x21, kImage = 0x2C, kTrailer = 0x3B;

class Input {
 public:
  explicit Input(std::FILE* file) : file_(file) {}
  ~Input() { std::fclose(file_); }
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;
  bool Read(uint8_t* data, size_t size) { return std::fread(data, 1, size, file_) == size; }
  bool Byte(uint8_t& b) { return Read(&b, 1); }

 private:
  std::FILE* file_;
};

// The names come from the base name and fixed suffixes only; nothing read from the file goes
// into them.
std::u16string PartName(const std::u16string& base, int32_t part, int32_t wanted) {
  switch (part) {
    case 0: return base + (wanted == 1 ? u"_flat.gif" : u"off.gif");
    case 1: return base + u"clk.gif";
    case 2: return base + u"rol.gif";
    default: {
      const std::string number = std::to_string(part);
      return base + std::u16string(number.begin(), number.end()) + u".gif";
    }
  }
}

class Splitter {
 public:
  Splitter(std::string input_path, std::u16string base, int32_t wanted)
      : input_path_(std::move(input_path)), base_(std::move(base)), wanted_(wanted) {}

  int32_t Run(int32_t& parts);

 private:
  int32_t BeginPart(int32_t part);
  // Copies sub-blocks up to and including the zero-length terminator.
  bool CopySubBlocks(Input& in);
  bool Copy(Input& in, size_t size);

  std::string input_path_;
  std::u16string base_;
  int32_t wanted_;
  std::vector<uint8_t> header_;   // signature, screen descriptor, global colour table
  std::vector<uint8_t> pending_;  // stray bytes met before the part's first block
  std::unique_ptr<GifFile> part_;
};

int32_t Splitter::BeginPart(int32_t part) {
  const std::string path = Utf16ToUtf8(PartName(base_, part, wanted_).c_str());
  // A part named like the input would destroy it while it is read.
  std::error_code error;
  if (std::filesystem::exists(path, error) && std::filesystem::equivalent(path, input_path_, error))
    return IMAGE_CANNOT_OPEN;
  part_ = std::make_unique<GifFile>(path);
  if (!part_->Create()) {
    part_.reset();
    return IMAGE_CANNOT_OPEN;
  }
  if (!part_->Write(header_) || !part_->Write(pending_)) return IMAGE_WRITE_ERROR;
  pending_.clear();
  return IMAGE_OK;
}

bool Splitter::Copy(Input& in, size_t size) {
  uint8_t buffer[768];
  while (size > 0) {
    const size_t n = size < sizeof buffer ? size : sizeof buffer;
    if (!in.Read(buffer, n) || !part_->Write(buffer, n)) return false;
    size -= n;
  }
  return true;
}

bool Splitter::CopySubBlocks(Input& in) {
  for (;;) {
    uint8_t length;
    if (!in.Byte(length) || !part_->Write(&length, 1)) return false;
    if (length == 0) return true;
    if (!Copy(in, length)) return false;
  }
}

int32_t Splitter::Run(int32_t& parts) {
  std::FILE* file = std::fopen(input_path_.c_str(), "rb");
  if (!file) return IMAGE_CANNOT_OPEN;
  Input in(file);
  header_.resize(13);
  if (!in.Read(header_.data(), 6)) return IMAGE_READ_ERROR;
  if (std::memcmp(header_.data(), "GIF87a", 6) != 0 && std::memcmp(header_.data(), "GIF89a", 6) != 0)
    return IMAGE_BAD_SIGNATURE;
  if (!in.Read(header_.data() + 6, 7)) return IMAGE_READ_ERROR;
  if (header_[10] & 0x80) {
    const size_t table_bytes = size_t{3} << ((header_[10] & 7) + 1);
    header_.resize(13 + table_bytes);
    if (!in.Read(header_.data() + 13, table_bytes)) return IMAGE_READ_ERROR;
  }

  for (;;) {
    uint8_t introducer;
    if (!in.Byte(introducer)) return IMAGE_WRITE_ERROR;  // no trailer: the open part stays unfinished
    if (introducer == kTrailer) {
      part_.reset();  // a part that got no image is removed
      return IMAGE_OK;
    }
    if (introducer != kExtension && introducer != kImage) {
      // Bytes between blocks are kept in their place and otherwise passed over.
      if (!part_) {
        pending_.push_back(introducer);
      } else if (!part_->Write(&introducer, 1)) {
        return IMAGE_WRITE_ERROR;
      }
      continue;
    }
    if (!part_) {
      const int32_t answer = BeginPart(parts);
      if (answer != IMAGE_OK) return answer;
    }
    if (!part_->Write(&introducer, 1)) return IMAGE_WRITE_ERROR;
    if (introducer == kExtension) {
      if (!Copy(in, 1) || !CopySubBlocks(in)) return IMAGE_WRITE_ERROR;
      continue;
    }
    uint8_t descriptor[9];
    if (!in.Read(descriptor, sizeof descriptor) || !part_->Write(descriptor, sizeof descriptor))
      return IMAGE_WRITE_ERROR;
    const size_t local_table = (descriptor[8] & 0x80) ? size_t{3} << ((descriptor[8] & 7) + 1) : 0;
    if (!Copy(in, local_table + 1) || !CopySubBlocks(in)) return IMAGE_WRITE_ERROR;
    if (!part_->Write(&kTrailer, 1) || !part_->Close()) return IMAGE_WRITE_ERROR;
    part_.reset();
    ++parts;
    if (wanted_ >= 0 && parts >= wanted_) return IMAGE_OK;
  }
}

}  // namespace
}  // namespace imagelib

extern "C" int32_t ImageSplitWebImage(const char16_t* gif_file_name, const char16_t* base_name, int32_t* count,
                                      int32_t images_wanted) {
  if (count) *count = 0;
  if (!gif_file_name || !base_name) return 0;
  int32_t parts = 0;
  int32_t answer = IMAGE_NO_MEMORY;
  try {
    imagelib::Splitter splitter(imagelib::Utf16ToUtf8(gif_file_name), base_name, images_wanted);
    answer = splitter.Run(parts);
  } catch (const std::bad_alloc&) {
  }
  // The parts finished before a failure stay, and are counted.
  if (count) *count = parts;
  return answer == IMAGE_OK ? 1 : 0;
}
