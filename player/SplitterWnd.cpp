/*
 * Lays out a fixed grid of borrowed pane windows inside a child window. CreateStatic sets the grid
 * size and empties every cell. SetPane fills a cell and records the pane's size as its column's
 * width and its row's height. RecalcLayout, also run on every resize, moves each created pane to
 * the rectangle GetPaneRect computes with LayOut from the current client size. A kMsgPageFocus
 * message from one of the splitter's own panes is passed to OnPaneFocus.
 */
#include "player/SplitterWnd.h"

#include <algorithm>

#include "platform/win/DeviceContext.h"
#include "player/PageMessages.h"

namespace {

// The desktop's face colour, which split bars and the gaps between panes show.
constexpr platform::COLORREF kSplitBarColour = 0xF0F0F0;

// Offsets and sizes along one axis: every cell but the last at its ideal size, cut to what is
// left; the last takes the rest.
std::vector<std::pair<int, int>> LayOut(const std::vector<int>& ideal, int total, int gap) {
  std::vector<std::pair<int, int>> cells(ideal.size());
  int position = 0;
  for (std::size_t i = 0; i < ideal.size(); ++i) {
    const int left = std::max(0, total - position);
    // For example, ideals {100, 200, 50} with total 250 and gap 4 give {0,100}, {104,146} and
    // {254,0}. The middle cell is cut to what is left, and the last cell gets nothing and starts
    // beyond the total.
    const int size = i + 1 == ideal.size() ? left : std::clamp(ideal[i], 0, left);
    cells[i] = {position, size};
    position += size + gap;
  }
  return cells;
}

}  // namespace

bool CSplitterWnd::CreateStatic(platform::Window& parent, int rows, int columns, int bar, const platform::Rect& rect,
                                bool visible) {
  if (rows < 1 || columns < 1) return false;
  rows_ = rows;
  columns_ = columns;
  bar_ = std::max(0, bar);
  // A column or row no pane has set yet has an ideal of 0, so it collapses unless it is the last.
  ideal_widths_.assign(std::size_t(columns), 0);
  ideal_heights_.assign(std::size_t(rows), 0);
  panes_.assign(std::size_t(rows * columns), nullptr);
  platform::WindowParams params;
  params.kind = platform::WindowKind::Child;
  params.parent = &parent;
  params.class_name = u"MarivelSplitter";
  params.rect = rect;
  params.visible = visible;
  return Create(params);
}

bool CSplitterWnd::SetPane(int row, int column, platform::Window& window, platform::Size ideal) {
  // A taken cell is refused; DeleteView has to empty it first.
  if (!InGrid(row, column) || panes_[std::size_t(Index(row, column))]) return false;
  panes_[std::size_t(Index(row, column))] = &window;
  // Panes sharing a column or row overwrite its ideal, so the last one set wins.
  ideal_widths_[std::size_t(column)] = ideal.cx;
  ideal_heights_[std::size_t(row)] = ideal.cy;
  // Before the splitter window exists this does nothing, and the panes are placed on the first
  // OnSize.
  RecalcLayout();
  return true;
}

platform::Window* CSplitterWnd::GetPane(int row, int column) const {
  return InGrid(row, column) ? panes_[std::size_t(Index(row, column))] : nullptr;
}

void CSplitterWnd::DeleteView(int row, int column) {
  if (InGrid(row, column)) panes_[std::size_t(Index(row, column))] = nullptr;
}

platform::Rect CSplitterWnd::GetPaneRect(int row, int column) const {
  if (!InGrid(row, column)) return {};
  const platform::Rect client = ClientRect();
  // Both axes are laid out again on every call, once for each pane during RecalcLayout.
  const auto xs = LayOut(ideal_widths_, client.Width(), bar_);
  const auto ys = LayOut(ideal_heights_, client.Height(), bar_);
  const auto [x, width] = xs[std::size_t(column)];
  const auto [y, height] = ys[std::size_t(row)];
  return platform::Rect::FromSize(x, y, width, height);
}

void CSplitterWnd::RecalcLayout() {
  if (!IsCreated()) return;
  for (int row = 0; row < rows_; ++row) {
    for (int column = 0; column < columns_; ++column) {
      platform::Window* pane = GetPane(row, column);
      // Panes not yet created are skipped and only placed on a later layout.
      if (pane && pane->IsCreated()) pane->Move(GetPaneRect(row, column));
    }
  }
  // The whole client area is repainted so the gaps between panes show the bar colour again.
  Invalidate();
}

void CSplitterWnd::OnSize(platform::Size) { RecalcLayout(); }

void CSplitterWnd::OnPaint(platform::DeviceContext& dc) {
  // The panes paint themselves; what shows between them is the split bars.
  dc.FillRect(ClientRect(), kSplitBarColour);
}

platform::LRESULT CSplitterWnd::OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) {
  if (message == kMsgPageFocus) {
    // wParam: the handle of the pane's page window.
    platform::Window* pane = platform::Window::FromHandle(platform::WindowHandle(wparam));
    // Messages from windows that are not the splitter's own panes are still taken as handled and
    // go no further.
    if (pane && pane->Parent() == this) OnPaneFocus(*pane);
    return 0;
  }
  return platform::Window::OnMessage(message, wparam, lparam);
}
