// The page window until the page engine lands: the page's background colour and tiled
// background picture at the page size, centred in its host.
#include "player/WndPage.h"

#include <algorithm>

#include "model/Plate.h"
#include "model/ResPath.h"
#include "model/StringResource.h"
#include "platform/win/DeviceContext.h"
#include "platform/win/UiServices.h"
#include "player/Bmp.h"
#include "player/PageHost.h"
#include "player/PageMessages.h"
#include "player/PageServices.h"
#include "player/WndObject.h"

namespace {

constexpr std::uint32_t kCreateWindowFailed = 32324;

}  // namespace

CWndPage::CWndPage() = default;

CWndPage::~CWndPage() { Destroy(); }

bool CWndPage::Create(IPageHost& host, CPlate* page) {
  host_ = &host;
  current_page_ = page;
  ComputePageSize();
  LoadBackgroundPicture();
  platform::WindowParams params;
  params.kind = platform::WindowKind::Child;
  params.parent = &host.HostWindow();
  params.rect = platform::Rect::FromSize(0, 0, page_width_, page_height_);
  params.visible = page_width_ > 0 && page_height_ > 0;
  if (!platform::Window::Create(params)) {
    platform::ShowMessage(LoadStringResource(kCreateWindowFailed), platform::MB_OK | platform::MB_ICONERROR,
                          kCreateWindowFailed);
    return false;
  }
  PlaceInHost(false);
  return true;
}

void CWndPage::SetPage(CPlate* page, bool, bool) {
  previous_page_ = current_page_;
  current_page_ = page;
  ComputePageSize();
  LoadBackgroundPicture();
  if (!IsCreated()) return;
  PlaceInHost(true);
  Invalidate();
  if (host_) host_->ActionWindow().Post(kMsgPageChanged, reinterpret_cast<platform::WPARAM>(page), 0);
}

void CWndPage::GoToObject(CBaseObject* node, bool force, CBaseObject*, bool) {
  CPlate* page = FindEnclosingPlate(node);
  SetPage(page ? page->GetFirstPage() : nullptr, force, false);
}

void CWndPage::PushHistory() {
  if (current_page_) history_.Push(current_page_);
}

CPlate* CWndPage::PopHistory() { return history_.Pop(); }

CWndObject* CWndPage::FindObjectWnd(const CBaseObject*) const { return nullptr; }

bool CWndPage::HasLeaveActions() const { return false; }

bool CWndPage::FireActions(std::int32_t, std::int32_t, std::int32_t) { return false; }

int CWndPage::GetZoom() const { return host_ ? host_->Zoom() : 100; }

void CWndPage::ComputePageSize() {
  page_width_ = page_height_ = 0;
  if (!current_page_) return;
  std::int32_t width = 0;
  std::int32_t height = 0;
  current_page_->GetPageSize(width, height);
  page_width_ = std::max(0, width) * GetZoom() / 100;
  page_height_ = std::max(0, height) * GetZoom() / 100;
}

void CWndPage::OnHostResized() { PlaceInHost(false); }

void CWndPage::PlaceInHost(bool resize) {
  if (!host_) return;
  const platform::Size client = host_->ClientSize();
  if (page_width_ <= 0 || page_height_ <= 0) {
    host_->SetScrollSizes(client);
    if (IsCreated()) Show(false);
    return;
  }
  host_->SetScrollSizes({page_width_, page_height_});
  centring_ = {page_width_ < client.cx ? (client.cx - page_width_) / 2 : 0,
               page_height_ < client.cy ? (client.cy - page_height_) / 2 : 0};
  const platform::Point scroll = host_->ScrollPosition();
  if (!IsCreated()) return;
  if (resize) SetSize({page_width_, page_height_});
  SetPosition({centring_.x - scroll.x, centring_.y - scroll.y});
  Show(true);
}

void CWndPage::LoadBackgroundPicture() {
  background_picture_.reset();
  const CRes* picture = current_page_ ? current_page_->GetBackgroundImage() : nullptr;
  if (!picture) return;
  const std::string path = LocalResourcePath(picture->GetFullPath());
  if (path.empty()) return;
  auto loaded = std::make_unique<CBmp>();
  if (loaded->LoadImage(path, nullptr, 0, false)) background_picture_ = std::move(loaded);
}

void CWndPage::OnCreate() {}

void CWndPage::OnDestroy() {}

void CWndPage::OnPaint(platform::DeviceContext& dc) {
  const platform::Rect client = ClientRect();
  const std::int32_t colour = current_page_ ? current_page_->GetBackgroundColor() : -1;
  dc.FillRect(client, colour == -1 ? 0xFFFFFF : platform::COLORREF(colour) & 0xFFFFFF);
  if (!background_picture_ || background_picture_->Width() <= 0 || background_picture_->Height() <= 0) return;
  for (int y = 0; y < client.Height(); y += background_picture_->Height()) {
    for (int x = 0; x < client.Width(); x += background_picture_->Width()) background_picture_->Draw(dc, x, y);
  }
}

void CWndPage::OnLButtonDown(const platform::MouseEvent&) {}
void CWndPage::OnLButtonDblClk(const platform::MouseEvent&) {}
void CWndPage::OnRButtonDown(const platform::MouseEvent&) {}
void CWndPage::OnKeyDown(const platform::KeyEvent&) {}
void CWndPage::OnSetFocus(platform::Window*) {}
void CWndPage::OnTimer(platform::TimerSpace, int) {}

platform::LRESULT CWndPage::OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) {
  if (message == kMsgWindowTag) return kPageWindowTag;
  return platform::Window::OnMessage(message, wparam, lparam);
}
