#pragma once
// What an object window needs from the page window that owns it. The page window implements
// it; tests give object windows a small page of their own.

#include <memory>
#include <vector>

#include "platform/win/Geometry.h"
#include "player/ActionRecord.h"

class CBmp;
class CBaseObject;
class IQuestion;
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
  // While the page picture is composed: the page draws each object window itself, those placed
  // inside another object included.
  virtual bool IsComposing() const { return false; }
  // The composed page, in page coordinates.
  virtual CBmp& GetPageBuffer() = 0;
  // Posts the request to the window that runs this page's actions (message 9789), or sends it.
  virtual bool RequestAction(ActionRecord record, bool send = false) = 0;
  // The object windows in creation order, which is their z-order from bottom to top.
  virtual const std::vector<std::unique_ptr<CWndObject>>& ObjectWindows() const = 0;
  // The window showing the object, or null.
  virtual CWndObject* FindObjectWnd(const CBaseObject* model) const = 0;
  // The view's zoom in percent: object windows size and draw their content at it.
  virtual int GetZoom() const = 0;
  // Where an object window lies on the page (its rectangle is in its container).
  virtual platform::Rect PageRectOf(const CWndObject& window) const = 0;
  // Tab and Shift+Tab in a form field: the focus goes to the next (or previous) field.
  virtual void FocusNextFormField(CWndObject* current, bool backwards) = 0;

  // The page's questions as its object windows meet them. The windows that show the items of
  // matching and drag-and-drop questions report mouse down, moves and mouse up (x, y in the
  // window's client area) and ask for the cursor; each answers whether the window shows such
  // an item, so that the window handles the event itself otherwise.
  virtual bool OnQuestionObjectClick(CWndObject& window, int x, int y) = 0;
  virtual bool DragQuestionObject(CWndObject& window, int x, int y) = 0;
  virtual bool DropQuestionObject(CWndObject& window, int x, int y) = 0;
  virtual bool SetQuestionCursor(CWndObject& window) = 0;
  // A drag-and-drop item that a restored answer pairs with a drop point: that point on the
  // page, where the item's centre belongs.
  virtual bool PairedDropPoint(const CBaseObject& item, platform::Point& centre) = 0;
  // Immediate feedback after the learner changed a question's answer through a form element.
  virtual void ShowQuestionFeedback(IQuestion& question) = 0;
};
