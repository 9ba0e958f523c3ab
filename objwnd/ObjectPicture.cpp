#include "objwnd/ObjectPicture.h"

#include "model/CodePage.h"
#include "model/Res.h"
#include "model/ResPath.h"
#include "objwnd/InsideText.h"
#include "player/Bmp.h"
#include "player/PageBackground.h"
#include "player/WndObject.h"
#include "player/WndObjectPage.h"

namespace {
bool KeepsOwnSize(const CBmp& picture) { return picture.HasAlpha() || picture.IsMetafile(); }
}  // namespace

int PageZoom(const CWndObject& window) { return window.GetPage() ? window.GetPage()->GetZoom() : 100; }

bool LoadObjectPicture(CRes& resource, CBmp& picture, int zoom, bool show_errors) {
  picture.Reset();
  const std::string name = ResourceFilePath(resource);
  bool loaded = false;
  if (resource.GetOffset() != 0) {
    const std::vector<std::uint8_t> bytes = ReadPackagedResource(resource);
    loaded = picture.LoadImage(name, bytes.data(), bytes.size(), show_errors);
  } else {
    loaded = picture.LoadImage(name, nullptr, 0, show_errors);
  }
  if (!loaded) return false;
  if (!KeepsOwnSize(picture)) ZoomPicture(picture, zoom);
  return true;
}

void DisplaySize(const CBmp& picture, int zoom, int& width, int& height) {
  width = picture.Width();
  height = picture.Height();
  if (KeepsOwnSize(picture)) {
    width = width * zoom / 100;
    height = height * zoom / 100;
  }
}

void DrawStretched(const CBmp& picture, platform::DeviceContext& dc, int x, int y, int width, int height) {
  if (picture.IsEmpty()) return;
  if (picture.Width() == width && picture.Height() == height) {
    picture.Draw(dc, x, y);
  } else {
    picture.StretchDrawToDC(dc, x, y, width, height, 0, 0, picture.Width(), picture.Height());
  }
}

void DrawOverBackground(CWndObject& window, CBmp& background, const CBmp& picture, platform::DeviceContext& dc, int x,
                        int y, int width, int height) {
  if (background.Width() < 2 * width || background.Height() < height) window.GrabBackground();
  if (!background.GetDC()) return;
  platform::DeviceContext& work = *background.GetDC();
  work.BitBlt(0, 0, width, height, work, width, 0, platform::SRCCOPY);
  DrawStretched(picture, work, 0, 0, width, height);
  dc.BitBlt(x, y, width, height, work, 0, 0, platform::SRCCOPY);
}

bool DrawResourcePicture(CRes& resource, const CCWObject& model, const CBaseObject* page_node,
                         platform::DeviceContext& dc, const platform::Rect& place) {
  CBmp picture;
  if (!LoadObjectPicture(resource, picture, 100, false)) return false;
  const int clipped = ClipModelInsideText(model, page_node, dc, place.left, place.top);
  DrawStretched(picture, dc, place.left, place.top, place.Width(), place.Height());
  if (clipped) dc.RestoreDC(clipped);
  return true;
}
