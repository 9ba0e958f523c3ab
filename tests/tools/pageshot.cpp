// Draws a page of a title into a PNG file without a display: the title is opened as the player
// opens it, on the offscreen platform and a virtual clock, page N of the title's page order is
// shown, the clock moves on, and the page window's picture is written. For a title laid out
// in frames the picture is the whole layout, every pane with its page.
//
//   pageshot TITLE OUT.png [--page N | --node ID] [--after MS]
//
// --node shows the page with that object id (a results page, which has no place in the page
// order).
// Without --after the clock moves on until every transition and delayed show has finished.
// Sound and video play on the virtual clock as well; the picture is taken once each video shows
// its picture at the clock's position (the media framework decodes it in real time).
// Exit code 0 when the picture was written, 2 when the title could not be opened, 1 for other
// failures, among them a page that cannot be drawn (its width or height is 0 or below). --help
// prints this usage and exits 0. Message boxes, dialogs and prompts
// are answered with their defaults (PageshotAnswers.h), each answer said once on stderr on a line that starts with
// "pageshot: " (a message box by its string id, or by its text when it has none), as is a page number past the last or
// an id that is no page's.
#include <QtCore/QtGlobal>
#include <QtGui/QImage>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "assessment/AssessmentRegistration.h"
#include "model/Action.h"
#include "model/CWObject.h"
#include "model/StringResource.h"
#include "model/TitleData.h"
#include "objwnd/ObjectWindows.h"
#include "platform/media/ClockedMediaPlayer.h"
#include "platform/system/Utf.h"
#include "platform/win/Application.h"
#include "platform/win/ModalLoop.h"
#include "platform/win/VirtualClock.h"
#include "platform/win/WindowPicture.h"
#include "player/App.h"
#include "player/ImageLibraryServices.h"
#include "player/PageSettle.h"
#include "player/VeltryView.h"
#include "player/WndPage.h"
#include "tests/tools/PageshotAnswers.h"

namespace {

struct Options {
  std::string title;
  std::string out;
  int page = 1;
  std::optional<std::int64_t> node;
  std::int64_t after = -1;
};

bool ParseNumber(const char* text, std::int64_t& value) {
  char* end = nullptr;
  value = std::strtoll(text, &end, 10);
  return end && *end == 0 && end != text && value >= 0;
}

bool Parse(int argc, char** argv, Options& options) {
  std::vector<std::string> plain;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    std::int64_t value = 0;
    if ((arg == "--page" || arg == "--node" || arg == "--after") && i + 1 < argc && ParseNumber(argv[i + 1], value)) {
      if (arg == "--page") options.page = int(value);
      if (arg == "--node") options.node = value;
      if (arg == "--after") options.after = value;
      ++i;
    } else if (!arg.starts_with("--")) {
      plain.push_back(arg);
    } else {
      return false;
    }
  }
  if (plain.size() != 2 || options.page < 1) return false;
  options.title = plain[0];
  options.out = plain[1];
  return true;
}

// The pages of the title's page order (its containers left out), first to last.
std::vector<CPlate*> PageOrder(CTitleData& title) {
  std::vector<CPlate*> pages;
  for (CPlate* node : title.PageList()) {
    if (node->GetTag() == tags::PAGE || node->GetTag() == tags::TRST) pages.push_back(node);
  }
  return pages;
}

bool WritePng(const platform::RgbaImage& picture, const std::string& path) {
  if (picture.width <= 0 || picture.height <= 0) return false;
  QImage image(picture.pixels.data(), picture.width, picture.height, picture.width * 4, QImage::Format_RGBA8888);
  return image.save(QString::fromStdString(path), "PNG");
}

// Waits, at most a while, until every player has loaded its file and the picture at its
// position, letting their news and the paints they ask for through.
void WaitForMediaPictures() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (platform::ClockedMediaLoading() && std::chrono::steady_clock::now() < deadline) {
    platform::DispatchPending();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  platform::DispatchPending();
}

constexpr char kUsage[] = "usage: pageshot TITLE OUT.png [--page N | --node ID] [--after MS]\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  Options options;
  if (!Parse(argc, argv, options)) {
    std::fputs(kUsage, stderr);
    return 1;
  }
  // The player changes to its own folder; paths given relative to ours must still hold.
  std::error_code error;
  const std::string title_path = std::filesystem::absolute(options.title, error).string();
  const std::string out_path = std::filesystem::absolute(options.out, error).string();
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // The player keeps bookmarks and saved state in the profile: a private one, thrown away.
  char config[] = "/tmp/pageshot-XXXXXX";
  if (!::mkdtemp(config)) return 1;
  ::setenv("XDG_CONFIG_HOME", config, 1);
  ::setenv("XDG_RUNTIME_DIR", config, 1);
  // stderr carries the ids of the title's messages only.
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});

  InstallImageLibraryServices();
  RegisterObjectWindows();
  RegisterAssessment();
  const std::u16string name = LoadStringResource(57344);
  platform::Application application(
      argc, argv, {platform::WideToUtf8(LoadStringResource(32272)), platform::WideToUtf8(name), name});
  platform::VirtualClock clock;
  platform::SetClock(&clock);
  pageshot::DefaultAnswers ui;
  platform::SetUi(&ui);

  int code = 0;
  {
    CApp app;
    CVeltryView* view = nullptr;
    std::vector<CWndPage*> shown;
    if (!app.InitInstance(title_path) || !app.TitleData().GetRoot()) {
      code = 2;
    } else {
      platform::DispatchPending();
      view = app.MainView();
      const std::vector<CPlate*> pages = PageOrder(app.TitleData());
      CPlate* node = nullptr;
      if (options.node && *options.node <= std::numeric_limits<std::int32_t>::max()) {
        node = dynamic_cast<CPlate*>(app.TitleData().FindObjectById(std::int32_t(*options.node)));
      }
      if (view && node) {
        view->GoToPage(node, true, false, true);
      } else if (view && options.page > 1 && std::size_t(options.page) <= pages.size()) {
        view->GoToPage(pages[std::size_t(options.page - 1)], true, false, true);
      }
      if (view) shown = ShownPages(*view);
      if (options.page > 1 && std::size_t(options.page) > pages.size()) {
        std::fprintf(stderr, "pageshot: no page %d: the title has %zu pages\n", options.page, pages.size());
        code = 1;
      }
      if (options.node && !node) {
        std::fprintf(stderr, "pageshot: no object with id %lld is a page\n", static_cast<long long>(*options.node));
        code = 1;
      }
      if (shown.empty()) code = 1;
    }
    if (code == 0) {
      platform::DispatchPending();
      if (options.after >= 0) {
        clock.Advance(options.after);
      } else {
        SettlePages(shown, clock);
      }
      platform::DispatchPending();
      WaitForMediaPictures();
      for (CWndPage* page : ShownPages(*view)) {
        // A page whose size no picture can have stops its build: nothing of it is drawn. One
        // without pixels leaves nothing to write.
        if (page->GetCurrentPage() && (page->GetPageWidth() <= 0 || page->GetPageHeight() <= 0)) {
          std::fprintf(stderr, "pageshot: the page is %d x %d: it cannot be drawn\n", page->GetPageWidth(),
                       page->GetPageHeight());
          code = 1;
        }
      }
      platform::Window* picture = view->GetPageHost();
      if (code == 0 && (!picture || !WritePng(platform::GrabWindowPicture(*picture), out_path))) code = 1;
    }
    app.ExitInstance();
  }
  platform::SetUi(nullptr);
  platform::SetClock(nullptr);
  std::filesystem::remove_all(config, error);
  return code;
}
