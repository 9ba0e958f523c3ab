#include "player/ActionRecord.h"

#include "model/Action.h"
#include "platform/win/Window.h"
#include "player/ExecutorQueue.h"

ActionRecord MakeActionRecord(const CAction& action, bool else_only_when_typed) {
  ActionRecord record(action.main_item, const_cast<CAction*>(&action));
  if (action.HasElseItem() && (!else_only_when_typed || action.else_item.action_type != kActionNone)) {
    record.else_item = action.else_item;
  }
  return record;
}

ActionRecord MakeResumeRecord() { return ActionRecord(); }

bool PostActionRequest(platform::Window& view, ActionRecord record, const platform::Window* page_window) {
  if (!view.IsCreated()) return false;
  record.view = view.Handle();
  record.page_window = page_window ? page_window->Handle() : 0;
  ExecutorQueue& queue = ExecutorQueue::Shared();
  const std::uint64_t ticket = queue.Hold(std::move(record));
  if (view.Post(kMsgActionRequest, ticket, 0)) return true;
  queue.TakeHeld(ticket);
  return false;
}
