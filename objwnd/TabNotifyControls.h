#pragma once
// The controls of form element windows: the platform's controls that send Tab and Shift+Tab
// to their form window as message kMsgFormTab (wparam 1 for Shift+Tab, lparam the control id)
// instead of acting on them; the edit control also tells an owner form window that it lost the
// focus (kMsgFormLostFocus).

#include "platform/win/Controls.h"

// Posts kMsgFormTab to the control's parent for Tab; true when it did.
bool PostFormTab(platform::Window& control, int virtual_key, unsigned modifiers);

class CTabNotifyEdit : public platform::EditControl {
 public:
  // Set only for entry fields that belong to a question.
  void SetOwnerFormWindow(platform::Window* owner) { owner_ = owner; }

 protected:
  bool PreTranslateKeyDown(int virtual_key, unsigned modifiers) override {
    return PostFormTab(*this, virtual_key, modifiers);
  }
  void OnKillFocus(platform::Window* next) override;

 private:
  platform::Window* owner_ = nullptr;
};

class CTabNotifyListbox : public platform::ListBoxControl {
 protected:
  bool PreTranslateKeyDown(int virtual_key, unsigned modifiers) override {
    return PostFormTab(*this, virtual_key, modifiers);
  }
};

class CTabNotifyCombo : public platform::ComboBoxControl {
 protected:
  bool PreTranslateKeyDown(int virtual_key, unsigned modifiers) override {
    return PostFormTab(*this, virtual_key, modifiers);
  }
};

class CTabNotifyButton : public platform::ButtonControl {
 protected:
  bool PreTranslateKeyDown(int virtual_key, unsigned modifiers) override {
    return PostFormTab(*this, virtual_key, modifiers);
  }
};
