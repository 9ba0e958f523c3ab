#include "objwnd/WndTOC.h"

#include <algorithm>
#include <vector>

#include "model/ActionItem.h"
#include "model/ObjTOC.h"
#include "model/Plate.h"
#include "model/TitleData.h"
#include "model/TitleServices.h"
#include "objwnd/ObjectFont.h"
#include "objwnd/ObjectPicture.h"
#include "objwnd/ObjectWindows.h"
#include "objwnd/WndTOCIcons.h"
#include "platform/win/DeviceContext.h"
#include "player/ActionRecord.h"
#include "player/Bmp.h"
#include "player/ObjectFactory.h"
#include "player/PageMessages.h"
#include "player/WndObjectPage.h"
#include "player/WndPage.h"

using platform::COLORREF;
using platform::DeviceContext;
using platform::Rect;

namespace {

constexpr std::uint32_t kTestFlagSurvey = 0x100;

CPlate* NodeOf(CBaseObject* object) { return dynamic_cast<CPlate*>(object); }

int ImageOf(const CPlate& node) {
  const ObjectTag tag = node.GetTag();
  if (tag == tags::CHAP) return kTocImageChapter;
  if (tag == tags::SECT) return kTocImageSection;
  if (tag == tags::PAGE) return kTocImagePage;
  if (tag == tags::TEST)
    return (TitleRuntimeHooks().GetTestFlags(node) & kTestFlagSurvey) ? kTocImageSurvey : kTocImageTest;
  if (tag == tags::ASSU) return kTocImageUnit;
  if (tag == tags::TSEC) return kTocImageTestSection;
  return kTocImageNone;
}

// Levels between the node and the first title, frame or unit above it.
int DepthOf(const CPlate& node) {
  int depth = 0;
  for (const CBaseObject* up = node.GetParent(); up; up = up->GetParent()) {
    const ObjectTag tag = up->GetTag();
    if (tag == tags::TITL || tag == tags::FRAM || tag == tags::ASSU) break;
    ++depth;
  }
  return depth;
}

COLORREF ResolveBackground(const CObjTOC& toc, const CPlate* page) {
  if (toc.background_color != -1) return COLORREF(toc.background_color) & 0xFFFFFF;
  const CPlate* node = page ? page : FindEnclosingPlate(&toc);
  return node ? COLORREF(node->GetBackgroundColor()) & 0xFFFFFF : 0xFFFFFF;
}

// One entry of the table before it reaches a control.
struct TocRow {
  CPlate* node;
  int image;
};

// The entries in order: a test part before the page that opens it, then every listed node
// (pages only when the table includes pages).
std::vector<TocRow> CollectRows(CTitleData& title, const CObjTOC& toc, CPlate* root) {
  std::vector<CPlate*> candidates;
  title.NumberPages(root, &candidates, 0, true);
  std::vector<TocRow> rows;
  rows.reserve(candidates.size());
  for (CPlate* node : candidates) {
    CPlate* part = FindEnclosingTestPart(node);
    if (part && part != root && part->IsListedInTOC() && part->GetFirstPage() == node) {
      rows.push_back({part, kTocImageTestSection});
    }
    if (node->IsListedInTOC() && (toc.include_pages || node->GetTag() != tags::PAGE)) {
      rows.push_back({node, ImageOf(*node)});
    }
  }
  return rows;
}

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

COLORREF CWndTOC::BackgroundColour() const { return background_; }

void CWndTOC::OnCreate() {
  CObjTOC& toc = Toc();
  zoom_ = PageZoom(*this);
  if (toc.GetStoredX() == -1) {
    const int height = toc.display_kind == kTocDropDown ? 25 : 300;
    const Rect placed = FitRectInPage(150 * zoom_ / 100, height * zoom_ / 100);
    toc.SetRect(ObjectRect{placed.left, placed.top, placed.right, placed.bottom});
    Move(placed);
  }
  Fill();
}

void CWndTOC::Fill() {
  CObjTOC& toc = Toc();
  CTitleData& title = toc.GetTitle();
  CPlate* root = toc.GetScopeRoot(title);
  CPlate* current_page = GetPage() ? GetPage()->GetCurrentPage() : nullptr;

  TocControlLook look;
  look.font = ZoomedPlatformFont(toc.font, zoom_);
  {
    platform::Bitmap probe(1, 1);
    DeviceContext dc(probe);
    dc.SelectFont(look.font);
    const platform::TextMetrics metrics = dc.GetTextMetrics();
    item_height_ = std::max(metrics.height + metrics.external_leading, zoom_ * 20 / 100);
  }
  background_ = ResolveBackground(toc, current_page);
  text_colour_ = COLORREF(toc.text_color) & 0xFFFFFF;
  look.row_height = item_height_;
  look.text_colour = text_colour_;
  look.back_colour = background_;
  look.icons = toc.show_icons != 0;
  look.icon_size = zoom_ * 16 / 100;
  look.border = toc.no_border == 0;

  TocControlKind kind = TocControlKind::Tree;
  int id = kTreeId;
  Rect rect = ClientRect();
  if (toc.display_kind == kTocList) {
    kind = TocControlKind::List;
    id = kListId;
  } else if (toc.display_kind == kTocDropDown) {
    kind = TocControlKind::DropDown;
    id = kDropDownId;
    // The box is one entry high; the page recomposes what the change uncovered or covered.
    const Rect old = GetPageRect();
    toc.SetHeight(item_height_ + zoom_ * 5 / 100);
    const Rect now = Rect::FromSize(old.left, old.top, old.Width(), toc.GetHeight());
    const Rect place = WindowRect();
    Move(Rect::FromSize(place.left, place.top, place.Width(), now.Height()));
    if (GetPage() && IsVisible()) RecomposeUnder(old.Union(now));
    rect = ClientRect();
  }
  control_ = std::make_unique<CTOCControl>(kind, *this);
  if (!control_->Create(*this, rect, id, look)) {
    control_.reset();
    return;
  }

  int current = -1;
  for (const TocRow& row : CollectRows(title, toc, root)) {
    int parent = -1;
    if (kind == TocControlKind::Tree) {
      const CPlate* up = NodeOf(row.node->GetParent());
      parent = control_->FindItem(up);
    }
    const int entry =
        control_->AddEntry(row.node, kind == TocControlKind::Tree ? row.node->GetName() : u" ", row.image, parent);
    if (current < 0 && row.node == current_page) current = entry;
  }
  if (control_->Entries().empty() && root) {
    const int entry = control_->AddEntry(root, kind == TocControlKind::Tree ? root->GetName() : u" ", ImageOf(*root));
    if (root == current_page) current = entry;
  }
  if (current >= 0) control_->SetSelection(current);
}

void CWndTOC::OnSize(platform::Size size) {
  if (control_) {
    const Rect client = Rect::FromSize(0, 0, size.cx, size.cy);
    control_->Move(client);
  }
  CWndObject::OnSize(size);
}

void CWndTOC::PaintContent(DeviceContext& dc) {
  // The control covers the window; what may show beside it is the background.
  dc.FillRect(ClientRect(), background_);
}

void CWndTOC::Draw(DeviceContext& dc, int x, int y, bool force) {
  if (!force && !CanDrawInto(false)) return;
  if (!control_) return;
  if (control_->ControlKind() == TocControlKind::DropDown)
    dc.FillRect(Rect::FromSize(x, y, ClientRect().Width(), ClientRect().Height()), background_);
  control_->Render(dc, x, y);
}

void CWndTOC::RequestGoTo(CPlate* node) {
  if (!node || !GetPage()) return;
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
  if (control_->ControlKind() != TocControlKind::Tree) {
    if (entry >= 0) RequestGoTo(control_->Entries()[std::size_t(entry)].node);
    return;
  }
  if (suppress_selection_) {
    control_->SetSelection(-1);
    return;
  }
  if (cause != TocSelectCause::Program && entry >= 0) RequestGoTo(control_->Entries()[std::size_t(entry)].node);
}

void CWndTOC::OnTocItemExpanded(int /*entry*/) {
  if (!control_ || control_->GetSelection() >= 0) return;
  suppress_selection_ = true;
  Post(kMsgEndSuppressSelection);
}

void CWndTOC::FollowPage(CPlate* page) {
  if (!control_) return;
  for (CBaseObject* up = page; up; up = up->GetParent()) {
    if (up->GetTag() == tags::TITL) break;
    const int entry = control_->FindItem(NodeOf(up));
    if (entry >= 0) {
      control_->SetSelection(entry);
      return;
    }
  }
  control_->SetSelection(-1);
}

platform::LRESULT CWndTOC::OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) {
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
  if (!control_ || entry < 0) return;
  const CPlate* node = control_->Entries()[std::size_t(entry)].node;
  if (!node) return;
  const int z = zoom_;
  dc.FillRect(rect, selected ? (background_ ^ 0xFFFFFF) : background_);
  dc.SetTextColor(selected ? (text_colour_ ^ 0xFFFFFF) : text_colour_);
  dc.SetBkMode(platform::TRANSPARENT);
  int indent = z * 4 / 100 + z * 20 * DepthOf(*node) / 100;
  if (Toc().show_icons) {
    DrawTocIcon(dc, control_->Entries()[std::size_t(entry)].image, rect.left + indent, rect.top + z * 2 / 100,
                z * 16 / 100);
    indent += z * 21 / 100;
  }
  Rect text{rect.left + indent, rect.top, rect.right, rect.bottom};
  dc.DrawText(node->GetName(), text, platform::DT_VCENTER | platform::DT_SINGLELINE | platform::DT_NOPREFIX);
}

void CWndTOC::RenderObject(CWndPage* page, DeviceContext& dc, CCWObject& model, const CPlate& node, int x, int y) {
  auto* toc = dynamic_cast<CObjTOC*>(&model);
  if (!toc) return;
  const ObjectRect r = model.GetRect(&node);
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return;
  CBmp picture;
  if (!picture.Create(w, h) || !picture.GetDC()) return;
  picture.GetDC()->FillRect(Rect::FromSize(0, 0, w, h), ResolveBackground(*toc, &node));
  if (page) {
    if (auto* window = dynamic_cast<CWndTOC*>(page->FindObjectWnd(&model))) window->Draw(*picture.GetDC(), 0, 0, true);
  }
  picture.DrawRect(dc, x + r.left, y + r.top, w, h, 0, 0);
}

void RegisterTocWindow() {
  RegisterObjectWindowMaker(kObjectToc, 0, &CWndTOC::Make);
  RegisterObjectRenderer(kObjectToc, &CWndTOC::RenderObject);
}
