#include "platform/media/SwfStopAtEnd.h"

#include <array>
#include <cstring>
#include <fstream>
#include <string_view>
#include <vector>

#include "platform/media/SwfTags.h"

namespace platform {
namespace {

constexpr int kTagDoAction = 12, kTagFileAttributes = 69;
constexpr std::uint8_t kFileAttributesActionScript3 = 0x08;
constexpr std::uint8_t kActionGetUrl = 0x83, kActionStop = 0x07, kActionEnd = 0x00;

// DoAction { fscommand(kMovieEndCommand): GetURL "FSCommand:<command>" with no target, Stop,
// End }, put before the last ShowFrame. Made once, when the program is compiled.
constexpr std::string_view kFsCommandUrl = "FSCommand:";
constexpr std::size_t kGetUrlSize = kFsCommandUrl.size() + std::string_view(kMovieEndCommand).size() + 2;
constexpr std::size_t kActionsSize = 3 + kGetUrlSize + 2;
// A short tag header: the length fits in its six bits.
static_assert(kActionsSize < 0x3F);
constexpr std::array<std::uint8_t, 2 + kActionsSize> StopTag() {
  std::array<std::uint8_t, 2 + kActionsSize> tag{};
  std::size_t at = 0;
  tag[at++] = std::uint8_t(kTagDoAction << 6 | kActionsSize);
  tag[at++] = std::uint8_t(kTagDoAction >> 2);
  tag[at++] = kActionGetUrl;
  tag[at++] = std::uint8_t(kGetUrlSize);
  tag[at++] = std::uint8_t(kGetUrlSize >> 8);
  for (const char ch : kFsCommandUrl) tag[at++] = std::uint8_t(ch);
  for (const char ch : std::string_view(kMovieEndCommand)) tag[at++] = std::uint8_t(ch);
  tag[at++] = 0;  // the URL's end
  tag[at++] = 0;  // an empty target
  tag[at++] = kActionStop;
  tag[at++] = kActionEnd;
  return tag;
}
constexpr auto kStop = StopTag();

// Where the last ShowFrame of the body starts, or nothing when the movie cannot be stopped there.
std::optional<std::size_t> LastShowFrame(const std::uint8_t* body, std::size_t size) {
  // The frame rectangle (5 bits of field size, four fields), frame rate and count.
  if (size == 0) return std::nullopt;
  const std::size_t rect_bits = 5 + 4 * std::size_t(body[0] >> 3);
  std::size_t pos = (rect_bits + 7) / 8 + 4;
  // The tags up to End, and where the last ShowFrame starts.
  std::optional<std::size_t> last_show;
  while (const std::optional<SwfTag> tag = ReadSwfTag(body, size, pos)) {
    if (tag->code == kTagFileAttributes && tag->length >= 1 && (body[pos + tag->header] & kFileAttributesActionScript3))
      return std::nullopt;
    if (tag->code == kSwfTagShowFrame) last_show = pos;
    if (tag->code == kSwfTagEnd) return last_show;
    pos += tag->header + tag->length;
  }
  return std::nullopt;
}

}  // namespace

std::optional<MovieBytes> SwfStoppingAtEnd(std::span<const std::uint8_t> movie, const std::atomic<bool>* cancelled) {
  if (movie.size() < kSwfFixedHeader + 1 || movie[1] != 'W' || movie[2] != 'S') return std::nullopt;
  const std::uint32_t declared = SwfLe32(&movie[4]);
  if (declared <= kSwfFixedHeader || declared > kMaxSwfMovieBytes) return std::nullopt;
  // The result: the header, the body, and room for the stop action.
  MovieBytes out;
  std::size_t body_size = 0;
  if (movie[0] == 'F') {
    body_size = movie.size() - kSwfFixedHeader;
    out.resize(kSwfFixedHeader + body_size + kStop.size());
    std::memcpy(out.data() + kSwfFixedHeader, movie.data() + kSwfFixedHeader, body_size);
  } else if (movie[0] == 'C') {
    // A stream shorter than declared is taken as it is, as players do; a longer one is cut.
    const std::uint8_t* stream = movie.data() + kSwfFixedHeader;
    const std::size_t stream_size = movie.size() - kSwfFixedHeader, limit = declared - kSwfFixedHeader;
    std::vector<std::uint8_t> scratch;
    const SwfInflateEnd measured = InflateSwfPieces(
        stream, stream_size, limit,
        [&](std::size_t, std::size_t length) {
          scratch.resize(length);
          return scratch.data();
        },
        cancelled);
    if (measured.cancelled || !measured.intact) return std::nullopt;
    body_size = measured.size;
    out.resize(kSwfFixedHeader + body_size + kStop.size());
    std::uint8_t* body = out.data() + kSwfFixedHeader;
    const SwfInflateEnd filled = InflateSwfPieces(
        stream, stream_size, body_size, [&](std::size_t offset, std::size_t) { return body + offset; }, cancelled);
    if (filled.cancelled || filled.size != body_size) return std::nullopt;
  } else {
    return std::nullopt;
  }
  std::uint8_t* body = out.data() + kSwfFixedHeader;
  const std::optional<std::size_t> last_show = LastShowFrame(body, body_size);
  if (!last_show) return std::nullopt;
  std::memmove(body + *last_show + kStop.size(), body + *last_show, body_size - *last_show);
  std::memcpy(body + *last_show, kStop.data(), kStop.size());
  const std::uint8_t signature[] = {'F', 'W', 'S', movie[3]};
  std::memcpy(out.data(), signature, sizeof signature);
  const std::uint32_t length = std::uint32_t(out.size());
  for (int i = 0; i < 4; ++i) out[4 + std::size_t(i)] = std::uint8_t(length >> (8 * i));
  return out;
}

std::optional<MovieBytes> ReadSwfMovieFile(const std::string& path, std::size_t limit) {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) return std::nullopt;
  const std::streamoff size = file.tellg();
  if (size < 0 || std::uint64_t(size) > limit) return std::nullopt;
  MovieBytes bytes(static_cast<std::size_t>(size));
  file.seekg(0);
  if (!file.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()))) return std::nullopt;
  // A file that grew meanwhile is not read past what it held.
  return bytes;
}

}  // namespace platform
