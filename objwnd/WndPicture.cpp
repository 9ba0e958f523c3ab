/*
 * Handles the page's media recheck message for picture windows and passes every other message to
 * the base class.
 */
#include "objwnd/WndPicture.h"

#include "model/CWObject.h"
#include "model/Plate.h"
#include "model/Res.h"
#include "model/ResPath.h"
#include "objwnd/ObjectPicture.h"
#include "player/PageMessages.h"
#include "player/WndObjectPage.h"

platform::LRESULT CWndPicture::OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) {
  if (message == kMsgRecheckMedia) return RecheckMedia();
  return CWndObject::OnMessage(message, wparam, lparam);
}

// Returns 0 when there is no resource or its file is unchanged. Otherwise the picture is reloaded
// at the page zoom. A natural-size window whose new display size differs takes that size through
// FollowNewSize. Any other window has the page recomposed beneath it with the window itself
// excluded, so the regrabbed background holds only the page, and then repaints.
platform::LRESULT CWndPicture::RecheckMedia() {
  CCWObject& model = *GetModelObject();
  CRes* resource = model.GetResource();
  if (!resource || !HasFileChanged(ResourceFilePath(*resource), &FileStamp())) return 0;
  const int zoom = PageZoom(*this);
  LoadObjectPicture(*resource, picture_, zoom, true);
  int w = 0, h = 0;
  DisplaySize(picture_, zoom, w, h);
  if (HasNaturalSize() && w > 0 && h > 0 && (model.GetWidth() != w || model.GetHeight() != h)) {
    ObjectRect r = model.GetRect(GetPage() ? GetPage()->GetCurrentPage() : nullptr);
    r.right = r.left + w;
    r.bottom = r.top + h;
    model.SetRect(r);
    FollowNewSize(*resource, w, h);
    return 1;
  }
  SetExcluded(true);
  RecomposeUnder(GetPageRect());
  SetExcluded(false);
  background_.Reset();
  GrabBackground();
  Invalidate();
  return 1;
}
