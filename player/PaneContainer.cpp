/*
 * Builds the middle pane of layouts 2 and 8. A child window fills a cell of the outer splitter and
 * holds a nested splitter whose grid comes from NestedGrid. Each frame with a nested cell gets a
 * pane in that splitter. The container and splitter are then sized from the last such frame, and
 * later resizes keep the splitter filling the container.
 */
#include "player/PaneContainer.h"

#include "model/Plate.h"
#include "player/PaneLayout.h"
#include "player/PaneSplitter.h"
#include "player/WndTitle.h"

CPaneContainer::CPaneContainer(CWndTitle& layout) : layout_(layout) {}

CPaneContainer::~CPaneContainer() {
  Destroy();
  splitter_.reset();
}

bool CPaneContainer::Create(CSplitterWnd& parent, platform::Size size) {
  platform::WindowParams params;
  params.kind = platform::WindowKind::Child;
  params.parent = &parent;
  params.class_name = u"MarivelPaneContainer";
  params.rect = platform::Rect::FromSize(0, 0, size.cx, size.cy);
  params.visible = true;
  if (!platform::Window::Create(params)) return false;
  // For layouts other than 2 and 8 there is no nested grid, so the default 1x1 grid is used.
  const PaneGrid grid = NestedGrid(layout_.Layout()).value_or(PaneGrid{});
  splitter_ = std::make_unique<CPaneSplitter>(layout_);
  // If this fails, the splitter is dropped but the container window stays created.
  if (!splitter_->CreateStatic(*this, grid.rows, grid.columns, parent.GetSplitBar(), params.rect, true)) {
    splitter_.reset();
    return false;
  }
  const CPlate* last = nullptr;
  for (const auto& [frame, flags] : layout_.Frames()) {
    const std::optional<PaneCell> cell = NestedCell(layout_.Layout(), flags);
    // Frames without a nested cell are skipped here, such as the banner, the full-height pane and
    // all frames of other layouts.
    if (!cell) continue;
    layout_.AddPane(*splitter_, cell->row, cell->column, *frame, true);
    last = frame;
  }
  if (last) {
    // Sized by the last nested frame across the splitter, the layout's size along it.
    std::int32_t width = 0, height = 0;
    last->GetPageSize(width, height);
    const int zoom = layout_.Zoom();
    // Layout 8 stacks its nested panes in a column, so the zoomed frame width is used with the
    // layout's height. Otherwise the zoomed frame height is used with the layout's width. For
    // example, width 320 at zoom 150 gives 480.
    const platform::Size nested = layout_.Layout() == 8 ? platform::Size{width * zoom / 100, layout_.GetPageHeight()}
                                                        : platform::Size{layout_.GetPageWidth(), height * zoom / 100};
    splitter_->SetSize(nested);
    SetSize(nested);
  }
  return true;
}

void CPaneContainer::OnSize(platform::Size size) {
  // Before Create has made the splitter, resizes are ignored.
  if (splitter_ && splitter_->IsCreated()) splitter_->Move(platform::Rect::FromSize(0, 0, size.cx, size.cy));
}
