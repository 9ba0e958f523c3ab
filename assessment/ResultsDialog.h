#pragma once
// The modal dialog that shows a submitted test's plain-text results and prints them.

#include <string>

#include "platform/win/ModalDialog.h"

class CResultsDialog : public platform::ModalDialog {
 public:
  // An empty caption keeps the dialog's own ("Results").
  CResultsDialog(std::u16string results, std::u16string caption, platform::Window* parent);

  // Shows the dialog until OK; returns IDOK, or -1 when it could not run.
  int DoModal();

 protected:
  void OnInitDialog() override;

 private:
  void OnPrint();

  std::u16string results_;
  std::u16string caption_;
  platform::Window* parent_;
};
