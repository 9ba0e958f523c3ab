#pragma once
// The modal dialog that asks for the learner's name before a test whose results are
// submitted. OK with a name stores it as the student's name.

#include "platform/win/Controls.h"
#include "platform/win/ModalDialog.h"

class CNameDialog : public platform::ModalDialog {
 public:
  static constexpr int kPromptId = 4038;
  static constexpr int kNameId = 4033;

  explicit CNameDialog(platform::Window* parent);
  ~CNameDialog() override;

  // IDOK once a non-empty name was entered, IDCANCEL when the learner cancelled.
  int DoModal();

 protected:
  void OnInitDialog() override;
  void OnOK() override;
  platform::LRESULT OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) override;

 private:
  platform::Window* parent_;
  platform::StaticControl prompt_;
  platform::EditControl name_;
  platform::ButtonControl ok_;
  platform::ButtonControl cancel_;
};
