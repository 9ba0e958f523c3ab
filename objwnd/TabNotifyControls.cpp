/*
 * Form controls hand Tab and Shift+Tab to their parent as a posted message, and the edit control
 * reports a lost focus to its owner form window.
 */
#include "objwnd/TabNotifyControls.h"

#include "platform/win/Input.h"
#include "player/PlayerMessages.h"

bool PostFormTab(platform::Window& control, int virtual_key, unsigned modifiers) {
  if (virtual_key != platform::VK_TAB) return false;
  platform::PostMessage(control.Parent(), kMsgFormTab, (modifiers & platform::MOD_SHIFT) ? 1 : 0,
                        platform::LPARAM(control.ControlId()));
  return true;
}

void CTabNotifyEdit::OnKillFocus(platform::Window* next) {
  platform::EditControl::OnKillFocus(next);
  // Sent after the base handler has run; an edit with no owner form window sends nothing.
  if (owner_) platform::SendMessage(owner_, kMsgFormLostFocus, 0, 0);
}
