#include "assessment/SendProgress.h"

#include "assessment/DialogUnits.h"
#include "model/StringResource.h"
#include "platform/win/CloseHold.h"
#include "player/AppCommon.h"
#include "player/KeyedText.h"
#include "player/MainFrame.h"

namespace {

constexpr std::uint32_t kSubmitCaptionString = 32165;
constexpr std::uint32_t kCancelString = 32467;
constexpr int kShowTimer = 1;

platform::Window* TitleFrame() {
  if (!HasAppCommon()) return nullptr;
  platform::Window* frame = AppCommon().MainFrame();
  return frame && frame->IsCreated() ? frame : nullptr;
}

}  // namespace

CSendProgress::CSendProgress() = default;

CSendProgress::~CSendProgress() { Destroy(); }

platform::HttpResponse CSendProgress::Send(const platform::HttpRequest& request) {
  platform::Window* owner = TitleFrame();
  const platform::Size size = DialogUnitSize(160, 52);
  const platform::Rect area =
      owner ? platform::Rect::FromSize(owner->ClientToScreen({0, 0}).x, owner->ClientToScreen({0, 0}).y,
                                       owner->ClientRect().Width(), owner->ClientRect().Height())
            : platform::ScreenWorkArea();
  platform::WindowParams params;
  params.kind = platform::WindowKind::Frame;
  params.parent = owner;
  params.class_name = kDialogClassName;
  params.caption = LoadStringResource(kSubmitCaptionString);
  params.style = platform::WS_SYSMENU_CLOSE | platform::WS_MODAL_WINDOW;
  params.rect = platform::Rect::FromSize(area.left + (area.Width() - size.cx) / 2,
                                         area.top + (area.Height() - size.cy) / 2, size.cx, size.cy);
  if (!Create(params)) return platform::GetHttpClient().Send(request);

  ended_ = false;
  cancelled_ = false;
  // The learner may close this window (a cancel), not the title while the send is under way.
  const platform::CloseHold hold(this);
  wait_cursor_ = std::make_unique<platform::WaitCursor>();
  const bool owner_enabled = owner && owner->IsEnabled();
  if (owner_enabled) owner->Enable(false);
  SetTimer(platform::TimerSpace::Fixed, kShowTimer, kShowAfterMs);
  transfer_ = platform::GetHttpClient().Start(request, Handle(), kMsgTransferEnded);
  // Ends with the transfer's message; under a virtual clock also when nothing is left that
  // could end it (a test's silent server), which counts as a cancel.
  RunModalLoop();
  if (!ended_) transfer_->Cancel();
  platform::HttpResponse response = transfer_->Response();
  if (!ended_ || (cancelled_ && response.outcome != platform::HttpOutcome::Answered)) {
    response.outcome = platform::HttpOutcome::Cancelled;
  }
  transfer_.reset();
  wait_cursor_.reset();
  if (owner_enabled && owner->IsCreated()) {
    owner->Enable(true);
    owner->Activate();
  }
  Destroy();
  return response;
}

platform::LRESULT CSendProgress::OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) {
  if (message == kMsgTransferEnded) {
    ended_ = true;
    EndModalLoop(0);
    return 0;
  }
  if (message == platform::WM_COMMAND && platform::CommandCode(wparam) == platform::BN_CLICKED &&
      platform::CommandId(wparam) == platform::IDCANCEL) {
    OnCancel();
    return 0;
  }
  return ModalDialog::OnMessage(message, wparam, lparam);
}

void CSendProgress::OnTimer(platform::TimerSpace space, int id) {
  if (space != platform::TimerSpace::Fixed || id != kShowTimer) return;
  KillTimer(space, id);
  if (!ended_ && !cancelled_) ShowProgress();
}

void CSendProgress::ShowProgress() {
  const platform::LogFont font = DialogFont();
  text_.Create(*this, DialogUnitRect(10, 10, 140, 10), kTextId, kText);
  cancel_.Create(*this, DialogUnitRect(55, 28, 50, 14), platform::IDCANCEL, platform::BS_DEFPUSHBUTTON,
                 KeyedText(kCancelString));
  text_.SetFont(font);
  cancel_.SetFont(font);
  // Over the window the learner may now use, the usual pointer.
  wait_cursor_.reset();
  Show(true);
  Activate();
  cancel_.SetFocus();
}

// Cancel, Esc, Enter and the close box all break the request off. The wait goes on, out of
// sight, until the transfer reports its end, which it does at once.
void CSendProgress::OnCancel() {
  if (cancelled_ || ended_) return;
  cancelled_ = true;
  KillTimer(platform::TimerSpace::Fixed, kShowTimer);
  if (transfer_) transfer_->Cancel();
  Show(false);
  if (!wait_cursor_) wait_cursor_ = std::make_unique<platform::WaitCursor>();
}
