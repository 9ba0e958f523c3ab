#include "TiffLzwDecoder.h"

#include <algorithm>
#include <cstring>

#include "imagelib.h"

namespace imagelib {
namespace {

constexpr uint32_t kClearCode = 256;
constexpr uint32_t kEndCode = 257;
constexpr uint32_t kFirstFree = 258;
constexpr uint32_t kTableSize = 4096;
constexpr uint32_t kNoCode = 0xFFFF;

// Codes most significant bit first from a 64-bit window.
class CodeReader {
 public:
  CodeReader(const uint8_t* data, size_t size) : data_(data), end_(data + size) {}

  uint32_t Next(int width) {
    if (bitCount_ < width) {
      if (end_ - data_ >= 8) {
        // Eight bytes at once; the bits past the whole bytes taken are the same bits the
        // next load brings, so OR-ing them in early does no harm.
        uint64_t next = 0;
        for (int i = 0; i < 8; ++i) next = (next << 8) | data_[i];
        window_ |= next >> bitCount_;
        const int bytes = (63 - bitCount_) >> 3;
        data_ += bytes;
        bitCount_ += bytes * 8;
      }
      while (bitCount_ <= 56 && data_ < end_) {
        window_ |= uint64_t{*data_++} << (56 - bitCount_);
        bitCount_ += 8;
      }
      if (bitCount_ < width) return kNoCode;
    }
    const auto code = static_cast<uint32_t>(window_ >> (64 - width));
    window_ <<= width;
    bitCount_ -= width;
    return code;
  }

 private:
  const uint8_t* data_;
  const uint8_t* end_;
  uint64_t window_ = 0;
  int bitCount_ = 0;
};

// Every string in the table was written to the output once, and each new entry is the
// previous string plus the byte that follows it there: so an entry is a place and a length in
// the output, and decoding a code is a copy rather than a walk along prefixes.
struct Entry {
  size_t offset;
  uint32_t length;
};

}  // namespace

int32_t DecodeTiffLzw(const uint8_t* input, size_t inputSize, uint8_t* output, size_t outputSize) {
  Entry table[kTableSize];
  CodeReader reader(input, inputSize);
  size_t out = 0;
  int width = 9;
  uint32_t limit = 512;
  uint32_t nextFree = kFirstFree;
  bool full = false;
  bool havePrevious = false;
  Entry previous{0, 0};

  while (out < outputSize) {
    uint32_t code = reader.Next(width);
    if (code == kNoCode) return IMAGE_READ_ERROR;
    if (code == kEndCode) return 0;
    if (code == kClearCode) {
      width = 9;
      limit = 512;
      nextFree = kFirstFree;
      full = false;
      do code = reader.Next(width);
      while (code == kClearCode);
      if (code == kNoCode) return IMAGE_READ_ERROR;
      if (code == kEndCode) return 0;
      output[out] = static_cast<uint8_t>(code);
      previous = Entry{out++, 1};
      havePrevious = true;
      continue;
    }
    Entry string;
    if (code < 256) {
      output[out] = static_cast<uint8_t>(code);
      string = Entry{out, 1};
    } else {
      if (code < nextFree) {
        string = table[code];
      } else {
        // A code not yet in the table stands for the previous string plus its own first
        // byte, which is the byte right after the previous string: the copy overlaps itself.
        if (!havePrevious) return kTiffLzwCorrupt;
        string = Entry{previous.offset, previous.length + 1};
      }
      const size_t count = std::min<size_t>(string.length, outputSize - out);
      const uint8_t* from = output + string.offset;
      uint8_t* to = output + out;
      if (count <= 8 && from + 8 <= to && outputSize - out >= 8) {
        std::memcpy(to, from, 8);  // short strings, most of them: one fixed-size copy
      } else if (from + count <= to) {
        std::memcpy(to, from, count);
      } else {
        for (size_t i = 0; i < count; ++i) to[i] = from[i];
      }
      string.offset = out;
    }
    if (!full && havePrevious) {
      if (previous.length >= kTableSize) return kTiffLzwCorrupt;
      table[nextFree++] = Entry{previous.offset, previous.length + 1};
      if (nextFree == limit - 1) {
        if (width < 12) {
          ++width;
          limit *= 2;
        } else {
          full = true;
        }
      }
    }
    out += std::min<size_t>(string.length, outputSize - out);
    previous = string;
    havePrevious = true;
  }
  return 0;
}

}  // namespace imagelib
