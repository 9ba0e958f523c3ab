#pragma once
// The vertical scroll bar of a text block that scrolls: drawn at the right of the text area,
// with an arrow box at each end and a thumb sized by the part of the text in view.

#include "platform/win/Geometry.h"

namespace platform {
class DeviceContext;
}

class CTextScrollBar {
 public:
  // As wide as the platform's vertical scroll bars.
  static constexpr int kWidth = 17;
  // One arrow click moves the text by this much.
  static constexpr int kLineStep = 16;

  enum class Part { None, Up, Down, PageUp, PageDown, Thumb };

  // `area`: the bar's rectangle; `content` and `view`: the text's full height and the height in
  // view; `scroll`: how far the text is scrolled.
  CTextScrollBar(const platform::Rect& area, int content, int view, int scroll);

  void Draw(platform::DeviceContext& dc) const;
  Part HitTest(platform::Point point) const;
  // The scroll offset that puts the thumb's top at `thumb_top` (clamped by the text).
  int ScrollForThumbTop(int thumb_top) const;
  const platform::Rect& Thumb() const { return thumb_; }

 private:
  bool CanScroll() const { return content_ > view_; }

  platform::Rect area_, up_, down_, track_, thumb_;
  int content_, view_;
};
