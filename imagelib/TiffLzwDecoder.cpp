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

// Codes most significant bit first from a 64-bit window, filled up before every code while
// eight bytes remain: the window then holds at least 56 bits, and the test for the data's end
// is taken the same way every time.
class CodeReader {
 public:
  CodeReader(const uint8_t* data, size_t size) : data_(data), end_(data + size) {}

  uint32_t Next(int width) {
    if (end_ - data_ >= 8) {
      // The bits past the whole bytes taken are the same bits the next load brings, so OR-ing
      // them in early does no harm.
      window_ |= LoadBigEndian(data_) >> bit_count_;
      data_ += (63 - bit_count_) >> 3;
      bit_count_ |= 56;
    } else {
      while (bit_count_ <= 56 && data_ < end_) {
        window_ |= uint64_t{*data_++} << (56 - bit_count_);
        bit_count_ += 8;
      }
      if (bit_count_ < width) return kNoCode;
    }
    const auto code = static_cast<uint32_t>(window_ >> (64 - width));
    window_ <<= width;
    bit_count_ -= width;
    return code;
  }

 private:
  static uint64_t LoadBigEndian(const uint8_t* p) {
    uint64_t value;
    std::memcpy(&value, p, 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    value = __builtin_bswap64(value);
#elif !defined(__BYTE_ORDER__)
    value = 0;
    for (int i = 0; i < 8; ++i) value = (value << 8) | p[i];
#endif
    return value;
  }

  const uint8_t* data_;
  const uint8_t* end_;
  uint64_t window_ = 0;
  int bit_count_ = 0;
};

// Every string in the table was written to the output once, and each new entry is the
// previous string plus the byte that follows it there: so an entry is a place and a length in
// the output, and decoding a code is a copy rather than a walk along prefixes. The 256 literal
// codes are entries too, over a row of all byte values, so that a code is decoded the same way
// whatever it is; the clear and end codes are entries of length 0.
struct Entry {
  const uint8_t* string;
  size_t length;
};

constexpr uint32_t kFullTable = kTableSize - 1;

// Every byte value, and room for an 8-byte read from the last of them.
struct ByteValues {
  uint8_t bytes[256 + 8];
  constexpr ByteValues() : bytes() {
    for (int i = 0; i < 256; ++i) bytes[i] = static_cast<uint8_t>(i);
  }
};
constexpr ByteValues kByteValues;

// Copies a string that lies wholly before `out` (or among the byte values), at most `room` bytes.
inline void CopyString(uint8_t* out, const uint8_t* from, size_t count, size_t room) {
  if (count <= 8 && room >= 8) {
    // Most strings are short: one 8-byte move, whose bytes past the string are overwritten
    // by what follows (or cleared when the data end early).
    uint64_t bytes;
    std::memcpy(&bytes, from, 8);
    std::memcpy(out, &bytes, 8);
  } else {
    std::memcpy(out, from, std::min(count, room));
  }
}

}  // namespace

int32_t DecodeTiffLzw(const uint8_t* input, size_t input_size, uint8_t* output, size_t output_size) {
  Entry table[kTableSize];
  for (uint32_t i = 0; i < 256; ++i) table[i] = Entry{&kByteValues.bytes[i], 1};
  table[kClearCode] = table[kEndCode] = Entry{nullptr, 0};
  CodeReader reader(input, input_size);
  uint8_t* out = output;
  uint8_t* const end = output + output_size;
  bool after_clear = false;

  while (out < end) {
    // The first code of the data or after a clear code: there is no previous string yet.
    int width = 9;
    uint32_t next_free = kFirstFree;
    uint32_t code;
    do code = reader.Next(width);
    while (after_clear && code == kClearCode);
    if (code == kNoCode) return IMAGE_READ_ERROR;
    if (code == kEndCode) break;
    if (code == kClearCode) {
      after_clear = true;
      continue;
    }
    // After a clear code any code starts the output as a byte; at the very start only a
    // literal can.
    if (!after_clear && code >= 256) return kTiffLzwCorrupt;
    *out = static_cast<uint8_t>(code);
    Entry previous{out, 1};
    ++out;

    after_clear = false;
    while (out < end) {
      code = reader.Next(width);
      const size_t room = static_cast<size_t>(end - out);
      Entry string;
      if (code < next_free) {
        string = table[code];
        if (string.length == 0) {
          if (code == kEndCode) goto finished;
          after_clear = true;
          break;
        }
        CopyString(out, string.string, string.length, room);
      } else {
        if (code == kNoCode) return IMAGE_READ_ERROR;
        // A code not yet in the table stands for the previous string plus its own first
        // byte; the previous string ends where this one starts.
        string = Entry{previous.string, previous.length + 1};
        std::memcpy(out, previous.string, std::min(previous.length, room));
        if (room > previous.length) out[previous.length] = previous.string[0];
      }
      if (next_free < kFullTable) {
        if (previous.length >= kTableSize) return kTiffLzwCorrupt;
        table[next_free++] = Entry{previous.string, previous.length + 1};
        // The width grows one code early, and stays 12 once the table is full.
        if (next_free == (1u << width) - 1 && width < 12) ++width;
      }
      previous = Entry{out, string.length};
      out += std::min(string.length, room);
    }
  }
finished:
  std::memset(out, 0, static_cast<size_t>(end - out));
  return 0;
}

}  // namespace imagelib
