// CreateGIFButtonFromBitmaps and CreateGIFFromBitmap: up to three button states (normal, pressed,
// rollover) of one size, reduced to 256 colours, as the images of one GIF file.
#include <new>
#include <vector>

#include "GifBitmapReduction.h"
#include "GifFileWriter.h"
#include "ImageLibInternal.h"
#include "LibrarySettings.h"

namespace imagelib {
namespace {

// The first palette entry equal to the red, green, blue bytes, or -1.
int32_t TransparentIndex(const GifPalette& palette, const uint8_t* colour) {
  if (!colour) return -1;
  for (int i = 0; i < 256; ++i) {
    const RGBQUAD& c = palette.colours[i];
    if (c.rgbRed == colour[0] && c.rgbGreen == colour[1] && c.rgbBlue == colour[2]) return i;
  }
  return -1;
}

int32_t CreateButton(HBITMAP normal, HBITMAP pressed, HBITMAP rollover, HPALETTE palette, const char16_t* file_name,
                     const uint8_t* transparent_colour, const RGBQUAD* caller_colours) {
  const ImageBitmapCallbacks* callbacks = BitmapCallbacks();
  if (!normal || !callbacks) return IMAGE_NO_MEMORY;
  int32_t width = 0, height = 0, bits_per_pixel = 0, row_bytes = 0;
  if (!callbacks->QueryBitmapSize(normal, &width, &height, &bits_per_pixel, &row_bytes) || width <= 0 || height <= 0)
    return IMAGE_NO_MEMORY;
  // Refused before anything is read: the file could not hold it.
  if (width > kGifMaxSide || height > kGifMaxSide) return IMAGE_UNSUPPORTED;

  const GifPalette gif_palette = ChooseGifPalette(caller_colours);
  const int32_t transparent_index = TransparentIndex(gif_palette, transparent_colour);

  // The states end at the first one missing.
  const HBITMAP states[3] = {normal, pressed, rollover};
  std::vector<uint8_t> work;
  std::vector<std::vector<uint8_t>> reduced;
  std::vector<const void*> bits;
  for (HBITMAP state : states) {
    if (!state) break;
    reduced.emplace_back();
    const int32_t answer =
        ReduceBitmapTo8Bits(*callbacks, state, palette, width, height, gif_palette, work, reduced.back());
    if (answer != IMAGE_OK) return answer;
  }
  for (const auto& image : reduced) bits.push_back(image.data());

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 8;
  info.bmiHeader.biSizeImage = static_cast<uint32_t>(reduced.front().size());
  for (int i = 0; i < 256; ++i) info.bmiColors[i] = gif_palette.colours[i];
  return ImageWriteGifFile(file_name, static_cast<int32_t>(bits.size()), bits.data(), &info, transparent_index);
}

}  // namespace
}  // namespace imagelib

extern "C" {

int32_t CreateGIFButtonFromBitmaps(HBITMAP normal, HBITMAP pressed, HBITMAP rollover, HPALETTE palette,
                                   const char16_t* file_name, const uint8_t* transparent_colour,
                                   const RGBQUAD* colours) {
  try {
    return imagelib::CreateButton(normal, pressed, rollover, palette, file_name, transparent_colour, colours);
  } catch (const std::bad_alloc&) {
    return IMAGE_NO_MEMORY;
  }
}

int32_t CreateGIFFromBitmap(HBITMAP bitmap, HPALETTE palette, const char16_t* file_name,
                            const uint8_t* transparent_colour, const RGBQUAD* colours) {
  return CreateGIFButtonFromBitmaps(bitmap, nullptr, nullptr, palette, file_name, transparent_colour, colours);
}

}  // extern "C"
