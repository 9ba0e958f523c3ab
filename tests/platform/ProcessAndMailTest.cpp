#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/ChildProcess.h"
#include "platform/system/Folders.h"
#include "platform/system/MailService.h"
#include "tests/platform/QtApp.h"
#include "tests/platform/RecordingWindow.h"
#include "tests/support/DesktopMailSetting.h"

namespace process_and_mail_test {

namespace {

namespace fs = std::filesystem;

fs::path WriteScript(const fs::path& path, const std::string& text) {
  std::ofstream(path) << "#!/bin/sh\n" << text;
  fs::permissions(path, fs::perms::owner_all);
  return path;
}

// Arguments written by a script with printf '%s\0', split again.
std::vector<std::string> ReadArguments(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> arguments;
  for (std::string argument; std::getline(in, argument, '\0');) arguments.push_back(argument);
  return arguments;
}

// A folder of fake programs put first on PATH for one test.
class ScopedPathFolder {
 public:
  ScopedPathFolder() : folder_(fs::path(platform::TemporaryFolder()) / "bin") {
    fs::create_directories(folder_);
    const char* path = std::getenv("PATH");
    previous_ = path ? path : "";
    ::setenv("PATH", (folder_.string() + ":" + previous_).c_str(), 1);
  }
  ~ScopedPathFolder() {
    ::setenv("PATH", previous_.c_str(), 1);
    fs::remove_all(folder_);
  }
  const fs::path& Folder() const { return folder_; }

 private:
  fs::path folder_;
  std::string previous_;
};

TEST(ChildProcess, ReportsTheExitStatusAndTheWorkingFolder) {
  const fs::path folder = platform::TemporaryFolder();
  const fs::path script = WriteScript(folder / "status.sh", "pwd > \"$2\"\nexit \"$1\"\n");
  const fs::path where = folder / "where.txt";
  fs::create_directories(folder / "work");
  platform::ProcessOutcome outcome =
      platform::GetProcessRunner().RunAndWait({script.string(), "3", where.string()}, (folder / "work").string());
  EXPECT_TRUE(outcome.started);
  EXPECT_EQ(outcome.exit_code, 3);
  std::string text;
  std::getline(std::ifstream(where), text);
  EXPECT_EQ(fs::canonical(text), fs::canonical(folder / "work"));

  outcome = platform::GetProcessRunner().RunAndWait({script.string(), "0", where.string()}, {});
  EXPECT_EQ(outcome.exit_code, 0);
  std::getline(std::ifstream(where), text);
  EXPECT_EQ(fs::canonical(text), fs::current_path()) << "no folder given: the current one";

  outcome = platform::GetProcessRunner().RunAndWait({"/nonexistent/marivel-helper"}, {});
  EXPECT_FALSE(outcome.started);
  EXPECT_FALSE(outcome.error.empty());
  EXPECT_FALSE(platform::GetProcessRunner().RunAndWait({}, {}).started);
}

// The program waits for a file that only a posted message's handler makes: it ends with 0
// only when the event loop kept dispatching while the player waited for it.
TEST(ChildProcess, TheEventLoopRunsWhileTheProgramRuns) {
  platform_test::EnsureQtApplication();
  const fs::path folder = platform::TemporaryFolder();
  const fs::path flag = folder / "flag";
  const fs::path script = WriteScript(folder / "wait.sh",
                                      "i=0\nwhile [ ! -e \"$1\" ]; do i=$((i+1)); [ $i -gt 200 ] && exit 1; "
                                      "sleep 0.05; done\nexit 0\n");
  testsupport::RecordingWindow window;
  ASSERT_TRUE(window.CreateChild(nullptr, platform::Rect::FromSize(0, 0, 20, 20), false));
  window.on_message = [&](std::uint32_t) { std::ofstream(flag) << "x"; };
  window.Post(platform::WM_USER + 5);
  const platform::ProcessOutcome outcome =
      platform::GetProcessRunner().RunAndWait({script.string(), flag.string()}, {});
  EXPECT_EQ(outcome.exit_code, 0) << "the posted message was not handled during the wait";
}

// While a TerminationEndsWaits lives, a termination signal during the wait ends the wait and
// leaves the program running, noted for the caller; one the program ignores (nohup) stays
// ignored, and the wait goes on to the program's end. After the wait each signal is at its
// default again.
TEST(ChildProcess, ATerminationSignalEndsTheWaitAndLeavesTheProgramRunning) {
  platform_test::EnsureQtApplication();
  const fs::path folder = platform::TemporaryFolder();
  const fs::path started = folder / "started";
  // The shell becomes the sleep, so that the test's kill ends the program and nothing is left
  // holding the test's output open.
  const fs::path script = WriteScript(folder / "stays.sh", "echo $$ > \"$1\"\nexec sleep \"$2\"\n");
  for (const bool ignored : {false, true}) {
    SCOPED_TRACE(ignored ? "ignored" : "at its default");
    fs::remove(started);
    struct sigaction before {};
    if (ignored) {
      struct sigaction ignore {};
      ignore.sa_handler = SIG_IGN;
      ::sigaction(SIGTERM, &ignore, &before);
    }
    const platform::TerminationEndsWaits ending;
    // The signal, once the program has started.
    std::thread sender([&] {
      for (int i = 0; i < 400 && !fs::exists(started); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
      ::kill(::getpid(), SIGTERM);
    });
    const auto start = std::chrono::steady_clock::now();
    const platform::ProcessOutcome outcome =
        platform::GetProcessRunner().RunAndWait({script.string(), started.string(), ignored ? "1" : "30"}, {});
    sender.join();
    EXPECT_TRUE(outcome.started);
    int pid = 0;
    std::ifstream(started) >> pid;
    ASSERT_GT(pid, 0);
    if (ignored) {
      EXPECT_FALSE(outcome.still_running);
      EXPECT_EQ(outcome.exit_code, 0) << "waited for its end";
      EXPECT_EQ(platform::TerminationEndsWaits::SignalCame(), 0);
    } else {
      EXPECT_TRUE(outcome.still_running);
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)) << "not the program's end";
      EXPECT_EQ(platform::TerminationEndsWaits::SignalCame(), SIGTERM);
      EXPECT_EQ(::kill(pid, 0), 0) << "left running";
      ::kill(pid, SIGKILL);
    }
    struct sigaction now {};
    ::sigaction(SIGTERM, nullptr, &now);
    EXPECT_EQ(now.sa_handler, ignored ? SIG_IGN : SIG_DFL);
    if (ignored) ::sigaction(SIGTERM, &before, nullptr);
  }
}

TEST(MailService, MailtoAddressEncodesEachRecipient) {
  EXPECT_EQ(platform::MailtoAddress({"a@b.org", " c.d@e.org", "x?cc=evil@f.org&y"}),
            "mailto:a@b.org,%20c.d@e.org,x%3Fcc%3Devil@f.org%26y");
  EXPECT_EQ(platform::MailtoAddress({"-x@y", "caf\xC3\xA9@z"}), "mailto:-x@y,caf%C3%A9@z");
}

// The real service with a stand-in "xdg-email" first on PATH, which keeps its arguments as
// they came: the whole message is one "mailto:" address, so nothing in it becomes a command
// and the recipients can never be read as options.
TEST(MailService, HandsTheMessageToXdgEmailAsOneMailtoAddress) {
  ScopedPathFolder path;
  const fs::path out = path.Folder() / "args";
  WriteScript(path.Folder() / platform::kDesktopMailer, "printf '%s\\0' \"$@\" > \"" + out.string() + "\"\n");
  platform::MailService& mail = platform::GetMailService();
  ASSERT_TRUE(mail.IsAvailable());
  platform::MailMessage message{{"--help@x.org", "b@y.org"}, "Results; $(reboot)", "line 1\r\nline \"2\" `x`\r\n"};
  std::string error;
  EXPECT_EQ(mail.Send(message, error), platform::MailSendResult::Sent) << error;
  const std::vector<std::string> expected = {
      "mailto:--help@x.org,b@y.org?subject=Results%3B%20%24%28reboot%29"
      "&body=line%201%0D%0Aline%20%222%22%20%60x%60%0D%0A"};
  EXPECT_EQ(ReadArguments(out), expected);

  WriteScript(path.Folder() / platform::kDesktopMailer, "exit 4\n");
  EXPECT_EQ(mail.Send(message, error), platform::MailSendResult::Failed);
  EXPECT_NE(error.find('4'), std::string::npos) << error;
}

// An empty subject or body is left out of the address.
TEST(MailService, AnEmptySubjectOrBodyIsLeftOut) {
  const struct {
    std::string subject, body, address;
  } cases[] = {
      {"", "Score=1", "mailto:a@b.org?body=Score%3D1"},
      {"Quiz", "", "mailto:a@b.org?subject=Quiz"},
      {"", "", "mailto:a@b.org"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("subject \"" + c.subject + "\", body \"" + c.body + "\"");
    EXPECT_EQ(platform::MailtoUri({{"a@b.org"}, c.subject, c.body}), c.address);
  }
}

// Each line end of the body, whichever it is, becomes one line break, written %0D%0A (RFC
// 6068); the empty lines at either end stay, and nothing else is read into the text.
TEST(MailService, EachLineEndOfTheBodyBecomesOneLineBreak) {
  const struct {
    const char* why;
    std::string body, sent;
  } cases[] = {
      {"CR LF line ends", "Score=80\r\nName=Ann Lee\r\n", "Score%3D80%0D%0AName%3DAnn%20Lee%0D%0A"},
      {"LF line ends", "a\nb", "a%0D%0Ab"},
      {"CR alone", "a\rb", "a%0D%0Ab"},
      {"LF CR is two", "a\n\rb", "a%0D%0A%0D%0Ab"},
      {"empty lines first and last", "\r\n\r\nx\r\n\r\n", "%0D%0A%0D%0Ax%0D%0A%0D%0A"},
      {"backslashes", "C:\\new\\c \\t\\", "C%3A%5Cnew%5Cc%20%5Ct%5C"},
      {"UTF-8", "caf\xC3\xA9 \xE5\xAD\xA6", "caf%C3%A9%20%E5%AD%A6"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::MailtoUri({{"a@b.org"}, "", c.body}), "mailto:a@b.org?body=" + c.sent) << c.why;
}

// The body as the learner's mail program gets it from the real xdg-email, through MAILER and
// through the desktop's handler of mailto: addresses: line for line, the empty lines at its
// end kept, and backslashes as they stand.
TEST(MailService, TheRealXdgEmailHandsTheBodyOverLineForLine) {
  if (!testsupport::DesktopMailSetting::XdgEmailInstalled()) GTEST_SKIP() << "xdg-email is not installed";
  const std::string body = "Score=80\r\nName=Ann\nC:\\new\\c \\t\rcaf\xC3\xA9\r\n\r\n";
  const std::string sent =
      "mailto:a@b.org?body=Score%3D80%0D%0AName%3DAnn%0D%0AC%3A%5Cnew%5Cc%20%5Ct%0D%0Acaf%C3%A9%0D%0A%0D%0A";
  const fs::path folder = fs::path(platform::TemporaryFolder()) / "desktop-mail-lines";
  for (const bool handler : {false, true}) {
    SCOPED_TRACE(handler ? "through the mailto: handler" : "through MAILER");
    fs::remove_all(folder);
    testsupport::DesktopMailSetting desktop(folder);
    if (handler) {
      desktop.MailtoHandlerTakes();
    } else {
      desktop.MailProgramTakes();
    }
    std::string error;
    EXPECT_EQ(platform::GetMailService().Send({{"a@b.org"}, "", body}, error), platform::MailSendResult::Sent) << error;
    EXPECT_EQ(desktop.Taken(), std::vector<std::string>{sent});
  }
}

// The real xdg-email: it hands the message to the mail program set up (without a subject when
// there is none), and says when none is set up, which is not a failure of sending.
TEST(MailService, TheRealXdgEmailHandsOverOrFindsNoMailProgram) {
  if (!testsupport::DesktopMailSetting::XdgEmailInstalled()) GTEST_SKIP() << "xdg-email is not installed";
  const fs::path folder = fs::path(platform::TemporaryFolder()) / "desktop-mail";
  fs::remove_all(folder);
  testsupport::DesktopMailSetting desktop(folder);
  platform::MailService& mail = platform::GetMailService();
  std::string error;

  desktop.MailProgramTakes();
  EXPECT_EQ(mail.Send({{"a@b.org"}, "", "Score=1"}, error), platform::MailSendResult::Sent) << error;
  EXPECT_EQ(mail.Send({{"a@b.org"}, "Quiz 1", "Score=2"}, error), platform::MailSendResult::Sent) << error;
  EXPECT_EQ(desktop.Taken(), (std::vector<std::string>{"mailto:a@b.org?body=Score%3D1",
                                                       "mailto:a@b.org?subject=Quiz%201&body=Score%3D2"}));

  desktop.MailProgramRefuses();
  EXPECT_EQ(mail.Send({{"a@b.org"}, "Quiz", "Score=3"}, error), platform::MailSendResult::Failed);
  EXPECT_FALSE(error.empty());

  desktop.NoMailProgram();
  EXPECT_TRUE(mail.IsAvailable()) << "xdg-email is there";
  EXPECT_EQ(mail.Send({{"a@b.org"}, "Quiz", "Score=4"}, error), platform::MailSendResult::NoMailProgram) << error;
  EXPECT_EQ(desktop.Taken().size(), 2u);
}

TEST(MailService, WithoutXdgEmailNoMailProgramIsThere) {
  const char* path = std::getenv("PATH");
  const std::string previous = path ? path : "";
  const fs::path empty = fs::path(platform::TemporaryFolder()) / "empty-bin";
  fs::create_directories(empty);
  ::setenv("PATH", empty.c_str(), 1);
  std::string error;
  EXPECT_FALSE(platform::GetMailService().IsAvailable());
  EXPECT_EQ(platform::GetMailService().Send({{"a@b"}, "s", "b"}, error), platform::MailSendResult::Failed);
  ::setenv("PATH", previous.c_str(), 1);
}

}  // namespace

}  // namespace process_and_mail_test
