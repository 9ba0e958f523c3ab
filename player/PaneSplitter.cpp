/*
 * Links the nested splitter to the layout's pane records, both for reporting the active pane and
 * for taking focus.
 */
#include "player/PaneSplitter.h"

#include "player/WndTitle.h"

CWndPage* CPaneSplitter::GetActivePane(int* row, int* column) const {
  const CWndTitle::PaneRecord* record = layout_.Pane(layout_.GetActiveIndex());
  // Returns null when there is no active record or when the active pane lies in the outer
  // splitter.
  if (!record || !record->nested) return nullptr;
  if (row) *row = record->row;
  if (column) *column = record->column;
  return record->page.get();
}

void CPaneSplitter::OnPaneFocus(platform::Window& pane) { layout_.SetActivePane(-1, -1, &pane); }
