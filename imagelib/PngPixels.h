// Writes unfiltered PNG rows into the bottom-up DIB rows of the load: palette and grey
// indices, 24-bit colour, the side-by-side mask, and 32-bit premultiplied pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "PngUnfilter.h"

namespace imagelib {

enum class PngOutput : uint8_t {
  Index,          // the first sample's high bits as a palette index at the output depth (1, 4 or 8)
  IndexMask,      // 8-bit indices with the mask half
  Bgr,            // 24 bits from colour samples; alpha dropped
  BgrMask,        // 24 bits with the mask half, transparent where the colour equals the key
  Premultiplied,  // 32 bits from colour or grey with an alpha sample
  Lookup,         // 32 bits through a table of premultiplied colours and alphas, by index
  KeyedBgra,      // 32 bits from colour; the key colour becomes 0, 0, 0, 0
};

struct PngPixelLayout {
  uint32_t width = 0;  // of the image, not doubled
  uint32_t height = 0;
  uint32_t depth = 8;        // bits per sample
  uint32_t samples = 1;      // per pixel
  bool grey_colour = false;  // colour from a grey sample (grey with alpha in 32 bits)
  PngOutput output = PngOutput::Index;
  uint32_t output_bits = 8;
  uint64_t stride = 0;  // of a DIB row
  uint8_t* pixels = nullptr;
  // Mask mode.
  int32_t transparent = -1;
  uint8_t black = 0, white = 0;
  uint8_t key[3] = {};  // red, green, blue of the transparent colour (high bytes)
  // Lookup: blue, green, red, alpha of each index.
  uint8_t table[256][4] = {};
};

class PngPixelWriter final : public PngRowSink {
 public:
  explicit PngPixelWriter(const PngPixelLayout& layout);
  void Row(const uint8_t* raw, uint32_t pixels, const PngPass& pass, uint32_t y) override;

 private:
  // The samples of a row, one byte each (the high byte of 16-bit samples, sub-byte values as they are).
  const uint8_t* Samples(const uint8_t* raw, uint32_t pixels);

  PngPixelLayout layout_;
  std::vector<uint8_t> samples_;
};

}  // namespace imagelib
