// Showing and hiding objects, their triggers, and the delays that wait on window timers.
#include <utility>

#include "model/Action.h"
#include "model/CWObject.h"
#include "model/ObjForm.h"
#include "model/ObjFormElements.h"
#include "player/ActionRecord.h"
#include "player/TransitionDraw.h"
#include "player/WndObject.h"
#include "player/WndObjectPage.h"

using platform::Rect;
using platform::TimerSpace;

namespace {

// Objects laid out by a question keep the place the question gives them.
bool IsInQuestion(const CCWObject& model) { return model.GetParent() && model.GetParent()->GetTag() == tags::OQST; }

}  // namespace

void CWndObject::Show() {
  if (flags_ & kFlagShown) return;
  // Shown again while its hide still waits for its delay: the hide is off, nothing else.
  if (KillTimer(TimerSpace::Fixed, kHideDelayTimer)) {
    flags_ |= kFlagShown;
    return;
  }
  showing_children_ = true;
  for (CWndObject* child : children_)
    if (child->visible_) child->Show();
  showing_children_ = false;
  flags_ |= kFlagShown;
  const Rect rect = ModelRect();
  const bool has_effect = HasEffect(true);
  if (!has_effect && !IsInQuestion(*model_)) MoveWindowTo(rect);
  if (effect_ == 0 && has_effect) PrepareTransition(true);
  // A drawn effect reveals the object on the page first and shows the window at its end.
  if (!IsDrawnEffect(effect_)) platform::Window::Show(true);
  Send(platform::WM_SHOWWINDOW, 1, kShowStatusShown);
  RecomposeShown(rect);
}

void CWndObject::RecomposeShown(const Rect& rect) {
  if (!page_) return;
  const Rect area = OnPage(rect).Union(shown_inside_);
  shown_inside_ = {};
  // Shown with the object it lies in, whose own recomposition comes next: one recomposition
  // takes in every level, where one per level would draw the levels inside it again each time.
  if (container_object_ && container_object_->showing_children_) {
    container_object_->shown_inside_ = container_object_->shown_inside_.Union(area);
    return;
  }
  page_->ComposePage(&area);
}

void CWndObject::Hide() {
  const Rect rect = GetPageRect();
  if (flags_ & kFlagShown) {
    flags_ &= ~kFlagShown;
    // Hidden while its show still waits for its delay: it never appeared, so nothing runs.
    if (KillTimer(TimerSpace::Fixed, kShowDelayTimer)) return;
    if (HasEffect(false)) {
      Send(platform::WM_SHOWWINDOW, 0, kShowStatusHideRequested);
      return;
    }
    const bool show_running = effect_ != 0;
    ShowChildren(false);
    platform::Window::Show(false);
    Send(platform::WM_SHOWWINDOW, 0, kShowStatusHidden);
    if (show_running) {
      current_rect_ = ModelRect();
      step_ = steps_;
      effect_ = 0;
    }
  } else {
    visible_ = false;
  }
  RecomposeUnder(rect);
}

void CWndObject::OnShowWindow(bool shown, std::int32_t status) {
  // A page that is being left has fired the hide actions itself.
  if (!IsEnabled()) return;
  const bool hidden_status = status == kShowStatusHidden || status == kShowStatusHideRequested;
  if (!shown && hidden_status && mouse_inside_) {
    if (Capture() == this) ReleaseCapture();
    mouse_inside_ = false;
  }
  if (shown && status == kShowStatusShown && (trigger_mask_ & kMaskShowEffect))
    FireTrigger(kTriggerShow, 0);
  else if (!shown && hidden_status && (trigger_mask_ & kMaskHideEffect))
    FireTrigger(kTriggerHide, status);
  if (status != kShowStatusShown && status != kShowStatusHidden) return;
  if (!shown && HasEffect(true)) {
    if (HasEffect(false)) PrepareTransition(true);
    MoveWindowTo(current_rect_);
  }
}

void CWndObject::FireTrigger(std::int32_t trigger, std::int32_t status) {
  bool transition = false;
  if (trigger == kTriggerShow)
    transition = HasEffect(true) && NeedsShowTransition();
  else if (trigger == kTriggerHide && status != kShowStatusHidden)
    transition = HasEffect(false) && !NeedsHideTransition(true);
  if (!transition) {
    RunActions(trigger);
    return;
  }
  const bool show = trigger == kTriggerShow;
  // A show cancels a pending delayed hide and a hide a pending delayed show: only the
  // logical state changes.
  if (KillTimer(TimerSpace::Fixed, show ? kHideDelayTimer : kShowDelayTimer)) {
    if (show)
      flags_ |= kFlagShown;
    else
      flags_ &= ~kFlagShown;
    return;
  }
  const auto direction = show ? TransitionDirection::In : TransitionDirection::Out;
  const int delay = model_->GetTransitionParam1(direction);
  if (delay > 0)
    SetTimer(TimerSpace::Fixed, show ? kShowDelayTimer : kHideDelayTimer, std::uint32_t(delay) * 100);
  else
    PostTransitionRequest(show);
}

void CWndObject::PostTransitionRequest(bool show) {
  CActionItem item;
  item.action_type = show ? kActionShowTransition : kActionHideTransition;
  item.target = model_;
  item.target_id = model_->GetId();
  page_->RequestAction(ActionRecord(item, model_));
}

void CWndObject::RunActions(std::int32_t trigger) {
  bool fired = false;
  for (const auto& child : model_->Children()) {
    const auto* action = dynamic_cast<const CAction*>(child.get());
    if (!action || action->trigger != trigger) continue;
    if (action->delay > 0)
      SetTimer(TimerSpace::Action, action->GetId(), std::uint32_t(action->delay));
    else
      PostAction(*action);
    fired = true;
  }
  if (fired) OnActionsFired(trigger);
}

void CWndObject::PostAction(const CAction& action) {
  ActionRecord record = MakeActionRecord(action, true);
  record.origin = const_cast<CAction*>(&action);
  page_->RequestAction(std::move(record));
}

void CWndObject::OnTimer(TimerSpace space, int id) {
  if (space == TimerSpace::Fixed && (id == kShowDelayTimer || id == kHideDelayTimer)) {
    KillTimer(space, id);
    PostTransitionRequest(id == kShowDelayTimer);
    return;
  }
  if (space != TimerSpace::Action || !model_) return;
  for (const auto& child : model_->Children()) {
    const auto* action = dynamic_cast<const CAction*>(child.get());
    if (!action || action->GetId() != id) continue;
    KillTimer(space, id);
    PostAction(*action);
  }
}

void CWndObject::FireChangeActions() {
  if (!model_ || model_->GetObjectKind() != kObjectFormElement) return;
  auto post = [this](const CActionItem& item, CBaseObject* origin) {
    if (item.action_type == kActionNone) return;
    page_->RequestAction(ActionRecord(item, origin));
  };
  if (auto* element = dynamic_cast<CObjFormBase*>(model_)) post(element->change_item, element);
  CBaseObject* parent = model_->GetParent();
  if (auto* group = dynamic_cast<CObjFormRadioGroup*>(parent)) {
    post(group->change_item, group);
    if (auto* form = dynamic_cast<CObjForm*>(group->GetParent())) post(form->change_item, form);
  } else if (auto* form = dynamic_cast<CObjForm*>(parent)) {
    post(form->change_item, form);
  }
}
