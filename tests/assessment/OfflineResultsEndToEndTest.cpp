// Results that cannot be sent, end to end: the headless player takes a scored test against a
// server on 127.0.0.1 that is down, answers 500 or says nothing, keeps each failed attempt in
// an offline file of its own and leaves a desktop shortcut; the real helper program, started
// from the shortcut's Exec line as the desktop starts it, sends what waits and says how it went.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "assessment/OfflineFile.h"
#include "assessment/SubmitResults.h"
#include "model/ActionItem.h"
#include "model/FileWrite.h"
#include "objwnd/ObjectWindows.h"
#include "platform/system/Folders.h"
#include "platform/system/HttpClient.h"
#include "platform/system/Utf.h"
#include "player/ActionRecord.h"
#include "player/WndPage.h"
#include "tests/assessment/QuizFixture.h"
#include "tests/player/ShellTestSupport.h"
#include "tests/support/DesktopExec.h"
#include "tests/support/DesktopMailSetting.h"
#include "tests/support/FakeDisplays.h"
#include "tests/support/LocalHttpServer.h"

extern char** environ;

namespace shelltest::offline_results_end_to_end_test {
namespace {

namespace fs = std::filesystem;
using namespace titlewriter;
using ::testing::HasSubstr;
using testsupport::LocalHttpServer;

constexpr std::int32_t kTitleId = 1, kTestId = 10, kQuestionPage = 11, kQuestion = 101, kAfter = 3;
constexpr std::int32_t kAnswer = 501;

// How the test sends its results: posted (method 3), sent with GET (flag 0x8), or mailed (method 1).
struct Sending {
  std::int32_t method = 3;
  std::uint32_t flags = 0x20;
  std::u16string subject = u"Quiz results";
};
constexpr std::uint32_t kTestGet = 0x8;

// A title named `name` with a graded test (named `test`) of one true/false question, sent to
// `address`.
Bytes ResultsTitle(const std::u16string& name, const std::u16string& address, const Sending& sending,
                   const std::u16string& test = u"Quiz") {
  TitleWriter w("QZU", 10);
  w.Glbl({.next_id = 1000});
  w.Variables({{.id = kAnswer, .name = u"Answer", .flags = quiz::kAnswerFlags, .bound = kQuestion}});
  w.Plate("TITL", TitleNode(kTitleId, name));
  const ActionItemFields after{.type = kActionGoTo, .target_kind = kGoToNode, .target = kAfter};
  w.Test({.plate = Node(kTestId, kTitleId, test),
          .address = address,
          .method = sending.method,
          .graded = 1,
          .pass = after,
          .fail = after,
          .ask_name = 0,
          .flags = sending.flags,
          .subject = sending.subject});
  w.Plate("PAGE", Node(kQuestionPage, kTestId, u"Question"));
  w.Question({.base = Base(kQuestion, kQuestionPage, u"Question"),
              .type = 1,
              .variable = kAnswer,
              .choices = {{.flags = 2, .value = u"True"}, {.value = u"False"}}});
  w.Plate("PAGE", Node(kAfter, kTitleId, u"After"));
  return w.Build();
}

std::string ReadText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// This process's environment with `changes` made: "NAME=value" sets, "NAME" alone removes.
std::vector<std::string> ChangedEnvironment(const std::vector<std::string>& changes) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry) environment.emplace_back(*entry);
  for (const std::string& change : changes) {
    const std::string name = change.substr(0, change.find('='));
    std::erase_if(environment, [&](const std::string& entry) { return entry.starts_with(name + "="); });
    if (change.size() > name.size()) environment.push_back(change);
  }
  return environment;
}

// A program started as the desktop starts a launcher, its output kept in files.
class Started {
 public:
  Started(const std::vector<std::string>& argv, const fs::path& output,
          const std::vector<std::string>& environment_changes = {})
      : output_(output) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, (output.string() + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, (output.string() + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    std::vector<char*> args;
    for (const std::string& argument : argv) args.push_back(const_cast<char*>(argument.c_str()));
    args.push_back(nullptr);
    std::vector<std::string> environment = ChangedEnvironment(environment_changes);
    std::vector<char*> variables;
    for (std::string& variable : environment) variables.push_back(variable.data());
    variables.push_back(nullptr);
    // The termination signals at their defaults, as the desktop starts a program.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) sigaddset(&defaults, signal);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    if (posix_spawn(&pid_, args[0], &actions, &attributes, args.data(), variables.data()) != 0) pid_ = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Started() {
    if (pid_ > 0) Kill();
  }
  bool Running() const { return pid_ > 0; }
  // The exit status; -1 when it did not end normally.
  int Wait() {
    int status = 0;
    if (pid_ <= 0 || ::waitpid(pid_, &status, 0) != pid_) return -1;
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  void Kill() {
    ::kill(pid_, SIGKILL);
    Wait();
  }
  void Signal(int signal) const { ::kill(pid_, signal); }
  std::string Out() const { return ReadText(output_.string() + ".out"); }
  std::string Err() const { return ReadText(output_.string() + ".err"); }

 private:
  fs::path output_;
  pid_t pid_ = -1;
};

class OfflineResultsEndToEnd : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    RegisterObjectWindows();
    RegisterAssessment();
    UseOwnUserFolders();
    // The shortcut runs a copy of the helper that the player makes from its own folder.
    fs::copy_file(MARIVEL_SUBMIT_HELPER, fs::path(folder_) / "ptxModule.exe", fs::copy_options::overwrite_existing);
    timeouts_ = platform::SetHttpTimeouts({1000, 2000});
  }
  void TearDown() override {
    platform::SetHttpTimeouts(timeouts_);
    ShellTest::TearDown();
    UnregisterAssessment();
  }
  // One run of the player: the title opens, the learner answers and submits the test.
  void TakeTest(const std::u16string& title, const std::u16string& address, const std::u16string& answer,
                const std::u16string& test = u"Quiz") {
    ASSERT_TRUE(Start(AddTitle("course.qzt", ResultsTitle(title, address, sending_, test))));
    CTitleData& data = app_->TitleData();
    View().GoToPage(dynamic_cast<CPlate*>(data.FindObjectById(kQuestionPage)), false, false, true);
    Pump();
    data.FindVariableById(kAnswer)->SetValue(answer);
    CActionItem submit;
    submit.action_type = kActionSubmitTest;
    PostActionRequest(View(), ActionRecord(submit), View().GetActivePageWnd());
    Pump();
    ASSERT_EQ(View().GetCurrentPage()->GetId(), kAfter);
    app_.reset();
  }

  // The documents folder holds one result alone, kept while the server failed.
  void KeepOneResult() {
    fs::remove_all(documents_);
    fs::create_directories(documents_);
    server_.SetHandler([](const LocalHttpServer::Request&) { return LocalHttpServer::Reply::With(500); });
    TakeTest(u"Course", platform::Utf8ToWide(server_.Origin()) + u"/results", u"True");
    ASSERT_EQ(Waiting().size(), 1u);
  }

  // The title opens and closes again, nothing done in it.
  void OpenTitle(const std::u16string& title, const std::u16string& address) {
    ASSERT_TRUE(Start(AddTitle("course.qzt", ResultsTitle(title, address, sending_))));
    app_.reset();
  }

  std::vector<fs::path> Waiting() const {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(documents_)) files.push_back(entry.path().filename());
    std::sort(files.begin(), files.end());
    return files;
  }
  fs::path Shortcut(const std::u16string& title) const {
    std::u16string name = u"Submit " + title + u" Tests";
    for (char16_t& ch : name) {
      if (ch == u'/' || ch == u'\\') ch = u'_';
    }
    return fs::path(desktop_) / (platform::WideToUtf8(name) + ".desktop");
  }
  // The only shortcut on the desktop, whatever its name.
  fs::path OnlyShortcut() const {
    std::vector<fs::path> shortcuts;
    for (const auto& entry : fs::directory_iterator(desktop_)) {
      if (entry.path().extension() == ".desktop") shortcuts.push_back(entry.path());
    }
    EXPECT_EQ(shortcuts.size(), 1u);
    return shortcuts.empty() ? fs::path() : shortcuts[0];
  }
  // The helper as the learner starts it from the shortcut.
  std::unique_ptr<Started> StartFromShortcut(const std::u16string& title, const std::string& run,
                                             const std::vector<std::string>& environment_changes = {}) {
    return StartFromShortcutFile(Shortcut(title), run, {}, environment_changes);
  }
  // The helper started from `shortcut`, through the program and arguments `before` when given.
  std::unique_ptr<Started> StartFromShortcutFile(const fs::path& shortcut, const std::string& run,
                                                 std::vector<std::string> before = {},
                                                 const std::vector<std::string>& environment_changes = {}) {
    std::vector<std::string> argv = testsupport::ExecArguments(ReadText(shortcut));
    EXPECT_GE(argv.size(), 4u) << ReadText(shortcut);
    argv.insert(argv.begin(), before.begin(), before.end());
    if (argv.empty()) return nullptr;
    return std::make_unique<Started>(argv, fs::path(folder_) / run, environment_changes);
  }

  // The helper, started from the title's shortcut with a server that takes everything, sends
  // the one result waiting, and neither its file nor the shortcut stays.
  void ExpectTheShortcutSendsTheResultOnce(const std::u16string& title) {
    const std::size_t before = server_.Requests().size();
    server_.SetHandler([](const LocalHttpServer::Request&) { return LocalHttpServer::Reply::With(200); });
    auto helper = StartFromShortcut(title, "helper");
    ASSERT_TRUE(helper && helper->Running());
    EXPECT_EQ(helper->Wait(), 0) << helper->Err();
    EXPECT_EQ(server_.Requests().size(), before + 1);
    EXPECT_TRUE(Waiting().empty());
    EXPECT_FALSE(fs::exists(Shortcut(title)));
  }

  platform::HttpTimeouts timeouts_;
  LocalHttpServer server_;
  Sending sending_;  // how the tests of TakeTest send
};

// Titles whose names file names and command lines find awkward.
const std::u16string kTitles[] = {u"Course", u"A/B:C", u"Caf\u00e9: \"Quiz\" $HOME 100% `x` \\ 'y'"};

TEST_F(OfflineResultsEndToEnd, EveryFailedAttemptIsKeptAndTheShortcutSendsThemAllOldestFirst) {
  for (const std::u16string& title : kTitles) {
    SCOPED_TRACE(platform::WideToUtf8(title));
    fs::remove_all(documents_);
    fs::create_directories(documents_);
    const std::u16string address = platform::Utf8ToWide(server_.Origin()) + u"/results";
    server_.SetHandler([](const LocalHttpServer::Request&) { return LocalHttpServer::Reply::With(500); });
    TakeTest(title, address, u"True");
    TakeTest(title, address, u"False");
    ASSERT_EQ(Waiting().size(), 2u) << "each attempt has a file of its own";
    ASSERT_TRUE(fs::exists(Shortcut(title)));

    const std::size_t before = server_.Requests().size();
    server_.SetHandler([](const LocalHttpServer::Request&) { return LocalHttpServer::Reply::With(200); });
    auto helper = StartFromShortcut(title, "helper");
    ASSERT_TRUE(helper && helper->Running());
    EXPECT_EQ(helper->Wait(), 0) << helper->Err();
    const auto requests = server_.Requests();
    ASSERT_EQ(requests.size(), before + 2);
    EXPECT_THAT(requests[before].body, HasSubstr("Score=100")) << "the first attempt first";
    EXPECT_THAT(requests[before + 1].body, HasSubstr("Score=0"));
    EXPECT_TRUE(Waiting().empty());
    EXPECT_FALSE(fs::exists(Shortcut(title))) << "nothing is left to send";
    EXPECT_THAT(helper->Err(), HasSubstr("Sent 2 results of")) << "the learner is told";
  }
}

// A tmpfs mounted over a folder while it lives (root only), with the mount's flags and options.
class TmpfsFolder {
 public:
  TmpfsFolder(const std::string& path, unsigned long flags, const char* options) : path_(path) {
    mounted_ = ::geteuid() == 0 && ::mount("tmpfs", path.c_str(), "tmpfs", flags, options) == 0;
  }
  ~TmpfsFolder() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
  }
  bool Mounted() const { return mounted_; }

 private:
  std::string path_;
  bool mounted_ = false;
};

// Where the helper's copy cannot be made in the user's data folder (a plain file in the place of
// its folder; a data folder with room for the results but not for the helper, as in a home near
// its quota), or is made where it cannot run (a data folder mounted noexec), the shortcut starts
// the helper beside the player, which sends the results.
TEST_F(OfflineResultsEndToEnd, WhereTheHelpersCopyCannotBeMadeOrRunTheShortcutStartsAHelperThatSends) {
  const std::string data = platform::DataFolder();
  const struct {
    const char* why;
    unsigned long flags;
    const char* mount;  // tmpfs options; none for the plain file
  } cases[] = {
      {"a plain file named as the copy's folder", 0, nullptr},
      {"a data folder too small for the copy", 0, "size=64k,mode=0700"},
      {"a data folder mounted noexec", MS_NOEXEC, "mode=0700"},
  };
  std::vector<std::string> not_tried;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    fs::remove_all(data);
    fs::create_directories(data);
    std::optional<TmpfsFolder> mounted;
    if (c.mount) {
      mounted.emplace(data, c.flags, c.mount);
      if (!mounted->Mounted()) {
        not_tried.push_back(c.why);
        continue;
      }
    } else {
      WriteFile(data + "/Dorrimack", {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'l', 'd', 'e', 'r'});
    }
    fs::remove_all(desktop_);
    fs::create_directories(desktop_);
    KeepOneResult();
    const fs::path shortcut = OnlyShortcut();
    const std::vector<std::string> exec = testsupport::ExecArguments(ReadText(shortcut));
    ASSERT_FALSE(exec.empty()) << ReadText(shortcut);
    EXPECT_EQ(exec[0], folder_ + "/ptxModule.exe") << "the helper beside the player";

    const std::size_t before = server_.Requests().size();
    server_.SetHandler([](const LocalHttpServer::Request&) { return LocalHttpServer::Reply::With(200); });
    auto helper = StartFromShortcutFile(shortcut, "helper");
    ASSERT_TRUE(helper && helper->Running());
    EXPECT_EQ(helper->Wait(), 0) << helper->Err();
    EXPECT_EQ(server_.Requests().size(), before + 1);
    EXPECT_TRUE(Waiting().empty());
    EXPECT_FALSE(fs::exists(shortcut));
  }
  fs::remove_all(data);
  if (!not_tried.empty()) {
    std::string untried;
    for (const std::string& why : not_tried) untried += (untried.empty() ? "" : "; ") + why;
    GTEST_SKIP() << "not tried, as a tmpfs cannot be mounted here (root only): " << untried;
  }
}

// The helper's copy that a shortcut starts is removed after the shortcut was made (the data
// folder cleaned up): when the title opens again with its results still waiting, the copy is
// put back, and the shortcut sends them.
TEST_F(OfflineResultsEndToEnd, AShortcutWhoseHelperWentIsMadeAgainWhenTheTitleOpens) {
  const std::string copy = platform::DataFolder() + "/Dorrimack/ptxModule.exe";
  const struct {
    const char* why;
    std::function<void()> lose;
  } cases[] = {
      {"the copy removed", [&] { fs::remove(copy); }},
      {"the data folder removed", [&] { fs::remove_all(platform::DataFolder()); }},
      {"the copy no longer a program", [&] { fs::permissions(copy, fs::perms::owner_read); }},
  };
  const std::u16string address = platform::Utf8ToWide(server_.Origin()) + u"/results";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    KeepOneResult();
    ASSERT_EQ(testsupport::ExecArguments(ReadText(Shortcut(u"Course")))[0], copy);
    c.lose();
    ui_.message_boxes.clear();
    OpenTitle(u"Course", address);
    EXPECT_TRUE(ui_.message_boxes.empty()) << "the learner was told of the shortcut when it was made";
    const std::vector<std::string> exec = testsupport::ExecArguments(ReadText(Shortcut(u"Course")));
    ASSERT_FALSE(exec.empty());
    EXPECT_EQ(exec[0], copy);

    ExpectTheShortcutSendsTheResultOnce(u"Course");
  }
}

TEST_F(OfflineResultsEndToEnd, WhileTheServerFailsTheHelperKeepsEverythingAndSaysWhy) {
  const struct {
    const char* why;
    bool refused;
    std::string reason;
  } cases[] = {
      {"the server answers 500", false, "the server answered 500"},
      {"the server is down", true, "no answer from the server"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    fs::remove_all(documents_);
    fs::create_directories(documents_);
    const std::string origin =
        c.refused ? "http://127.0.0.1:" + std::to_string(LocalHttpServer::UnusedPort()) : server_.Origin();
    server_.SetHandler([](const LocalHttpServer::Request&) { return LocalHttpServer::Reply::With(500); });
    TakeTest(u"A/B:C", platform::Utf8ToWide(origin) + u"/results", u"True");
    const std::vector<fs::path> kept = Waiting();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0], "A_B:C_Quiz.qzr");

    auto helper = StartFromShortcut(u"A/B:C", "helper");
    ASSERT_TRUE(helper && helper->Running());
    EXPECT_EQ(helper->Wait(), 1) << "a file it should send is left";
    EXPECT_THAT(helper->Err(), HasSubstr("A_B:C_Quiz.qzr: not sent: " + c.reason));
    EXPECT_THAT(helper->Err(), HasSubstr("Could not send 1 result of"));
    EXPECT_EQ(Waiting(), kept);
    EXPECT_TRUE(fs::exists(Shortcut(u"A/B:C"))) << "the shortcut stays for the next try";
  }
}

TEST_F(OfflineResultsEndToEnd, ASilentServerAndAHelperKilledMidSendLoseNothing) {
  server_.SetHandler([](const LocalHttpServer::Request&) { return LocalHttpServer::Reply::Held(); });
  TakeTest(u"Course", platform::Utf8ToWide(server_.Origin()) + u"/results", u"True");
  ASSERT_EQ(Waiting().size(), 1u) << "the player gave up waiting and kept the results";

  const std::size_t before = server_.Requests().size();
  auto helper = StartFromShortcut(u"Course", "killed");
  ASSERT_TRUE(helper && helper->Running());
  for (int i = 0; i < 3000 && server_.Requests().size() == before; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(server_.Requests().size(), before + 1) << "the helper is sending";
  helper->Kill();
  EXPECT_EQ(Waiting().size(), 1u) << "killed while sending, the file stays";

  server_.SetHandler([](const LocalHttpServer::Request&) { return LocalHttpServer::Reply::With(200); });
  helper = StartFromShortcut(u"Course", "again");
  ASSERT_TRUE(helper && helper->Running());
  EXPECT_EQ(helper->Wait(), 0) << helper->Err();
  EXPECT_TRUE(Waiting().empty());
  EXPECT_FALSE(fs::exists(Shortcut(u"Course")));
}

// Store and forward: the results are in their offline file before they leave; the file goes
// only once the server has them, and what the learner is told matches what happened.
TEST_F(OfflineResultsEndToEnd, TheResultsAreOnDiskWhileSentAndGoOnlyOnceTheServerHasThem) {
  const struct {
    const char* why;
    int status;
    bool kept;
  } cases[] = {
      {"the server takes them", 200, false},
      {"the server fails", 500, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    fs::remove_all(documents_);
    fs::create_directories(documents_);
    fs::remove(Shortcut(u"Course"));
    ui_.message_boxes.clear();
    std::atomic<int> on_disk{-1};
    server_.SetHandler([&, status = c.status](const LocalHttpServer::Request&) {
      on_disk = int(Waiting().size());
      return LocalHttpServer::Reply::With(status);
    });
    TakeTest(u"Course", platform::Utf8ToWide(server_.Origin()) + u"/results", u"True");
    EXPECT_EQ(on_disk, 1) << "kept before it was sent";
    EXPECT_EQ(Waiting().size(), c.kept ? 1u : 0u);
    EXPECT_EQ(fs::exists(Shortcut(u"Course")), c.kept);
    const std::vector<std::uint32_t> ids = ui_.MessageIds();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 32018u), c.kept ? 1 : 0) << "told it was kept only when it was";
  }
}

// The learner told that the results were kept starts the helper from the shortcut before
// closing that message: the helper finds them and sends them.
TEST_F(OfflineResultsEndToEnd, TheHelperStartedWhileTheKeptMessageIsOpenSendsTheResults) {
  struct StartsTheHelper : testsupport::UiRecorder {
    std::function<void()> on_kept;
    int MessageBox(const platform::MessageBoxRequest& request) override {
      if (request.string_id == 32018 && on_kept) on_kept();
      return UiRecorder::MessageBox(request);
    }
  } ui;
  int helper_status = -1;
  std::size_t sent_by_helper = 0;
  ui.on_kept = [&] {
    server_.SetHandler([](const LocalHttpServer::Request&) { return LocalHttpServer::Reply::With(200); });
    const std::size_t before = server_.Requests().size();
    auto helper = StartFromShortcut(u"Course", "helper");
    if (helper) helper_status = helper->Wait();
    sent_by_helper = server_.Requests().size() - before;
  };
  platform::UiServices* previous = platform::SetUi(&ui);
  server_.SetHandler([](const LocalHttpServer::Request&) { return LocalHttpServer::Reply::With(500); });
  TakeTest(u"Course", platform::Utf8ToWide(server_.Origin()) + u"/results", u"True");
  platform::SetUi(previous);
  EXPECT_EQ(helper_status, 0);
  EXPECT_EQ(sent_by_helper, 1u);
  EXPECT_TRUE(Waiting().empty());
}

// A redirected POST reaches its last address with its body before it counts as sent, in the
// player and in the helper; a redirect that leads nowhere keeps the results.
TEST_F(OfflineResultsEndToEnd, RedirectedResultsArriveWithTheirBodyOrStayKept) {
  const std::string origin = server_.Origin();
  for (const int status : {301, 302, 303, 307, 308}) {
    SCOPED_TRACE(status);
    fs::remove_all(documents_);
    fs::create_directories(documents_);
    std::mutex mutex;
    std::vector<std::string> arrived;  // method and body of each request at the last address
    bool endless = false;
    server_.SetHandler([&, status](const LocalHttpServer::Request& request) {
      std::lock_guard lock(mutex);
      if (request.target == "/final") {
        arrived.push_back(request.method + " " + request.body);
        return LocalHttpServer::Reply::With(200);
      }
      return LocalHttpServer::Reply::With(status, "", {"Location: " + origin + (endless ? "/results" : "/final")});
    });
    const std::u16string address = platform::Utf8ToWide(origin) + u"/results";
    // The player.
    TakeTest(u"Course", address, u"True");
    {
      std::lock_guard lock(mutex);
      ASSERT_EQ(arrived.size(), 1u);
      EXPECT_THAT(arrived[0], ::testing::StartsWith("POST ")) << "re-posted, not turned into a GET";
      EXPECT_THAT(arrived[0], HasSubstr("Score=100"));
    }
    EXPECT_TRUE(Waiting().empty()) << "sent";

    // A redirect that never ends: kept, in the player and in the helper.
    {
      std::lock_guard lock(mutex);
      endless = true;
    }
    TakeTest(u"Course", address, u"False");
    ASSERT_EQ(Waiting().size(), 1u) << "never answered: kept";
    auto helper = StartFromShortcut(u"Course", "endless");
    ASSERT_TRUE(helper && helper->Running());
    EXPECT_EQ(helper->Wait(), 1) << helper->Out();
    EXPECT_EQ(Waiting().size(), 1u);

    // The helper, once the redirect leads somewhere.
    {
      std::lock_guard lock(mutex);
      endless = false;
      arrived.clear();
    }
    helper = StartFromShortcut(u"Course", "helper");
    ASSERT_TRUE(helper && helper->Running());
    EXPECT_EQ(helper->Wait(), 0) << helper->Err();
    {
      std::lock_guard lock(mutex);
      ASSERT_EQ(arrived.size(), 1u);
      EXPECT_THAT(arrived[0], ::testing::StartsWith("POST "));
      EXPECT_THAT(arrived[0], HasSubstr("Score=0"));
    }
    EXPECT_TRUE(Waiting().empty());
  }
}

// A GET carries the results in its query. Redirected (any redirect status) to an address
// without that query, the request that got the answer carried nothing: the player and the
// helper keep the results. A redirect that keeps the query is followed, and that counts.
TEST_F(OfflineResultsEndToEnd, ARedirectedGetCountsAsSentOnlyWhileItCarriesTheResults) {
  sending_.flags |= kTestGet;
  const std::string origin = server_.Origin();
  for (const int status : {301, 302, 303, 307, 308}) {
    SCOPED_TRACE(status);
    fs::remove_all(documents_);
    fs::create_directories(documents_);
    fs::remove(Shortcut(u"Course"));
    std::mutex mutex;
    std::vector<std::string> arrived;  // the targets asked at the new address
    bool keeps_query = false;
    server_.SetHandler([&, status](const LocalHttpServer::Request& request) {
      std::lock_guard lock(mutex);
      if (request.target.starts_with("/final")) {
        arrived.push_back(request.target);
        return LocalHttpServer::Reply::With(200);
      }
      const std::size_t query = request.target.find('?');
      const std::string carried = keeps_query && query != std::string::npos ? request.target.substr(query) : "";
      return LocalHttpServer::Reply::With(status, "", {"Location: " + origin + "/final" + carried});
    });
    const std::u16string address = platform::Utf8ToWide(origin) + u"/results";
    const auto Arrived = [&] {
      std::lock_guard lock(mutex);
      return arrived;
    };

    // The redirect drops the query: the player keeps the results and says so.
    ui_.message_boxes.clear();
    TakeTest(u"Course", address, u"True");
    ASSERT_THAT(Arrived(), ::testing::ElementsAre("/final")) << "followed, without the results";
    ASSERT_EQ(Waiting().size(), 1u) << "the server never got them: kept";
    EXPECT_TRUE(fs::exists(Shortcut(u"Course")));
    const std::vector<std::uint32_t> ids = ui_.MessageIds();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 32370u), 0) << "not told they were submitted";
    // And the helper.
    auto helper = StartFromShortcut(u"Course", "dropped");
    ASSERT_TRUE(helper && helper->Running());
    EXPECT_EQ(helper->Wait(), 1) << helper->Out();
    // The server did answer, to a request without the results.
    EXPECT_THAT(helper->Err(),
                HasSubstr("Course_Quiz.qzr: not sent: the server answered 200, but to a request that no longer "
                          "carried the results (the request was redirected to " +
                          origin + "/final, without what it carried)"));
    EXPECT_THAT(helper->Err(), ::testing::Not(HasSubstr("no answer")));
    EXPECT_EQ(Arrived().size(), 2u);
    EXPECT_EQ(Waiting().size(), 1u) << "kept by the helper too";

    // The redirect keeps the query: the helper sends the kept results, the player new ones.
    {
      std::lock_guard lock(mutex);
      keeps_query = true;
      arrived.clear();
    }
    helper = StartFromShortcut(u"Course", "kept");
    ASSERT_TRUE(helper && helper->Running());
    EXPECT_EQ(helper->Wait(), 0) << helper->Err();
    ASSERT_EQ(Arrived().size(), 1u);
    EXPECT_THAT(Arrived()[0], HasSubstr("Score=100"));
    EXPECT_TRUE(Waiting().empty());
    TakeTest(u"Course", address, u"False");
    ASSERT_EQ(Arrived().size(), 2u);
    EXPECT_THAT(Arrived()[1], HasSubstr("Score=0"));
    EXPECT_TRUE(Waiting().empty()) << "sent";
  }
}

// The query as a server that re-encodes it writes it: each byte above 127, sent as it is or
// escaped, as the escaped UTF-8 of its Latin-1 character ("\xE9" or "%E9" becomes "%C3%A9").
std::string EscapedAsUtf8(const std::string& query) {
  std::string out;
  for (std::size_t i = 0; i < query.size(); ++i) {
    int byte = static_cast<unsigned char>(query[i]);
    if (query[i] == '%' && i + 2 < query.size() && std::isxdigit(static_cast<unsigned char>(query[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(query[i + 2])) &&
        std::stoi(query.substr(i + 1, 2), nullptr, 16) >= 0x80) {
      byte = std::stoi(query.substr(i + 1, 2), nullptr, 16);
      i += 2;
    }
    if (byte < 0x80) {
      out += query[i];
      continue;
    }
    char escapes[16];
    std::snprintf(escapes, sizeof escapes, "%%%02X%%%02X", 0xC0 | (byte >> 6), 0x80 | (byte & 0x3F));
    out += escapes;
  }
  return out;
}

// Accented answers go in a GET's query as Windows-1252 bytes; a redirect that keeps the query
// comes back with them percent-encoded ("%E9"), or, from a server that re-encodes the query, in
// UTF-8 ("%C3%A9"), also answers whose Windows-1252 bytes happen to form UTF-8 themselves ("3×½"
// is D7 BD). The server has every field: sent, by the player and by the helper, once, whatever
// the redirect status and however the Location is written.
TEST_F(OfflineResultsEndToEnd, ARedirectedGetWithAccentedAnswersIsSentOnce) {
  sending_.flags |= kTestGet;
  const std::string origin = server_.Origin();
  const struct {
    const char* name;
    bool absolute;
    bool utf8;                              // the server re-encodes the query
    std::u16string first, second;           // the answers the player and the helper send
    std::string first_field, second_field;  // as they arrive at the new address
  } forms[] = {
      {"absolute", true, false, u"Vrai, \u00e9t\u00e9 cr\u00e8me", u"Faux \u00e0 \u00e9",
       "answer1=vrai%2c+%e9t%e9+cr%e8me", "answer1=faux+%e0+%e9"},
      {"relative", false, false, u"Vrai, \u00e9t\u00e9 cr\u00e8me", u"Faux \u00e0 \u00e9",
       "answer1=vrai%2c+%e9t%e9+cr%e8me", "answer1=faux+%e0+%e9"},
      {"re-encoded", true, true, u"Vrai, \u00e9t\u00e9 cr\u00e8me", u"Faux \u00e0 \u00e9",
       "answer1=vrai%2c+%c3%a9t%c3%a9+cr%c3%a8me", "answer1=faux+%c3%a0+%c3%a9"},
      {"re-encoded, bytes that form UTF-8", true, true, u"3\u00d7\u00bd Ma\u00df\u00b2", u"\u00c2\u00a35",
       "answer1=3%c3%97%c2%bd+ma%c3%9f%c2%b2", "answer1=%c3%82%c2%a35"},
  };
  for (const int status : {301, 302, 303, 307, 308}) {
    for (const auto& form : forms) {
      SCOPED_TRACE(std::to_string(status) + " " + form.name);
      const bool absolute = form.absolute;
      const bool utf8 = form.utf8;
      fs::remove_all(documents_);
      fs::create_directories(documents_);
      fs::remove(Shortcut(u"Course"));
      std::mutex mutex;
      std::vector<std::string> arrived;  // the targets asked at the new address
      bool failing = false;
      server_.SetHandler([&, status, absolute, utf8](const LocalHttpServer::Request& request) {
        std::lock_guard lock(mutex);
        if (failing) return LocalHttpServer::Reply::With(500);
        if (request.target.starts_with("/final")) {
          arrived.push_back(request.target);
          return LocalHttpServer::Reply::With(200);
        }
        std::string query = request.target.substr(request.target.find('?'));
        if (utf8) query = EscapedAsUtf8(query);
        return LocalHttpServer::Reply::With(status, "", {"Location: " + (absolute ? origin : "") + "/final" + query});
      });
      const auto Arrived = [&] {
        std::lock_guard lock(mutex);
        return arrived;
      };
      const auto Lower = [](std::string text) {
        for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return text;
      };
      const std::u16string address = platform::Utf8ToWide(origin) + u"/results";

      // The player.
      ui_.message_boxes.clear();
      TakeTest(u"Course", address, form.first);
      ASSERT_EQ(Arrived().size(), 1u);
      // libcurl versions write the escapes' digits in either case.
      EXPECT_THAT(Lower(Arrived()[0]), HasSubstr(form.first_field)) << "the answer arrived";
      EXPECT_TRUE(Waiting().empty()) << "the server has them";
      EXPECT_FALSE(fs::exists(Shortcut(u"Course")));
      const std::vector<std::uint32_t> ids = ui_.MessageIds();
      EXPECT_EQ(std::count(ids.begin(), ids.end(), 32370u), 1) << "told they were submitted";
      EXPECT_EQ(std::count(ids.begin(), ids.end(), 32018u), 0) << "not told they were kept";

      // The helper, with results kept while the server failed.
      {
        std::lock_guard lock(mutex);
        failing = true;
      }
      TakeTest(u"Course", address, form.second);
      ASSERT_EQ(Waiting().size(), 1u);
      {
        std::lock_guard lock(mutex);
        failing = false;
      }
      // Run twice, as a learner may click the shortcut again: nothing goes a second time.
      const std::vector<std::string> argv = testsupport::ExecArguments(ReadText(Shortcut(u"Course")));
      ASSERT_GE(argv.size(), 4u);
      for (const char* run : {"first", "second"}) {
        Started helper(argv, fs::path(folder_) / run);
        ASSERT_TRUE(helper.Running());
        EXPECT_EQ(helper.Wait(), 0) << helper.Err();
      }
      ASSERT_EQ(Arrived().size(), 2u) << "sent once";
      EXPECT_THAT(Lower(Arrived()[1]), HasSubstr(form.second_field));
      EXPECT_TRUE(Waiting().empty());
      EXPECT_FALSE(fs::exists(Shortcut(u"Course")));
    }
  }
}

// Mailed results with the real xdg-email, from a test without a subject: the mail program set
// up takes them without one; where none is set up, they go into a file for the learner to
// mail by hand, which counts as sent. In the player and in the helper.
TEST_F(OfflineResultsEndToEnd, MailedResultsWithoutASubjectLeaveWithOrWithoutAMailProgram) {
  if (!testsupport::DesktopMailSetting::XdgEmailInstalled()) GTEST_SKIP() << "xdg-email is not installed";
  sending_ = {.method = 1, .subject = u""};
  testsupport::DesktopMailSetting desktop(fs::path(folder_) / "mail");
  const std::u16string address = u"teacher@example.org";
  const auto Kept = [&] {
    std::vector<fs::path> kept = Waiting();
    std::erase_if(kept, [](const fs::path& name) { return name.extension() != ".qzr"; });
    return kept;
  };
  const auto ByHand = [&] {
    std::vector<fs::path> files = Waiting();
    std::erase_if(files, [](const fs::path& name) { return name.extension() != ".TXT"; });
    return files;
  };
  // Keeps one result for the helper: the mail program refuses it.
  const auto KeepOne = [&] {
    desktop.MailProgramRefuses();
    TakeTest(u"Course", address, u"False");
    ASSERT_EQ(Kept().size(), 1u);
    ASSERT_TRUE(fs::exists(Shortcut(u"Course")));
  };

  // A mail program: it takes them, without a subject.
  desktop.MailProgramTakes();
  TakeTest(u"Course", address, u"True");
  ASSERT_EQ(desktop.Taken().size(), 1u) << "handed to the mail program";
  EXPECT_THAT(desktop.Taken()[0], ::testing::StartsWith("mailto:teacher@example.org?body="));
  EXPECT_THAT(desktop.Taken()[0], ::testing::Not(HasSubstr("subject=")));
  EXPECT_THAT(desktop.Taken()[0], ::testing::Not(HasSubstr("%0D%0D"))) << "one line break for each";
  EXPECT_TRUE(Kept().empty());
  KeepOne();
  desktop.MailProgramTakes();
  auto helper = StartFromShortcut(u"Course", "mailed");
  ASSERT_TRUE(helper && helper->Running());
  EXPECT_EQ(helper->Wait(), 0) << helper->Err();
  EXPECT_EQ(desktop.Taken().size(), 2u);
  EXPECT_TRUE(Kept().empty());

  // No mail program: a file to mail by hand, and the learner is told where it is.
  desktop.NoMailProgram();
  ui_.message_boxes.clear();
  TakeTest(u"Course", address, u"True");
  EXPECT_TRUE(Kept().empty());
  ASSERT_EQ(ByHand().size(), 1u);
  const std::vector<std::uint32_t> ids = ui_.MessageIds();
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 32029u), 1) << "told where the file is";
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 61842u), 0) << "not a failure";
  KeepOne();
  desktop.NoMailProgram();
  helper = StartFromShortcut(u"Course", "by-hand");
  ASSERT_TRUE(helper && helper->Running());
  EXPECT_EQ(helper->Wait(), 0) << helper->Err();
  EXPECT_TRUE(Kept().empty());
  ASSERT_EQ(ByHand().size(), 2u);
  EXPECT_EQ(desktop.Taken().size(), 2u);
  EXPECT_FALSE(fs::exists(Shortcut(u"Course")));
}

// A mail program still open when the helper is ended (logout, a closed terminal, Ctrl+C) has
// the whole message. As the player does, the helper leaves it open, counts the results as sent,
// removes their file and shortcut, and ends with 128 + the signal's number; run again, it mails
// nothing a second time. Here without a display; under an X server, tests/smoke/HelperMailAtSignal.sh.
TEST_F(OfflineResultsEndToEnd, AHelperEndedWhileTheMailProgramIsOpenMailsTheResultsOnce) {
  if (!testsupport::DesktopMailSetting::XdgEmailInstalled()) GTEST_SKIP() << "xdg-email is not installed";
  sending_ = {.method = 1};
  testsupport::DesktopMailSetting desktop(fs::path(folder_) / "mail");
  const std::vector<std::string> no_display = {"DISPLAY", "WAYLAND_DISPLAY"};
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(::strsignal(signal));
    fs::remove_all(documents_);
    fs::create_directories(documents_);
    desktop.MailProgramRefuses();
    TakeTest(u"Course", u"teacher@example.org", u"True");
    ASSERT_EQ(Waiting().size(), 1u);
    ASSERT_TRUE(fs::exists(Shortcut(u"Course")));
    const std::vector<std::string> argv = testsupport::ExecArguments(ReadText(Shortcut(u"Course")));
    ASSERT_GE(argv.size(), 4u);

    desktop.MailProgramStaysOpen();
    const std::size_t mailed = desktop.Taken().size();
    {
      Started helper(argv, fs::path(folder_) / "ended", no_display);
      ASSERT_TRUE(helper.Running());
      for (int i = 0; i < 400 && desktop.Taken().size() == mailed; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      ASSERT_EQ(desktop.Taken().size(), mailed + 1) << "handed to the mail program\n" << helper.Err();
      helper.Signal(signal);
      EXPECT_EQ(helper.Wait(), 128 + signal) << "ended as the signal asks, not killed by it\n" << helper.Err();
    }
    EXPECT_EQ(desktop.StillOpen().size(), 1u) << "the mail program is left open";
    EXPECT_TRUE(Waiting().empty()) << "sent";
    EXPECT_FALSE(fs::exists(Shortcut(u"Course"))) << "nothing left to send";

    // Run again, as from the shortcut were it still there: nothing is mailed a second time.
    desktop.MailProgramTakes();
    Started again(argv, fs::path(folder_) / "again", no_display);
    EXPECT_EQ(again.Wait(), 0) << again.Err();
    EXPECT_EQ(desktop.Taken().size(), mailed + 1) << "mailed once in all";
    for (const int pid : desktop.StillOpen()) ::kill(pid, SIGTERM);
  }
}

// Started from the shortcut where the desktop named does not answer (no X server there, one
// that takes the connection and never replies, a silent Wayland socket), the helper sends as
// it does without a display, within seconds, and says on standard error what it did.
TEST_F(OfflineResultsEndToEnd, TheHelperOnADisplayThatDoesNotAnswerSendsAndSaysSo) {
  int display = 4242;
  while (fs::exists("/tmp/.X11-unix/X" + std::to_string(display))) ++display;
  const std::string nobody = ":" + std::to_string(display);
  testsupport::SilentXDisplay silent_x;
  ASSERT_FALSE(silent_x.Name().empty());
  const fs::path wayland = fs::path(folder_) / "wayland-silent";
  testsupport::FakeWaylandDisplay silent_wayland(wayland, false);
  const struct {
    const char* why;
    std::vector<std::string> environment;
    std::string named;  // what standard error names
  } cases[] = {
      {"no X server", {"DISPLAY=" + nobody, "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}, nobody},
      {"a silent X server", {"DISPLAY=" + silent_x.Name(), "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}, silent_x.Name()},
      {"a silent Wayland display",
       {"DISPLAY", "WAYLAND_DISPLAY=" + wayland.string(), "QT_QPA_PLATFORM"},
       wayland.string()},
      {"a silent Wayland display chosen",
       {"DISPLAY", "WAYLAND_DISPLAY=" + wayland.string(), "QT_QPA_PLATFORM=wayland", "XDG_SESSION_TYPE=wayland"},
       wayland.string()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    ASSERT_NO_FATAL_FAILURE(KeepOneResult());

    server_.SetHandler([](const LocalHttpServer::Request&) { return LocalHttpServer::Reply::With(200); });
    const auto start = std::chrono::steady_clock::now();
    auto helper = StartFromShortcut(u"Course", "no-answer", c.environment);
    ASSERT_TRUE(helper && helper->Running());
    // Within 10 s, or it is killed: the time allowed for an answer is a few seconds.
    std::atomic<bool> ended{false};
    std::thread watchdog([&] {
      for (int i = 0; i < 1000 && !ended; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (!ended) helper->Kill();
    });
    const int status = helper->Wait();
    ended = true;
    watchdog.join();
    EXPECT_EQ(status, 0) << "ended normally, everything sent\n" << helper->Err();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_TRUE(Waiting().empty());
    EXPECT_FALSE(fs::exists(Shortcut(u"Course")));
    EXPECT_THAT(helper->Err(), HasSubstr("\"" + c.named + "\"")) << "names the display";
    EXPECT_THAT(helper->Err(), HasSubstr("sending without a window"));
    EXPECT_THAT(helper->Err(), HasSubstr("Sent 1 result of")) << "the outcome, on standard error";
  }
}

// A player ended while it sends (killed, a crash, a power cut) leaves the results' file but not
// yet its shortcut. Opened again, the title makes the shortcut and tells the learner, once;
// the helper started from it sends them. A file another program holds (sending it now) is left
// to that program, and learner data waiting without its shortcut gets one as well.
TEST_F(OfflineResultsEndToEnd, FilesLeftWithoutAShortcutGetOneWhenTheTitleOpensAgain) {
  const std::u16string address = platform::Utf8ToWide(server_.Origin()) + u"/results";
  server_.SetHandler([](const LocalHttpServer::Request&) { return LocalHttpServer::Reply::With(500); });
  TakeTest(u"Course", address, u"True");
  ASSERT_EQ(Waiting().size(), 1u);
  const auto TimesTold = [&] {
    const std::vector<std::uint32_t> ids = ui_.MessageIds();
    return std::count(ids.begin(), ids.end(), 32018u);
  };

  // Held by another program: left to it.
  fs::remove(Shortcut(u"Course"));
  {
    OfflineFileHold sending;
    ASSERT_EQ(sending.TryTake(platform::Utf8ToWide((fs::path(documents_) / Waiting()[0]).string())),
              OfflineFileHold::Take::Held);
    ui_.message_boxes.clear();
    OpenTitle(u"Course", address);
    EXPECT_FALSE(fs::exists(Shortcut(u"Course")));
    EXPECT_EQ(TimesTold(), 0);
  }
  // Waiting with nothing to send it: the shortcut is made, and the learner told once.
  OpenTitle(u"Course", address);
  ASSERT_TRUE(fs::exists(Shortcut(u"Course")));
  EXPECT_EQ(TimesTold(), 1);
  OpenTitle(u"Course", address);
  EXPECT_EQ(TimesTold(), 1) << "the shortcut is there already";

  // Learner data waiting without its shortcut gets one too.
  const fs::path learner_data = fs::path(documents_) / "Course.qzu";
  std::ofstream(learner_data) << "kept";
  OpenTitle(u"Course", address);
  EXPECT_TRUE(fs::exists(fs::path(desktop_) / "Submit Course Results.desktop"));
  EXPECT_EQ(TimesTold(), 2);
  fs::remove(learner_data);

  // The helper, from the shortcut made, sends the results.
  ExpectTheShortcutSendsTheResultOnce(u"Course");
}

// A double click on the shortcut: two helpers at once send every result once, and neither
// takes a file the other sent for a damaged one.
TEST_F(OfflineResultsEndToEnd, TwoHelpersAtOnceSendEachResultOnce) {
  server_.SetHandler([](const LocalHttpServer::Request&) { return LocalHttpServer::Reply::With(500); });
  const std::u16string address = platform::Utf8ToWide(server_.Origin()) + u"/results";
  for (int i = 0; i < 5; ++i) TakeTest(u"Course", address, i % 2 ? u"False" : u"True");
  ASSERT_EQ(Waiting().size(), 5u);

  const std::size_t before = server_.Requests().size();
  server_.SetHandler([](const LocalHttpServer::Request&) {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    return LocalHttpServer::Reply::With(200);
  });
  auto first = StartFromShortcut(u"Course", "first");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  auto second = StartFromShortcut(u"Course", "second");
  ASSERT_TRUE(first && first->Running() && second && second->Running());
  EXPECT_EQ(first->Wait(), 0) << first->Err();
  EXPECT_EQ(second->Wait(), 0) << second->Err();
  EXPECT_EQ(server_.Requests().size(), before + 5) << "each result once";
  EXPECT_TRUE(Waiting().empty());
  EXPECT_THAT(first->Err() + second->Err(), ::testing::Not(HasSubstr("not an offline results file")));
  EXPECT_THAT(first->Err() + second->Err(), HasSubstr("Sent 5 results of")) << "the learner is told";
  EXPECT_FALSE(fs::exists(Shortcut(u"Course")));
}

// While the player sends results it has just kept, a helper started meanwhile (from the
// shortcut of older results) leaves them to it: they reach the server once.
TEST_F(OfflineResultsEndToEnd, AHelperLeavesAloneTheResultsThePlayerIsSending) {
  LocalHttpServer older_server;
  older_server.SetHandler([](const LocalHttpServer::Request&) { return LocalHttpServer::Reply::With(500); });
  TakeTest(u"Course", platform::Utf8ToWide(older_server.Origin()) + u"/older", u"True");
  ASSERT_EQ(Waiting().size(), 1u);
  older_server.SetHandler([](const LocalHttpServer::Request&) { return LocalHttpServer::Reply::With(200); });

  // The player's next attempt: while the server holds its request, the helper runs. The player
  // waits for the answer as long as the helper may take to start and send on a busy machine.
  platform::SetHttpTimeouts({1000, 300000});
  int helper_status = -1;
  server_.SetHandler([&](const LocalHttpServer::Request&) {
    EXPECT_EQ(Waiting().size(), 2u) << "the player's results are kept while they are sent";
    auto helper = StartFromShortcut(u"Course", "helper");
    if (helper) helper_status = helper->Wait();
    return LocalHttpServer::Reply::With(200);
  });
  TakeTest(u"Course", platform::Utf8ToWide(server_.Origin()) + u"/results", u"False");
  EXPECT_EQ(helper_status, 0);
  EXPECT_EQ(server_.Requests().size(), 1u) << "the player's results once";
  EXPECT_EQ(older_server.Requests().size(), 2u) << "the older ones failed once, then sent by the helper";
  EXPECT_TRUE(Waiting().empty());
}

// An offline results file damaged after the player kept it (cut by one byte, one byte changed,
// as a disk or a copy does) is neither sent nor removed: the helper keeps it and says why.
TEST_F(OfflineResultsEndToEnd, ADamagedResultsFileIsKeptAndNeverSent) {
  const struct {
    const char* why;
    void (*damage)(std::string& file);
  } cases[] = {
      {"cut by one byte", [](std::string& file) { file.pop_back(); }},
      {"a byte changed at its start", [](std::string& file) { file[20] ^= 0x01; }},
      {"a byte changed in its middle", [](std::string& file) { file[file.size() / 2] ^= 0x40; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    ASSERT_NO_FATAL_FAILURE(KeepOneResult());
    const fs::path kept = fs::path(documents_) / Waiting()[0];
    std::string file = ReadText(kept);
    c.damage(file);
    std::ofstream(kept, std::ios::binary | std::ios::trunc) << file;

    const std::size_t before = server_.Requests().size();
    server_.SetHandler([](const LocalHttpServer::Request&) { return LocalHttpServer::Reply::With(200); });
    auto helper = StartFromShortcut(u"Course", "helper");
    ASSERT_TRUE(helper && helper->Running());
    EXPECT_EQ(helper->Wait(), 1) << helper->Err();
    EXPECT_EQ(server_.Requests().size(), before) << "nothing of it is sent";
    EXPECT_EQ(ReadText(kept), file) << "kept as it is";
    EXPECT_THAT(helper->Err(), HasSubstr("Course_Quiz.qzr: not sent: damaged ("));
    EXPECT_THAT(helper->Err(), HasSubstr("Could not send 1 result of"));
    EXPECT_THAT(helper->Err(), ::testing::Not(HasSubstr("Sent ")));
    EXPECT_TRUE(fs::exists(Shortcut(u"Course"))) << "the shortcut stays";
  }
}

// The helper finds and sends every results file the player writes: of a test without a name
// ("<title>_.qzr"), and of a title so long that no character of the test's name fits after it.
TEST_F(OfflineResultsEndToEnd, ResultsOfTestsWithoutARoomForTheirNameAreSent) {
  const struct {
    const char* why;
    std::u16string title, test;
    std::string file;
  } cases[] = {
      {"a test without a name", u"Course", u"", "Course_.qzr"},
      // Cut short, the name is marked with the whole title and the test's name.
      {"a title of 245 bytes, then a name that starts with a 2-byte character", std::u16string(245, u'c'),
       u"\u00c9preuve", std::string(229, 'c') + NameMark(std::string(245, 'c')) + NameMark("\xC3\x89preuve") + ".qzr"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    fs::remove_all(documents_);
    fs::create_directories(documents_);
    fs::remove_all(desktop_);
    fs::create_directories(desktop_);
    server_.SetHandler([](const LocalHttpServer::Request&) { return LocalHttpServer::Reply::With(500); });
    TakeTest(c.title, platform::Utf8ToWide(server_.Origin()) + u"/results", u"True", c.test);
    ASSERT_EQ(Waiting().size(), 1u);
    EXPECT_EQ(Waiting()[0], c.file);

    const std::size_t before = server_.Requests().size();
    server_.SetHandler([](const LocalHttpServer::Request&) { return LocalHttpServer::Reply::With(200); });
    auto helper = StartFromShortcutFile(OnlyShortcut(), "helper");
    ASSERT_TRUE(helper && helper->Running());
    EXPECT_EQ(helper->Wait(), 0) << helper->Err();
    ASSERT_EQ(server_.Requests().size(), before + 1);
    EXPECT_THAT(server_.Requests().back().body, HasSubstr("Score=100"));
    EXPECT_TRUE(Waiting().empty());
    EXPECT_THAT(helper->Err(), HasSubstr("Sent 1 result of"));
  }
}

// On a documents folder it cannot write, the helper sends what waits and says that it was
// sent but could not be removed, never that it could not be sent.
TEST_F(OfflineResultsEndToEnd, ResultsSentFromAFolderThatCannotBeWrittenAreCalledSent) {
  server_.SetHandler([](const LocalHttpServer::Request&) { return LocalHttpServer::Reply::With(500); });
  TakeTest(u"Course", platform::Utf8ToWide(server_.Origin()) + u"/results", u"True");
  ASSERT_EQ(Waiting().size(), 1u);
  fs::permissions(documents_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  // The superuser writes anywhere: the helper runs without the capabilities that let it.
  std::vector<std::string> before_helper;
  if (::geteuid() == 0) {
    before_helper = {"/usr/bin/setpriv", "--bounding-set", "-dac_override,-dac_read_search,-fowner", "--"};
  }
  const std::size_t before = server_.Requests().size();
  server_.SetHandler([](const LocalHttpServer::Request&) { return LocalHttpServer::Reply::With(200); });
  auto helper = StartFromShortcutFile(Shortcut(u"Course"), "helper", before_helper);
  ASSERT_TRUE(helper && helper->Running());
  const int status = helper->Wait();
  fs::permissions(documents_, fs::perms::owner_all);
  EXPECT_EQ(status, 0) << helper->Err();
  EXPECT_EQ(server_.Requests().size(), before + 1);
  EXPECT_EQ(Waiting().size(), 1u) << "it could not be removed";
  EXPECT_THAT(helper->Err(), HasSubstr("Course_Quiz.qzr: sent, but could not be removed: Permission denied"));
  EXPECT_THAT(helper->Err(), HasSubstr("Sent 1 result of \"Course\"."));
  EXPECT_THAT(helper->Err(), HasSubstr("1 result sent could not be removed from"));
  EXPECT_THAT(helper->Err(), ::testing::Not(HasSubstr("Could not send")));
}

// The helper on a folder that is not there says so, and that nothing was sent; --help is
// answered on standard output.
TEST_F(OfflineResultsEndToEnd, TheHelperSaysWhenItsFolderCannotBeReadAndAnswersHelp) {
  const std::string helper_path = (fs::path(folder_) / "ptxModule.exe").string();
  Started missing({helper_path, "/TITLE=demo", "/DIR=" + folder_ + "/nowhere", "/Q"}, fs::path(folder_) / "missing");
  EXPECT_EQ(missing.Wait(), 1);
  EXPECT_THAT(missing.Err(), HasSubstr("nowhere/: cannot be read: No such file or directory; nothing was sent"));
  EXPECT_THAT(missing.Err(), ::testing::Not(HasSubstr("result")));

  Started help({helper_path, "--help"}, fs::path(folder_) / "help");
  EXPECT_EQ(help.Wait(), 0);
  EXPECT_THAT(help.Out(), ::testing::StartsWith("Usage: ptxModule.exe /TITLE="));
  EXPECT_EQ(help.Err(), "");
}

}  // namespace
}  // namespace shelltest::offline_results_end_to_end_test
