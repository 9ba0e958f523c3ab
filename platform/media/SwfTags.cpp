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

SwfInflated InflateSwfBody(const std::uint8_t* data, std::size_t size, std::size_t limit) {
  constexpr std::size_t kChunk = 64 * 1024;
  SwfInflated out;
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return {.bytes = {}, .intact = false};
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = uInt(size);
  int result = Z_OK;
  while (result == Z_OK && out.bytes.size() < limit) {
    const std::size_t had = out.bytes.size();
    out.bytes.resize(std::min(limit, had + kChunk));
    z.next_out = out.bytes.data() + had;
    z.avail_out = uInt(out.bytes.size() - had);
    result = inflate(&z, Z_NO_FLUSH);
    out.bytes.resize(out.bytes.size() - z.avail_out);
    if (result == Z_BUF_ERROR && z.avail_in == 0) break;
  }
  inflateEnd(&z);
  out.intact = result == Z_STREAM_END || result == Z_BUF_ERROR || result == Z_OK;
  return out;
}

}  // namespace platform
