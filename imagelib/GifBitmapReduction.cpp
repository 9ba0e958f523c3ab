#include "GifBitmapReduction.h"

#include "ImageLibInternal.h"

namespace imagelib {

GifPalette ChooseGifPalette(const RGBQUAD* callerColours) {
  GifPalette out{};
  Rgb rgb[256];
  if (callerColours) {
    for (int i = 0; i < 256; ++i) {
      const RGBQUAD& c = callerColours[i];
      rgb[i] = {c.rgbRed, c.rgbGreen, c.rgbBlue};
    }
    SetCallerPalette(rgb, true);
    out.reducer = DiffuseRowCaller256;
  } else {
    const Rgb* fixed = FixedPalette256();
    for (int i = 0; i < 256; ++i) rgb[i] = fixed[i];
    out.reducer = DiffuseRowFixed256;
  }
  for (int i = 0; i < 256; ++i) out.colours[i] = RGBQUAD{rgb[i].blue, rgb[i].green, rgb[i].red, 0};
  return out;
}

int32_t ReduceBitmapTo8Bits(const ImageBitmapCallbacks& callbacks, HBITMAP bitmap, HPALETTE palette, int32_t width,
                            int32_t height, const GifPalette& gifPalette, std::vector<uint8_t>& work,
                            std::vector<uint8_t>& reduced) {
  if (!bitmap || width <= 0 || height <= 0) return IMAGE_NO_MEMORY;
  const uint64_t sourceStride = DibStride(static_cast<uint64_t>(width), 24);
  const uint64_t targetStride = DibStride(static_cast<uint64_t>(width), 8);
  const uint64_t sourceBytes = sourceStride * static_cast<uint64_t>(height);
  const uint64_t targetBytes = targetStride * static_cast<uint64_t>(height);
  if (sourceBytes > MaxImageBytes()) return IMAGE_NO_MEMORY;
  work.resize(sourceBytes);
  reduced.assign(targetBytes, 0);

  BITMAPINFO info = Dib24Info(width, height);
  BITMAPINFOHEADER& header = info.bmiHeader;
  header.biSizeImage = static_cast<uint32_t>(sourceBytes);
  const int32_t lines =
      callbacks.ReadBitmapBits(nullptr, bitmap, palette, 0, static_cast<uint32_t>(height), work.data(), &info);
  if (lines != height) return IMAGE_NO_MEMORY;

  // Nearest colour only, so the error row is never written; the reducers still take one.
  std::vector<int16_t> errorRow((static_cast<size_t>(width) + 1) * 3, 0);
  for (int32_t y = 0; y < height; ++y)
    gifPalette.reducer(work.data() + sourceStride * static_cast<uint64_t>(y),
                       reduced.data() + targetStride * static_cast<uint64_t>(y), errorRow.data(), width,
                       IMAGE_OPT_NEAREST_ONLY);
  return IMAGE_OK;
}

}  // namespace imagelib
