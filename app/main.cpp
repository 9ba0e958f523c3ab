#include <cstdio>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "app/Version.h"
#include "assessment/AssessmentRegistration.h"
#include "model/StringResource.h"
#include "objwnd/ObjectWindows.h"
#include "platform/system/Utf.h"
#include "platform/win/Application.h"
#include "platform/win/FirstPaint.h"
#include "player/App.h"
#include "player/ImageLibraryServices.h"

int main(int argc, char** argv) {
  const std::string program = argc > 0 ? argv[0] : "marivel-player";
  const CommandLine cl = ParseCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
  switch (cl.action) {
    case CommandLine::Action::Help: std::fputs(UsageText(program).c_str(), stdout); return 0;
    case CommandLine::Action::Version: std::printf("marivel-player %s\n", MARIVEL_VERSION); return 0;
    case CommandLine::Action::Error:
      std::fprintf(stderr, "marivel-player: %s\n%s", cl.error.c_str(), UsageText(program).c_str());
      return 2;
    case CommandLine::Action::Run: break;
  }
  InstallImageLibraryServices();
  RegisterObjectWindows();
  RegisterAssessment();
  const std::u16string maker = LoadStringResource(32272);
  const std::u16string name = LoadStringResource(57344);
  platform::Application application(argc, argv, {platform::WideToUtf8(maker), platform::WideToUtf8(name), name});
  // Media set-up and font loading wait until the learner sees the first page.
  platform::HoldUntilFirstPaint();
  int code = 1;
  {
    CApp app;
    if (app.InitInstance(cl.title_file)) code = application.Run();
    app.ExitInstance();
  }
  return code;
}
