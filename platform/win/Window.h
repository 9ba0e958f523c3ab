#pragma once
// The window object every window of the program derives from: top-level frames, popups and
// child windows, with geometry in client coordinates, z-order among siblings, visibility,
// enabled state, focus, mouse capture, cursors, paint, input, timers and messages. The native
// window behind it is created by Create() and destroyed by Destroy() (or the destructor).
//
// Handlers are virtual and run on the user-interface thread from the dispatcher: messages by
// number through OnMessage, the rest through their own handlers. Windows are not owned by their
// parent: whoever creates a window keeps it, and destroying a parent destroys the native
// windows of its children (each child's OnDestroy runs) while the child objects live on.
// The destructor removes the native window without running the window's own handlers, so a
// derived class whose OnDestroy matters calls Destroy() in its own destructor.

#include "platform/win/Cursor.h"
#include "platform/win/Geometry.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class DeviceContext;

namespace detail {
struct WindowAccess;
}

enum class WindowKind {
  Frame,  // a top-level window with a caption
  Popup,  // a top-level tool window without caption that does not take the focus
  Child,  // a window inside its parent's client area
};

// Parts of a frame's non-client area and other creation options.
enum WindowStyle : std::uint32_t {
  WS_CAPTION_ONLY = 0x0,
  WS_SYSMENU_CLOSE = 0x1,     // the system menu with Close
  WS_SYSMENU_MINIMIZE = 0x2,  // ... and Minimize
  WS_SYSMENU_MAXIMIZE = 0x4,  // ... and Maximize
  WS_SIZING_BORDER = 0x8,     // the user may resize the frame
  WS_TOPMOST_WINDOW = 0x10,   // stays above other top-level windows
  WS_NO_CAPTION = 0x20,       // a frame without caption or border (full-screen windows)
  WS_TAKES_FOCUS = 0x40,      // a child window that takes the focus when clicked or tabbed to
  // The window's paint covers its whole client area, so nothing beneath it is drawn first (a
  // window that erases no background, inside a parent that leaves its children out).
  WS_PAINTS_ALL = 0x80,
  // A top-level window that runs modally over its owner. The desktop is told so, and its window
  // manager then hands the keys to this window whenever the learner comes back to the owner
  // (restoring it, switching to it); the owner takes no input while it shows.
  WS_MODAL_WINDOW = 0x100,
  // A top-level window over the whole screen. The desktop is told so, and its window manager
  // then keeps its panels and docks below the window while the window is active.
  WS_FULL_SCREEN = 0x200,
  WS_FRAME_DEFAULT = WS_SYSMENU_CLOSE | WS_SYSMENU_MINIMIZE | WS_SYSMENU_MAXIMIZE | WS_SIZING_BORDER,
};

struct WindowParams {
  WindowKind kind = WindowKind::Child;
  Window* parent = nullptr;   // required for child windows; the owner of a top-level window
  std::u16string class_name;  // found again by FindTopLevelWindow
  std::u16string caption;
  // The client area: in the parent's client coordinates for a child, on the screen for a
  // top-level window.
  Rect rect;
  std::uint32_t style = 0;  // WindowStyle bits
  int control_id = 0;
  bool visible = false;  // top-level windows are always created hidden
};

class Window {
 public:
  Window();
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Creates the native window; a child is placed at the top of its siblings. Sends OnCreate.
  bool Create(const WindowParams& params);
  // Runs OnDestroy (parents before children), releases capture and focus, kills the timers
  // and removes the native windows. Messages still queued for the window are dropped.
  void Destroy();
  bool IsCreated() const;
  WindowHandle Handle() const { return handle_; }
  static Window* FromHandle(WindowHandle handle);

  WindowKind Kind() const;
  const std::u16string& ClassName() const;
  int ControlId() const;
  std::u16string Caption() const;
  void SetCaption(const std::u16string& caption);

  // Family.
  Window* Parent() const;
  // Moves a child window under another parent (a top-level window when null), keeping its
  // position in client coordinates and its visible state, at the top of its new siblings.
  void SetParent(Window* parent);
  std::vector<Window*> Children() const;  // top to bottom
  bool IsDescendantOf(const Window* ancestor) const;
  // The topmost visible child whose rectangle holds the client point, or null.
  Window* ChildFromPoint(Point client) const;

  // Geometry.
  Rect ClientRect() const;  // (0, 0, width, height)
  Rect WindowRect() const;  // the client area in the parent's client coordinates (screen for top-level)
  void Move(const Rect& rect);
  void SetPosition(Point position);
  void SetSize(Size size);
  // The largest client size the user may give a top-level window by dragging its border or
  // maximizing it (the desktop's size hint); none for no limit. The program's own moves are not
  // held to it.
  void SetMaxTrackSize(std::optional<Size> size);
  // The largest client size in force: never narrower than the smallest width.
  std::optional<Size> MaxTrackSize() const;
  // The smallest client width the user may give a top-level window by dragging its border;
  // none for no limit. As with the largest size, the program's own moves are not held to it.
  void SetMinTrackWidth(std::optional<int> width);
  std::optional<int> MinTrackWidth() const;
  // What the desktop's caption and border add around a top-level window's client area; before
  // a frame shows, what the window manager has said it will add; zero without one.
  Size NonClientSize() const;
  // The same, side by side: their thickness left, above, right and below the client area.
  Rect NonClientMargins() const;
  Point ClientToScreen(Point point) const;
  Point ScreenToClient(Point point) const;

  // Z-order among siblings (top-level windows: among top-level windows).
  void BringToTop();
  void SendToBottom();
  void PlaceBelow(Window& sibling);
  void SetTopMost(bool top_most);
  bool IsTopMostWindow() const;

  // State.
  void Show(bool show);
  bool IsVisible() const;  // this window's own flag
  bool IsShown() const;    // visible together with all its ancestors
  void Enable(bool enable);
  bool IsEnabled() const;
  void Activate();  // brings a top-level window to the front and gives it the focus

  // Focus and capture. Handlers run at once (the losing window first).
  void SetFocus();
  bool HasFocus() const;
  static Window* Focus();
  void SetCapture();
  static void ReleaseCapture();
  static Window* Capture();

  // The cursor shown while the pointer is over the window.
  void SetCursor(const Cursor& cursor);
  const Cursor& GetCursor() const;

  // Paint: invalidation queues one paint, which runs after the posted messages and input.
  void Invalidate();
  void InvalidateRect(const Rect& rect);
  // Whether the window's paint covers its whole client area (as WS_PAINTS_ALL): moved, it then
  // carries its pixels along and paints only what it had not shown.
  void SetPaintsAll(bool paints_all);
  // Paints now when something is invalid.
  void Update();
  // Paints delivered so far.
  std::uint64_t PaintCount() const;
  // Pixels those paints covered, the window's own (not those of the windows inside it).
  std::uint64_t PaintedPixels() const;

  // Timers: re-setting an id replaces it; period 0 fires at the next turn, later repeats at
  // least 10 ms apart. KillTimer answers whether the timer existed.
  void SetTimer(TimerSpace space, int id, std::uint32_t period_ms);
  bool KillTimer(TimerSpace space, int id);

  // Messages to this window.
  LRESULT Send(std::uint32_t message, WPARAM wparam = 0, LPARAM lparam = 0) {
    return SendMessage(this, message, wparam, lparam);
  }
  bool Post(std::uint32_t message, WPARAM wparam = 0, LPARAM lparam = 0) {
    return PostMessage(this, message, wparam, lparam);
  }

  // A nested loop for this window that dispatches everything until EndModalLoop.
  int RunModalLoop();
  void EndModalLoop(int result);
  bool IsInModalLoop() const;

 protected:
  virtual void OnCreate() {}
  virtual void OnDestroy() {}
  // Called by the default WM_CLOSE handling; the default destroys the window.
  virtual void OnClose() { Destroy(); }
  virtual void OnPaint(DeviceContext& dc);
  virtual void OnSize(Size) {}
  virtual void OnMove(Point) {}
  // The parent window moved (this one stays where it is in it).
  virtual void OnParentMoved() {}
  virtual void OnMouseMove(const MouseEvent&) {}
  virtual void OnLButtonDown(const MouseEvent&) {}
  virtual void OnLButtonUp(const MouseEvent&) {}
  virtual void OnLButtonDblClk(const MouseEvent&) {}
  virtual void OnRButtonDown(const MouseEvent&) {}
  virtual void OnRButtonUp(const MouseEvent&) {}
  virtual void OnRButtonDblClk(const MouseEvent&) {}
  virtual void OnMButtonDown(const MouseEvent&) {}
  virtual void OnMButtonUp(const MouseEvent&) {}
  // The default passes the wheel on to the parent of a child window, in the parent's client
  // coordinates, so that a window that does not scroll lets the window around it scroll.
  virtual void OnMouseWheel(const MouseEvent& event);
  // Called before a mouse event over the window (or to the capture); true when the handler
  // has set the cursor itself.
  virtual bool OnSetCursor() { return false; }
  // A key pressed while this window or one inside it has the focus, before the focused window
  // has it: the focused window's first, then each window around it up to its top-level window.
  // True consumes the key: no later window sees it, nor the focused window.
  virtual bool PreTranslateKeyDown(int /*virtual_key*/, unsigned /*modifiers*/) { return false; }
  virtual void OnKeyDown(const KeyEvent&) {}
  virtual void OnKeyUp(const KeyEvent&) {}
  virtual void OnChar(const KeyEvent&) {}
  virtual void OnSetFocus(Window* /*previous*/) {}
  virtual void OnKillFocus(Window* /*next*/) {}
  // The window lost the mouse capture (to `next`, or released).
  virtual void OnCaptureLost(Window* /*next*/) {}
  virtual void OnTimer(TimerSpace, int /*id*/) {}
  // Every message sent or posted to the window, by number, and WM_SHOWWINDOW (wparam 1 or 0,
  // lparam 0) when Show changes the visible state. The default handles WM_CLOSE.
  virtual LRESULT OnMessage(std::uint32_t message, WPARAM wparam, LPARAM lparam);

 private:
  friend struct detail::WindowAccess;
  struct Impl;
  // Without `own_handlers` this window's OnDestroy and OnCaptureLost do not run (its
  // destructor's case); its children's always do.
  void DestroyNative(bool own_handlers);
  void DestroyTree(bool own_handlers);

  std::unique_ptr<Impl> impl_;
  WindowHandle handle_ = 0;
};

// The deepest visible, enabled window at the screen point, or null.
Window* WindowFromPoint(Point screen);
// The first top-level window with that class and caption; an empty text matches any.
Window* FindTopLevelWindow(const std::u16string& class_name, const std::u16string& caption);
// The primary screen's area without panels and docks, and its full size.
Rect ScreenWorkArea();
Rect ScreenRect();

}  // namespace platform
