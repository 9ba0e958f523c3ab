#pragma once
// The modal dialog that shows a submitted test's plain-text results and prints them.

#include <string>

#include "platform/win/Controls.h"
#include "platform/win/ModalDialog.h"

class CResultsDialog : public platform::ModalDialog {
 public:
  static constexpr int kResultsTextId = 4034;
  static constexpr int kPrintId = 4039;
  // Posted to the dialog once it is set up: the text's selection is cleared again.
  static constexpr std::uint32_t kMsgClearSelection = 1357;

  // An empty caption keeps the dialog's own ("Results").
  CResultsDialog(std::u16string results, std::u16string caption, platform::Window* parent);
  ~CResultsDialog() override;

  // Shows the dialog until OK; returns IDOK, or -1 when it could not run.
  int DoModal();

 protected:
  void OnInitDialog() override;
  platform::LRESULT OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) override;

 private:
  void OnPrint();

  std::u16string results_;
  std::u16string caption_;
  platform::Window* parent_;
  platform::EditControl text_;
  platform::ButtonControl ok_;
  platform::ButtonControl print_;
};
