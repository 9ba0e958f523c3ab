#include "platform/media/SwfStopAtEnd.h"

#include <cstddef>

#include "platform/media/SwfTags.h"

namespace platform {
namespace {

// Movies larger than this (inflated) are left as they are.
constexpr std::uint32_t kMaxMovieBytes = 256u * 1024 * 1024;
constexpr int kTagDoAction = 12, kTagFileAttributes = 69;
constexpr std::uint8_t kFileAttributesActionScript3 = 0x08;

}  // namespace

std::optional<std::vector<std::uint8_t>> SwfStoppingAtEnd(const std::vector<std::uint8_t>& movie) {
  if (movie.size() < kSwfFixedHeader + 1 || movie[1] != 'W' || movie[2] != 'S') return std::nullopt;
  const std::uint32_t declared = SwfLe32(&movie[4]);
  if (declared <= kSwfFixedHeader || declared > kMaxMovieBytes) return std::nullopt;
  std::vector<std::uint8_t> body;
  if (movie[0] == 'F') {
    body.assign(movie.begin() + kSwfFixedHeader, movie.end());
  } else if (movie[0] == 'C') {
    // A stream shorter than declared is taken as it is, as players do; a longer one is cut.
    SwfInflated inflated =
        InflateSwfBody(movie.data() + kSwfFixedHeader, movie.size() - kSwfFixedHeader, declared - kSwfFixedHeader);
    if (!inflated.intact) return std::nullopt;
    body = std::move(inflated.bytes);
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
  while (const std::optional<SwfTag> tag = ReadSwfTag(body.data(), body.size(), pos)) {
    if (tag->code == kTagFileAttributes && tag->length >= 1 && (body[pos + tag->header] & kFileAttributesActionScript3))
      return std::nullopt;
    if (tag->code == kSwfTagShowFrame) last_show = pos;
    if (tag->code == kSwfTagEnd) {
      ended = true;
      break;
    }
    pos += tag->header + tag->length;
  }
  if (!ended || !last_show) return std::nullopt;
  // DoAction { ActionStop, ActionEnd } before the last ShowFrame.
  const std::uint8_t stop[] = {std::uint8_t(kTagDoAction << 6 | 2), std::uint8_t(kTagDoAction >> 2), 0x07, 0x00};
  body.insert(body.begin() + std::ptrdiff_t(*last_show), std::begin(stop), std::end(stop));
  std::vector<std::uint8_t> out{'F', 'W', 'S', movie[3]};
  const std::uint32_t length = std::uint32_t(kSwfFixedHeader + body.size());
  for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(length >> (8 * i)));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

}  // namespace platform
