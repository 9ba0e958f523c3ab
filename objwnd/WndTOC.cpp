/*
 * Shows a table of contents in a CTOCControl (list, tree or drop-down) that fills the window and
 * reports back through ITocControlOwner. OnCreate places an unplaced table, then Fill builds the
 * style, sizes a drop-down to one entry, creates the control and fills it, selecting the current
 * page. Selections the control reports become GoTo requests to the page, while page-change
 * messages for the followed frame only move the selection. After a tree expansion leaves nothing
 * selected, selections are cleared until a message posted to itself ends the suppression.
 * RenderObject draws either the live window or a throwaway control served by RenderOnlyOwner.
 */
#include "objwnd/WndTOC.h"

#include "model/ActionItem.h"
#include "model/ObjTOC.h"
#include "model/Plate.h"
#include "objwnd/ObjectPicture.h"
#include "objwnd/ObjectWindows.h"
#include "platform/win/DeviceContext.h"
#include "player/ActionRecord.h"
#include "player/Bmp.h"
#include "player/ObjectFactory.h"
#include "player/PageMessages.h"
#include "player/PartPicture.h"
#include "player/WndObjectPage.h"
#include "player/WndPage.h"

using platform::DeviceContext;
using platform::Rect;

namespace {

// The owner of a control made only to be drawn: it draws entries and hears nothing.
class RenderOnlyOwner : public ITocControlOwner {
 public:
  // Only a reference to the style is kept, so the style must outlive the owner; in RenderObject
  // both are locals of the same block.
  explicit RenderOnlyOwner(const TocStyle& style) : style_(style) {}
  void SetControl(const CTOCControl* control) { control_ = control; }
  void OnTocSelChange(int, TocSelectCause) override {}
  void OnTocItemExpanded(int) override {}
  // Negative entries are skipped; other indices go straight into Entries() without a size check.
  void DrawTocEntry(DeviceContext& dc, const Rect& rect, int entry, bool selected) override {
    if (control_ && entry >= 0) DrawTocListEntry(dc, rect, control_->Entries()[std::size_t(entry)], style_, selected);
  }

 private:
  const TocStyle& style_;
  const CTOCControl* control_ = nullptr;
};

}  // namespace

CWndTOC::CWndTOC() = default;

CWndTOC::~CWndTOC() {
  control_.reset();
  Destroy();
}

std::unique_ptr<CWndObject> CWndTOC::Make(CCWObject& model) {
  if (!dynamic_cast<CObjTOC*>(&model)) return nullptr;
  return std::make_unique<CWndTOC>();
}

CObjTOC& CWndTOC::Toc() const { return static_cast<CObjTOC&>(*GetModelObject()); }

void CWndTOC::OnCreate() {
  CObjTOC& toc = Toc();
  const int zoom = PageZoom(*this);
  // An unplaced table gets 150 wide and 25 (drop-down) or 300 high, scaled by zoom: at zoom 150 a
  // drop-down is 225 x 37.
  if (toc.GetStoredX() == -1) {
    const int height = toc.display_kind == kTocDropDown ? 25 : 300;
    const Rect placed = FitRectInPage(150 * zoom / 100, height * zoom / 100);
    toc.SetRect(ObjectRect{placed.left, placed.top, placed.right, placed.bottom});
    Move(placed);
  }
  Fill();
}

void CWndTOC::FitDropDown() {
  // The box is one entry high; the page recomposes what the change uncovered or covered.
  CObjTOC& toc = Toc();
  const Rect old = GetPageRect();
  // The height is one row plus 5% of the zoom: a 20-pixel row at zoom 100 gives 25.
  toc.SetHeight(style_.item_height + style_.zoom * 5 / 100);
  const Rect now = Rect::FromSize(old.left, old.top, old.Width(), toc.GetHeight());
  const Rect place = WindowRect();
  Move(Rect::FromSize(place.left, place.top, place.Width(), now.Height()));
  // The union covers both the area the old height covered and the area the new one covers;
  // recomposing happens only on a page and when visible.
  if (GetPage() && IsVisible()) RecomposeUnder(old.Union(now));
}

void CWndTOC::Fill() {
  CObjTOC& toc = Toc();
  CPlate* current_page = GetPage() ? GetPage()->GetCurrentPage() : nullptr;
  // The style must be built before FitDropDown, which reads style_.item_height and style_.zoom.
  style_ = MakeTocStyle(toc, PageZoom(*this), current_page);
  const TocControlKind kind = TocKindOf(toc);
  if (kind == TocControlKind::DropDown) FitDropDown();
  // The window is the control's owner, so selections, expansions and entry drawing come back to
  // the methods below.
  control_ = std::make_unique<CTOCControl>(kind, *this);
  if (!control_->Create(*this, ClientRect(), TocControlIdOf(toc), style_.control)) {
    control_.reset();
    return;
  }
  const int current = FillTocControl(*control_, toc, current_page);
  // FillTocControl returns -1 when the current page has no entry, and then nothing is selected.
  if (current >= 0) control_->SetSelection(current);
}

void CWndTOC::OnSize(platform::Size size) {
  if (control_) control_->Move(Rect::FromSize(0, 0, size.cx, size.cy));
  CWndObject::OnSize(size);
}

void CWndTOC::PaintContent(DeviceContext& dc) {
  // The control covers the window; what may show beside it is the background.
  dc.FillRect(ClientRect(), style_.background);
}

void CWndTOC::Draw(DeviceContext& dc, int x, int y, bool force) {
  // force skips the CanDrawInto check entirely.
  if (!force && !CanDrawInto(false)) return;
  if (!control_) return;
  // Only a drop-down gets the background laid under it first; the other kinds render straight onto
  // dc.
  if (control_->ControlKind() == TocControlKind::DropDown)
    dc.FillRect(Rect::FromSize(x, y, ClientRect().Width(), ClientRect().Height()), style_.background);
  control_->Render(dc, x, y);
}

void CWndTOC::RequestGoTo(CPlate* node) {
  if (!node || !GetPage()) return;
  // The action names its target both by id and by pointer and is handed to the page, which carries
  // it out.
  CActionItem item;
  item.action_type = kActionGoTo;
  item.target_kind = kGoToNode;
  item.target_id = node->GetId();
  item.target = node;
  ActionRecord record;
  record.main_item = item;
  GetPage()->RequestAction(std::move(record));
}

void CWndTOC::OnTocSelChange(int entry, TocSelectCause cause) {
  if (!control_) return;
  // For a list or drop-down, any non-negative selection navigates, whatever its cause; -1 does
  // nothing.
  if (control_->ControlKind() != TocControlKind::Tree) {
    if (entry >= 0) RequestGoTo(control_->Entries()[std::size_t(entry)].node);
    return;
  }
  // While suppressed, a tree selection is cancelled instead of followed.
  if (suppress_selection_) {
    control_->SetSelection(-1);
    return;
  }
  // Selections with cause Program never navigate, so only those from other causes go anywhere.
  if (cause != TocSelectCause::Program && entry >= 0) RequestGoTo(control_->Entries()[std::size_t(entry)].node);
}

void CWndTOC::OnTocItemExpanded(int /*entry*/) {
  // Suppression starts only when the expansion left nothing selected, and it lasts until OnMessage
  // handles the posted message.
  if (!control_ || control_->GetSelection() >= 0) return;
  suppress_selection_ = true;
  Post(kMsgEndSuppressSelection);
}

void CWndTOC::FollowPage(CPlate* page) {
  if (!control_) return;
  // The walk goes from the page upward and selects the first level that has an entry: a page that
  // is not listed but whose section is listed selects the section. Reaching the title, or the top,
  // with no match clears the selection.
  for (CBaseObject* up = page; up; up = up->GetParent()) {
    if (up->GetTag() == tags::TITL) break;
    const int entry = control_->FindItem(dynamic_cast<CPlate*>(up));
    if (entry >= 0) {
      control_->SetSelection(entry);
      return;
    }
  }
  control_->SetSelection(-1);
}

platform::LRESULT CWndTOC::OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) {
  // wparam carries the new page and lparam the frame; messages for other frames are ignored but
  // still return 0.
  if (message == kMsgPageChanged) {
    // Only the frame this table follows.
    if (reinterpret_cast<CBaseObject*>(lparam) == Toc().frame) FollowPage(reinterpret_cast<CPlate*>(wparam));
    return 0;
  }
  if (message == kMsgEndSuppressSelection) {
    suppress_selection_ = false;
    return 0;
  }
  return CWndObject::OnMessage(message, wparam, lparam);
}

void CWndTOC::DrawTocEntry(DeviceContext& dc, const Rect& rect, int entry, bool selected) {
  if (control_ && entry >= 0) DrawTocListEntry(dc, rect, control_->Entries()[std::size_t(entry)], style_, selected);
}

void CWndTOC::RenderObject(CWndPage* page, DeviceContext& dc, CCWObject& model, const CPlate& node, int x, int y) {
  auto* toc = dynamic_cast<CObjTOC*>(&model);
  if (!toc) return;
  // The style is made at zoom 100, with the rendered node as the page.
  const TocStyle style = MakeTocStyle(*toc, 100, &node);
  auto* window = page ? dynamic_cast<CWndTOC*>(page->FindObjectWnd(&model)) : nullptr;
  // As when its window is made, a drop-down is one entry high.
  if (!window && TocKindOf(*toc) == TocControlKind::DropDown) toc->SetHeight(style.item_height + style.zoom * 5 / 100);
  const ObjectRect r = model.GetRect(&node);
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return;
  const std::int64_t left = std::int64_t(x) + r.left, top = std::int64_t(y) + r.top;
  CPartPicture picture;
  if (!picture.Create(dc, left, top, w, h)) return;
  DeviceContext& work = picture.DC();
  work.FillRect(Rect::FromSize(picture.X(), picture.Y(), w, h), style.background);
  if (window) {
    window->Draw(work, picture.X(), picture.Y(), true);
  } else {
    // A control of its own, filled for the model on a hidden window; no current page is known.
    platform::Window host;
    platform::WindowParams params;
    params.kind = platform::WindowKind::Popup;
    params.class_name = u"MarivelContentsRender";
    params.rect = Rect::FromSize(0, 0, w, h);
    // The control takes the owner at construction, so the owner learns of the control only
    // afterwards, through SetControl.
    RenderOnlyOwner owner(style);
    CTOCControl control(TocKindOf(*toc), owner);
    owner.SetControl(&control);
    if (host.Create(params) && control.Create(host, Rect::FromSize(0, 0, w, h), TocControlIdOf(*toc), style.control)) {
      // With a null current page, no entry matches, and the returned index is unused.
      FillTocControl(control, *toc, nullptr);
      control.Render(work, picture.X(), picture.Y());
    }
    control.Destroy();
    host.Destroy();
  }
  picture.DrawOut(dc, left, top);
}

void RegisterTocWindow() {
  // Registers both the window maker and the renderer under kObjectToc.
  RegisterObjectWindowMaker(kObjectToc, 0, &CWndTOC::Make);
  RegisterObjectRenderer(kObjectToc, &CWndTOC::RenderObject);
}
