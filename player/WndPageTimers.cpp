// The page window's timers: object transitions and the page transition (timer 1), Move To and
// Size To (timer -1), and the timers of delayed and repeating actions and of delayed hides.
#include "player/WndPage.h"

#include <algorithm>
#include <cstdlib>

#include "model/Action.h"
#include "model/CWObject.h"
#include "player/Bmp.h"
#include "player/PageServices.h"
#include "player/TransitionDraw.h"
#include "player/WndObject.h"

namespace {

bool Contains(const std::vector<CWndObject*>& list, const CWndObject* window) {
  return std::find(list.begin(), list.end(), window) != list.end();
}

void Remove(std::vector<CWndObject*>& list, const CWndObject* window) { std::erase(list, window); }

}  // namespace

void CWndPage::OnTimer(platform::TimerSpace space, int id) {
  if (space == platform::TimerSpace::Fixed) {
    if (id == kTransitionTimer) OnTransitionTick();
    if (id == kAnimationTimer) OnAnimationTick();
    if (id == kShowChangesTimer) {
      KillTimer(space, id);
      show_changes_.clear();
    }
    return;
  }
  OnActionTimer(id);
}

void CWndPage::StartObjectTransition(bool show, CWndObject& window) {
  if (Contains(moving_, &window)) {
    window.StepMoveTo(true);
    Remove(moving_, &window);
  }
  if (Contains(sizing_, &window)) {
    window.StepSizeTo(true);
    Remove(sizing_, &window);
  }
  std::vector<CWndObject*>& same = show ? showing_ : hiding_;
  std::vector<CWndObject*>& other = show ? hiding_ : showing_;
  if (Contains(other, &window)) {
    window.StepTransition(!show, true);
    Remove(other, &window);
  }
  if (!Contains(same, &window)) {
    window.PrepareTransition(show);
    same.push_back(&window);
  }
  if (!transition_timer_) {
    SetTimer(platform::TimerSpace::Fixed, kTransitionTimer, kTransitionStepMs);
    transition_timer_ = true;
  }
}

void CWndPage::StartObjectMove(const CBaseObject* model, int x, int y, int speed) {
  CWndObject* window = FindObjectWnd(model);
  if (!window) return;
  window->StartMoveTo(x, y, speed);
  if (!Contains(moving_, window)) moving_.push_back(window);
  SetTimer(platform::TimerSpace::Fixed, kAnimationTimer, kTransitionStepMs);
}

void CWndPage::StartObjectSize(const CBaseObject* model, int width, int height, int speed) {
  CWndObject* window = FindObjectWnd(model);
  if (!window) return;
  window->StartSizeTo(width, height, speed);
  if (!Contains(sizing_, window)) sizing_.push_back(window);
  SetTimer(platform::TimerSpace::Fixed, kAnimationTimer, kTransitionStepMs);
}

void CWndPage::OnTransitionTick() {
  // A step may end a transition and run show or hide actions; the lists are walked by copy.
  for (CWndObject* window : std::vector<CWndObject*>(showing_)) {
    if (Contains(showing_, window) && !window->StepTransition(true, false)) Remove(showing_, window);
  }
  const bool was_hiding = !hiding_.empty();
  for (CWndObject* window : std::vector<CWndObject*>(hiding_)) {
    if (!Contains(hiding_, window) || window->StepTransition(false, false)) continue;
    Remove(hiding_, window);
    // An enabled window ran its own hide actions at the end of its hide: leaving must not
    // run them again.
    if (window->IsEnabled()) std::erase(hidden_on_leave_, window);
  }
  if (showing_.empty() && hiding_.empty()) {
    // The page transition runs on the same timer: it stays until that has ended too.
    if (page_effect_ == 0) {
      KillTimer(platform::TimerSpace::Fixed, kTransitionTimer);
      transition_timer_ = false;
    }
    if (was_hiding && leave_pending_ && delayed_hides_ == 0) ResumeNavigation();
  }
  if (page_effect_ != 0) StepPageTransition();
}

void CWndPage::StepPageTransition() {
  ++page_step_;
  if (page_step_ > page_steps_) {
    if (showing_.empty() && hiding_.empty()) {
      KillTimer(platform::TimerSpace::Fixed, kTransitionTimer);
      transition_timer_ = false;
    }
    SetPage(pending_page_, true, true);
    return;
  }
  if (!page_transition_picture_ || !page_picture_->GetDC() || !page_transition_state_) return;
  std::vector<platform::Rect> changed;
  DrawTransitionChange(*page_transition_state_, *page_picture_->GetDC(), 0, 0, *page_transition_picture_, page_effect_,
                       page_step_, page_steps_, changed);
  // The first step paints the whole page, later ones the rectangle around what they changed:
  // one rectangle, as a paint clipped to several goes through every pixel of the page. A
  // change all over the page (a dissolve) paints it whole, which costs less than a part.
  platform::Rect bounds{};
  for (const platform::Rect& part : changed) bounds = bounds.Union(part);
  const platform::Rect page = platform::Rect::FromSize(0, 0, page_width_, page_height_);
  if (page_step_ == 1 || bounds.Intersect(page) == page) {
    Invalidate();
  } else if (!bounds.IsEmpty()) {
    InvalidateRect(bounds);
  }
}

void CWndPage::EndPageTransition() {
  if (page_transition_picture_ && page_picture_->GetDC()) page_transition_picture_->Draw(*page_picture_->GetDC(), 0, 0);
  Invalidate();
  page_effect_ = 0;
  page_transition_state_ = nullptr;
  page_transition_picture_.reset();
  KillTimer(platform::TimerSpace::Fixed, kTransitionTimer);
  transition_timer_ = false;
}

void CWndPage::OnAnimationTick() {
  for (CWndObject* window : std::vector<CWndObject*>(moving_)) {
    if (Contains(moving_, window) && !window->StepMoveTo(false)) Remove(moving_, window);
  }
  for (CWndObject* window : std::vector<CWndObject*>(sizing_)) {
    if (Contains(sizing_, window) && !window->StepSizeTo(false)) Remove(sizing_, window);
  }
  if (moving_.empty() && sizing_.empty()) KillTimer(platform::TimerSpace::Fixed, kAnimationTimer);
}

void CWndPage::OnActionTimer(int id) {
  if (id > 0) KillTimer(platform::TimerSpace::Action, id);
  const int action_id = std::abs(id);
  for (CAction* action : actions_.actions) {
    if (action->GetId() != action_id) continue;
    if (action->trigger == kTriggerTimer && id > 0) {
      const std::int32_t period = action->timer_period > 0 ? action->timer_period : 1000;
      SetTimer(platform::TimerSpace::Action, -id, std::uint32_t(period));
      return;
    }
    RequestAction(MakeActionRecord(*action, false));
    if (action->trigger == kTriggerHide && delayed_hides_ > 0 && --delayed_hides_ == 0 && hiding_.empty() &&
        leave_pending_) {
      ResumeNavigation();
    }
    return;
  }
  if (CWndObject* window = FindObjectWnd(action_id)) {
    if (delayed_hides_ > 0) --delayed_hides_;
    StartObjectTransition(false, *window);
    return;
  }
  // A question's pairing blink ends here; otherwise the timer is stale.
  if (PageQuestions().OnQuestionTimer(*this, id)) return;
  if (id <= 0) KillTimer(platform::TimerSpace::Action, id);
}
