/*
 * Answers a frame pane's host questions from two sources: the view gives actions and zoom, and the
 * splitter gives the client size.
 */
#include "player/PaneHost.h"

#include "player/AppCommon.h"
#include "player/MainFrame.h"
#include "player/VeltryView.h"

platform::Window& CPaneHost::ActionWindow() { return view_; }

platform::Window* CPaneHost::ParentFrame() {
  // Climbs from the view's parent to the nearest frame window, and returns null when there is
  // none.
  for (platform::Window* window = view_.Parent(); window; window = window->Parent()) {
    if (window->Kind() == platform::WindowKind::Frame) return window;
  }
  return nullptr;
}

platform::Window* CPaneHost::MainFrame() { return HasAppCommon() ? AppCommon().MainFrame() : nullptr; }

int CPaneHost::Zoom() const { return view_.GetZoom(); }

platform::Size CPaneHost::ClientSize() const {
  const platform::Rect client = splitter_.ClientRect();
  return {client.Width(), client.Height()};
}
