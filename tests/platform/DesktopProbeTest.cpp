// Asking a desktop whether it answers: a display that takes the connection and never replies
// counts as silent after the time allowed, instead of holding the program for ever.
#include "platform/win/DesktopProbe.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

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

// A fake Wayland display served by a child process. The probe forks, and a child forked while
// another thread of this process holds a lock (the allocator's, the sanitizers') may wait for it
// for ever; served from a thread here, the display could make an answering display look silent.
class WaylandDisplayInChild {
 public:
  WaylandDisplayInChild(const fs::path& socket, bool answers) : socket_(socket) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    child_ = ::fork();
    if (child_ == 0) {
      ::close(ready[0]);
      FakeWaylandDisplay display(socket, answers);
      [[maybe_unused]] const ssize_t written = ::write(ready[1], "1", 1);
      for (;;) ::pause();  // until killed
    }
    ::close(ready[1]);
    char byte = 0;
    served_ = child_ > 0 && ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
  }
  ~WaylandDisplayInChild() {
    if (child_ > 0) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
    std::error_code ignored;
    fs::remove(socket_, ignored);
  }
  bool Served() const { return served_; }

 private:
  fs::path socket_;
  pid_t child_ = -1;
  bool served_ = false;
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
    WaylandDisplayInChild display(socket, answers);
    ASSERT_TRUE(display.Served());
    ScopedVariable named("WAYLAND_DISPLAY", socket.string());
    EXPECT_EQ(platform::WaylandDisplayAnswers(answers ? 20000 : 500), answers);
  }
  ScopedVariable named("WAYLAND_DISPLAY", (folder / "nothing").string());
  EXPECT_FALSE(platform::WaylandDisplayAnswers(20000)) << "no socket there";
  fs::remove_all(folder);
}

}  // namespace
}  // namespace desktop_probe_test
