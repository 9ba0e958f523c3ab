#pragma once
// The demo title's pictures, drawn here so the title needs no files from elsewhere: a logo with
// a transparent background (GIF), a soft shadowed badge (PNG with alpha), a strip of three
// button states (GIF), an animated spinner (GIF) and a plain arrow picture (GIF).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/support/PictureBytes.h"

namespace demopictures {

using picturebytes::Bytes;
using picturebytes::GifFile;
using picturebytes::GifFrame;

// A round logo: an orange disc with a white ring, transparent around it.
inline Bytes Logo() {
  GifFile gif;
  gif.width = gif.height = 96;
  gif.palette = {0x000000, 0xE07020, 0xFFFFFF, 0x803010};
  GifFrame f;
  f.width = f.height = 96;
  f.transparent = 0;
  for (int y = 0; y < 96; ++y) {
    for (int x = 0; x < 96; ++x) {
      const double d = std::hypot(x - 47.5, y - 47.5);
      f.pixels.push_back(d > 46 ? 0 : d > 40 ? 3 : d > 34 ? 2 : 1);
    }
  }
  gif.frames.push_back(f);
  return picturebytes::WriteGif(gif);
}

// A blue badge whose edge fades out, over whatever lies behind it.
inline Bytes Badge() {
  const int w = 160, h = 80;
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const double dx = std::max(0.0, std::abs(x - 79.5) - 50), dy = std::max(0.0, std::abs(y - 39.5) - 10);
      const double d = std::hypot(dx, dy);
      const int alpha = d < 18 ? 255 : d > 30 ? 0 : int(255 * (30 - d) / 12);
      pixels.push_back(0x2060C000u | std::uint32_t(alpha));
    }
  }
  return picturebytes::WritePngRgba(w, h, pixels);
}

// Three rounded button faces stacked: normal (green), down (dark green), over (light green),
// each with a white arrow; transparent corners.
inline Bytes NextButtonStrip() {
  const int w = 120, h = 36;
  GifFile gif;
  gif.width = w;
  gif.height = h;
  gif.palette = {0x000000, 0x2E8B57, 0x1B5E3A, 0x5CCB8A, 0xFFFFFF};
  const std::uint8_t faces[] = {1, 2, 3};
  for (std::uint8_t face : faces) {
    GifFrame f;
    f.width = w;
    f.height = h;
    f.transparent = 0;
    f.restore_to_background = true;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const double cx = std::clamp(double(x), 18.0, double(w - 19)), cy = 17.5;
        const bool inside = std::hypot(x - cx, y - cy) <= 17.5;
        const int ax = x - 80, ay = std::abs(y - 18);
        const bool arrow = (ax >= 0 && ax < 14 && ay <= 3) || (ax >= 8 && ax <= 20 && ay <= 20 - ax);
        f.pixels.push_back(!inside ? 0 : arrow ? 4 : face);
      }
    }
    gif.frames.push_back(f);
  }
  return picturebytes::WriteGif(gif);
}

// Eight frames of a dot going round a ring, 100 ms apart, looping forever.
inline Bytes Spinner() {
  const int s = 48;
  GifFile gif;
  gif.width = gif.height = s;
  gif.palette = {0x000000, 0xC0C0C0, 0xE07020};
  gif.loop = 0;
  for (int k = 0; k < 8; ++k) {
    GifFrame f;
    f.width = f.height = s;
    f.delay = 10;
    f.transparent = 0;
    f.restore_to_background = true;
    const double a = k * 3.14159265 / 4;
    const double px = 23.5 + 16 * std::cos(a), py = 23.5 + 16 * std::sin(a);
    for (int y = 0; y < s; ++y) {
      for (int x = 0; x < s; ++x) {
        const double d = std::hypot(x - 23.5, y - 23.5);
        const bool dot = std::hypot(x - px, y - py) <= 6;
        f.pixels.push_back(dot ? 2 : (d > 14 && d < 18) ? 1 : 0);
      }
    }
    gif.frames.push_back(f);
  }
  return picturebytes::WriteGif(gif);
}

// A left arrow in a grey box, and the same darker for its down state.
inline Bytes BackArrow(bool down) {
  const int w = 120, h = 36;
  GifFile gif;
  gif.width = w;
  gif.height = h;
  gif.palette = {0x000000, down ? 0x505A64u : 0x708090u, 0xFFFFFF};
  GifFrame f;
  f.width = w;
  f.height = h;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int ax = 40 - x, ay = std::abs(y - 18);
      const bool arrow = (ax >= 0 && ax < 14 && ay <= 3) || (ax >= 8 && ax <= 20 && ay <= 20 - ax);
      f.pixels.push_back(arrow ? 2 : 1);
    }
  }
  f.control = false;
  gif.frames.push_back(f);
  return picturebytes::WriteGif(gif);
}

}  // namespace demopictures
