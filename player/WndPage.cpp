#include "player/WndPage.h"

#include <algorithm>

#include "model/Plate.h"
#include "model/ResPath.h"
#include "model/StringResource.h"
#include "platform/win/DeviceContext.h"
#include "platform/win/UiServices.h"
#include "player/AppCommon.h"
#include "player/PictureLoader.h"
#include "player/PlayerMessages.h"
#include "player/VeltryView.h"

namespace {

constexpr std::uint32_t kCreateWindowFailed = 32324;
constexpr std::size_t kHistoryLimit = 20;

}  // namespace

CWndPage::CWndPage() = default;

CWndPage::~CWndPage() { Destroy(); }

bool CWndPage::Create(CVeltryView& view, CPlate* node) {
  view_ = &view;
  current_page_ = node;
  ComputePageSize();
  LoadBackgroundPicture();
  platform::WindowParams params;
  params.kind = platform::WindowKind::Child;
  params.parent = &view;
  params.rect = platform::Rect::FromSize(0, 0, page_size_.cx, page_size_.cy);
  params.visible = page_size_.cx > 0 && page_size_.cy > 0;
  if (!platform::Window::Create(params)) {
    platform::ShowMessage(LoadStringResource(kCreateWindowFailed), platform::MB_OK | platform::MB_ICONERROR,
                          kCreateWindowFailed);
    return false;
  }
  PlaceInView();
  return true;
}

void CWndPage::SetPage(CPlate* page, bool, bool) {
  current_page_ = page;
  ComputePageSize();
  LoadBackgroundPicture();
  if (!IsCreated()) return;
  SetSize({page_size_.cx, page_size_.cy});
  Show(page_size_.cx > 0 && page_size_.cy > 0);
  PlaceInView();
  Invalidate();
  if (view_) view_->Post(kMsgPageChanged, reinterpret_cast<platform::WPARAM>(page), 0);
}

void CWndPage::GoToObject(CPlate* page, bool force, CBaseObject*, bool) { SetPage(page, force, false); }

void CWndPage::PushHistory() {
  if (!current_page_) return;
  history_.push_front(current_page_);
  if (history_.size() > kHistoryLimit) history_.resize(kHistoryLimit);
}

CPlate* CWndPage::PopHistory() {
  if (history_.empty()) return nullptr;
  CPlate* page = history_.front();
  history_.pop_front();
  return page;
}

CWndObject* CWndPage::FindObjectWnd(CBaseObject*) const { return nullptr; }

bool CWndPage::HasLeaveActions() const { return false; }

bool CWndPage::FireActions(int, int, unsigned) { return false; }

void CWndPage::ComputePageSize() {
  page_size_ = {};
  if (!current_page_) return;
  std::int32_t width = 0;
  std::int32_t height = 0;
  current_page_->GetPageSize(width, height);
  const int zoom = view_ ? view_->GetZoom() : 100;
  page_size_ = {std::max(0, width) * zoom / 100, std::max(0, height) * zoom / 100};
}

void CWndPage::OnViewSized() { PlaceInView(); }

void CWndPage::PlaceInView() {
  if (!view_) return;
  const platform::Rect client = view_->ClientRect();
  if (page_size_.cx <= 0 || page_size_.cy <= 0) {
    view_->SetScrollSizes({client.Width(), client.Height()});
    return;
  }
  view_->SetScrollSizes(page_size_);
  const int x = page_size_.cx < client.Width() ? (client.Width() - page_size_.cx) / 2 : 0;
  const int y = page_size_.cy < client.Height() ? (client.Height() - page_size_.cy) / 2 : 0;
  const platform::Point scroll = view_->GetScrollPosition();
  if (IsCreated()) SetPosition({x - scroll.x, y - scroll.y});
}

void CWndPage::LoadBackgroundPicture() {
  background_.reset();
  if (!current_page_) return;
  const CRes* picture = current_page_->GetBackgroundImage();
  if (!picture) return;
  const std::string path = LocalResourcePath(picture->GetFullPath());
  if (!path.empty()) background_ = LoadPictureFile(path);
}

void CWndPage::OnPaint(platform::DeviceContext& dc) {
  const platform::Rect client = ClientRect();
  const std::int32_t colour = current_page_ ? current_page_->GetBackgroundColor() : -1;
  dc.FillRect(client, colour == -1 ? 0xFFFFFF : platform::COLORREF(colour) & 0xFFFFFF);
  if (!background_ || background_->IsEmpty()) return;
  platform::DeviceContext source(*background_);
  for (int y = 0; y < client.Height(); y += background_->Height()) {
    for (int x = 0; x < client.Width(); x += background_->Width()) {
      dc.BitBlt(x, y, background_->Width(), background_->Height(), source, 0, 0, platform::SRCCOPY);
    }
  }
}

platform::LRESULT CWndPage::OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) {
  if (message == kMsgWhatAreYou) return 0x45474150;  // "PAGE"
  return platform::Window::OnMessage(message, wparam, lparam);
}
