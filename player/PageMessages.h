#pragma once
// Private messages between the page window, its object windows, the view and the frame.

#include <cstdint>

enum PageMessage : std::uint32_t {
  kMsgFitFrameToPage = 9793,  // to the parent frame: (fit, centre)
  kMsgPageChanged = 9803,     // (current page, frame node)
  kMsgObjectFocused = 9804,   // an object window or the page got the focus
  kMsgDropFiles = 9807,
  kMsgWriteTempFile = 9813,  // to the main frame: a packaged file to its temporary copy
  kMsgWindowTag = 9816,      // answers the window's kind tag
  kMsgRecheckMedia = 9817,
  kMsgFocusNotice = 9818,  // to the main frame; nobody handles it
  kMsgTextRebuildBackground = 9833,
  kMsgAskStudentName = 0x0400 + 210,  // to itself: the build (wParam) waits for the learner's name
};

// The same messages under the names the shell gives them.
inline constexpr std::uint32_t kMsgFitFrame = kMsgFitFrameToPage;
inline constexpr std::uint32_t kMsgPageFocus = kMsgObjectFocused;
inline constexpr std::uint32_t kMsgWritePackagedResource = kMsgWriteTempFile;
inline constexpr std::uint32_t kMsgWhatAreYou = kMsgWindowTag;
inline constexpr std::uint32_t kMsgTextsRebuild = kMsgTextRebuildBackground;
