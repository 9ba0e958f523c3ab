/*
 * Write runs a small state machine over the inflated bytes: one filter byte, then row_bytes_
 * filtered bytes, taken straight from the caller's span or gathered in pending_ when a row is
 * split between calls. FinishRow unfilters into current_ against previous_ and hands the row and
 * its image row number to the sink. It then swaps the two buffers, so the row just delivered
 * becomes the next row's predecessor. StartPass skips passes without pixels or rows and zeroes the
 * predecessor, and a filter byte above 4 ends all passes at once.
 */
#include "PngUnfilter.h"

#include <algorithm>
#include <cstring>

namespace imagelib {
namespace {

constexpr PngPass kPlain[1] = {{0, 0, 1, 1}};
constexpr PngPass kAdam7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                               {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

uint64_t PassExtent(uint64_t size, uint32_t start, uint32_t step) {
  // Counts the positions start, start + step, … below size: size 10, start 4, step 8 gives (10 - 4
  // + 7) / 8 = 1; a start at or past the size gives 0.
  return size > start ? (size - start + step - 1) / step : 0;
}

// Rounds partial bytes up: 3 pixels at 1 bit take 1 byte, and 5 pixels at 24 bits take 15.
uint64_t RowBytes(uint64_t pixels, uint64_t bits_per_pixel) { return (pixels * bits_per_pixel + 7) / 8; }

}  // namespace

PngUnfilter::PngUnfilter(uint32_t width, uint32_t height, uint32_t bits_per_pixel, bool interlaced, PngRowSink& sink,
                         PngFilterPath path)
    : width_(width),
      height_(height),
      bits_per_pixel_(bits_per_pixel),
      filter_unit_(std::max<uint32_t>(1, bits_per_pixel / 8)),
      passes_(interlaced ? kAdam7 : kPlain),
      pass_count_(interlaced ? 7 : 1),
      sink_(sink),
      path_(path) {
  // Sized for a full-width row, which no Adam7 pass row exceeds, so the buffers are never resized
  // between passes.
  const auto full = static_cast<size_t>(RowBytes(width, bits_per_pixel));
  pending_.assign(full, 0);
  current_.assign(full + kPngFilterSlack, 0);
  previous_.assign(full + kPngFilterSlack, 0);
  // A zero width or height finds no pass, so Done is true at once and Write takes nothing.
  StartPass();
}

uint64_t PngUnfilter::FilteredSize(uint64_t width, uint64_t height, uint64_t bits_per_pixel, bool interlaced) {
  uint64_t total = 0;
  for (const PngPass& p : interlaced ? std::span<const PngPass>(kAdam7) : std::span<const PngPass>(kPlain)) {
    const uint64_t pixels = PassExtent(width, p.x0, p.dx), rows = PassExtent(height, p.y0, p.dy);
    // Passes with no pixels or no rows add nothing, not even filter bytes. A 1x1 interlaced image
    // at 8 bits has pixels only in the first pass: 1 × (1 + 1) = 2.
    if (pixels && rows) total += rows * (1 + RowBytes(pixels, bits_per_pixel));
  }
  return total;
}

// Moves to the next pass that has pixels (from the current one), with cleared row buffers.
void PngUnfilter::StartPass() {
  for (; pass_ < pass_count_; ++pass_) {
    const PngPass& p = passes_[pass_];
    pass_pixels_ = static_cast<uint32_t>(PassExtent(width_, p.x0, p.dx));
    pass_rows_ = static_cast<uint32_t>(PassExtent(height_, p.y0, p.dy));
    if (pass_pixels_ && pass_rows_) break;
  }
  if (pass_ >= pass_count_) return;
  row_bytes_ = static_cast<uint32_t>(RowBytes(pass_pixels_, bits_per_pixel_));
  row_ = 0;
  filled_ = 0;
  have_filter_ = false;
  // The first row of a pass has no predecessor, so filters that use the row above must see zeros.
  std::fill(previous_.begin(), previous_.end(), 0);
}

void PngUnfilter::FinishRow(const uint8_t* filtered) {
  if (filter_ > 4) {
    bad_filter_ = true;
    // Moving past the last pass makes Done true and stops the loop in Write.
    pass_ = pass_count_;
    return;
  }
  UnfilterPngRow(path_, filter_, filtered, current_.data(), previous_.data(), row_bytes_, filter_unit_);
  const PngPass& p = passes_[pass_];
  // Image row = y0 + row × dy; the third Adam7 pass (y0 4, dy 8) puts its row 1 at image row 12.
  sink_.Row(current_.data(), pass_pixels_, p, p.y0 + row_ * p.dy);
  current_.swap(previous_);
  filled_ = 0;
  have_filter_ = false;
  if (++row_ == pass_rows_) {
    ++pass_;
    StartPass();
  }
}

void PngUnfilter::Write(std::span<const uint8_t> bytes) {
  const uint8_t* data = bytes.data();
  size_t left = bytes.size();
  // Bytes after the last row are ignored.
  while (left && pass_ < pass_count_) {
    if (!have_filter_) {
      filter_ = *data++;
      --left;
      have_filter_ = true;
      continue;
    }
    // A row that the piece holds whole is unfiltered straight from it; one split between
    // pieces is gathered first.
    if (filled_ == 0 && left >= row_bytes_) {
      const uint32_t size = row_bytes_;  // the next pass may have other rows
      FinishRow(data);
      data += size;
      left -= size;
      continue;
    }
    const size_t take = std::min<size_t>(left, row_bytes_ - filled_);
    std::memcpy(pending_.data() + filled_, data, take);
    filled_ += static_cast<uint32_t>(take);
    data += take;
    left -= take;
    // FinishRow resets filled_, so the next byte is read as a filter byte.
    if (filled_ == row_bytes_) FinishRow(pending_.data());
  }
}

}  // namespace imagelib
