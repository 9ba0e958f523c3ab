// The offline-submission helper: sends the results and learner data that the player left
// in a folder for later.
#include "app/SubmitHelper.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/Version.h"
#include "assessment/OfflineHelper.h"
#include "model/StringResource.h"
#include "platform/system/HttpPlugin.h"
#include "platform/system/Utf.h"
#include "platform/win/Application.h"

namespace {

// Whether a window can be shown: a display to show it on, and not a platform that draws
// nowhere. Without one the outcome goes to standard error instead.
bool CanShowWindows() {
  const char* platform_name = std::getenv("QT_QPA_PLATFORM");
  if (platform_name) {
    const std::string_view name = platform_name;
    if (name.starts_with("offscreen") || name.starts_with("minimal")) return false;
  }
  const char* x_display = std::getenv("DISPLAY");
  const char* wayland_display = std::getenv("WAYLAND_DISPLAY");
  return (x_display && *x_display) || (wayland_display && *wayland_display);
}

}  // namespace

int RunSubmitHelper(int argc, char** argv) {
  // A desktop shortcut starts a copy of the helper, far from the plug-in's folder.
  platform::UseLinkedHttp(&marivel_http_perform);
  constexpr char kUsage[] =
      "Usage: ptxModule.exe /TITLE=<title name> /DIR=<folder> [/SUBJECT=<subject>] [/DISCONN] [/Q]\n"
      "       ptxModule.exe --help | --version\n";
  std::vector<std::u16string> arguments;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (std::string_view(argv[i]) == "--version") {
      std::printf("ptxModule.exe %s\n", MARIVEL_VERSION);
      return 0;
    }
    arguments.push_back(platform::Utf8ToWide(argv[i]));
  }
  OfflineHelperOptions options;
  if (!ParseOfflineHelperArguments(arguments, options)) {
    std::fputs(kUsage, stderr);
    return kHelperBadArguments;
  }
  // Started from the desktop, the outcome shows in a message box. Where the desktop named does
  // not answer, the results are sent all the same and the outcome goes to standard error.
  bool windows = !options.quiet && CanShowWindows();
  const bool platform_chosen = std::getenv("QT_QPA_PLATFORM") != nullptr;
  std::string unreachable;
  if (windows && !platform::Application::DesktopAnswers(&unreachable)) {
    std::fprintf(stderr, "ptxModule.exe: %s; sending without a window, the outcome follows here\n",
                 unreachable.c_str());
    windows = false;
  }
  std::unique_ptr<platform::Application> application;
  if (windows) {
    const std::u16string maker = LoadStringResource(32272);
    const std::u16string name = LoadStringResource(57344);
    application = std::make_unique<platform::Application>(
        argc, argv, platform::ApplicationInfo{platform::WideToUtf8(maker), platform::WideToUtf8(name), name},
        "ptxModule.exe: the desktop stopped answering before anything was sent; start it again");
    // The platform chosen for Qt where the desktop answered is not handed on to the programs
    // the helper starts (the mail program).
    if (!platform_chosen) ::unsetenv("QT_QPA_PLATFORM");
  }
  return RunOfflineHelper(options);
}
