#include "GifLzwEncoder.h"

#include <cstring>
#include <utility>

namespace imagelib {

namespace {
constexpr int kFullBlock = 255;
constexpr int kLastCode = 4093;  // beyond it the table is cleared
constexpr size_t kBudgetReserve = 64;
}  // namespace

bool GifLzwEncoder::Start(int min_code_size, Sink sink) {
  if (min_code_size < kMinCodeSizeLow || min_code_size > kMinCodeSizeHigh) return false;
  sink_ = std::move(sink);
  failed_ = false;
  started_ = true;
  min_code_size_ = min_code_size;
  clear_ = 1 << min_code_size;
  bits_ = 0;
  bit_count_ = 0;
  block_size_ = 0;
  Reset();
  PutCode(clear_);
  return true;
}

void GifLzwEncoder::Reset() {
  width_ = min_code_size_ + 1;
  count_ = 0;
  budget_used_ = 0;
  have_string_ = false;
  std::memset(keys_, 0, sizeof keys_);
}

size_t GifLzwEncoder::Probe(uint32_t key) const {
  size_t slot = (key * 2654435761u) >> 19;  // 13 bits
  while (keys_[slot] != 0 && keys_[slot] != key) slot = (slot + 1) & (kSlots - 1);
  return slot;
}

void GifLzwEncoder::CountCode() {
  ++count_;
  if (clear_ + 1 + count_ == (1 << width_) && width_ < 12) ++width_;
}

void GifLzwEncoder::Put(uint8_t pixel) {
  if (!started_) return;
  const int p = pixel & (clear_ - 1);
  if (!have_string_) {
    have_string_ = true;
    string_code_ = p;
    string_length_ = 1;
    return;
  }
  const int length = string_length_ + 1;
  const uint32_t key = ((static_cast<uint32_t>(string_code_) << 8) | static_cast<uint32_t>(p)) + 1;
  const size_t slot = Probe(key);
  if (keys_[slot] == key && length <= kMaxStringLength) {
    string_code_ = codes_[slot];
    string_length_ = length;
    return;
  }
  PutCode(string_code_);
  CountCode();
  const int code = clear_ + 1 + count_;
  // A string one pixel too long is still entered once (the decoder makes the entry anyway)
  // but never matched.
  if (keys_[slot] == 0) {
    keys_[slot] = key;
    codes_[slot] = static_cast<uint16_t>(code);
    budget_used_ += static_cast<size_t>(length) + 3;
  }
  string_code_ = p;
  string_length_ = 1;
  if (code > kLastCode || kStringBudget - budget_used_ < kBudgetReserve) {
    // The decoder makes an entry from p's code too; the clear code must follow at the width
    // that entry may have brought, or the decoder reads it at the wrong width.
    PutCode(p);
    CountCode();
    PutCode(clear_);
    Reset();
  }
}

void GifLzwEncoder::PutCode(int code) {
  bits_ |= static_cast<uint32_t>(code) << bit_count_;
  bit_count_ += width_;
  while (bit_count_ >= 8) {
    block_[1 + block_size_++] = static_cast<uint8_t>(bits_);
    bits_ >>= 8;
    bit_count_ -= 8;
    if (block_size_ == kFullBlock) EmitBlock();
  }
}

void GifLzwEncoder::EmitBlock() {
  block_[0] = static_cast<uint8_t>(block_size_);
  if (!failed_ && !sink_(block_, block_size_ + 1)) failed_ = true;
  block_size_ = 0;
}

bool GifLzwEncoder::Finish() {
  if (!started_) return false;
  if (have_string_) {
    PutCode(string_code_);
    CountCode();
  }
  PutCode(clear_ + 1);
  if (bit_count_ > 0) {
    block_[1 + block_size_++] = static_cast<uint8_t>(bits_);
    bits_ = 0;
    bit_count_ = 0;
    if (block_size_ == kFullBlock) EmitBlock();
  }
  if (block_size_ > 0) EmitBlock();
  static constexpr uint8_t kTerminator = 0;
  if (!failed_ && !sink_(&kTerminator, 1)) failed_ = true;
  started_ = false;
  return !failed_;
}

}  // namespace imagelib
