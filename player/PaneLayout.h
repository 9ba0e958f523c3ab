#pragma once
// Where the frames of a framed title go: the grid of each layout number and the cell of each
// frame by its position flags. Layouts 2 and 8 nest a second grid in one cell of the first.

#include <cstdint>
#include <optional>

// Position flags of a frame node.
enum FramePosition : std::int32_t {
  kFrameLeft = 1,
  kFrameRight = 2,
  kFrameTop = 4,
  kFrameBottom = 8,
};

struct PaneGrid {
  int rows = 1;
  int columns = 1;
};

struct PaneCell {
  int row = 0;
  int column = 0;
  // The cell holds the nested grid (layouts 2 and 8) rather than a page.
  bool container = false;
};

// The outer grid of a layout; none for a number that lays out no panes.
std::optional<PaneGrid> OuterGrid(std::int32_t layout);
// The nested grid of layouts 2 and 8; none for the others.
std::optional<PaneGrid> NestedGrid(std::int32_t layout);
// The outer cell of a frame with these flags; none when the frame has no pane there. A
// frame that opens the nested grid comes back as its container cell.
std::optional<PaneCell> OuterCell(std::int32_t layout, std::int32_t flags);
// The frame's cell in the nested grid; none when it has no pane there.
std::optional<PaneCell> NestedCell(std::int32_t layout, std::int32_t flags);
