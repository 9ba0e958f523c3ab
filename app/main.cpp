#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "HeapSettings.h"
#include "StillTime.h"
#include "SubmitHelper.h"
#include "app/Version.h"
#include "assessment/AssessmentRegistration.h"
#include "model/EmbeddedMarker.h"
#include "model/StringResource.h"
#include "objwnd/ObjectWindows.h"
#include "platform/system/Folders.h"
#include "platform/system/HttpPlugin.h"
#include "platform/system/Utf.h"
#include "platform/win/Application.h"
#include "platform/win/FirstPaint.h"
#include "player/App.h"
#include "player/DesktopShortcut.h"
#include "player/ImageLibraryServices.h"

namespace {

// The program's name as the user typed it, without its folder.
std::string ProgramName(int argc, char** argv) {
  const std::string path = argc > 0 && argv[0][0] ? argv[0] : "marivel-player";
  return path.substr(path.find_last_of('/') + 1);
}

// Whether the player runs from the build folder it was built in, where scripts/play of the
// source folder builds and plays; an installed player has no build folder around it.
bool RunsFromBuildFolder() {
  const std::string folder = platform::ExecutableFolder();
  std::error_code error;
  return !folder.empty() && std::filesystem::exists(folder + "/../CMakeCache.txt", error);
}

// The line said instead of starting when there is no desktop to show the title on.
std::string NoDesktopLine(const std::string& program, const char* why) {
  return program + ": the player needs a graphical desktop, and " + why + "; on a server, run it under xvfb-run (" +
         (RunsFromBuildFolder() ? "xvfb-run scripts/play, or " : "") + "xvfb-run " + program + " TITLE.qzt)";
}

}  // namespace

int main(int argc, char** argv) {
  // Copied under the helper's name (where no helper came with it, a desktop shortcut starts
  // such a copy), the player is the offline-submission helper.
  const std::string own_file = platform::ExecutablePath();
  if (own_file.substr(own_file.find_last_of('/') + 1) == kSubmitHelperFileName) return RunSubmitHelper(argc, argv);
  TunePlayerHeap();
  // A player copied alone has no plug-in folder and no helper beside it: results go out through
  // the HTTP code linked in, and a desktop shortcut starts a copy of the player as the helper.
  platform::UseLinkedHttp(&marivel_http_perform);
  ServeAsOwnHelper(own_file);
  const std::string program = ProgramName(argc, argv);
  // A title published as one program plays whatever its command line: a launcher or a file
  // manager may hand it arguments of its own.
  const CommandLine cl = EmbeddedPackageOffset() != 0
                             ? CommandLine{}
                             : ParseCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
  switch (cl.action) {
    case CommandLine::Action::Help: std::fputs(UsageText(program).c_str(), stdout); return 0;
    case CommandLine::Action::Version: std::printf("marivel-player %s\n", MARIVEL_VERSION); return 0;
    case CommandLine::Action::Error:
      std::fprintf(stderr, "marivel-player: %s\n%s", cl.error.c_str(), UsageText(program).c_str());
      return 2;
    case CommandLine::Action::Run: break;
  }
  if (!platform::Application::DesktopNamed()) {
    std::fprintf(stderr, "%s\n",
                 NoDesktopLine(program, "none is named (DISPLAY and WAYLAND_DISPLAY are not set)").c_str());
    return 1;
  }
  InstallImageLibraryServices();
  RegisterObjectWindows();
  RegisterAssessment();
  const std::u16string maker = LoadStringResource(32272);
  const std::u16string name = LoadStringResource(57344);
  platform::Application application(argc, argv, {platform::WideToUtf8(maker), platform::WideToUtf8(name), name},
                                    NoDesktopLine(program, "the one named in the environment does not answer"));
  // Ended at logout, the player leaves as if the learner had quit: a send under way is broken
  // off, and its results stay in their offline file.
  application.EndOnTerminationSignals();
  // Media set-up and font loading wait until the learner sees the first page.
  platform::HoldUntilFirstPaint();
  const std::unique_ptr<StillTime> still_time = StillTime::FromEnvironment();
  int code = 1;
  {
    CApp app;
    if (app.InitInstance(cl.title_file)) {
      if (still_time) still_time->SettleFirstPage(app);
      code = application.Run();
    }
    app.ExitInstance();
  }
  return code;
}
