/*
 * Builds the 256-colour palette for the GIF writers and reduces host bitmaps to 8-bit rows against
 * it. ChooseGifPalette must run first: with caller colours it stores them through
 * SetCallerPalette, and the DiffuseRowCaller256 reducer it returns then reduces against them, so
 * the colours and reducer in the result stay matched. ReduceBitmapTo8Bits reads a bitmap as 24-bit
 * rows into the reused work buffer and runs that reducer on each row, nearest colour only.
 */
#include "GifBitmapReduction.h"

#include "ImageLibInternal.h"

namespace imagelib {

GifPalette ChooseGifPalette(const RGBQUAD* caller_colours) {
  GifPalette out{};
  Rgb rgb[256];
  if (caller_colours) {
    for (int i = 0; i < 256; ++i) {
      const RGBQUAD& c = caller_colours[i];
      // RGBQUAD stores blue first and Rgb stores red first, so the channels are reordered here and
      // back again below.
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
                            int32_t height, const GifPalette& gif_palette, std::vector<uint8_t>& work,
                            std::vector<uint8_t>& reduced) {
  // A null bitmap or a size of zero or less answers the same code as a failed read.
  if (!bitmap || width <= 0 || height <= 0) return IMAGE_NO_MEMORY;
  const uint64_t source_stride = DibStride(static_cast<uint64_t>(width), 24);
  const uint64_t target_stride = DibStride(static_cast<uint64_t>(width), 8);
  const uint64_t source_bytes = source_stride * static_cast<uint64_t>(height);
  const uint64_t target_bytes = target_stride * static_cast<uint64_t>(height);
  // The size is checked before the resize, so an oversized bitmap is refused without allocating.
  if (source_bytes > MaxImageBytes()) return IMAGE_NO_MEMORY;
  work.resize(source_bytes);
  // The target is zero-filled, so padding at row ends is 0.
  reduced.assign(target_bytes, 0);

  BITMAPINFO info = Dib24Info(width, height);
  BITMAPINFOHEADER& header = info.bmiHeader;
  header.biSizeImage = static_cast<uint32_t>(source_bytes);
  const int32_t lines =
      callbacks.ReadBitmapBits(nullptr, bitmap, palette, 0, static_cast<uint32_t>(height), work.data(), &info);
  // Fewer lines than requested counts as failure, since the remaining rows would be missing.
  if (lines != height) return IMAGE_NO_MEMORY;

  // Nearest colour only, so the error row is never written; the reducers still take one.
  std::vector<int16_t> error_row((static_cast<size_t>(width) + 1) * 3, 0);
  for (int32_t y = 0; y < height; ++y)
    gif_palette.reducer(work.data() + source_stride * static_cast<uint64_t>(y),
                        reduced.data() + target_stride * static_cast<uint64_t>(y), error_row.data(), width,
                        IMAGE_OPT_NEAREST_ONLY);
  return IMAGE_OK;
}

}  // namespace imagelib
