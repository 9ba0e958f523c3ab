#include "PngUnfilter.h"

#include <algorithm>
#include <cstring>

namespace imagelib {
namespace {

constexpr PngPass kPlain[1] = {{0, 0, 1, 1}};
constexpr PngPass kAdam7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                               {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

uint64_t PassExtent(uint64_t size, uint32_t start, uint32_t step) {
  return size > start ? (size - start + step - 1) / step : 0;
}

uint64_t RowBytes(uint64_t pixels, uint64_t bitsPerPixel) { return (pixels * bitsPerPixel + 7) / 8; }

}  // namespace

PngUnfilter::PngUnfilter(uint32_t width, uint32_t height, uint32_t bitsPerPixel, bool interlaced, PngRowSink& sink,
                         PngFilterPath path)
    : width_(width),
      height_(height),
      bitsPerPixel_(bitsPerPixel),
      filterUnit_(std::max<uint32_t>(1, bitsPerPixel / 8)),
      passes_(interlaced ? kAdam7 : kPlain),
      passCount_(interlaced ? 7 : 1),
      sink_(sink),
      path_(path) {
  const auto full = static_cast<size_t>(RowBytes(width, bitsPerPixel));
  pending_.assign(full, 0);
  current_.assign(full + kPngFilterSlack, 0);
  previous_.assign(full + kPngFilterSlack, 0);
  StartPass();
}

uint64_t PngUnfilter::FilteredSize(uint64_t width, uint64_t height, uint64_t bitsPerPixel, bool interlaced) {
  uint64_t total = 0;
  for (const PngPass& p : interlaced ? std::span<const PngPass>(kAdam7) : std::span<const PngPass>(kPlain)) {
    const uint64_t pixels = PassExtent(width, p.x0, p.dx), rows = PassExtent(height, p.y0, p.dy);
    if (pixels && rows) total += rows * (1 + RowBytes(pixels, bitsPerPixel));
  }
  return total;
}

// Moves to the next pass that has pixels (from the current one), with cleared row buffers.
void PngUnfilter::StartPass() {
  for (; pass_ < passCount_; ++pass_) {
    const PngPass& p = passes_[pass_];
    passPixels_ = static_cast<uint32_t>(PassExtent(width_, p.x0, p.dx));
    passRows_ = static_cast<uint32_t>(PassExtent(height_, p.y0, p.dy));
    if (passPixels_ && passRows_) break;
  }
  if (pass_ >= passCount_) return;
  rowBytes_ = static_cast<uint32_t>(RowBytes(passPixels_, bitsPerPixel_));
  row_ = 0;
  filled_ = 0;
  haveFilter_ = false;
  std::fill(previous_.begin(), previous_.end(), 0);
}

void PngUnfilter::FinishRow(const uint8_t* filtered) {
  if (filter_ > 4) {
    badFilter_ = true;
    pass_ = passCount_;
    return;
  }
  UnfilterPngRow(path_, filter_, filtered, current_.data(), previous_.data(), rowBytes_, filterUnit_);
  const PngPass& p = passes_[pass_];
  sink_.Row(current_.data(), passPixels_, p, p.y0 + row_ * p.dy);
  current_.swap(previous_);
  filled_ = 0;
  haveFilter_ = false;
  if (++row_ == passRows_) {
    ++pass_;
    StartPass();
  }
}

void PngUnfilter::Write(std::span<const uint8_t> bytes) {
  const uint8_t* data = bytes.data();
  size_t left = bytes.size();
  // Bytes after the last row are ignored.
  while (left && pass_ < passCount_) {
    if (!haveFilter_) {
      filter_ = *data++;
      --left;
      haveFilter_ = true;
      continue;
    }
    // A row that the piece holds whole is unfiltered straight from it; one split between
    // pieces is gathered first.
    if (filled_ == 0 && left >= rowBytes_) {
      const uint32_t size = rowBytes_;  // the next pass may have other rows
      FinishRow(data);
      data += size;
      left -= size;
      continue;
    }
    const size_t take = std::min<size_t>(left, rowBytes_ - filled_);
    std::memcpy(pending_.data() + filled_, data, take);
    filled_ += static_cast<uint32_t>(take);
    data += take;
    left -= take;
    if (filled_ == rowBytes_) FinishRow(pending_.data());
  }
}

}  // namespace imagelib
