#include "player/PageBackground.h"

#include "model/Res.h"
#include "model/ResPath.h"
#include "platform/system/Utf.h"
#include "platform/win/DeviceContext.h"
#include "player/Bmp.h"

void PaintPageBackground(platform::DeviceContext& dc, const platform::Rect& area, platform::COLORREF colour,
                         const CBmp* picture) {
  if (area.IsEmpty()) return;
  dc.FillRect(area, colour & 0xFFFFFF);
  if (!picture || picture->IsEmpty()) return;
  const int w = picture->Width(), h = picture->Height();
  if (w <= 0 || h <= 0) return;
  // Only the tiles that meet the area; the first row and column start on the tile grid.
  for (int y = area.top - area.top % h; y < area.bottom; y += h) {
    for (int x = area.left - area.left % w; x < area.right; x += w) picture->Draw(dc, x, y);
  }
}

bool LoadBackgroundPicture(CRes& resource, CBmp& picture, bool show_errors) {
  if (resource.GetOffset() != 0) {
    const std::vector<std::uint8_t> bytes = ReadPackagedResource(resource);
    return picture.LoadImage(platform::WideToUtf8(resource.GetFullPath()), bytes.data(), bytes.size(), show_errors);
  }
  // Stored paths are the authoring machine's: backslashes, letter case of another file system.
  return picture.LoadImage(ResourceFilePath(resource), nullptr, 0, show_errors);
}

void ZoomPicture(CBmp& picture, int zoom) {
  if (zoom == 100 || zoom <= 0 || picture.IsEmpty()) return;
  // A scaled copy is device-dependent: a picture with alpha would turn opaque, a metafile would
  // become a bitmap. Both keep their own size and kind at every zoom.
  if (picture.HasAlpha() || picture.IsMetafile()) return;
  // A masked picture is scaled as a whole, picture and mask side by side.
  const bool masked = picture.IsMaskMode();
  if (masked) picture.SetMaskMode(false);
  const int width = picture.Width() * zoom / 100, height = picture.Height() * zoom / 100;
  CBmp scaled;
  if (scaled.Create(width, height) && scaled.GetDC()) {
    picture.StretchDraw(*scaled.GetDC(), 0, 0, width, height, 0, 0, picture.Width(), picture.Height());
    picture.Copy(scaled);
  }
  if (masked) picture.SetMaskMode(true);
}
