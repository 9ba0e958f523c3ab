/*
 * Shows a reference list's text in a multi-line edit field that covers the window. OnCreate places
 * an unplaced list, builds the text for the current page, takes the page font and colour at the
 * page's zoom, then creates the field. If the field cannot be made, the window has no field, and
 * Draw and OnSize then skip it. RenderObject paints the list into a part picture over white,
 * either through the page's live window or through a short-lived hidden popup with a field of its
 * own.
 */
#include "objwnd/WndReferenceList.h"

#include "model/ObjRefList.h"
#include "model/Plate.h"
#include "objwnd/ObjectFont.h"
#include "objwnd/ObjectPicture.h"
#include "platform/win/Controls.h"
#include "player/Bmp.h"
#include "player/PartPicture.h"
#include "player/WndObjectPage.h"
#include "player/WndPage.h"

using platform::DeviceContext;
using platform::Rect;

namespace {

constexpr platform::COLORREF kWhite = 0xFFFFFF;

}  // namespace

CWndReferenceList::CWndReferenceList() = default;

CWndReferenceList::~CWndReferenceList() {
  edit_.reset();
  Destroy();
}

std::unique_ptr<CWndObject> CWndReferenceList::Make(CCWObject& model) {
  // Only reference-list models get a window; any other model yields null.
  if (!dynamic_cast<CObjReferenceList*>(&model)) return nullptr;
  return std::make_unique<CWndReferenceList>();
}

CObjReferenceList& CWndReferenceList::List() const { return static_cast<CObjReferenceList&>(*GetModelObject()); }

void CWndReferenceList::OnCreate() {
  CObjReferenceList& list = List();
  // A stored X of -1 marks a list that was never placed; it gets a 300 x 150 rectangle fitted into
  // the page, written back to the model and applied to the window.
  if (list.GetStoredX() == -1) {
    const Rect placed = FitRectInPage(300, 150);
    list.SetRect(ObjectRect{placed.left, placed.top, placed.right, placed.bottom});
    Move(placed);
  }
  // With no page, or no current page, the text is built and the font taken for a null page.
  CPlate* page = GetPage() ? GetPage()->GetCurrentPage() : nullptr;
  CObjReferenceList::BuildReferenceText(list.GetTitle(), list, text_, page);
  platform::LogFont font;
  std::int32_t text_color = 0;
  PageFont(page, PageZoom(*this), font, text_color);
  edit_ = std::make_unique<platform::EditControl>();
  // On failure edit_ stays null, so the window shows nothing and Draw returns early.
  if (!edit_->Create(*this, ClientRect(), kEditId, platform::ES_MULTILINE)) {
    edit_.reset();
    return;
  }
  edit_->SetFont(font);
  edit_->SetColors(platform::COLORREF(text_color), platform::COLORREF(-1));
  edit_->SetText(text_);
}

void CWndReferenceList::OnSize(platform::Size size) {
  if (edit_) edit_->Move(Rect::FromSize(0, 0, size.cx, size.cy));
  CWndObject::OnSize(size);
}

// The edit field covers the window and paints itself.
void CWndReferenceList::PaintContent(DeviceContext& /*dc*/) {}

void CWndReferenceList::Draw(DeviceContext& dc, int x, int y, bool force) {
  // force is passed through to CanDrawInto; without an edit field there is nothing to print.
  if (!CanDrawInto(force) || !edit_) return;
  edit_->Print(dc, x, y);
}

void CWndReferenceList::RenderObject(CWndPage* page, DeviceContext& dc, CCWObject& model, const CPlate& node, int x,
                                     int y) {
  auto* list = dynamic_cast<CObjReferenceList*>(&model);
  if (!list) return;
  const ObjectRect r = model.GetRect(&node);
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return;
  // The offsets are widened to 64 bits so adding the rectangle to x and y cannot overflow int.
  const std::int64_t left = std::int64_t(x) + r.left, top = std::int64_t(y) + r.top;
  CPartPicture picture;
  if (!picture.Create(dc, left, top, w, h)) return;
  DeviceContext& work = picture.DC();
  // The picture is cleared to white first, so the field is printed onto white rather than onto
  // what the device held.
  work.FillRect(Rect::FromSize(picture.X(), picture.Y(), w, h), kWhite);
  // A live window is drawn with force set, so CanDrawInto cannot refuse it.
  if (auto* window = page ? dynamic_cast<CWndReferenceList*>(page->FindObjectWnd(&model)) : nullptr) {
    window->Draw(work, picture.X(), picture.Y(), true);
  } else {
    // The list as built for the page it belongs to, printed from a hidden field of its own.
    auto* owner = dynamic_cast<CPlate*>(model.GetParent());
    std::u16string text;
    CObjReferenceList::BuildReferenceText(list->GetTitle(), *list, text, owner);
    platform::LogFont font;
    std::int32_t text_color = 0;
    // Zoom 100 draws at the model's own size, unlike OnCreate, which uses the page's zoom.
    PageFont(owner, 100, font, text_color);
    platform::Window host;
    platform::WindowParams params;
    params.kind = platform::WindowKind::Popup;
    params.class_name = u"MarivelReferenceListRender";
    params.rect = Rect::FromSize(0, 0, w, h);
    platform::EditControl edit;
    if (host.Create(params) && edit.Create(host, Rect::FromSize(0, 0, w, h), kEditId, platform::ES_MULTILINE)) {
      edit.SetFont(font);
      edit.SetColors(platform::COLORREF(text_color), platform::COLORREF(-1));
      edit.SetText(text);
      edit.Print(work, picture.X(), picture.Y());
    }
    // Both are destroyed whether or not their creation succeeded.
    edit.Destroy();
    host.Destroy();
  }
  picture.DrawOut(dc, left, top);
}
