#include "GifLzwDecoder.h"

#include <algorithm>
#include <cstring>

namespace imagelib {

bool GifLzwDecoder::Start(int min_code_size, const uint8_t* data, size_t size) {
  stop_ = Stop::EndOfData;
  if (min_code_size < kMinCodeSizeLow || min_code_size > kMinCodeSizeHigh) return false;
  data_ = data;
  size_ = data ? size : 0;
  position_ = 0;
  bits_ = 0;
  bit_count_ = 0;
  min_code_size_ = min_code_size;
  clear_ = static_cast<uint16_t>(1u << min_code_size);
  end_ = static_cast<uint16_t>(clear_ + 1);
  for (uint32_t code = 0; code < clear_; ++code) {
    prefix_[code] = kNoCode;
    suffix_[code] = first_[code] = static_cast<uint8_t>(code);
    length_[code] = 1;
  }
  pending_start_ = pending_end_ = 0;
  stop_ = Stop::None;
  Reset();
  return true;
}

void GifLzwDecoder::Reset() {
  code_size_ = min_code_size_ + 1;
  limit_ = static_cast<uint16_t>(1u << code_size_);
  next_ = static_cast<uint16_t>(clear_ + 2);
  previous_ = kNoCode;
}

// Codes are packed least significant bit first; the bit buffer is refilled eight bytes at a time
// while there are that many, so most codes cost one shift and one mask.
int GifLzwDecoder::ReadCode() {
  if (bit_count_ < code_size_) {
    if (size_ - position_ >= 8) {
      uint64_t word;
      std::memcpy(&word, data_ + position_, 8);
      bits_ |= word << bit_count_;
      position_ += static_cast<size_t>((63 - bit_count_) >> 3);
      bit_count_ |= 56;
    } else {
      while (bit_count_ <= 56 && position_ < size_) {
        bits_ |= uint64_t{data_[position_++]} << bit_count_;
        bit_count_ += 8;
      }
      if (bit_count_ < code_size_) return -1;
    }
  }
  const int code = static_cast<int>(bits_ & ((1u << code_size_) - 1));
  bits_ >>= code_size_;
  bit_count_ -= code_size_;
  return code;
}

void GifLzwDecoder::WriteString(uint16_t code, uint16_t length, uint8_t* end) const {
  uint8_t* p = end;
  for (uint16_t i = 1; i < length; ++i) {
    *--p = suffix_[code];
    code = prefix_[code];
  }
  *--p = static_cast<uint8_t>(code);
}

size_t GifLzwDecoder::Decode(uint8_t* out, size_t capacity) {
  size_t done = 0;
  if (pending_start_ < pending_end_) {
    const size_t n = std::min<size_t>(capacity, pending_end_ - pending_start_);
    std::memcpy(out, pending_ + pending_start_, n);
    pending_start_ = static_cast<uint16_t>(pending_start_ + n);
    done = n;
  }
  while (done < capacity && stop_ == Stop::None) {
    const int read = ReadCode();
    if (read < 0) {
      stop_ = Stop::EndOfData;
      break;
    }
    const auto code = static_cast<uint16_t>(read);
    if (code == clear_) {
      Reset();
      continue;
    }
    if (code == end_) {
      stop_ = Stop::EndCode;
      break;
    }
    if (previous_ == kNoCode) {
      // Only a root may start the table; anything else would refer to entries not yet made.
      if (code > clear_) {
        stop_ = Stop::BadCode;
        break;
      }
      out[done++] = static_cast<uint8_t>(code);
      previous_ = code;
      continue;
    }
    uint16_t length;
    uint8_t first_byte;
    if (code < next_) {
      length = length_[code];
      first_byte = first_[code];
    } else if (code == next_ && next_ < kMaxCodes) {
      // The string being defined: the previous string and its own first byte.
      length = static_cast<uint16_t>(length_[previous_] + 1);
      first_byte = first_[previous_];
    } else {
      stop_ = Stop::BadCode;
      break;
    }
    if (next_ < kMaxCodes) {
      prefix_[next_] = previous_;
      suffix_[next_] = first_byte;
      first_[next_] = first_[previous_];
      length_[next_] = static_cast<uint16_t>(length_[previous_] + 1);
      ++next_;
      if (next_ == limit_ && code_size_ < 12) {
        ++code_size_;
        limit_ = static_cast<uint16_t>(limit_ << 1);
      }
    }
    // The entry just made is complete, so even the string being defined is in the table now.
    if (length <= capacity - done) {
      WriteString(code, length, out + done + length);
      done += length;
    } else {
      WriteString(code, length, pending_ + length);
      const size_t n = capacity - done;
      std::memcpy(out + done, pending_, n);
      done += n;
      pending_start_ = static_cast<uint16_t>(n);
      pending_end_ = length;
    }
    previous_ = code;
  }
  return done;
}

}  // namespace imagelib
