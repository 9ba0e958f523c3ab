// Pages in new-window frames: the GoTo into a named window and the modal feedback window.
#include <memory>

#include "model/Plate.h"
#include "player/ActionExecutorView.h"
#include "player/App.h"
#include "player/MainFrame.h"
#include "player/NewWndFrame.h"
#include "player/PlayerMessages.h"
#include "player/PreviewWnd.h"
#include "player/VeltryView.h"

namespace {

constexpr char16_t kFeedbackName[] = u"Feedback";

// A new frame kept by the main frame; null when there is no main frame or no window.
CNewWndFrame* MakeFrame(const std::u16string& name, int width, int height, int left, int top, std::uint32_t options,
                        platform::Window* owner = nullptr, bool modal = false) {
  CMainFrame* main_frame = HasAppCommon() ? AppCommon().MainFrame() : nullptr;
  if (!main_frame) return nullptr;
  auto frame = std::make_unique<CNewWndFrame>();
  if (!frame->Create(name, width, height, left, top, options, owner, modal)) return nullptr;
  return &main_frame->AdoptNewWindow(std::move(frame));
}

// The full-screen window while the title runs full screen, else null.
platform::Window* FullScreenWindow() {
  CMainFrame* main_frame = HasAppCommon() ? AppCommon().MainFrame() : nullptr;
  if (!main_frame || !AppCommon().IsFullScreen()) return nullptr;
  return main_frame->GetPreviewWnd();
}

void BringUp(CNewWndFrame& frame) {
  frame.Show(true);
  frame.Update();
  frame.BringToTop();
}

}  // namespace

bool ShowPageInNewWindow(const NewWindowRequest& request, CPlate& page, CBaseObject* object) {
  CNewWndFrame* frame = request.message_window ? nullptr : CNewWndFrame::Find(request.name);
  const bool reused = frame != nullptr;
  CVeltryView* view = reused ? frame->GetView() : nullptr;
  if (!frame) {
    // In full screen the frame is owned by the full-screen window: a window manager keeps an
    // owned window above its owner, whichever of the two the learner clicks, where a top-most
    // one may go below a full-screen window that takes the focus.
    frame = MakeFrame(request.name, request.width, request.height, request.left, request.top, request.flags,
                      FullScreenWindow());
    if (!frame) return false;
    view = frame->CreateView(request.width, request.height);
    if (AppCommon().IsFullScreen()) frame->SetTopMost(true);
  }
  if (view) {
    view->SetScrollSizes({request.width, request.height});
    if (object) {
      view->GoToPageObject(&page, true, object, false);
    } else {
      view->GoToPage(&page, true, false, true);
    }
    frame->SetActiveView(*view);
    frame->Send(kMsgFitFrameToPage, reused ? 0 : 1, 0);
  }
  BringUp(*frame);
  return true;
}

bool ShowFeedbackWindow(CPlate& target) {
  if (CNewWndFrame::Find(kFeedbackName)) return false;
  std::int32_t width = 0, height = 0;
  target.GetPageSize(width, height);
  // The feedback window keeps the page waiting, so it is owned by the window it disables: were
  // it to go behind that window, the page would look frozen with nothing to answer.
  platform::Window* owner = FullScreenWindow();
  if (!owner && HasAppCommon()) owner = AppCommon().MainFrame();
  CNewWndFrame* frame = MakeFrame(kFeedbackName, width, height, -1, -1, 0, owner, true);
  if (!frame) return false;
  if (CVeltryView* view = frame->CreateView(width, height)) {
    view->GoToPage(&target, true, false, true);
    frame->SetActiveView(*view);
  }
  frame->Send(kMsgFitFrameToPage, 1, 0);
  BringUp(*frame);
  if (AppCommon().IsFullScreen()) frame->SetTopMost(true);
  frame->RunModalLoop();
  return true;
}
