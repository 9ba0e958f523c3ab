#include "player/App.h"

#include <fcntl.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "model/EmbeddedMarker.h"
#include "model/Package.h"
#include "platform/richtext/FontPreload.h"
#include "platform/system/Folders.h"
#include "platform/system/Utf.h"
#include "platform/win/Application.h"
#include "platform/win/FirstPaint.h"
#include "platform/win/UiServices.h"
#include "player/AboutDlg.h"
#include "player/FormGlyphPictures.h"
#include "player/MainFrame.h"
#include "player/PlayerMessages.h"
#include "player/PreviewWnd.h"
#include "player/SplashDlg.h"
#include "player/TitleStateHooks.h"
#include "player/VeltryDoc.h"
#include "player/VeltryView.h"

namespace {

CApp* g_app = nullptr;

}  // namespace

CApp& App() {
  assert(g_app);
  return *g_app;
}

CApp::CApp() : glyphs_(std::make_unique<CFormGlyphPictures>()) { g_app = this; }

CApp::~CApp() {
  if (!exited_) ExitInstance();
  frame_.reset();
  if (g_app == this) g_app = nullptr;
}

bool CApp::InitInstance(const std::string& title_file) {
  if (!InitAppCommon()) return false;
  // Later text lays out at once instead of waiting for the font files; the first page loads
  // only the fonts it uses.
  platform::RunAfterFirstPaint(&platform::richtext::PreloadFonts);
  // A relative title path names a file of the folder the player was started from.
  std::string title_path = title_file;
  if (!title_path.empty()) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(title_path, error);
    if (!error) title_path = absolute.string();
  }
  std::error_code error;
  std::filesystem::current_path(ExecutableFolder(), error);

  if (const std::uint64_t offset = LocatePackageOffset()) {
    if (!ExtractEmbeddedTitle(offset)) return false;
  } else if (!title_path.empty()) {
    if (!OpenDocumentFile(title_path)) return false;
  } else {
    OnFileNew();
    if (!MainFrame()) return false;
  }
  CTitleData& title = TitleData();
  if (!title.GetRoot() || !MainFrame()) return false;

  if (embedded_) {
    title.PageList().clear();
    title.NumberPages();
  } else {
    if (title.GetOptions() & kGlobalsRadioImages) glyphs_->LoadCustomRadioImages(title);
    if (title.GetOptions() & kGlobalsCheckBoxImages) glyphs_->LoadCustomCheckImages(title);
  }
  TitleStateHooks().RestoreTitleState();
  CVeltryView* view = frame_->GetView();
  view->ShowCurrentPage();
  frame_->Send(kMsgFitFrameToPage, 1, 1);
  frame_->Send(kMsgRebuildBookmarks);
  frame_->OnUpdateFrameTitle();
  if (title.GetOptions() & kGlobalsFullScreen) {
    EnterFullScreen();
  } else {
    frame_->Show(true);
    frame_->Activate();
    frame_->Update();
  }
  // The intro picture stays in front of the window that appeared after it, also where the
  // desktop does not keep top-most windows above.
  if (CSplashDlg* intro = frame_->GetSplash()) intro->BringToTop();
  return true;
}

std::uint64_t CApp::LocatePackageOffset() const {
  // Tests run a packaged copy of some executable; the running program reads its own marker.
  const std::string executable = PackageExecutablePath();
  if (executable != platform::ExecutablePath()) return ReadEmbeddedMarker(executable).value_or(0);
  return EmbeddedPackageOffset();
}

bool CApp::ExtractEmbeddedTitle(std::uint64_t offset) {
  // The program's folder is the title's folder before the title is read: the reader resolves
  // the paths of the pictures and sounds that lie beside the program against it, and drops
  // those it does not find.
  const std::u16string folder = platform::Utf8ToWide(ExecutableFolder());
  TitleData().SetTitleFolder(folder);
  TitleData().SetParentFolder(GetParentFolder(folder));
  std::u16string title_name;
  const bool extracted = ExtractPackage(TitleData(), offset, title_name, temporary_files_);
  if (!extracted) return false;
  embedded_ = true;
  if (!EnsureFrame()) return false;
  document_->OnNewDocument();
  main_frame_set_ = true;
  return true;
}

bool CApp::EnsureFrame() {
  if (!document_) document_ = std::make_unique<CVeltryDoc>();
  if (frame_) return true;
  auto frame = std::make_unique<CMainFrame>(*this);
  if (!frame->CreateFrame()) return false;
  frame_ = std::move(frame);
  return true;
}

CMainFrame* CApp::MainFrame() const { return main_frame_set_ ? frame_.get() : nullptr; }

namespace {

// Why a title file cannot be opened for reading, empty when it can. The reader gives up on such
// a file without a word, so it is asked here.
std::string WhyUnreadable(const std::string& path) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (error) return error.message();
  if (std::filesystem::is_directory(status)) return "it is a folder, not a title file";
  if (!std::filesystem::is_regular_file(status)) return "it is not a title file";
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::system_category().message(errno);
  ::close(fd);
  return {};
}

}  // namespace

bool CApp::OpenDocumentFile(const std::string& path) {
  if (const std::string reason = WhyUnreadable(path); !reason.empty()) {
    platform::ShowMessage(platform::Utf8ToWide("Cannot open \"" + path + "\": " + reason + "."),
                          platform::MB_OK | platform::MB_ICONERROR);
    return false;
  }
  if (!EnsureFrame()) return false;
  document_->SetPathName(path);
  document_->OnOpenDocument(path);
  main_frame_set_ = true;
  return true;
}

void CApp::OnFileNew() {
  std::vector<std::string> found;
  std::error_code error;
  for (std::filesystem::directory_iterator it(".", error), end; !error && it != end && found.size() < 2;
       it.increment(error)) {
    std::string extension = it->path().extension().string();
    for (char& ch : extension) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    if (extension == ".qzt" && it->is_regular_file(error))
      found.push_back(std::filesystem::absolute(it->path()).string());
  }
  if (found.size() == 1 && !IsFileMissing(found.front())) {
    OpenDocumentFile(found.front());
  } else {
    OnFileOpen();
  }
}

void CApp::OnFileOpen() {
  platform::OpenFileRequest request;
  request.filter = u"Marivel Files (*.qzt)|*.qzt|All Files (*.*)|*.*||";
  std::string path;
  if (platform::Ui().OpenFile(request, path)) OpenDocumentFile(path);
}

void CApp::OnAppAbout() {
  CAboutDlg about(MainFrame());
  about.DoModal();
}

void CApp::EnterFullScreen() {
  CVeltryView* view = frame_->GetView();
  view_placement_.saved = true;
  view_placement_.rect = view->WindowRect();
  SetFullScreen(true);
  auto preview = std::make_unique<CPreviewWnd>();
  if (!preview->Create(frame_->Caption())) {
    SetFullScreen(false);
    view_placement_.saved = false;
    frame_->Show(true);
    return;
  }
  CPreviewWnd& window = *preview;
  frame_->SetPreviewWnd(std::move(preview));
  view->SetParent(&window);
  view->Move(window.ClientRect());
  view->Show(true);
  window.Activate();
  view->SetFocus();
}

void CApp::OnMainFrameDestroyed() {
  if (platform::Application::Exists()) platform::Application::Quit(0);
}

int CApp::ExitInstance() {
  if (exited_) return 0;
  exited_ = true;
  Shutdown();
  RemoveTemporaryFiles();
  return 0;
}

void CApp::RemoveTemporaryFiles() {
  while (!temporary_files_.empty()) {
    const std::string path = temporary_files_.front();
    temporary_files_.erase(temporary_files_.begin());
    std::error_code error;
    if (!std::filesystem::remove(path, error) && error && error != std::errc::no_such_file_or_directory) {
      platform::ShowMessage(platform::Utf8ToWide(path + ": " + error.message()),
                            platform::MB_OK | platform::MB_ICONERROR);
    }
  }
  // Whatever else the run put in its private folder goes with it.
  platform::RemoveTemporaryFolder();
}
