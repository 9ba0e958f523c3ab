/*
 * Loads, sizes and draws the pictures of image and button objects. Bitmaps are scaled once at
 * load, while alpha pictures and metafiles keep their size and get it from DisplaySize when drawn;
 * DrawStretched then draws either kind at the final size. DrawOverBackground builds each frame in
 * a work bitmap whose right half holds the clean page behind the window, so a repaint starts from
 * the page and not from the previous frame.
 */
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
// These are the kinds LoadObjectPicture leaves unscaled and DisplaySize scales.
bool KeepsOwnSize(const CBmp& picture) { return picture.HasAlpha() || picture.IsMetafile(); }
}  // namespace

int PageZoom(const CWndObject& window) { return window.GetPage() ? window.GetPage()->GetZoom() : 100; }

bool LoadObjectPicture(CRes& resource, CBmp& picture, int zoom, bool show_errors) {
  picture.Reset();
  const std::string name = ResourceFilePath(resource);
  bool loaded = false;
  // A nonzero offset means the bytes are read from the package; at offset 0 the picture loads from
  // its file by name.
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
    // E.g. a 200 by 100 metafile at zoom 150 shows at 300 by 150; bitmaps already carry their
    // zoomed size.
    width = width * zoom / 100;
    height = height * zoom / 100;
  }
}

void DrawStretched(const CBmp& picture, platform::DeviceContext& dc, int x, int y, int width, int height) {
  if (picture.IsEmpty()) return;
  // At the same size the picture is drawn directly, without a stretch.
  if (picture.Width() == width && picture.Height() == height) {
    picture.Draw(dc, x, y);
  } else {
    picture.StretchDrawToDC(dc, x, y, width, height, 0, 0, picture.Width(), picture.Height());
  }
}

void DrawOverBackground(CWndObject& window, CBmp& background, platform::DeviceContext& dc, int x, int y,
                        const std::function<void(platform::DeviceContext&, int, int)>& draw) {
  const platform::Rect part = window.VisiblePart();
  const int w = part.Width(), h = part.Height();
  if (w <= 0 || h <= 0) return;
  // Twice the part's width is needed: the left half to draw on and the right half kept clean. The
  // GetDC check after this covers a grab that leaves no DC.
  if (background.Width() < 2 * w || background.Height() < h) window.GrabBackground();
  if (!background.GetDC()) return;
  platform::DeviceContext& work = *background.GetDC();
  // Restores the left half from the clean right half, which wipes the previous frame.
  work.BitBlt(0, 0, w, h, work, w, 0, platform::SRCCOPY);
  // A window wider than the part would reach into the clean half.
  const int saved = w < window.ClientRect().Width() ? work.SaveDC() : 0;
  if (saved) work.SelectClipRect(platform::Rect{0, 0, w, h});
  // The negative offsets put the shown part of the window at the work bitmap's origin.
  draw(work, -part.left, -part.top);
  if (saved) work.RestoreDC(saved);
  dc.BitBlt(x + part.left, y + part.top, w, h, work, 0, 0, platform::SRCCOPY);
}

void DrawOverBackground(CWndObject& window, CBmp& background, const CBmp& picture, platform::DeviceContext& dc, int x,
                        int y, int width, int height) {
  DrawOverBackground(window, background, dc, x, y, [&](platform::DeviceContext& work, int left, int top) {
    DrawStretched(picture, work, left, top, width, height);
  });
}

bool DrawResourcePicture(CRes& resource, const CCWObject& model, const CBaseObject* page_node,
                         platform::DeviceContext& dc, const platform::Rect& place) {
  CBmp picture;
  // Loaded at zoom 100 because place already gives the final size.
  if (!LoadObjectPicture(resource, picture, 100, false)) return false;
  // The result is a saved-DC id or 0, and the DC is restored only when clipping was set.
  const int clipped = ClipModelInsideText(model, page_node, dc, place.left, place.top);
  DrawStretched(picture, dc, place.left, place.top, place.Width(), place.Height());
  if (clipped) dc.RestoreDC(clipped);
  return true;
}
