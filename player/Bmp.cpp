/*
 * Draws, creates and copies CBmp pictures on device contexts. Each picture is drawn in one of
 * three ways: a plain copy, a two-pass mask (AND with the right-half mask, then OR with the
 * left-half picture), or an alpha blend; metafiles go to PlayMetafile instead. A failed raster
 * operation only beeps. StretchDrawToDC keeps a mask from being stretched by building the result
 * in a scratch picture at source size and stretching that back; when the picture overhangs the
 * device, CutToDevice limits the scratch to the visible part. The alpha-blend flag is one static
 * value shared by every picture.
 */
#include "player/Bmp.h"

#include <algorithm>
#include <cstdint>

#include "model/StringResource.h"
#include "platform/win/UiServices.h"

using platform::DeviceContext;

namespace {

// Shared by every CBmp; ProbeAlphaBlend and SetAlphaBlendAvailable are the only writers.
bool alpha_blend_available = true;

// Used both to load the message text and as the identifier passed with it.
constexpr std::uint32_t kDeviceContextMessage = 32000;

void ShowDeviceContextError() {
  platform::ShowMessage(LoadStringResource(kDeviceContextMessage), platform::MB_OK | platform::MB_ICONERROR,
                        kDeviceContextMessage);
}

// A failed raster operation is only heard, never reported.
void BeepOnFailure(bool ok) {
  if (!ok) platform::Ui().Beep(platform::BEEP_WARNING);
}

// Where a picture stretched from src_w x src_h to the w x h rectangle at (x, y) is larger than
// the device: the source pixels that cover what lies on the device, the rectangle they stretch
// to, and that part of the device. False when the picture is drawn whole.
struct StretchedPart {
  platform::Rect source, target, behind;
};
// Example: an 800 by 600 device, a picture at x = -100 stretched to w = 1000 from src_w = 500. The
// visible span is 0..800. Source pixels 50..450 cover it, and they stretch to target 0..800.
// Answers false when the device size is unknown, when the picture fits the device both ways, or
// when any size is not positive.
bool CutToDevice(const DeviceContext& dc, int x, int y, int w, int h, int src_w, int src_h, StretchedPart& part) {
  const std::int64_t dw = dc.DeviceWidth(), dh = dc.DeviceHeight();
  if (dw <= 0 || dh <= 0 || (w <= dw && h <= dh) || w <= 0 || h <= 0 || src_w <= 0 || src_h <= 0) return false;
  const std::int64_t left = std::max<std::int64_t>(x, 0), top = std::max<std::int64_t>(y, 0);
  const std::int64_t right = std::min<std::int64_t>(std::int64_t(x) + w, dw);
  const std::int64_t bottom = std::min<std::int64_t>(std::int64_t(y) + h, dh);
  // Cleared so that a picture lying wholly off the device returns empty rectangles; the caller
  // then draws nothing.
  part = {};
  if (left >= right || top >= bottom) return true;
  // Whole source pixels, and the rectangle they stretch to, along one side.
  const auto cut = [](std::int64_t from, std::int64_t to, std::int64_t at, std::int64_t length, std::int64_t src,
                      int& src_from, int& src_to, int& target_from, int& target_to) {
    // The source start rounds down and the end rounds up, so partly visible source pixels are kept
    // whole.
    src_from = int((from - at) * src / length);
    src_to = int(((to - at) * src + length - 1) / length);
    // The target edges are recomputed from those whole pixels, rounding outward, so they may reach
    // slightly past the device edge.
    target_from = int(at + std::int64_t(src_from) * length / src);
    target_to = int(at + (std::int64_t(src_to) * length + src - 1) / src);
  };
  cut(left, right, x, w, src_w, part.source.left, part.source.right, part.target.left, part.target.right);
  cut(top, bottom, y, h, src_h, part.source.top, part.source.bottom, part.target.top, part.target.bottom);
  // The part of the device actually visible, which becomes the background copied into the scratch
  // picture.
  part.behind = platform::Rect{int(left), int(top), int(right), int(bottom)};
  return true;
}

}  // namespace

CBmp::CBmp() = default;

// Reset(true) only frees the bitmap, the device context and the metafile bytes; settings are
// irrelevant at destruction.
CBmp::~CBmp() { Reset(true); }

void CBmp::Reset(bool keep_settings) {
  // The device context was built on the bitmap in Attach, so it is released first.
  dc_.reset();
  bitmap_.reset();
  metafile_.clear();
  is_metafile_ = false;
  // With keep_settings the size is kept as well, so every loader and creator sets width_ and
  // height_ afresh.
  if (!keep_settings) {
    transparent_colour_ = kDefaultTransparentColour;
    width_ = 0;
    height_ = 0;
    mask_mode_ = false;
    alpha_ = false;
  }
}

// Always answers true. The bitmap must be non-null because it is dereferenced to build the new
// device context.
bool CBmp::Attach(std::unique_ptr<platform::Bitmap> bitmap) {
  bitmap_ = std::move(bitmap);
  dc_ = std::make_unique<DeviceContext>(*bitmap_);
  return true;
}

bool CBmp::Create(int width, int height) {
  // Mask mode, alpha and the transparent colour survive from before. A failed create leaves the
  // picture empty but does not change the stored size.
  Reset(true);
  width = std::max(width, 0);
  height = std::max(height, 0);
  auto bitmap = std::make_unique<platform::Bitmap>();
  if (!bitmap->Create(width, height, platform::RGB(0, 0, 0))) return false;
  Attach(std::move(bitmap));
  width_ = width;
  height_ = height;
  return true;
}

// Differs from Create only in the white fill; the device context argument is unused.
bool CBmp::CreateCompatible(DeviceContext& /*dc*/, int width, int height) {
  Reset(true);
  width = std::max(width, 0);
  height = std::max(height, 0);
  auto bitmap = std::make_unique<platform::Bitmap>();
  if (!bitmap->Create(width, height, platform::RGB(255, 255, 255))) return false;
  Attach(std::move(bitmap));
  width_ = width;
  height_ = height;
  return true;
}

bool CBmp::Copy(const CBmp& other) {
  // Reset(false) also returns the transparent colour to its default; that colour is never taken
  // from the other picture.
  if (&other == this) return true;
  Reset(false);
  if (other.is_metafile_) {
    metafile_ = other.metafile_;
    is_metafile_ = true;
    width_ = other.width_;
    height_ = other.height_;
    return true;
  }
  mask_mode_ = other.mask_mode_;
  width_ = other.width_;
  height_ = other.height_;
  if (!other.bitmap_) return true;
  auto bitmap = std::make_unique<platform::Bitmap>();
  // Uses the bitmap's full size, not width_, so in mask mode both halves (picture and mask) are
  // copied.
  if (!bitmap->Create(other.bitmap_->Width(), other.bitmap_->Height())) {
    ShowDeviceContextError();
    return false;
  }
  Attach(std::move(bitmap));
  BeepOnFailure(dc_->BitBlt(0, 0, bitmap_->Width(), bitmap_->Height(), *other.dc_, 0, 0, platform::SRCCOPY));
  // A device-dependent copy has no alpha: every pixel becomes opaque as it is.
  if (other.alpha_) {
    // OR with 0xFF000000 sets the top byte of every pixel to 255. alpha_ stays false after
    // Reset(false), so the copy draws opaque.
    for (int y = 0; y < bitmap_->Height(); ++y)
      for (int x = 0; x < bitmap_->Width(); ++x) bitmap_->SetPixel(x, y, bitmap_->Pixel(x, y) | 0xFF000000u);
  }
  return true;
}

int CBmp::SetMaskMode(bool on) {
  // Example: a 200-wide mask-mode bitmap reports 100 with the mode on and 200 with it off. An odd
  // 201 becomes 100 and then 200. A repeated call with the same value changes nothing.
  if (is_metafile_) return width_;
  if (on != mask_mode_) {
    mask_mode_ = on;
    width_ = on ? width_ / 2 : width_ * 2;
  }
  return width_;
}

void CBmp::DrawPart(DeviceContext& dc, int x, int y, int w, int h, int src_x, int src_y) const {
  if (alpha_) {
    BeepOnFailure(dc.AlphaBlend(x, y, w, h, *dc_, src_x, src_y, w, h, 255, true));
  } else if (mask_mode_) {
    // The AND with the mask (read at src_x + width_) clears the destination where the picture
    // goes. The OR then adds the picture, which is black where transparent. Reversing the two
    // passes would mix the picture's colours with the background.
    BeepOnFailure(dc.BitBlt(x, y, w, h, *dc_, src_x + width_, src_y, platform::SRCAND));
    BeepOnFailure(dc.BitBlt(x, y, w, h, *dc_, src_x, src_y, platform::SRCPAINT));
  } else {
    BeepOnFailure(dc.BitBlt(x, y, w, h, *dc_, src_x, src_y, platform::SRCCOPY));
  }
}

void CBmp::Draw(DeviceContext& dc, int x, int y, int src_x, int src_y) const {
  // In mask mode width_ is one half's width, so only the picture half is drawn.
  DrawRect(dc, x, y, width_, height_, src_x, src_y);
}

void CBmp::DrawRect(DeviceContext& dc, int x, int y, int w, int h, int src_x, int src_y) const {
  if (is_metafile_) {
    PlayMetafile(dc, x, y, w, h);
    return;
  }
  if (!dc_) return;
  DrawPart(dc, x, y, w, h, src_x, src_y);
}

void CBmp::StretchDraw(DeviceContext& dc, int x, int y, int w, int h, int src_x, int src_y, int src_w,
                       int src_h) const {
  // The stretch mode is left set on the caller's context after return. Alpha pictures switch it to
  // COLORONCOLOR.
  dc.SetStretchMode(platform::HALFTONE);
  if (is_metafile_) {
    PlayMetafile(dc, x, y, w, h);
    return;
  }
  if (!dc_) return;
  if (alpha_) {
    dc.SetStretchMode(platform::COLORONCOLOR);
    BeepOnFailure(dc.AlphaBlend(x, y, w, h, *dc_, src_x, src_y, src_w, src_h, 255, true));
  } else if (mask_mode_) {
    // Both passes use the same source and destination rectangles, so the mask is stretched along
    // with the picture.
    BeepOnFailure(dc.StretchBlt(x, y, w, h, *dc_, src_x + width_, src_y, src_w, src_h, platform::SRCAND));
    BeepOnFailure(dc.StretchBlt(x, y, w, h, *dc_, src_x, src_y, src_w, src_h, platform::SRCPAINT));
  } else {
    BeepOnFailure(dc.StretchBlt(x, y, w, h, *dc_, src_x, src_y, src_w, src_h, platform::SRCCOPY));
  }
}

void CBmp::StretchDrawToDC(DeviceContext& dc, int x, int y, int w, int h, int src_x, int src_y, int src_w,
                           int src_h) const {
  // Only a masked bitmap needs the scratch path; everything else stretches directly.
  if (!mask_mode_ || !dc_ || is_metafile_) {
    StretchDraw(dc, x, y, w, h, src_x, src_y, src_w, src_h);
    return;
  }
  dc.SetStretchMode(platform::HALFTONE);
  // A picture larger than the device takes the page behind from what lies on the device only.
  if (StretchedPart part; CutToDevice(dc, x, y, w, h, src_w, src_h, part)) {
    const platform::Rect& from = part.source;
    CBmp scratch;
    // An empty source means the picture lies wholly off the device; a failed scratch also draws
    // nothing.
    if (from.IsEmpty() || !scratch.Create(from.Width(), from.Height()) || !scratch.dc_) return;
    const platform::Rect& behind = part.behind;
    BeepOnFailure(scratch.dc_->StretchBlt(0, 0, from.Width(), from.Height(), dc, behind.left, behind.top,
                                          behind.Width(), behind.Height(), platform::SRCCOPY));
    DrawPart(*scratch.dc_, 0, 0, from.Width(), from.Height(), src_x + from.left, src_y + from.top);
    const platform::Rect& to = part.target;
    BeepOnFailure(dc.StretchBlt(to.left, to.top, to.Width(), to.Height(), *scratch.dc_, 0, 0, from.Width(),
                                from.Height(), platform::SRCCOPY));
    return;
  }
  // The whole destination rectangle is shrunk to src_w by src_h, composed, and stretched back the
  // same way.
  CBmp scratch;
  if (!scratch.Create(src_w, src_h) || !scratch.dc_) return;
  BeepOnFailure(scratch.dc_->StretchBlt(0, 0, src_w, src_h, dc, x, y, w, h, platform::SRCCOPY));
  DrawPart(*scratch.dc_, 0, 0, src_w, src_h, src_x, src_y);
  BeepOnFailure(dc.StretchBlt(x, y, w, h, *scratch.dc_, 0, 0, src_w, src_h, platform::SRCCOPY));
}

// No test is made here; the flag is simply set to true, and SetAlphaBlendAvailable can clear it.
void CBmp::ProbeAlphaBlend() { alpha_blend_available = true; }
bool CBmp::HasAlphaBlend() { return alpha_blend_available; }
void CBmp::SetAlphaBlendAvailable(bool available) { alpha_blend_available = available; }
