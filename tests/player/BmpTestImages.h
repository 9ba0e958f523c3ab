#pragma once
// Small image files for picture tests, made here byte by byte: PNG files with alpha (stored
// deflate blocks, so no compressor is involved) and metafile headers.

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace bmptest {

using Bytes = std::vector<std::uint8_t>;

inline void PutBe32(Bytes& out, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(std::uint8_t(v >> s));
}
inline void PutLe16(Bytes& out, std::uint32_t v) {
  out.push_back(std::uint8_t(v));
  out.push_back(std::uint8_t(v >> 8));
}
inline void PutLe32(Bytes& out, std::uint32_t v) {
  for (int s = 0; s < 32; s += 8) out.push_back(std::uint8_t(v >> s));
}

inline std::uint32_t Crc32(const std::uint8_t* p, std::size_t n) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) {
    crc ^= p[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

inline void PutChunk(Bytes& out, const char* type, const Bytes& data) {
  PutBe32(out, std::uint32_t(data.size()));
  Bytes body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  PutBe32(out, Crc32(body.data(), body.size()));
}

// A width x height RGBA PNG (8 bits a channel, not premultiplied) from top-down pixels
// 0xRRGGBBAA.
inline Bytes RgbaPng(int width, int height, const std::vector<std::uint32_t>& pixels) {
  Bytes raw;
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // filter: none
    for (int x = 0; x < width; ++x) PutBe32(raw, pixels[std::size_t(y) * width + x]);
  }
  Bytes z = {0x78, 0x01, 0x01};  // zlib header, one final stored block
  PutLe16(z, std::uint32_t(raw.size()));
  PutLe16(z, std::uint32_t(~raw.size() & 0xFFFF));
  z.insert(z.end(), raw.begin(), raw.end());
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  PutBe32(z, (b << 16) | a);

  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes ihdr;
  PutBe32(ihdr, std::uint32_t(width));
  PutBe32(ihdr, std::uint32_t(height));
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // depth 8, RGBA
  PutChunk(png, "IHDR", ihdr);
  PutChunk(png, "IDAT", z);
  PutChunk(png, "IEND", {});
  return png;
}

// A placeable metafile header (left, top, right, bottom in units, units per inch) followed by a
// standard metafile header and the end record.
inline Bytes PlaceableMetafile(int left, int top, int right, int bottom, int units_per_inch) {
  Bytes out;
  PutLe32(out, 0x9AC6CDD7);
  PutLe16(out, 0);
  for (int v : {left, top, right, bottom}) PutLe16(out, std::uint32_t(std::uint16_t(std::int16_t(v))));
  PutLe16(out, std::uint32_t(units_per_inch));
  PutLe32(out, 0);
  PutLe16(out, 0);  // checksum, not checked
  // METAHEADER: type, header words, version, size in words, objects, largest record, members.
  PutLe16(out, 1);
  PutLe16(out, 9);
  PutLe16(out, 0x300);
  PutLe32(out, 12);
  PutLe16(out, 0);
  PutLe32(out, 3);
  PutLe16(out, 0);
  PutLe32(out, 3);  // the end record
  PutLe16(out, 0);
  return out;
}

// An enhanced metafile header with the given bounds, and nothing after it.
inline Bytes EnhancedMetafile(int left, int top, int right, int bottom) {
  Bytes out;
  PutLe32(out, 1);   // EMR_HEADER
  PutLe32(out, 88);  // record size
  for (int v : {left, top, right, bottom}) PutLe32(out, std::uint32_t(v));
  for (int i = 0; i < 4; ++i) PutLe32(out, 0);  // frame
  PutLe32(out, 0x464D4520);
  while (out.size() < 88) out.push_back(0);
  return out;
}

inline void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace bmptest
