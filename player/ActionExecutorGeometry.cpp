/*
 * Carries out Move To and Size To. At speeds up to the limit, the page window animates the change.
 * Faster speeds apply it at once: the runtime position or size is recorded on the model, the
 * window is moved or resized, and the page is recomposed over the old and new areas. A group moves
 * as one, keeping its members' offsets from the group's corner.
 */
#include <algorithm>
#include <climits>

#include "model/CWObject.h"
#include "model/Plate.h"
#include "model/TitleData.h"
#include "model/Variable.h"
#include "player/ActionExecutorSteps.h"
#include "player/ActionExecutorView.h"
#include "player/WndObject.h"
#include "player/WndPage.h"

namespace {

// Speeds at or below this value are animated; higher speeds apply the change at once.
constexpr std::int32_t kAnimatedSpeedLimit = 10;

CPlate* CurrentPage(const ActionContext& c) { return c.page_window ? c.page_window->GetCurrentPage() : nullptr; }

// Where the object stands now: where a Move To put it, else its place on the page.
ObjectPoint PositionOf(const CCWObject& model, const CPlate* page) {
  return model.moved ? model.runtime_position : model.GetPosition(page);
}

void MoveObject(ActionContext& c, CCWObject& model, int x, int y, int speed) {
  CWndPage* holder = c.page_window;
  CWndObject* window = c.view.FindObjectWindow(&model, &holder);
  if (speed <= kAnimatedSpeedLimit) {
    // Without a page window the animated move is dropped, and the model keeps its old place.
    if (holder) holder->StartObjectMove(&model, x, y, speed);
    return;
  }
  // The model records the new place even when the object has no window.
  model.runtime_position = {x, y};
  model.moved = true;
  if (!window) return;
  // The old rectangle is saved before the move, so that the page repaints the area the object
  // left.
  const platform::Rect left_behind = window->WindowRect();
  window->SetPosition({x, y});
  if (holder) {
    holder->ComposePage(&left_behind);
    holder->Update();
  }
}

}  // namespace

void RunMoveTo(ActionContext& c) {
  CActionItem& item = c.item;
  if (!item.target) return;
  const int x = NumberFrom(c.title, item.variable, item.x_expression, item.x_number);
  const int y = NumberFrom(c.title, item.second_variable, item.y_expression, item.y_number);
  if (auto* model = dynamic_cast<CCWObject*>(item.target)) {
    MoveObject(c, *model, x, y, item.speed);
    return;
  }
  // Targets that are neither objects nor groups are ignored.
  if (item.target->GetTag() != tags::OGRP) return;
  // A group moves as one: its corner is the smallest left and top of its members.
  const CPlate* page = CurrentPage(c);
  std::vector<CCWObject*> members;
  // For example, members at (50,80) and (30,100) give a corner of (30,80); moving to (0,0) then
  // places them at (20,0) and (0,20). An empty group moves nothing.
  ObjectPoint corner{INT_MAX, INT_MAX};
  for (const auto& child : item.target->Children()) {
    auto* member = dynamic_cast<CCWObject*>(child.get());
    if (!member) continue;
    members.push_back(member);
    const ObjectPoint position = PositionOf(*member, page);
    corner = {std::min(corner.x, position.x), std::min(corner.y, position.y)};
  }
  for (CCWObject* member : members) {
    const ObjectPoint position = PositionOf(*member, page);
    MoveObject(c, *member, position.x + x - corner.x, position.y + y - corner.y, item.speed);
  }
}

void RunSizeTo(ActionContext& c) {
  CActionItem& item = c.item;
  auto* model = dynamic_cast<CCWObject*>(item.target);
  if (!model) return;
  CWndPage* holder = c.page_window;
  CWndObject* window = c.view.FindObjectWindow(model, &holder);
  if (!window) return;
  const platform::Rect before = window->WindowRect();
  int width = 0;
  int height = 0;
  // With the percent flag the new size scales the current window size. For example, 120×60 at 150
  // percent gives 180×90; the 64-bit product keeps large sizes from overflowing.
  if (item.flags & kActionFlagSizePercent) {
    std::int32_t percent = 0;
    if (CVariable* variable = ListedVariable(c.title, item.variable)) {
      percent = LeadingNumber(variable->GetValue());
    } else {
      percent = LeadingNumber(CTitleData::IsRandExpression(item.text) ? EvaluateRand(item.text) : item.text.Get());
    }
    width = int(std::int64_t(before.Width()) * percent / 100);
    height = int(std::int64_t(before.Height()) * percent / 100);
  } else {
    width = NumberFrom(c.title, item.variable, item.x_expression, item.x_number);
    height = NumberFrom(c.title, item.second_variable, item.y_expression, item.y_number);
  }
  if (item.speed <= kAnimatedSpeedLimit) {
    // Without a page window the animated resize is dropped.
    if (holder) holder->StartObjectSize(model, width, height, item.speed);
    return;
  }
  model->runtime_size = {width, height};
  // A video lays itself out again at the runtime size only when it is marked sized; its
  // re-layout may take the mark, which is set again below.
  if (model->GetObjectKind() == kObjectVideo) model->sized = true;
  window->AdjustToSize();
  // Negative sizes become 0 for the window, while runtime_size keeps the values as they were
  // given.
  window->SetSize({std::max(width, 0), std::max(height, 0)});
  if (holder) {
    // The page is recomposed over the union of the old and new rectangles, so that a shrunken
    // object leaves no trace behind.
    const platform::Rect area = before.Union(window->WindowRect());
    holder->ComposePage(&area);
    holder->Update();
  }
  model->sized = true;
}
