#pragma once
// What the readers of a Flash movie (SWF) share: its little-endian words, the record header of
// each tag, and the zlib body of a "CWS" movie or the LZMA body of a "ZWS" movie decoded with a
// bound on what it may cost.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace platform {

// The signature, version and declared length before the body.
inline constexpr std::size_t kSwfFixedHeader = 8;
inline constexpr int kSwfTagEnd = 0;
inline constexpr int kSwfTagShowFrame = 1;

inline std::uint16_t SwfLe16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }
inline std::uint32_t SwfLe32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// A tag: its code, and its body of `length` bytes after a record header of `header` bytes.
struct SwfTag {
  int code = 0;
  std::size_t header = 0;
  std::size_t length = 0;
};

// The tag at `pos` of `tags`, or nothing when its record header or its body runs past `size`.
std::optional<SwfTag> ReadSwfTag(const std::uint8_t* tags, std::size_t size, std::size_t pos);

struct SwfInflated {
  std::vector<std::uint8_t> bytes;
  bool intact = true;  // false: the stream is damaged (what came before the damage is kept)
};

// Inflates at most `limit` bytes of a zlib stream, the buffer growing as the stream yields them:
// what a movie declares reserves no memory. A stream cut short is intact as far as it goes.
SwfInflated InflateSwfBody(const std::uint8_t* data, std::size_t size, std::size_t limit);

// Where the next `length` inflated bytes go, after the `offset` bytes before them.
using SwfInflateRoom = std::function<std::uint8_t*(std::size_t offset, std::size_t length)>;
struct SwfInflateEnd {
  std::size_t size = 0;  // bytes inflated
  bool intact = true;
  bool cancelled = false;  // broken off: `size` and `intact` say nothing of the whole stream
};
// Inflates at most `limit` bytes as InflateSwfBody does, a piece of at most 64 KiB at a time,
// each into the room it is given; looks at `cancelled` (when given) before each piece.
SwfInflateEnd InflateSwfPieces(const std::uint8_t* data, std::size_t size, std::size_t limit,
                               const SwfInflateRoom& room, const std::atomic<bool>* cancelled = nullptr);

// The body of a "ZWS" movie: `data` starts after the fixed header, with the compressed length
// (4 bytes), the LZMA properties (5 bytes) and the LZMA stream. Decodes at most `limit` bytes
// (at most 1 MiB) with a dictionary kept within that, whatever the properties ask for; a stream
// cut short is intact as far as it goes.
SwfInflated DecodeLzmaSwfBody(const std::uint8_t* data, std::size_t size, std::size_t limit);

}  // namespace platform
