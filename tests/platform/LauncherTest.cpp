#include "platform/system/Launcher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/system/Folders.h"
#include "tests/support/LauncherRecorder.h"

namespace launcher_test {

namespace {

// The real launcher starts a program with each element as one argument, no shell between:
// a script writes its arguments one per line, and the test reads them back.
TEST(Launcher, RealLauncherPassesEachElementAsOneArgument) {
  const std::filesystem::path folder = platform::TemporaryFolder();
  ASSERT_FALSE(folder.empty());
  const std::filesystem::path script = folder / "args.sh";
  const std::filesystem::path out = folder / "args.txt";
  {
    std::ofstream file(script);
    file << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" << out.string() << ".tmp\"\n"
         << "mv \"" << out.string() << ".tmp\" \"" << out.string() << "\"\n";
  }
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  const std::vector<std::string> arguments = {"http://x/a b", "say \"hi\"; rm -rf nothing", "$(echo no)"};
  std::vector<std::string> argv = {script.string()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::string error;
  ASSERT_TRUE(platform::GetLauncher().Start(argv, error)) << error;
  // The program runs on its own; wait for its output file (a real process, not a timer).
  for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(out);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  EXPECT_EQ(lines, arguments);
}

TEST(Launcher, RealLauncherReportsAProgramThatCannotStart) {
  std::string error;
  EXPECT_FALSE(platform::GetLauncher().Start({"/nonexistent/marivel-no-such-program", "x"}, error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(platform::GetLauncher().Start({}, error));
}

TEST(Launcher, DesktopOpenerTakesTheTargetAsOneArgument) {
  testsupport::LauncherRecorder recorder;
  std::string error;
  EXPECT_TRUE(platform::OpenWithDesktop("https://example.org/a b;c\"d", error));
  ASSERT_EQ(recorder.starts.size(), 1u);
  EXPECT_EQ(recorder.starts[0], (std::vector<std::string>{"xdg-open", "https://example.org/a b;c\"d"}));
}

}  // namespace

}  // namespace launcher_test
