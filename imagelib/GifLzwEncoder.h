// The variable-length LZW encoder of GIF image data. Strings grow to at most 60 pixels and the
// table is cleared when its codes or its string budget run out, so the output matches the files
// this library has always written. The data leave as sub-blocks of up to 255 bytes, ended by
// the zero-length block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace imagelib {

class GifLzwEncoder {
 public:
  // Receives each finished piece of output; false stops the encoder.
  using Sink = std::function<bool(const uint8_t* data, size_t size)>;

  static constexpr int kMinCodeSizeLow = 2;
  static constexpr int kMinCodeSizeHigh = 8;
  static constexpr int kMaxStringLength = 60;
  // Each string entered into the table costs its length + 3 bytes of this budget.
  static constexpr size_t kStringBudget = 64000;

  // Starts an image and writes the clear code. False for a minimum code size outside 2 to 8.
  bool Start(int min_code_size, Sink sink);

  // Bits above the minimum code size are dropped.
  void Put(uint8_t pixel);

  // Writes the pending string, the end code, the last bits and the block terminator. False when
  // the sink refused any piece.
  bool Finish();

 private:
  static constexpr int kSlots = 8192;  // a power of two, twice the codes, so probes stay short

  void Reset();
  void PutCode(int code);
  // Counts a written code as the decoder does, widening codes when the next one needs it.
  void CountCode();
  size_t Probe(uint32_t key) const;
  void EmitBlock();

  Sink sink_;
  bool failed_ = false;
  bool started_ = false;

  int min_code_size_ = 0;
  int width_ = 0;
  int clear_ = 0;
  int count_ = 0;
  size_t budget_used_ = 0;

  bool have_string_ = false;
  int string_code_ = 0;
  int string_length_ = 0;

  // (prefix code << 8 | pixel) + 1 per slot, 0 when empty; the code of each key.
  uint32_t keys_[kSlots] = {};
  uint16_t codes_[kSlots] = {};

  uint32_t bits_ = 0;
  int bit_count_ = 0;
  uint8_t block_[256] = {};
  size_t block_size_ = 0;
};

}  // namespace imagelib
