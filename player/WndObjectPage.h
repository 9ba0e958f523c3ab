#pragma once
// What an object window needs from the page window that owns it. The page window implements
// it; tests give object windows a small page of their own.

#include <memory>
#include <vector>

#include "platform/win/Geometry.h"
#include "player/ActionRecord.h"

class CBmp;
class CBaseObject;
class CPlate;
class CWndObject;

namespace platform {
class Window;
}

class IWndObjectPage {
 public:
  virtual ~IWndObjectPage() = default;

  // The page window itself: the parent of the object windows.
  virtual platform::Window& PageWindow() = 0;
  virtual CPlate* GetCurrentPage() const = 0;
  // The first paint of the built page has shown the object windows.
  virtual bool WindowsShown() const = 0;
  // Recomposes the page picture (all of it without a rectangle) and repaints that part.
  virtual void ComposePage(const platform::Rect* rect = nullptr) = 0;
  // The composed page, in page coordinates.
  virtual CBmp& GetPageBuffer() = 0;
  // Posts the request to the window that runs this page's actions (message 9789), or sends it.
  virtual bool RequestAction(ActionRecord record, bool send = false) = 0;
  // The object windows in creation order, which is their z-order from bottom to top.
  virtual const std::vector<std::unique_ptr<CWndObject>>& ObjectWindows() const = 0;
  // The window showing the object, or null.
  virtual CWndObject* FindObjectWnd(const CBaseObject* model) const = 0;
};
