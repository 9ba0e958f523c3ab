#include "TiffLzwDecoder.h"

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

struct Table {
  uint16_t prefix[kTableSize];
  uint8_t suffix[kTableSize];
  uint8_t first[kTableSize];    // the first byte of each code's string
  uint16_t length[kTableSize];  // the length of each code's string
};

}  // namespace

int32_t DecodeTiffLzw(const uint8_t* input, size_t inputSize, uint8_t* output, size_t outputSize) {
  Table table;
  for (uint32_t i = 0; i < 256; ++i) {
    table.prefix[i] = 0;
    table.suffix[i] = table.first[i] = static_cast<uint8_t>(i);
    table.length[i] = 1;
  }
  CodeReader reader(input, inputSize);
  uint8_t* out = output;
  uint8_t* const outEnd = output + outputSize;
  int width = 9;
  uint32_t limit = 512;
  uint32_t nextFree = kFirstFree;
  bool full = false;
  uint32_t previous = kNoCode;
  uint8_t partial[kTableSize];

  while (out < outEnd) {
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
      *out++ = static_cast<uint8_t>(code);
      previous = code & 0xFF;
      continue;
    }
    // A code not yet in the table stands for the previous string plus its own first byte.
    const bool known = code < nextFree;
    uint32_t string = code;
    if (!known) {
      if (previous == kNoCode) return kTiffLzwCorrupt;
      string = previous;
    }
    const uint32_t length = table.length[string];
    const uint8_t firstByte = table.first[string];
    // Written backwards from its last byte, straight into the output when it fits.
    uint8_t* target = (outEnd - out >= static_cast<ptrdiff_t>(length)) ? out : partial;
    uint32_t walk = string;
    for (uint32_t i = length; i > 0; --i) {
      target[i - 1] = table.suffix[walk];
      walk = table.prefix[walk];
    }
    if (target == partial) {
      const size_t room = static_cast<size_t>(outEnd - out);
      std::memcpy(out, partial, room);
      return 0;
    }
    out += length;
    if (!known) {
      if (out == outEnd) return 0;
      *out++ = firstByte;
    }
    if (!full && previous != kNoCode) {
      if (table.length[previous] >= kTableSize) return kTiffLzwCorrupt;
      table.prefix[nextFree] = static_cast<uint16_t>(previous);
      table.suffix[nextFree] = firstByte;
      table.first[nextFree] = table.first[previous];
      table.length[nextFree] = static_cast<uint16_t>(table.length[previous] + 1);
      ++nextFree;
      if (nextFree == limit - 1) {
        if (width < 12) {
          ++width;
          limit *= 2;
        } else {
          full = true;
        }
      }
    }
    previous = code < nextFree ? code : nextFree - 1;
  }
  return 0;
}

}  // namespace imagelib
