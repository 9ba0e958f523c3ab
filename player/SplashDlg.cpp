/*
 * Shows a picture in a borderless top-most window centred on its owner or on the screen's work
 * area, either modeless with an optional timer or inside a modal loop. Create and DoModal set the
 * mode and call InitDialog, which loads the picture, draws the version text on built-in pictures,
 * creates and shows the window and starts the timer. A click, the timer, or in modal mode Enter,
 * Esc or the desktop's close all go through End, which acts once per showing: it ends the modal
 * loop or posts kMsgHelperFinished to the owner.
 */
#include "player/SplashDlg.h"

#include "model/StringResource.h"
#include "platform/system/Utf.h"
#include "platform/win/DeviceContext.h"
#include "platform/win/UiServices.h"
#include "player/AppCommon.h"
#include "player/PlayerMessages.h"
#include "res/Embedded.h"

namespace {

constexpr std::uint32_t kDialogFailed = 32015;
constexpr std::uint32_t kSplashBitmapFailed = 32036;
constexpr int kSplashTimer = 99;
constexpr platform::COLORREF kVersionColour = 0x8B361D;

void ShowError(std::uint32_t id) {
  platform::ShowMessage(LoadStringResource(id), platform::MB_OK | platform::MB_ICONERROR | platform::MB_TOPMOST, id);
}

}  // namespace

CSplashDlg::CSplashDlg(std::uint32_t bitmap_id, platform::Window* owner) : bitmap_id_(bitmap_id), owner_(owner) {}

CSplashDlg::CSplashDlg(std::string file_name, platform::Window* owner)
    : file_name_(std::move(file_name)), owner_(owner), no_version_text_(true) {}

CSplashDlg::~CSplashDlg() { Destroy(); }

std::u16string CSplashDlg::VersionText() {
  return u"\nv" + platform::Utf8ToWide(MARIVEL_PLAYER_VERSION) + u" (" + platform::Utf8ToWide(MARIVEL_PLAYER_BUILD) +
         u")";
}

bool CSplashDlg::Create(std::uint32_t duration_ms) {
  modal_ = false;
  duration_ms_ = duration_ms;
  return InitDialog();
}

int CSplashDlg::DoModal() {
  modal_ = true;
  // The failure message has already been shown by InitDialog; the caller only sees -1.
  if (!InitDialog()) return -1;
  const int result = RunModalLoop();
  // The window is destroyed before the result is returned, so the modal box never outlives
  // DoModal.
  Destroy();
  return result;
}

bool CSplashDlg::LoadPicture() {
  if (bitmap_id_ != 0) {
    // A built-in picture that is already loaded is reused when the box is shown again.
    if (picture_ && !picture_->IsEmpty()) return true;
    // A missing picture is reported once, by the splash's own message.
    if (!res::FindEmbedded("bitmaps/" + std::to_string(bitmap_id_) + ".bmp")) return false;
    picture_ = std::make_unique<CBmp>();
    return picture_->LoadBitmapResource(int(bitmap_id_));
  }
  // A file picture is loaded afresh on each showing, and a file that loads but holds nothing
  // counts as a failure.
  picture_ = std::make_unique<CBmp>();
  return picture_->LoadFile(file_name_) && !picture_->IsEmpty();
}

void CSplashDlg::DrawVersionText() {
  // Without a device context the version text is skipped, but the picture is still shown.
  if (!picture_->GetDC()) return;
  platform::DeviceContext& dc = *picture_->GetDC();
  platform::LogFont font;
  // Eight points in pixels, rounded to the nearest: at 96 dpi, (768 + 36) / 72 = 11, so the height
  // is -11.
  font.height = -(8 * dc.LogPixelsY() + 36) / 72;
  font.weight = 400;
  font.face_name = u"Arial";
  dc.SelectFont(font);
  const std::u16string text = VersionText();
  platform::Rect measure{0, 0, 0, 0};
  dc.DrawText(text, measure, platform::DT_CALCRECT);
  const int width = picture_->Width();
  const int height = picture_->Height();
  // The text sits 5 pixels in from the right and 25 pixels above the bottom. For example, a 400 x
  // 300 picture with 80 x 30 text gives {310, 245, 395, 275}.
  platform::Rect rect{width - measure.Width() - 10, height - measure.Height() - 25, width - 5, height - 25};
  dc.SetTextColor(kVersionColour);
  dc.SetBkMode(platform::TRANSPARENT);
  dc.DrawText(text, rect, platform::DT_LEFT);
}

bool CSplashDlg::InitDialog() {
  ended_ = false;
  if (!LoadPicture()) {
    // Dropping the failed picture makes Picture() return null and leaves OnPaint with nothing to
    // draw.
    picture_.reset();
    ShowError(kSplashBitmapFailed);
    return false;
  }
  if (!no_version_text_) DrawVersionText();
  const int width = picture_->Width();
  const int height = picture_->Height();
  // For example, a 400-pixel picture on a work area from 0 to 1920 is placed at left 760.
  const platform::Rect area = owner_ && owner_->IsCreated() ? owner_->WindowRect() : platform::ScreenWorkArea();
  platform::WindowParams params;
  // The intro and outro pictures leave the keys where they are. The About box is a dialog: it
  // holds its owner, takes the keys as it shows and again whenever the learner comes back to
  // the player, and ends on Enter and Esc as on a click.
  params.kind = modal_ ? platform::WindowKind::Frame : platform::WindowKind::Popup;
  params.parent = owner_;
  params.class_name = u"MarivelSplash";
  params.style = platform::WS_TOPMOST_WINDOW | (modal_ ? platform::WS_MODAL_WINDOW | platform::WS_NO_CAPTION : 0u);
  params.rect = platform::Rect::FromSize(area.left + (area.Width() - width) / 2,
                                         area.top + (area.Height() - height) / 2, width, height);
  if (!platform::Window::Create(params)) {
    ShowError(kDialogFailed);
    return false;
  }
  SetCursor(AppCommon().GetAppCursor(AppCursor::Link));
  Show(true);
  if (modal_) Activate();
  // A capture held by another window is released, and a capture the splash holds itself is kept.
  if (platform::Window::Capture() && platform::Window::Capture() != this) platform::Window::ReleaseCapture();
  // With a duration of 0 no timer is set, so only a click, or Enter or Esc in modal mode, ends the
  // splash.
  if (duration_ms_ != 0) SetTimer(platform::TimerSpace::Fixed, kSplashTimer, duration_ms_);
  return true;
}

void CSplashDlg::End(int result) {
  // The timer and a click can both arrive, but the loop is ended or the owner told only once.
  // InitDialog clears the flag for the next showing.
  if (ended_) return;
  ended_ = true;
  KillTimer(platform::TimerSpace::Fixed, kSplashTimer);
  if (modal_) {
    EndModalLoop(result);
  } else if (owner_) {
    // The splash passes its own pointer as lParam.
    owner_->Post(kMsgHelperFinished, 0, reinterpret_cast<platform::LPARAM>(this));
  }
}

void CSplashDlg::OnLButtonDown(const platform::MouseEvent&) { End(platform::IDOK); }

void CSplashDlg::OnKeyDown(const platform::KeyEvent& key) {
  // Modeless pictures ignore keys.
  if (!modal_) return;
  if (key.key == platform::VK_RETURN) End(platform::IDOK);
  if (key.key == platform::VK_ESCAPE) End(platform::IDCANCEL);
}

void CSplashDlg::OnClose() {
  // The desktop's close (Alt+F4) is the dialog's Cancel.
  if (modal_)
    End(platform::IDCANCEL);
  else
    platform::Window::OnClose();
}

void CSplashDlg::OnTimer(platform::TimerSpace space, int id) {
  // Only the splash's own timer ends it; other timers do nothing.
  if (space == platform::TimerSpace::Fixed && id == kSplashTimer) End(platform::IDOK);
}

void CSplashDlg::OnPaint(platform::DeviceContext& dc) {
  if (picture_) picture_->Draw(dc, 0, 0);
  painted_ = true;
}

void CSplashDlg::OnDestroy() {
  painted_ = false;
  // The owner is invalidated so the area the splash covered gets repainted.
  if (owner_ && owner_->IsCreated()) owner_->Invalidate();
}
