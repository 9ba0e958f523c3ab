/*
 * Decodes an animated GIF, or any still picture, through the image library into a flat list of
 * records, then walks that list on a hidden window's timer. Each image is composed into an
 * offscreen picture and the owner window is invalidated, so its paint can call Draw.
 * ReadRecordsInto turns the library's block records into Frame values. Load derives the logical
 * screen size and whether any frame is transparent, and SetSize and SetShownPart size the
 * composition and display pictures to the shown part. Play creates the timer window and schedules
 * Step, which handles records up to the next image and returns the delay before the following
 * step; Finish posts kMsgAnimDone when the walk runs out, while Stop ends it without a message.
 * LoadGifStrip reuses the same reader to build a static strip of all frames.
 */
#include "objwnd/GifAnim.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <span>

#include "imagelib/include/imagelib.h"
#include "model/CodePage.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"

using platform::DeviceContext;
using platform::Rect;

namespace {
// These are the record kinds compared against GifBlockRecord::kind. kStepTimer is the id of the
// only timer set on the timer window.
constexpr int kScreenRecord = 105;
constexpr int kControlRecord = 249;
constexpr int kLoopRecord = 255;
constexpr int kImageRecord = 44;
constexpr int kStepTimer = 0;
}  // namespace

// One decoded record; which fields matter depends on kind. Screen records carry the logical size
// and background colour, and control records carry the delay, transparency and restore flag. Loop
// records carry the loop count, and image records carry the placement and bitmap.
struct CGifAnim::Frame {
  int kind = 0;
  int width = 0;
  int height = 0;
  int left = 0;
  int top = 0;
  int delay = 0;
  int loop_count = 0;
  bool transparent = false;
  bool restores = false;
  platform::COLORREF background = 0;
  // Images: the picture, with the mask on its right half when the frame is transparent.
  std::unique_ptr<platform::Bitmap> bitmap;
  // Draws from bitmap. It is declared after bitmap, so it is destroyed before it.
  std::unique_ptr<DeviceContext> dc;
};

// A hidden window that only carries the animation's step timer.
class CGifAnim::TimerWindow : public platform::Window {
 public:
  explicit TimerWindow(CGifAnim& anim) : anim_(anim) {}

 protected:
  void OnTimer(platform::TimerSpace, int id) override {
    if (id != kStepTimer) return;
    // The timer is one-shot: each tick kills it, and Schedule sets it again with the next image's
    // delay, so every image can have its own delay.
    KillTimer(platform::TimerSpace::Fixed, kStepTimer);
    // A delay that runs out while paused leaves the next step for Play.
    if (anim_.paused_) {
      anim_.step_due_ = true;
      return;
    }
    // At the end Step returns -1, which Schedule ignores, so the timer is not set again.
    anim_.Schedule(anim_.Step());
  }

 private:
  CGifAnim& anim_;
};

CGifAnim::CGifAnim() = default;

CGifAnim::~CGifAnim() { Free(); }

namespace {

// Appends to out the frames read from the file name, or from data when data is non-null. When
// still_pictures is set, a picture that is not an animation becomes three synthetic records.
template <typename FrameT>
bool ReadRecordsInto(const std::string& name, const void* data, std::size_t size, std::vector<FrameT>& out,
                     bool still_pictures) {
  // The library takes a 32-bit size, so a larger block is refused rather than cut short.
  if (data && size > UINT32_MAX) return false;
  const std::u16string wide = platform::Utf8ToWide(name);
  HGLOBAL dib = nullptr, palette = nullptr, blocks = nullptr;
  // Asks for the transparency mask; options is read back below to learn whether the picture came
  // with one.
  std::uint32_t options = IMAGE_OPT_TRANSPARENCY_MASK;
  const std::int32_t result =
      ImageLoadGIFAnimation(wide.c_str(), data, static_cast<std::uint32_t>(size), &dib, &palette, &blocks, &options);
  // Finishing without block records means the input is not an animation. For the strip
  // (still_pictures false), this case falls to the failure below.
  if (result == IMAGE_FINISHED && !blocks && still_pictures) {
    // Any other format is one still picture (with its mask on the right when it has
    // transparency): it plays as a GIF of one image with no delay.
    std::optional<platform::Bitmap> picture;
    if (const auto* bytes = dib ? static_cast<const std::uint8_t*>(ImageGlobalLock(dib)) : nullptr) {
      picture = platform::Bitmap::FromDib(std::span(bytes, ImageGlobalSize(dib)));
      ImageGlobalUnlock(dib);
    }
    // The library's dib and palette handles are released here as well as on the path below.
    ImageLoadCleanup(&dib, &palette);
    if (!picture || picture->Width() <= 0 || picture->Height() <= 0) return false;
    const bool masked = (options & IMAGE_OPT_TRANSPARENCY_MASK) != 0;
    FrameT screen, control, image;
    screen.kind = kScreenRecord;
    // A masked picture holds the image on the left and the mask on the right, so the logical width
    // is half. For example, a 200x50 masked picture gives a 100x50 screen.
    screen.width = image.width = masked ? picture->Width() / 2 : picture->Width();
    screen.height = image.height = picture->Height();
    control.kind = kControlRecord;
    control.transparent = masked;
    image.kind = kImageRecord;
    image.bitmap = std::make_unique<platform::Bitmap>(std::move(*picture));
    image.dc = std::make_unique<DeviceContext>(*image.bitmap);
    out.push_back(std::move(screen));
    out.push_back(std::move(control));
    out.push_back(std::move(image));
    return true;
  }
  ImageLoadCleanup(&dib, &palette);
  if (result != IMAGE_FINISHED || !blocks) {
    if (blocks) ImageGlobalFree(blocks);
    return false;
  }
  // Records end at the first kind of 0 or at the end of the block, whichever comes first.
  const std::size_t capacity = ImageGlobalSize(blocks) / sizeof(GifBlockRecord);
  auto* records = static_cast<GifBlockRecord*>(ImageGlobalLock(blocks));
  for (std::size_t i = 0; records && i < capacity && records[i].kind != 0; ++i) {
    GifBlockRecord& r = records[i];
    FrameT frame;
    frame.kind = r.kind;
    frame.width = r.width;
    frame.height = r.height;
    frame.left = r.left;
    frame.top = r.top;
    frame.delay = r.delay;
    frame.loop_count = r.loopCount;
    frame.transparent = r.transparent != 0;
    frame.restores = r.restoreToBackground != 0;
    frame.background = r.background;
    // Only images get a bitmap. If FromDib fails, the frame is still kept without a dc, and
    // DrawFrame returns false for it, so Step skips it.
    if (r.kind == kImageRecord && r.dib) {
      const auto* bytes = static_cast<const std::uint8_t*>(ImageGlobalLock(r.dib));
      if (bytes) {
        if (auto bitmap = platform::Bitmap::FromDib(std::span(bytes, ImageGlobalSize(r.dib)))) {
          frame.bitmap = std::make_unique<platform::Bitmap>(std::move(*bitmap));
          frame.dc = std::make_unique<DeviceContext>(*frame.bitmap);
        }
        ImageGlobalUnlock(r.dib);
      }
    }
    // The frame keeps only its Bitmap; the record's own handles are freed here, whether used or
    // not.
    if (r.dib) ImageGlobalFree(r.dib);
    if (r.logPalette) ImageGlobalFree(r.logPalette);
    out.push_back(std::move(frame));
  }
  ImageGlobalUnlock(blocks);
  ImageGlobalFree(blocks);
  return true;
}

}  // namespace

bool CGifAnim::Load(const std::string& name, const void* data, std::size_t size, int width, int height) {
  // Free clears the previous animation, including screen_width_, which the first-screen-record
  // test below relies on.
  Free();
  if (!ReadRecordsInto(name, data, size, records_, true)) return false;
  any_transparent_ = false;
  for (const Frame& f : records_) {
    // Only the first screen record sets the logical size.
    if (f.kind == kScreenRecord && screen_width_ == 0) {
      screen_width_ = f.width;
      screen_height_ = f.height;
    }
    if (f.kind == kControlRecord && f.transparent) any_transparent_ = true;
  }
  // DrawFrame divides by the screen size, so a missing or zero size fails the load.
  if (screen_width_ <= 0 || screen_height_ <= 0) {
    Free();
    return false;
  }
  display_width_ = screen_width_;
  display_height_ = screen_height_;
  // A width or height of 0 or less becomes -1, which SetSize treats as keeping the screen size set
  // just above.
  SetSize(width > 0 ? width : -1, height > 0 ? height : -1);
  return true;
}

void CGifAnim::SetSize(int width, int height) {
  if (width >= 0) display_width_ = width;
  if (height >= 0) display_height_ = height;
  // Clearing part_ makes SetShownPart rebuild its pictures even when the new part equals the old
  // one.
  part_ = {};
  SetShownPart(Rect::FromSize(0, 0, display_width_, display_height_));
}

void CGifAnim::SetShownPart(const Rect& part) {
  // The part is clipped to the display area. For example, a part {-10,0,50,40} on a 40x40 display
  // becomes {0,0,40,40}.
  const Rect shown = part.Intersect(Rect::FromSize(0, 0, display_width_, display_height_));
  // An unchanged part whose pictures already exist keeps the composed image.
  if (shown == part_ && !display_.IsEmpty()) return;
  part_ = shown;
  composition_.Reset();
  display_.Reset();
  // The new pictures hold no composed image; Draw reads drawn_ to know this.
  drawn_ = false;
  if (shown.IsEmpty()) return;
  // With any transparent frame, the composition is twice as wide: the left half is composed and
  // the right half keeps the clean background for RestoreBackground.
  composition_.Create(any_transparent_ ? 2 * shown.Width() : shown.Width(), shown.Height());
  display_.Create(shown.Width(), shown.Height());
}

void CGifAnim::SetBackground(const CBmp& source, int x, int y) {
  // Does nothing until SetShownPart has made both pictures.
  if (!composition_.GetDC() || !display_.GetDC()) return;
  const int w = part_.Width(), h = part_.Height();
  // x and y name the display origin in source; adding part_'s corner picks the area under the
  // shown part.
  x += part_.left;
  y += part_.top;
  source.DrawRect(*composition_.GetDC(), 0, 0, w, h, x, y);
  // This is the clean copy for RestoreBackground, made only when the composition has a right half.
  if (composition_.Width() > w) source.DrawRect(*composition_.GetDC(), w, 0, w, h, x, y);
  source.DrawRect(*display_.GetDC(), 0, 0, w, h, x, y);
  // Not playing, the display holds no image now: Draw composes the first one over it.
  drawn_ = playing_;
  if (!playing_ || frames_drawn_ == 0) return;
  // Redraw the image shown last over the new background: the last one before the walk's place,
  // or, once the walk has passed the pass's last image, that one.
  const std::size_t at = std::min(current_, records_.size());
  // Walks backwards from at - 1 and wraps round, so the first image met is the nearest one before
  // at. For example, with 5 records and at = 3, it tries 2, 1, 0, 4, 3.
  for (std::size_t i = records_.size(); i-- > 0;) {
    const std::size_t index = (i + at) % records_.size();
    if (records_[index].kind == kImageRecord) {
      DrawFrame(records_[index]);
      break;
    }
  }
}

void CGifAnim::Play(platform::Window& window) {
  // window_ is updated even on resume, so invalidations and the done message go to the latest
  // window.
  window_ = &window;
  // Playing already: this call only resumes a pause, and the walk keeps its place.
  if (playing_) {
    if (paused_) {
      paused_ = false;
      // The delay under way keeps running; only one that ran out during the pause steps now.
      if (step_due_) {
        step_due_ = false;
        Schedule(0);
      }
    }
    return;
  }
  playing_ = true;
  paused_ = false;
  step_due_ = false;
  // A fresh walk resets all walk state, so the loop record is read again and passes are counted
  // from zero.
  current_ = 0;
  restart_ = 0;
  loop_seen_ = false;
  loop_count_ = 0;
  passes_ = 0;
  pending_delay_ = 0;
  frame_transparent_ = frame_restores_ = restore_pending_ = false;
  frames_drawn_ = 0;
  frames_at_pass_start_ = 0;
  // The timer window is a zero-size child of window. It is remade when it was never created or its
  // parent is another window.
  if (!timer_ || !timer_->IsCreated() || timer_->Parent() != &window) {
    timer_ = std::make_unique<TimerWindow>(*this);
    platform::WindowParams params;
    params.kind = platform::WindowKind::Child;
    params.parent = &window;
    params.class_name = u"GifAnimTimer";
    params.rect = Rect{0, 0, 0, 0};
    // If the timer window cannot be created, the animation is left not playing.
    if (!timer_->Create(params)) {
      timer_.reset();
      playing_ = false;
      return;
    }
  }
  // The first step comes on the next timer tick, not inside Play.
  Schedule(0);
}

void CGifAnim::Pause() {
  // The timer keeps running while paused; a tick that arrives then sets step_due_ instead of
  // stepping.
  if (playing_) paused_ = true;
}

bool CGifAnim::Stop() {
  if (!playing_) return false;
  playing_ = false;
  paused_ = false;
  step_due_ = false;
  // The timer window stays until Free: Stop may be called from its own timer.
  if (timer_) timer_->KillTimer(platform::TimerSpace::Fixed, kStepTimer);
  // Moves the walk past its last record as Finish does, but posts no done message.
  current_ = records_.size();
  return true;
}

void CGifAnim::Schedule(int delay_ms) {
  if (!playing_ || paused_ || !timer_) return;
  // A negative delay is Step's end signal, so no timer is set.
  if (delay_ms < 0) return;
  timer_->SetTimer(platform::TimerSpace::Fixed, kStepTimer, static_cast<std::uint32_t>(delay_ms));
}

int CGifAnim::Step() {
  // Non-image records are handled in this loop without returning. It returns at the first image
  // drawn, with the delay of the last control record met (an image without its own control record
  // reuses the previous delay). It returns -1 when the walk ends or is stopped, and also when it
  // is paused.
  while (playing_ && !paused_) {
    // The owner window is gone, so the walk stops quietly with no message posted.
    if (!window_ || !window_->IsCreated()) {
      Stop();
      return -1;
    }
    if (current_ >= records_.size()) {
      ++passes_;
      // A pass that drew no frame (a picture too large to make) would be run again and again
      // without a pause.
      if (frames_drawn_ == frames_at_pass_start_) {
        Finish();
        return -1;
      }
      frames_at_pass_start_ = frames_drawn_;
      // The walk ends when no loop record was met, or when a nonzero count is used up. passes_
      // counts finished passes, so a count of 2 lets passes 1 and 2 repeat and ends after pass 3;
      // a count of 0 repeats until a pass draws nothing.
      if (!loop_seen_ || (loop_count_ != 0 && loop_count_ < passes_)) {
        Finish();
        return -1;
      }
      // Repeats start at the record after the first loop record, so records before it are not
      // replayed.
      current_ = restart_;
      // The loop record was the last record, so there is nothing to replay.
      if (current_ >= records_.size()) {
        Finish();
        return -1;
      }
    }
    const Frame& frame = records_[current_++];
    switch (frame.kind) {
      case kImageRecord:
        if (DrawFrame(frame)) {
          ++frames_drawn_;
          const int delay = pending_delay_;
          return delay;
        }
        // An image that cannot be drawn is skipped without a delay.
        break;
      case kScreenRecord:
        // The screen fill applies only when the composition has no mask half, which means no frame
        // is transparent. It paints the background colour into both pictures.
        if (composition_.GetDC() && composition_.Width() == part_.Width()) {
          const Rect all = Rect::FromSize(0, 0, part_.Width(), part_.Height());
          composition_.GetDC()->FillRect(all, frame.background);
          if (display_.GetDC()) display_.GetDC()->FillRect(all, frame.background);
          drawn_ = true;
        }
        break;
      case kControlRecord:
        // The delay is counted in hundredths of a second; for example, 7 gives 70 ms.
        pending_delay_ = frame.delay * 10;
        frame_transparent_ = frame.transparent;
        frame_restores_ = frame.restores;
        break;
      case kLoopRecord:
        // Only the first loop record counts, so restart_ stays fixed across passes.
        if (!loop_seen_) {
          loop_seen_ = true;
          loop_count_ = frame.loop_count;
          restart_ = current_;
        }
        break;
      default: break;
    }
  }
  return -1;
}

void CGifAnim::Finish() {
  platform::Window* window = window_;
  playing_ = false;
  if (timer_) timer_->KillTimer(platform::TimerSpace::Fixed, kStepTimer);
  current_ = records_.size();
  // The message is posted, so the owner handles it after the current timer callback returns.
  if (window && window->IsCreated()) platform::PostMessage(window, kMsgAnimDone);
}

void CGifAnim::RestoreBackground() {
  if (!composition_.GetDC()) return;
  const int w = part_.Width(), h = part_.Height();
  // Copies the clean right half over the composed left half. Without a right half, it does
  // nothing.
  if (composition_.Width() > w) {
    DeviceContext& dc = *composition_.GetDC();
    dc.BitBlt(0, 0, w, h, dc, w, 0, platform::SRCCOPY);
  }
}

bool CGifAnim::DrawFrame(const Frame& frame) {
  if (!frame.dc || !composition_.GetDC() || !display_.GetDC() || screen_width_ <= 0 || screen_height_ <= 0)
    return false;
  // Transparency comes from the last control record walked, not from the image record itself.
  const bool transparent = frame_transparent_;
  const int source_width = transparent ? frame.bitmap->Width() / 2 : frame.bitmap->Width();
  const int source_height = frame.bitmap->Height();
  // Whole percentages, as the frames' places have always been scaled; in 64 bits, as an
  // animation may be far larger than its frames.
  const std::int64_t scale_x = std::int64_t{display_width_} * 100 / screen_width_;
  const std::int64_t scale_y = std::int64_t{display_height_} * 100 / screen_height_;
  const auto scaled = [](std::int64_t value, std::int64_t scale) {
    return int(std::clamp<std::int64_t>(value * scale / 100, INT_MIN, INT_MAX));
  };
  // For example, a screen 100 wide shown 150 wide scales by 150, so a frame at left 20 lands at 30
  // and a frame 40 wide becomes 60.
  int x = scaled(frame.left, scale_x);
  int y = scaled(frame.top, scale_y);
  int w = scaled(source_width, scale_x);
  int h = scaled(source_height, scale_y);
  // Clips to the display area: a negative origin shrinks the size by the overhang, and the right
  // and bottom are cut at the display edge.
  if (x < 0) {
    w += x;
    x = 0;
  }
  if (y < 0) {
    h += y;
    y = 0;
  }
  w = std::min(w, display_width_ - x);
  h = std::min(h, display_height_ - y);
  DeviceContext& target = *composition_.GetDC();
  Rect changed = Rect::FromSize(x, y, std::max(w, 0), std::max(h, 0));
  // The previous image asked for a restore, so the clean background returns first and the whole
  // area is invalidated.
  if (restore_pending_) {
    RestoreBackground();
    changed = Rect::FromSize(0, 0, display_width_, display_height_);
  }
  if (w > 0 && h > 0) {
    target.SetStretchMode(platform::COLORONCOLOR);
    // The composition holds the shown part alone.
    const int tx = x - part_.left, ty = y - part_.top;
    if (transparent) {
      // The mask is ANDed in first, then the image is ORed over it.
      target.StretchBlt(tx, ty, w, h, *frame.dc, source_width, 0, source_width, source_height, platform::SRCAND);
      target.StretchBlt(tx, ty, w, h, *frame.dc, 0, 0, source_width, source_height, platform::SRCPAINT);
    } else {
      target.StretchBlt(tx, ty, w, h, *frame.dc, 0, 0, source_width, source_height, platform::SRCCOPY);
    }
  }
  // The display takes the composed left half, and Draw paints only from the display.
  display_.GetDC()->BitBlt(0, 0, part_.Width(), part_.Height(), target, 0, 0, platform::SRCCOPY);
  drawn_ = true;
  // This image's restore flag is applied before the next image is drawn.
  restore_pending_ = frame_restores_;
  if (window_ && window_->IsCreated()) window_->InvalidateRect(changed);
  return true;
}

void CGifAnim::Draw(DeviceContext& dc, int x, int y) {
  if (!display_.GetDC()) return;
  // Before the first Play, the first image is composed with the transparency of the control record
  // before it, with the walk state saved and put back around it.
  if (!playing_ && !drawn_) {
    // Not started: the first image over the background.
    bool transparent = false;
    for (const Frame& f : records_) {
      if (f.kind == kControlRecord) transparent = f.transparent;
      if (f.kind != kImageRecord) continue;
      const bool saved = frame_transparent_;
      frame_transparent_ = transparent;
      platform::Window* saved_window = window_;
      // window_ is cleared so that DrawFrame does not invalidate the window while it is being
      // painted.
      window_ = nullptr;
      if (transparent) RestoreBackground();
      DrawFrame(f);
      window_ = saved_window;
      frame_transparent_ = saved;
      // The preview leaves no pending restore for a walk that starts later.
      restore_pending_ = false;
      break;
    }
  }
  // The shown part is drawn at its own place within the animation drawn at (x, y).
  if (drawn_) display_.Draw(dc, x + part_.left, y + part_.top);
}

bool CGifAnim::HasTransparency() const { return any_transparent_; }

void CGifAnim::Free() {
  // Stop kills the timer before the window holding it is destroyed.
  Stop();
  timer_.reset();
  composition_.Reset();
  display_.Reset();
  drawn_ = false;
  display_width_ = display_height_ = 0;
  screen_width_ = screen_height_ = 0;
  records_.clear();
  window_ = nullptr;
}

bool CGifAnim::LoadGifStrip(const std::string& name, CBmp& strip, int* frame_count, const void* data,
                            std::size_t size) {
  std::vector<Frame> records;
  if (!ReadRecordsInto(name, data, size, records, false)) return false;
  int band_width = 0, band_height = 0, count = 0;
  bool mask = false;
  for (const Frame& f : records) {
    if (f.kind == kScreenRecord && band_width == 0) {
      band_width = f.width;
      band_height = f.height;
    }
    if (f.kind == kControlRecord && f.transparent) mask = true;
    // Only images that got a picture count as bands.
    if (f.kind == kImageRecord && f.dc) ++count;
  }
  if (count == 0 || band_width <= 0 || band_height <= 0) return false;
  strip.Reset();
  // The strip is count bands tall, each band_width by band_height, and twice as wide with a mask:
  // images on the left, masks on the right.
  if (!strip.Create(mask ? 2 * band_width : band_width, count * band_height) || !strip.GetDC()) return false;
  DeviceContext& dc = *strip.GetDC();
  if (mask) {
    strip.SetMaskMode(true);
    // The mask half is filled white before any frame is copied in.
    dc.FillRect(Rect::FromSize(band_width, 0, band_width, count * band_height), 0xFFFFFF);
  }
  const int full_width = mask ? 2 * band_width : band_width;
  bool transparent = false, restores = false;
  int k = 0;
  for (const Frame& f : records) {
    if (f.kind == kControlRecord) {
      transparent = f.transparent;
      restores = f.restores;
      continue;
    }
    if (f.kind != kImageRecord || !f.dc) continue;
    const int band_y = k * band_height;
    const int y = band_y + f.top;
    // For an opaque frame, each band after the first starts as a copy of band 0, then the frame is
    // pasted at its place.
    if (!transparent) {
      const int w = f.bitmap->Width(), h = f.bitmap->Height();
      if (k > 0) dc.BitBlt(0, band_y, full_width, band_height, dc, 0, 0, platform::SRCCOPY);
      dc.BitBlt(f.left, y, w, h, *f.dc, 0, 0, platform::SRCCOPY);
    } else {
      const int w = f.bitmap->Width() / 2, h = f.bitmap->Height();
      // The first transparent frame, or one that restores, is copied as is: image on the left,
      // mask on the right.
      if (restores || k == 0) {
        dc.BitBlt(f.left, y, w, h, *f.dc, 0, 0, platform::SRCCOPY);
        dc.BitBlt(band_width + f.left, y, w, h, *f.dc, w, 0, platform::SRCCOPY);
      } else {
        // Any other transparent frame starts from the previous band, is overlaid with mask then
        // image, and its mask is ANDed into the mask half.
        dc.BitBlt(0, band_y, full_width, band_height, dc, 0, band_y - band_height, platform::SRCCOPY);
        dc.BitBlt(f.left, y, w, h, *f.dc, w, 0, platform::SRCAND);
        dc.BitBlt(f.left, y, w, h, *f.dc, 0, 0, platform::SRCPAINT);
        dc.BitBlt(band_width + f.left, y, w, h, *f.dc, w, 0, platform::SRCAND);
      }
    }
    ++k;
  }
  if (frame_count) *frame_count = count;
  return true;
}
