#include "objwnd/ObjectPicture.h"

#include "model/Res.h"
#include "player/Bmp.h"
#include "player/PageBackground.h"
#include "player/WndObject.h"
#include "player/WndObjectPage.h"
#include "player/WndPage.h"

namespace {
bool KeepsOwnSize(const CBmp& picture) { return picture.HasAlpha() || picture.IsMetafile(); }
}  // namespace

int PageZoom(const CWndObject& window) {
  auto* page = window.GetPage() ? dynamic_cast<CWndPage*>(&window.GetPage()->PageWindow()) : nullptr;
  return page ? page->GetZoom() : 100;
}

bool LoadObjectPicture(CRes& resource, CBmp& picture, int zoom, bool show_errors) {
  picture.Reset();
  if (!LoadBackgroundPicture(resource, picture, show_errors)) return false;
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
