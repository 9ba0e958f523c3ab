/*
 * Lays out and paints one level of menu entries for both the bar and its popups. LayoutMenuItems
 * measures the entries through CObjMenu::MeasureItems and converts the results to device
 * rectangles, MenuItemAt hit-tests those rectangles, and DrawMenuPanel paints a MenuPanel in a
 * fixed order: background colour, tiled picture, border, each entry's frame and then its text or
 * separator line, and finally the highlighted entry on top. The panel only borrows its items,
 * rectangles, style, font and pictures through pointers, so they must stay alive for the length of
 * the call.
 */
#include "objwnd/WndMenuPanel.h"

#include <algorithm>

#include "objwnd/ObjectFont.h"
#include "platform/win/DeviceContext.h"
#include "player/Bmp.h"
#include "player/WndObject.h"

using platform::COLORREF;
using platform::DeviceContext;
using platform::Rect;

namespace {

int Clamp(int value) { return std::clamp(value, 0, 255); }

// Adds the same delta to the red, green and blue bytes of a COLORREF (red in the low byte) and
// clamps each byte to 0..255. For example, grey 127 with +120 gives 247 per channel, and with -120
// gives 7.
COLORREF Shade(COLORREF base, int delta) {
  const int r = int(base & 0xFF), g = int((base >> 8) & 0xFF), b = int((base >> 16) & 0xFF);
  return platform::RGB(std::uint8_t(Clamp(r + delta)), std::uint8_t(Clamp(g + delta)), std::uint8_t(Clamp(b + delta)));
}

void Line(DeviceContext& dc, COLORREF colour, int x0, int y0, int x1, int y1) {
  dc.SetPen(colour);
  dc.MoveTo(x0, y0);
  dc.LineTo(x1, y1);
}

// Only the outline flag, or the shaded and arrows flags set together, draws a border; any other
// style leaves the edge unmarked. Outline wins when both are set.
void DrawBorder(DeviceContext& dc, const MenuStyle& style, COLORREF base, const Rect& r) {
  if (style.style_flags & kMenuOutline) {
    dc.SetPen(COLORREF(style.frame_color));
    dc.FrameRectangle(r);
  } else if ((style.style_flags & kMenuShaded) && (style.style_flags & kMenuSubItemArrows)) {
    // Light on the top and left, dark on the right and bottom, a softer line inside those.
    Line(dc, Shade(base, 120), r.left + 1, r.bottom - 1, r.left + 1, r.top + 1);
    // LineTo continues from where the previous Line ended and uses the pen it set, so each pair of
    // calls draws an L shape in one colour.
    dc.LineTo(r.right - 1, r.top + 1);
    Line(dc, Shade(base, -120), r.right - 1, r.top, r.right - 1, r.bottom - 1);
    dc.LineTo(r.left, r.bottom - 1);
    Line(dc, Shade(base, -60), r.right - 2, r.top + 1, r.right - 2, r.bottom - 2);
    dc.LineTo(r.left + 1, r.bottom - 2);
  }
}

// The entry's text and its sub-item arrow in the current text colour.
void DrawEntryText(DeviceContext& dc, const MenuPanel& panel, const CMenuItem& item, const Rect& r, COLORREF colour) {
  const MenuStyle& style = *panel.style;
  std::uint32_t align = platform::DT_CENTER;
  if (style.style_flags & kMenuAlignLeft)
    align = platform::DT_LEFT;
  else if (style.style_flags & kMenuAlignRight)
    align = platform::DT_RIGHT;
  // The indent grows with the zoom: a style indent of 4 at zoom 150 becomes 6 pixels on each side.
  // The 64-bit product keeps the multiplication from overflowing before EdgeWithinReach narrows
  // the result.
  const int indent = EdgeWithinReach(std::int64_t(panel.zoom) * style.text_indent / 100);
  Rect text{r.left + indent, r.top, r.right - indent, r.bottom};
  Rect measured = text;
  // DT_CALCRECT only measures, into a copy of the rectangle, so nothing is drawn here. The
  // measured height then centres the text vertically: an entry 20 high with text 14 high puts the
  // text top 3 pixels down.
  const int height = dc.DrawText(item.text, measured, platform::DT_CALCRECT | platform::DT_NOPREFIX);
  text.top = r.top + (r.Height() - height) / 2;
  text.bottom = text.top + height;
  dc.DrawText(item.text, text, platform::DT_NOPREFIX | align);
  if (!item.sub_items.empty() && (style.style_flags & kMenuSubItemArrows)) {
    // A right-pointing triangle: columns from right - 10 to right - 7, narrowing to the tip.
    const int middle = (r.top + r.bottom) / 2;
    // Column k spans middle-3+k up to middle+4-k, so the columns are 7, 5, 3 and 1 pixels high
    // moving right, with the tip at right-7.
    for (int k = 0; k <= 3; ++k) {
      dc.FillRect(Rect{r.right - 10 + k, middle - 3 + k, r.right - 9 + k, middle + 4 - k}, colour);
    }
  }
}

}  // namespace

// Measures in object coordinates with a screen measurer, then brings each rectangle and the extent
// into device range. rects is cleared first, so earlier contents are replaced rather than appended
// to.
void LayoutMenuItems(const MenuStyle& style, const LogFont& font, const std::vector<std::unique_ptr<CMenuItem>>& items,
                     std::vector<Rect>& rects, platform::Size& size) {
  ScreenTextMeasurer measurer;
  std::vector<ObjectRect> measured;
  ObjectPoint extent;
  CObjMenu::MeasureItems(style, font, items, measured, extent, measurer);
  rects.clear();
  for (const ObjectRect& r : measured) rects.push_back(WithinReach(r.left, r.top, r.right, r.bottom));
  size = {EdgeWithinReach(extent.x), EdgeWithinReach(extent.y)};
}

int MenuItemAt(const std::vector<Rect>& rects, platform::Point point) {
  for (std::size_t i = 0; i < rects.size(); ++i) {
    if (rects[i].Contains(point)) return int(i);
  }
  return -1;
}

// The last row and column of tiles are cut to what remains: a 30-wide picture over a 70-wide
// rectangle draws 30, 30 and 10 pixels. A zero-sized picture returns at once, which also keeps the
// loops from standing still.
void TileMenuPicture(DeviceContext& dc, const CBmp& picture, const Rect& rect) {
  const int w = picture.Width(), h = picture.Height();
  if (w <= 0 || h <= 0) return;
  for (int y = rect.top; y < rect.bottom; y += h) {
    for (int x = rect.left; x < rect.right; x += w) {
      picture.DrawRect(dc, x, y, std::min(w, rect.right - x), std::min(h, rect.bottom - y), 0, 0);
    }
  }
}

void DrawMenuPanel(DeviceContext& dc, const MenuPanel& panel, int x, int y) {
  const MenuStyle& style = *panel.style;
  const auto& items = *panel.items;
  const auto& rects = *panel.rects;
  // A background colour of -1 means no fill. Mid grey then serves only as the base that shaded
  // borders and separators are lightened or darkened from.
  const bool has_background = style.background_color != -1;
  const COLORREF base = has_background ? COLORREF(style.background_color) : platform::RGB(127, 127, 127);
  const Rect client = Rect::FromSize(x, y, panel.size.cx, panel.size.cy);

  const int saved = dc.SaveDC();
  if (has_background) dc.FillRect(client, base);
  if (panel.background) TileMenuPicture(dc, *panel.background, client);
  DrawBorder(dc, style, base, client);

  // The panel font has already been zoomed, so it is selected at 100 percent.
  dc.SelectFont(ZoomedPlatformFont(*panel.font, 100));
  dc.SetTextColor(COLORREF(style.text_color));
  dc.SetBkMode(platform::TRANSPARENT);
  const bool side_by_side = (style.style_flags & kMenuSideBySide) != 0;
  // The loop stops at the shorter of items and rects, so it never reads past the rectangles when
  // there are fewer of them than items.
  for (std::size_t i = 0; i < items.size() && i < rects.size(); ++i) {
    const Rect r = rects[i].Offset(x, y);
    if (style.style_flags & kMenuItemFrame) {
      dc.SetPen(COLORREF(style.frame_color));
      dc.FrameRectangle(r);
    }
    // A separator is a line through the middle of its entry, inset 3 pixels at both ends. The line
    // is vertical when entries sit side by side and horizontal otherwise. The shaded style adds a
    // darker line one pixel to the left of it or above it.
    if (items[i]->IsSeparator()) {
      const bool shaded = (style.style_flags & kMenuShaded) != 0;
      const COLORREF colour = shaded ? Shade(base, 120) : COLORREF(style.separator_color);
      if (side_by_side) {
        const int mid = (r.left + r.right) / 2;
        Line(dc, colour, mid, r.top + 3, mid, r.bottom - 3);
        if (shaded) Line(dc, Shade(base, -60), mid - 1, r.top + 3, mid - 1, r.bottom - 3);
      } else {
        const int mid = (r.top + r.bottom) / 2;
        Line(dc, colour, r.left + 3, mid, r.right - 3, mid);
        if (shaded) Line(dc, Shade(base, -60), r.left + 3, mid - 1, r.right - 3, mid - 1);
      }
      continue;
    }
    DrawEntryText(dc, panel, *items[i], r, COLORREF(style.text_color));
  }

  // The highlighted entry is painted a second time, over its normal painting. Negative or
  // out-of-range indices and separators never get this highlight.
  if (panel.hot >= 0 && std::size_t(panel.hot) < items.size() && std::size_t(panel.hot) < rects.size() &&
      !items[std::size_t(panel.hot)]->IsSeparator()) {
    const Rect local = rects[std::size_t(panel.hot)];
    const Rect r = local.Offset(x, y);
    if (style.hot_background_color != -1) {
      dc.FillRect(r, COLORREF(style.hot_background_color));
    } else if (panel.hot_background) {
      // The hot background is in panel coordinates, so it is read at the entry's local position.
      // Because that picture can cover the panel edge, the border is drawn again afterwards.
      panel.hot_background->DrawRect(dc, r.left, r.top, r.Width(), r.Height(), local.left, local.top);
      DrawBorder(dc, style, base, client);
    }
    dc.SetTextColor(COLORREF(style.hot_text_color));
    DrawEntryText(dc, panel, *items[std::size_t(panel.hot)], r, COLORREF(style.hot_text_color));
  }
  // Restoring the saved state drops the pen, font, text colour and background mode chosen above.
  dc.RestoreDC(saved);
}
