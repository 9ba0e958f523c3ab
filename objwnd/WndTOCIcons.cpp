/*
 * Draws the table-of-contents picture for each kind of node from filled rectangles laid out on a
 * 16 by 16 grid and scaled to the square asked for. Image numbers without a case, kTocImageNone
 * among them, draw nothing.
 */
#include "objwnd/WndTOCIcons.h"

#include "platform/win/DeviceContext.h"

using platform::COLORREF;
using platform::Rect;

namespace {

// Shapes are laid out on a 16 by 16 grid and scaled to the size asked for.
struct Grid {
  platform::DeviceContext& dc;
  int x, y, size;
  // Integer scaling, so grid 15 at size 20 is pixel 18.
  int At(int v) const { return v * size / 16; }
  void Fill(int l, int t, int r, int b, COLORREF colour) const {
    dc.FillRect(Rect{x + At(l), y + At(t), x + At(r), y + At(b)}, colour);
  }
  void Box(int l, int t, int r, int b, COLORREF face, COLORREF edge) const {
    // The face is inset by one grid unit, so the edge grows with the size.
    Fill(l, t, r, b, edge);
    Fill(l + 1, t + 1, r - 1, b - 1, face);
  }
  void Lines(int l, int r, int from, int to, COLORREF colour) const {
    // One-unit stripes every 3 units below `to`: from 4 to 13 gives stripes at 4, 7 and 10.
    for (int t = from; t < to; t += 3) Fill(l, t, r, t + 1, colour);
  }
};

constexpr COLORREF kEdge = platform::RGB(64, 64, 64);
constexpr COLORREF kWhite = platform::RGB(255, 255, 255);
constexpr COLORREF kGrey = platform::RGB(128, 128, 128);
constexpr COLORREF kBlue = platform::RGB(40, 90, 200);
constexpr COLORREF kYellow = platform::RGB(240, 200, 80);
constexpr COLORREF kRed = platform::RGB(200, 40, 40);
constexpr COLORREF kGreen = platform::RGB(40, 150, 60);

}  // namespace

void DrawTocIcon(platform::DeviceContext& dc, int image, int x, int y, int size) {
  // A size of zero or less draws nothing.
  if (size <= 0) return;
  const Grid g{dc, x, y, size};
  switch (image) {
    case kTocImageChapter:  // a closed book
      g.Box(3, 1, 14, 15, kBlue, kEdge);
      g.Fill(3, 1, 5, 15, kEdge);
      break;
    case kTocImageSection:  // a folder
      g.Box(1, 3, 8, 6, kYellow, kEdge);
      g.Box(1, 5, 15, 14, kYellow, kEdge);
      break;
    case kTocImagePage:  // a written sheet
      g.Box(3, 1, 13, 15, kWhite, kEdge);
      g.Lines(5, 11, 4, 13, kGrey);
      break;
    case kTocImageTest:  // a sheet with marked answers
      g.Box(3, 1, 13, 15, kWhite, kEdge);
      g.Lines(5, 11, 4, 13, kRed);
      break;
    case kTocImageUnit:  // a package
      g.Box(1, 3, 15, 14, kGreen, kEdge);
      g.Fill(7, 3, 9, 14, kEdge);
      break;
    case kTocImageTestSection:  // a folder with marked answers
      g.Box(1, 3, 8, 6, kYellow, kEdge);
      g.Box(1, 5, 15, 14, kYellow, kEdge);
      g.Lines(4, 12, 8, 13, kRed);
      break;
    case kTocImageSurvey:  // a sheet with bars
      g.Box(3, 1, 13, 15, kWhite, kEdge);
      g.Fill(5, 9, 7, 13, kBlue);
      g.Fill(8, 5, 10, 13, kBlue);
      break;
    default: break;
  }
}
