#include "objwnd/WndText.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "model/Action.h"
#include "model/ObjText.h"
#include "model/Plate.h"
#include "model/Variable.h"
#include "objwnd/TextLinks.h"
#include "platform/richtext/RichTextView.h"
#include "player/ActionRecord.h"
#include "player/WndObjectPage.h"
#include "player/WndPage.h"

namespace rt = platform::richtext;

namespace {

constexpr std::uint32_t kTextKindBits = 0xFF0;
constexpr std::string_view kRtfStart = "{\\rtf";

// The page's default font as the kit's default character format.
rt::CharFormat PageDefaultFormat(const CPlate* page) {
  rt::CharFormat format;
  if (!page) return format;
  LogFont font;
  std::int32_t colour = 0;
  page->GetFont(font, colour);
  if (!font.FaceName().empty()) format.face = font.FaceName();
  if (font.height != 0) {
    // Points at 96 pixels per logical inch, rounded as MulDiv rounds.
    const int points = (std::abs(font.height) * 72 + 48) / 96;
    format.half_points = std::max(1, points) * 2;
  }
  format.bold = font.weight >= 700;
  format.italic = font.italic != 0;
  format.underline = font.underline != 0;
  format.charset = font.char_set;
  if (colour >= 0) format.color = static_cast<rt::ColorRef>(colour);
  return format;
}

}  // namespace

CWndText::CWndText() = default;
CWndText::~CWndText() = default;

std::unique_ptr<CWndObject> CWndText::Make(CCWObject& model) {
  if (!dynamic_cast<CObjText*>(&model)) return nullptr;
  return std::make_unique<CWndText>();
}

CObjText& CWndText::Text() const { return static_cast<CObjText&>(*GetModelObject()); }

int CWndText::Zoom() const {
  auto* page = GetPage() ? dynamic_cast<CWndPage*>(&GetPage()->PageWindow()) : nullptr;
  return page ? page->GetZoom() : 100;
}

int CWndText::Inset() const { return Text().GetInset() * Zoom() / 100; }

bool CWndText::HasTextKind() const { return (Text().text_flags & kTextKindBits) != 0; }

void CWndText::OnCreate() {
  CObjText& text = Text();
  view_ = std::make_unique<rt::RichTextView>();
  view_->SetZoom(Zoom());
  view_->SetDefaultFont(PageDefaultFormat(GetPage() ? GetPage()->GetCurrentPage() : nullptr));
  const std::string_view bytes = text.text.View();
  const bool rtf = bytes.starts_with(kRtfStart);
  text.wide_text = text.text.GetText();
  if (rtf) {
    view_->SetBuffer(bytes);
  } else if (!HasTextKind()) {
    view_->InsertText(text.wide_text, 0);
  }
  view_->SetModified(false);
  const platform::Rect client = ClientRect();
  const int inset = Inset();
  view_->SetSize(std::max(1, client.Width() - 2 * inset), std::max(1, client.Height() - 2 * inset));
  rt::Callbacks callbacks;
  callbacks.link_clicked = [this](const rt::LinkHit& link) { OnLinkClicked(link); };
  view_->SetCallbacks(std::move(callbacks));
}

void CWndText::Show() {
  CWndObject::Show();
  if (HasTextKind()) Invalidate();
}

bool CWndText::IsTransparent() { return Text().fill_color == -1; }

void CWndText::ShowVariable(CVariable* variable) {
  if (!variable) return;
  SetText(variable->GetValue(), false);
}

void CWndText::SetText(const std::u16string& value, bool keep_modified) {
  SetExcluded(true);
  RecomposeUnder(GetPageRect());
  Text().wide_text = value;
  if (view_) {
    view_->ReplaceAllText(value);
    view_->Deselect();
    if (!keep_modified) view_->SetModified(false);
  }
  text_picture_.Reset();
  SetExcluded(false);
  RecomposeUnder(GetPageRect());
  Invalidate();
}

int CWndText::GetText(char16_t* buffer, int capacity) const {
  if (!view_ || !buffer || capacity <= 0) return 0;
  const std::u16string text = view_->Text();
  const int count = std::min<int>(static_cast<int>(text.size()), capacity - 1);
  std::copy_n(text.begin(), count, buffer);
  buffer[count] = 0;
  return count;
}

int CWndText::GetTextLength() const { return view_ ? static_cast<int>(view_->Text().size()) : 0; }

bool CWndText::HasSelection() const { return view_ && view_->HasSelection(); }

void CWndText::ClearSelection() {
  if (!view_) return;
  const bool had = view_->HasSelection();
  view_->Deselect();
  if (had) {
    text_picture_.Reset();
    RecomposeUnder(GetPageRect());
  }
}

void CWndText::OnLinkClicked(const rt::LinkHit& link) {
  const std::u16string code = CleanLinkCode(link.code);
  if (auto item = ResolveLinkAction(Text(), code); item && GetPage()) {
    GetPage()->RequestAction(ActionRecord(*item, GetModelObject()));
  }
  ClearSelection();
}

void CWndText::OnLButtonDown(const platform::MouseEvent& event) {
  const int inset = Inset();
  if (view_) view_->MouseDown(event.pos.x - inset, event.pos.y - inset + view_->ScrollY());
  CWndObject::OnLButtonDown(event);
}

void CWndText::OnLButtonUp(const platform::MouseEvent& event) {
  const int inset = Inset();
  if (view_) view_->MouseUp(event.pos.x - inset, event.pos.y - inset + view_->ScrollY());
}

// A text block runs no double-click actions.
void CWndText::OnLButtonDblClk(const platform::MouseEvent& /*event*/) {}

void CWndText::OnActionsFired(std::int32_t trigger) {
  if (trigger == kTriggerClick) ClearSelection();
}
