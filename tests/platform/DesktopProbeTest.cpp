// Asking a desktop whether it answers: a display that takes the connection and never replies
// counts as silent after the time allowed, instead of holding the program for ever.
#include "platform/win/DesktopProbe.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/system/Folders.h"
#include "tests/support/FakeDisplays.h"

namespace desktop_probe_test {
namespace {

namespace fs = std::filesystem;
using testsupport::FakeWaylandDisplay;
using testsupport::SilentXDisplay;

// An environment variable set for the life of the object, then put back.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedVariable() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DesktopProbeTest, ASilentXDisplayIsGivenUpAfterTheTimeAllowed) {
  SilentXDisplay display;
  ASSERT_FALSE(display.Name().empty());
  ScopedVariable named("DISPLAY", display.Name());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(platform::XDisplayAnswers(500));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30)) << "not waited for ever";
}

TEST(DesktopProbeTest, AWaylandDisplayAnswersOrIsGivenUp) {
  if (!::dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_NOLOAD) && !::dlopen("libwayland-client.so.0", RTLD_NOW))
    GTEST_SKIP() << "the Wayland client library is not installed";
  const fs::path folder = fs::path(platform::TemporaryFolder()) / "wayland";
  fs::create_directories(folder);
  for (const bool answers : {true, false}) {
    SCOPED_TRACE(answers ? "answers" : "silent");
    const fs::path socket = folder / (answers ? "answers" : "silent");
    FakeWaylandDisplay display(socket, answers);
    ScopedVariable named("WAYLAND_DISPLAY", socket.string());
    EXPECT_EQ(platform::WaylandDisplayAnswers(answers ? 20000 : 500), answers);
  }
  ScopedVariable named("WAYLAND_DISPLAY", (folder / "nothing").string());
  EXPECT_FALSE(platform::WaylandDisplayAnswers(20000)) << "no socket there";
  fs::remove_all(folder);
}

}  // namespace
}  // namespace desktop_probe_test
