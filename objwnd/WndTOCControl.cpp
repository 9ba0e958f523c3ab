/*
 * Runs a table-of-contents control the player draws itself, as a list, a tree or a drop-down, plus
 * the popup list a drop-down opens. Entries are kept in one vector and linked into a tree by
 * indices, and the rows on show are derived from that vector and cached until an add or an
 * expansion marks them stale. Input handlers change the selection, the expansions and the top row,
 * and the owner hears of choices and expansions. List and drop-down entries are drawn by the
 * owner, while tree rows are drawn here. The popup posts its choice back, and the control closes
 * it from its own message handler.
 */
#include "objwnd/WndTOCControl.h"

#include <algorithm>

#include "objwnd/WndTOCIcons.h"
#include "platform/win/DeviceContext.h"
#include "platform/win/Input.h"

using platform::COLORREF;
using platform::DeviceContext;
using platform::MouseEvent;
using platform::Point;
using platform::Rect;

namespace {

constexpr COLORREF kBorder = platform::RGB(100, 100, 100);
constexpr COLORREF kLines = platform::RGB(160, 160, 160);
constexpr COLORREF kButtonFace = platform::RGB(240, 240, 240);
constexpr COLORREF kThumb = platform::RGB(192, 192, 192);
constexpr COLORREF kWhite = platform::RGB(255, 255, 255);
constexpr COLORREF kBlack = 0;
// Rows a notch of the wheel (a delta of 120) scrolls.
constexpr int kWheelRows = 3;
constexpr int kWheelNotch = 120;

// Four one-pixel rows, 7, 5, 3 and 1 pixels wide, each centred on cx, form a triangle pointing
// down.
void DownArrow(DeviceContext& dc, int cx, int cy, COLORREF colour) {
  for (int k = 0; k < 4; ++k) dc.FillRect(Rect{cx - 3 + k, cy - 1 + k, cx + 4 - k, cy + k}, colour);
}

// The rows a turn of the wheel scrolls, positive towards the top; what a fine-stepped wheel
// turns short of a row is kept in `rest` for its next step.
int WheelRows(int& rest, int delta) {
  // A whole notch of 120 gives 3 rows and leaves nothing. Fine steps of 30 give 90 and no row,
  // then 180, which gives 1 row and keeps 60. A notch of -120 gives -3, because the division
  // truncates towards zero for both signs.
  rest += delta * kWheelRows;
  const int rows = rest / kWheelNotch;
  rest -= rows * kWheelNotch;
  return rows;
}

}  // namespace

CTOCControl::CTOCControl(TocControlKind kind, ITocControlOwner& owner) : kind_(kind), owner_(owner) {}

CTOCControl::~CTOCControl() {
  // The open list holds a reference to this control, so it is destroyed while the control is still
  // whole.
  dropped_.reset();
  Destroy();
}

bool CTOCControl::Create(platform::Window& parent, const Rect& rect, int control_id, const TocControlLook& look) {
  look_ = look;
  platform::WindowParams params;
  params.kind = platform::WindowKind::Child;
  params.parent = &parent;
  params.class_name = u"MarivelContents";
  params.rect = rect;
  params.control_id = control_id;
  params.style = platform::WS_TAKES_FOCUS;
  params.visible = true;
  return platform::Window::Create(params);
}

int CTOCControl::AddEntry(CPlate* node, std::u16string text, int image, int parent) {
  const int index = int(entries_.size());
  TocEntry entry;
  entry.node = node;
  entry.text = std::move(text);
  entry.image = image;
  // Only a tree nests, and only an earlier entry can be a parent, so every link points back to an
  // entry that already exists and entry 0 is always a root.
  if (kind_ != TocControlKind::Tree || parent < 0 || parent >= index) parent = -1;
  entry.parent = parent;
  entry.level = parent >= 0 ? entries_[std::size_t(parent)].level + 1 : 0;
  entries_.push_back(std::move(entry));
  if (parent >= 0) {
    // The last child is tracked so that appending needs no walk. Adding A at the root, then B and
    // C under A, sets A's first child to 1, B's next sibling to 2 and A's last child to 2.
    TocEntry& up = entries_[std::size_t(parent)];
    if (up.last_child >= 0)
      entries_[std::size_t(up.last_child)].next_sibling = index;
    else
      up.first_child = index;
    up.last_child = index;
  } else {
    if (last_root_ >= 0) entries_[std::size_t(last_root_)].next_sibling = index;
    last_root_ = index;
  }
  // emplace leaves an existing key alone, so a node added twice keeps its first entry.
  by_node_.emplace(node, index);
  rows_dirty_ = true;
  return index;
}

int CTOCControl::FindItem(const CPlate* node) const {
  if (!node) return -1;
  const auto found = by_node_.find(node);
  return found == by_node_.end() ? -1 : found->second;
}

const std::vector<int>& CTOCControl::Rows() const {
  if (!rows_dirty_) return rows_;
  // The entry-to-row map is rebuilt as well, and entries under collapsed branches keep -1.
  rows_.clear();
  row_of_.assign(entries_.size(), -1);
  if (kind_ != TocControlKind::Tree) {
    for (std::size_t i = 0; i < entries_.size(); ++i) rows_.push_back(int(i));
  } else {
    // Depth first through the expanded branches.
    std::vector<int> stack;
    // The roots are chained by next_sibling from entry 0.
    for (int root = entries_.empty() ? -1 : 0; root >= 0; root = entries_[std::size_t(root)].next_sibling) {
      stack.push_back(root);
      while (!stack.empty()) {
        const int at = stack.back();
        stack.pop_back();
        rows_.push_back(at);
        const TocEntry& entry = entries_[std::size_t(at)];
        if (!entry.expanded) continue;
        std::vector<int> children;
        for (int child = entry.first_child; child >= 0; child = entries_[std::size_t(child)].next_sibling)
          children.push_back(child);
        // Children are pushed in reverse so the first child is popped first, which gives
        // pre-order: a parent, then each of its expanded subtrees in turn.
        stack.insert(stack.end(), children.rbegin(), children.rend());
      }
    }
  }
  for (std::size_t row = 0; row < rows_.size(); ++row) row_of_[std::size_t(rows_[row])] = int(row);
  rows_dirty_ = false;
  return rows_;
}

int CTOCControl::RowOf(int entry) const {
  // Called for its side effect of rebuilding row_of_ when it is stale.
  Rows();
  return entry >= 0 && std::size_t(entry) < row_of_.size() ? row_of_[std::size_t(entry)] : -1;
}

Rect CTOCControl::Content() const {
  Rect r = ClientRect();
  if (kind_ == TocControlKind::DropDown) return r;
  // The border takes one pixel on each side.
  if (look_.border) r = Rect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  if (HasScrollBar()) r.right -= kScrollBarWidth;
  return r;
}

int CTOCControl::VisibleRows() const {
  Rect r = ClientRect();
  if (look_.border) r.bottom -= 2;
  // Never less than 1 row. A client 202 pixels tall with a border and rows of 20 shows 200 / 20 =
  // 10 rows.
  return std::max(1, r.Height() / std::max(1, look_.row_height));
}

bool CTOCControl::HasScrollBar() const {
  return kind_ != TocControlKind::DropDown && int(Rows().size()) > VisibleRows();
}

void CTOCControl::ScrollTo(int top) {
  // With 25 rows and 10 visible, the top row stays within 0 to 15. The clamp also runs when the
  // row count or the height shrinks, through OnSize and Expand.
  const int most = std::max(0, int(Rows().size()) - VisibleRows());
  top = std::clamp(top, 0, most);
  if (top == top_row_) return;
  top_row_ = top;
  Invalidate();
}

void CTOCControl::EnsureVisible(int entry) {
  if (entry < 0) return;
  if (kind_ == TocControlKind::Tree) {
    // Expands every collapsed ancestor so the entry gets a row.
    for (int up = entries_[std::size_t(entry)].parent; up >= 0; up = entries_[std::size_t(up)].parent) {
      if (!entries_[std::size_t(up)].expanded) {
        entries_[std::size_t(up)].expanded = true;
        rows_dirty_ = true;
      }
    }
  }
  if (kind_ == TocControlKind::DropDown) return;
  // Scrolls by as little as needed. With the top at 0 and 10 rows visible, row 14 scrolls the top
  // to 5.
  const int row = RowOf(entry);
  if (row < top_row_)
    ScrollTo(row);
  else if (row >= top_row_ + VisibleRows())
    ScrollTo(row - VisibleRows() + 1);
}

void CTOCControl::Select(int entry, TocSelectCause cause) {
  // An index past the end clears the selection.
  if (entry >= int(entries_.size())) entry = -1;
  if (entry == selection_) return;
  selection_ = entry;
  EnsureVisible(entry);
  Invalidate();
  // List and drop-down owners hear only of the learner's choices, while a tree reports every
  // change.
  if (kind_ == TocControlKind::Tree || cause != TocSelectCause::Program) owner_.OnTocSelChange(entry, cause);
}

void CTOCControl::SetSelection(int entry) { Select(entry, TocSelectCause::Program); }

void CTOCControl::Expand(int entry, bool expand) {
  if (kind_ != TocControlKind::Tree || entry < 0 || entry >= int(entries_.size())) return;
  TocEntry& item = entries_[std::size_t(entry)];
  // Entries without children, and requests that match the current state, do nothing and report
  // nothing.
  if (item.first_child < 0 || item.expanded == expand) return;
  item.expanded = expand;
  rows_dirty_ = true;
  // A selection inside the collapsed branch moves up to the branch.
  if (!expand && selection_ >= 0) {
    for (int up = entries_[std::size_t(selection_)].parent; up >= 0; up = entries_[std::size_t(up)].parent) {
      if (up == entry) {
        Select(entry, TocSelectCause::Program);
        break;
      }
    }
  }
  // Re-clamps the top row, since the row count has changed.
  ScrollTo(top_row_);
  Invalidate();
  owner_.OnTocItemExpanded(entry);
}

Rect CTOCControl::EntryRect(int entry) const {
  if (kind_ == TocControlKind::DropDown) {
    // A closed drop-down shows only its selected entry, across its whole client area.
    return entry >= 0 && entry == selection_ ? ClientRect() : Rect{};
  }
  const int row = RowOf(entry);
  if (row < top_row_ || row >= top_row_ + VisibleRows()) return {};
  const Rect content = Content();
  const int top = content.top + (row - top_row_) * look_.row_height;
  return Rect{content.left, top, content.right, top + look_.row_height};
}

Rect CTOCControl::ButtonRect(int entry) const {
  const Rect row = EntryRect(entry);
  if (row.IsEmpty() || kind_ != TocControlKind::Tree) return {};
  // The button is 9 by 9 pixels, centred in the entry's own column: level × 19 + 9 pixels in from
  // the row's left edge.
  const int cx = row.left + entries_[std::size_t(entry)].level * kTreeIndent + kTreeIndent / 2;
  const int cy = (row.top + row.bottom) / 2;
  return Rect{cx - 4, cy - 4, cx + 5, cy + 5};
}

void CTOCControl::DrawTreeRow(DeviceContext& dc, const Rect& row, int entry) {
  const TocEntry& item = entries_[std::size_t(entry)];
  const int cy = (row.top + row.bottom) / 2;
  // Lines: through the levels above that go on below this row, then this row's own.
  dc.SetPen(kLines);
  // An ancestor's column carries a line through this row only when that ancestor has a later
  // sibling, that is, when its branch goes on below.
  for (int up = item.parent, level = item.level - 1; up >= 0; up = entries_[std::size_t(up)].parent, --level) {
    if (entries_[std::size_t(up)].next_sibling < 0) continue;
    const int x = row.left + level * kTreeIndent + kTreeIndent / 2;
    dc.MoveTo(x, row.top);
    dc.LineTo(x, row.bottom);
  }
  const int cx = row.left + item.level * kTreeIndent + kTreeIndent / 2;
  // The very first root has nothing above it, so its line starts at the middle of the row, and a
  // last sibling's line stops just below the middle.
  const bool first_root = item.parent < 0 && entry == 0;
  dc.MoveTo(cx, first_root ? cy : row.top);
  dc.LineTo(cx, item.next_sibling >= 0 ? row.bottom : cy + 1);
  dc.MoveTo(cx, cy);
  dc.LineTo(cx + kTreeIndent / 2 + 1, cy);
  if (item.first_child >= 0) {
    const Rect box{cx - 4, cy - 4, cx + 5, cy + 5};
    dc.FillRect(box, kWhite);
    dc.SetPen(kLines);
    dc.FrameRectangle(box);
    dc.FillRect(Rect{cx - 2, cy, cx + 3, cy + 1}, kBlack);
    // A minus sign is always drawn, and a collapsed branch adds the vertical stroke that turns it
    // into a plus.
    if (!item.expanded) dc.FillRect(Rect{cx, cy - 2, cx + 1, cy + 3}, kBlack);
  }
  int x = row.left + (item.level + 1) * kTreeIndent;
  if (look_.icons) {
    DrawTocIcon(dc, item.image, x + 1, row.top + (row.Height() - look_.icon_size) / 2, look_.icon_size);
    x += look_.icon_size + 3;
  }
  const platform::Size extent = dc.GetTextExtent(item.text);
  // The highlight covers the text's width plus 4 pixels, cut at the row's right edge.
  Rect text{x, row.top + 1, std::min(row.right, x + extent.cx + 4), row.bottom - 1};
  COLORREF colour = look_.text_colour;
  if (entry == selection_) {
    dc.FillRect(text, kHighlight);
    colour = kWhite;
  }
  dc.SetTextColor(colour);
  Rect at{text.left + 2, row.top, row.right, row.bottom};
  dc.DrawText(item.text, at, platform::DT_VCENTER | platform::DT_SINGLELINE | platform::DT_NOPREFIX);
}

void CTOCControl::DrawRows(DeviceContext& dc, int x, int y, int top, const Rect& content) {
  const std::vector<int>& rows = Rows();
  // The clip and font changes are undone by RestoreDC, so the caller's device context comes back
  // unchanged.
  const int saved = dc.SaveDC();
  const Rect clip = content.Offset(x, y);
  dc.SelectClipRect(clip);
  dc.FillRect(clip, look_.back_colour);
  dc.SelectFont(look_.font);
  dc.SetBkMode(platform::TRANSPARENT);
  for (int row = top; row < int(rows.size()); ++row) {
    const int row_top = content.top + (row - top) * look_.row_height;
    // Stops at the first row that starts below the content area, so a partly shown last row is
    // still drawn and then clipped.
    if (row_top >= content.bottom) break;
    const Rect r = Rect{content.left, row_top, content.right, row_top + look_.row_height}.Offset(x, y);
    const int entry = rows[std::size_t(row)];
    if (kind_ == TocControlKind::Tree)
      DrawTreeRow(dc, r, entry);
    else
      owner_.DrawTocEntry(dc, r, entry, entry == selection_);
  }
  dc.RestoreDC(saved);
}

void CTOCControl::DrawScrollBar(DeviceContext& dc, const Rect& bar, int top, int visible) const {
  dc.FillRect(bar, kButtonFace);
  const int total = std::max(1, int(Rows().size()));
  const int height = bar.Height();
  // With a bar 200 pixels high, 10 rows visible and 25 in all, the thumb is 200 × 10 / 25 = 80
  // pixels tall, and at least 8.
  const int thumb = std::max(8, height * std::min(visible, total) / total);
  const int most = std::max(1, total - visible);
  // With the top row at 5 the thumb sits (200 - 80) × 5 / 15 = 40 pixels down the bar.
  const int at = bar.top + (height - thumb) * std::min(top, most) / most;
  dc.FillRect(Rect{bar.left + 2, at, bar.right - 2, at + thumb}, kThumb);
}

void CTOCControl::DrawClosedBox(DeviceContext& dc, int x, int y) {
  const Rect client = ClientRect().Offset(x, y);
  dc.FillRect(client, look_.back_colour);
  const Rect button{client.right - kScrollBarWidth - 1, client.top + 1, client.right - 1, client.bottom - 1};
  if (selection_ >= 0) {
    const int saved = dc.SaveDC();
    const Rect box{client.left + 1, client.top + 1, button.left, client.bottom - 1};
    dc.SelectClipRect(box);
    dc.SelectFont(look_.font);
    dc.SetBkMode(platform::TRANSPARENT);
    // The selected entry is drawn as not selected, left of the button and clipped to the box.
    owner_.DrawTocEntry(dc, box, selection_, false);
    dc.RestoreDC(saved);
  }
  dc.FillRect(button, kButtonFace);
  DownArrow(dc, (button.left + button.right) / 2, (button.top + button.bottom) / 2, kBlack);
  dc.SetPen(kBorder);
  dc.FrameRectangle(client);
}

void CTOCControl::Render(DeviceContext& dc, int x, int y) {
  if (kind_ == TocControlKind::DropDown) {
    DrawClosedBox(dc, x, y);
    return;
  }
  const Rect client = ClientRect();
  const Rect content = Content();
  DrawRows(dc, x, y, top_row_, content);
  if (HasScrollBar()) {
    DrawScrollBar(dc, Rect{content.right, content.top, content.right + kScrollBarWidth, content.bottom}.Offset(x, y),
                  top_row_, VisibleRows());
  }
  if (look_.border) {
    dc.SetPen(kBorder);
    dc.FrameRectangle(client.Offset(x, y));
  }
}

void CTOCControl::OnPaint(DeviceContext& dc) { Render(dc, 0, 0); }

platform::LRESULT CTOCControl::OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) {
  // The popup posts this message with wParam 1 and the chosen entry, or with wParam 0 for a click
  // outside it.
  if (message != kMsgDropListDone) return platform::Window::OnMessage(message, wparam, lparam);
  if (wparam != 0)
    ChooseFromDropList(int(lparam));
  else
    CloseDropList();
  return 0;
}

void CTOCControl::OnSize(platform::Size) {
  // A new height changes the number of visible rows, so the top row is re-clamped.
  ScrollTo(top_row_);
  Invalidate();
}

void CTOCControl::OnLButtonDown(const MouseEvent& event) {
  SetFocus();
  if (kind_ == TocControlKind::DropDown) {
    if (dropped_)
      CloseDropList();
    else
      OpenDropList();
    return;
  }
  const Rect content = Content();
  if (HasScrollBar() && event.pos.x >= content.right) {
    const int visible = VisibleRows();
    const int total = int(Rows().size());
    const int most = std::max(1, total - visible);
    // Works out the thumb's top as DrawScrollBar does. A click above the thumb pages up by one
    // screen of rows, and any other click on the bar pages down.
    const int thumb_top = content.top + (content.Height() - std::max(8, content.Height() * visible / total)) *
                                            std::min(top_row_, most) / most;
    ScrollTo(event.pos.y < thumb_top ? top_row_ - visible : top_row_ + visible);
    return;
  }
  if (!content.Contains(event.pos)) return;
  const int row = top_row_ + (event.pos.y - content.top) / std::max(1, look_.row_height);
  const std::vector<int>& rows = Rows();
  if (row < 0 || row >= int(rows.size())) return;
  const int entry = rows[std::size_t(row)];
  if (kind_ == TocControlKind::Tree) {
    const TocEntry& item = entries_[std::size_t(entry)];
    const Rect button = ButtonRect(entry);
    const int column = content.left + item.level * kTreeIndent;
    // A click in the entry's own column toggles the branch, if the entry has children and its row
    // is shown.
    if (item.first_child >= 0 && event.pos.x >= column && event.pos.x < column + kTreeIndent && !button.IsEmpty()) {
      Expand(entry, !item.expanded);
      return;
    }
    // Clicks on the indent to the left of the text column select nothing.
    if (event.pos.x < column + kTreeIndent) return;
  }
  Select(entry, TocSelectCause::Mouse);
}

void CTOCControl::OnMouseWheel(const MouseEvent& event) {
  // A closed drop-down has nothing to scroll: the page under it scrolls. Its open list holds
  // the mouse and takes the wheel itself.
  if (kind_ == TocControlKind::DropDown) return platform::Window::OnMouseWheel(event);
  // A positive delta gives positive rows, which move the top row towards the start.
  ScrollTo(top_row_ - WheelRows(wheel_rest_, event.wheel_delta));
}

void CTOCControl::OnKeyDown(const platform::KeyEvent& event) {
  if (kind_ == TocControlKind::DropDown || entries_.empty()) return;
  const std::vector<int>& rows = Rows();
  const int row = RowOf(selection_);
  switch (event.key) {
    case platform::VK_UP:
      if (row > 0) Select(rows[std::size_t(row - 1)], TocSelectCause::Keyboard);
      break;
    case platform::VK_DOWN:
      // With nothing selected, Down selects the first row, while Up does nothing.
      if (row < 0)
        Select(rows.front(), TocSelectCause::Keyboard);
      else if (row + 1 < int(rows.size()))
        Select(rows[std::size_t(row + 1)], TocSelectCause::Keyboard);
      break;
    case platform::VK_RIGHT:
      // Expand ignores lists, and list entries never have a parent, so Left and Right do nothing
      // outside a tree.
      if (selection_ >= 0) Expand(selection_, true);
      break;
    case platform::VK_LEFT:
      if (selection_ < 0) break;
      // Left collapses an expanded branch first. Otherwise it moves to the parent.
      if (entries_[std::size_t(selection_)].expanded)
        Expand(selection_, false);
      else if (entries_[std::size_t(selection_)].parent >= 0)
        Select(entries_[std::size_t(selection_)].parent, TocSelectCause::Keyboard);
      break;
    default: break;
  }
}

void CTOCControl::OpenDropList() {
  if (entries_.empty()) return;
  const Rect client = ClientRect();
  // The popup is as tall as its rows plus a 2-pixel frame, up to 200 pixels: 5 rows of 20 give
  // 102.
  const int height = std::min(kDropHeight, int(entries_.size()) * look_.row_height + 2);
  const Point corner = ClientToScreen(Point{0, client.bottom});
  auto list = std::make_unique<CTOCDropList>(*this);
  // dropped_ is set only when the popup opened, so a failure leaves the drop-down closed.
  if (list->Open(Rect::FromSize(corner.x, corner.y, client.Width(), height))) dropped_ = std::move(list);
}

void CTOCControl::CloseDropList() {
  dropped_.reset();
  Invalidate();
}

void CTOCControl::ChooseFromDropList(int entry) {
  CloseDropList();
  if (entry < 0) return;
  // The selection is set directly rather than through Select, so the owner hears of the choice
  // even when the same entry is chosen again.
  selection_ = entry;
  Invalidate();
  owner_.OnTocSelChange(entry, TocSelectCause::Mouse);
}

CTOCDropList::CTOCDropList(CTOCControl& combo) : combo_(combo) {}

CTOCDropList::~CTOCDropList() { Destroy(); }

bool CTOCDropList::Open(const Rect& screen_rect) {
  platform::WindowParams params;
  params.kind = platform::WindowKind::Popup;
  params.parent = &combo_;
  params.class_name = u"MarivelContentsList";
  params.rect = screen_rect;
  if (!Create(params)) return false;
  hot_ = combo_.GetSelection();
  // With 5 rows visible and entry 7 selected, the list starts at entry 3, so the selection sits in
  // the last visible row.
  const int visible = std::max(1, (screen_rect.Height() - 2) / std::max(1, combo_.look_.row_height));
  if (hot_ >= visible) top_row_ = hot_ - visible + 1;
  Show(true);
  // With the mouse captured, clicks outside the popup still reach it and close it.
  SetCapture();
  return true;
}

Rect CTOCDropList::EntryRect(int entry) const {
  const Rect client = ClientRect();
  const int h = std::max(1, combo_.look_.row_height);
  // Rows start 1 pixel down, inside the frame, and a row that would cross the bottom edge gets no
  // rectangle.
  const int top = 1 + (entry - top_row_) * h;
  if (entry < top_row_ || top + h > client.bottom) return {};
  return Rect{1, top, client.right - 1, top + h};
}

int CTOCDropList::EntryAt(Point point) const {
  if (!ClientRect().Contains(point)) return -1;
  const int entry = top_row_ + (point.y - 1) / std::max(1, combo_.look_.row_height);
  return entry >= 0 && entry < int(combo_.entries_.size()) ? entry : -1;
}

void CTOCDropList::OnPaint(DeviceContext& dc) {
  const Rect client = ClientRect();
  const int saved = dc.SaveDC();
  dc.FillRect(client, combo_.look_.back_colour);
  dc.SelectFont(combo_.look_.font);
  dc.SetBkMode(platform::TRANSPARENT);
  for (int entry = top_row_; entry < int(combo_.entries_.size()); ++entry) {
    const Rect r = EntryRect(entry);
    if (r.IsEmpty()) break;
    // The entry under the mouse is drawn as selected, whatever the control's selection is.
    combo_.owner_.DrawTocEntry(dc, r, entry, entry == hot_);
  }
  dc.RestoreDC(saved);
  dc.SetPen(kBlack);
  dc.FrameRectangle(client);
}

void CTOCDropList::OnMouseMove(const MouseEvent& event) {
  const int entry = EntryAt(event.pos);
  // Leaving the entries keeps the last hot entry.
  if (entry < 0 || entry == hot_) return;
  hot_ = entry;
  Invalidate();
}

// The list is closed from the combo's own turn: a window is not deleted inside its handler.
void CTOCDropList::OnLButtonDown(const MouseEvent& event) {
  // A click outside closes the list without a choice.
  if (!ClientRect().Contains(event.pos)) combo_.Post(CTOCControl::kMsgDropListDone, 0, 0);
}

void CTOCDropList::OnLButtonUp(const MouseEvent& event) {
  const int entry = EntryAt(event.pos);
  // A release outside every entry chooses nothing and leaves the list open.
  if (entry >= 0) combo_.Post(CTOCControl::kMsgDropListDone, 1, entry);
}

void CTOCDropList::OnMouseWheel(const MouseEvent& event) {
  const int visible = std::max(1, (ClientRect().Height() - 2) / std::max(1, combo_.look_.row_height));
  const int most = std::max(0, int(combo_.entries_.size()) - visible);
  // Clamped so that the last page stays full: 12 entries and 5 visible rows allow a top of 0 to 7.
  top_row_ = std::clamp(top_row_ - WheelRows(wheel_rest_, event.wheel_delta), 0, most);
  Invalidate();
}
