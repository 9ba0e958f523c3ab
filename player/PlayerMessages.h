#pragma once
// The shell's private window messages and commands; the page window's own are in
// PageMessages.h, the action request (9789) in ActionRecord.h and the end of a GIF animation
// (3489) in objwnd/GifAnim.h.

#include <cstdint>

#include "player/PageMessages.h"

enum PlayerMessage : std::uint32_t {
  kMsgFormLostFocus = 9668,   // a form control lost the focus
  kMsgHelperFinished = 9790,  // a splash or launcher window is done; lParam the window
  kMsgSetModified = 9805,     // the document's modified flag becomes wParam
  kMsgRebuildBookmarks = 9810,
  kMsgFormTab = 9812,         // Tab in a form control: wParam 1 for Shift+Tab, lParam the id
  kMsgPackagedFolder = 9814,  // wParam a std::u16string* folder (to the main frame)
  kMsgShowCurrentPage = 9815,
  kMsgGoToPage = 9836,  // wParam the page, lParam the force flag
};

// Commands of the main frame's system menu and the framework's commands.
enum PlayerCommand : std::uint32_t {
  kCmdAddBookmark = 2000,
  kCmdEditBookmarks = 2001,
  kCmdFirstBookmark = 2002,
  kCmdLastBookmark = 2200,
  kCmdFileNew = 57600,
  kCmdFileOpen = 57601,
  kCmdEditCopy = 57634,
  kCmdAppAbout = 57664,
  kCmdSysClose = 0xF060,
};
