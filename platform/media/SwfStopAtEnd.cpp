#include "platform/media/SwfStopAtEnd.h"

#include <zlib.h>

#include <algorithm>
#include <cstddef>

namespace platform {
namespace {

constexpr std::size_t kFixedHeader = 8;
// Movies larger than this (inflated) are left as they are.
constexpr std::uint32_t kMaxMovieBytes = 256u * 1024 * 1024;
constexpr int kTagEnd = 0, kTagShowFrame = 1, kTagDoAction = 12, kTagFileAttributes = 69;
constexpr std::uint8_t kFileAttributesActionScript3 = 0x08;

std::uint32_t Le32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// Inflates at most `expected` bytes, growing the buffer as the stream yields them: a movie's
// declared length alone reserves no memory.
std::optional<std::vector<std::uint8_t>> Inflate(const std::uint8_t* data, std::size_t size, std::size_t expected) {
  constexpr std::size_t kChunk = 64 * 1024;
  std::vector<std::uint8_t> out;
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return std::nullopt;
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = uInt(size);
  int result = Z_OK;
  while (result == Z_OK && out.size() < expected) {
    const std::size_t had = out.size();
    out.resize(std::min(expected, had + kChunk));
    z.next_out = out.data() + had;
    z.avail_out = uInt(out.size() - had);
    result = inflate(&z, Z_NO_FLUSH);
    out.resize(out.size() - z.avail_out);
    if (result == Z_BUF_ERROR && z.avail_in == 0) break;
  }
  inflateEnd(&z);
  // A stream shorter than declared is taken as it is, as players do; a longer one is cut.
  if (result != Z_STREAM_END && result != Z_BUF_ERROR && result != Z_OK) return std::nullopt;
  return out;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> SwfStoppingAtEnd(const std::vector<std::uint8_t>& movie) {
  if (movie.size() < kFixedHeader + 1 || movie[1] != 'W' || movie[2] != 'S') return std::nullopt;
  const std::uint32_t declared = Le32(&movie[4]);
  if (declared <= kFixedHeader || declared > kMaxMovieBytes) return std::nullopt;
  std::vector<std::uint8_t> body;
  if (movie[0] == 'F') {
    body.assign(movie.begin() + kFixedHeader, movie.end());
  } else if (movie[0] == 'C') {
    auto inflated = Inflate(movie.data() + kFixedHeader, movie.size() - kFixedHeader, declared - kFixedHeader);
    if (!inflated) return std::nullopt;
    body = std::move(*inflated);
  } else {
    return std::nullopt;
  }
  // The frame rectangle (5 bits of field size, four fields), frame rate and count.
  if (body.empty()) return std::nullopt;
  const std::size_t rect_bits = 5 + 4 * std::size_t(body[0] >> 3);
  std::size_t pos = (rect_bits + 7) / 8 + 4;
  // The tags up to End, and where the last ShowFrame starts.
  std::optional<std::size_t> last_show;
  bool ended = false;
  while (pos + 2 <= body.size()) {
    const std::uint16_t code_and_length = std::uint16_t(body[pos] | body[pos + 1] << 8);
    const int code = code_and_length >> 6;
    std::size_t header = 2;
    std::size_t length = code_and_length & 0x3F;
    if (length == 0x3F) {
      if (pos + 6 > body.size()) return std::nullopt;
      length = Le32(&body[pos + 2]);
      header = 6;
    }
    if (length > body.size() - pos - header) return std::nullopt;
    if (code == kTagFileAttributes && length >= 1 && (body[pos + header] & kFileAttributesActionScript3))
      return std::nullopt;
    if (code == kTagShowFrame) last_show = pos;
    if (code == kTagEnd) {
      ended = true;
      break;
    }
    pos += header + length;
  }
  if (!ended || !last_show) return std::nullopt;
  // DoAction { ActionStop, ActionEnd } before the last ShowFrame.
  const std::uint8_t stop[] = {std::uint8_t(kTagDoAction << 6 | 2), std::uint8_t(kTagDoAction >> 2), 0x07, 0x00};
  body.insert(body.begin() + std::ptrdiff_t(*last_show), std::begin(stop), std::end(stop));
  std::vector<std::uint8_t> out{'F', 'W', 'S', movie[3]};
  const std::uint32_t length = std::uint32_t(kFixedHeader + body.size());
  for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(length >> (8 * i)));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

}  // namespace platform
