#pragma once
// A frame of its own for a page: opened by a GoTo into a named window, for a results page in
// a window and for question feedback. It has its own view (never the main view), is found
// again by its name, fits itself to the page, and for feedback runs a modal loop that keeps
// the main frame disabled until it closes. The main frame keeps the open frames.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/win/Window.h"

class CBaseObject;
class CPlate;
class CVeltryView;
struct NewWindowRequest;

class CNewWndFrame : public platform::Window {
 public:
  // The window class new-window frames are found by.
  static constexpr char16_t kClassName[] = u"MarivelNewWindow";
  // The control id of a new-window frame's view.
  static constexpr int kViewId = 666;

  CNewWndFrame();
  ~CNewWndFrame() override;

  // Creates the frame, hidden, with the name as caption. Width and height are the client size
  // wanted (-1: the page's); left or top -1 centres the frame in the work area. A frame with an
  // owner stays above it on the desktop and goes with it; a modal one (the feedback window) is
  // marked so for the desktop, which then gives it the keys when the learner comes back.
  bool Create(const std::u16string& name, int width, int height, int left, int top, std::uint32_t options,
              platform::Window* owner = nullptr, bool modal = false);
  // Makes the frame's view (not a main view) at 0, 0 with the size given; null when it cannot.
  CVeltryView* CreateView(int width, int height);
  // Remembers the view as the active one and brings the frame to the top without moving,
  // sizing or activating it.
  void SetActiveView(CVeltryView& view);
  CVeltryView* GetView() const { return view_; }

  // Disables the main frame (and the full-screen window) and dispatches everything until the
  // frame closes; then enables the main frame again.
  void RunModalLoop();
  bool IsClosed() const { return closed_; }
  bool IsInModalLoop() const { return in_modal_loop_; }

  const std::u16string& GetName() const { return name_; }
  int GetWantedWidth() const { return width_; }
  int GetWantedHeight() const { return height_; }
  int GetLeft() const { return left_; }
  int GetTop() const { return top_; }
  std::uint32_t GetOptions() const { return options_; }

  // The open new-window frame of that name, or null.
  static CNewWndFrame* Find(const std::u16string& name);
  // Keeps the largest and smallest sizes the learner may give the frame to its view's page (none
  // without a page); the view calls it when its page changes size.
  void UpdateTrackSizes();

 protected:
  void OnClose() override;
  void OnDestroy() override;
  void OnSize(platform::Size size) override;
  platform::LRESULT OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) override;

 private:
  void FitToPage(bool size_to_page);
  // Where fitting puts the frame's client area, before it is held within the work area.
  platform::Rect FitTarget(bool size_to_page);
  platform::Rect ViewRect() const;

  std::unique_ptr<CVeltryView> own_view_;
  CVeltryView* view_ = nullptr;
  std::u16string name_;
  int width_ = -1;
  int height_ = -1;
  int left_ = -1;
  int top_ = -1;
  std::uint32_t options_ = 0;
  bool closed_ = false;
  bool in_modal_loop_ = false;
  bool fitting_ = false;
};

// Shows the page in the new-window frame of the request's name (reused without resizing), or
// in a new one; with an object, scrolled to it. False when no frame could be made.
bool ShowPageInNewWindow(const NewWindowRequest& request, CPlate& page, CBaseObject* object);

// Shows the target in a modal feedback window and returns when it has closed; false at once
// when a feedback window is already open or none could be made.
bool ShowFeedbackWindow(CPlate& target);
