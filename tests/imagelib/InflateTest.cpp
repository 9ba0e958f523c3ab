/*
 * Tests imagelib's InflateZlib and InflateRaw against zlib. Streams that zlib's deflate makes from
 * varied synthetic data must decode to the original, both into a byte vector and into an
 * InflateSink. An output maximum must stop decoding with OutputLimit and leave only a prefix.
 * Every cut of a stream, and a catalogue of hand-built malformed streams, must fail with a
 * specific status that zlib's rejection confirms. Input split into arbitrary pieces must match the
 * joined stream in status, bytes consumed, bytes produced and output. BitWriter, CanonicalCodes
 * and DynamicHeader assemble the hand-made deflate bit streams.
 */
#include "imagelib/Inflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <bit>
#include <random>
#include <string>
#include <vector>

namespace imagelib::inflate_test {
namespace {

using Bytes = std::vector<uint8_t>;

// ---- data and reference streams ----

Bytes RandomBytes(size_t n, uint32_t seed) {
  // Keeps the low 8 bits of each draw from a seeded generator, so equal seeds reproduce equal data
  // and failures repeat.
  std::mt19937 rng(seed);
  Bytes b(n);
  for (auto& v : b) v = static_cast<uint8_t>(rng());
  return b;
}

Bytes Text(size_t n) {
  static const char* const kWords[] = {"the ",   "learner ", "opens ",    "a ",     "title ", "and ",
                                       "takes ", "each ",    "question ", "page, ", "score ", "result.\n"};
  // A fixed seed and a small vocabulary give repeatable text full of matches; the final resize may
  // cut the last word short.
  std::mt19937 rng(7);
  Bytes b;
  while (b.size() < n) {
    const char* w = kWords[rng() % std::size(kWords)];
    b.insert(b.end(), w, w + std::char_traits<char>::length(w));
  }
  b.resize(n);
  return b;
}

// Short repeating patterns (distances 1 to 7) and long runs.
Bytes Runs(size_t n) {
  Bytes b;
  std::mt19937 rng(3);
  while (b.size() < n) {
    // Each run repeats a pattern of 1 to 7 fresh random bytes for 3 to 2002 bytes.
    size_t period = 1 + rng() % 7;
    size_t run = 3 + rng() % 2000;
    Bytes pattern = RandomBytes(period, static_cast<uint32_t>(rng()));
    for (size_t i = 0; i < run; ++i) b.push_back(pattern[i % period]);
  }
  b.resize(n);
  return b;
}

// Byte frequencies halving from one value to the next, shuffled: Huffman codes up to 15 bits.
Bytes Skewed() {
  Bytes b;
  // Value k * 11 appears max(1, 400000 >> k) times for k = 0..23, so counts halve from 400000 and
  // the last several values occur once each.
  for (unsigned k = 0; k < 24; ++k) b.insert(b.end(), std::max(1u, 400000u >> k), static_cast<uint8_t>(k * 11));
  // Shuffled with a fixed seed so the order is mixed but the same on every run.
  std::shuffle(b.begin(), b.end(), std::mt19937(9));
  return b;
}

// Rows of a smooth RGB image, each with a PNG filter-type byte and Sub-filtered samples.
Bytes FilteredImage(size_t width, size_t height) {
  Bytes b;
  std::mt19937 rng(11);
  for (size_t y = 0; y < height; ++y) {
    b.push_back(1);
    uint8_t prev[3] = {};
    for (size_t x = 0; x < width; ++x) {
      for (int c = 0; c < 3; ++c) {
        // Samples rise with x and y plus noise of 0 to 3; each is stored as its difference from
        // the previous sample of the same channel, starting from zero.
        auto v = static_cast<uint8_t>((x * (c + 1) + y * 2 + (rng() % 4)) & 0xff);
        b.push_back(static_cast<uint8_t>(v - prev[c]));
        prev[c] = v;
      }
    }
  }
  return b;
}

// A block of random bytes repeated, so matches reach back the full window.
Bytes FarRepeats(size_t n) {
  // Each copy of the 32000-byte block reappears 32000 bytes later, close to the 32 KiB deflate
  // window.
  Bytes block = RandomBytes(32000, 5);
  Bytes b;
  while (b.size() < n) b.insert(b.end(), block.begin(), block.end());
  b.resize(n);
  return b;
}

// zlib's deflate with the given level and strategy; window_bits < 0 gives raw deflate.
Bytes Deflate(const Bytes& data, int level, int strategy = Z_DEFAULT_STRATEGY, int window_bits = 15) {
  z_stream z{};
  // Failures are reported through EXPECT, so the test continues with whatever zlib produced.
  EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, window_bits, 8, strategy), Z_OK);
  // deflateBound plus slack lets a single Z_FINISH call write the whole stream.
  Bytes out(deflateBound(&z, data.size()) + 16);
  z.next_in = const_cast<Bytes::value_type*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// zlib's inflate of a raw deflate stream; false when zlib refuses it.
bool ZlibInflateRaw(const Bytes& in, Bytes& out) {
  z_stream z{};
  // Negative window bits select a raw stream with no zlib header or trailer.
  if (inflateInit2(&z, -15) != Z_OK) return false;
  // Output is capped at 1 MiB; a stream producing more would not reach Z_STREAM_END and would
  // count as refused.
  out.assign(1 << 20, 0);
  z.next_in = const_cast<Bytes::value_type*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  int rc = inflate(&z, Z_FINISH);
  out.resize(z.total_out);
  inflateEnd(&z);
  return rc == Z_STREAM_END;
}

class CollectingSink : public InflateSink {
 public:
  // A Write with no bytes fails the test; pieces counts the calls so a test can check that output
  // arrives in several writes.
  void Write(std::span<const uint8_t> bytes) override {
    EXPECT_FALSE(bytes.empty());
    data.insert(data.end(), bytes.begin(), bytes.end());
    ++pieces;
  }
  Bytes data;
  int pieces = 0;
};

// ---- zlib's streams decode to the original data ----

struct DataCase {
  const char* name;
  Bytes (*make)();
};

// Each case builds its data on demand, from empty and single-byte input through incompressible,
// text, run-heavy, skewed and long-distance data.
const DataCase kData[] = {
    {"empty", [] { return Bytes{}; }},
    {"one_byte", [] { return Bytes{0x42}; }},
    {"random", [] { return RandomBytes(300000, 1); }},
    {"text", [] { return Text(400000); }},
    {"runs", [] { return Runs(600000); }},
    {"zeros", [] { return Bytes(1 << 20, 0); }},
    {"image", [] { return FilteredImage(500, 300); }},
    {"skewed", Skewed},
    {"far_repeats", [] { return FarRepeats(700000); }},
};

struct StreamCase {
  const char* name;
  int level;
  int strategy;
};

// Level 0 gives stored blocks only, Z_FIXED fixed Huffman codes, Z_HUFFMAN_ONLY literals with no
// matches, and Z_RLE only distance-1 matches.
const StreamCase kStreams[] = {
    {"stored", 0, Z_DEFAULT_STRATEGY},
    {"level1", 1, Z_DEFAULT_STRATEGY},
    {"level6", 6, Z_DEFAULT_STRATEGY},
    {"level9", 9, Z_DEFAULT_STRATEGY},
    {"fixed", 6, Z_FIXED},
    {"huffman_only", 6, Z_HUFFMAN_ONLY},
    {"rle", 6, Z_RLE},
};

TEST(InflateTest, ZlibStreamsDecodeToTheOriginal) {
  for (const DataCase& d : kData) {
    Bytes data = d.make();
    for (const StreamCase& s : kStreams) {
      SCOPED_TRACE(std::string(d.name) + " " + s.name);
      Bytes zstream = Deflate(data, s.level, s.strategy);
      // out starts non-empty, so equality with data shows the decoder replaces the vector's
      // contents rather than appending.
      Bytes out{1, 2, 3};
      // The maximum equals the exact output size, so reaching the bound exactly must still be Ok.
      InflateResult r = InflateZlib(zstream, out, data.size());
      ASSERT_EQ(r.status, InflateStatus::Ok);
      EXPECT_EQ(r.Code(), 0);
      EXPECT_TRUE(out == data);
      EXPECT_EQ(r.produced, data.size());
      EXPECT_EQ(r.consumed, zstream.size() - 4);  // the Adler-32 trailer is not read

      CollectingSink sink;
      r = InflateZlib(zstream, sink, data.size());
      ASSERT_EQ(r.status, InflateStatus::Ok);
      EXPECT_TRUE(sink.data == data);
      EXPECT_EQ(r.produced, data.size());

      // Raw streams have no trailer, so the decoder must consume every byte.
      Bytes raw = Deflate(data, s.level, s.strategy, -15);
      r = InflateRaw(raw, out, data.size());
      ASSERT_EQ(r.status, InflateStatus::Ok);
      EXPECT_TRUE(out == data);
      EXPECT_EQ(r.consumed, raw.size());
    }
  }
}

TEST(InflateTest, SinkGetsLargeOutputInSeveralPiecesAcrossTheWindow) {
  Bytes data = FarRepeats(3 << 20);
  Bytes zstream = Deflate(data, 9);
  CollectingSink sink;
  InflateResult r = InflateZlib(zstream, sink, SIZE_MAX);
  ASSERT_TRUE(r.Ok());
  // More than four writes show the sink is fed in pieces while matches reach back across earlier
  // output.
  EXPECT_GT(sink.pieces, 4);
  EXPECT_TRUE(sink.data == data);
}

TEST(InflateTest, SmallWindowHeadersAndTrailingBytesAreAccepted) {
  Bytes data = Text(50000);
  for (int bits : {9, 12, 15}) {
    Bytes zstream = Deflate(data, 6, Z_DEFAULT_STRATEGY, bits);
    // After dropping the trailer and appending junk, consumed must equal end: decoding stops at
    // the final block and touches nothing after it.
    size_t end = zstream.size() - 4;
    zstream.resize(end);  // no trailer at all
    zstream.insert(zstream.end(), {0xde, 0xad, 0xbe, 0xef, 0x00});
    Bytes out;
    InflateResult r = InflateZlib(zstream, out, data.size());
    ASSERT_EQ(r.status, InflateStatus::Ok) << bits;
    EXPECT_TRUE(out == data);
    EXPECT_EQ(r.consumed, end);
  }
}

// ---- the output bound ----

TEST(InflateTest, OutputStopsAtTheCallersMaximum) {
  Bytes data = Text(100000);
  for (const StreamCase& s : kStreams) {
    SCOPED_TRACE(s.name);
    Bytes zstream = Deflate(data, s.level, s.strategy);
    Bytes out;
    // Decoding succeeds with the exact size before the test checks that one byte less fails.
    EXPECT_TRUE(InflateZlib(zstream, out, data.size()).Ok());
    InflateResult r = InflateZlib(zstream, out, data.size() - 1);
    EXPECT_EQ(r.status, InflateStatus::OutputLimit);
    EXPECT_EQ(r.Code(), kInflateFailed);
    // Output up to the bound may be kept, but it must never exceed the bound and must be a prefix
    // of the original.
    EXPECT_LE(out.size(), data.size() - 1);
    EXPECT_TRUE(std::equal(out.begin(), out.end(), data.begin()));

    CollectingSink sink;
    r = InflateZlib(zstream, sink, data.size() - 1);
    EXPECT_EQ(r.status, InflateStatus::OutputLimit);
    EXPECT_LE(sink.data.size(), data.size() - 1);
    EXPECT_TRUE(std::equal(sink.data.begin(), sink.data.end(), data.begin()));

    // out still holds the previous partial result, so the emptiness check shows that a zero
    // maximum clears it before anything is written.
    EXPECT_EQ(InflateZlib(zstream, out, 0).status, InflateStatus::OutputLimit);
    EXPECT_TRUE(out.empty());
  }
}

TEST(InflateTest, LiteralsStopExactlyAtTheMaximumEvenInsideAPairOfShortCodes) {
  // Few distinct bytes give codes of two to four bits, so most table entries hold two literals.
  Bytes data(5000);
  std::mt19937 rng(3);
  // countr_zero of a value with bit 7 set is 0 to 7, with each larger value about half as likely,
  // giving letters 'a' to 'h' in halving proportions.
  for (uint8_t& b : data) b = static_cast<uint8_t>('a' + std::countr_zero(rng() | 0x80u));
  const Bytes zstream = Deflate(data, 6, Z_HUFFMAN_ONLY);
  // Small and odd maxima make the bound fall between two literals that decode together.
  for (size_t most : {size_t{1}, size_t{2}, size_t{3}, size_t{7}, size_t{255}, size_t{256}, size_t{4001}}) {
    SCOPED_TRACE(most);
    Bytes out;
    InflateResult r = InflateZlib(zstream, out, most);
    EXPECT_EQ(r.status, InflateStatus::OutputLimit);
    // ASSERT because the output must reach the bound exactly, not merely stay below it.
    ASSERT_EQ(out.size(), most);
    EXPECT_TRUE(std::equal(out.begin(), out.end(), data.begin()));
    CollectingSink sink;
    r = InflateZlib(zstream, sink, most);
    EXPECT_EQ(r.status, InflateStatus::OutputLimit);
    ASSERT_EQ(sink.data.size(), most);
    EXPECT_TRUE(std::equal(sink.data.begin(), sink.data.end(), data.begin()));
  }
}

TEST(InflateTest, BombDoesNotGrowBeyondTheMaximum) {
  Bytes zeros(64 << 20, 0);
  Bytes zstream = Deflate(zeros, 9);
  // Frees the 64 MiB source before decoding so only the decoder's own growth remains.
  zeros = {};
  Bytes out;
  InflateResult r = InflateZlib(zstream, out, 1 << 20);
  EXPECT_EQ(r.status, InflateStatus::OutputLimit);
  EXPECT_LE(out.size(), size_t{1} << 20);
  // Capacity at most 2 MiB shows the vector was neither reserved from a guess at the full size nor
  // grown far past the bound.
  EXPECT_LE(out.capacity(), size_t{2} << 20);
}

// ---- truncated data ----

TEST(InflateTest, EveryCutOfTheDataIsTruncated) {
  Bytes data = Runs(3000);
  Bytes text = Text(3000);
  data.insert(data.end(), text.begin(), text.end());
  for (const StreamCase& s : kStreams) {
    SCOPED_TRACE(s.name);
    Bytes raw = Deflate(data, s.level, s.strategy, -15);
    // Every prefix shorter than the stream, the empty one included, must report Truncated, and
    // consumed may never exceed the prefix length.
    for (size_t cut = 0; cut < raw.size(); ++cut) {
      Bytes out;
      InflateResult r = InflateRaw(std::span(raw).first(cut), out, SIZE_MAX);
      ASSERT_EQ(r.status, InflateStatus::Truncated) << cut;
      EXPECT_LE(r.consumed, cut);
    }
  }
  Bytes out;
  // A lone first header byte, then a header that is accepted but has no block after it, must both
  // count as truncated.
  EXPECT_EQ(InflateZlib(Bytes{0x78}, out, 100).status, InflateStatus::Truncated);
  EXPECT_EQ(InflateZlib(Bytes{0x78, 0x9c}, out, 100).status, InflateStatus::Truncated);
}

// ---- input in pieces ----

// The stream cut into pieces whose sizes repeat `sizes` (0: an empty piece), with an empty
// piece at either end.
std::vector<std::span<const uint8_t>> Pieces(const Bytes& stream, const std::vector<size_t>& sizes) {
  std::vector<std::span<const uint8_t>> pieces{{}};
  for (size_t at = 0, i = 0; at < stream.size(); ++i) {
    // The last piece is clipped to what remains; a 10-byte stream with sizes {3} gives pieces of
    // 0, 3, 3, 3, 1 and 0 bytes, and a size of 0 adds an empty piece without advancing.
    const size_t n = std::min(sizes[i % sizes.size()], stream.size() - at);
    pieces.emplace_back(stream.data() + at, n);
    at += n;
  }
  pieces.emplace_back();
  return pieces;
}

struct SplitCase {
  const char* name;
  std::vector<size_t> sizes;
};

const SplitCase kSplits[] = {
    {"whole", {SIZE_MAX}},
    {"single_bytes", {1}},
    {"empty_between", {0, 7, 0, 0, 2}},
    {"uneven", {3, 1, 13, 0, 64, 5, 1000, 9}},
    {"png_chunks", {8192}},
};

// Whatever the cuts, the pieces decode as the joined stream does: same status, bytes taken,
// output, even where the data are bad or the output bound is met.
void ExpectPiecesDecodeLikeTheWhole(const Bytes& zstream, size_t max_out) {
  // The joined stream is decoded once as the reference that every split must match.
  CollectingSink whole;
  const InflateResult expected = InflateZlib(zstream, whole, max_out);
  for (const SplitCase& split : kSplits) {
    SCOPED_TRACE(split.name);
    CollectingSink sink;
    const InflateResult r = InflateZlib(Pieces(zstream, split.sizes), sink, max_out);
    EXPECT_EQ(r.status, expected.status);
    EXPECT_EQ(r.consumed, expected.consumed);
    EXPECT_EQ(r.produced, expected.produced);
    EXPECT_TRUE(sink.data == whole.data);
  }
}

// zlib's deflate switching between stored and compressed blocks, so that stored blocks begin
// at any bit position.
Bytes DeflateMixed(const Bytes& data) {
  z_stream z{};
  EXPECT_EQ(deflateInit(&z, 6), Z_OK);
  // The extra slack covers the block boundaries each Z_BLOCK flush adds.
  Bytes out(deflateBound(&z, data.size()) + 4096);
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  // Adding one keeps at most eight parts: 90000 bytes gives parts of 11251, with a shorter last
  // one.
  const size_t part = data.size() / 8 + 1;
  for (size_t at = 0, i = 0; at < data.size(); at += part, ++i) {
    // Odd-numbered parts are stored (level 0) and even ones compressed at level 6.
    EXPECT_EQ(deflateParams(&z, i % 2 ? 0 : 6, Z_DEFAULT_STRATEGY), Z_OK);
    z.next_in = const_cast<Bytes::value_type*>(data.data() + at);
    z.avail_in = static_cast<uInt>(std::min(part, data.size() - at));
    EXPECT_EQ(deflate(&z, Z_BLOCK), Z_OK);
  }
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

TEST(InflateTest, PiecesDecodeAsTheJoinedStream) {
  Bytes data = Text(40000);
  const Bytes runs = Runs(30000), random = RandomBytes(20000, 4);
  data.insert(data.end(), runs.begin(), runs.end());
  data.insert(data.end(), random.begin(), random.end());
  std::vector<std::pair<std::string, Bytes>> streams;
  for (const StreamCase& s : kStreams) streams.emplace_back(s.name, Deflate(data, s.level, s.strategy));
  streams.emplace_back("stored_between_compressed", DeflateMixed(data));
  for (const auto& [name, zstream] : streams) {
    SCOPED_TRACE(name);
    CollectingSink sink;
    // Feeding one byte at a time is the hardest split, so the whole decode is also checked against
    // data directly.
    ASSERT_TRUE(InflateZlib(Pieces(zstream, {1}), sink, SIZE_MAX).Ok());
    EXPECT_TRUE(sink.data == data);
    ExpectPiecesDecodeLikeTheWhole(zstream, SIZE_MAX);
    // A third of the data makes every split hit OutputLimit at the same point as the joined
    // stream.
    ExpectPiecesDecodeLikeTheWhole(zstream, data.size() / 3);
    // Prefixes of 1 to 3 bytes stop inside or just after the header; size - 5 drops the trailer
    // and the last byte of deflate data.
    for (size_t cut : {size_t{1}, size_t{2}, size_t{3}, zstream.size() / 2, zstream.size() - 5})
      ExpectPiecesDecodeLikeTheWhole(Bytes(zstream.begin(), zstream.begin() + static_cast<ptrdiff_t>(cut)), SIZE_MAX);
  }
}

// ---- hand-made streams ----

// Writes deflate bits, least significant first; Huffman codes go most significant bit first.
class BitWriter {
 public:
  BitWriter& Put(uint32_t value, unsigned bits) {
    // Values go least significant bit first: Put(2, 2) writes 0 then 1.
    for (unsigned i = 0; i < bits; ++i) PutBit((value >> i) & 1);
    return *this;
  }
  BitWriter& Code(uint32_t code, unsigned bits) {
    for (unsigned i = bits; i-- > 0;) PutBit((code >> i) & 1);
    return *this;
  }
  BitWriter& Bytes(std::initializer_list<uint8_t> bytes) {
    // The unused high bits of a partly filled byte stay zero, as deflate's padding before a stored
    // block's lengths requires.
    count_ = 0;  // byte-aligned from here
    bytes_.insert(bytes_.end(), bytes);
    return *this;
  }
  inflate_test::Bytes Done() const { return bytes_; }

  // Fixed literal/length code (RFC 1951 3.2.6).
  BitWriter& Fixed(unsigned symbol) {
    // Literals 0–143 take 8-bit codes from 0x30, 144–255 9-bit codes from 0x190, 256–279 7-bit
    // codes from 0, and 280–287 8-bit codes from 0xc0; 'a' (97) becomes 0x91 in 8 bits.
    if (symbol < 144) return Code(0x30 + symbol, 8);
    if (symbol < 256) return Code(0x190 + symbol - 144, 9);
    if (symbol < 280) return Code(symbol - 256, 7);
    return Code(0xc0 + symbol - 280, 8);
  }

 private:
  void PutBit(unsigned bit) {
    // A new zero byte is started whenever the bit counter has wrapped to 0.
    if (count_ == 0) bytes_.push_back(0);
    bytes_.back() |= static_cast<uint8_t>(bit << count_);
    count_ = (count_ + 1) & 7;
  }

  inflate_test::Bytes bytes_;
  unsigned count_ = 0;
};

// Canonical codes for code lengths (RFC 1951 3.2.2).
std::vector<uint32_t> CanonicalCodes(const std::vector<uint8_t>& lengths) {
  unsigned count[16] = {};
  for (uint8_t l : lengths) ++count[l];
  // Zero means no code, so symbols without a length must not shift the others' codes.
  count[0] = 0;
  uint32_t next[16] = {};
  // The first code of each length continues from the previous length: lengths {1, 2, 2} give
  // next[1] = 0 and next[2] = 2, hence codes 0, 10 and 11.
  for (unsigned len = 1, code = 0; len < 16; ++len) {
    code = (code + count[len - 1]) << 1;
    next[len] = code;
  }
  std::vector<uint32_t> codes(lengths.size());
  for (size_t s = 0; s < lengths.size(); ++s)
    if (lengths[s]) codes[s] = next[lengths[s]]++;
  return codes;
}

struct CodeLengthSymbol {
  unsigned symbol;
  // Repeat-count bits, used only by symbols 16, 17 and 18.
  unsigned extra = 0;
};

// A final dynamic block header: counts, the code-length code and the code-length symbols.
// By default the code-length code gives every symbol a code (4 bits for 0-12, 5 for 13-18),
// so any sequence can be written.
BitWriter DynamicHeader(unsigned nlit, unsigned ndist, const std::vector<CodeLengthSymbol>& symbols,
                        std::vector<uint8_t> clen = {}) {
  static const unsigned kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
  if (clen.empty()) {
    // Thirteen 4-bit and six 5-bit codes sum to 13/16 + 6/32 = 1, a complete code.
    clen.assign(19, 5);
    for (unsigned s = 0; s < 13; ++s) clen[s] = 4;
  }
  BitWriter w;
  // Final flag, block type 2 and the three counts; HCLEN is always 15, so all 19 code-length
  // lengths follow. nlit 287 or ndist 31 and 32 still fit the 5-bit fields.
  w.Put(1, 1).Put(2, 2).Put(nlit - 257, 5).Put(ndist - 1, 5).Put(19 - 4, 4);
  for (unsigned i = 0; i < 19; ++i) w.Put(clen[kOrder[i]], 3);
  std::vector<uint32_t> codes = CanonicalCodes(clen);
  for (const CodeLengthSymbol& s : symbols) {
    w.Code(codes[s.symbol], clen[s.symbol]);
    // Symbol 16 takes 2 extra bits, 17 takes 3 and 18 takes 7.
    if (s.symbol == 16)
      w.Put(s.extra, 2);
    else if (s.symbol == 17)
      w.Put(s.extra, 3);
    else if (s.symbol == 18)
      w.Put(s.extra, 7);
  }
  // The writer is returned so callers can append the block's data codes after the header.
  return w;
}

// Code lengths for `count` symbols, each written as a literal length symbol.
std::vector<CodeLengthSymbol> Lengths(const std::vector<uint8_t>& lengths) {
  std::vector<CodeLengthSymbol> out;
  for (uint8_t l : lengths) out.push_back({l});
  return out;
}

// Lit/len lengths: 'a' (97) and 256 with one bit each, everything else zero.
std::vector<uint8_t> TwoLiteralCode() {
  // Only 257 lengths, so there are no length symbols and no matches.
  std::vector<uint8_t> l(257, 0);
  l[97] = 1;
  l[256] = 1;
  return l;
}

std::vector<CodeLengthSymbol> Concat(std::vector<CodeLengthSymbol> a, const std::vector<CodeLengthSymbol>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct BadCase {
  const char* name;
  inflate_test::Bytes (*make)();
  InflateStatus expected;
};

const BadCase kBadRaw[] = {
    {"empty", [] { return inflate_test::Bytes{}; }, InflateStatus::Truncated},
    {"block_type_3", [] { return inflate_test::Bytes{0x07}; }, InflateStatus::BadBlockType},
    {"stored_nlen_mismatch",
     [] {
       // A stored block of length 5 whose complement's high byte is 0xfe instead of 0xff.
       return BitWriter().Put(1, 1).Put(0, 2).Bytes({5, 0, 0xfa, 0xfe, 1, 2, 3, 4, 5}).Done();
     },
     InflateStatus::BadStoredLength},
    {"stored_short",
     [] {
       // Length and complement match, but only 2 of the 5 bytes follow.
       return BitWriter().Put(1, 1).Put(0, 2).Bytes({5, 0, 0xfa, 0xff, 1, 2}).Done();
     },
     InflateStatus::Truncated},
    {"stored_no_lengths",
     [] {
       // The input ends after the first byte of the complement.
       return BitWriter().Put(1, 1).Put(0, 2).Bytes({5, 0, 0xfa}).Done();
     },
     InflateStatus::Truncated},
    {"distance_beyond_output",
     [] { return BitWriter().Put(1, 1).Put(1, 2).Fixed('a').Fixed(257).Code(1, 5).Fixed(256).Done(); },
     InflateStatus::BadDistance},
    {"distance_at_start", [] { return BitWriter().Put(1, 1).Put(1, 2).Fixed(257).Code(0, 5).Fixed(256).Done(); },
     InflateStatus::BadDistance},
    {"fixed_length_286", [] { return BitWriter().Put(1, 1).Put(1, 2).Fixed('a').Fixed(286).Code(0, 5).Done(); },
     InflateStatus::BadSymbol},
    {"fixed_length_287", [] { return BitWriter().Put(1, 1).Put(1, 2).Fixed('a').Fixed(287).Code(0, 5).Done(); },
     InflateStatus::BadSymbol},
    {"fixed_distance_30", [] { return BitWriter().Put(1, 1).Put(1, 2).Fixed('a').Fixed(257).Code(30, 5).Done(); },
     InflateStatus::BadSymbol},
    {"fixed_distance_31", [] { return BitWriter().Put(1, 1).Put(1, 2).Fixed('a').Fixed(257).Code(31, 5).Done(); },
     InflateStatus::BadSymbol},
    {"fixed_no_end", [] { return BitWriter().Put(1, 1).Put(1, 2).Fixed('a').Fixed('b').Done(); },
     InflateStatus::Truncated},
    {"second_block_missing", [] { return BitWriter().Put(0, 1).Put(1, 2).Fixed('a').Fixed(256).Done(); },
     InflateStatus::Truncated},
    {"dynamic_287_lengths", [] { return DynamicHeader(287, 1, {}).Done(); }, InflateStatus::BadCodeLengths},
    {"dynamic_31_distances", [] { return DynamicHeader(257, 31, {}).Done(); }, InflateStatus::BadCodeLengths},
    {"dynamic_32_distances", [] { return DynamicHeader(257, 32, {}).Done(); }, InflateStatus::BadCodeLengths},
    {"repeat_without_previous",
     [] {
       return DynamicHeader(257, 1, {{16, 0}}).Done();
     },
     InflateStatus::BadCodeLengths},
    {"repeat_past_the_end",
     [] {
       // Two zero runs of 138 and 118 plus one length fill 257 entries; repeating six more passes
       // the 258 that nlit 257 and ndist 1 allow.
       return DynamicHeader(257, 1, Concat({{18, 127}, {18, 107}}, {{1}, {16, 3}})).Done();
     },
     InflateStatus::BadCodeLengths},
    {"zero_run_past_the_end",
     [] {
       // Two runs of 138 zeros already pass the 259 lengths needed.
       return DynamicHeader(257, 2, {{18, 127}, {18, 127}, {17, 7}}).Done();
     },
     InflateStatus::BadCodeLengths},
    {"no_end_of_block_code",
     [] {
       std::vector<uint8_t> l(257, 0);
       l[97] = 1;
       l[98] = 1;
       // Every literal has a length except 256, so the block could never end.
       return DynamicHeader(257, 1, Concat(Lengths(l), {{0}})).Done();
     },
     InflateStatus::BadCodeLengths},
    {"literal_code_oversubscribed",
     [] {
       std::vector<uint8_t> l = TwoLiteralCode();
       l[98] = 1;
       // Three 1-bit codes sum past 1.
       return DynamicHeader(257, 1, Concat(Lengths(l), {{1}})).Done();
     },
     InflateStatus::BadCode},
    {"literal_code_incomplete",
     [] {
       std::vector<uint8_t> l = TwoLiteralCode();
       l[256] = 2;
       // Codes of 1 and 2 bits sum to 3/4, leaving the code incomplete.
       return DynamicHeader(257, 1, Concat(Lengths(l), {{1}})).Done();
     },
     InflateStatus::BadCode},
    {"distance_code_oversubscribed",
     [] {
       return DynamicHeader(257, 3, Concat(Lengths(TwoLiteralCode()), {{1}, {1}, {1}})).Done();
     },
     InflateStatus::BadCode},
    {"distance_code_incomplete",
     [] {
       return DynamicHeader(257, 3, Concat(Lengths(TwoLiteralCode()), {{1}, {2}, {0}})).Done();
     },
     InflateStatus::BadCode},
    {"code_length_code_oversubscribed", [] { return DynamicHeader(257, 1, {}, std::vector<uint8_t>(19, 4)).Done(); },
     InflateStatus::BadCode},
    {"code_length_code_incomplete",
     [] {
       // One 1-bit and one 2-bit code cover only 3/4 of the code space.
       std::vector<uint8_t> clen(19, 0);
       clen[0] = 1;
       clen[1] = 2;
       return DynamicHeader(257, 1, {}, clen).Done();
     },
     InflateStatus::BadCode},
    {"code_length_code_single",
     [] {
       std::vector<uint8_t> clen(19, 0);
       clen[1] = 1;
       // A single code-length code is refused, while a single distance code is accepted in the
       // good cases.
       return DynamicHeader(257, 1, {}, clen).Done();
     },
     InflateStatus::BadCode},
    {"code_length_code_empty", [] { return DynamicHeader(257, 1, {}, std::vector<uint8_t>(19, 0)).Done(); },
     InflateStatus::BadCode},
    {"single_distance_code_unused_half",
     [] {
       // Literal/length: 'a' 2 bits, 256 2 bits, 257 1 bit; one distance code of one bit.
       std::vector<uint8_t> l(258, 0);
       l[97] = 2;
       l[256] = 2;
       l[257] = 1;
       BitWriter w = DynamicHeader(258, 1, Concat(Lengths(l), {{1}}));
       // Codes: 257 = 0, 'a' = 10, 256 = 11. 'a', then length 3 with the unused distance code 1.
       return w.Code(2, 2).Code(0, 1).Code(1, 1).Code(3, 2).Done();
     },
     InflateStatus::BadSymbol},
    {"no_distance_codes_but_a_match",
     [] {
       std::vector<uint8_t> l(258, 0);
       l[97] = 2;
       l[256] = 2;
       l[257] = 1;
       // With the only distance length at zero, the 1-bit code read after length symbol 257 has no
       // symbol to stand for.
       return DynamicHeader(258, 1, Concat(Lengths(l), {{0}})).Code(2, 2).Code(0, 1).Code(0, 1).Done();
     },
     InflateStatus::BadSymbol},
};

TEST(InflateTest, MalformedRawStreamsFail) {
  for (const BadCase& c : kBadRaw) {
    SCOPED_TRACE(c.name);
    inflate_test::Bytes in = c.make();
    inflate_test::Bytes out;
    // Every bad case must fail with its listed status, through the vector and the sink alike, and
    // map to kInflateFailed.
    InflateResult r = InflateRaw(in, out, 1 << 20);
    EXPECT_EQ(r.status, c.expected);
    EXPECT_EQ(r.Code(), kInflateFailed);
    CollectingSink sink;
    EXPECT_EQ(InflateRaw(in, sink, 1 << 20).status, c.expected);
    // zlib refuses them too.
    inflate_test::Bytes reference;
    EXPECT_FALSE(ZlibInflateRaw(in, reference));
    // The zlib header lets the same bad data be checked for consistent failure across splits.
    inflate_test::Bytes zstream{0x78, 0x9c};
    zstream.insert(zstream.end(), in.begin(), in.end());
    ExpectPiecesDecodeLikeTheWhole(zstream, 1 << 20);
  }
}

struct GoodCase {
  const char* name;
  inflate_test::Bytes (*make)();
  std::string expected;
};

const GoodCase kGoodRaw[] = {
    {"stored_empty",
     [] {
       // An empty stored block: zero length with its complement.
       return BitWriter().Put(1, 1).Put(0, 2).Bytes({0, 0, 0xff, 0xff}).Done();
     },
     ""},
    {"stored_then_fixed",
     [] {
       BitWriter w;
       // A non-final stored block "abc", then a fixed block copying length 4 (symbol 258) from
       // distance 2 (code 1), which appends "bcbc".
       w.Put(0, 1).Put(0, 2).Bytes({3, 0, 0xfc, 0xff, 'a', 'b', 'c'});
       return w.Put(1, 1).Put(1, 2).Fixed(258).Code(1, 5).Fixed(256).Done();
     },
     "abcbcbc"},
    {"distance_equal_to_output",
     [] { return BitWriter().Put(1, 1).Put(1, 2).Fixed('x').Fixed('y').Fixed(257).Code(1, 5).Fixed(256).Done(); },
     "xyxyx"},
    {"longest_match", [] { return BitWriter().Put(1, 1).Put(1, 2).Fixed('z').Fixed(285).Code(0, 5).Fixed(256).Done(); },
     std::string(259, 'z')},
    {"single_distance_code",
     [] {
       std::vector<uint8_t> l(258, 0);
       l[97] = 2;
       l[256] = 2;
       l[257] = 1;
       BitWriter w = DynamicHeader(258, 1, Concat(Lengths(l), {{1}}));
       // 'a', then length 3 at distance 1 through the lone 1-bit distance code, then end of block:
       // "aaaa".
       return w.Code(2, 2).Code(0, 1).Code(0, 1).Code(3, 2).Done();
     },
     "aaaa"},
    {"no_distance_codes",
     [] {
       std::vector<uint8_t> l = TwoLiteralCode();
       // With TwoLiteralCode, 'a' is code 0 and end of block is code 1, so the bits decode to
       // "aa".
       return DynamicHeader(257, 1, Concat(Lengths(l), {{0}})).Code(0, 1).Code(0, 1).Code(1, 1).Done();
     },
     "aa"},
    {"single_literal_code",
     [] {
       // Only the end-of-block code, one bit long: zlib accepts this incomplete code too.
       std::vector<uint8_t> l(257, 0);
       l[256] = 1;
       return DynamicHeader(257, 1, Concat(Lengths(l), {{0}})).Code(0, 1).Done();
     },
     ""},
};

TEST(InflateTest, HandMadeRawStreamsDecodeLikeZlib) {
  for (const GoodCase& c : kGoodRaw) {
    SCOPED_TRACE(c.name);
    inflate_test::Bytes in = c.make();
    inflate_test::Bytes out;
    InflateResult r = InflateRaw(in, out, 1 << 20);
    ASSERT_EQ(r.status, InflateStatus::Ok);
    EXPECT_EQ(std::string(out.begin(), out.end()), c.expected);
    // A valid stream must be consumed to its last byte, like zlib's output.
    EXPECT_EQ(r.consumed, in.size());
    inflate_test::Bytes reference;
    ASSERT_TRUE(ZlibInflateRaw(in, reference));
    EXPECT_TRUE(out == reference);
    inflate_test::Bytes zstream{0x78, 0x9c};
    zstream.insert(zstream.end(), in.begin(), in.end());
    ExpectPiecesDecodeLikeTheWhole(zstream, 1 << 20);
  }
}

TEST(InflateTest, ZlibHeaderMustNameDeflateWithoutDictionary) {
  Bytes data = Text(1000);
  Bytes zstream = Deflate(data, 6);
  Bytes out;
  Bytes bad = zstream;
  // A compression-method nibble other than deflate's must be refused.
  bad[0] = (bad[0] & 0xf0) | 7;
  EXPECT_EQ(InflateZlib(bad, out, SIZE_MAX).status, InflateStatus::BadHeader);
  bad = zstream;
  // Setting the preset-dictionary flag must also be refused.
  bad[1] |= 0x20;
  EXPECT_EQ(InflateZlib(bad, out, SIZE_MAX).status, InflateStatus::BadHeader);
  // The header check bits are not looked at.
  bad = zstream;
  bad[1] ^= 0x01;
  EXPECT_TRUE(InflateZlib(bad, out, SIZE_MAX).Ok());
  EXPECT_TRUE(out == data);
}

}  // namespace
}  // namespace imagelib::inflate_test
