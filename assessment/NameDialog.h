#pragma once
// The modal dialog that asks for the learner's name before a test whose results are
// submitted. OK with a name stores it as the student's name.

#include "platform/win/ModalDialog.h"

class CNameDialog : public platform::ModalDialog {
 public:
  explicit CNameDialog(platform::Window* parent);

  // IDOK once a non-empty name was entered, IDCANCEL when the learner cancelled.
  int DoModal();

 protected:
  void OnInitDialog() override;
  void OnOK() override;

 private:
  platform::Window* parent_;
};
