/*
 * Builds the bytes of a test title whose panes are frames, and describes the standard frame sets
 * for each layout number. BuildFramedTitle writes one title node carrying the size, the layout and
 * the borders flag, then one frame node per FrameSpec followed by that frame's page nodes, and
 * returns the writer's bytes. StandardFramedTitle fills a FramedTitleSpec with panes for an 800 x
 * 600 title, giving each pane a colour and a probe point at its centre.
 */
#include "tests/support/FramedTitle.h"

namespace titlewriter {

namespace {

// The layout setting of a frame node that holds its position flags.
constexpr std::size_t kPositionSetting = 3;

constexpr std::int32_t kColours[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF};

}  // namespace

Bytes BuildFramedTitle(const FramedTitleSpec& spec) {
  TitleWriter writer("QZT", 10);
  writer.Glbl({.next_id = 500, .lms_mode = spec.lms_mode});
  PlateFields title = TitleNode(1, u"Framed");
  title.width = spec.width;
  title.height = spec.height;
  title.layout[0] = spec.layout;
  // Borders are stored as 0 or 1 in the second layout setting.
  title.layout[1] = spec.borders ? 1 : 0;
  writer.Plate("TITL", title);
  for (std::size_t i = 0; i < spec.frames.size(); ++i) {
    const FrameSpec& frame = spec.frames[i];
    // The frame at index i gets id FrameId(i) and a letter name from its index, so index 1 is
    // "Frame B" with id 20.
    PlateFields node = Node(FrameId(i), 1, u"Frame " + std::u16string(1, char16_t(u'A' + i)));
    node.frame = 1;
    node.width = frame.width;
    node.height = frame.height;
    node.background = frame.colour;
    node.layout[kPositionSetting] = frame.flags;
    writer.Plate("FRAM", node);
    // Page ids run on from FramePageId(i). Two pages of frame 10, for example, become 11 and 12.
    for (std::int32_t page = 0; page < frame.pages; ++page)
      writer.Plate("PAGE", Node(FramePageId(i) + page, FrameId(i)));
  }
  return writer.Build();
}

FramedTitleSpec StandardFramedTitle(std::int32_t layout, bool borders) {
  FramedTitleSpec spec{.layout = layout, .borders = borders};
  auto add = [&](std::int32_t flags, std::int32_t width, std::int32_t height, std::int32_t x, std::int32_t y) {
    // Colours cycle by the count of frames added so far. A fifth frame would repeat the first
    // colour, but no standard layout adds more than four.
    spec.frames.push_back({flags, width, height, kColours[spec.frames.size() % 4], x, y});
  };
  // Layouts 3, 5 and 6 share a top/bottom split. Layout 1 and every number without a case get two
  // panes side by side.
  switch (layout) {
    case 2:
      add(4, 800, 100, 400, 50);  // banner
      // Each probe point is the pane's centre: this left pane is 200 wide and starts under the
      // 100-high banner, so its centre is at 100, 100 + 250 = 350.
      add(1 | 8, 200, 500, 100, 350);
      add(2 | 8, 600, 500, 500, 350);
      break;
    case 3:
    case 5:
    case 6:
      add(4, 800, 150, 400, 75);
      add(8, 800, 450, 400, 375);
      break;
    case 4:
      add(4 | 1, 300, 200, 150, 100);
      add(4 | 2, 500, 200, 550, 100);
      add(8 | 1, 300, 400, 150, 400);
      add(8 | 2, 500, 400, 550, 400);
      break;
    case 8:
      add(1, 250, 600, 125, 300);
      add(2 | 4, 550, 120, 525, 60);  // top right
      add(2 | 8, 550, 480, 525, 360);
      break;
    default:
      add(1, 250, 600, 125, 300);
      add(2, 550, 600, 525, 300);
      break;
  }
  return spec;
}

}  // namespace titlewriter
