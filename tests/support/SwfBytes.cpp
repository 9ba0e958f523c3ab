#include "tests/support/SwfBytes.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>

namespace swfbytes {
namespace {

class BitWriter {
 public:
  void Put(std::uint32_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
      if (used_ % 8 == 0) bytes_.push_back(0);
      if ((value >> i) & 1) bytes_.back() |= std::uint8_t(0x80 >> (used_ % 8));
      ++used_;
    }
  }
  Bytes Take() { return std::move(bytes_); }

 private:
  Bytes bytes_;
  int used_ = 0;
};

int BitsFor(std::int32_t v) {
  int bits = 1;
  while (v < -(std::int64_t(1) << (bits - 1)) || v >= (std::int64_t(1) << (bits - 1))) ++bits;
  return bits;
}

void Le16(Bytes& out, std::uint16_t v) {
  out.push_back(std::uint8_t(v));
  out.push_back(std::uint8_t(v >> 8));
}

void Tag(Bytes& out, int code, const Bytes& body) {
  Le16(out, std::uint16_t(code << 6 | int(body.size())));
  out.insert(out.end(), body.begin(), body.end());
}

}  // namespace

Bytes WriteSwf(const Movie& movie) {
  int bits = movie.field_bits;
  if (bits == 0)
    for (std::int32_t v : {movie.x_min, movie.x_max, movie.y_min, movie.y_max}) bits = std::max(bits, BitsFor(v));
  BitWriter rect;
  rect.Put(std::uint32_t(bits), 5);
  for (std::int32_t v : {movie.x_min, movie.x_max, movie.y_min, movie.y_max})
    rect.Put(std::uint32_t(v) & (bits == 32 ? 0xFFFFFFFFu : ((1u << bits) - 1)), bits);
  Bytes body = rect.Take();
  Le16(body, movie.rate);
  Le16(body, movie.frame_count);
  if (movie.background) {
    const std::uint32_t c = *movie.background;
    Tag(body, 9, {std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c)});
  }
  for (int i = 0; i < movie.frame_count; ++i) Tag(body, 1, {});
  Tag(body, 0, {});

  const std::uint32_t length = std::uint32_t(8 + body.size());
  Bytes out{std::uint8_t(movie.compressed ? 'C' : 'F'), 'W', 'S', movie.version};
  for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(length >> (8 * i)));
  if (!movie.compressed) {
    out.insert(out.end(), body.begin(), body.end());
    return out;
  }
  uLongf packed_size = compressBound(uLong(body.size()));
  Bytes packed(packed_size);
  if (compress(packed.data(), &packed_size, body.data(), uLong(body.size())) != Z_OK) std::abort();
  packed.resize(packed_size);
  out.insert(out.end(), packed.begin(), packed.end());
  return out;
}

}  // namespace swfbytes
