#pragma once
// How a title laid out in frames is printed: the content frame (whose pages change) prints
// each of its pages, and the other frames print their current pages around it, where the
// title's frame layout puts them.

#include <vector>

class CPlate;
class CVeltryView;
class CWndPage;

namespace platform {
class DeviceContext;
}

struct PrintFrameLayout {
  struct Fixed {
    CPlate* page = nullptr;
    CWndPage* window = nullptr;  // the frame's pane on screen, if any
    int x = 0, y = 0;
    // Placed after the content page, so the content page's size moves it.
    bool after_content_x = false, after_content_y = false;
  };
  CPlate* content = nullptr;  // null for a title without frames
  int extra_width = 0, extra_height = 0;
  int left = 0, top = 0;  // the content page's offset
  int border = 0;         // the frame border's width when the title shows borders
  // Bars between the frames: vertical at the column boundary, horizontal at the row boundary
  // (-1 none; -2 after the content page).
  int column_bar = -1, row_bar = -1;
  std::vector<Fixed> fixed;
};

// The printing layout of a framed title; the current pages come from the view's panes.
PrintFrameLayout LayOutFramesForPrinting(CPlate& title, CVeltryView* view);

// Draws the fixed frames' current pages and the border bars around a content page of
// width x height whose layout's corner is at (x, y).
void DrawFixedFrames(platform::DeviceContext& dc, const PrintFrameLayout& layout, int x, int y, int width, int height);
