#pragma once
// Picture files for fixture titles, written byte by byte: GIF (still or animated, with
// delays, loops, a transparent index and restore-to-background) and PNG with an alpha channel.
// They are independent of the player's readers, so a misreading is not shared by both.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace picturebytes {

using Bytes = std::vector<std::uint8_t>;

struct GifFrame {
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<std::uint8_t> pixels;  // palette indexes, row by row
  int delay = 0;                     // hundredths of a second
  std::optional<std::uint8_t> transparent;
  bool restore_to_background = false;
  bool control = true;  // write a graphic control extension before the image
};

struct GifFile {
  int width = 0, height = 0;
  std::vector<std::uint32_t> palette;  // 0xRRGGBB, up to 256
  std::optional<int> loop;             // the loop extension's count
  std::vector<GifFrame> frames;
};

namespace detail {
inline void Put16(Bytes& out, int value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}
inline void Put32Be(Bytes& out, std::uint32_t value) {
  for (int i = 3; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}
// 9-bit codes with a clear code before the table grows past them: plain and always valid.
inline Bytes Lzw8(const std::vector<std::uint8_t>& pixels) {
  Bytes packed;
  std::uint32_t buffer = 0;
  int held = 0;
  auto put = [&](int code) {
    buffer |= static_cast<std::uint32_t>(code) << held;
    held += 9;
    while (held >= 8) {
      packed.push_back(static_cast<std::uint8_t>(buffer));
      buffer >>= 8;
      held -= 8;
    }
  };
  int since_clear = 0;
  put(256);
  for (std::uint8_t p : pixels) {
    if (since_clear == 250) {
      put(256);
      since_clear = 0;
    }
    put(p);
    ++since_clear;
  }
  put(257);
  if (held > 0) packed.push_back(static_cast<std::uint8_t>(buffer));
  return packed;
}
inline std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}
}  // namespace detail

inline Bytes WriteGif(const GifFile& gif) {
  Bytes out = {'G', 'I', 'F', '8', '9', 'a'};
  detail::Put16(out, gif.width);
  detail::Put16(out, gif.height);
  out.push_back(0xF7);  // global table of 256 colours
  out.push_back(0);
  out.push_back(0);
  for (int i = 0; i < 256; ++i) {
    const std::uint32_t c = i < static_cast<int>(gif.palette.size()) ? gif.palette[std::size_t(i)] : 0;
    out.push_back(static_cast<std::uint8_t>(c >> 16));
    out.push_back(static_cast<std::uint8_t>(c >> 8));
    out.push_back(static_cast<std::uint8_t>(c));
  }
  if (gif.loop) {
    const char app[] = "NETSCAPE2.0";
    out.insert(out.end(), {0x21, 0xFF, 11});
    out.insert(out.end(), app, app + 11);
    out.insert(out.end(), {3, 1});
    detail::Put16(out, *gif.loop);
    out.push_back(0);
  }
  for (const GifFrame& f : gif.frames) {
    if (f.control) {
      out.insert(out.end(), {0x21, 0xF9, 4});
      out.push_back(static_cast<std::uint8_t>((f.restore_to_background ? 2 << 2 : 1 << 2) | (f.transparent ? 1 : 0)));
      detail::Put16(out, f.delay);
      out.push_back(f.transparent.value_or(0));
      out.push_back(0);
    }
    out.push_back(0x2C);
    detail::Put16(out, f.left);
    detail::Put16(out, f.top);
    detail::Put16(out, f.width);
    detail::Put16(out, f.height);
    out.push_back(0);
    out.push_back(8);
    const Bytes data = detail::Lzw8(f.pixels);
    for (std::size_t at = 0; at < data.size(); at += 255) {
      const std::size_t n = std::min<std::size_t>(255, data.size() - at);
      out.push_back(static_cast<std::uint8_t>(n));
      out.insert(out.end(), data.begin() + std::ptrdiff_t(at), data.begin() + std::ptrdiff_t(at + n));
    }
    out.push_back(0);
  }
  out.push_back(0x3B);
  return out;
}

// An 8-bit RGBA PNG; pixels are 0xRRGGBBAA row by row. The image data is deflated in stored
// blocks.
inline Bytes WritePngRgba(int width, int height, const std::vector<std::uint32_t>& pixels) {
  Bytes raw;
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = pixels[std::size_t(y * width + x)];
      for (int s = 24; s >= 0; s -= 8) raw.push_back(static_cast<std::uint8_t>(p >> s));
    }
  }
  Bytes z = {0x78, 0x01};
  for (std::size_t at = 0; at < raw.size() || at == 0; at += 65535) {
    const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
    z.push_back(at + n >= raw.size() ? 1 : 0);
    detail::Put16(z, static_cast<int>(n));
    detail::Put16(z, static_cast<int>(~n & 0xFFFF));
    z.insert(z.end(), raw.begin() + std::ptrdiff_t(at), raw.begin() + std::ptrdiff_t(at + n));
    if (raw.empty()) break;
  }
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  detail::Put32Be(z, (b << 16) | a);

  Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  auto chunk = [&](const char* type, const Bytes& data) {
    detail::Put32Be(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    detail::Put32Be(out, detail::Crc32(out.data() + start, out.size() - start));
  };
  Bytes header;
  detail::Put32Be(header, static_cast<std::uint32_t>(width));
  detail::Put32Be(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {8, 6, 0, 0, 0});
  chunk("IHDR", header);
  chunk("IDAT", z);
  chunk("IEND", {});
  return out;
}

}  // namespace picturebytes
