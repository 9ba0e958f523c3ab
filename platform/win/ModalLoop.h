#pragma once
// Nested message loops: modal dialogs, message boxes and a frame's run-modal loop. While one
// runs, posted messages, input, paints and timers keep being dispatched.
//
// Under a virtual clock nothing outside the program can end a loop, so a loop that has
// nothing left to dispatch first asks the idle handler (a test's script), then moves the
// clock to the next timer; with neither, the run stops at once with an error that names the
// dialog waiting, rather than hang or spin. Under the real clock a loop sleeps until an event
// comes, and so it does under a virtual clock whose input comes from the desktop
// (SetInputFromDesktop).

#include <functional>
#include <memory>

namespace platform {

class ModalLoop {
 public:
  ModalLoop();
  ~ModalLoop();
  ModalLoop(const ModalLoop&) = delete;
  ModalLoop& operator=(const ModalLoop&) = delete;

  // Runs until End and returns its result; -1 at once while the program is ending
  // (Application::Ending).
  int Run();
  // Ends the loop (at once when called before Run).
  void End(int result);
  bool IsRunning() const { return running_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool running_ = false;
  bool ended_ = false;
  int result_ = 0;
};

// Called by a loop that is idle under a virtual clock; answers true when it did something
// (injected input, posted a message, ended the loop). Returns the previous handler.
using ModalIdleHandler = std::function<bool()>;
ModalIdleHandler SetModalIdleHandler(ModalIdleHandler handler);

// Says whether the desktop's input can end a loop while the clock is virtual: in the live
// player whose time is held still (app/StillTime.h) the learner answers its dialogs, so a loop
// sleeps until an event comes, as under the real clock, and the clock stays where it is. Off
// by default: in tests nothing outside the program sends input.
void SetInputFromDesktop(bool from_desktop);

// Dispatches everything that is ready now (posted messages, input, paints, due timers),
// letting Qt deliver its own events in between, and returns when nothing is left.
void DispatchPending();

// The number of nested loops running now.
int ModalDepth();

// Runs `work` on a worker thread and waits for it in a nested loop: paints, timers and posted
// messages go on, while the learner's input and requests to close windows are held off and the
// wait cursor shows, as while a blocking call of the program runs. `work` must touch no window.
// Under a virtual clock, or without an application, `work` runs on this thread.
void RunAwayFromUi(const std::function<void()>& work);

}  // namespace platform
