/*
 * Shows an image object's picture in its window. Creation loads the picture at the page zoom,
 * records the file's stamp and fits an unplaced object (stored x of -1) on the page at the
 * picture's display size. Draw skips images inside text and clips to the containing text;
 * DrawClipped then either stretches an opaque picture or composes a transparent or missing one
 * over a grabbed copy of the page behind. ChangeImage reloads, moves and recomposes the page under
 * both the old and new rects.
 */
#include "objwnd/WndImage.h"

#include "model/CWObject.h"
#include "model/CodePage.h"
#include "model/ObjectTag.h"
#include "model/Plate.h"
#include "model/Res.h"
#include "model/ResPath.h"
#include "objwnd/DropPointPlacement.h"
#include "objwnd/InsideText.h"
#include "objwnd/ObjectPicture.h"
#include "player/PageRender.h"
#include "player/PageServices.h"
#include "player/WndObjectPage.h"
#include "player/WndPage.h"

using platform::DeviceContext;
using platform::Rect;

std::unique_ptr<CWndObject> CWndImage::Make(CCWObject& /*model*/) { return std::make_unique<CWndImage>(); }

bool CWndImage::InsideText() const { return (GetModelObject()->GetContentFlags() & kContentInsideText) != 0; }

void CWndImage::OnCreate() {
  CCWObject& model = *GetModelObject();
  // Without a resource the picture stays empty and the window keeps its stored rect.
  if (CRes* resource = model.GetResource()) LoadAtCreation(*resource);
  // The window is shown only when placing it on its paired drop point succeeds and the object
  // starts visible.
  if (PlaceOnPairedDropPoint(*this) && model.IsInitiallyVisible()) {
    platform::Window::Show(true);
    Update();
  }
}

void CWndImage::LoadAtCreation(CRes& resource) {
  CCWObject& model = *GetModelObject();
  const int zoom = PageZoom(*this);
  LoadObjectPicture(resource, picture_, zoom, true);
  // The stamp is cleared and then handed to HasFileChanged with the file's path.
  FileStamp() = 0;
  HasFileChanged(ResourceFilePath(resource), &FileStamp());
  int w = 0, h = 0;
  DisplaySize(picture_, zoom, w, h);
  // A picture of zero width or height leaves an unplaced object where it is.
  if (model.GetStoredX() == -1 && w > 0 && h > 0) {
    const Rect placed = FitRectInPage(w, h);
    model.SetRect(ObjectRect{placed.left, placed.top, placed.right, placed.bottom});
    Move(placed);
  }
  // The natural-size flag is set only when the model's stored size equals the picture's display
  // size at this zoom.
  SetNaturalSize(model.GetWidth() == w && model.GetHeight() == h);
}

bool CWndImage::IsTransparent() { return picture_.IsTransparent(); }

// Any failing test means part of the page behind must show through, so the window does not paint
// all of itself.
bool CWndImage::PaintsWholeWindow() {
  return GetModelObject()->GetResource() && !picture_.IsEmpty() && !picture_.IsTransparent() && !InsideText() &&
         CanDrawInto(false) && ContainingTextShows(*this);
}

void CWndImage::OnMove(platform::Point position) {
  CWndObject::OnMove(position);
  // A transparent picture now sits over different page content, so its background copy is marked
  // stale and regrabbed in DrawClipped.
  if (!InsideText() && picture_.IsTransparent()) SetBackgroundStale(true);
}

void CWndImage::GrabBackground() {
  CWndObject::GrabBackground();
  // An opaque picture with a resource covers the whole window and needs no background copy; a
  // missing resource or a transparent picture does.
  if (!GetPage() || (GetModelObject()->GetResource() && !picture_.IsTransparent())) return;
  GrabBackgroundTwice(*this, background_);
}

void CWndImage::Draw(DeviceContext& dc, int x, int y, bool force) {
  if (InsideText() || !CanDrawInto(force)) return;
  if (!force && !ContainingTextShows(*this)) return;
  // A nonzero result is the saved DC state to restore once drawing is done.
  const int clipped = ClipInsideText(*this, dc, x, y);
  DrawClipped(dc, x, y);
  if (clipped) dc.RestoreDC(clipped);
}

void CWndImage::DrawClipped(DeviceContext& dc, int x, int y) {
  if (IsBackgroundStale()) GrabBackground();
  const Rect client = ClientRect();
  const int w = client.Width(), h = client.Height();
  // With no resource the empty picture is composed over the background, which shows the page
  // behind.
  if (!GetModelObject()->GetResource() || picture_.IsTransparent()) {
    DrawOverBackground(*this, background_, picture_, dc, x, y, w, h);
    return;
  }
  DrawStretched(picture_, dc, x, y, w, h);
}

void CWndImage::PaintContent(DeviceContext& dc) { Draw(dc, 0, 0, false); }

// Centred where the old picture was.
void CWndImage::FollowNewSize(CRes& resource, int /*width*/, int /*height*/) { ChangeImage(resource); }

void CWndImage::ChangeContents(CRes* resource) {
  if (resource && resource->GetMediaKind() == kMediaImage) ChangeImage(*resource);
}

void CWndImage::ChangeImage(CRes& resource) {
  CCWObject& model = *GetModelObject();
  const Rect old_rect = WindowRect();
  const int zoom = PageZoom(*this);
  LoadObjectPicture(resource, picture_, zoom, true);
  int w = 0, h = 0;
  DisplaySize(picture_, zoom, w, h);
  Rect rect;
  if (model.GetStoredX() == -1) {
    // An unplaced image goes to the origin, then is fitted on the page when a current page is
    // shown.
    rect = Rect::FromSize(0, 0, w, h);
    if (GetPage() && GetPage()->GetCurrentPage()) rect = FitRectInPage(w, h);
  } else {
    // The new rect keeps the old centre, e.g. old rect (100,50)-(300,150) and a 100x40 picture
    // give cx 200, cy 100 and a new rect from (150,80).
    const int cx = (old_rect.left + old_rect.right) / 2, cy = (old_rect.top + old_rect.bottom) / 2;
    rect = Rect::FromSize(cx - w / 2, cy - h / 2, w, h);
  }
  // An image inside text keeps its place; only the picture changes.
  if (!InsideText()) Move(rect);
  // The old background copy no longer matches the window, and recomposing the union repaints what
  // a smaller picture uncovers.
  background_.Reset();
  RecomposeUnder(old_rect.Union(WindowRect()));
  Invalidate();
}

void CWndImage::RenderObject(CWndPage* page, DeviceContext& dc, CCWObject& model, const CPlate& node, int x, int y) {
  const ObjectRect r = model.GetRect(&node);
  // A live window draws itself; only without one is the picture drawn from the object's file.
  if (DrawLiveObjectWindow(page, dc, model, node, x, y)) return;
  CRes* resource = model.GetResource();
  if (!resource) {
    // Without a resource the object's place is filled white.
    dc.FillRect(PlacedWithinReach(r, x, y), 0xFFFFFF);
    return;
  }
  DrawResourcePicture(*resource, model, &node, dc, PlacedWithinReach(r, x, y));
}
