#include "GifLzwEncoder.h"

#include <cstring>
#include <utility>

namespace imagelib {

namespace {
constexpr int kFullBlock = 255;
constexpr int kLastCode = 4093;  // beyond it the table is cleared
constexpr size_t kBudgetReserve = 64;
}  // namespace

bool GifLzwEncoder::Start(int minCodeSize, Sink sink) {
  if (minCodeSize < kMinCodeSizeLow || minCodeSize > kMinCodeSizeHigh) return false;
  sink_ = std::move(sink);
  failed_ = false;
  started_ = true;
  minCodeSize_ = minCodeSize;
  clear_ = 1 << minCodeSize;
  bits_ = 0;
  bitCount_ = 0;
  blockSize_ = 0;
  Reset();
  PutCode(clear_);
  return true;
}

void GifLzwEncoder::Reset() {
  width_ = minCodeSize_ + 1;
  count_ = 0;
  budgetUsed_ = 0;
  haveString_ = false;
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
  if (!haveString_) {
    haveString_ = true;
    stringCode_ = p;
    stringLength_ = 1;
    return;
  }
  const int length = stringLength_ + 1;
  const uint32_t key = ((static_cast<uint32_t>(stringCode_) << 8) | static_cast<uint32_t>(p)) + 1;
  const size_t slot = Probe(key);
  if (keys_[slot] == key && length <= kMaxStringLength) {
    stringCode_ = codes_[slot];
    stringLength_ = length;
    return;
  }
  PutCode(stringCode_);
  CountCode();
  const int code = clear_ + 1 + count_;
  // A string one pixel too long is still entered once (the decoder makes the entry anyway)
  // but never matched.
  if (keys_[slot] == 0) {
    keys_[slot] = key;
    codes_[slot] = static_cast<uint16_t>(code);
    budgetUsed_ += static_cast<size_t>(length) + 3;
  }
  stringCode_ = p;
  stringLength_ = 1;
  if (code > kLastCode || kStringBudget - budgetUsed_ < kBudgetReserve) {
    // The decoder makes an entry from p's code too; the clear code must follow at the width
    // that entry may have brought, or the decoder reads it at the wrong width.
    PutCode(p);
    CountCode();
    PutCode(clear_);
    Reset();
  }
}

void GifLzwEncoder::PutCode(int code) {
  bits_ |= static_cast<uint32_t>(code) << bitCount_;
  bitCount_ += width_;
  while (bitCount_ >= 8) {
    block_[1 + blockSize_++] = static_cast<uint8_t>(bits_);
    bits_ >>= 8;
    bitCount_ -= 8;
    if (blockSize_ == kFullBlock) EmitBlock();
  }
}

void GifLzwEncoder::EmitBlock() {
  block_[0] = static_cast<uint8_t>(blockSize_);
  if (!failed_ && !sink_(block_, blockSize_ + 1)) failed_ = true;
  blockSize_ = 0;
}

bool GifLzwEncoder::Finish() {
  if (!started_) return false;
  if (haveString_) {
    PutCode(stringCode_);
    CountCode();
  }
  PutCode(clear_ + 1);
  if (bitCount_ > 0) {
    block_[1 + blockSize_++] = static_cast<uint8_t>(bits_);
    bits_ = 0;
    bitCount_ = 0;
    if (blockSize_ == kFullBlock) EmitBlock();
  }
  if (blockSize_ > 0) EmitBlock();
  static constexpr uint8_t kTerminator = 0;
  if (!failed_ && !sink_(&kTerminator, 1)) failed_ = true;
  started_ = false;
  return !failed_;
}

}  // namespace imagelib
