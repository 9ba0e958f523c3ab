/*
 * Lays out a framed title for printing. The content frame is chosen from the layout number's
 * position flags. The other frames become fixed entries, each placed either at an offset or after
 * the content page, and each carrying its on-screen pane's current page or else the frame's first
 * page. DrawFixedFrames then renders those pages around a given content page and draws the black
 * border bars.
 */
#include "player/PrintFrames.h"

#include <algorithm>
#include <cstdint>

#include "model/ObjectTag.h"
#include "model/Plate.h"
#include "platform/win/DeviceContext.h"
#include "player/PageRender.h"
#include "player/PaneLayout.h"
#include "player/VeltryView.h"
#include "player/WndPage.h"
#include "player/WndTitle.h"

namespace {

// The window frame's width on the desktop the titles were made for.
constexpr int kFixedFrameBorder = 3;

struct FrameInfo {
  CPlate* node = nullptr;
  std::int32_t flags = 0;
  int width = 0, height = 0;
};

// Returns the exact position flags of the content frame for each layout, or -1 for other numbers.
std::int32_t ContentPosition(std::int32_t layout) {
  switch (layout) {
    case 1:
    case 7: return kFrameRight;
    case 2:
    case 4:
    case 8: return kFrameRight | kFrameBottom;
    case 3:
    case 6: return kFrameBottom;
    case 5: return kFrameTop;
    case 9: return kFrameLeft;
    default: return -1;
  }
}

// Matching is exact, so a frame flagged left|top does not count as left. Returns 0 when no frame
// matches.
int WidthAt(const std::vector<FrameInfo>& frames, std::int32_t flags) {
  for (const FrameInfo& frame : frames) {
    if (frame.flags == flags) return frame.width;
  }
  return 0;
}

int HeightAt(const std::vector<FrameInfo>& frames, std::int32_t flags) {
  for (const FrameInfo& frame : frames) {
    if (frame.flags == flags) return frame.height;
  }
  return 0;
}

}  // namespace

PrintFrameLayout LayOutFramesForPrinting(CPlate& title, CVeltryView* view) {
  PrintFrameLayout layout;
  // The first layout setting holds the layout number.
  const std::int32_t number = title.layout[0];
  const std::int32_t content_position = ContentPosition(number);
  auto* panes = view ? dynamic_cast<CWndTitle*>(view->GetPageHost()) : nullptr;
  std::vector<FrameInfo> frames;
  for (const auto& child : title.Children()) {
    auto* frame = dynamic_cast<CPlate*>(child.get());
    if (!frame || frame->GetTag() != tags::FRAM) continue;
    FrameInfo info{frame, frame->layout[CWndTitle::kFramePositionSetting]};
    std::int32_t width = 0, height = 0;
    frame->GetPageSize(width, height);
    info.width = width;
    info.height = height;
    frames.push_back(info);
  }
  for (const FrameInfo& frame : frames) {
    // If several frames match, the first one becomes the content frame.
    if (frame.flags == content_position && !layout.content) layout.content = frame.node;
  }
  // With no content frame, the layout is returned with content null, and DrawFixedFrames then
  // draws nothing.
  if (!layout.content) return layout;
  // A nonzero second setting turns on border bars 3 units wide.
  if (title.layout[1] != 0) layout.border = kFixedFrameBorder;

  int fixed_x = 0, fixed_y = 0;
  bool fixed_after_x = false, fixed_after_y = false;
  switch (number) {
    case 1:
    case 7:
      // The content sits right of the left frame, so the offset, extra width and bar position are
      // all the left frame's width.
      layout.extra_width = layout.left = WidthAt(frames, kFrameLeft);
      layout.column_bar = layout.left;
      break;
    case 3:
    case 6:
      layout.extra_height = layout.top = HeightAt(frames, kFrameTop);
      layout.row_bar = layout.top;
      break;
    case 5:
      // The content sits on top, so the bottom frame goes after the content's height, with its bar
      // there (-2).
      layout.extra_height = HeightAt(frames, kFrameBottom);
      fixed_after_y = true;
      layout.row_bar = -2;
      break;
    case 9:
      layout.extra_width = WidthAt(frames, kFrameRight);
      fixed_after_x = true;
      layout.column_bar = -2;
      break;
    default:
      // Layouts 2, 4 and 8 take the widest left-side frame and the tallest top-side frame as the
      // content's offset.
      for (const FrameInfo& frame : frames) {
        if (frame.flags & kFrameLeft) layout.extra_width = std::max(layout.extra_width, frame.width);
        if (frame.flags & kFrameTop) layout.extra_height = std::max(layout.extra_height, frame.height);
      }
      layout.left = layout.extra_width;
      layout.top = layout.extra_height;
      layout.column_bar = layout.left;
      layout.row_bar = layout.top;
      break;
  }
  // Whatever lies past a bar moves on by the bar's width.
  if (layout.border && layout.column_bar >= 0) layout.left += layout.border;
  // Only bars at fixed positions push the content. For example, a left width of 200 with border 3
  // puts the content at 203. Bars marked -2 are allowed for when drawing.
  if (layout.border && layout.row_bar >= 0) layout.top += layout.border;

  for (const FrameInfo& frame : frames) {
    if (frame.node == layout.content) continue;
    PrintFrameLayout::Fixed fixed;
    fixed.x = fixed_x;
    fixed.y = fixed_y;
    if (number == 2 || number == 4 || number == 8) {
      // Frames only on the right or only at the bottom move past the content's offset. For
      // example, layout 4's top-right frame gets x = left.
      if ((frame.flags & kFrameRight) && !(frame.flags & kFrameLeft)) fixed.x = layout.left;
      if ((frame.flags & kFrameBottom) && !(frame.flags & kFrameTop)) fixed.y = layout.top;
    }
    fixed.after_content_x = fixed_after_x;
    fixed.after_content_y = fixed_after_y;
    if (panes) {
      for (int i = 0; i < panes->PaneCount(); ++i) {
        if (panes->PaneFrame(i) == frame.node) fixed.window = panes->PanePage(i);
      }
    }
    fixed.page = fixed.window ? fixed.window->GetCurrentPage() : nullptr;
    // Without an on-screen pane or its current page, the frame's first page is used, and frames
    // with no page are left out.
    if (!fixed.page) fixed.page = frame.node->GetFirstPage();
    if (fixed.page) layout.fixed.push_back(fixed);
  }
  return layout;
}

void DrawFixedFrames(platform::DeviceContext& dc, const PrintFrameLayout& layout, int x, int y, int width, int height) {
  if (!layout.content) return;
  // Frames placed after the content move by its size plus one border, so width 600 with border 3
  // gives 603.
  const int after_x = width + layout.border;
  const int after_y = height + layout.border;
  for (const PrintFrameLayout::Fixed& fixed : layout.fixed) {
    const int left = x + fixed.x + (fixed.after_content_x ? after_x : 0);
    const int top = y + fixed.y + (fixed.after_content_y ? after_y : 0);
    RenderPageToBitmap(dc, fixed.window, *fixed.page, -1, -1, left, top, fixed.window == nullptr);
  }
  if (!layout.border) return;
  const int total_width = width + layout.extra_width + layout.border;
  const int total_height = height + layout.extra_height + layout.border;
  // A value of -1 draws no bar, and -2 puts it just after the content. Each bar spans the full
  // total height or width.
  if (layout.column_bar != -1) {
    const int bar_x = layout.column_bar == -2 ? width : layout.column_bar;
    dc.FillRect(platform::Rect::FromSize(x + bar_x, y, layout.border, total_height), platform::RGB(0, 0, 0));
  }
  if (layout.row_bar != -1) {
    const int bar_y = layout.row_bar == -2 ? height : layout.row_bar;
    dc.FillRect(platform::Rect::FromSize(x, y + bar_y, total_width, layout.border), platform::RGB(0, 0, 0));
  }
}
