#pragma once
// The one queue of action requests shared by every view. A request runs at once unless its
// view is busy with another; then it waits here, first in, first out, and runs when the
// requests ahead of it have ended. Requests run one at a time, each to its end: one that
// arrives during a running step, also from a message box's or dialog's nested loop, waits.
//
// The waiting requests are drained by a loop at the outermost handler, never by recursion, and
// each runs in the view it was sent to, with its page window; one whose view or page window
// has been destroyed meanwhile is dropped. Posted requests are held here between the post and
// the delivery of message 9789, so none is lost or leaked when its view goes away.
//
// A drain notes the action groups it runs: a group that comes round again before the drain
// ends (one of its members runs it, directly or through other groups) would refill the queue
// for ever, so its next round waits for the event loop (see RunActionGroup).

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <unordered_set>

#include "platform/win/Messages.h"
#include "player/ActionRecord.h"

namespace platform {
class Window;
}

class ExecutorQueue {
 public:
  // Runs one request in its view. The view and page window are live when it is called.
  using Step = std::function<void(platform::Window& view, platform::Window* page_window, ActionRecord& record)>;

  // The queue of the program: built on first use, destroyed at exit.
  static ExecutorQueue& Shared();

  ExecutorQueue() = default;
  ExecutorQueue(const ExecutorQueue&) = delete;
  ExecutorQueue& operator=(const ExecutorQueue&) = delete;

  // The handler's entry: runs the request in `view` now, or queues it when the view is busy;
  // after it, drains the waiting requests in order. The record's view becomes `view`.
  void Run(platform::Window& view, ActionRecord record, const Step& step);

  bool IsBusy(platform::WindowHandle view) const { return busy_.count(view) != 0; }
  // Notes that the group runs now; false when it has already run in the drain under way.
  // Outside a drain every run is a first one.
  bool NoteGroupRun(const void* group);
  std::size_t WaitingCount() const { return waiting_.size(); }

  // Posted requests between PostMessage and their delivery.
  std::uint64_t Hold(ActionRecord record);
  std::optional<ActionRecord> TakeHeld(std::uint64_t ticket);
  std::size_t HeldCount() const { return held_.size(); }

  // The view is being destroyed: the hide actions it still runs may no longer navigate or
  // close anything.
  void MarkClosing(platform::WindowHandle view) { closing_.insert(view); }
  bool IsClosing(platform::WindowHandle view) const { return closing_.count(view) != 0; }
  // Forgets every request, held or waiting, for the view (it is gone).
  void DropView(platform::WindowHandle view);
  // Forgets every request (the title they point into is closing).
  void Clear();

 private:
  void RunOne(platform::Window& view, ActionRecord& record, const Step& step);
  // The oldest waiting request that may run now; dropped ones are discarded on the way. None
  // when the queue is empty or the oldest request's view is busy.
  std::optional<ActionRecord> TakeRunnable();

  std::deque<ActionRecord> waiting_;
  std::map<std::uint64_t, ActionRecord> held_;
  std::uint64_t next_ticket_ = 1;
  std::unordered_set<platform::WindowHandle> busy_;
  std::unordered_set<platform::WindowHandle> closing_;
  int draining_ = 0;
  std::unordered_set<const void*> groups_run_;
};
