#pragma once
// The host of a frame pane's page window: the splitter that holds the pane is its parent,
// the view runs its actions, and the pane itself never scrolls (the view scrolls the layout).

#include "player/PageHost.h"

class CVeltryView;

class CPaneHost : public IPageHost {
 public:
  CPaneHost(CVeltryView& view, platform::Window& splitter) : view_(view), splitter_(splitter) {}

  platform::Window& HostWindow() override { return splitter_; }
  platform::Window& ActionWindow() override;
  platform::Window* ParentFrame() override;
  platform::Window* MainFrame() override;
  int Zoom() const override;
  platform::Size ClientSize() const override;
  platform::Point ScrollPosition() const override { return {}; }
  void SetScrollSizes(platform::Size) override {}
  void ScrollTo(platform::Point) override {}

 private:
  CVeltryView& view_;
  platform::Window& splitter_;
};
