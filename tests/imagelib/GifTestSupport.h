// Builders for the GIF tests: an LZW encoder that can either clear its table when it fills or
// keep sending 12-bit codes (a deferred clear), a packer for hand-made code streams, and a GIF
// file builder.
#pragma once

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "ImageTestSupport.h"

namespace giftest {

using imagetest::Bytes;

// Packs (code, bit count) pairs least significant bit first.
inline Bytes PackCodes(const std::vector<std::pair<int, int>>& codes) {
  Bytes out;
  uint32_t buffer = 0;
  int held = 0;
  for (auto [code, size] : codes) {
    buffer |= static_cast<uint32_t>(code) << held;
    held += size;
    while (held >= 8) {
      out.push_back(static_cast<uint8_t>(buffer));
      buffer >>= 8;
      held -= 8;
    }
  }
  if (held > 0) out.push_back(static_cast<uint8_t>(buffer));
  return out;
}

struct EncodeOptions {
  bool deferClear = false;  // when the table fills, keep going without a clear code
  bool endCode = true;
};

// Variable-length LZW as GIF uses it: a clear code first, code sizes growing from
// minCodeSize + 1 to 12.
inline Bytes EncodeLzw(const Bytes& pixels, int minCodeSize, EncodeOptions options = {}) {
  const int clear = 1 << minCodeSize, end = clear + 1;
  std::vector<std::pair<int, int>> codes;
  std::map<std::pair<int, int>, int> table;
  int codeSize = minCodeSize + 1, next = clear + 2;
  codes.push_back({clear, codeSize});
  if (pixels.empty()) {
    if (options.endCode) codes.push_back({end, codeSize});
    return PackCodes(codes);
  }
  int prefix = pixels[0];
  for (size_t i = 1; i < pixels.size(); ++i) {
    const int c = pixels[i];
    auto found = table.find({prefix, c});
    if (found != table.end()) {
      prefix = found->second;
      continue;
    }
    codes.push_back({prefix, codeSize});
    if (next < 4096) {
      table[{prefix, c}] = next++;
      if (next > (1 << codeSize) && codeSize < 12) ++codeSize;
    }
    if (next == 4096 && !options.deferClear) {
      codes.push_back({clear, codeSize});
      table.clear();
      codeSize = minCodeSize + 1;
      next = clear + 2;
    }
    prefix = c;
  }
  codes.push_back({prefix, codeSize});
  // The decoder makes one more entry from the last code, which may widen the end code.
  if (next < 4096 && next == (1 << codeSize) && codeSize < 12) ++codeSize;
  if (options.endCode) codes.push_back({end, codeSize});
  return PackCodes(codes);
}

// Splits data into sub-blocks of at most 255 bytes, ended by a zero-length one.
inline Bytes SubBlocks(const Bytes& data, size_t piece = 255) {
  Bytes out;
  for (size_t i = 0; i < data.size(); i += piece) {
    const size_t n = std::min(piece, data.size() - i);
    out.push_back(static_cast<uint8_t>(n));
    out.insert(out.end(), data.begin() + static_cast<long>(i), data.begin() + static_cast<long>(i + n));
  }
  out.push_back(0);
  return out;
}

struct Colour {
  uint8_t r, g, b;
};

inline int BitsFor(size_t colours) {
  int bits = 1;
  while ((size_t{1} << bits) < colours) ++bits;
  return bits;
}

struct ImageSpec {
  int left = 0, top = 0, width = 1, height = 1;
  bool interlace = false;
  std::vector<Colour> local;  // empty: no local table
  Bytes pixels;               // top-down, row-major
  int minCodeSize = 0;        // 0: from the colour count (at least 2)
  bool rawData = false;       // `data` holds the sub-blocks as they are written
  Bytes data;
};

class GifBuilder {
 public:
  GifBuilder(int width, int height, const std::vector<Colour>& global, uint8_t background = 0, bool gif89 = true) {
    const char* signature = gif89 ? "GIF89a" : "GIF87a";
    bytes_.insert(bytes_.end(), signature, signature + 6);
    imagetest::Put16(bytes_, static_cast<uint32_t>(width));
    imagetest::Put16(bytes_, static_cast<uint32_t>(height));
    globalBits_ = global.empty() ? 1 : BitsFor(global.size());
    bytes_.push_back(static_cast<uint8_t>((global.empty() ? 0 : 0x80) | 0x70 | (globalBits_ - 1)));
    bytes_.push_back(background);
    bytes_.push_back(0);
    Table(global, globalBits_);
  }

  GifBuilder& Control(uint8_t packed, int delay, uint8_t transparent) {
    bytes_.insert(bytes_.end(), {0x21, 0xF9, 4, packed, uint8_t(delay), uint8_t(delay >> 8), transparent, 0});
    return *this;
  }
  GifBuilder& Loop(int count) {
    const char* id = "NETSCAPE2.0";
    bytes_.insert(bytes_.end(), {0x21, 0xFF, 11});
    bytes_.insert(bytes_.end(), id, id + 11);
    bytes_.insert(bytes_.end(), {3, 1, uint8_t(count), uint8_t(count >> 8), 0});
    return *this;
  }
  GifBuilder& Extension(uint8_t label, const Bytes& data) {
    bytes_.insert(bytes_.end(), {0x21, label});
    const Bytes blocks = SubBlocks(data);
    bytes_.insert(bytes_.end(), blocks.begin(), blocks.end());
    return *this;
  }
  GifBuilder& Raw(const Bytes& data) {
    bytes_.insert(bytes_.end(), data.begin(), data.end());
    return *this;
  }
  GifBuilder& Image(const ImageSpec& spec) {
    bytes_.push_back(0x2C);
    for (int v : {spec.left, spec.top, spec.width, spec.height}) imagetest::Put16(bytes_, static_cast<uint32_t>(v));
    const int localBits = spec.local.empty() ? 0 : BitsFor(spec.local.size());
    bytes_.push_back(
        static_cast<uint8_t>((spec.local.empty() ? 0 : 0x80 | (localBits - 1)) | (spec.interlace ? 0x40 : 0)));
    if (!spec.local.empty()) Table(spec.local, localBits);
    const int bits = spec.local.empty() ? globalBits_ : localBits;
    const int minCode = spec.minCodeSize ? spec.minCodeSize : std::max(2, bits);
    bytes_.push_back(static_cast<uint8_t>(minCode));
    if (spec.rawData) {
      bytes_.insert(bytes_.end(), spec.data.begin(), spec.data.end());
      return *this;
    }
    const Bytes blocks = SubBlocks(EncodeLzw(StoredOrder(spec), minCode));
    bytes_.insert(bytes_.end(), blocks.begin(), blocks.end());
    return *this;
  }
  GifBuilder& Trailer() {
    bytes_.push_back(0x3B);
    return *this;
  }
  const Bytes& Data() const { return bytes_; }

  // The rows in the order an interlaced file stores them.
  static Bytes StoredOrder(const ImageSpec& spec) {
    if (!spec.interlace) return spec.pixels;
    Bytes out;
    static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
      for (int y = kStart[pass]; y < spec.height; y += kStep[pass])
        out.insert(out.end(), spec.pixels.begin() + y * spec.width, spec.pixels.begin() + (y + 1) * spec.width);
    return out;
  }

 private:
  void Table(const std::vector<Colour>& colours, int bits) {
    for (int i = 0; i < (1 << bits) && !colours.empty(); ++i) {
      const Colour c = i < static_cast<int>(colours.size()) ? colours[static_cast<size_t>(i)] : Colour{0, 0, 0};
      bytes_.insert(bytes_.end(), {c.r, c.g, c.b});
    }
  }
  Bytes bytes_;
  int globalBits_ = 1;
};

}  // namespace giftest
