/*
 * Shows an equation object's picture. OnCreate loads it at 100 % to learn its own size, zooms
 * raster pictures for display, places an unplaced object, records the file stamp and notes whether
 * the object still has the picture's size. Draw stretches the picture over the client area, over a
 * grabbed copy of the background when the picture is transparent, and draws nothing for an object
 * inside text. FollowNewSize refits the window when the image's size changes, and RenderObject
 * draws through the live window or straight from the resource.
 */
#include "objwnd/WndEquation.h"

#include "model/CWObject.h"
#include "model/ObjectTag.h"
#include "model/Plate.h"
#include "model/Res.h"
#include "model/ResPath.h"
#include "objwnd/InsideText.h"
#include "objwnd/ObjectPicture.h"
#include "player/PageBackground.h"
#include "player/PageRender.h"
#include "player/WndObjectPage.h"

using platform::DeviceContext;
using platform::Rect;

namespace {
constexpr int kDefaultSide = 100;
}  // namespace

std::unique_ptr<CWndObject> CWndEquation::Make(CCWObject& /*model*/) { return std::make_unique<CWndEquation>(); }

bool CWndEquation::InsideText() const { return (GetModelObject()->GetContentFlags() & kContentInsideText) != 0; }

void CWndEquation::OnCreate() {
  CCWObject& model = *GetModelObject();
  CRes* resource = model.GetResource();
  if (!resource) {
    // Without a file, an object with a zero width or height gets 100×100 at its stored corner.
    if (model.GetWidth() == 0 || model.GetHeight() == 0) {
      ObjectRect r = model.GetRect(GetPage() ? GetPage()->GetCurrentPage() : nullptr);
      r.right = r.left + kDefaultSide;
      r.bottom = r.top + kDefaultSide;
      model.SetRect(r);
      Move(Rect{r.left, r.top, r.right, r.bottom});
    }
    return;
  }
  // The object is placed and compared at the picture's own size, before the zoom.
  LoadObjectPicture(*resource, picture_, 100, true);
  const int w = picture_.Width(), h = picture_.Height();
  const int zoom = PageZoom(*this);
  // The zoom is applied only to pictures with no alpha that are not metafiles; w and h were read
  // before it, so placement uses the unzoomed size.
  if (zoom != 100 && !picture_.HasAlpha() && !picture_.IsMetafile()) ZoomPicture(picture_, zoom);
  if (model.GetStoredX() == -1 && w > 0 && h > 0) {
    const Rect placed = FitRectInPage(w, h);
    model.SetRect(ObjectRect{placed.left, placed.top, placed.right, placed.bottom});
    Move(placed);
  }
  FileStamp() = 0;
  HasFileChanged(ResourceFilePath(*resource), &FileStamp());
  // Natural size holds when the stored width and height equal the picture's size at 100 %.
  SetNaturalSize(model.GetWidth() == w && model.GetHeight() == h);
}

void CWndEquation::OnMove(platform::Point position) {
  CWndObject::OnMove(position);
  // A move leaves the background copy stale, except for an object inside text.
  if (!InsideText()) SetBackgroundStale(true);
}

void CWndEquation::GrabBackground() {
  CWndObject::GrabBackground();
  // Only a transparent picture needs its own copy of the background.
  if (!GetPage() || !picture_.IsTransparent()) return;
  GrabBackgroundTwice(*this, background_);
}

void CWndEquation::Draw(DeviceContext& dc, int x, int y, bool force) {
  if (!GetModelObject()->GetResource()) return;
  // A stale background is grabbed again even when the object then draws nothing because it is
  // inside text.
  if (IsBackgroundStale()) GrabBackground();
  if (InsideText() || !CanDrawInto(force)) return;
  // Unless forced, nothing is drawn while the text that contains the object is not showing.
  if (!force && !ContainingTextShows(*this)) return;
  const int clipped = ClipInsideText(*this, dc, x, y);
  const Rect client = ClientRect();
  const int w = client.Width(), h = client.Height();
  if (picture_.IsTransparent()) {
    DrawOverBackground(*this, background_, picture_, dc, x, y, w, h);
  } else {
    DrawStretched(picture_, dc, x, y, w, h);
  }
  // The saved clip state is restored only when ClipInsideText returned a nonzero state.
  if (clipped) dc.RestoreDC(clipped);
}

void CWndEquation::PaintContent(DeviceContext& dc) {
  if (GetModelObject()->GetResource()) {
    Draw(dc, 0, 0, false);
    return;
  }
  // Nothing of its own to show: the page behind it.
  DrawPageBehind(dc);
}

// At the stored corner (0,0 when unplaced), kept inside the page.
void CWndEquation::FollowNewSize(CRes& /*resource*/, int w, int h) {
  CCWObject& model = *GetModelObject();
  const Rect old_rect = WindowRect();
  const ObjectRect r = model.GetRect(GetPage() ? GetPage()->GetCurrentPage() : nullptr);
  Rect rect = model.GetStoredX() == -1 ? Rect::FromSize(0, 0, w, h) : Rect::FromSize(r.left, r.top, w, h);
  std::int32_t page_w = CPlate::kDefaultPageWidth, page_h = CPlate::kDefaultPageHeight;
  if (GetPage() && GetPage()->GetCurrentPage()) GetPage()->GetCurrentPage()->GetPageSize(page_w, page_h);
  // A rect that runs past the page, which has the default size when there is no current page, is
  // refitted with FitRectInPage.
  if (rect.right > page_w || rect.bottom > page_h) rect = FitRectInPage(w, h);
  model.SetRect(ObjectRect{rect.left, rect.top, rect.right, rect.bottom});
  if (!InsideText()) Move(rect);
  background_.Reset();
  // The union of the old and new window rects is recomposed, so any area the equation no longer
  // covers is painted again.
  RecomposeUnder(old_rect.Union(WindowRect()));
  Invalidate();
}

void CWndEquation::RenderObject(CWndPage* page, DeviceContext& dc, CCWObject& model, const CPlate& node, int x, int y) {
  if (DrawLiveObjectWindow(page, dc, model, node, x, y)) return;
  const ObjectRect r = model.GetRect(&node);
  CRes* resource = model.GetResource();
  if (!resource) {
    // An object without a file shows as a white rect.
    dc.FillRect(PlacedWithinReach(r, x, y), 0xFFFFFF);
    return;
  }
  DrawResourcePicture(*resource, model, &node, dc, PlacedWithinReach(r, x, y));
}
