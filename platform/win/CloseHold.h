#pragma once
// While a CloseHold lives, the desktop's requests to close the program's windows (the close
// box, the window manager's close) are dropped, except those for one window that stays
// closable: a wait that the learner may cancel must not find the title gone under it.

namespace platform {

class Window;

class CloseHold {
 public:
  explicit CloseHold(const Window* closable = nullptr);
  ~CloseHold();
  CloseHold(const CloseHold&) = delete;
  CloseHold& operator=(const CloseHold&) = delete;

 private:
  struct Filter;
  Filter* filter_;
};

}  // namespace platform
