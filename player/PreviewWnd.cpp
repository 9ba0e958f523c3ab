/*
 * Provides a borderless frame covering the whole screen that paints the view's surround colour
 * behind the main view. It hands focus and mouse wheel input to the view. Its close, whether from
 * OnClose or the system menu, posts a close to the main frame while the app is in full screen.
 */
#include "player/PreviewWnd.h"

#include "model/StringResource.h"
#include "platform/win/DeviceContext.h"
#include "platform/win/UiServices.h"
#include "player/App.h"
#include "player/MainFrame.h"
#include "player/PlayerMessages.h"
#include "player/VeltryView.h"

namespace {

// This serves as both the string id of the failure message and the code passed along with it.
constexpr std::uint32_t kCreateWindowFailed = 32324;

}  // namespace

bool CPreviewWnd::Create(const std::u16string& caption) {
  platform::WindowParams params;
  params.kind = platform::WindowKind::Frame;
  params.class_name = u"MarivelFullScreen";
  params.style = platform::WS_NO_CAPTION | platform::WS_SYSMENU_CLOSE | platform::WS_FULL_SCREEN;
  params.rect = platform::ScreenRect();
  if (!platform::Window::Create(params)) {
    platform::ShowMessage(LoadStringResource(kCreateWindowFailed), platform::MB_OK | platform::MB_ICONERROR,
                          kCreateWindowFailed);
    return false;
  }
  SetCaption(caption);
  Show(true);
  return true;
}

void CPreviewWnd::OnSetFocus(platform::Window*) {
  // Focus is handed on so that keys reach the main view.
  if (CVeltryView* view = AppCommon().MainView()) view->SetFocus();
}

void CPreviewWnd::OnMouseWheel(const platform::MouseEvent& event) {
  // The view scrolls; the wheel over the surround reaches it here.
  if (CVeltryView* view = AppCommon().MainView()) {
    platform::MouseEvent forwarded = event;
    // The wheel event arrived at this window, so its screen position is mapped into the view's
    // client coordinates.
    forwarded.pos = view->ScreenToClient(event.screen_pos);
    view->SendWheel(forwarded);
  }
}

void CPreviewWnd::OnClose() {
  // Closing the full-screen window closes the program through the main frame.
  if (AppCommon().IsFullScreen()) {
    // Outside full screen, OnClose does nothing here.
    if (CMainFrame* frame = AppCommon().MainFrame()) frame->Post(platform::WM_CLOSE);
  }
}

void CPreviewWnd::OnPaint(platform::DeviceContext& dc) {
  const CVeltryView* view = AppCommon().MainView();
  // Colour 0 is used when there is no main view.
  dc.FillRect(ClientRect(), view ? view->SurroundColor() : 0);
}

platform::LRESULT CPreviewWnd::OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) {
  // Close from the system menu closes the program through the main frame.
  if (message == platform::WM_SYSCOMMAND && wparam == kCmdSysClose && AppCommon().IsFullScreen()) {
    if (CMainFrame* frame = AppCommon().MainFrame()) frame->Post(platform::WM_CLOSE);
    return 0;
  }
  if (message == platform::WM_SYSCOMMAND && wparam == kCmdSysClose) {
    Post(platform::WM_CLOSE);
    return 0;
  }
  return platform::Window::OnMessage(message, wparam, lparam);
}
