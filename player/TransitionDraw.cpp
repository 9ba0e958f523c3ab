#include "player/TransitionDraw.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "model/TitleRandom.h"
#include "model/Transition.h"
#include "platform/win/DeviceContext.h"
#include "player/Bmp.h"

using platform::DeviceContext;
using platform::Rect;

namespace {

// One call's inputs, and the parts (in picture coordinates) it reveals.
struct Step {
  CTransition& state;
  DeviceContext& dc;
  int x;
  int y;
  const CBmp& picture;
  int W;
  int H;
  int c;
  int d;
  std::vector<Rect> parts;
  // Effects 3 and 4 reveal through a circular clip rather than by parts: its radius (0 for
  // none) and how it combines with the clip.
  int circle = 0;
  int circle_mode = 0;

  // c * a / d, evaluated left to right as integers.
  int Of(int a) const { return static_cast<int>(std::int64_t(c) * a / d); }

  // A w by h part at (sx, sy); what falls outside the picture is left out.
  void Part(int sx, int sy, int w, int h) {
    const Rect part = Rect::FromSize(sx, sy, w, h).Intersect({0, 0, W, H});
    if (!part.IsEmpty()) parts.push_back(part);
  }
};

// A plain picture is copied block by block in one call; masked, alpha and metafile pictures
// draw each part as they always draw.
void DrawParts(Step& s) {
  if (s.parts.empty()) return;
  const CBmp& picture = s.picture;
  if (picture.GetDC() && !picture.IsTransparent()) {
    s.dc.CopyRects(*picture.GetDC(), s.parts, s.x, s.y);
    return;
  }
  for (const Rect& r : s.parts) picture.DrawRect(s.dc, s.x + r.left, s.y + r.top, r.Width(), r.Height(), r.left, r.top);
}

void BoxIn(Step& s) {
  const int h = (s.Of(s.W)) / 2, v = (s.Of(s.H)) / 2;
  if (h == 0 && v == 0) return;
  s.Part(0, 0, h, s.H);
  s.Part(h, 0, s.W - 2 * h, v);
  s.Part(s.W - h, 0, h, s.H);
  s.Part(h, s.H - v, s.W - 2 * h, v);
}

void BoxOut(Step& s) {
  const int w = s.Of(s.W), h = s.Of(s.H);
  if (w == 0 && h == 0) return;
  s.Part((s.W - w) / 2, (s.H - h) / 2, w, h);
}

// The picture through the step's circular clip, within `within` (in picture coordinates;
// all of it when empty).
void DrawThroughCircle(const Step& s, const std::vector<Rect>& within) {
  if (s.circle <= 0) return;
  const int cx = s.x + s.W / 2, cy = s.y + s.H / 2, r = s.circle;
  const int saved = s.dc.SaveDC();
  // Nothing is drawn outside the picture: the circle, which may be far larger, is taken only
  // within it (replacing the clip, or cut out of the clip there).
  const Rect picture = Rect::FromSize(s.x, s.y, s.W, s.H);
  const bool cut_out = s.circle_mode == platform::RGN_DIFF;
  s.dc.SelectClipRect(picture, cut_out ? platform::RGN_AND : platform::RGN_COPY);
  s.dc.SelectClipEllipse({cx - r, cy - r, cx + r, cy + r}, cut_out ? platform::RGN_DIFF : platform::RGN_AND);
  if (within.empty()) {
    s.picture.DrawRect(s.dc, s.x, s.y, s.W, s.H, 0, 0);
  } else if (s.circle_mode == platform::RGN_DIFF) {
    // Outside the circle: the parts, each on its own, leave out the most.
    for (const Rect& part : within)
      s.picture.DrawRect(s.dc, s.x + part.left, s.y + part.top, part.Width(), part.Height(), part.left, part.top);
  } else {
    // Inside the circle, the clip's own bounds already hold the draw in; more draws through it
    // cost more than the pixels they leave out (measured).
    Rect bounds{};
    for (const Rect& part : within) bounds = bounds.Union(part);
    s.picture.DrawRect(s.dc, s.x + bounds.left, s.y + bounds.top, bounds.Width(), bounds.Height(), bounds.left,
                       bounds.top);
  }
  s.dc.RestoreDC(saved);
}

void CircleIn(Step& s) {
  const int D = s.state.cell_cursor;
  s.circle = (D - s.Of(D)) / 2;
  s.circle_mode = platform::RGN_DIFF;
}

void CircleOut(Step& s) {
  s.circle = (s.Of(s.state.cell_cursor)) / 2;
  s.circle_mode = platform::RGN_COPY;
}

void WipeUp(Step& s) {
  const int h = s.Of(s.H);
  s.Part(0, s.H - h, s.W, h);
}
void WipeDown(Step& s) { s.Part(0, 0, s.W, s.Of(s.H)); }
void WipeRight(Step& s) { s.Part(0, 0, s.Of(s.W), s.H); }
void WipeLeft(Step& s) {
  const int w = s.Of(s.W);
  s.Part(s.W - w, 0, w, s.H);
}

void VerticalBlinds(Step& s) {
  const int strip = (s.Of(s.W)) / 6;
  if (strip == 0) return;
  for (int k = 0; k < 6; ++k) s.Part(k * (s.W / 6), 0, strip, s.H);
}

void HorizontalBlinds(Step& s) {
  const int strip = s.Of(s.H);
  if (s.W == 0) return;
  for (int k = 0; k < 6; ++k) s.Part(0, k * (s.H / 6), s.W, strip / 6);
}

void CheckerAcross(Step& s) {
  const int cw = (s.W + 11) / 12, ch = (s.H + 11) / 12, bh = (2 * s.H + 11) / 12;
  const int g = static_cast<int>((2 * std::int64_t(s.c) * s.W + 11) / s.d) / 12;
  if (g == 0) return;
  for (int r = 0; r < 12; ++r) {
    for (int i = 0; i < 12; ++i) {
      const int top = r * bh + (i % 2 ? bh / 2 : 0);
      const int left = i * cw;
      int width = g;
      if (left + g >= s.W) {
        s.Part(0, top, left + g - s.W, ch);
        width = s.W - left;
      }
      s.Part(left, top, width, ch);
    }
  }
}

void CheckerDown(Step& s) {
  const int ch = (s.H + 11) / 12, cw = (s.W + 11) / 12, bw = (2 * s.W + 11) / 12;
  const int g = static_cast<int>((2 * std::int64_t(s.c) * s.H + 11) / s.d) / 12;
  if (g == 0) return;
  for (int r = 0; r < 12; ++r) {
    for (int i = 0; i < 12; ++i) {
      const int left = r * bw + (i % 2 ? bw / 2 : 0);
      const int top = i * ch;
      int height = g;
      if (top + g >= s.H) {
        s.Part(left, 0, cw, top + g - s.H);
        height = s.H - top;
      }
      s.Part(left, top, cw, height);
    }
  }
}

void Dissolve(Step& s) {
  CTransition& t = s.state;
  if (s.W <= 0 || s.H <= 0) return;
  // A transition that did not start at step 1 has no orders to draw from.
  if (t.CellOrder().size() != std::size_t(s.W) || t.LineOrder().size() != std::size_t(s.H)) return;
  const std::int64_t count = (std::int64_t(s.W) * s.H + s.d - 1) / s.d;
  auto& marks = t.CellMarks();
  for (std::int64_t n = 0; n < count; ++n) {
    s.Part(t.CellOrder()[std::size_t(t.cell_cursor)], t.LineOrder()[std::size_t(t.line_cursor)], 1, 1);
    if (++t.cell_cursor == s.W) t.cell_cursor = 0;
    if (++t.line_cursor < s.H) continue;
    t.line_cursor = 0;
    if (++t.cell_cursor == s.W) t.cell_cursor = 0;
    bool wrapped = false;
    while (marks[std::size_t(t.cell_cursor)]) {
      if (++t.cell_cursor < s.W) continue;
      if (wrapped) break;
      t.cell_cursor = 0;
      wrapped = true;
    }
    // Every column has started a diagonal: start again from the first.
    if (t.cell_cursor >= s.W) t.cell_cursor = 0;
    marks[std::size_t(t.cell_cursor)] = 1;
  }
}

void SplitVerticalIn(Step& s) {
  const int w = (s.Of(s.W)) / 2;
  if (w == 0) return;
  s.Part(0, 0, w, s.H);
  s.Part(s.W - w, 0, w, s.H);
}
void SplitVerticalOut(Step& s) {
  const int w = s.Of(s.W);
  s.Part((s.W - w) / 2, 0, w, s.H);
}
void SplitHorizontalIn(Step& s) {
  const int h = (s.Of(s.H)) / 2;
  s.Part(0, 0, s.W, h);
  s.Part(0, s.H - h, s.W, h);
}
void SplitHorizontalOut(Step& s) {
  const int h = s.Of(s.H);
  s.Part(0, (s.H - h) / 2, s.W, h);
}

int DiagonalReach(const Step& s) { return s.Of(s.W + s.H); }
void DiagonalTopRight(Step& s) {
  const int n = DiagonalReach(s);
  for (int i = 0; i < n; ++i) s.Part(s.W + i - n, i, n - i, 1);
}
void DiagonalBottomRight(Step& s) {
  const int n = DiagonalReach(s);
  for (int i = 0; i < n; ++i) s.Part(s.W + i - n, s.H - i, n - i, 1);
}
void DiagonalTopLeft(Step& s) {
  const int n = DiagonalReach(s);
  for (int i = 0; i < n; ++i) s.Part(0, i, n - i, 1);
}
void DiagonalBottomLeft(Step& s) {
  const int n = DiagonalReach(s);
  for (int i = 0; i < n; ++i) s.Part(0, s.H - i, n - i, 1);
}

void RandomRows(Step& s) {
  const auto& order = s.state.LineOrder();
  if (order.size() != std::size_t(s.H)) return;
  for (int k = static_cast<int>(std::int64_t(s.c - 1) * s.H / s.d); k < s.Of(s.H); ++k)
    s.Part(0, order[std::size_t(k)], s.W, 1);
}

void RandomColumns(Step& s) {
  const auto& order = s.state.CellOrder();
  if (order.size() != std::size_t(s.W)) return;
  for (int k = static_cast<int>(std::int64_t(s.c - 1) * s.W / s.d); k < s.Of(s.W); ++k)
    s.Part(order[std::size_t(k)], 0, 1, s.H);
}

using EffectFn = void (*)(Step&);

// Indexed by effect number; entry 0 (none) draws nothing.
constexpr std::array<EffectFn, kLastDrawnEffect + 1> kEffects = {
    nullptr,
    BoxIn,
    BoxOut,
    CircleIn,
    CircleOut,
    WipeUp,
    WipeDown,
    WipeRight,
    WipeLeft,
    VerticalBlinds,
    HorizontalBlinds,
    CheckerAcross,
    CheckerDown,
    Dissolve,
    SplitVerticalIn,
    SplitVerticalOut,
    SplitHorizontalIn,
    SplitHorizontalOut,
    DiagonalTopRight,
    DiagonalBottomRight,
    DiagonalTopLeft,
    DiagonalBottomLeft,
    RandomRows,
    RandomColumns,
};

// `from` less the rectangles of `holes` (sorted by top, none taller than `tallest`), as
// rectangles added to `out`.
void Subtract(const Rect& from, const std::vector<Rect>& holes, int tallest, std::vector<Rect>& out) {
  std::vector<Rect> pieces{from}, next;
  auto hole = std::lower_bound(holes.begin(), holes.end(), from.top - tallest + 1,
                               [](const Rect& r, int top) { return r.top < top; });
  for (; hole != holes.end() && hole->top < from.bottom && !pieces.empty(); ++hole) {
    next.clear();
    for (const Rect& piece : pieces)
      platform::ForEachPartOutside(piece, *hole, [&next](const Rect& part) { next.push_back(part); });
    pieces.swap(next);
  }
  out.insert(out.end(), pieces.begin(), pieces.end());
}

// The square around the circle of radius `outer` at the picture's centre, less a square well
// inside the circle of radius `inner`, within the picture.
void Ring(const Step& s, int outer, int inner, std::vector<Rect>& out) {
  const int cx = s.W / 2, cy = s.H / 2;
  const Rect box = Rect{cx - outer, cy - outer, cx + outer, cy + outer}.Intersect({0, 0, s.W, s.H});
  if (box.IsEmpty()) return;
  // Two pixels spare for the edge of the clip.
  const int half = static_cast<int>(inner / std::sqrt(2.0)) - 2;
  if (half <= 0) {
    out.push_back(box);
    return;
  }
  Subtract(box, {{cx - half, cy - half, cx + half, cy + half}}, 2 * half, out);
}

// What step c changed from the steps before it, in picture coordinates.
void ChangedParts(const Step& s, int effect, std::vector<Rect>& changed) {
  // These draw only what the step adds.
  if (effect == 13 || effect == 22 || effect == 23) {
    changed = s.parts;
    return;
  }
  Step before{s.state, s.dc, s.x, s.y, s.picture, s.W, s.H, s.c - 1, s.d, {}};
  if (effect == 3 || effect == 4) {
    // Between two steps the circle's edge moves from one radius to the other.
    const int D = s.state.cell_cursor;
    if (effect == 3) {
      const int r = (D - s.Of(D)) / 2;
      if (r > 0) Ring(s, (D - before.Of(D)) / 2, r, changed);
    } else {
      const int r = s.Of(D) / 2;
      if (r > 0) Ring(s, r, before.Of(D) / 2, changed);
    }
    return;
  }
  // The others draw everything revealed so far: what is new is what the step before left out.
  if (s.c > 1) kEffects[std::size_t(effect)](before);
  std::sort(before.parts.begin(), before.parts.end(), [](const Rect& a, const Rect& b) { return a.top < b.top; });
  int tallest = 0;
  for (const Rect& r : before.parts) tallest = std::max(tallest, r.Height());
  for (const Rect& part : s.parts) Subtract(part, before.parts, tallest, changed);
}

}  // namespace

void PrepareTransitionState(CTransition& state, int effect, int width, int height) {
  switch (effect) {
    case 3:
    case 4:
      state.cell_cursor =
          static_cast<int>(std::sqrt(static_cast<double>(width) * width + static_cast<double>(height) * height));
      break;
    case 13:
      if (width <= 0 || height <= 0) break;
      state.cell_cursor = 0;
      state.line_cursor = 0;
      state.PrepareRandomOrder(width, height);
      state.CellMarks()[0] = 1;
      break;
    case 22: state.PrepareRandomOrder(0, height); break;
    case 23: state.PrepareRandomOrder(width, 0); break;
    default: break;
  }
}

namespace {

void DrawStep(CTransition& state, DeviceContext& dc, int x, int y, const CBmp& picture, int effect, int step, int steps,
              bool prepared, std::vector<Rect>* changed, bool only_changed) {
  if (changed) changed->clear();
  if (!IsDrawnEffect(effect) || steps <= 0 || step < 1 || step > steps) return;
  if (picture.Width() <= 0 || picture.Height() <= 0) return;
  if (step == 1 && !prepared) PrepareTransitionState(state, effect, picture.Width(), picture.Height());
  Step s{state, dc, x, y, picture, picture.Width(), picture.Height(), step, steps, {}};
  kEffects[std::size_t(effect)](s);
  std::vector<Rect> circle_within;
  if (changed) {
    ChangedParts(s, effect, *changed);
    // The circles draw through their clip, not by parts: only where the edge moved.
    if (only_changed) {
      if (effect == 3 || effect == 4)
        circle_within = *changed;
      else
        s.parts = *changed;
    }
    for (Rect& r : *changed) r = r.Offset(x, y);
  }
  if (effect == 3 || effect == 4) {
    // Nothing changed, nothing to draw.
    if (only_changed && circle_within.empty()) return;
    DrawThroughCircle(s, circle_within);
    return;
  }
  DrawParts(s);
}

}  // namespace

void DrawTransitionStep(CTransition& state, DeviceContext& dc, int x, int y, const CBmp& picture, int effect, int step,
                        int steps, bool prepared, std::vector<Rect>* changed) {
  DrawStep(state, dc, x, y, picture, effect, step, steps, prepared, changed, false);
}

void DrawTransitionChange(CTransition& state, DeviceContext& dc, int x, int y, const CBmp& picture, int effect,
                          int step, int steps, std::vector<Rect>& changed) {
  DrawStep(state, dc, x, y, picture, effect, step, steps, false, &changed, true);
}

int ResolvePageEffect(int effect) {
  if (effect == kTransitionRandom || effect == kTransitionRandomDrawn) return NextTitleRandom() % kLastDrawnEffect + 1;
  return IsDrawnEffect(effect) ? effect : 0;
}
