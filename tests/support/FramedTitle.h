#pragma once
// Titles laid out in frames, for the frame layout's tests and tools: a title node with the
// layout number and the borders flag, and one frame node per pane, each holding one page in a
// colour of its own.

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/TitleWriter.h"

namespace titlewriter {

struct FrameSpec {
  std::int32_t flags = 0;  // 1 left, 2 right, 4 top, 8 bottom
  std::int32_t width = -1;
  std::int32_t height = -1;
  std::int32_t colour = 0xFFFFFF;  // COLORREF of the frame's page
  // A point of the layout that lies inside the frame's pane (standard titles only).
  std::int32_t probe_x = 0, probe_y = 0;
  // Pages of the frame, numbered on from its first page.
  std::int32_t pages = 1;
};

struct FramedTitleSpec {
  std::int32_t layout = 1;
  bool borders = false;
  std::int32_t width = 800;
  std::int32_t height = 600;
  std::vector<FrameSpec> frames;
  std::int32_t lms_mode = 0;
};

// Frame node ids are 10, 20, 30 ... in the order given; the page of frame 10 is 11, and so on.
constexpr std::int32_t FrameId(std::size_t index) { return std::int32_t(index + 1) * 10; }
constexpr std::int32_t FramePageId(std::size_t index) { return FrameId(index) + 1; }

Bytes BuildFramedTitle(const FramedTitleSpec& spec);

// The frames a title of that layout number (1 to 9) is made with on an 800 x 600 title, each
// a different colour: two panes side by side or above each other, four in a grid, or three
// with one across the top (2) or down the left (8).
FramedTitleSpec StandardFramedTitle(std::int32_t layout, bool borders = false);

}  // namespace titlewriter
