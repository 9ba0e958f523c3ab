#pragma once
// The About box: the built-in About picture with the version text, a modal dialog until
// clicked, Enter or Esc.

#include "player/SplashDlg.h"

class CAboutDlg : public CSplashDlg {
 public:
  static constexpr std::uint32_t kAboutBitmap = 139;
  explicit CAboutDlg(platform::Window* owner) : CSplashDlg(kAboutBitmap, owner) {}
};
