/*
 * Draws the player's latest picture halftone-stretched over an area, black when there is none, and
 * counts a clip as ended by the player's end flag or by a known length equal to its position.
 */
#include "platform/media/MediaFrame.h"

#include "platform/win/DeviceContext.h"

namespace platform {

void DrawMediaFrame(DeviceContext& dc, const Rect& area, MediaPlayer& player) {
  Bitmap* frame = player.CurrentFrame();
  if (!frame || frame->IsEmpty()) {
    dc.FillRect(area, 0x000000);
    return;
  }
  DeviceContext source(*frame);
  dc.SetStretchMode(HALFTONE);
  dc.StretchBlt(area.left, area.top, area.Width(), area.Height(), source, 0, 0, frame->Width(), frame->Height(),
                SRCCOPY);
}

bool PlayedToEnd(const MediaPlayer& player) {
  return player.AtEnd() || (player.LengthMs() > 0 && player.LengthMs() == player.PositionMs());
}

}  // namespace platform
