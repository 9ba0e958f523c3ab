#pragma once
// The base of the program's own modal dialogs: a frame that disables its owner and runs a
// nested loop until EndDialog. Enter answers OK and Esc or the close button Cancel unless a
// derived dialog handles them.

#include "platform/win/UiServices.h"
#include "platform/win/Window.h"

#include <string>

namespace platform {

class ModalDialog : public Window {
 public:
  // The class name of every dialog, by which FindTopLevelWindow finds an open one.
  static constexpr const char16_t* kDialogClassName = u"#32770";

  // Creates the dialog with that client size, centred on the owner (or the screen's work
  // area), shows it and returns the result given to EndDialog (-1 when it could not run).
  int DoModal(Window* owner, const std::u16string& caption, Size size);
  void EndDialog(int result);

 protected:
  // Called once the dialog exists, before it is shown: create the controls here.
  virtual void OnInitDialog() {}
  virtual void OnOK() { EndDialog(IDOK); }
  virtual void OnCancel() { EndDialog(IDCANCEL); }
  void OnClose() override { OnCancel(); }
  void OnKeyDown(const KeyEvent& key) override;

 private:
  bool ended_ = false;
  int result_ = -1;
};

}  // namespace platform
