/*
 * Builds the document window's single child control and fills it from the object's file.
 * MakeControl makes a rich-text control for an RTF path, or else a read-only multi-line edit in
 * the page's font. LoadDocument hands the file's bytes to whichever control exists: RTF with its
 * font sizes scaled to the view zoom, anything else decoded as plain text. OnCreate places an
 * unplaced object, makes the control, loads the file and records its stamp; the recheck-media
 * message compares against that stamp and reloads on a change. RenderObject draws into a part
 * picture, either through the page's live window or through a temporary host window with its own
 * control at 100 %.
 */
#include "objwnd/WndDocument.h"

#include "model/CWObject.h"
#include "model/ObjSimpleRecords.h"
#include "model/Plate.h"
#include "model/Res.h"
#include "model/ResPath.h"
#include "model/StringResource.h"
#include "objwnd/ObjectFont.h"
#include "objwnd/ObjectPicture.h"
#include "platform/richtext/RichTextControl.h"
#include "platform/win/Controls.h"
#include "platform/win/UiServices.h"
#include "player/Bmp.h"
#include "player/PageMessages.h"
#include "player/PartPicture.h"
#include "player/WndObjectPage.h"
#include "player/WndPage.h"

using platform::DeviceContext;
using platform::Rect;
using platform::richtext::RichTextControl;

namespace {

constexpr std::uint32_t kCreateWindowMessage = 32324;
constexpr platform::COLORREF kWhite = 0xFFFFFF;

// Returns null when the edit cannot be created, so callers must test the result; the font and text
// colour come from the given page at the given zoom, on a white background.
std::unique_ptr<platform::EditControl> MakePlainControl(platform::Window& parent, const Rect& rect, const CPlate* page,
                                                        int zoom) {
  auto edit = std::make_unique<platform::EditControl>();
  if (!edit->Create(parent, rect, CWndDocument::kEditId, platform::ES_MULTILINE | platform::ES_READONLY))
    return nullptr;
  platform::LogFont font;
  std::int32_t text_color = 0;
  PageFont(page, zoom, font, text_color);
  edit->SetFont(font);
  edit->SetColors(platform::COLORREF(text_color), kWhite);
  return edit;
}

// Fills whichever control there is with the document's file.
void FillControl(CRes& resource, RichTextControl* rich, platform::EditControl* edit, int zoom) {
  const std::string bytes = CWndDocument::ReadDocumentBytes(resource);
  // An unreadable or empty file leaves the control as it was, with no error shown.
  if (bytes.empty()) return;
  if (rich) rich->SetBuffer(CWndDocument::ScaleRtfFontSizes(bytes, zoom));
  if (edit) edit->SetText(CWndDocument::PlainDocumentText(bytes));
}

}  // namespace

CWndDocument::CWndDocument() = default;

CWndDocument::~CWndDocument() {
  // The child controls are released first, while their parent window still exists.
  rich_.reset();
  edit_.reset();
  Destroy();
}

std::unique_ptr<CWndObject> CWndDocument::Make(CCWObject& model) {
  // Only CObjDocument models get a window; any other model yields null.
  if (!dynamic_cast<CObjDocument*>(&model)) return nullptr;
  return std::make_unique<CWndDocument>();
}

void CWndDocument::OnCreate() {
  CCWObject& model = *GetModelObject();
  // A stored X of -1 marks an unplaced object: it gets a 300×150 rect fitted into the page, which
  // is written back to the model and the window is moved there.
  if (model.GetStoredX() == -1) {
    const Rect placed = FitRectInPage(300, 150);
    model.SetRect(ObjectRect{placed.left, placed.top, placed.right, placed.bottom});
    Move(placed);
  }
  CRes* resource = model.GetResource();
  // With no resource the plain edit is made, since rtf is false; if the control cannot be made,
  // nothing is loaded.
  if (!MakeControl(resource && IsRtfFile(resource->GetFullPath()))) return;
  if (resource) {
    LoadDocument(*resource);
    // Zeroing the stamp first makes HasFileChanged record the file's current stamp, so the later
    // recheck compares against the state at load time.
    FileStamp() = 0;
    HasFileChanged(ResourceFilePath(*resource), &FileStamp());
  }
}

bool CWndDocument::MakeControl(bool rtf) {
  // Both controls are dropped so at most one exists; is_rtf_ is set even when creation then fails.
  rich_.reset();
  edit_.reset();
  is_rtf_ = rtf;
  if (rtf) {
    auto rich = std::make_unique<RichTextControl>();
    if (!rich->Create(*this, ClientRect(), kRichEditId, true)) {
      platform::ShowMessage(LoadStringResource(kCreateWindowMessage), platform::MB_OK, kCreateWindowMessage);
      return false;
    }
    rich_ = std::move(rich);
    return true;
  }
  // The edit takes its font from the page's current page when the window has a page, otherwise
  // from no page.
  edit_ = MakePlainControl(*this, ClientRect(), GetPage() ? GetPage()->GetCurrentPage() : nullptr, PageZoom(*this));
  return edit_ != nullptr;
}

void CWndDocument::LoadDocument(CRes& resource) { FillControl(resource, rich_.get(), edit_.get(), PageZoom(*this)); }

void CWndDocument::OnSize(platform::Size size) {
  const Rect client = Rect::FromSize(0, 0, size.cx, size.cy);
  if (rich_) rich_->Move(client);
  if (edit_) edit_->Move(client);
  CWndObject::OnSize(size);
}

// The control covers the window and paints itself.
void CWndDocument::PaintContent(DeviceContext& /*dc*/) {}

void CWndDocument::Show() {
  CWndObject::Show();
  if (!GetModelObject()->GetResource()) Invalidate();
}

void CWndDocument::Draw(DeviceContext& dc, int x, int y, bool force) {
  // Nothing is drawn without a file or when CanDrawInto refuses; the white fill gives the
  // control's print a background the size of the client area.
  if (!GetModelObject()->GetResource() || !CanDrawInto(force)) return;
  const Rect client = ClientRect();
  dc.FillRect(Rect::FromSize(x, y, client.Width(), client.Height()), kWhite);
  if (rich_) rich_->Print(dc, x, y);
  if (edit_) edit_->Print(dc, x, y);
}

void CWndDocument::ChangeContents(CRes* resource) {
  if (resource && resource->GetMediaKind() == kMediaText) ChangeDocument(*resource);
}

int CWndDocument::ChangeDocument(CRes& resource) {
  const bool rtf = IsRtfFile(resource.GetFullPath());
  // The control is rebuilt only when the file kind changes or no control exists: going from a.txt
  // to b.RTF rebuilds, going from a.rtf to b.rtf reuses the rich-text control.
  if (rtf != is_rtf_ || (!rich_ && !edit_)) {
    if (!MakeControl(rtf)) return 0;
  }
  LoadDocument(resource);
  return 1;
}

platform::LRESULT CWndDocument::OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) {
  // The result is 1 only when the file's stamp changed and the document was reloaded, else 0.
  if (message == kMsgRecheckMedia) {
    CRes* resource = GetModelObject()->GetResource();
    if (!resource || !HasFileChanged(ResourceFilePath(*resource), &FileStamp())) return 0;
    LoadDocument(*resource);
    return 1;
  }
  return CWndObject::OnMessage(message, wparam, lparam);
}

void CWndDocument::RenderObject(CWndPage* page, DeviceContext& dc, CCWObject& model, const CPlate& node, int x, int y) {
  const ObjectRect r = model.GetRect(&node);
  const int w = r.right - r.left, h = r.bottom - r.top;
  // An empty or inverted rect draws nothing.
  if (w <= 0 || h <= 0) return;
  // Computed in 64 bits so that adding the page offset to the object's corner cannot overflow an
  // int.
  const std::int64_t left = std::int64_t(x) + r.left, top = std::int64_t(y) + r.top;
  // Only the part of the document that lies on the device is drawn.
  CPartPicture picture;
  if (!picture.Create(dc, left, top, w, h)) return;
  DeviceContext& work = picture.DC();
  work.FillRect(Rect::FromSize(picture.X(), picture.Y(), w, h), kWhite);
  // The live window is drawn with force set, so CanDrawInto does not hold it back.
  if (auto* window = page ? dynamic_cast<CWndDocument*>(page->FindObjectWnd(&model)) : nullptr) {
    window->Draw(work, picture.X(), picture.Y(), true);
  } else if (CRes* resource = model.GetResource()) {
    // A hidden control of its own, in the font of the page the object lies on.
    platform::Window host;
    // The host window is created only to parent the control; it is not shown here and is destroyed
    // once the control has printed.
    platform::WindowParams params;
    params.kind = platform::WindowKind::Popup;
    params.class_name = u"MarivelDocumentRender";
    params.rect = Rect::FromSize(0, 0, w, h);
    if (host.Create(params)) {
      const Rect area = Rect::FromSize(0, 0, w, h);
      if (IsRtfFile(resource->GetFullPath())) {
        RichTextControl rich;
        if (rich.Create(host, area, kRichEditId, true)) {
          // Zoom 100 passes the RTF through with its font sizes unchanged.
          FillControl(*resource, &rich, nullptr, 100);
          rich.Print(work, picture.X(), picture.Y());
        }
      } else if (auto edit = MakePlainControl(host, area, &node, 100)) {
        FillControl(*resource, nullptr, edit.get(), 100);
        edit->Print(work, picture.X(), picture.Y());
      }
      host.Destroy();
    }
  }
  // The work picture, white-filled and printed, is copied onto the device at the object's place.
  picture.DrawOut(dc, left, top);
}
