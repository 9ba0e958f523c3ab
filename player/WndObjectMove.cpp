// Move To and Size To: the window travels about speed + 1 pixels every 10 ms, stepped by the
// page window, recomposing only the area it leaves and enters.
#include <algorithm>
#include <cstdlib>

#include "model/CWObject.h"
#include "player/TransitionDraw.h"
#include "player/WndObject.h"
#include "player/WndObjectPage.h"

using platform::Rect;

namespace {

// Moves an edge by `by`, but never past `target` when it moves towards it.
int StepEdge(int value, int by, int target) {
  const int next = value + by;
  if (by > 0 && value <= target && next > target) return target;
  if (by < 0 && value >= target && next < target) return target;
  return next;
}

}  // namespace

void CWndObject::StartAnimation(const Rect& target, int speed) {
  speed = std::clamp(speed, 0, 10);
  const Rect rect = ModelRect();
  current_rect_ = rect;
  target_rect_ = target;
  if (target_rect_ == rect) return;
  // The moving corner: the top-left one for a move, the bottom-right one for a size.
  move_dx_ = target_rect_.right - rect.right;
  move_dy_ = target_rect_.bottom - rect.bottom;
  steps_ = TransitionSteps(speed);
  move_rx_ = 0;
  move_ry_ = 0;
  move_speed_ = speed;
  move_steps_ = std::max((std::max(std::abs(move_dx_), std::abs(move_dy_)) + speed) / (speed + 1), 1);
  effect_ = kMoveEffect;
}

void CWndObject::StartMoveTo(int x, int y, int speed) {
  const Rect rect = ModelRect();
  StartAnimation(rect.Offset(x - rect.left, y - rect.top), speed);
}

void CWndObject::StartSizeTo(int width, int height, int speed) {
  const Rect rect = ModelRect();
  StartAnimation({rect.left, rect.top, rect.left + width, rect.top + height}, speed);
}

bool CWndObject::StepMoveTo(bool finish) { return StepAnimation(false, finish); }
bool CWndObject::StepSizeTo(bool finish) { return StepAnimation(true, finish); }

bool CWndObject::StepAnimation(bool size, bool finish) {
  const Rect old = current_rect_;
  if (finish || move_steps_ <= 0) {
    current_rect_ = target_rect_;
  } else {
    const int n = move_steps_;
    const int ax = (move_dx_ + move_rx_) / n;
    move_rx_ = (move_dx_ + move_rx_) % n;
    const int ay = (move_dy_ + move_ry_) / n;
    move_ry_ = (move_dy_ + move_ry_) % n;
    if (!size) {
      current_rect_.left = StepEdge(current_rect_.left, ax, target_rect_.left);
      current_rect_.top = StepEdge(current_rect_.top, ay, target_rect_.top);
    }
    current_rect_.right = StepEdge(current_rect_.right, ax, target_rect_.right);
    current_rect_.bottom = StepEdge(current_rect_.bottom, ay, target_rect_.bottom);
  }
  MoveStep(old, true, size);
  if (current_rect_ != target_rect_) return true;
  effect_ = 0;
  // Back into compositions at its new place.
  excluded_ = false;
  SetPaintsAll(false);
  RecomposeUnder(current_rect_);
  return false;
}

void CWndObject::MoveStep(const Rect& old, bool mark_model, bool size) {
  const Rect area = old.Union(current_rect_).Intersect(page_->PageWindow().ClientRect());
  excluded_ = true;
  if (!area.IsEmpty()) RecomposeUnder(area);
  // A window that covers itself with the same pixels wherever it is carries them along: only
  // the page it uncovers, and the part of it that did not show before, are painted again (a
  // tall picture flying in would otherwise be stretched anew over all that shows at each step).
  const bool carried = !size && !container_object_ && !hiding_drawn_ && !under_reveal_active_ && PaintsWholeWindow();
  SetPaintsAll(carried);
  if (size)
    SetSize({current_rect_.Width(), current_rect_.Height()});
  else
    MoveWindowTo(current_rect_);
  if (mark_model) {
    if (size) {
      model_->runtime_size = {current_rect_.Width(), current_rect_.Height()};
      model_->sized = true;
    } else {
      model_->runtime_position = {current_rect_.left, current_rect_.top};
      model_->moved = true;
    }
  }
  if (IsTransparent() && !area.IsEmpty()) {
    GrabBackground();
    if (!IsPlaying()) Invalidate();
  }
  if (carried)
    platform::ForEachPartOutside(area, current_rect_,
                                 [this](const Rect& part) { page_->PageWindow().InvalidateRect(part); });
  else
    page_->PageWindow().InvalidateRect(area);
}
