#pragma once
// What the action executor needs from the view it runs in, and through it from the shell
// around the view: pages, object windows, the frames and the title. The view implements it;
// the executor keeps no other link to the view, its frame or the application.

#include <cstdint>
#include <string>

class CBaseObject;
class CPlate;
class CRes;
class CTitleData;
class CWndObject;
class CWndPage;

namespace platform {
class Window;
}

// Where a page opens in a new window: the window's name, client size, position (-1 centres)
// and the step's flags.
struct NewWindowRequest {
  std::u16string name;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t left = -1;
  std::int32_t top = -1;
  std::uint32_t flags = 0;
  bool message_window = false;  // always a new window, never one found by name
};

class IActionView {
 public:
  virtual ~IActionView() = default;

  // The view's own window: requests queue by it, delayed actions are its timers.
  virtual platform::Window& ViewWindow() = 0;
  virtual CTitleData& Title() = 0;
  virtual bool IsMainView() const = 0;
  // The view is being destroyed or the program is shutting down: its last hide actions may
  // neither navigate nor close anything.
  virtual bool IsClosing() const = 0;

  // Pages.
  virtual CWndPage* SinglePageWindow() = 0;
  virtual CWndPage* GetActivePageWnd() = 0;
  virtual CWndPage* GoToPage(CPlate* page, bool force, bool skip_leave_checks, bool push_history) = 0;
  virtual CWndPage* GoToPageObject(CPlate* page, bool force, CBaseObject* object, bool push_history) = 0;
  // The object's window, searching the view's page windows and then the one `page_window`
  // names when given; the page window that holds it comes back through `page_window`.
  virtual CWndObject* FindObjectWindow(const CBaseObject* object, CWndPage** page_window) = 0;

  // The page in a new-window frame (the one of that name when open, unless a message window
  // is asked for); false when no window could be made. With an object, the page is shown
  // scrolled to it.
  virtual bool ShowInNewWindow(const NewWindowRequest& request, CPlate* page, CBaseObject* object) = 0;

  // The shell.
  // The folder files of the title are found in: the title folder, or the temporary folder
  // that holds the copies of an appended title's packaged files.
  virtual std::u16string FilesFolder() = 0;
  // Writes the temporary copy of a packaged file, whose full path then names the copy; false
  // when it cannot (also for a file that is not packaged).
  virtual bool WriteTemporaryCopy(CRes& resource) = 0;
  // Opens another title file as the document; false when it leaves no title open.
  virtual bool OpenTitleDocument(const std::u16string& path) = 0;
  // Closes the frame that holds the view: the main frame for the main view.
  virtual void CloseFrame() = 0;
  virtual bool IsFullScreen() const = 0;
};
