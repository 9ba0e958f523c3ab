#pragma once
// A picture of 32-bit premultiplied ARGB pixels (0xAARRGGBB in memory order B, G, R, A), the
// target of a memory device context and the image library's way into and out of pictures.

#include "platform/win/Dib.h"
#include "platform/win/GdiTypes.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace platform {

// A packed DIB and, for palette depths, its logical palette.
struct PackedDib {
  std::vector<std::uint8_t> dib;
  std::vector<std::uint8_t> palette;
};

class Bitmap {
 public:
  Bitmap();
  // A width by height picture filled with opaque black; negative sizes count as 0.
  Bitmap(int width, int height);
  Bitmap(const Bitmap& other);  // a deep copy
  Bitmap& operator=(const Bitmap& other);
  Bitmap(Bitmap&& other) noexcept;
  Bitmap& operator=(Bitmap&& other) noexcept;
  ~Bitmap();

  // Replaces the picture with a width by height one filled with `fill` (opaque). Fails while a
  // device context draws on this bitmap, and when the size is beyond the limit.
  bool Create(int width, int height, COLORREF fill = 0);
  // Changes the size keeping the top-left content; new pixels are opaque black. Fails as Create.
  bool Resize(int width, int height);

  int Width() const;
  int Height() const;
  bool IsEmpty() const { return Width() == 0 || Height() == 0; }

  // Premultiplied 0xAARRGGBB; out-of-range reads give 0 and writes do nothing.
  std::uint32_t Pixel(int x, int y) const;
  void SetPixel(int x, int y, std::uint32_t argb);
  // The colour of a pixel as COLORREF (premultiplied channels, alpha dropped).
  COLORREF PixelColor(int x, int y) const;

  // The whole picture as a packed DIB of the given depth (1, 4, 8, 16, 24 or 32). Palette depths
  // use the picture's own colours when they fit, else the nearest colours of a fixed palette.
  // At 32 bits the alpha byte is kept (premultiplied). Empty on a bad depth or an empty picture.
  PackedDib ToDib(int bit_count) const;
  // A picture from a packed DIB. With keep_alpha a 32-bit DIB keeps its (premultiplied) alpha;
  // otherwise every pixel is opaque. Nothing when the DIB cannot be read.
  static std::optional<Bitmap> FromDib(std::span<const std::uint8_t> dib, bool keep_alpha = false);
  // Replaces the pixels from a DIB of the same size; false when it cannot be read or differs in size.
  bool SetDibBits(std::span<const std::uint8_t> dib, bool keep_alpha = false);

  struct Impl;

 private:
  friend struct BitmapAccess;
  std::unique_ptr<Impl> impl_;
};

// The largest width or height of a picture.
constexpr int kMaxBitmapSide = 32767;

}  // namespace platform
