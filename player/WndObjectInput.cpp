// Mouse and keys on object windows: clicks, hovering and right clicks become the object's
// triggers; keys go on to the page window.
#include "model/Action.h"
#include "model/CWObject.h"
#include "player/PlayerMessages.h"
#include "player/WndObject.h"
#include "player/WndObjectPage.h"

using platform::MouseEvent;

namespace {

// The event as the container window would receive it.
MouseEvent InContainer(const platform::Window& window, const MouseEvent& event) {
  MouseEvent moved = event;
  const platform::Rect rect = window.WindowRect();
  moved.pos = {event.pos.x + rect.left, event.pos.y + rect.top};
  return moved;
}

}  // namespace

// The page when this window shows an object of a page (question items are handled there).
IWndObjectPage* CWndObject::QuestionPage() const { return model_ ? page_ : nullptr; }

void CWndObject::OnLButtonDown(const MouseEvent& event) {
  if (!model_) return;
  if (IWndObjectPage* page = QuestionPage(); page && page->OnQuestionObjectClick(*this, event.pos.x, event.pos.y)) {
    return;
  }
  const bool button = model_->GetObjectKind() == kObjectButton;
  if ((trigger_mask_ & (1u << kTriggerClick)) && !button)
    FireTrigger(kTriggerClick, 0);
  else if (container_object_ && !button)
    container_object_->OnLButtonDown(InContainer(*this, event));
}

void CWndObject::OnLButtonDblClk(const MouseEvent& /*event*/) {
  if (trigger_mask_ & (1u << kTriggerDoubleClick)) FireTrigger(kTriggerDoubleClick, 0);
}

void CWndObject::OnRButtonDown(const MouseEvent& event) {
  if (trigger_mask_ & (1u << kTriggerRightClick))
    FireTrigger(kTriggerRightClick, 0);
  else if (container_object_)
    container_object_->OnRButtonDown(InContainer(*this, event));
}

void CWndObject::OnLButtonUp(const MouseEvent& event) {
  if (IWndObjectPage* page = QuestionPage()) page->DropQuestionObject(*this, event.pos.x, event.pos.y);
}

void CWndObject::OnMouseMove(const MouseEvent& event) {
  if (!model_) return;
  if (IWndObjectPage* page = QuestionPage(); page && page->DragQuestionObject(*this, event.pos.x, event.pos.y)) {
    return;
  }
  // Buttons hover by themselves, and text objects fire no enter or exit.
  const std::int32_t kind = model_->GetObjectKind();
  if (kind == kObjectButton || kind == kObjectText) return;
  const platform::Window* under = platform::WindowFromPoint(event.screen_pos);
  if (!mouse_inside_) {
    if (trigger_mask_ & (1u << kTriggerMouseEnter)) FireTrigger(kTriggerMouseEnter, 0);
    SetCapture();
    mouse_inside_ = true;
    return;
  }
  if (under == this || (under && under->IsDescendantOf(this))) return;
  // The flag goes first: releasing the capture reports the loss back to this window.
  mouse_inside_ = false;
  if (trigger_mask_ & (1u << kTriggerMouseExit)) FireTrigger(kTriggerMouseExit, 0);
  if (Capture() == this) ReleaseCapture();
}

void CWndObject::OnCaptureLost(platform::Window* /*next*/) { mouse_inside_ = false; }

bool CWndObject::OnSetCursor() {
  if (IWndObjectPage* page = QuestionPage(); page && page->SetQuestionCursor(*this)) return true;
  if (arrow_cursor_) {
    SetCursor(platform::CursorShape::Arrow);
  } else {
    SetCursor(model_ && model_->HasClickAction() ? platform::CursorShape::Hand : platform::CursorShape::Arrow);
  }
  return true;
}

void CWndObject::OnKeyDown(const platform::KeyEvent& event) {
  // System keys (with Alt) are swallowed, except the arrows, so Alt+F4 on an object does not
  // close the program.
  if (event.system && (event.key < platform::VK_LEFT || event.key > platform::VK_DOWN)) return;
  if (!page_) return;
  const platform::LPARAM flags = (event.repeat ? platform::LPARAM(1) << 30 : 0) | 1;
  page_->PageWindow().Send(kMsgObjectKeyDown, platform::WPARAM(event.key), flags);
}

void CWndObject::OnSetFocus(platform::Window* /*previous*/) {
  if (page_) page_->PageWindow().Send(kMsgPageFocus, platform::WPARAM(Handle()), 0);
}

void CWndObject::OnMove(platform::Point /*position*/) {
  if (!container_object_ || excluded_) return;
  excluded_ = true;
  RecomposeUnder(GetPageRect());
  GrabBackground();
  excluded_ = false;
}

platform::LRESULT CWndObject::OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) {
  switch (message) {
    case platform::WM_SHOWWINDOW:
      // Show(bool) reports changes with status 0, which start nothing.
      OnShowWindow(wparam != 0, static_cast<std::int32_t>(lparam));
      return 0;
    case kMsgDropFiles: return page_ ? page_->PageWindow().Send(message, wparam, lparam) : 0;
    case kMsgWhatAreYou: return GetObjectKind();
    case kMsgRecheckMedia: return 0;
    default: return platform::Window::OnMessage(message, wparam, lparam);
  }
}
