#include "player/NewWndFrame.h"

#include <algorithm>

#include "player/App.h"
#include "player/FrameFit.h"
#include "player/MainFrame.h"
#include "player/PlayerMessages.h"
#include "player/PreviewWnd.h"
#include "player/VeltryView.h"

CNewWndFrame::CNewWndFrame() = default;

CNewWndFrame::~CNewWndFrame() {
  Destroy();
  own_view_.reset();
}

bool CNewWndFrame::Create(const std::u16string& name, int width, int height, int left, int top, std::uint32_t options,
                          platform::Window* owner, bool modal) {
  name_ = name;
  width_ = width;
  height_ = height;
  left_ = left;
  top_ = top;
  options_ = options;
  closed_ = false;
  platform::WindowParams params;
  params.kind = platform::WindowKind::Frame;
  params.parent = owner;
  params.class_name = kClassName;
  params.caption = name;
  params.style = platform::WS_SYSMENU_CLOSE | platform::WS_SYSMENU_MINIMIZE | platform::WS_SIZING_BORDER |
                 (modal ? platform::WS_MODAL_WINDOW : 0u);
  const platform::Rect work = FrameWorkArea();
  params.rect = ComputeFrameForPage(CPlate::kDefaultPageWidth, CPlate::kDefaultPageHeight, false, true, work, work);
  params.visible = false;
  return platform::Window::Create(params);
}

CVeltryView* CNewWndFrame::CreateView(int width, int height) {
  auto view = std::make_unique<CVeltryView>(false);
  platform::WindowParams params;
  params.kind = platform::WindowKind::Child;
  params.parent = this;
  params.class_name = u"MarivelView";
  params.rect = platform::Rect::FromSize(0, 0, std::max(0, width), std::max(0, height));
  params.style = platform::WS_TAKES_FOCUS;
  params.control_id = kViewId;
  params.visible = true;
  if (!view->Create(params)) return nullptr;
  own_view_ = std::move(view);
  return own_view_.get();
}

void CNewWndFrame::SetActiveView(CVeltryView& view) {
  view_ = &view;
  BringToTop();
}

void CNewWndFrame::RunModalLoop() {
  if (closed_ || !IsCreated()) return;
  CMainFrame* main_frame = HasAppCommon() ? AppCommon().MainFrame() : nullptr;
  CPreviewWnd* preview = main_frame && AppCommon().IsFullScreen() ? main_frame->GetPreviewWnd() : nullptr;
  if (main_frame) main_frame->Enable(false);
  if (preview) preview->Enable(false);
  in_modal_loop_ = true;
  // Ends when the frame closes or is destroyed (both end the loop).
  platform::Window::RunModalLoop();
  in_modal_loop_ = false;
  if (main_frame && main_frame->IsCreated()) main_frame->Enable(true);
}

CNewWndFrame* CNewWndFrame::Find(const std::u16string& name) {
  CMainFrame* main_frame = HasAppCommon() ? AppCommon().MainFrame() : nullptr;
  return main_frame ? main_frame->FindNewWindow(name) : nullptr;
}

void CNewWndFrame::OnClose() {
  closed_ = true;
  if (HasAppCommon() && AppCommon().IsFullScreen()) {
    if (CMainFrame* main_frame = AppCommon().MainFrame()) {
      if (CPreviewWnd* preview = main_frame->GetPreviewWnd()) preview->Enable(true);
    }
  }
  Destroy();
}

void CNewWndFrame::OnDestroy() {
  closed_ = true;
  // The main frame takes input again before this window goes, so that the activation, and
  // with it the keys, go back to it (to the window inside that had the focus).
  if (in_modal_loop_ && HasAppCommon()) {
    if (CMainFrame* main_frame = AppCommon().MainFrame(); main_frame && main_frame->IsCreated())
      main_frame->Enable(true);
  }
  EndModalLoop(0);
}

platform::Rect CNewWndFrame::ViewRect() const {
  // As in the main frame, the view sits inside a sunken edge of the client area.
  const FrameMetrics& metrics = GetFrameMetrics();
  const platform::Rect client = ClientRect();
  return {metrics.edge_x, metrics.edge_y, std::max(metrics.edge_x, client.right - metrics.edge_x),
          std::max(metrics.edge_y, client.bottom - metrics.edge_y)};
}

void CNewWndFrame::OnSize(platform::Size) {
  if (own_view_ && own_view_->IsCreated()) own_view_->Move(ViewRect());
  Send(kMsgFitFrameToPage, 0, 0);
}

void CNewWndFrame::UpdateTrackSizes() {
  // The edge allowance is always added, framed title or not.
  if (view_)
    UpdateFrameTrackSizes(*this, view_->GetPageWidth(), view_->GetPageHeight(), false, view_->ViewClientSize());
}

void CNewWndFrame::FitToPage(bool size_to_page) {
  if (view_ && !fitting_) {
    const platform::Rect target = HoldFrameInWorkArea(FitTarget(size_to_page), FrameWorkArea(), NonClientMargins());
    if (target != WindowRect()) {
      fitting_ = true;
      Move(target);
      fitting_ = false;
    }
  }
  // After the move: the limits follow the view's new size.
  UpdateTrackSizes();
}

platform::Rect CNewWndFrame::FitTarget(bool size_to_page) {
  const platform::Rect current = WindowRect();
  int width = view_->GetPageWidth();
  int height = view_->GetPageHeight();
  // Without a page, or with a size no page can have (a damaged title's), the frame keeps its
  // size: a frame fitted to it would have no room to show, and the learner nothing to close.
  if (width <= 0 || height <= 0) return current;
  const platform::Rect work = FrameWorkArea();
  const FrameMetrics& metrics = GetFrameMetrics();
  // The edge allowance is always added, framed title or not.
  const int allowance_x = 2 * metrics.edge_x;
  const int allowance_y = 2 * metrics.edge_y;
  if (size_to_page) {
    if (width_ != -1) width = width_;
    if (height_ != -1) height = height_;
    const bool centre = left_ == -1 || top_ == -1;
    return ComputeFrameForPage(width, height, false, centre, work, platform::Rect::FromSize(left_, top_, 0, 0),
                               NonClientMargins());
  }
  if (!GrowPageAreaToView(platform::Rect::FromSize(0, 0, view_->ViewClientSize().cx, view_->ViewClientSize().cy),
                          ClientRect(), width_ == -1, height_ == -1, allowance_x, allowance_y, width, height))
    return current;
  return platform::Rect::FromSize(current.left, current.top, width + allowance_x, height + allowance_y);
}

platform::LRESULT CNewWndFrame::OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) {
  if (message == kMsgFitFrameToPage) {
    FitToPage(wparam != 0);
    return 0;
  }
  return platform::Window::OnMessage(message, wparam, lparam);
}
