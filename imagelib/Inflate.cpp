// Inflate: table-driven Huffman decoding with a 64-bit bit buffer. Matches are copied eight
// bytes at a time, so every output buffer keeps a few spare bytes past its usable end.
#include "Inflate.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

#include "InflateTables.h"

namespace imagelib {
namespace {

constexpr size_t kSlack = 64;             // spare bytes past the usable end of an output buffer
constexpr size_t kMostPerStep = 6 + 258;  // the most one step of the decoding loop writes
constexpr size_t kWindow = 32768;         // the farthest a distance reaches (RFC 1951 3.2.5)

// Where the decoder writes: [base, out) is what it may copy from (everything produced, or the
// last window of it), out is the next byte, limit the end it may write up to.
class OutputBuffer {
 public:
  virtual ~OutputBuffer() = default;
  // Makes limit - out at least kMostPerStep where the buffer and the maximum allow.
  virtual void MakeRoom() = 0;

  uint8_t* base = nullptr;
  uint8_t* out = nullptr;
  uint8_t* limit = nullptr;
};

class VectorOutput final : public OutputBuffer {
 public:
  VectorOutput(std::vector<uint8_t>& vec, size_t max_out, size_t guess)
      : vec_(vec), max_out_(std::min(max_out, vec.max_size() - kSlack)) {
    vec_.clear();
    Resize(0, std::min(max_out_, std::max(guess, vec_.capacity() > kSlack ? vec_.capacity() - kSlack : 0)));
  }

  void MakeRoom() override {
    size_t used = static_cast<size_t>(out - base);
    size_t capacity = vec_.size() - kSlack;
    if (capacity - used >= kMostPerStep || capacity >= max_out_) return;
    size_t grown = capacity > max_out_ / 2 ? max_out_ : std::max(capacity * 2, used + size_t{65536});
    Resize(used, std::min(grown, max_out_));
  }

  size_t Finish() {
    size_t produced = static_cast<size_t>(out - base);
    vec_.resize(produced);
    return produced;
  }

 private:
  void Resize(size_t used, size_t capacity) {
    vec_.resize(capacity + kSlack);
    base = vec_.data();
    out = base + used;
    limit = base + capacity;
  }

  std::vector<uint8_t>& vec_;
  size_t max_out_;
};

class SinkOutput final : public OutputBuffer {
 public:
  SinkOutput(InflateSink& sink, size_t max_out)
      : sink_(sink), max_out_(max_out), buffer_(std::make_unique_for_overwrite<uint8_t[]>(kSize + kSlack)) {
    base = out = flushed_ = buffer_.get();
    limit = base + std::min(kSize, max_out_);
  }

  void MakeRoom() override {
    if (static_cast<size_t>(base + kSize - out) >= kMostPerStep) return;
    Flush();
    size_t held = static_cast<size_t>(out - base);
    size_t keep = std::min(held, kWindow);
    std::memmove(base, out - keep, keep);
    discarded_ += held - keep;
    out = flushed_ = base + keep;
    limit = base + std::min(kSize, max_out_ - discarded_);
  }

  size_t Finish() {
    Flush();
    return discarded_ + static_cast<size_t>(out - base);
  }

 private:
  static constexpr size_t kSize = kWindow + 256 * 1024;

  void Flush() {
    if (out > flushed_) sink_.Write({flushed_, static_cast<size_t>(out - flushed_)});
    flushed_ = out;
  }

  InflateSink& sink_;
  size_t max_out_;
  size_t discarded_ = 0;  // bytes dropped from the front of the buffer
  std::unique_ptr<uint8_t[]> buffer_;
  uint8_t* flushed_;
};

uint64_t LoadLittleEndian64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}

// Copies a match of `length` bytes from `distance` back; may write up to kSlack - 1 bytes past
// the end of the match.
inline void CopyMatch(uint8_t* dst, size_t distance, size_t length) {
  uint8_t* end = dst + length;
  const uint8_t* src = dst - distance;
  if (distance >= 8) {
    do {
      std::memcpy(dst, src, 8);
      dst += 8;
      src += 8;
    } while (dst < end);
  } else if (distance == 1) {
    std::memset(dst, *src, length);
  } else {
    // Lay down the repeating pattern until it spans at least eight bytes, then copy words
    // from that far back, which repeats the same pattern.
    size_t period = distance * ((8 + distance - 1) / distance);
    for (size_t i = 0; i < period; ++i) dst[i] = src[i];
    dst += period;
    src = dst - period;
    while (dst < end) {
      std::memcpy(dst, src, 8);
      dst += 8;
      src += 8;
    }
  }
}

class Decoder {
 public:
  // The input is the pieces joined; empty pieces are allowed anywhere.
  Decoder(std::span<const std::span<const uint8_t>> pieces, OutputBuffer& output) : pieces_(pieces), output_(output) {
    for (std::span<const uint8_t> piece : pieces) total_ += piece.size();
    NextPiece();
  }

  InflateStatus Run();
  // Input bytes taken, up to the last bit used.
  size_t Consumed() const {
    size_t bits = (passed_ + static_cast<size_t>(in_ - begin_) + overrun_) * 8 - bitcount_;
    return std::min((bits + 7) / 8, total_);
  }
  // Takes one whole byte; false past the end of the input. Only before the first bit is read.
  bool TakeByte(uint8_t& byte) {
    if (in_ == end_ && !NextPiece()) return false;
    byte = *in_++;
    return true;
  }

 private:
  // Fills the bit buffer to at least 56 bits. Past the end of the input it adds zero bytes;
  // false once more of those were added than the buffer can hold, since then some were used.
  bool Refill() {
    if (end_ - in_ >= 8) {
      // The bits loaded beyond the new count belong to the byte at in_, so the next refill
      // puts the same bits there again.
      bitbuf_ |= LoadLittleEndian64(in_) << bitcount_;
      in_ += (63 - bitcount_) >> 3;
      bitcount_ |= 56;
      return true;
    }
    return RefillByBytes();
  }

  // Near the end of a piece: a byte at a time, moving on to the next piece.
  [[gnu::noinline]] bool RefillByBytes() {
    while (bitcount_ <= 56) {
      if (in_ < end_ || NextPiece())
        bitbuf_ |= uint64_t{*in_++} << bitcount_;
      else if (++overrun_ > 8)
        return false;
      bitcount_ += 8;
    }
    return true;
  }

  // Moves to the next piece that holds bytes; false when none is left.
  bool NextPiece() {
    while (next_piece_ < pieces_.size()) {
      passed_ += static_cast<size_t>(end_ - begin_);
      const std::span<const uint8_t> piece = pieces_[next_piece_++];
      begin_ = in_ = piece.data();
      end_ = piece.data() + piece.size();
      if (in_ != end_) return true;
    }
    return false;
  }

  uint32_t Bits(unsigned n) {
    uint32_t v = static_cast<uint32_t>(bitbuf_ & ((uint64_t{1} << n) - 1));
    bitbuf_ >>= n;
    bitcount_ -= n;
    return v;
  }

  // Looks up one code; the bit buffer must hold at least 15 bits.
  uint32_t Decode(const uint32_t* table, unsigned primary_bits) {
    uint32_t e = table[bitbuf_ & ((uint64_t{1} << primary_bits) - 1)];
    if (e & kEntrySubtable) {
      bitbuf_ >>= primary_bits;
      bitcount_ -= primary_bits;
      e = table[(e >> 16) + (bitbuf_ & ((uint64_t{1} << EntryExtra(e)) - 1))];
    }
    bitbuf_ >>= EntryLength(e);
    bitcount_ -= EntryLength(e);
    return e;
  }

  // Looks up one code and leaves its bits in the buffer, except the first-level index of a
  // code with a second-level entry; the bit buffer must hold at least 15 bits.
  uint32_t Lookup(const uint32_t* table, unsigned primary_bits) {
    uint32_t e = table[bitbuf_ & ((uint64_t{1} << primary_bits) - 1)];
    if (e & kEntrySubtable) {
      bitbuf_ >>= primary_bits;
      bitcount_ -= primary_bits;
      e = table[(e >> 16) + (bitbuf_ & ((uint64_t{1} << EntryExtra(e)) - 1))];
    }
    return e;
  }

  void Consume(unsigned n) {
    bitbuf_ >>= n;
    bitcount_ -= n;
  }

  // Writes the one or two literals of a literal entry and takes its bits.
  void StoreLiterals(uint8_t*& out, uint32_t e) {
    const uint16_t bytes = static_cast<uint16_t>(e >> 16);
    out[0] = static_cast<uint8_t>(bytes);
    out[1] = static_cast<uint8_t>(bytes >> 8);
    out += EntryExtra(e) ? 2 : 1;
    Consume(EntryLength(e));
  }

  // True when bits past the end of the input were used.
  bool PastEnd() const { return overrun_ * 8 > bitcount_; }
  InflateStatus Fail(InflateStatus status) const { return PastEnd() ? InflateStatus::Truncated : status; }

  InflateStatus StoredBlock();
  InflateStatus DynamicTables();
  InflateStatus Codes(const uint32_t* lit, const uint32_t* dist);

  std::span<const std::span<const uint8_t>> pieces_;
  size_t next_piece_ = 0;
  size_t passed_ = 0;  // bytes of the pieces before the current one
  size_t total_ = 0;
  const uint8_t* begin_ = nullptr;  // the current piece
  const uint8_t* in_ = nullptr;
  const uint8_t* end_ = nullptr;
  uint64_t bitbuf_ = 0;
  unsigned bitcount_ = 0;
  unsigned overrun_ = 0;  // zero bytes added past the end of the input
  OutputBuffer& output_;
  const FixedTables& fixed_ = GetFixedTables();
  std::unique_ptr<HuffmanTables> tables_;  // made at the first dynamic block
};

InflateStatus Decoder::Run() {
  bool final_block = false;
  do {
    if (!Refill()) return InflateStatus::Truncated;
    final_block = Bits(1) != 0;
    InflateStatus status = InflateStatus::Ok;
    switch (Bits(2)) {
      case 0: status = StoredBlock(); break;
      case 1: status = Codes(fixed_.lit, fixed_.dist); break;
      case 2:
        status = DynamicTables();
        if (status == InflateStatus::Ok) status = Codes(tables_->lit, tables_->dist);
        break;
      default: status = InflateStatus::BadBlockType; break;
    }
    if (status != InflateStatus::Ok) return Fail(status);
  } while (!final_block);
  return PastEnd() ? InflateStatus::Truncated : InflateStatus::Ok;
}

InflateStatus Decoder::StoredBlock() {
  // The lengths start at the next byte boundary; the whole bytes still in the bit buffer come
  // before the rest of the input.
  Bits(bitcount_ & 7);
  if (!Refill()) return InflateStatus::Truncated;
  size_t length = Bits(16);
  const size_t complement = Bits(16);
  if (PastEnd()) return InflateStatus::Truncated;
  if (length != (~complement & 0xffff)) return InflateStatus::BadStoredLength;
  OutputBuffer& o = output_;
  auto room = [&o] {
    if (o.out == o.limit) o.MakeRoom();
    return o.out != o.limit;
  };
  for (; length > 0 && bitcount_ > 0; --length) {
    if (!room()) return InflateStatus::OutputLimit;
    *o.out++ = static_cast<uint8_t>(Bits(8));
    if (PastEnd()) return InflateStatus::Truncated;
  }
  if (length == 0) return InflateStatus::Ok;
  // The bit buffer is empty; the bits a refill loaded beyond it are stale once in_ moves on.
  bitbuf_ = 0;
  while (length > 0) {
    if (!room()) return InflateStatus::OutputLimit;
    if (in_ == end_ && !NextPiece()) return InflateStatus::Truncated;
    size_t n = std::min({length, static_cast<size_t>(o.limit - o.out), static_cast<size_t>(end_ - in_)});
    std::memcpy(o.out, in_, n);
    o.out += n;
    in_ += n;
    length -= n;
  }
  return InflateStatus::Ok;
}

InflateStatus Decoder::DynamicTables() {
  if (!tables_) tables_ = std::make_unique<HuffmanTables>();
  constexpr uint8_t kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
  if (!Refill()) return InflateStatus::Truncated;
  unsigned nlit = Bits(5) + 257;
  unsigned ndist = Bits(5) + 1;
  unsigned ncode = Bits(4) + 4;
  if (nlit > 286 || ndist > 30) return InflateStatus::BadCodeLengths;
  uint8_t lengths[286 + 30] = {};
  for (unsigned i = 0; i < ncode; ++i) {
    if (!Refill()) return InflateStatus::Truncated;
    lengths[kOrder[i]] = static_cast<uint8_t>(Bits(3));
  }
  if (!BuildCodeLengthTable(lengths, tables_->codes)) return InflateStatus::BadCode;

  unsigned total = nlit + ndist;
  for (unsigned i = 0; i < total;) {
    if (!Refill()) return InflateStatus::Truncated;
    unsigned symbol = Decode(tables_->codes, kCodeLengthBits) >> 16;
    if (symbol < 16) {
      lengths[i++] = static_cast<uint8_t>(symbol);
      continue;
    }
    uint8_t value = 0;
    unsigned repeat;
    if (symbol == 16) {
      if (i == 0) return InflateStatus::BadCodeLengths;
      value = lengths[i - 1];
      repeat = 3 + Bits(2);
    } else if (symbol == 17) {
      repeat = 3 + Bits(3);
    } else {
      repeat = 11 + Bits(7);
    }
    if (repeat > total - i) return InflateStatus::BadCodeLengths;
    std::memset(lengths + i, value, repeat);
    i += repeat;
  }
  if (lengths[256] == 0) return InflateStatus::BadCodeLengths;
  if (!BuildLiteralTable(lengths, nlit, tables_->lit) || !BuildDistanceTable(lengths + nlit, ndist, tables_->dist))
    return InflateStatus::BadCode;
  return InflateStatus::Ok;
}

InflateStatus Decoder::Codes(const uint32_t* lit, const uint32_t* dist) {
  OutputBuffer& o = output_;
  uint8_t* out = o.out;
  for (;;) {
    bool roomy = static_cast<size_t>(o.limit - out) >= kMostPerStep;
    if (!roomy) {
      o.out = out;
      o.MakeRoom();
      out = o.out;
      roomy = static_cast<size_t>(o.limit - out) >= kMostPerStep;
    }
    if (!Refill()) {
      o.out = out;
      return InflateStatus::Truncated;
    }
    uint32_t e = Lookup(lit, kLiteralBits);
    if (e & kEntryLiteral) {
      if (!roomy) {
        // Near the limit: one literal at a time, so the output stops exactly there.
        if (out == o.limit) {
          o.out = out;
          return InflateStatus::OutputLimit;
        }
        *out++ = static_cast<uint8_t>(e >> 16);
        Consume(EntryExtra(e) ? EntryExtra(e) : EntryLength(e));
        continue;
      }
      // A refill leaves room for three codes of up to 15 bits; each entry gives one or two
      // literals, written as two bytes (the slack takes the spare one).
      StoreLiterals(out, e);
      e = Lookup(lit, kLiteralBits);
      if (e & kEntryLiteral) {
        StoreLiterals(out, e);
        e = Lookup(lit, kLiteralBits);
        if (e & kEntryLiteral) {
          StoreLiterals(out, e);
          continue;
        }
      }
      Consume(EntryLength(e));
      if (!Refill()) {
        o.out = out;
        return InflateStatus::Truncated;
      }
    } else {
      Consume(EntryLength(e));
    }
    if (!(e & kEntryBase)) {
      o.out = out;
      return (e & kEntryEnd) ? InflateStatus::Ok : InflateStatus::BadSymbol;
    }
    size_t length = (e >> 16) + Bits(EntryExtra(e));
    // A refill (at least 56 bits) covers a length code with its extra bits (at most 20) and
    // a distance code with its extra bits (at most 28).
    uint32_t d = Decode(dist, kDistanceBits);
    if (!(d & kEntryBase)) {
      o.out = out;
      return InflateStatus::BadSymbol;
    }
    size_t distance = (d >> 16) + Bits(EntryExtra(d));
    if (distance > static_cast<size_t>(out - o.base)) {
      o.out = out;
      return InflateStatus::BadDistance;
    }
    if (!roomy && length > static_cast<size_t>(o.limit - out)) {
      o.out = out;
      return InflateStatus::OutputLimit;
    }
    CopyMatch(out, distance, length);
    out += length;
  }
}

template <class Output>
InflateResult Inflate(std::span<const std::span<const uint8_t>> pieces, bool zlib, Output& output) {
  InflateResult result;
  Decoder decoder(pieces, output);
  if (zlib) {
    // RFC 1950: method 8 is deflate. PNG allows no preset dictionary, and without it the data
    // cannot be decoded.
    uint8_t header[2];
    if (!decoder.TakeByte(header[0]) || !decoder.TakeByte(header[1])) {
      result.status = InflateStatus::Truncated;
      result.consumed = decoder.Consumed();
      result.produced = output.Finish();
      return result;
    }
    if ((header[0] & 0x0f) != 8 || (header[1] & 0x20) != 0) {
      result.status = InflateStatus::BadHeader;
      result.produced = output.Finish();
      return result;
    }
  }
  result.status = decoder.Run();
  result.consumed = decoder.Consumed();
  result.produced = output.Finish();
  return result;
}

}  // namespace

InflateResult InflateZlib(std::span<const uint8_t> in, std::vector<uint8_t>& out, size_t max_out) {
  VectorOutput output(out, max_out, in.size() * 4);
  return Inflate({&in, 1}, true, output);
}

InflateResult InflateRaw(std::span<const uint8_t> in, std::vector<uint8_t>& out, size_t max_out) {
  VectorOutput output(out, max_out, in.size() * 4);
  return Inflate({&in, 1}, false, output);
}

InflateResult InflateZlib(std::span<const uint8_t> in, InflateSink& sink, size_t max_out) {
  return InflateZlib(std::span<const std::span<const uint8_t>>(&in, 1), sink, max_out);
}

InflateResult InflateRaw(std::span<const uint8_t> in, InflateSink& sink, size_t max_out) {
  SinkOutput output(sink, max_out);
  return Inflate({&in, 1}, false, output);
}

InflateResult InflateZlib(std::span<const std::span<const uint8_t>> pieces, InflateSink& sink, size_t max_out) {
  SinkOutput output(sink, max_out);
  return Inflate(pieces, true, output);
}

}  // namespace imagelib
