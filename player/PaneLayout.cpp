#include "player/PaneLayout.h"

namespace {

bool Has(std::int32_t flags, std::int32_t flag) { return (flags & flag) != 0; }

}  // namespace

std::optional<PaneGrid> OuterGrid(std::int32_t layout) {
  switch (layout) {
    case 2:
    case 3:
    case 5:
    case 6: return PaneGrid{2, 1};
    case 4: return PaneGrid{2, 2};
    case 1:
    case 7:
    case 8:
    case 9: return PaneGrid{1, 2};
    default: return std::nullopt;
  }
}

std::optional<PaneGrid> NestedGrid(std::int32_t layout) {
  if (layout == 2) return PaneGrid{1, 2};
  if (layout == 8) return PaneGrid{2, 1};
  return std::nullopt;
}

std::optional<PaneCell> OuterCell(std::int32_t layout, std::int32_t flags) {
  const bool left = Has(flags, kFrameLeft), right = Has(flags, kFrameRight);
  const bool top = Has(flags, kFrameTop), bottom = Has(flags, kFrameBottom);
  switch (layout) {
    case 2:
      // A banner across the top, and below it the nested left and right panes.
      if (top) return PaneCell{0, 0};
      if (left) return PaneCell{1, 0, true};
      return std::nullopt;
    case 3:
    case 5:
    case 6:
      if (top) return PaneCell{0, 0};
      if (bottom) return PaneCell{1, 0};
      return std::nullopt;
    case 4:
      if (top && left) return PaneCell{0, 0};
      if (top && right) return PaneCell{0, 1};
      if (bottom && left) return PaneCell{1, 0};
      if (bottom && right) return PaneCell{1, 1};
      return std::nullopt;
    case 8:
      // A full-height left pane, and beside it the nested top and bottom panes.
      if (left) return PaneCell{0, 0};
      if (top) return PaneCell{0, 1, true};
      return std::nullopt;
    case 1:
    case 7:
    case 9:
      if (left) return PaneCell{0, 0};
      if (right) return PaneCell{0, 1};
      return std::nullopt;
    default: return std::nullopt;
  }
}

std::optional<PaneCell> NestedCell(std::int32_t layout, std::int32_t flags) {
  const bool left = Has(flags, kFrameLeft), right = Has(flags, kFrameRight), top = Has(flags, kFrameTop);
  // A frame that has its outer pane (the banner, the full-height pane) gets no nested one.
  if (layout == 2 && !top) {
    if (left) return PaneCell{0, 0};
    if (right) return PaneCell{0, 1};
  }
  if (layout == 8 && !left) {
    if (top) return PaneCell{0, 0};
    if (right) return PaneCell{1, 0};
  }
  return std::nullopt;
}
