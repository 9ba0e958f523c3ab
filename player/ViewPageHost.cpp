/*
 * Adapts a CVeltryView to IPageHost by forwarding each call to the view. Host window and action
 * window are both the view. ParentFrame differs from the view's own override: instead of the
 * direct parent, it returns the nearest ancestor of frame kind, or null.
 */
#include "player/ViewPageHost.h"

#include "player/AppCommon.h"
#include "player/MainFrame.h"
#include "player/VeltryView.h"

platform::Window& CViewPageHost::HostWindow() { return view_; }

platform::Window& CViewPageHost::ActionWindow() { return view_; }

platform::Window* CViewPageHost::ParentFrame() {
  // The walk starts at the view's parent, not at the view, and returns the first window whose kind
  // is Frame.
  for (platform::Window* window = view_.Parent(); window; window = window->Parent()) {
    if (window->Kind() == platform::WindowKind::Frame) return window;
  }
  return nullptr;
}

// Null when the application object does not exist.
platform::Window* CViewPageHost::MainFrame() { return HasAppCommon() ? AppCommon().MainFrame() : nullptr; }

int CViewPageHost::Zoom() const { return view_.GetZoom(); }

// The size excludes any scroll bars currently shown.
platform::Size CViewPageHost::ClientSize() const { return view_.ViewClientSize(); }

platform::Point CViewPageHost::ScrollPosition() const { return view_.GetScrollPosition(); }

void CViewPageHost::SetScrollSizes(platform::Size total) { view_.SetScrollSizes(total); }

void CViewPageHost::ScrollTo(platform::Point position) { view_.ScrollToPosition(position); }

std::uint32_t CViewPageHost::SurroundColor() const { return view_.SurroundColor(); }
