/*
 * Declares an IPageHost adapter that holds only a reference to a CVeltryView and answers every
 * page-host call from it. Because of that reference, the view must outlive the adapter.
 */
#pragma once
// The view as the host of its page window.

#include "player/PageHost.h"

class CVeltryView;

class CViewPageHost : public IPageHost {
 public:
  explicit CViewPageHost(CVeltryView& view) : view_(view) {}

  platform::Window& HostWindow() override;
  platform::Window& ActionWindow() override;
  platform::Window* ParentFrame() override;
  platform::Window* MainFrame() override;
  int Zoom() const override;
  platform::Size ClientSize() const override;
  platform::Point ScrollPosition() const override;
  void SetScrollSizes(platform::Size total) override;
  void ScrollTo(platform::Point position) override;
  std::uint32_t SurroundColor() const override;

 private:
  CVeltryView& view_;
};
