// The variable-length LZW decoder of GIF image data (GIF89a appendix F), over the data
// sub-blocks already joined into one run of bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace imagelib {

class GifLzwDecoder {
 public:
  enum class Stop : uint8_t {
    None,       // more pixels may follow
    EndCode,    // the end-of-information code was read
    EndOfData,  // the bytes ran out before an end code
    BadCode,    // a code beyond the table, or a first code after a clear that is not a root
  };

  static constexpr int kMinCodeSizeLow = 2;
  static constexpr int kMinCodeSizeHigh = 9;

  // Starts on `data` (not copied; it must outlive the decoding). False for a minimum code size
  // outside 2 to 9.
  bool Start(int min_code_size, const uint8_t* data, size_t size);

  // Writes up to `capacity` pixels (the low byte of each root code) and answers how many.
  // Fewer than asked means the data have stopped; Stopped() says why.
  size_t Decode(uint8_t* out, size_t capacity);

  Stop Stopped() const { return stop_; }

 private:
  static constexpr int kMaxCodes = 4096;
  static constexpr uint16_t kNoCode = 0xFFFF;

  int ReadCode();
  void Reset();
  // Writes the string of `code` (of length `length`) ending at `end` - 1.
  void WriteString(uint16_t code, uint16_t length, uint8_t* end) const;

  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t position_ = 0;
  uint64_t bits_ = 0;
  int bit_count_ = 0;

  int min_code_size_ = 0;
  int code_size_ = 0;
  uint16_t clear_ = 0;
  uint16_t end_ = 0;
  uint16_t next_ = 0;
  uint16_t limit_ = 0;
  uint16_t previous_ = kNoCode;
  Stop stop_ = Stop::EndOfData;

  // A string that did not fit into the caller's buffer waits here.
  uint8_t pending_[kMaxCodes] = {};
  uint16_t pending_start_ = 0;
  uint16_t pending_end_ = 0;

  uint16_t prefix_[kMaxCodes] = {};
  uint8_t suffix_[kMaxCodes] = {};
  uint8_t first_[kMaxCodes] = {};
  uint16_t length_[kMaxCodes] = {};
};

}  // namespace imagelib
