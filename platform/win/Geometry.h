#pragma once
// Points, sizes and rectangles in pixels, with the platform's conventions: a rectangle's
// right and bottom edges lie outside it.

#include <algorithm>

namespace platform {

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  int cx = 0;
  int cy = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  static Rect FromSize(int x, int y, int width, int height) { return {x, y, x + width, y + height}; }
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  bool Contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  Rect Offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
  Rect Union(const Rect& o) const {
    if (IsEmpty()) return o;
    if (o.IsEmpty()) return *this;
    return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right), std::max(bottom, o.bottom)};
  }
  Rect Intersect(const Rect& o) const {
    Rect r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
    return r.IsEmpty() ? Rect{} : r;
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// Calls `add` with the parts of `from` outside `hole`: the bands above and below the part they
// share, then those left and right of it, none empty; with `from` itself where they do not meet.
template <typename Add>
void ForEachPartOutside(const Rect& from, const Rect& hole, Add&& add) {
  const Rect cut = from.Intersect(hole);
  if (cut.IsEmpty()) {
    if (!from.IsEmpty()) add(from);
    return;
  }
  if (from.top < cut.top) add(Rect{from.left, from.top, from.right, cut.top});
  if (cut.bottom < from.bottom) add(Rect{from.left, cut.bottom, from.right, from.bottom});
  if (from.left < cut.left) add(Rect{from.left, cut.top, cut.left, cut.bottom});
  if (cut.right < from.right) add(Rect{cut.right, cut.top, from.right, cut.bottom});
}

}  // namespace platform
