#pragma once
// Small Flash movies for tests, written from the SWF file format: the fixed header, the frame
// rectangle as bit fields, frame rate and count, an optional SetBackgroundColor tag, one
// ShowFrame per frame and End. "CWS" movies compress everything after the first 8 bytes.

#include <cstdint>
#include <optional>
#include <vector>

namespace swfbytes {

using Bytes = std::vector<std::uint8_t>;

struct Movie {
  bool compressed = false;
  std::uint8_t version = 10;
  std::int32_t x_min = 0, x_max = 11000, y_min = 0, y_max = 8000;  // twips
  int field_bits = 0;                                              // 0: the fewest that fit
  std::uint16_t rate = 12 << 8;                                    // 8.8 fixed point
  std::uint16_t frame_count = 24;
  std::optional<std::uint32_t> background = std::nullopt;  // 0xRRGGBB
};

Bytes WriteSwf(const Movie& movie);

}  // namespace swfbytes
