/*
 * Parses the front of an SWF movie. It checks the signature and decompresses at most
 * kMaxSwfBodyBytes of a zlib or LZMA body. It then reads the bit-packed frame rectangle, the frame
 * rate and count, and scans the first tags for a background colour. ReadSwfHeaderFile reads at
 * most kMaxSwfFileBytes of a file into ParseSwfHeader. Each failure comes back as a result with an
 * error and no header.
 */
#include "platform/media/SwfHeader.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include "platform/media/SwfTags.h"

namespace platform {
namespace {

// The 21 bytes a movie must have at least: the fixed header and a frame rectangle of up to
// 24-bit fields.
constexpr std::size_t kMinimumFile = 21;
constexpr int kTagSetBackgroundColor = 9;
// Tools put the background among the first few tags; the scan stops early on anything else.
constexpr int kMaxTagsScanned = 32;

// Reads bit fields most significant bit first.
class BitReader {
 public:
  BitReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  // Bits still unread. Unsigned reads without bounds checks, so callers test Has before each read.
  bool Has(std::size_t bits) const { return bits <= size_ * 8 - pos_; }
  std::uint32_t Unsigned(int bits) {
    std::uint32_t value = 0;
    // Example: the bytes 0x78 0x00 read as 5 bits give 01111, which is 15.
    for (int i = 0; i < bits; ++i, ++pos_) value = value << 1 | ((data_[pos_ / 8] >> (7 - pos_ % 8)) & 1);
    return value;
  }
  std::int64_t Signed(int bits) {
    if (bits == 0) return 0;
    const std::uint32_t value = Unsigned(bits);
    const std::uint32_t sign = 1u << (bits - 1);
    // Two's complement over `bits` bits: with 4 bits, 0b1110 (14) becomes 14 - 16 = -2.
    return (value & sign) ? std::int64_t(value) - (std::int64_t(1) << bits) : std::int64_t(value);
  }
  std::size_t BytesUsed() const { return (pos_ + 7) / 8; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

std::optional<COLORREF> FindBackground(const std::uint8_t* tags, std::size_t size) {
  std::size_t pos = 0;
  for (int scanned = 0; scanned < kMaxTagsScanned; ++scanned) {
    const std::optional<SwfTag> tag = ReadSwfTag(tags, size, pos);
    // The background counts only when it comes before the first ShowFrame; End, an unreadable tag
    // or the first frame ends the search.
    if (!tag || tag->code == kSwfTagEnd || tag->code == kSwfTagShowFrame) return std::nullopt;
    pos += tag->header;
    // The colour is the tag's first three bytes: red, green, blue.
    if (tag->code == kTagSetBackgroundColor && tag->length >= 3) return RGB(tags[pos], tags[pos + 1], tags[pos + 2]);
    pos += tag->length;
  }
  return std::nullopt;
}

SwfHeaderResult Fail(const char* error) {
  SwfHeaderResult result;
  result.error = error;
  return result;
}

}  // namespace

SwfHeaderResult ParseSwfHeader(const std::uint8_t* data, std::size_t size) {
  if (!data || size < kMinimumFile) return Fail("SWF header too short");
  if ((data[0] != 'F' && data[0] != 'C' && data[0] != 'Z') || data[1] != 'W' || data[2] != 'S')
    return Fail("not an SWF movie");
  SwfHeader header;
  header.compressed = data[0] == 'C';
  header.lzma = data[0] == 'Z';
  header.version = data[3];
  // declared_length is only recorded; nothing in the parse depends on it.
  header.declared_length = SwfLe32(data + 4);

  std::vector<std::uint8_t> inflated;
  const std::uint8_t* body = data + kSwfFixedHeader;
  // A plain body is cut to kMaxSwfBodyBytes, the same bound that compressed bodies are decoded to.
  std::size_t body_size = std::min(size - kSwfFixedHeader, kMaxSwfBodyBytes);
  // A stream cut short or damaged further on still gives what came before.
  const std::size_t stored = std::min(size - kSwfFixedHeader, kMaxSwfFileBytes);
  // The compressed stream may be up to kMaxSwfFileBytes long, but only its first kMaxSwfBodyBytes
  // decoded bytes are kept, and whether the stream was intact is not looked at.
  if (header.compressed) inflated = InflateSwfBody(body, stored, kMaxSwfBodyBytes).bytes;
  if (header.lzma) inflated = DecodeLzmaSwfBody(body, stored, kMaxSwfBodyBytes).bytes;
  if (header.compressed || header.lzma) {
    body = inflated.data();
    body_size = inflated.size();
  }

  BitReader bits(body, body_size);
  if (!bits.Has(5)) return Fail("SWF frame rectangle truncated");
  const int field = int(bits.Unsigned(5));
  // The four fields take field*4 bits: a field size of 15 takes 5 + 60 = 65 bits, so the rectangle
  // spans 9 bytes.
  if (!bits.Has(std::size_t(field) * 4)) return Fail("SWF frame rectangle truncated");
  const std::int64_t x_min = bits.Signed(field), x_max = bits.Signed(field);
  const std::int64_t y_min = bits.Signed(field), y_max = bits.Signed(field);
  // Twips become pixels, truncated: an x range of 0 to 11000 twips gives a width of 550.
  const std::int64_t width = (x_max - x_min) / 20, height = (y_max - y_min) / 20;
  if (width <= 0 || height <= 0) return Fail("SWF frame empty");
  if (width > kMaxSwfFrameSide || height > kMaxSwfFrameSide) return Fail("SWF frame too large");
  header.width = int(width);
  header.height = int(height);

  std::size_t pos = bits.BytesUsed();
  // Rate and count follow the rectangle. Without those four bytes the header keeps a rate and
  // count of zero and no background.
  if (body_size - pos >= 4) {
    const std::uint16_t rate = SwfLe16(body + pos);
    // 8.8 fixed point, little-endian: the bytes 00 18 read as 0x1800, which gives 24 + 0/256 = 24
    // frames a second.
    header.frame_rate = (rate >> 8) + (rate & 0xFF) / 256.0;
    header.frame_count = SwfLe16(body + pos + 2);
    pos += 4;
    header.background = FindBackground(body + pos, body_size - pos);
  }
  SwfHeaderResult result;
  result.header = header;
  return result;
}

SwfHeaderResult ReadSwfHeaderFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return Fail("SWF file cannot be read");
  // At most kMaxSwfFileBytes are read; a shorter file ends the read early, and gcount trims the
  // buffer to what arrived.
  std::vector<std::uint8_t> bytes(kMaxSwfFileBytes);
  file.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
  bytes.resize(std::size_t(file.gcount()));
  return ParseSwfHeader(bytes.data(), bytes.size());
}

}  // namespace platform
