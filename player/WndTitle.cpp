/*
 * Builds and runs the frame layout of a title. CreateFrames checks the node, sizes the layout at
 * the view's zoom and makes the outer static splitter from the layout's grid. It then gives each
 * frame child whose flags name a cell either a page pane, or a single CPaneContainer that holds a
 * nested splitter. Every pane is a PaneRecord in panes_, which owns its host and page window.
 * active_ indexes that list, and GetActivePane defers to the nested splitter when the active
 * record is nested. PlaceInView and OnViewSized centre the layout in the view, offset by the
 * scroll position, and OnDestroy removes each pane from its splitter before freeing it.
 */
#include "player/WndTitle.h"

#include <algorithm>

#include "model/Plate.h"
#include "player/PaneContainer.h"
#include "player/PaneHost.h"
#include "player/PaneLayout.h"
#include "player/PaneSplitter.h"
#include "player/VeltryView.h"
#include "player/WndPage.h"

namespace {

// Scales the frame's stored page size by the zoom percentage; the integer division truncates, so
// 785 at 150 % gives 1177.
platform::Size FrameSize(const CPlate& frame, int zoom) {
  std::int32_t width = 0, height = 0;
  frame.GetPageSize(width, height);
  return {width * zoom / 100, height * zoom / 100};
}

}  // namespace

CWndTitle::CWndTitle() = default;

CWndTitle::~CWndTitle() { Destroy(); }

bool CWndTitle::CreateFrames(CVeltryView& view, CBaseObject& node) {
  auto* title = dynamic_cast<CPlate*>(&node);
  // Nothing is stored when this fails: the node must be a TITL plate whose first layout setting,
  // the frame layout, is not 0.
  if (!title || title->GetTag() != tags::TITL || title->layout[0] == 0) return false;
  view_ = &view;
  title_ = title;
  layout_ = title->layout[0];
  const int zoom = Zoom();
  // A stored size of -1 takes the default, so the default width at 50 % zoom gives 785 * 50 / 100
  // = 392.
  width_ = (title->page_width == -1 ? kDefaultWidth : title->page_width) * zoom / 100;
  height_ = (title->page_height == -1 ? kDefaultHeight : title->page_height) * zoom / 100;
  // A split bar exists only when the second layout setting is non-zero; at 200 % it is 7 * 200 /
  // 100 = 14.
  const int bar = title->layout[1] != 0 ? zoom * kBorderBar / 100 : 0;
  // A layout with no outer grid falls back to a default-constructed PaneGrid.
  const PaneGrid grid = OuterGrid(layout_).value_or(PaneGrid{});
  if (!CreateStatic(view, grid.rows, grid.columns, bar, platform::Rect::FromSize(0, 0, width_, height_), false)) {
    return false;
  }
  for (const auto& [frame, flags] : Frames()) {
    const std::optional<PaneCell> cell = OuterCell(layout_, flags);
    // Frames whose position flags give no outer cell get no pane.
    if (!cell) continue;
    if (!cell->container) {
      AddPane(*this, cell->row, cell->column, *frame, false);
      continue;
    }
    // Only one container is ever made: a later container cell, or a cell that already holds a
    // pane, is skipped.
    if (container_ || GetPane(cell->row, cell->column)) continue;
    const platform::Size frame_size = FrameSize(*frame, zoom);
    // In layout 8 the container takes the frame's width and the layout's full height; in every
    // other layout it takes the full width and the frame's height.
    const platform::Size size =
        layout_ == 8 ? platform::Size{frame_size.cx, height_} : platform::Size{width_, frame_size.cy};
    auto container = std::make_unique<CPaneContainer>(*this);
    container_ = std::move(container);
    // When Create fails, the container is dropped and its cell stays empty, and the loop goes on
    // with the next frame.
    if (!container_->Create(*this, size)) {
      container_.reset();
      continue;
    }
    SetPane(cell->row, cell->column, *container_, size);
  }
  // The layout is placed and true is returned even when some frames got no pane.
  PlaceInView();
  return true;
}

std::vector<std::pair<CPlate*, std::int32_t>> CWndTitle::Frames() const {
  std::vector<std::pair<CPlate*, std::int32_t>> frames;
  // Empty until CreateFrames has set title_.
  if (!title_) return frames;
  for (const auto& child : title_->Children()) {
    auto* frame = dynamic_cast<CPlate*>(child.get());
    if (frame && frame->GetTag() == tags::FRAM) frames.emplace_back(frame, frame->layout[kFramePositionSetting]);
  }
  return frames;
}

int CWndTitle::Zoom() const { return view_ ? view_->GetZoom() : 100; }

CWndPage* CWndTitle::AddPane(CSplitterWnd& splitter, int row, int column, CPlate& frame, bool nested) {
  // No record is made when there is no view or the cell is already filled; a page that fails to
  // Create is freed together with its record.
  if (!view_ || splitter.GetPane(row, column)) return nullptr;
  PaneRecord record;
  record.host = std::make_unique<CPaneHost>(*view_, splitter);
  record.page = std::make_unique<CWndPage>();
  if (!record.page->Create(*record.host, nullptr)) return nullptr;
  record.page->SetFrameNode(&frame);
  record.frame = &frame;
  record.row = row;
  record.column = column;
  record.nested = nested;
  splitter.SetPane(row, column, *record.page, FrameSize(frame, Zoom()));
  record.page->Show(true);
  // The record is added only after success, so pane indexes count built panes only.
  panes_.push_back(std::move(record));
  return panes_.back().page.get();
}

const CWndTitle::PaneRecord* CWndTitle::Pane(int index) const {
  return index >= 0 && index < PaneCount() ? &panes_[std::size_t(index)] : nullptr;
}

CWndPage* CWndTitle::PanePage(int index) const {
  const PaneRecord* record = Pane(index);
  return record ? record->page.get() : nullptr;
}

CPlate* CWndTitle::PaneFrame(int index) const {
  const PaneRecord* record = Pane(index);
  return record ? record->frame : nullptr;
}

void CWndTitle::SetActivePane(int row, int column, platform::Window* window) {
  for (int index = 0; index < PaneCount(); ++index) {
    const PaneRecord& record = panes_[std::size_t(index)];
    // A window is matched by its page pointer. A cell is matched only among outer panes, since a
    // nested record's row and column are cells of the nested splitter. When nothing matches,
    // active_ is left unchanged.
    const bool match =
        window ? record.page.get() == window : !record.nested && record.row == row && record.column == column;
    if (match) {
      active_ = index;
      return;
    }
  }
}

void CWndTitle::SetActivePaneIndex(int index) {
  // An index out of range is ignored, which keeps active_ always valid or -1.
  if (Pane(index)) active_ = index;
}

CWndPage* CWndTitle::GetActivePane(int* row, int* column) const {
  const PaneRecord* record = Pane(active_);
  if (!record) return nullptr;
  // For a nested pane, the result and its cell come from the nested splitter's own active pane.
  if (record->nested && container_ && container_->GetSplitter()) {
    return container_->GetSplitter()->GetActivePane(row, column);
  }
  if (row) *row = record->row;
  if (column) *column = record->column;
  return record->page.get();
}

void CWndTitle::OnPaneFocus(platform::Window& pane) { SetActivePane(-1, -1, &pane); }

void CWndTitle::PlaceInView() {
  if (!view_) return;
  view_->SetScrollSizes({width_, height_});
  OnViewSized();
  SetSize({width_, height_});
  Show(true);
}

void CWndTitle::OnViewSized() {
  if (!view_ || !IsCreated()) return;
  const platform::Size client = view_->ViewClientSize();
  // Half of the spare space on each axis, or 0 when the view is smaller; a client width of 1000
  // against 785 gives 107.
  centring_ = {client.cx > width_ ? (client.cx - width_) / 2 : 0, client.cy > height_ ? (client.cy - height_) / 2 : 0};
  const platform::Point scroll = view_->GetScrollPosition();
  // Subtracting the scroll position moves the layout up and left as the view scrolls.
  SetPosition({centring_.x - scroll.x, centring_.y - scroll.y});
}

void CWndTitle::OnDestroy() {
  for (PaneRecord& record : panes_) {
    CSplitterWnd* splitter = this;
    // A nested pane is removed from the nested splitter. With no container left, it is removed
    // from no splitter, but it is still freed.
    if (record.nested) splitter = container_ ? container_->GetSplitter() : nullptr;
    if (splitter) splitter->DeleteView(record.row, record.column);
    record.page.reset();
    record.host.reset();
  }
  panes_.clear();
  active_ = -1;
  // The container goes last, after every nested page in it has been freed.
  container_.reset();
}
