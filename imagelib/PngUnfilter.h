// Turns the inflated PNG data stream into unfiltered rows: it collects each row's filter byte
// and bytes as the inflate hands them over, undoes the filter against the previous row, and
// walks the seven Adam7 passes of an interlaced image.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "Inflate.h"
#include "PngFilters.h"

namespace imagelib {

// One Adam7 pass: the first column and row and the steps between them. A plain image is one
// pass of step 1.
struct PngPass {
  uint32_t x0, y0, dx, dy;
};

class PngRowSink {
 public:
  virtual ~PngRowSink() = default;
  // An unfiltered row of `pixels` pixels of the pass; `y` is the image row it belongs to.
  virtual void Row(const uint8_t* raw, uint32_t pixels, const PngPass& pass, uint32_t y) = 0;
};

class PngUnfilter final : public InflateSink {
 public:
  // `bits_per_pixel`: depth times samples per pixel.
  PngUnfilter(uint32_t width, uint32_t height, uint32_t bits_per_pixel, bool interlaced, PngRowSink& sink,
              PngFilterPath path = BestPngFilterPath());

  void Write(std::span<const uint8_t> bytes) override;

  // The number of filtered bytes the whole image takes (filter bytes included).
  static uint64_t FilteredSize(uint64_t width, uint64_t height, uint64_t bits_per_pixel, bool interlaced);

  bool Done() const { return pass_ >= pass_count_; }
  // A filter type other than 0 to 4 was met; the rows after it were not delivered.
  bool BadFilter() const { return bad_filter_; }

 private:
  void StartPass();
  void FinishRow(const uint8_t* filtered);

  uint32_t width_, height_, bits_per_pixel_;
  uint32_t filter_unit_;  // bytes per complete pixel, at least 1
  const PngPass* passes_;
  uint32_t pass_count_;
  PngRowSink& sink_;
  PngFilterPath path_;

  uint32_t pass_ = 0;
  uint32_t pass_pixels_ = 0;  // pixels per row of the current pass
  uint32_t pass_rows_ = 0;
  uint32_t row_ = 0;  // row within the pass
  uint32_t row_bytes_ = 0;
  uint32_t filled_ = 0;  // bytes of the current row held
  bool have_filter_ = false;
  uint8_t filter_ = 0;
  bool bad_filter_ = false;
  std::vector<uint8_t> pending_;  // a row's filtered bytes, when it arrives in pieces
  std::vector<uint8_t> current_, previous_;
};

}  // namespace imagelib
