/*
 * Builds action requests and delivers them to a view. The record waits in the shared ExecutorQueue
 * under a ticket, and only that ticket travels in message 9789. Delivery either sends the message
 * or posts it, and a request the view never took is removed from the queue again.
 */
#include "player/ActionRecord.h"

#include "model/Action.h"
#include "platform/win/Window.h"
#include "player/ExecutorQueue.h"

ActionRecord MakeActionRecord(const CAction& action, bool else_only_when_typed) {
  ActionRecord record(action.main_item, const_cast<CAction*>(&action));
  // With `else_only_when_typed`, an else item of type kActionNone is left out.
  if (action.HasElseItem() && (!else_only_when_typed || action.ElseItem().action_type != kActionNone)) {
    record.else_item = action.ElseItem();
  }
  return record;
}

ActionRecord MakeResumeRecord() { return ActionRecord(); }

namespace {

bool Deliver(platform::Window& view, ActionRecord record, const platform::Window* page_window, bool send) {
  // A view that is not created gets nothing, and nothing is held in the queue.
  if (!view.IsCreated()) return false;
  record.view = view.Handle();
  record.page_window = page_window ? page_window->Handle() : 0;
  ExecutorQueue& queue = ExecutorQueue::Shared();
  const std::uint64_t ticket = queue.Hold(std::move(record));
  if (send) {
    view.Send(kMsgActionRequest, ticket, 0);
  } else if (view.Post(kMsgActionRequest, ticket, 0)) {
    return true;
  }
  // A sent request was taken by the view's handler; one the view did not take is dropped.
  return !queue.TakeHeld(ticket);
}

}  // namespace

bool PostActionRequest(platform::Window& view, ActionRecord record, const platform::Window* page_window) {
  return Deliver(view, std::move(record), page_window, false);
}

bool SendActionRequest(platform::Window& view, ActionRecord record, const platform::Window* page_window) {
  return Deliver(view, std::move(record), page_window, true);
}
