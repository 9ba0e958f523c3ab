// Show and hide transitions of object windows: prepared once, then stepped every 10 ms by the
// page window. Fly effects move the window from or to 20 pixels outside the page; drawn
// effects reveal the object on the page picture (show) or the page behind it on the window's
// own picture (hide).
#include <algorithm>
#include <cstdlib>

#include "model/CWObject.h"
#include "model/GroupObject.h"
#include "model/Plate.h"
#include "model/TitleRandom.h"
#include "model/Transition.h"
#include "player/TransitionDraw.h"
#include "player/WndObject.h"
#include "player/WndObjectPage.h"

using platform::Rect;

namespace {

constexpr int kFlyMargin = 20;

TransitionDirection DirectionOf(bool show) { return show ? TransitionDirection::In : TransitionDirection::Out; }

bool SameCorner(const Rect& a, const Rect& b) { return a.left == b.left && a.top == b.top; }

// The outermost enclosing group with its own effect in that direction, or null.
const CGroupObject* OutermostEffectGroup(const CCWObject& model, TransitionDirection direction) {
  const CGroupObject* found = nullptr;
  for (const CBaseObject* p = model.GetParent(); p && IsGroupTag(p->GetTag()); p = p->GetParent()) {
    const auto* group = dynamic_cast<const CGroupObject*>(p);
    if (group && group->GetTransitionType(direction) != kTransitionNone) found = group;
  }
  return found;
}

// Moves `value` towards `target` by at most `by`.
int Approach(int value, int target, int by) {
  if (value < target) return std::min(value + by, target);
  if (value > target) return std::max(value - by, target);
  return value;
}

}  // namespace

int CWndObject::Speed(bool show) const { return std::clamp(model_->GetTransitionDuration(DirectionOf(show)), 1, 10); }

bool CWndObject::NeedsShowTransition() const {
  if (!HasEffect(true)) return false;
  if (IsFlyEffect(effect_)) return !SameCorner(current_rect_, ModelRect());
  return effect_ != 0 && step_ < steps_;
}

bool CWndObject::NeedsHideTransition(bool exact) const {
  if (!HasEffect(false)) return false;
  if (IsFlyEffect(effect_)) return exact ? !SameCorner(ModelRect(), target_rect_) : current_rect_ != target_rect_;
  return effect_ != 0 && step_ < steps_;
}

int CWndObject::ChooseEffect(bool show) {
  const int stored = model_->GetTransitionType(DirectionOf(show));
  int& chosen = show ? chosen_show_effect_ : chosen_hide_effect_;
  if (stored == kTransitionRandom) {
    if (chosen == 0) chosen = model_->IsControlHosted() ? NextTitleRandom() % 8 + 24 : NextTitleRandom() % 31 + 1;
    return chosen;
  }
  if (stored == kTransitionRandomDrawn) {
    if (chosen == 0) chosen = model_->IsControlHosted() ? 0 : NextTitleRandom() % kLastDrawnEffect + 1;
    return chosen;
  }
  return stored;
}

void CWndObject::PlaceFly(bool show, int effect) {
  const Rect page = page_->PageWindow().ClientRect();
  // Members of a group with its own effect keep their distances from the group's edges, so the
  // group flies as one block.
  int shift_left = 0, shift_right = 0, shift_top = 0, shift_bottom = 0;
  if (const CGroupObject* group = OutermostEffectGroup(*model_, DirectionOf(show))) {
    ObjectRect bounds;
    group->GetBounds(bounds, page_->GetCurrentPage());
    const Rect own = ModelRect();
    shift_left = bounds.right - own.right;
    shift_right = own.left - bounds.left;
    shift_top = bounds.bottom - own.bottom;
    shift_bottom = own.top - bounds.top;
  }
  Rect& moving = show ? current_rect_ : target_rect_;
  const int width = moving.Width(), height = moving.Height();
  if (effect >= 25 && effect <= 27) moving.left = page.right + kFlyMargin + shift_right;
  if (effect >= 29 && effect <= 31) moving.left = page.left - kFlyMargin - shift_left - width;
  moving.right = moving.left + width;
  if (effect == 24 || effect == 25 || effect == 31) moving.top = page.top - kFlyMargin - shift_top - height;
  if (effect >= 27 && effect <= 29) moving.top = page.bottom + kFlyMargin + shift_bottom;
  moving.bottom = moving.top + height;
}

void CWndObject::PrepareTransition(bool show) {
  const Rect rect = ModelRect();
  current_rect_ = target_rect_ = rect;
  const int effect = ChooseEffect(show);
  steps_ = TransitionSteps(Speed(show));
  if (IsFlyEffect(effect)) PlaceFly(show, effect);
  effect_ = effect;
  if (show && IsFlyEffect(effect)) MoveWindowTo(current_rect_);
  if (!IsDrawnEffect(effect) || !IsCreated()) return;

  step_ = 0;
  // The effect reveals what can show of an object larger than the page: its pictures hold that
  // part alone. One off the page keeps pictures of all of it.
  const Rect whole = Rect::FromSize(0, 0, rect.Width(), rect.Height());
  const Rect seen = VisiblePart();
  transition_part_ = seen.IsEmpty() || seen.Intersect(whole) != seen ? whole : seen;
  const Rect area = transition_part_.Offset(rect.left, rect.top);
  const int ox = -transition_part_.left, oy = -transition_part_.top;
  if (!transition_picture_.Create(area.Width(), area.Height())) return;
  // The page behind the object, without it.
  excluded_ = true;
  RecomposeUnder(rect);
  if (platform::DeviceContext* page_dc = page_->GetPageBuffer().GetDC(); page_dc && transition_picture_.GetDC())
    transition_picture_.GetDC()->BitBlt(0, 0, area.Width(), area.Height(), *page_dc, area.left, area.top,
                                        platform::SRCCOPY);
  if (show) {
    platform::DeviceContext& dc = *transition_picture_.GetDC();
    GrabBackground();
    Draw(dc, ox, oy, true);
    for (CWndObject* child : children_) {
      const Rect inner = child->GetPageRect();
      child->Draw(dc, ox + inner.left, oy + inner.top, true);
    }
    page_->PageWindow().InvalidateRect(rect);
  } else {
    // What the window shows while the page behind it is uncovered step by step.
    hide_picture_.Create(area.Width(), area.Height());
    if (hide_picture_.GetDC()) {
      transition_picture_.Draw(*hide_picture_.GetDC(), 0, 0);
      Draw(*hide_picture_.GetDC(), ox, oy, true);
    }
    hiding_drawn_ = true;
  }
}

bool CWndObject::StepTransition(bool show, bool finish) {
  if (show) {
    // Hidden again while its show was running: the object stays hidden.
    if (!(flags_ & kFlagShown)) {
      effect_ = 0;
      excluded_ = false;
      SetPaintsAll(false);
      transition_picture_.Reset();
      platform::Window::Show(false);
      EndRevealOnLowerWindows();
      RecomposeUnder(ModelRect());
      return false;
    }
    if (finish) {
      current_rect_ = ModelRect();
      step_ = steps_;
    } else if (IsFlyEffect(effect_)) {
      StepFly(true);
    } else if (IsDrawnEffect(effect_)) {
      ++step_;
      DrawRevealStep(true);
    }
    if (NeedsShowTransition()) return true;
    EndShow();
    return false;
  }
  if (finish) {
    current_rect_ = target_rect_;
    step_ = steps_;
  } else if (IsFlyEffect(effect_)) {
    StepFly(false);
  } else if (IsDrawnEffect(effect_)) {
    ++step_;
    DrawRevealStep(false);
  }
  if (NeedsHideTransition(false)) return true;
  EndHide();
  return false;
}

void CWndObject::StepFly(bool show) {
  const int by = Speed(show) + 1;
  const Rect old = current_rect_;
  const Rect& goal = show ? ModelRect() : target_rect_;
  const int left = Approach(current_rect_.left, goal.left, by);
  const int top = Approach(current_rect_.top, goal.top, by);
  current_rect_ = Rect::FromSize(left, top, current_rect_.Width(), current_rect_.Height());
  MoveStep(old, false);
}

void CWndObject::DrawRevealStep(bool show) {
  CTransition& state = model_->GetTransition();
  if (show) {
    // Every drawing of this step starts from the same state, the random orders of step 1
    // included; assignment keeps the dissolve's column marks, which a copy would clear.
    if (step_ == 1) PrepareTransitionState(state, effect_, transition_picture_.Width(), transition_picture_.Height());
    CTransition start;
    start = state;
    if (platform::DeviceContext* page_dc = page_->GetPageBuffer().GetDC())
      DrawTransitionStep(state, *page_dc, current_rect_.left + transition_part_.left,
                         current_rect_.top + transition_part_.top, transition_picture_, effect_, step_, steps_, true);
    page_->PageWindow().InvalidateRect(current_rect_);
    DrawRevealOnLowerWindows(start);
    return;
  }
  if (platform::DeviceContext* own = hide_picture_.GetDC())
    DrawTransitionStep(state, *own, 0, 0, transition_picture_, effect_, step_, steps_);
  Invalidate();
}

// Windows lower in z-order cover the page picture, so the reveal is drawn into them as well.
void CWndObject::DrawRevealOnLowerWindows(const CTransition& start) {
  for (const auto& owned : page_->ObjectWindows()) {
    CWndObject* lower = owned.get();
    if (lower == this) break;
    if (!lower->IsVisible()) continue;
    const Rect area = lower->PageRectOnPage();
    if (area.Intersect(current_rect_).IsEmpty()) continue;
    // Where this window's picture lies in the lower window.
    const int dx = current_rect_.left + transition_part_.left - area.left;
    const int dy = current_rect_.top + transition_part_.top - area.top;
    // The lower window's picture holds the part of it that lies on the page.
    const Rect& part = lower->under_reveal_part_;
    if (!lower->under_reveal_active_) {
      lower->under_reveal_part_ = lower->VisiblePart();
      if (part.IsEmpty() || !lower->under_reveal_.Create(part.Width(), part.Height()) || !lower->under_reveal_.GetDC())
        continue;
      platform::DeviceContext& dc = *lower->under_reveal_.GetDC();
      if (platform::DeviceContext* page_dc = page_->GetPageBuffer().GetDC())
        dc.BitBlt(0, 0, part.Width(), part.Height(), *page_dc, area.left + part.left, area.top + part.top,
                  platform::SRCCOPY);
      lower->Draw(dc, -part.left, -part.top, true);
      lower->under_reveal_active_ = true;
    }
    CTransition state;
    state = start;
    DrawTransitionStep(state, *lower->under_reveal_.GetDC(), dx - part.left, dy - part.top, transition_picture_,
                       effect_, step_, steps_, true);
    if (lower->HasTransitionPicture() && lower->transition_picture_.GetDC()) {
      state = start;
      DrawTransitionStep(state, *lower->transition_picture_.GetDC(), dx - lower->transition_part_.left,
                         dy - lower->transition_part_.top, transition_picture_, effect_, step_, steps_, true);
    }
    lower->Invalidate();
  }
}

void CWndObject::EndRevealOnLowerWindows() {
  if (!page_) return;
  for (const auto& owned : page_->ObjectWindows()) {
    CWndObject* lower = owned.get();
    if (lower == this) break;
    if (!lower->under_reveal_active_) continue;
    lower->under_reveal_active_ = false;
    lower->under_reveal_.Reset();
    lower->Invalidate();
  }
}

void CWndObject::EndShow() {
  const bool drawn = IsDrawnEffect(effect_);
  const bool fly = IsFlyEffect(effect_);
  effect_ = 0;
  EndRevealOnLowerWindows();
  if (fly) MoveWindowTo(current_rect_);
  if (drawn) platform::Window::Show(true);
  excluded_ = false;
  SetPaintsAll(false);
  transition_picture_.Reset();
  RecomposeUnder(ModelRect());
  ShowChildren(true);
  Send(platform::WM_SHOWWINDOW, 1, kShowStatusShown);
}

void CWndObject::EndHide() {
  effect_ = 0;
  const Rect rect = GetPageRect();
  excluded_ = true;
  RecomposeUnder(rect);
  excluded_ = false;
  SetPaintsAll(false);
  platform::Window::Show(false);
  ShowChildren(false);
  hiding_drawn_ = false;
  hide_picture_.Reset();
  transition_picture_.Reset();
  Send(platform::WM_SHOWWINDOW, 0, kShowStatusHidden);
}
