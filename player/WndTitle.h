#pragma once
// The frame container of a title laid out in frames: one pane, each with a page window, per
// frame node. This form makes no panes, so framed titles show in one page window.

#include <vector>

#include "platform/win/Window.h"

class CPlate;
class CVeltryView;
class CWndPage;

class CWndTitle : public platform::Window {
 public:
  CWndTitle() = default;
  ~CWndTitle() override { Destroy(); }

  bool CreateFrames(CVeltryView&, CPlate&) { return false; }
  int PaneCount() const { return 0; }
  CWndPage* PanePage(int) const { return nullptr; }
  CPlate* PaneFrame(int) const { return nullptr; }
  void SetActivePane(int) {}
  CWndPage* ActivePageWnd() const { return nullptr; }
  int GetPageWidth() const { return 0; }
  int GetPageHeight() const { return 0; }
};
