#pragma once
// A window's picture as plain RGBA bytes, for comparisons in tests and for saving.

#include <cstdint>
#include <vector>

namespace platform {

class Window;

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // rows top-down, 4 bytes a pixel: red, green, blue, alpha

  std::uint32_t At(int x, int y) const {  // 0xRRGGBBAA
    const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
  }
};

// Renders the window and its children as they would appear on screen (also while hidden). A
// window wider or higher than the largest picture (kMaxBitmapSide) gives an empty one.
RgbaImage GrabWindowPicture(const Window& window);

// While one lives, a window that Qt asks to paint paints at once, even with messages or input
// waiting (which otherwise put its paint behind them, leaving Qt's grey in its place): for a
// picture of windows taken on purpose, such as Qt's grab of a window.
class PaintingAtOnce {
 public:
  PaintingAtOnce();
  ~PaintingAtOnce();
  PaintingAtOnce(const PaintingAtOnce&) = delete;
  PaintingAtOnce& operator=(const PaintingAtOnce&) = delete;

 private:
  bool saved_;
};

}  // namespace platform
