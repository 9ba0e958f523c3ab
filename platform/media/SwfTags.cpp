#include "platform/media/SwfTags.h"

#include <zlib.h>

#include <algorithm>

namespace platform {

std::optional<SwfTag> ReadSwfTag(const std::uint8_t* tags, std::size_t size, std::size_t pos) {
  if (pos > size || size - pos < 2) return std::nullopt;
  const std::uint16_t code_and_length = SwfLe16(tags + pos);
  SwfTag tag{.code = code_and_length >> 6, .header = 2, .length = std::size_t(code_and_length & 0x3F)};
  if (tag.length == 0x3F) {
    if (size - pos < 6) return std::nullopt;
    tag.length = SwfLe32(tags + pos + 2);
    tag.header = 6;
  }
  if (tag.length > size - pos - tag.header) return std::nullopt;
  return tag;
}

SwfInflateEnd InflateSwfPieces(const std::uint8_t* data, std::size_t size, std::size_t limit,
                               const SwfInflateRoom& room, const std::atomic<bool>* cancelled) {
  constexpr std::size_t kPiece = 64 * 1024;
  SwfInflateEnd end;
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return {.size = 0, .intact = false};
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = uInt(size);
  int result = Z_OK;
  while (result == Z_OK && end.size < limit) {
    if (cancelled && cancelled->load(std::memory_order_relaxed)) {
      end.cancelled = true;
      break;
    }
    const std::size_t piece = std::min(kPiece, limit - end.size);
    z.next_out = room(end.size, piece);
    z.avail_out = uInt(piece);
    result = inflate(&z, Z_NO_FLUSH);
    end.size += piece - z.avail_out;
    if (result == Z_BUF_ERROR && z.avail_in == 0) break;
  }
  inflateEnd(&z);
  end.intact = result == Z_STREAM_END || result == Z_BUF_ERROR || result == Z_OK;
  return end;
}

SwfInflated InflateSwfBody(const std::uint8_t* data, std::size_t size, std::size_t limit) {
  SwfInflated out;
  const SwfInflateEnd end = InflateSwfPieces(data, size, limit, [&](std::size_t offset, std::size_t length) {
    out.bytes.resize(offset + length);
    return out.bytes.data() + offset;
  });
  out.bytes.resize(end.size);
  out.intact = end.intact;
  return out;
}

}  // namespace platform
