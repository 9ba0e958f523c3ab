/*
 * Manages the player's main frame window. CreateFrame() builds the frame at a 785 × 600 page size,
 * then the bookmark list and system menu, then the view, then shows the intro picture. Closing can
 * wait for an outro splash: closing_ links OnClose(), OnHelperFinished() and FinishClose().
 * Fitting to the page runs through kMsgFitFrameToPage; fitting_ blocks re-entry from the move's
 * own OnSize(), and centred_ lets OnBorderTold() re-centre once the window manager reports the
 * border. Custom messages also write packaged resources to temporary files and route menu commands
 * to the bookmarks or the About box.
 */
#include "player/MainFrame.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "model/CWObject.h"
#include "model/FileWrite.h"
#include "model/Package.h"
#include "model/Res.h"
#include "model/Utilities.h"
#include "platform/system/Folders.h"
#include "platform/system/Utf.h"
#include "platform/win/Clock.h"
#include "platform/win/Menu.h"
#include "player/App.h"
#include "player/Bookmarks.h"
#include "player/FrameFit.h"
#include "player/NewWndFrame.h"
#include "player/PlayerMessages.h"
#include "player/PreviewWnd.h"
#include "player/SplashDlg.h"
#include "player/TitleStateHooks.h"
#include "player/VeltryDoc.h"
#include "player/VeltryView.h"
#include "player/WndObject.h"
#include "player/WndPage.h"

namespace {

constexpr std::uint32_t kSplashDuration = 3000;
// Both pictures are looked up by relative name, so they are found in the process's current
// directory.
constexpr char kIntroPicture[] = "intro.bmp";
constexpr char kOutroPicture[] = "outro.bmp";

bool FileExists(const char* name) {
  std::error_code error;
  // The error_code overload turns a failure to inspect the file into "absent" instead of an
  // exception.
  return std::filesystem::is_regular_file(name, error);
}

// The last part of a stored path (either separator), with its extension.
std::u16string BareFileName(const std::u16string& path) {
  // Both separators are searched because stored paths may use backslashes; for example,
  // "a\\b/c.bmp" gives "c.bmp".
  const std::size_t last = path.find_last_of(u"\\/");
  return last == std::u16string::npos ? path : path.substr(last + 1);
}

std::u16string ExtensionOf(const std::u16string& name) {
  const std::size_t dot = name.rfind(u'.');
  // The result keeps the dot and starts at the last one: "a.b.gif" gives ".gif", and a name with
  // no dot gives an empty string.
  return dot == std::u16string::npos ? std::u16string() : name.substr(dot);
}

// Creates the file only when no file of that name exists; -1 otherwise.
int CreateExclusive(const std::string& path) {
  // With O_CREAT, O_EXCL makes open fail with EEXIST when the name is taken. O_NOFOLLOW refuses a
  // symbolic link as the last part of the path, and 0600 limits the file to its owner.
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

}  // namespace

CMainFrame::CMainFrame(CApp& app) : app_(app) {}

CMainFrame::~CMainFrame() {
  new_windows_.clear();
  splash_.reset();
  // Destroy() runs OnDestroy(), which reaches view_, so the view is released only afterwards.
  Destroy();
  preview_.reset();
  view_.reset();
  bookmark_list_.reset();
}

bool CMainFrame::CreateFrame() {
  platform::WindowParams params;
  params.kind = platform::WindowKind::Frame;
  params.class_name = u"MarivelFrame";
  params.caption = app_.AppTitle();
  params.style = platform::WS_FRAME_DEFAULT;
  const platform::Rect work = FrameWorkArea();
  // No window exists yet, so the work area serves as `current` and the margins are left empty.
  params.rect = ComputeFrameForPage(785, 600, false, true, work, work);
  params.visible = false;
  if (!Create(params)) return false;
  // The bookmark list is built after Create(), because it is given the frame itself.
  bookmark_list_ = std::make_unique<CBookmarks>(app_, *this);
  // The title's own key actions keep the keys that would show the menu.
  platform::AttachSystemMenu(*this, bookmark_list_->SystemMenu(), [this](const platform::KeyEvent& key) {
    // With no view or no active page, the key reaches the menu.
    const CWndPage* page = view_ ? view_->GetActivePageWnd() : nullptr;
    return page && page->HasKeyAction(key.key, key.modifiers);
  });
  SetBookmarkHooks(
      {[this] { bookmark_list_->Rebuild(); }, [this](std::uint32_t command) { bookmark_list_->OnCommand(command); }});
  view_ = std::make_unique<CVeltryView>();
  platform::WindowParams view_params;
  view_params.kind = platform::WindowKind::Child;
  view_params.parent = this;
  view_params.class_name = u"MarivelView";
  view_params.rect = ViewRect();
  view_params.style = platform::WS_TAKES_FOCUS;
  view_params.visible = true;
  // When the view cannot be created, the frame is destroyed too, so a false result leaves no
  // half-built frame; view_ is reset first, so OnDestroy() skips it.
  if (!view_->Create(view_params)) {
    view_.reset();
    Destroy();
    return false;
  }
  // A missing intro picture is not an error; the frame simply shows no splash.
  ShowSplashFile(kIntroPicture);
  return true;
}

platform::Rect CMainFrame::ViewRect() const {
  // The view sits inside a sunken edge of the frame's client area; a title laid out in frames
  // has no edge (the frame is fitted to its layout without one).
  const FrameMetrics& metrics = GetFrameMetrics();
  const bool framed = app_.TitleData().UsesFrames();
  const int edge_x = framed ? 0 : metrics.edge_x, edge_y = framed ? 0 : metrics.edge_y;
  const platform::Rect client = ClientRect();
  // The max() calls keep right at or past left in a tiny client; a 0 × 0 client gives {2, 2, 2,
  // 2}.
  return {edge_x, edge_y, std::max(edge_x, client.right - edge_x), std::max(edge_y, client.bottom - edge_y)};
}

void CMainFrame::CopySelectedText() {
  CWndPage* page = view_ ? view_->GetActivePageWnd() : nullptr;
  if (!page) return;
  for (const auto& window : page->ObjectWindows()) {
    // Only the first text object that has no resource and holds a selection is told to copy.
    if (window->GetObjectKind() == kObjectText && !window->GetModelObject()->GetResource() && window->HasSelection()) {
      window->SendEditCommand(kCmdEditCopy);
      return;
    }
  }
}

void CMainFrame::SetPreviewWnd(std::unique_ptr<CPreviewWnd> preview) { preview_ = std::move(preview); }

CNewWndFrame& CMainFrame::AdoptNewWindow(std::unique_ptr<CNewWndFrame> frame) {
  // Frames that were never created or are already destroyed are pruned here, except one still
  // inside its modal loop, which keeps running on it.
  std::erase_if(new_windows_, [](const auto& kept) { return !kept->IsCreated() && !kept->IsInModalLoop(); });
  new_windows_.push_back(std::move(frame));
  return *new_windows_.back();
}

CNewWndFrame* CMainFrame::FindNewWindow(const std::u16string& name) const {
  for (const auto& frame : new_windows_) {
    // Frames are matched by exact caption, and closed ones are skipped.
    if (frame->IsCreated() && !frame->IsClosed() && frame->Caption() == name) return frame.get();
  }
  return nullptr;
}

void CMainFrame::CloseNewWindows() {
  // The frames stay in the list after Destroy(); AdoptNewWindow() prunes them later.
  for (const auto& frame : new_windows_) frame->Destroy();
}

void CMainFrame::OnUpdateFrameTitle() {
  const CPlate* root = app_.TitleData().GetRoot();
  const std::u16string caption = root && !root->GetName().empty() ? root->GetName() : app_.AppTitle();
  SetCaption(caption);
  if (preview_) preview_->SetCaption(caption);
}

bool CMainFrame::ShowSplashFile(const char* file_name) {
  if (!FileExists(file_name)) return false;
  auto splash = std::make_unique<CSplashDlg>(std::string(file_name), this);
  if (!splash->Create(kSplashDuration)) return false;
  splash->SetTopMost(true);
  splash->Update();
  // Replacing splash_ releases any splash that was still showing.
  splash_ = std::move(splash);
  return true;
}

void CMainFrame::OnClose() {
  // A second close while the outro shows changes nothing: the outro's end closes the frame.
  if (closing_) return;
  // The title state is saved before the outro shows or the document is asked to save.
  TitleStateHooks().SaveTitleState(nullptr);
  // With an outro, the frame and preview are hidden and the real close waits until the splash
  // reports that it has finished.
  if (ShowSplashFile(kOutroPicture)) {
    closing_ = true;
    Show(false);
    if (preview_) preview_->Show(false);
    return;
  }
  FinishClose();
}

void CMainFrame::FinishClose() {
  LeaveFullScreen();
  // When SaveModified() refuses, the close is abandoned and closing_ is cleared, so a later close
  // starts over.
  if (CVeltryDoc* document = app_.Document(); document && !document->SaveModified()) {
    closing_ = false;
    return;
  }
  Destroy();
}

void CMainFrame::LeaveFullScreen() {
  if (!app_.IsFullScreen()) return;
  if (view_) {
    view_->SetParent(this);
    CApp::SavedViewPlacement& placement = app_.ViewPlacement();
    // The placement saved on entering full screen is used once and then cleared, so a later exit
    // falls back to ViewRect().
    view_->Move(placement.saved ? placement.rect : ViewRect());
    placement.saved = false;
  }
  app_.SetFullScreen(false);
  preview_.reset();
}

void CMainFrame::OnDestroy() {
  // The system menu is detached before the view is destroyed, and the app is told last.
  platform::DetachSystemMenu(*this);
  if (view_ && view_->IsCreated()) view_->Destroy();
  app_.OnMainFrameDestroyed();
}

void CMainFrame::OnSize(platform::Size) {
  // The view is moved only while it is the frame's child; in full screen it has another parent.
  if (view_ && view_->IsCreated() && view_->Parent() == this) view_->Move(ViewRect());
  // Sent with both flags clear, so the frame grows to the view without sizing to the page or
  // centring.
  Send(kMsgFitFrameToPage, 0, 0);
}

void CMainFrame::UpdateTrackSizes() {
  if (!view_) return;
  UpdateFrameTrackSizes(*this, view_->GetPageWidth(), view_->GetPageHeight(), app_.TitleData().UsesFrames(),
                        view_->ViewClientSize());
}

void CMainFrame::FitToPage(bool size_to_page, bool centre) {
  if (view_ && !fitting_) {
    const platform::Rect target =
        HoldFrameInWorkArea(FitTarget(size_to_page, centre), FrameWorkArea(), NonClientMargins());
    // Move() sends OnSize(), which sends kMsgFitFrameToPage again; fitting_ makes that nested call
    // skip straight to UpdateTrackSizes().
    if (target != WindowRect()) {
      fitting_ = true;
      Move(target);
      fitting_ = false;
    }
    // The centred rectangle and margins are remembered so that OnBorderTold() can centre again
    // when the window manager later reports a different border.
    if (size_to_page && centre) centred_ = Centred{WindowRect(), NonClientMargins()};
  }
  // After the move: the limits follow the view's new size, and a frame held within the work
  // area never raises them past it.
  UpdateTrackSizes();
}

void CMainFrame::OnBorderTold() {
  const platform::Rect margins = NonClientMargins();
  // Re-centring happens only while the frame is still where it was centred and the margins have
  // changed; a frame the learner has moved is left alone.
  if (!centred_ || centred_->client != WindowRect() || centred_->margins == margins) return;
  const platform::Rect work = FrameWorkArea();
  const platform::Rect target = HoldFrameInWorkArea(
      CentreInWorkArea({centred_->client.Width(), centred_->client.Height()}, work, margins), work, margins);
  centred_ = Centred{target, margins};
  if (target != WindowRect()) Move(target);
}

platform::Rect CMainFrame::FitTarget(bool size_to_page, bool centre) {
  const platform::Rect current = WindowRect();
  int width = view_->GetPageWidth();
  int height = view_->GetPageHeight();
  // Without a page, or with a size no page can have (a damaged title's), the frame keeps its
  // size: a frame fitted to it would have no room to show, and the learner nothing to close.
  if (width <= 0 || height <= 0) return current;
  const bool framed = app_.TitleData().UsesFrames();
  const platform::Rect work = FrameWorkArea();
  const FrameMetrics& metrics = GetFrameMetrics();
  const int allowance_x = framed ? 0 : 2 * metrics.edge_x;
  const int allowance_y = framed ? 0 : 2 * metrics.edge_y;
  if (size_to_page) return ComputeFrameForPage(width, height, framed, centre, work, current, NonClientMargins());
  // The page area grows to the view's client size; when nothing changed, the frame keeps its
  // rectangle.
  if (!GrowPageAreaToView(platform::Rect::FromSize(0, 0, view_->ViewClientSize().cx, view_->ViewClientSize().cy),
                          ClientRect(), true, true, allowance_x, allowance_y, width, height))
    return current;
  return platform::Rect::FromSize(current.left, current.top, width + allowance_x, height + allowance_y);
}

bool CMainFrame::WritePackagedResource(const std::vector<std::uint8_t>& bytes, CRes& resource) {
  const std::string folder = platform::TemporaryFolder();
  if (folder.empty()) return false;
  // The stored name, reduced to a plain file name, else "QZT" and a number with its extension.
  std::u16string name = BareFileName(resource.GetStoredPath());
  // A non-empty result is taken to start with the folder and one separator; the rest becomes the
  // file name.
  const std::string safe = SafeEntryPath(folder, u"", name);
  std::u16string file_name = safe.empty() ? std::u16string() : platform::Utf8ToWide(safe.substr(folder.size() + 1));
  if (file_name.empty()) {
    // The fallback number keeps the low 16 bits of the clock plus the counter. For example,
    // 0x12345 gives "QZT9029", followed by the stored name's extension.
    const std::uint32_t number = std::uint32_t(platform::GetClock().NowMs()) + ++temp_counter_;
    file_name = u"QZT" + platform::Utf8ToWide(std::to_string(number & 0xFFFF)) + ExtensionOf(name);
  }
  int fd = -1;
  std::string path;
  // The first attempt uses the name as it stands, and later attempts use MakeUniqueFileName()
  // variants. Any failure other than a taken name ends with false.
  for (int attempt = 0; attempt < 1000 && fd < 0; ++attempt) {
    std::u16string candidate = file_name;
    if (attempt > 0 && MakeUniqueFileName(candidate, platform::Utf8ToWide(folder)) == UniqueName::Exhausted) break;
    path = folder + "/" + platform::WideToUtf8(candidate);
    fd = CreateExclusive(path);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  const bool written = WriteAll(fd, bytes);
  const bool closed = ::close(fd) == 0;
  // The file is registered with the app even when writing or closing failed, because it already
  // exists on disk.
  app_.AddTemporaryFile(path);
  if (!written || !closed) return false;
  // The resource's path is changed only after the bytes are fully written and the file is closed.
  resource.SetFullPath(platform::Utf8ToWide(path));
  return true;
}

bool CMainFrame::PackagedFolder(std::u16string& folder) const {
  if (!app_.IsEmbedded()) return false;
  // Only an embedded title has a packaged folder; the result ends with a separator.
  folder = platform::Utf8ToWide(platform::TemporaryFolder()) + u"/";
  return true;
}

void CMainFrame::OnHelperFinished(platform::Window* window) {
  if (!window) return;
  // Only the splash this frame holds is released here; if a close was waiting for it,
  // FinishClose() then runs.
  if (window == splash_.get()) {
    splash_.reset();
    if (closing_) {
      closing_ = false;
      FinishClose();
    }
  }
}

platform::LRESULT CMainFrame::OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) {
  switch (message) {
    case kMsgFitFrameToPage: FitToPage(wparam != 0, lparam != 0); return 0;
    // The border arrives with WM_NCCALCSIZE; 0 is returned without passing the message on.
    case platform::WM_NCCALCSIZE: OnBorderTold(); return 0;
    case kMsgHelperFinished: OnHelperFinished(reinterpret_cast<platform::Window*>(lparam)); return 0;
    case kMsgRebuildBookmarks:
      if (bookmarks_.rebuild) bookmarks_.rebuild();
      return 0;
    case kMsgWriteTempFile: {
      // The pointers are used only during this call; a result of 1 means the write or lookup
      // succeeded.
      const auto* bytes = reinterpret_cast<const std::vector<std::uint8_t>*>(wparam);
      auto* resource = reinterpret_cast<CRes*>(lparam);
      return bytes && resource && WritePackagedResource(*bytes, *resource) ? 1 : 0;
    }
    case kMsgPackagedFolder: {
      auto* folder = reinterpret_cast<std::u16string*>(wparam);
      return folder && PackagedFolder(*folder) ? 1 : 0;
    }
    case platform::WM_SYSCOMMAND:
      // About is posted as WM_COMMAND, so it runs from the event loop. Bookmark commands run at
      // once, close is posted, and any other system command is swallowed.
      if (wparam == kCmdAppAbout) {
        Post(platform::WM_COMMAND, kCmdAppAbout);
        return 0;
      }
      if (wparam >= kCmdAddBookmark && wparam <= kCmdLastBookmark) {
        if (bookmarks_.command) bookmarks_.command(std::uint32_t(wparam));
        return 0;
      }
      if (wparam == kCmdSysClose) {
        Post(platform::WM_CLOSE);
        return 0;
      }
      return 0;
    case platform::WM_COMMAND:
      if (wparam == kCmdAppAbout) {
        app_.OnAppAbout();
      } else if (wparam >= kCmdAddBookmark && wparam <= kCmdLastBookmark) {
        if (bookmarks_.command) bookmarks_.command(std::uint32_t(wparam));
      }
      // Copy is tested after the chain above, so it runs whatever that chain matched.
      if (wparam == kCmdEditCopy) CopySelectedText();
      return 0;
    default: return platform::Window::OnMessage(message, wparam, lparam);
  }
}
