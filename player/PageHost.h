#pragma once
// What a page window needs from the view that hosts it: the window it is a child of, the
// window that runs its action requests, the scroll state and the zoom. The view implements
// it; a page window keeps no other link to the view.

#include <cstdint>

#include "platform/win/Geometry.h"

namespace platform {
class Window;
}

class IPageHost {
 public:
  virtual ~IPageHost() = default;

  // The parent of the page window (the view).
  virtual platform::Window& HostWindow() = 0;
  // The window that receives action requests and page-change notices (the main view also
  // for the panes of a framed title).
  virtual platform::Window& ActionWindow() = 0;
  // The frame around the view, or null (page-size fitting goes there).
  virtual platform::Window* ParentFrame() = 0;
  // The application's main frame, or null.
  virtual platform::Window* MainFrame() = 0;

  virtual int Zoom() const = 0;  // percent
  virtual platform::Size ClientSize() const = 0;
  virtual platform::Point ScrollPosition() const = 0;
  virtual void SetScrollSizes(platform::Size total) = 0;
  virtual void ScrollTo(platform::Point position) = 0;
  // What the view shows around a page (0x00BBGGRR).
  virtual std::uint32_t SurroundColor() const { return 0x808080; }
};
