/*
 * Draws the placeholder box and centres a picture inside it, shrinking the picture to fit while
 * keeping its proportions and never enlarging it.
 */
#include "objwnd/WndOtherPicture.h"

#include <algorithm>
#include <cstdint>

#include "player/Bmp.h"
#include "player/WndObject.h"

using platform::Rect;

void DrawFramedPicture(platform::DeviceContext& dc, const Rect& box, const CBmp& picture) {
  if (box.IsEmpty()) return;
  CWndObject::DrawPlaceholderBox(dc, box);
  if (picture.IsEmpty() || picture.Width() <= 0 || picture.Height() <= 0) return;
  const int room_w = box.Width() - 2, room_h = box.Height() - 2;
  if (room_w <= 0 || room_h <= 0) return;
  int w = picture.Width(), h = picture.Height();
  if (w > room_w || h > room_h) {
    // The smaller of the two ratios, in integers so that neither side overflows the room.
    if (std::int64_t(room_w) * h <= std::int64_t(room_h) * w) {
      h = std::max(1, int(std::int64_t(h) * room_w / w));
      w = room_w;
    } else {
      w = std::max(1, int(std::int64_t(w) * room_h / h));
      h = room_h;
    }
  }
  const int x = box.left + 1 + (room_w - w) / 2, y = box.top + 1 + (room_h - h) / 2;
  if (w == picture.Width() && h == picture.Height()) {
    picture.Draw(dc, x, y);
  } else {
    // The shrunk picture is stretched in halftone mode, and the previous mode is restored
    // afterwards.
    const int mode = dc.SetStretchMode(platform::HALFTONE);
    picture.StretchDraw(dc, x, y, w, h, 0, 0, picture.Width(), picture.Height());
    dc.SetStretchMode(mode);
  }
}
