/*
 * Runs action requests through one shared queue. Run() executes a request at once, or parks it in
 * waiting_ while its view is busy, then drains the waiting requests in order. RunOne() marks the
 * view busy for the length of the step, and TakeRunnable() throws away requests whose windows are
 * gone. Hold() and TakeHeld() keep posted records by ticket until delivery, and DropView() and
 * Clear() forget them. The draining_ count is shared with NoteGroupRun(), so groups_run_ is
 * emptied only when the outermost drain ends.
 */
#include "player/ExecutorQueue.h"

#include <utility>

#include "platform/win/Window.h"

namespace {

// A handle of 0 names no window, so it never counts as gone; a non-zero handle is gone once
// FromHandle() no longer finds its window.
bool IsGone(platform::WindowHandle handle) { return handle != 0 && !platform::Window::FromHandle(handle); }

}  // namespace

ExecutorQueue& ExecutorQueue::Shared() {
  static ExecutorQueue queue;
  return queue;
}

void ExecutorQueue::Run(platform::Window& view, ActionRecord record, const Step& step) {
  record.view = view.Handle();
  // A request whose page window has been destroyed is dropped at once, without being queued.
  if (IsGone(record.page_window)) return;
  if (IsBusy(record.view)) {
    waiting_.push_back(std::move(record));
    return;
  }
  // Nested Run() calls, made from a step's nested loop, raise the count too. groups_run_ is
  // cleared only when the outermost drain ends, also when a step throws.
  struct Drain {
    ExecutorQueue& queue;
    explicit Drain(ExecutorQueue& q) : queue(q) { ++queue.draining_; }
    ~Drain() {
      if (--queue.draining_ == 0) queue.groups_run_.clear();
    }
  } drain{*this};
  RunOne(view, record, step);
  // TakeRunnable() returns only records whose view is non-zero and not gone, so the FromHandle()
  // result can be dereferenced.
  while (std::optional<ActionRecord> next = TakeRunnable()) {
    RunOne(*platform::Window::FromHandle(next->view), *next, step);
  }
}

bool ExecutorQueue::NoteGroupRun(const void* group) {
  // Outside a drain nothing is recorded, so a group that runs twice there counts as a first run
  // each time.
  if (draining_ == 0) return true;
  return groups_run_.insert(group).second;
}

void ExecutorQueue::RunOne(platform::Window& view, ActionRecord& record, const Step& step) {
  const platform::WindowHandle handle = view.Handle();
  // A request for this view that arrives during the step, through a nested loop, sees IsBusy() and
  // waits; Release takes the mark away on every exit.
  busy_.insert(handle);
  struct Release {
    ExecutorQueue& queue;
    platform::WindowHandle handle;
    ~Release() { queue.busy_.erase(handle); }
  } release{*this, handle};
  platform::Window* page_window = record.page_window ? platform::Window::FromHandle(record.page_window) : nullptr;
  step(view, page_window, record);
}

std::optional<ActionRecord> ExecutorQueue::TakeRunnable() {
  while (!waiting_.empty()) {
    ActionRecord& oldest = waiting_.front();
    // A waiting record is dropped when its view is 0, because IsGone(0) alone would not reject it.
    if (IsGone(oldest.view) || oldest.view == 0 || IsGone(oldest.page_window)) {
      waiting_.pop_front();
      continue;
    }
    // Its view is still inside a request (a nested loop brought us here): that request's end
    // drains the queue.
    if (IsBusy(oldest.view)) return std::nullopt;
    // The record is moved out before pop_front(), which would destroy the element that `oldest`
    // refers to.
    ActionRecord record = std::move(oldest);
    waiting_.pop_front();
    return record;
  }
  return std::nullopt;
}

std::uint64_t ExecutorQueue::Hold(ActionRecord record) {
  // Tickets start at 1 and only grow, so a ticket already taken is not handed out again.
  const std::uint64_t ticket = next_ticket_++;
  held_.emplace(ticket, std::move(record));
  return ticket;
}

// A ticket that was already taken, or dropped with its view, gives nullopt, so a second delivery
// finds nothing.
std::optional<ActionRecord> ExecutorQueue::TakeHeld(std::uint64_t ticket) {
  const auto it = held_.find(ticket);
  if (it == held_.end()) return std::nullopt;
  ActionRecord record = std::move(it->second);
  held_.erase(it);
  return record;
}

void ExecutorQueue::DropView(platform::WindowHandle view) {
  std::erase_if(waiting_, [view](const ActionRecord& record) { return record.view == view; });
  std::erase_if(held_, [view](const auto& entry) { return entry.second.view == view; });
  closing_.erase(view);
}

void ExecutorQueue::Clear() {
  waiting_.clear();
  held_.clear();
}
