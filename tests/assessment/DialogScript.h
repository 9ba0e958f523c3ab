#pragma once
// Plays the learner in the program's modal dialogs: a script of steps, one run each time a
// dialog's loop is idle, and lookups of the open dialog and its controls.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/win/Controls.h"
#include "platform/win/ModalDialog.h"
#include "platform/win/ModalLoop.h"
#include "tests/support/InputInjector.h"

#include <gtest/gtest.h>

namespace dialogtest {

// With the steps done, a loop still waiting has nothing that could end it and stops the run.
class DialogScript {
 public:
  explicit DialogScript(std::vector<std::function<void()>> steps) : steps_(std::move(steps)) {
    previous_ = platform::SetModalIdleHandler([this] {
      if (next_ >= steps_.size()) return false;
      steps_[next_++]();
      return true;
    });
  }
  ~DialogScript() { platform::SetModalIdleHandler(previous_); }
  DialogScript(const DialogScript&) = delete;
  DialogScript& operator=(const DialogScript&) = delete;
  std::size_t Played() const { return next_; }

 private:
  std::vector<std::function<void()>> steps_;
  std::size_t next_ = 0;
  platform::ModalIdleHandler previous_;
};

inline platform::Window* OpenDialog(const std::u16string& caption) {
  return platform::FindTopLevelWindow(platform::ModalDialog::kDialogClassName, caption);
}

template <class Control>
Control* DialogControl(const std::u16string& caption, int id) {
  platform::Window* dialog = OpenDialog(caption);
  if (!dialog) return nullptr;
  for (platform::Window* child : dialog->Children()) {
    if (child->ControlId() == id) return dynamic_cast<Control*>(child);
  }
  return nullptr;
}

inline void Press(const std::u16string& caption, int id) {
  auto* button = DialogControl<platform::ButtonControl>(caption, id);
  ASSERT_NE(button, nullptr) << id;
  testsupport::InjectClick(*button, {5, 5});
}

}  // namespace dialogtest
