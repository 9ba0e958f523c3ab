/*
 * Reads SWF tag headers and decompresses movie bodies, each stopped at a byte limit. zlib goes
 * through InflateSwfPieces, which writes into room handed out piece by piece by the caller's
 * callback. LZMA is decoded by rebuilding an LZMA-alone header in front of the movie's stream.
 * Both report whether the stream was intact as far as it was decoded.
 */
#include "platform/media/SwfTags.h"

#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <utility>

namespace platform {

std::optional<SwfTag> ReadSwfTag(const std::uint8_t* tags, std::size_t size, std::size_t pos) {
  // A short header holds the code in the upper ten bits and the length in the lower six of a
  // little-endian word; a length of 0x3F means a 32-bit length follows. For example, 0x0040 is
  // code 1 with length 0.
  if (pos > size || size - pos < 2) return std::nullopt;
  const std::uint16_t code_and_length = SwfLe16(tags + pos);
  SwfTag tag{.code = code_and_length >> 6, .header = 2, .length = std::size_t(code_and_length & 0x3F)};
  if (tag.length == 0x3F) {
    if (size - pos < 6) return std::nullopt;
    tag.length = SwfLe32(tags + pos + 2);
    tag.header = 6;
  }
  // A tag whose body would run past the data is refused, so callers can index its bytes without
  // further checks.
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
  // Each pass asks room for at most 64 KiB at the current offset. The loop ends at the limit, at
  // the stream's end, on an error, on cancellation, or when the input runs out.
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
    // Z_BUF_ERROR with no input left means the stream was cut short; that ends the loop without
    // counting as damage.
    if (result == Z_BUF_ERROR && z.avail_in == 0) break;
  }
  inflateEnd(&z);
  // A stream cut short or stopped at the limit counts as intact; only real zlib errors, such as
  // damaged data, do not.
  end.intact = result == Z_STREAM_END || result == Z_BUF_ERROR || result == Z_OK;
  return end;
}

SwfInflated InflateSwfBody(const std::uint8_t* data, std::size_t size, std::size_t limit) {
  SwfInflated out;
  // The vector grows to each piece's end, and the final resize trims whatever inflate left unused.
  const SwfInflateEnd end = InflateSwfPieces(data, size, limit, [&](std::size_t offset, std::size_t length) {
    out.bytes.resize(offset + length);
    return out.bytes.data() + offset;
  });
  out.bytes.resize(end.size);
  out.intact = end.intact;
  return out;
}

SwfInflated DecodeLzmaSwfBody(const std::uint8_t* data, std::size_t size, std::size_t limit) {
  // The compressed length, then the properties: their first byte codes lc, lp and pb, the next
  // four the dictionary size.
  constexpr std::size_t kPropsAt = 4, kPropsSize = 5;
  constexpr std::uint32_t kMaxLimit = 1024 * 1024;
  if (size < kPropsAt + kPropsSize) return {.bytes = {}, .intact = false};
  // The output is capped at 1 MiB, whatever the caller asks.
  limit = std::min<std::size_t>(limit, kMaxLimit);
  // Decoding only the first `limit` bytes reaches back no further than that: a dictionary of
  // that size serves, and a movie declaring gigabytes allocates none of them.
  std::uint8_t header[kPropsSize + 8];
  header[0] = data[kPropsAt];
  // The declared dictionary size is clamped to the range 4 KiB to 1 MiB.
  const std::uint32_t dictionary = std::clamp<std::uint32_t>(SwfLe32(data + kPropsAt + 1), 4096, kMaxLimit);
  for (int i = 0; i < 4; ++i) header[1 + i] = std::uint8_t(dictionary >> (8 * i));
  // The plain size unknown: the stream ends at its end marker, or where the data does.
  std::fill(header + kPropsSize, header + sizeof header, 0xFF);

  SwfInflated out;
  lzma_stream stream = LZMA_STREAM_INIT;
  if (lzma_alone_decoder(&stream, UINT64_MAX) != LZMA_OK) return {.bytes = {}, .intact = false};
  out.bytes.resize(limit);
  stream.next_out = out.bytes.data();
  stream.avail_out = out.bytes.size();
  lzma_ret result = LZMA_OK;
  // The rebuilt header is fed in first, then the compressed data that follows the movie's five
  // property bytes, both through the same stream.
  for (const auto& [from, length] : {std::pair{static_cast<const std::uint8_t*>(header), sizeof header},
                                     std::pair{data + kPropsAt + kPropsSize, size - kPropsAt - kPropsSize}}) {
    stream.next_in = from;
    stream.avail_in = length;
    while (result == LZMA_OK && stream.avail_in > 0 && stream.avail_out > 0) result = lzma_code(&stream, LZMA_RUN);
    if (result != LZMA_OK) break;
  }
  // Trims the buffer to what was decoded.
  out.bytes.resize(out.bytes.size() - stream.avail_out);
  lzma_end(&stream);
  // LZMA_OK here covers both a full buffer and input that ran out before the end marker.
  out.intact = result == LZMA_OK || result == LZMA_STREAM_END;
  return out;
}

}  // namespace platform
