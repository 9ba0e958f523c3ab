#pragma once
// The player's private window messages, by the numbers the frames, views, page windows and
// object windows send and post to each other.

#include <cstdint>

enum PlayerMessage : std::uint32_t {
  kMsgFormLostFocus = 9668,         // a form control lost the focus
  kMsgGifFinished = 3489,           // a GIF animation finished (to its window)
  kMsgExecuteAction = 9789,         // an action request (to the view); lParam the page window
  kMsgHelperFinished = 9790,        // a splash or launcher window is done; lParam the window
  kMsgFitFrame = 9793,              // wParam 1 size to the page, 0 only grow; lParam 1 centre
  kMsgPageChanged = 9803,           // the current page changed; wParam the page, lParam the frame
  kMsgPageFocus = 9804,             // an object or page window got the focus (to the page window)
  kMsgSetModified = 9805,           // the document's modified flag becomes wParam
  kMsgDropFiles = 9807,
  kMsgRebuildBookmarks = 9810,      // rebuild the Bookmarks popup (to the main frame)
  kMsgFormTab = 9812,               // Tab in a form control: wParam 1 for Shift+Tab, lParam the id
  kMsgWritePackagedResource = 9813, // wParam the bytes, lParam the CRes (to the main frame)
  kMsgPackagedFolder = 9814,        // wParam a std::u16string* folder (to the main frame)
  kMsgShowCurrentPage = 9815,
  kMsgWhatAreYou = 9816,            // a page answers "PAGE", an object window its kind
  kMsgRecheckMedia = 9817,
  kMsgFocusNotice = 9818,           // posted to the main frame; nothing handles it
  kMsgTextsRebuild = 9833,          // sent to text windows after a page is built
  kMsgGoToPage = 9836,              // wParam the page, lParam the force flag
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
