/*
 * Hosts the panorama viewer plug-in in an object window. Make loads the plug-in and hands its
 * ownership to the window; creation places an unplaced object at a fixed size, then attaches a
 * viewer to the window's handle and loads the file into it. The viewer is detached both in
 * OnDestroy and in the destructor; the second call does nothing because DetachViewer clears the
 * handle.
 */
#include "objwnd/WndIpix.h"

#include "model/CWObject.h"
#include "model/ObjSimpleRecords.h"
#include "model/Plate.h"
#include "model/Res.h"
#include "model/StringResource.h"
#include "objwnd/MediaFile.h"
#include "objwnd/WndOtherPicture.h"
#include "platform/media/IpixPlugin.h"
#include "platform/win/UiServices.h"
#include "player/Bmp.h"
#include "player/WndObjectPage.h"

using platform::DeviceContext;
using platform::Rect;
using platform::media::IpixPlugin;

namespace {
constexpr std::uint32_t kPluginMissingMessage = 32043;
constexpr int kEmptySide = 100;
}  // namespace

CWndIPIX::CWndIPIX(std::unique_ptr<IpixPlugin> plugin) : plugin_(std::move(plugin)) {}

CWndIPIX::~CWndIPIX() {
  Destroy();
  DetachViewer();
}

std::unique_ptr<CWndObject> CWndIPIX::Make(CCWObject& model) {
  // A model that is not an IPIX object gets no window.
  if (!dynamic_cast<CObjIPIX*>(&model)) return nullptr;
  std::unique_ptr<IpixPlugin> plugin = IpixPlugin::Load();
  if (!plugin) {
    // When the plug-in cannot be loaded the user is shown the message and the object gets no
    // window.
    platform::ShowMessage(LoadStringResource(kPluginMissingMessage), platform::MB_OK, kPluginMissingMessage);
    return nullptr;
  }
  return std::make_unique<CWndIPIX>(std::move(plugin));
}

void CWndIPIX::GetIpixSize(int& width, int& height) {
  // The panorama's own size is not read: every panorama gets 300x200.
  width = kDefaultWidth;
  height = kDefaultHeight;
}

void CWndIPIX::OnCreate() {
  CCWObject& model = *GetModelObject();
  CRes* resource = model.GetResource();
  if (model.GetStoredX() == -1) {
    // Without a resource the object gets a 100x100 square; with one, the fixed panorama size.
    int w = kEmptySide, h = kEmptySide;
    if (resource) GetIpixSize(w, h);
    const Rect placed = FitRectInPage(w, h);
    model.SetRect(ObjectRect{placed.left, placed.top, placed.right, placed.bottom});
    Move(placed);
  }
  if (resource) AttachAndLoad(*resource);
}

void CWndIPIX::OnDestroy() {
  DetachViewer();
  CWndObject::OnDestroy();
}

void CWndIPIX::DetachViewer() {
  // Without a plug-in there is nothing to detach from, but the handle is still cleared.
  if (viewer_ && plugin_) plugin_->Detach(viewer_);
  viewer_ = nullptr;
}

bool CWndIPIX::AttachAndLoad(CRes& resource) {
  // Any earlier viewer is closed and detached first, so only one viewer is tied to the window.
  if (viewer_) {
    plugin_->Close(viewer_);
    plugin_->Detach(viewer_);
  }
  viewer_ = nullptr;
  void* viewer = nullptr;
  // A nonzero result from the plug-in is failure; viewer_ then stays null.
  if (plugin_->Attach(std::uintptr_t(Handle()), &viewer) != 0) return false;
  viewer_ = viewer;
  // On a failed load the viewer stays attached and the window is not repainted here.
  if (plugin_->LoadFile(viewer_, MediaFilePath(resource)) != 0) return false;
  Invalidate();
  Update();
  return true;
}

void CWndIPIX::ChangeContents(CRes* resource) {
  if (resource && resource->GetMediaKind() == kMediaIpix) ChangeIPIX(*resource);
}

void CWndIPIX::ChangeIPIX(CRes& resource) {
  // The load result is not checked, so an unplaced window is resized even when the file fails to
  // load.
  AttachAndLoad(resource);
  if (GetModelObject()->GetStoredX() == -1) {
    const Rect old_rect = WindowRect();
    int w = 0, h = 0;
    GetIpixSize(w, h);
    // An unplaced panorama goes to the origin at the fixed size, and the page is recomposed under
    // both the old and new rects.
    Move(Rect::FromSize(0, 0, w, h));
    RecomposeUnder(old_rect.Union(WindowRect()));
  }
  Invalidate();
}

void CWndIPIX::RenderObject(CWndPage* /*page*/, DeviceContext& dc, CCWObject& model, const CPlate& node, int x, int y) {
  const ObjectRect r = model.GetRect(&node);
  CBmp picture;
  // Page renderings never load the panorama: the placeholder bitmap is framed in the object's
  // rect.
  picture.LoadBitmapResource(kPlaceholderBitmap);
  DrawFramedPicture(dc, Rect{r.left, r.top, r.right, r.bottom}.Offset(x, y), picture);
}
