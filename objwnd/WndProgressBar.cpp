/*
 * Runs a progress bar window whose fill grows with a position. The position is either set by calls
 * or driven by a timer that compares elapsed time with a duration. The fill is made from a bar
 * colour and an image tiled along the bar. It is cached in bar_picture_ when the whole bar lies on
 * the page, and otherwise made at each draw for the visible part only. Draw composes the saved
 * page background, ticks, frame, background colour and fill into a part picture, then draws that
 * out.
 */
#include "objwnd/WndProgressBar.h"

#include <algorithm>
#include <cmath>

#include "model/Action.h"
#include "model/ObjProgressBar.h"
#include "model/Plate.h"
#include "objwnd/InsideText.h"
#include "objwnd/ObjectPicture.h"
#include "platform/win/Clock.h"
#include "player/PartPicture.h"
#include "player/WndObjectPage.h"
#include "player/WndPage.h"

using platform::DeviceContext;
using platform::Rect;

namespace {

constexpr int kBuiltInHorizontalImage = 328;
constexpr int kBuiltInVerticalImage = 329;
constexpr platform::COLORREF kBlack = 0x000000;

// Both 0 and -1 count as having no bar colour; the fill is then made by the image alone.
bool HasBarColour(std::int32_t colour) { return colour != 0 && colour != -1; }

// Whole seconds only, so a timed bar's position advances in steps of 1000.
std::int64_t NowSeconds() { return platform::GetClock().NowMs() / 1000; }

// Ticks along the bottom (or, vertical, the right) edge; answers the strip they take.
int DrawTicks(DeviceContext& dc, const Rect& rect, bool vertical, std::int32_t step, std::int32_t range, int zoom) {
  const int length = vertical ? rect.Height() : rect.Width();
  // The pixel distance between ticks: a 200-pixel bar with step 10 and range 100 gives 20. A dense
  // spacing such as 1.4 rounds to 1 and then doubles to 4.
  double spacing = double(length) * step / range;
  bool middle = false;
  std::int32_t middle_index = -1;
  if (spacing < 4) {
    // Dense ticks are thinned out; a spacing that rounds to nothing still advances.
    spacing = std::max(1.0, std::round(spacing));
    while (spacing < 4) spacing *= 2;
  } else if (step != 0 && range % step == 0 && (range / step) % 2 == 0) {
    middle = true;
    middle_index = range / step / 2;
  }
  // Lengths follow the zoom: at 100, a long tick is 5 pixels, a short one 2, and the strip they
  // take 6.
  spacing = spacing * zoom / 100;
  const int full = zoom * 5 / 100;
  const int short_length = zoom / 50;
  const int strip = full + zoom / 100;
  dc.SetPen(kBlack);
  const auto tick = [&](int at, int size) {
    if (size <= 0) return;
    // Vertical ticks are measured up from the bottom edge, matching the fill that grows upward.
    if (vertical) {
      const int y = rect.bottom - 1 - at;
      const int x = rect.right - strip + zoom / 100;
      dc.MoveTo(x, y);
      dc.LineTo(x + size, y);
    } else {
      const int x = rect.left + at;
      const int y = rect.bottom - strip + zoom / 100;
      dc.MoveTo(x, y);
      dc.LineTo(x, y + size);
    }
  };
  if (spacing > 0) {
    std::int32_t index = 0;
    // Regular ticks stop 4 pixels before the end, and a long tick is always drawn at the last
    // pixel.
    for (double at = 0; at < length - 4; at += spacing, ++index) {
      const bool long_tick = index == 0 || (middle && index == middle_index);
      tick(int(std::lround(at)), long_tick ? full : short_length);
    }
  }
  tick(length - 1, full);
  return strip;
}

}  // namespace

// Stops a running timer before the window is destroyed.
CWndProgressBar::~CWndProgressBar() {
  StopTimer();
  Destroy();
}

std::unique_ptr<CWndObject> CWndProgressBar::Make(CCWObject& model) {
  if (!dynamic_cast<CObjProgressBar*>(&model)) return nullptr;
  return std::make_unique<CWndProgressBar>();
}

CObjProgressBar& CWndProgressBar::Bar() const { return static_cast<CObjProgressBar&>(*GetModelObject()); }

Rect CWndProgressBar::BarRect() const {
  const Rect client = ClientRect();
  const bool ticks = (Bar().style & kStyleTicks) != 0;
  const bool vertical = (Bar().style & kStyleVertical) != 0;
  // The client size less 2 pixels each way, and less 8 on the side that carries ticks. It equals
  // the inner fill area at zoom 100 (a 2-pixel frame plus a 6-pixel tick strip); at other sizes
  // DrawProgressBar stretches the cached picture.
  return Rect{0, 0, client.Width() - (ticks && vertical ? 8 : 2), client.Height() - (ticks && !vertical ? 8 : 2)};
}

// A new bar gets 200 by 20, or 20 by 200 when vertical. A timed bar with auto start begins playing
// at once.
void CWndProgressBar::OnCreate() {
  CObjProgressBar& bar = Bar();
  if (bar.GetStoredX() == -1) {
    const bool vertical = (bar.style & kStyleVertical) != 0;
    const Rect placed = FitRectInPage(vertical ? 20 : 200, vertical ? 200 : 20);
    bar.SetRect(ObjectRect{placed.left, placed.top, placed.right, placed.bottom});
    Move(placed);
  }
  if ((bar.style & kProgressTimer) && (bar.style & kStyleAutoStart)) Play();
}

// Play restarts from position 0 and counts from now. When the bar is already running it returns
// true without restarting.
bool CWndProgressBar::Play() {
  if (!(Bar().style & kProgressTimer)) return false;
  if (running_) return true;
  position_ = 0;
  start_seconds_ = NowSeconds();
  running_ = true;
  // The timer fires at half the stored interval, a negative interval becoming 0. Its id is the
  // object id.
  SetTimer(platform::TimerSpace::Fixed, GetObjectId(), std::uint32_t(std::max(0, Bar().timer_interval / 2)));
  return true;
}

bool CWndProgressBar::Stop() {
  if (!(Bar().style & kProgressTimer) || !running_) return false;
  StopTimer();
  return true;
}

void CWndProgressBar::StopTimer() {
  if (!running_) return;
  KillTimer(platform::TimerSpace::Fixed, GetObjectId());
  running_ = false;
  start_seconds_ = 0;
}

// Each tick sets the position to the elapsed milliseconds. Once the duration is reached, the bar
// stops at the full duration and fires the done-playing trigger if the trigger mask asks for it.
// Every timer, of this id or not, also goes on to the base class.
void CWndProgressBar::OnTimer(platform::TimerSpace space, int id) {
  if (space == platform::TimerSpace::Fixed && id == GetObjectId()) {
    CObjProgressBar& bar = Bar();
    if (!(bar.style & kProgressTimer)) {
      StopTimer();
    } else if (running_) {
      // For a bar started 3 seconds ago with duration 5000, elapsed is 3000 and the position
      // becomes 3000.
      const std::int64_t elapsed = (NowSeconds() - start_seconds_) * 1000;
      if (elapsed < bar.timer_duration) {
        SetProgress(std::int32_t(elapsed));
      } else {
        StopTimer();
        SetProgress(bar.timer_duration);
        if (GetTriggerMask() & (1u << kTriggerDonePlaying)) FireTrigger(kTriggerDonePlaying, 0);
      }
    }
  }
  CWndObject::OnTimer(space, id);
}

// Returns the previous position, or -1 for bars without the stepped style.
std::int32_t CWndProgressBar::StepProgress() {
  if (!(Bar().style & kStyleStepped)) return -1;
  return SetProgress(std::int32_t(std::int64_t(position_) + Bar().step));
}

std::int32_t CWndProgressBar::SetProgressValue(std::int32_t value) {
  if (!(Bar().style & kStyleStepped)) return -1;
  return SetProgress(value);
}

// The value is capped at the duration for timed bars and at the maximum otherwise. Negative values
// are kept, and DrawProgressBar clamps the fill. Returns the old position.
std::int32_t CWndProgressBar::SetProgress(std::int32_t value) {
  const CObjProgressBar& bar = Bar();
  const std::int32_t limit = (bar.style & kProgressTimer) ? bar.timer_duration : bar.maximum;
  const std::int32_t old = position_;
  position_ = std::min(value, limit);
  // Recomposing takes the background again and repaints the window and the page picture.
  if (GetPage() && IsVisible())
    RecomposeUnder(GetPageRect());
  else
    Invalidate();
  return old;
}

bool CWndProgressBar::IsTransparent() { return Bar().background_color == -1; }

void CWndProgressBar::OnSize(platform::Size size) {
  CWndObject::OnSize(size);
  GrabBackground();
  Invalidate();
}

// After a move, the saved background is grabbed again only where it shows: on bars with ticks, or
// on transparent bars that are not inside text.
void CWndProgressBar::OnMove(platform::Point position) {
  CWndObject::OnMove(position);
  if ((Bar().style & kStyleTicks) || (IsTransparent() && !ContainingText(*this))) {
    GrabBackground();
    Invalidate();
  }
}

// Only the visible part of the window is copied from the page picture beneath it, so background_
// matches background_part_ in size. The bitmap is recreated only when that size changes.
void CWndProgressBar::GrabBackground() {
  CWndObject::GrabBackground();
  background_part_ = VisiblePart();
  const int w = background_part_.Width(), h = background_part_.Height();
  if (w <= 0 || h <= 0 || !GetPage()) return;
  int sx = 0, sy = 0;
  const CBmp* source = BackgroundUnder(*this, sx, sy);
  if (!source) return;
  if (background_.Width() != w || background_.Height() != h) {
    background_.Reset();
    if (!background_.Create(w, h)) return;
  }
  if (background_.GetDC())
    source->DrawRect(*background_.GetDC(), 0, 0, w, h, sx + background_part_.left, sy + background_part_.top);
}

void CWndProgressBar::UpdateBarPicture() {
  // A bar larger than the page has its fill made at each drawing, only where it shows.
  if (VisiblePart() != ClientRect()) {
    bar_picture_.Reset();
    cache_valid_ = false;
    return;
  }
  const CObjProgressBar& bar = Bar();
  BarCache now{.built_in = (bar.style & kStyleBuiltInImage) != 0,
               .vertical = (bar.style & kStyleVertical) != 0,
               .ticks = (bar.style & kStyleTicks) != 0,
               .bar_color = bar.bar_color,
               .image = bar.GetResource(),
               .rect = BarRect()};
  // The picture is rebuilt only when a style flag, the bar colour, the image resource or the bar
  // size has changed.
  if (cache_valid_ && now == cache_ && !bar_picture_.IsEmpty()) return;
  cache_ = now;
  cache_valid_ = true;
  BuildBarPicture(bar, now.rect.Width(), now.rect.Height(), now.rect, bar_picture_);
}

// Builds only the part of a w by h bar picture that lies inside part, into a picture the size of
// that part. The bar colour fills it first, then the image is stretched across the bar and
// repeated along it.
void CWndProgressBar::BuildBarPicture(const CObjProgressBar& model, int w, int h, const Rect& part, CBmp& picture) {
  picture.Reset();
  const Rect made = part.Intersect(Rect{0, 0, w, h});
  if (made.IsEmpty() || !picture.Create(made.Width(), made.Height()) || !picture.GetDC()) return;
  const bool vertical = (model.style & kStyleVertical) != 0;
  if (HasBarColour(model.bar_color))
    picture.GetDC()->FillRect(Rect{0, 0, made.Width(), made.Height()}, platform::COLORREF(model.bar_color));
  CBmp image;
  bool loaded = false;
  if (model.style & kStyleBuiltInImage)
    loaded = image.LoadImageResource(vertical ? kBuiltInVerticalImage : kBuiltInHorizontalImage, false);
  else if (CRes* resource = model.GetResource())
    loaded = LoadObjectPicture(*resource, image, 100, false);
  if (!loaded || image.Width() <= 0 || image.Height() <= 0) return;
  // One tile across the bar, as long as the image is along it, repeated and cut at the end;
  // only the rows (or columns) of the tile across the part are made.
  const int tile_w = vertical ? made.Width() : image.Width();
  const int tile_h = vertical ? image.Height() : made.Height();
  CBmp tile;
  if (!tile.Create(tile_w, tile_h) || !tile.GetDC()) return;
  if (HasBarColour(model.bar_color))
    tile.GetDC()->FillRect(Rect{0, 0, tile_w, tile_h}, platform::COLORREF(model.bar_color));
  // The image is stretched to the bar's full width (vertical) or full height, shifted so the tile
  // keeps only the columns or rows that cross the part.
  if (vertical)
    image.StretchDrawToDC(*tile.GetDC(), -made.left, 0, w, tile_h, 0, 0, image.Width(), image.Height());
  else
    image.StretchDrawToDC(*tile.GetDC(), 0, -made.top, tile_w, h, 0, 0, image.Width(), image.Height());
  const int length = vertical ? h : w;
  const int tile_length = vertical ? tile_h : tile_w;
  const int from = vertical ? made.top : made.left, to = vertical ? made.bottom : made.right;
  // Tiles start at the multiple of the tile length at or before from. For a horizontal bar 100
  // wide with tile 30 and part 45..100, tiles at 30, 60 and 90 put columns 15..30 at 0, 0..30 at
  // 15, and 0..10 at 45.
  for (std::int64_t at = from - from % tile_length; at < to; at += tile_length) {
    const int skipped = int(std::max<std::int64_t>(0, from - at));
    const int shown = int(std::min<std::int64_t>(tile_length, length - at)) - skipped;
    const int into = int(at + skipped - from);
    if (vertical)
      tile.DrawRect(*picture.GetDC(), 0, into, tile_w, shown, 0, skipped);
    else
      tile.DrawRect(*picture.GetDC(), into, 0, shown, tile_h, skipped, 0);
  }
}

// Draws a whole bar at x,y: ticks first, taking their strip off the bottom or right edge, then a
// black frame, the background colour inside it, and the fill. The position is passed by address to
// ComputeProgress, and its value after that call sets the fill.
void CWndProgressBar::DrawProgressBar(DeviceContext& dc, const CObjProgressBar& model, const CPlate* current_page,
                                      int x, int y, int w, int h, std::int32_t position, const CBmp* bar_picture,
                                      int zoom) {
  std::int32_t step = 0, range = 0;
  model.ComputeProgress(step, range, &position, current_page);
  const bool vertical = (model.style & kStyleVertical) != 0;
  Rect rect = Rect::FromSize(x, y, w, h);
  if (model.style & kStyleTicks) {
    const int strip = DrawTicks(dc, rect, vertical, step, range, zoom);
    if (vertical)
      rect.right -= strip;
    else
      rect.bottom -= strip;
  }
  dc.SetPen(kBlack);
  dc.FrameRectangle(rect);
  rect = Rect{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
  if (rect.IsEmpty()) return;
  if (model.background_color != -1) dc.FillRect(rect, platform::COLORREF(model.background_color));
  const int rw = rect.Width(), rh = rect.Height();
  const std::int64_t along = vertical ? rh : rw;
  // A 200-pixel inner width with position 30 and range 100 gives a 60-pixel fill; results outside
  // 0..width are clamped.
  const int filled = int(std::clamp<std::int64_t>(along * position / range, 0, along));
  if (filled <= 0) return;
  // The fill shows the bar picture from its start: along a vertical bar, up from the bottom.
  const Rect fill = vertical ? Rect{rect.left, rect.bottom - filled, rect.right, rect.bottom}
                             : Rect{rect.left, rect.top, rect.left + filled, rect.bottom};
  if (!bar_picture) {
    // Without the whole picture, the fill is made where it lies on the device, at its size.
    const Rect part = PartOnDevice(dc, fill.left, fill.top, fill.Width(), fill.Height());
    CBmp made;
    BuildBarPicture(model, rw, rh, part, made);
    made.Draw(dc, fill.left + part.left, fill.top + part.top);
    return;
  }
  if (bar_picture->IsEmpty()) return;
  const CBmp* source = bar_picture;
  CBmp stretched;
  // A cached picture of another size, as at zooms other than 100, is first stretched to the inner
  // size in a temporary bitmap.
  if (bar_picture->Width() != rw || bar_picture->Height() != rh) {
    if (!stretched.Create(rw, rh) || !stretched.GetDC()) return;
    bar_picture->StretchDrawToDC(*stretched.GetDC(), 0, 0, rw, rh, 0, 0, bar_picture->Width(), bar_picture->Height());
    source = &stretched;
  }
  source->DrawRect(dc, fill.left, fill.top, fill.Width(), fill.Height(), 0, 0);
}

void CWndProgressBar::Draw(DeviceContext& dc, int x, int y, bool force) {
  if (!CanDrawInto(force)) return;
  UpdateBarPicture();
  const Rect client = ClientRect();
  const int w = client.Width(), h = client.Height();
  // Only the part of a bar that lies on the page is drawn.
  CPartPicture picture;
  if (w <= 0 || h <= 0 || !picture.Create(VisiblePart())) return;
  // The background is grabbed again when it is stale, missing, or was taken for a different
  // visible part.
  if (IsBackgroundStale() || background_.IsEmpty() || background_part_ != picture.Part()) GrabBackground();
  if (!background_.IsEmpty()) background_.Draw(picture.DC(), 0, 0);
  CPlate* current_page = GetPage() ? GetPage()->GetCurrentPage() : nullptr;
  DrawProgressBar(picture.DC(), Bar(), current_page, picture.X(), picture.Y(), w, h, position_,
                  cache_valid_ ? &bar_picture_ : nullptr, PageZoom(*this));
  picture.DrawOut(dc, x, y);
}

void CWndProgressBar::PaintContent(DeviceContext& dc) { Draw(dc, 0, 0, false); }

// Renders into another device context. What that context already holds is copied in first, so a
// bar without a background shows it. A page's live window for the model draws with its own
// position and cache; otherwise the model is drawn at zoom 100, with no current page and position
// -1.
void CWndProgressBar::RenderObject(CWndPage* page, DeviceContext& dc, CCWObject& model, const CPlate& node, int x,
                                   int y) {
  auto* bar = dynamic_cast<CObjProgressBar*>(&model);
  if (!bar) return;
  const ObjectRect r = model.GetRect(&node);
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return;
  const std::int64_t left = std::int64_t(x) + r.left, top = std::int64_t(y) + r.top;
  CPartPicture picture;
  if (!picture.Create(dc, left, top, w, h)) return;
  // What the device context holds there shows through a bar without a background.
  const Rect& part = picture.Part();
  picture.DC().BitBlt(0, 0, part.Width(), part.Height(), dc, EdgeWithinReach(left + part.left),
                      EdgeWithinReach(top + part.top), platform::SRCCOPY);
  if (auto* window = page ? dynamic_cast<CWndProgressBar*>(page->FindObjectWnd(&model)) : nullptr) {
    window->Draw(picture.DC(), picture.X(), picture.Y(), true);
  } else {
    DrawProgressBar(picture.DC(), *bar, nullptr, picture.X(), picture.Y(), w, h, -1, nullptr, 100);
  }
  picture.DrawOut(dc, left, top);
}
