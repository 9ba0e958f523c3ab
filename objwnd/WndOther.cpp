/*
 * Gives CObjOther models a window that shows only a framed placeholder picture, both while live
 * and when a page is rendered without windows. Make accepts only CObjOther models. OnCreate loads
 * the placeholder, hides non-visual kinds in a zero-sized rectangle, and gives an object that has
 * no place yet a default 300 by 200 place.
 */
#include "objwnd/WndOther.h"

#include "model/ObjSimpleRecords.h"
#include "model/Plate.h"
#include "objwnd/ObjectPicture.h"
#include "objwnd/WndOtherPicture.h"
#include "player/PageBackground.h"

using platform::DeviceContext;
using platform::Rect;

std::unique_ptr<CWndObject> CWndOther::Make(CCWObject& model) {
  if (!dynamic_cast<CObjOther*>(&model)) return nullptr;
  return std::make_unique<CWndOther>();
}

void CWndOther::OnCreate() {
  CCWObject& model = *GetModelObject();
  // The live placeholder is zoomed with the page. If the load fails, the picture stays empty and
  // DrawFramedPicture draws just the box.
  if (placeholder_.LoadBitmapResource(kPlaceholderBitmap)) ZoomPicture(placeholder_, PageZoom(*this));
  if (!model.IsVisual()) {
    // Scripts and style sheets take no room on the page and never show.
    const Rect empty = FitRectInPage(0, 0);
    model.SetRect(ObjectRect{empty.left, empty.top, empty.right, empty.bottom});
    Move(empty);
    SetVisibleFlag(false);
    return;
  }
  // A stored x of -1 marks an object with no place yet; it gets 300 by 200, fitted into the page.
  if (model.GetStoredX() == -1) {
    const Rect placed = FitRectInPage(300, 200);
    model.SetRect(ObjectRect{placed.left, placed.top, placed.right, placed.bottom});
    Move(placed);
  }
}

void CWndOther::Draw(DeviceContext& dc, int x, int y, bool force) {
  if (!CanDrawInto(force)) return;
  const Rect client = ClientRect();
  DrawFramedPicture(dc, Rect::FromSize(x, y, client.Width(), client.Height()), placeholder_);
}

void CWndOther::PaintContent(DeviceContext& dc) { Draw(dc, 0, 0, false); }

void CWndOther::RenderObject(CWndPage* /*page*/, DeviceContext& dc, CCWObject& model, const CPlate& node, int x,
                             int y) {
  if (!model.IsVisual()) return;
  const ObjectRect r = model.GetRect(&node);
  CBmp picture;
  // The picture is loaded afresh at each render. If the load fails, only the empty box is drawn.
  picture.LoadBitmapResource(kPlaceholderBitmap);
  DrawFramedPicture(dc, PlacedWithinReach(r, x, y), picture);
}
