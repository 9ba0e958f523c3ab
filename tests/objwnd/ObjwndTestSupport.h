#pragma once
// Shared pieces of the image and button window tests: picture files and pixel counts.
#include <cstdint>
#include <string>

#include "platform/win/Geometry.h"
#include "platform/win/WindowPicture.h"
#include "tests/support/PictureBytes.h"

namespace objwndtest {

// An opaque GIF of w x h made of one colour per frame.
inline picturebytes::Bytes SolidFramesGif(int w, int h, const std::vector<std::uint32_t>& colours,
                                          std::optional<int> loop = std::nullopt, int delay = 0) {
  picturebytes::GifFile gif;
  gif.width = w;
  gif.height = h;
  gif.palette = {0};
  gif.loop = loop;
  for (std::size_t i = 0; i < colours.size(); ++i) {
    gif.palette.push_back(colours[i]);
    picturebytes::GifFrame frame;
    frame.width = w;
    frame.height = h;
    frame.pixels.assign(std::size_t(w * h), std::uint8_t(i + 1));
    frame.delay = delay;
    gif.frames.push_back(frame);
  }
  return picturebytes::WriteGif(gif);
}

inline int CountPixels(const platform::RgbaImage& image, platform::Rect r, std::uint32_t colour) {
  int count = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) count += image.At(x, y) == colour;
  return count;
}

}  // namespace objwndtest
