/*
 * Converts between packed DIB bytes and rows of 0xAARRGGBB pixels, and between colour lists and
 * LOGPALETTE bytes. ReadDibHeader checks a header and that every row of bits is present; Decode
 * trusts that check and expands each supported depth top-down, using the colour table at depths 1
 * to 8 and Channel masks at 16 and 32. Encode writes a header with positive height, BI_RGB and a
 * full-size colour area, then bottom-up rows. At depths 1 to 8 it uses the picture's own colours
 * when they fit, else FixedPalette with Nearest matching.
 */
#include "platform/win/Dib.h"

#include "platform/win/DibCodec.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>

namespace platform {

namespace {

// Reads byte by byte, so the result is little-endian whatever the host's byte order; PutLe32 and
// PutLe16 write the same way.
std::uint32_t Le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
void PutLe32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void PutLe16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

// One colour channel of a BI_BITFIELDS pixel, scaled to 8 bits.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  int width = 0;
  // shift is the lowest set bit of the mask and width the run of set bits above it: 0x03E0 gives
  // shift 5, width 5. A zero mask leaves width 0, so Get returns 0 for that channel.
  explicit Channel(std::uint32_t m) : mask(m) {
    if (!m) return;
    while (!((m >> shift) & 1)) ++shift;
    while (width < 32 - shift && ((m >> (shift + width)) & 1)) ++width;
  }
  // Narrow channels widen by repeating their bits (5 bits 11000 become 11000110).
  std::uint8_t Get(std::uint32_t pixel) const {
    if (!width) return 0;
    const std::uint32_t v = (pixel & mask) >> shift;
    // Wide channels keep their top 8 bits: a 10-bit value shifts right by 2.
    if (width >= 8) return static_cast<std::uint8_t>(v >> (width - 8));
    std::uint32_t out = 0;
    // Each pass places another copy of the value lower down, cutting the last one short. For width
    // 6 and value 101101: pass one gives 10110100, pass two adds 10, making 10110110.
    for (int filled = 0; filled < 8; filled += width) {
      const int s = 8 - width - filled;
      out |= s >= 0 ? v << s : v >> -s;
    }
    return static_cast<std::uint8_t>(out);
  }
};

// Alpha is always 255, so every decoded pixel except premultiplied 32-bit ones is opaque.
constexpr std::uint32_t Opaque(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return 0xFF000000u | (static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(g) << 8) | b;
}

// Fixed palettes used when a picture has more colours than a palette depth holds.
std::vector<std::uint32_t> FixedPalette(int bit_count) {
  if (bit_count == 1) return {Opaque(0, 0, 0), Opaque(255, 255, 255)};
  if (bit_count == 4) {
    static constexpr std::uint8_t vga[16][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                                {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                                {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                                {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    std::vector<std::uint32_t> out;
    for (const auto& c : vga) out.push_back(Opaque(c[0], c[1], c[2]));
    return out;
  }
  // Any other depth gets 256 colours: a 6x6x6 cube at levels 0, 51, ..., 255, then 40 greys
  // i*255/41 (i=1 gives 6, i=40 gives 248). Black and white are left out of the greys because the
  // cube holds them.
  std::vector<std::uint32_t> out;
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) out.push_back(Opaque(r * 51, g * 51, b * 51));
  for (int i = 1; i <= 40; ++i) {
    const auto v = static_cast<std::uint8_t>(i * 255 / 41);
    out.push_back(Opaque(v, v, v));
  }
  return out;
}

// Squared RGB distance with alpha ignored. Only a strictly smaller distance replaces the best, so
// ties keep the lowest index. An empty palette gives 0.
int Nearest(const std::vector<std::uint32_t>& palette, std::uint32_t c) {
  int best = 0;
  long best_d = -1;
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const long dr = static_cast<long>((c >> 16) & 0xFF) - static_cast<long>((palette[i] >> 16) & 0xFF);
    const long dg = static_cast<long>((c >> 8) & 0xFF) - static_cast<long>((palette[i] >> 8) & 0xFF);
    const long db = static_cast<long>(c & 0xFF) - static_cast<long>(palette[i] & 0xFF);
    const long d = dr * dr + dg * dg + db * db;
    if (best_d < 0 || d < best_d) {
      best_d = d;
      best = static_cast<int>(i);
    }
  }
  return best;
}

}  // namespace

std::optional<BitmapInfoHeader> ReadDibHeader(std::span<const std::uint8_t> dib) {
  // The bytes must cover the header and the whole 256-entry colour area before any field is read.
  if (dib.size() < kDibBitsOffset) return std::nullopt;
  const std::uint8_t* p = dib.data();
  BitmapInfoHeader h{};
  h.biSize = Le32(p);
  h.biWidth = static_cast<std::int32_t>(Le32(p + 4));
  h.biHeight = static_cast<std::int32_t>(Le32(p + 8));
  h.biPlanes = Le16(p + 12);
  h.biBitCount = Le16(p + 14);
  h.biCompression = Le32(p + 16);
  h.biSizeImage = Le32(p + 20);
  h.biXPelsPerMeter = static_cast<std::int32_t>(Le32(p + 24));
  h.biYPelsPerMeter = static_cast<std::int32_t>(Le32(p + 28));
  h.biClrUsed = Le32(p + 32);
  h.biClrImportant = Le32(p + 36);
  // Only the 40-byte header is accepted; longer header versions are rejected.
  if (h.biSize != sizeof(BitmapInfoHeader)) return std::nullopt;
  if (h.biWidth <= 0 || h.biWidth > kMaxBitmapSide) return std::nullopt;
  if (h.biHeight == 0 || h.biHeight < -kMaxBitmapSide || h.biHeight > kMaxBitmapSide) return std::nullopt;
  switch (h.biBitCount) {
    case 1:
    case 4:
    case 8:
    case 24:
      if (h.biCompression != BI_RGB) return std::nullopt;
      break;
    case 16:
    case 32:
      if (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS) return std::nullopt;
      break;
    default: return std::nullopt;
  }
  const std::size_t rows = static_cast<std::size_t>(h.biHeight < 0 ? -h.biHeight : h.biHeight);
  // The subtraction cannot wrap, because the size was checked against kDibBitsOffset. Width 3 at
  // 24 bits has stride 12, so 10 rows need 120 bytes after the offset.
  if (dib.size() - kDibBitsOffset < DibStride(h.biWidth, h.biBitCount) * rows) return std::nullopt;
  return h;
}

std::vector<std::uint8_t> MakeLogPalette(std::span<const PaletteEntry> colours) {
  // palNumEntries is 16 bits, so at most 0xFFFF colours are written and the rest are dropped.
  const std::size_t count = std::min<std::size_t>(colours.size(), 0xFFFF);
  std::vector<std::uint8_t> out(sizeof(LogPaletteHeader) + count * sizeof(PaletteEntry));
  PutLe16(out.data(), kLogPaletteVersion);
  PutLe16(out.data() + 2, static_cast<std::uint16_t>(count));
  // The copy relies on PaletteEntry being packed as four bytes in red, green, blue, flags order.
  if (count) std::memcpy(out.data() + 4, colours.data(), count * sizeof(PaletteEntry));
  return out;
}

std::vector<PaletteEntry> ReadLogPalette(std::span<const std::uint8_t> palette) {
  if (palette.size() < sizeof(LogPaletteHeader) || Le16(palette.data()) != kLogPaletteVersion) return {};
  const std::size_t count = Le16(palette.data() + 2);
  // Dividing instead of multiplying checks that count entries fit in the remaining bytes.
  if ((palette.size() - sizeof(LogPaletteHeader)) / sizeof(PaletteEntry) < count) return {};
  std::vector<PaletteEntry> out(count);
  if (count) std::memcpy(out.data(), palette.data() + 4, count * sizeof(PaletteEntry));
  return out;
}

namespace dib {

// Only reads within the bounds ReadDibHeader checked; `out` must hold height rows, out_stride
// pixels apart.
void Decode(std::span<const std::uint8_t> dib, const BitmapInfoHeader& h, bool keep_alpha, std::uint32_t* out,
            std::size_t out_stride) {
  const int width = h.biWidth;
  const int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  const int bits = h.biBitCount;
  const std::size_t stride = DibStride(width, bits);
  const std::uint8_t* colour_table = dib.data() + sizeof(BitmapInfoHeader);

  // Indices past the stored colours decode as opaque black.
  std::array<std::uint32_t, 256> palette{};
  palette.fill(0xFF000000u);
  if (bits <= 8) {
    // A biClrUsed of 0 means a full table, and larger values are clamped to it. A 4-bit picture
    // with biClrUsed 3 reads three entries and leaves 3 to 15 black.
    const std::uint32_t count = h.biClrUsed ? std::min<std::uint32_t>(h.biClrUsed, 1u << bits) : 1u << bits;
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint8_t* q = colour_table + 4 * i;
      // Colour table entries are stored blue, green, red; the fourth byte is ignored.
      palette[i] = Opaque(q[2], q[1], q[0]);
    }
  }
  // BI_BITFIELDS masks are the first three dwords after the header. Otherwise 16-bit pixels are
  // 5-5-5 and 32-bit ones 8-8-8.
  const bool fields = h.biCompression == BI_BITFIELDS;
  const Channel red(fields ? Le32(colour_table) : (bits == 16 ? 0x7C00u : 0xFF0000u));
  const Channel green(fields ? Le32(colour_table + 4) : (bits == 16 ? 0x03E0u : 0xFF00u));
  const Channel blue(fields ? Le32(colour_table + 8) : (bits == 16 ? 0x001Fu : 0xFFu));

  for (int y = 0; y < height; ++y) {
    // A positive height stores the bottom row first: with height 10, output row 0 comes from
    // stored row 9.
    const int stored_row = h.biHeight < 0 ? y : height - 1 - y;
    const std::uint8_t* row = dib.data() + kDibBitsOffset + stride * static_cast<std::size_t>(stored_row);
    std::uint32_t* dst = out + out_stride * static_cast<std::size_t>(y);
    for (int x = 0; x < width; ++x) {
      switch (bits) {
        // The leftmost pixel is the most significant bit: x=10 reads bit 5 of byte 1. At 4 bits
        // the high nibble comes first.
        case 1: dst[x] = palette[(row[x >> 3] >> (7 - (x & 7))) & 1]; break;
        case 4: dst[x] = palette[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF]; break;
        case 8: dst[x] = palette[row[x]]; break;
        case 16: {
          const std::uint32_t v = Le16(row + 2 * x);
          dst[x] = Opaque(red.Get(v), green.Get(v), blue.Get(v));
          break;
        }
        case 24: dst[x] = Opaque(row[3 * x + 2], row[3 * x + 1], row[3 * x]); break;
        case 32: {
          const std::uint8_t* q = row + 4 * x;
          // Bitfield pixels have no alpha mask here, so they become opaque.
          if (fields) {
            const std::uint32_t v = Le32(q);
            dst[x] = Opaque(red.Get(v), green.Get(v), blue.Get(v));
          } else if (keep_alpha) {
            // Premultiplied: no channel may exceed the alpha.
            const std::uint8_t a = q[3];
            // Clamping keeps the premultiplied rule for pictures whose colours exceed their alpha.
            dst[x] = (static_cast<std::uint32_t>(a) << 24) | (static_cast<std::uint32_t>(std::min(q[2], a)) << 16) |
                     (static_cast<std::uint32_t>(std::min(q[1], a)) << 8) | std::min(q[0], a);
          } else {
            dst[x] = Opaque(q[2], q[1], q[0]);
          }
          break;
        }
      }
    }
  }
}

// Returns an empty PackedDib for a non-positive size or an unsupported depth.
PackedDib Encode(const std::uint32_t* pixels, int width, int height, std::size_t stride, int bits) {
  PackedDib out;
  if (width <= 0 || height <= 0) return out;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return out;
  const std::size_t row_bytes = DibStride(width, bits);
  // Zero-filled, so 1- and 4-bit rows can be built by OR and the row padding stays zero.
  out.dib.assign(kDibBitsOffset + row_bytes * static_cast<std::size_t>(height), 0);
  std::uint8_t* p = out.dib.data();

  // Palette depths: the picture's own colours when they fit, else a fixed palette.
  std::vector<std::uint32_t> palette;
  std::unordered_map<std::uint32_t, int> index;
  if (bits <= 8) {
    const std::size_t limit = std::size_t{1} << bits;
    bool fits = true;
    for (int y = 0; y < height && fits; ++y) {
      for (int x = 0; x < width; ++x) {
        // Alpha is forced to 255, so colours differing only in alpha share one entry.
        const std::uint32_t c = pixels[stride * static_cast<std::size_t>(y) + x] | 0xFF000000u;
        if (index.count(c)) continue;
        // Stops at the first colour past the limit: three distinct colours at 1 bit fall back to
        // black and white.
        if (palette.size() == limit) {
          fits = false;
          break;
        }
        index.emplace(c, static_cast<int>(palette.size()));
        palette.push_back(c);
      }
    }
    if (!fits) {
      palette = FixedPalette(bits);
      // Clearing the map makes each colour look up its nearest fixed entry once, in the row loop
      // below.
      index.clear();
    }
  }

  PutLe32(p, sizeof(BitmapInfoHeader));
  PutLe32(p + 4, static_cast<std::uint32_t>(width));
  PutLe32(p + 8, static_cast<std::uint32_t>(height));
  PutLe16(p + 12, 1);
  PutLe16(p + 14, static_cast<std::uint16_t>(bits));
  PutLe32(p + 16, BI_RGB);
  PutLe32(p + 20, static_cast<std::uint32_t>(row_bytes * static_cast<std::size_t>(height)));
  PutLe32(p + 24, 3780);  // 96 dots per inch
  PutLe32(p + 28, 3780);
  // biClrUsed is the palette size, which is 0 above 8 bits.
  PutLe32(p + 32, static_cast<std::uint32_t>(palette.size()));
  PutLe32(p + 36, 0);
  std::vector<PaletteEntry> entries;
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const std::uint32_t c = palette[i];
    std::uint8_t* q = p + sizeof(BitmapInfoHeader) + 4 * i;
    q[0] = static_cast<std::uint8_t>(c);
    q[1] = static_cast<std::uint8_t>(c >> 8);
    q[2] = static_cast<std::uint8_t>(c >> 16);
    // PaletteEntry is red first with flags 0, unlike the blue-first table bytes just written.
    entries.push_back({q[2], q[1], q[0], 0});
  }
  if (!palette.empty()) out.palette = MakeLogPalette(entries);

  for (int y = 0; y < height; ++y) {
    const std::uint32_t* src = pixels + stride * static_cast<std::size_t>(y);
    // Source row 0 goes to the last stored row, matching the positive height in the header.
    std::uint8_t* row = p + kDibBitsOffset + row_bytes * static_cast<std::size_t>(height - 1 - y);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t c = src[x];
      const auto r = static_cast<std::uint8_t>(c >> 16), g = static_cast<std::uint8_t>(c >> 8),
                 b = static_cast<std::uint8_t>(c);
      if (bits <= 8) {
        const std::uint32_t key = c | 0xFF000000u;
        auto it = index.find(key);
        // A miss is matched once with Nearest and cached. When the picture's colours fit, every
        // lookup hits.
        const int i = it != index.end() ? it->second : index.emplace(key, Nearest(palette, key)).first->second;
        if (bits == 1)
          row[x >> 3] |= static_cast<std::uint8_t>((i & 1) << (7 - (x & 7)));
        else if (bits == 4)
          row[x >> 1] |= static_cast<std::uint8_t>((i & 0xF) << ((x & 1) ? 0 : 4));
        else
          row[x] = static_cast<std::uint8_t>(i);
      } else if (bits == 16) {
        // Keeps the top 5 bits of each channel: r=255, g=128, b=0 packs to 0x7E00.
        PutLe16(row + 2 * x, static_cast<std::uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3)));
      } else if (bits == 24) {
        row[3 * x] = b;
        row[3 * x + 1] = g;
        row[3 * x + 2] = r;
      } else {
        // Writes the pixel unchanged, alpha included, so the bytes are blue, green, red, alpha.
        PutLe32(row + 4 * x, c);
      }
    }
  }
  return out;
}

}  // namespace dib

}  // namespace platform
