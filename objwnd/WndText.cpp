/*
 * Builds and drives the live window of a text block. OnCreate loads the model's stored text into a
 * rich-text view, sizes the view to the client area less the inset and scroll bar, and connects
 * the view's callbacks back to this window. Mouse and key input is passed to the view in text-area
 * coordinates: the window position minus the inset, plus the view's vertical scroll. The view's
 * reports then reach the page's question drag handling and the text's key triggers. Edits,
 * scrolling and selection changes clear the cached text picture and invalidate or recompose the
 * page under the block.
 */
#include "objwnd/WndText.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "model/Action.h"
#include "model/ObjText.h"
#include "model/Plate.h"
#include "model/Variable.h"
#include "objwnd/DropPointPlacement.h"
#include "objwnd/ObjectPicture.h"
#include "objwnd/TextLinks.h"
#include "objwnd/WndTextScrollBar.h"
#include "platform/richtext/RichTextView.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Input.h"
#include "player/ActionRecord.h"
#include "player/PageMessages.h"
#include "player/PageServices.h"
#include "player/WndObjectPage.h"

namespace rt = platform::richtext;
using platform::Rect;

namespace {

// Stored bytes that begin with this are loaded as an RTF buffer; any other stored text is inserted
// as plain text.
constexpr std::string_view kRtfStart = "{\\rtf";
// The box of a text placed without a position, at 100 %.
constexpr int kDefaultWidth = 200;
// Scaled by the zoom in OnCreate: at 150 % the box is 300 by 120.
constexpr int kDefaultHeight = 80;
// The text area's commands for the arrow keys (up, down, left, right) and Delete.
constexpr int kKitCommandUp = 602;
// The five commands run 602 to 606 in the order of kKeys in OnKitEvent and of the switch in
// OnKeyDown, so both index them by value - kKitCommandUp.
constexpr int kKitCommandDelete = 606;

}  // namespace

// With a null page, no face, a zero height or a negative colour, the matching parts of the default
// format are left as constructed.
rt::CharFormat CWndText::PageDefaultFormat(const CPlate* page) {
  rt::CharFormat format;
  if (!page) return format;
  LogFont font;
  std::int32_t colour = 0;
  page->GetFont(font, colour);
  if (!font.FaceName().empty()) format.face = font.FaceName();
  if (font.height != 0) {
    // Points at 96 pixels per logical inch, rounded as MulDiv rounds.
    const int points = (std::abs(font.height) * 72 + 48) / 96;
    // For example a height of -16 gives (1152 + 48) / 96 = 12 points, stored as 24 half points.
    format.half_points = std::max(1, points) * 2;
  }
  // A weight of 700 or more counts as bold.
  format.bold = font.weight >= 700;
  format.italic = font.italic != 0;
  format.underline = font.underline != 0;
  format.charset = font.char_set;
  if (colour >= 0) format.color = static_cast<rt::ColorRef>(colour);
  return format;
}

CWndText::CWndText() = default;
CWndText::~CWndText() = default;

std::unique_ptr<CWndObject> CWndText::Make(CCWObject& model) {
  // Answers null for any model that is not a CObjText; Text() relies on this for its static cast.
  if (!dynamic_cast<CObjText*>(&model)) return nullptr;
  return std::make_unique<CWndText>();
}

CObjText& CWndText::Text() const { return static_cast<CObjText&>(*GetModelObject()); }

int CWndText::Zoom() const { return PageZoom(*this); }

// The product is taken in 64 bits and negative results become 0; for example stored 3 at zoom 150
// gives 450 / 100 = 4.
int CWndText::ScaledWidth(std::int64_t stored, int zoom) {
  // Wider than any window is as wide as one: everything inside is border or margin.
  constexpr std::int64_t kWidest = std::int64_t(1) << 22;
  return int(std::clamp<std::int64_t>(stored * zoom / 100, 0, kWidest));
}

int CWndText::Inset() const { return ScaledWidth(Text().GetInset(), Zoom()); }

bool CWndText::HasTextKind() const { return (Text().text_flags & kTextKindMask) != 0; }

bool CWndText::FlowsAround() const { return (Text().text_flags & kTextWrapsAroundObjects) != 0; }

void CWndText::OnCreate() {
  CObjText& text = Text();
  // A stored X of -1 marks a text without a position: it gets the default box fitted into the
  // page, written back to the model.
  if (text.GetStoredX() == -1) {
    const int zoom = Zoom();
    const Rect placed = FitRectInPage(kDefaultWidth * zoom / 100, kDefaultHeight * zoom / 100);
    text.SetRect(ObjectRect{placed.left, placed.top, placed.right, placed.bottom});
    Move(placed);
  }
  PlaceOnPairedDropPoint(*this);
  view_ = std::make_unique<rt::RichTextView>();
  view_->SetZoom(Zoom());
  view_->SetDefaultFont(PageDefaultFormat(GetPage() ? GetPage()->GetCurrentPage() : nullptr));
  const std::string_view bytes = text.text.View();
  const bool rtf = bytes.starts_with(kRtfStart);
  // wide_text takes the stored text's plain form whether or not the stored text is RTF.
  text.wide_text = text.text.GetText();
  if (rtf) {
    view_->SetBuffer(bytes);
  } else if (!HasTextKind()) {
    view_->InsertText(text.wide_text, 0);
  }
  // Loading counts as unmodified.
  view_->SetModified(false);
  const platform::Rect client = ClientRect();
  const int inset = Inset();
  // A client 200 wide with an inset of 5 and no scroll bar gives a view 190 wide; neither side
  // goes below 1.
  view_->SetSize(std::max(1, client.Width() - 2 * inset - ScrollBarWidth()), std::max(1, client.Height() - 2 * inset));
  rt::Callbacks callbacks;
  callbacks.link_clicked = [this](const rt::LinkHit& link) { OnLinkClicked(link); };
  callbacks.before_input = [this](rt::InputEvent event, int value) { return OnKitEvent(int(event), value); };
  callbacks.after_input = [this](rt::InputEvent event, int value) { AfterKitEvent(int(event), value); };
  // Layouts run inside drawing: the placement waits for the message loop.
  callbacks.inline_placed = [this](int id, rt::Point place) {
    Post(kMsgTextInlinePlaced, platform::WPARAM(id), platform::LPARAM(rt::PackPoint(place.x, place.y)));
  };
  view_->SetCallbacks(std::move(callbacks));
  view_->SetClipboard(
      [](const std::string& rtf, const std::u16string& plain) { platform::SetClipboardRtf(rtf, plain); });
}

bool CWndText::IsQuestionObject() const { return PageQuestions().IsQuestionChoiceObject(*GetModelObject()); }

int CWndText::OnKitEvent(int event, int value) {
  // value packs x in its low 16 bits and y in its high 16 bits, each signed: 0x0014000A gives (10,
  // 20).
  const platform::Point point{static_cast<std::int16_t>(value & 0xFFFF), static_cast<std::int16_t>(value >> 16)};
  const int inset = Inset();
  // Back from text-area to window coordinates: with inset 5 and scroll 40, the point (10, 100)
  // becomes (15, 65).
  const platform::Point in_window{point.x + inset, point.y + inset - (view_ ? view_->ScrollY() : 0)};
  IWndObjectPage* page = GetPage();
  switch (static_cast<rt::InputEvent>(event)) {
    case rt::InputEvent::Command:
      // The keys the text area takes as commands still reach the text's key triggers.
      if (value >= kKitCommandUp && value <= kKitCommandDelete) {
        constexpr int kKeys[] = {platform::VK_UP, platform::VK_DOWN, platform::VK_LEFT, platform::VK_RIGHT,
                                 platform::VK_DELETE};
        platform::KeyEvent key;
        key.key = kKeys[value - kKitCommandUp];
        CWndObject::OnKeyDown(key);
      }
      return 0;
    case rt::InputEvent::LButtonDown:
      // A press in one text clears the selection of every other text window on the page whose
      // model has no resource.
      if (GetPage()) {
        for (const auto& window : GetPage()->ObjectWindows()) {
          if (window.get() == this || window->GetObjectKind() != kObjectText) continue;
          auto* other = dynamic_cast<CWndText*>(window.get());
          if (other && !other->GetModelObject()->GetResource() && other->HasSelection()) other->ClearSelection();
        }
      }
      if (page && IsQuestionObject()) page->OnQuestionObjectClick(*this, in_window.x, in_window.y);
      return 0;
    case rt::InputEvent::LButtonUp:
      if (page && IsQuestionObject()) page->DropQuestionObject(*this, in_window.x, in_window.y);
      return 0;
    case rt::InputEvent::MouseMove:
      if (page && IsQuestionObject()) page->DragQuestionObject(*this, in_window.x, in_window.y);
      return 0;
    // Answers 1 only when the page set a question cursor for this object.
    case rt::InputEvent::SetCursor: return page && IsQuestionObject() && page->SetQuestionCursor(*this) ? 1 : 0;
  }
  return 0;
}

void CWndText::AfterKitEvent(int event, int value) {
  if (static_cast<rt::InputEvent>(event) == rt::InputEvent::Command &&
      (value == rt::kCommandCopy || value == rt::kCommandCut))
    RewriteClipboardLinks();
}

void CWndText::RewriteClipboardLinks() {
  std::string rtf = platform::ClipboardRtf();
  // The clipboard is written again only when the rewrite changed the RTF, and its plain text is
  // put back as it was read.
  if (rtf.empty()) return;
  if (::RewriteClipboardLinks(rtf, Text())) platform::SetClipboardRtf(rtf, platform::ClipboardText());
}

void CWndText::SendEditCommand(int id) {
  if (view_) view_->Command(id);
}

void CWndText::OnKeyDown(const platform::KeyEvent& event) {
  // The text area's own copy keys.
  const bool control = (event.modifiers & platform::MOD_CONTROL) != 0;
  // Without a selection, Ctrl+C and Ctrl+Insert fall through to the checks below and to the base
  // handler.
  if (view_ && control && (event.key == 'C' || event.key == platform::VK_INSERT) && view_->HasSelection()) {
    view_->Command(rt::kCommandCopy);
    return;
  }
  // Arrows and Delete become the text area's commands, the numbers OnKitEvent maps back to keys;
  // system keys and other keys go to the base.
  if (view_ && !event.system) {
    int command = 0;
    switch (event.key) {
      case platform::VK_UP: command = kKitCommandUp; break;
      case platform::VK_DOWN: command = kKitCommandUp + 1; break;
      case platform::VK_LEFT: command = kKitCommandUp + 2; break;
      case platform::VK_RIGHT: command = kKitCommandUp + 3; break;
      case platform::VK_DELETE: command = kKitCommandDelete; break;
      default: break;
    }
    if (command != 0) {
      view_->Command(command);
      return;
    }
  }
  CWndObject::OnKeyDown(event);
}

void CWndText::OnSize(platform::Size size) {
  CWndObject::OnSize(size);
  const Rect now = WindowRect();
  // A window that already matches the model's rect keeps its view size and pictures.
  if (now == ModelRect()) return;
  const int inset = Inset();
  if (view_) view_->SetSize(std::max(1, size.cx - 2 * inset - ScrollBarWidth()), std::max(1, size.cy - 2 * inset));
  // The pictures are dropped before GrabBackground so it builds them again at the new size.
  background_.Reset();
  text_picture_.Reset();
  Invalidate();
  GrabBackground();
  RecomposeUnder(now);
  if (GetPage()) GetPage()->PageWindow().Update();
}

void CWndText::Show() {
  CWndObject::Show();
  if (HasTextKind()) Invalidate();
}

// A fill colour of -1 means no fill; BuildBackground then copies the page behind the block.
bool CWndText::IsTransparent() { return Text().fill_color == -1; }

void CWndText::ShowVariable(CVariable* variable) {
  if (!variable) return;
  SetText(variable->GetValue(), false);
}

void CWndText::SetText(const std::u16string& value, bool keep_modified) {
  // The page under the block is recomposed once with the block excluded and once with it included,
  // around the change of text.
  SetExcluded(true);
  RecomposeUnder(GetPageRect());
  Text().wide_text = value;
  if (view_) {
    view_->ReplaceAllText(value);
    view_->Deselect();
    // ShowVariable passes false, so a value shown from a variable counts as unmodified.
    if (!keep_modified) view_->SetModified(false);
  }
  text_picture_.Reset();
  SetExcluded(false);
  RecomposeUnder(GetPageRect());
  Invalidate();
}

// With "hello" and a capacity of 4, "hel" and a NUL are written and 3 is answered.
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
  // Only a selection that was there costs a new picture and a recomposition.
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
  // The selection is cleared whether or not the link resolved to an action.
  ClearSelection();
}

void CWndText::OnLButtonDown(const platform::MouseEvent& event) {
  // The scroll bar takes text-area coordinates; a press on it goes no further.
  if (PressScrollBar({event.pos.x - Inset(), event.pos.y - Inset()})) return;
  // Over a text that flows around objects, a press on an object window after it goes to that window.
  if (FlowsAround() && GetPage()) {
    const Rect own = PageRectOnPage();
    const platform::Point at{own.left + event.pos.x, own.top + event.pos.y};
    bool after = false;
    for (const auto& window : GetPage()->ObjectWindows()) {
      if (window.get() == this) {
        after = true;
        continue;
      }
      if (!after || !window->IsVisible()) continue;
      const Rect r = window->PageRectOnPage();
      if (!r.Contains(at)) continue;
      platform::MouseEvent moved = event;
      moved.pos = {at.x - r.left, at.y - r.top};
      window->HandleLButtonDown(moved);
      return;
    }
  }
  const int inset = Inset();
  if (view_) view_->MouseDown(event.pos.x - inset, event.pos.y - inset + view_->ScrollY());
  // A question's item or target was pressed by the text area's report; others take the base.
  if (!IsQuestionObject()) CWndObject::OnLButtonDown(event);
}

void CWndText::OnLButtonUp(const platform::MouseEvent& event) {
  // Releasing the thumb ends the drag and is not passed to the view or the base.
  if (thumb_grip_ >= 0) {
    thumb_grip_ = -1;
    platform::Window::ReleaseCapture();
    return;
  }
  const int inset = Inset();
  if (view_) view_->MouseUp(event.pos.x - inset, event.pos.y - inset + view_->ScrollY());
  // A question's item or target was dropped by the text area's report; others take the base.
  if (!IsQuestionObject()) CWndObject::OnLButtonUp(event);
}

// A text block runs no double-click actions.
void CWndText::OnLButtonDblClk(const platform::MouseEvent& /*event*/) {}

void CWndText::OnActionsFired(std::int32_t trigger) {
  if (trigger == kTriggerClick) ClearSelection();
}

void CWndText::OnMouseMove(const platform::MouseEvent& event) {
  // Kept for OnSetCursor, which has no position of its own.
  pointer_ = event.pos;
  if (thumb_grip_ >= 0 && view_) {
    const int inset = Inset();
    // The new thumb top is the pointer's y in the text area less the grip, on a bar at the right
    // of the view's width plus the bar's width.
    ScrollTo(ScrollBar(view_->Width() + ScrollBarWidth(), view_->Height())
                 .ScrollForThumbTop(event.pos.y - inset - thumb_grip_));
    return;
  }
  if (!IsQuestionObject()) CWndObject::OnMouseMove(event);
  const int inset = Inset();
  if (!view_) return;
  const auto selection = view_->Selection();
  view_->MouseMove(event.pos.x - inset, event.pos.y - inset + view_->ScrollY(),
                   (event.buttons & platform::MK_LBUTTON) != 0);
  // A selection dragged by the learner shows as it grows.
  if (view_->Selection() != selection) Invalidate();
}

bool CWndText::OnSetCursor() {
  // The base cursor is set first, and a hand over a link replaces it; the answer is true in every
  // case.
  CWndObject::OnSetCursor();
  const int inset = Inset();
  if (view_ && view_->SetCursorAt(pointer_.x - inset, pointer_.y - inset + view_->ScrollY()) == rt::Cursor::Hand)
    SetCursor(platform::CursorShape::Hand);
  return true;
}

void CWndText::OnMouseWheel(const platform::MouseEvent& event) {
  // A text that does not scroll lets the page's view scroll.
  if (!view_ || (Text().text_flags & kTextScrolls) == 0) {
    CWndObject::OnMouseWheel(event);
    return;
  }
  // Each 120 of wheel delta moves 3 lines: 120 scrolls up 3 steps, -240 down 6, and a delta of 60
  // divides to 0 and does not scroll.
  ScrollTo(view_->ScrollY() - event.wheel_delta / 120 * 3 * CTextScrollBar::kLineStep);
}

void CWndText::OnCaptureLost(platform::Window* next) {
  // A lost capture ends any thumb drag.
  thumb_grip_ = -1;
  CWndObject::OnCaptureLost(next);
}

int CWndText::ScrollBarWidth() const { return (Text().text_flags & kTextScrolls) ? CTextScrollBar::kWidth : 0; }

CTextScrollBar CWndText::ScrollBar(int width, int height, platform::Point shift) const {
  // A text area narrower than the bar gets a bar as wide as the whole area.
  const int bar = std::min(ScrollBarWidth(), width);
  return CTextScrollBar(Rect{width - bar, 0, width, height}.Offset(shift.x, shift.y),
                        view_ ? view_->ContentHeight() : 0, height, view_ ? view_->ScrollY() : 0);
}

bool CWndText::PressScrollBar(platform::Point point) {
  if (!view_ || ScrollBarWidth() == 0) return false;
  const CTextScrollBar bar = ScrollBar(view_->Width() + ScrollBarWidth(), view_->Height());
  const int y = view_->ScrollY();
  switch (bar.HitTest(point)) {
    case CTextScrollBar::Part::None: return false;
    case CTextScrollBar::Part::Up: ScrollTo(y - CTextScrollBar::kLineStep); break;
    case CTextScrollBar::Part::Down: ScrollTo(y + CTextScrollBar::kLineStep); break;
    case CTextScrollBar::Part::PageUp: ScrollTo(y - view_->Height()); break;
    case CTextScrollBar::Part::PageDown: ScrollTo(y + view_->Height()); break;
    // The grip is the pointer's distance below the thumb's top, and the capture keeps the moves
    // and the release coming here during the drag.
    case CTextScrollBar::Part::Thumb:
      thumb_grip_ = point.y - bar.Thumb().top;
      SetCapture();
      break;
  }
  return true;
}

void CWndText::ScrollTo(int y) {
  if (!view_) return;
  const int before = view_->ScrollY();
  view_->SetScrollY(y);
  // The view can keep its offset, for instance at either end; the picture is rebuilt only when the
  // offset really changed.
  if (view_->ScrollY() == before) return;
  text_picture_.Reset();
  Invalidate();
}

platform::LRESULT CWndText::OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) {
  if (message == kMsgTextInlineState) return OnInlineState(static_cast<int>(wparam), static_cast<int>(lparam));
  if (message == kMsgTextInlinePlaced)
    return OnInlinePlaced(static_cast<int>(wparam),
                          platform::Point{static_cast<std::int16_t>(lparam & 0xFFFF),
                                          static_cast<std::int16_t>((lparam >> 16) & 0xFFFF)});
  if (message != kMsgTextsRebuild) return CWndObject::OnMessage(message, wparam, lparam);
  // A nonzero wparam rebuilds both pictures, recomposes the page under the block and has the
  // windows inside grab their backgrounds again, last first. Zero only marks a flowing text stale;
  // either way the answer is 1 only for a text that flows around objects.
  if (wparam != 0) {
    background_.Reset();
    text_picture_.Reset();
    SetExcluded(true);
    RecomposeUnder(GetPageRect());
    SetExcluded(false);
    GrabBackground();
    for (auto it = ChildWindows().rbegin(); it != ChildWindows().rend(); ++it) (*it)->GrabBackground();
    return FlowsAround() ? 1 : 0;
  }
  if (!FlowsAround()) return 0;
  SetBackgroundStale(true);
  Invalidate();
  return 1;
}
