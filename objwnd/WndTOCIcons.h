#pragma once
// The small pictures the table of contents shows before each entry, drawn by the player at
// any size: one per kind of node.

namespace platform {
class DeviceContext;
}

enum TocImage : int {
  kTocImageNone = -1,
  kTocImageChapter = 0,
  kTocImageSection = 1,
  kTocImagePage = 2,
  kTocImageTest = 3,
  kTocImageUnit = 4,
  kTocImageTestSection = 5,
  kTocImageSurvey = 6,
};

// Draws the picture in the square of `size` pixels at (x, y); nothing for kTocImageNone.
void DrawTocIcon(platform::DeviceContext& dc, int image, int x, int y, int size);
