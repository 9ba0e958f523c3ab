// Offline results files, the offline-submission helper run by the player, and the helper
// program itself against a server on 127.0.0.1.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

#include <QString>
#include <QXmlStreamReader>

#include "assessment/DisconnectInfo.h"
#include "assessment/LearnerDataFile.h"
#include "assessment/OfflineFallback.h"
#include "assessment/OfflineFile.h"
#include "assessment/OfflineFileNames.h"
#include "assessment/OfflineHelper.h"
#include "assessment/OfflineSubmission.h"
#include "assessment/SubmitResults.h"
#include "assessment/Test.h"
#include "assessment/WaitingFiles.h"
#include "model/AssignableUnit.h"
#include "model/CodePage.h"
#include "model/Crypto.h"
#include "model/FileWrite.h"
#include "model/Plate.h"
#include "model/Utilities.h"
#include "platform/system/ChildProcess.h"
#include "platform/system/Folders.h"
#include "platform/system/HttpClient.h"
#include "player/AppCommon.h"
#include "player/DesktopShortcut.h"
#include "player/OnlineCheck.h"
#include "tests/assessment/OfflineLmsFixture.h"
#include "tests/support/DesktopExec.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/MailRecorder.h"

namespace offlinetest::offline_submission_test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using testsupport::LocalHttpServer;

// Reads the whole file as raw bytes, with no newline conversion; a file that cannot be opened
// gives an empty string.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Records a test failure that names the path when the file cannot be read as an enciphered offline
// file, and returns the bytes as ReadEncipheredFile left them.
std::string Deciphered(const fs::path& path) {
  std::string bytes;
  EXPECT_TRUE(ReadEncipheredFile(Utf8ToWide(path.string()), bytes)) << path;
  return bytes;
}

// Gives each test a folder of its own under the temporary folder, named after the test.
class OfflineFolderTest : public testsupport::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    // The folder is removed and created again, so files left by an earlier run of the same test
    // never count in the file counts the tests make.
    folder_ = fs::path(platform::TemporaryFolder()) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  // Joins a name to the test folder and gives it as the UTF-16 path the offline functions take; an
  // empty name gives the folder with a trailing separator.
  std::u16string Path(const std::string& name) const { return Utf8ToWide((folder_ / name).string()); }

  // Set in SetUp and valid for the whole test; every file a test writes goes under it.
  fs::path folder_;
};

using WriteSubmissionFileTest = OfflineFolderTest;

// The four-argument form of WriteSubmissionFile returns 1 on success and replaces a file already
// at the path, as the second write below shows.
TEST_F(WriteSubmissionFileTest, AddressTypeAndBodyEnciphered) {
  const std::u16string path = Path("Course_ One_Quiz.qzr");
  // The body holds CRLF line ends and a non-ASCII letter, so the test can see how both are stored.
  ASSERT_EQ(WriteSubmissionFile(path, u"Score=80\r\nName=Ren\u00e9e\r\n", u"http://lms/post", kSubmitHttpPost), 1);
  // Only the first two bytes are compared; the rest is checked after deciphering.
  EXPECT_EQ(ReadBytes(folder_ / "Course_ One_Quiz.qzr").substr(0, 2), "KV");
  // Each "\n" of the body becomes "\r\n", so the body's "\r\n" is stored as "\r\r\n". The accented
  // letter is stored as the one byte 0xE9, an 8-bit code page and not UTF-8. kSubmitHttpPost is
  // written as submittype 3.
  EXPECT_EQ(Deciphered(folder_ / "Course_ One_Quiz.qzr"),
            "<submitto>http://lms/post</submitto>\r\n<submittype>3</submittype>\r\n"
            "Score=80\r\r\nName=Ren\xE9"
            "e\r\r\n");
  // One entry left shows that the temporary file used while writing was renamed or removed.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1)
      << "the temporary file is gone";

  // Written again: replaced.
  ASSERT_EQ(WriteSubmissionFile(path, u"<x/>", u"a@b.org", kSubmitMailXml), 1);
  // The second write's address and type replace the first's, and kSubmitMailXml is written as
  // submittype 2.
  EXPECT_EQ(Deciphered(folder_ / "Course_ One_Quiz.qzr"),
            "<submitto>a@b.org</submitto>\r\n<submittype>2</submittype>\r\n<x/>");
}

// With a false last argument an existing file is never replaced; WriteSubmissionFile returns
// kSubmissionFileTaken instead, and the caller must pick another name.
TEST_F(WriteSubmissionFileTest, ANewFileNeverReplacesOneThatAppearedUnderItsName) {
  // Counts the entries in the test folder, temporary files included.
  auto files = [&] { return std::distance(fs::directory_iterator(folder_), fs::directory_iterator()); };
  // Another player wrote this name between the choice of the name and this write.
  std::ofstream(folder_ / "Course_ One_Quiz.qzr") << "the first learner's results";
  // The plain text written just before stands in for another player's results under the same name.
  EXPECT_EQ(WriteSubmissionFile(Path("Course_ One_Quiz.qzr"), u"<x/>", u"a@b.org", kSubmitMailXml, false),
            kSubmissionFileTaken);
  // The earlier learner's bytes are left untouched.
  EXPECT_EQ(ReadBytes(folder_ / "Course_ One_Quiz.qzr"), "the first learner's results");
  // No temporary file is left behind by the refused write.
  EXPECT_EQ(files(), 1) << "nothing else is left";

  // A free name is written as ever.
  ASSERT_EQ(WriteSubmissionFile(Path("Course_ One_Quiz (2).qzr"), u"<x/>", u"a@b.org", kSubmitMailXml, false), 1);
  // The numbered name is how a second copy is kept beside the first.
  EXPECT_EQ(Deciphered(folder_ / "Course_ One_Quiz (2).qzr"),
            "<submitto>a@b.org</submitto>\r\n<submittype>2</submittype>\r\n<x/>");
  // Both learners' files now sit side by side.
  EXPECT_EQ(files(), 2);
}

// A symbolic link placed at the temporary name must not send the write into the file it points to.
TEST_F(WriteSubmissionFileTest, ALinkInPlaceOfTheTemporaryFileIsNotFollowed) {
  // The link's target, whose contents must survive.
  std::ofstream(folder_ / "victim") << "keep me";
  // The temporary name is the final name plus ".tmp", the name the write would use.
  fs::create_symlink(folder_ / "victim", folder_ / "r.qzr.tmp");
  // The write still succeeds: the link is taken out of the way rather than written through.
  ASSERT_EQ(WriteSubmissionFile(Path("r.qzr"), u"body", u"a@b.org", kSubmitMailText), 1);
  // The link's target still holds its own text.
  EXPECT_EQ(ReadBytes(folder_ / "victim"), "keep me");
  // symlink_status looks at the link itself, so this checks that no link remains, whether or not
  // it points anywhere.
  EXPECT_FALSE(fs::exists(fs::symlink_status(folder_ / "r.qzr.tmp")));
}

TEST_F(WriteSubmissionFileTest, AFolderThatIsNotThereLeavesNothing) {
  // A failed write returns 0.
  EXPECT_EQ(WriteSubmissionFile(Path("missing/r.qzr"), u"body", u"a@b.org", kSubmitMailText), 0);
  // The missing folder is not created.
  EXPECT_FALSE(fs::exists(folder_ / "missing"));
}

// Runs `write` in a child process whose files cannot grow beyond `limit` bytes, as on a disk
// nearly full; its result is the child's exit code.
int WithFileSizeLimit(rlim_t limit, const std::function<int()>& write) {
  // The limit is set only in the child, so the test process keeps writing files without it.
  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);  // a write beyond the limit fails with EFBIG instead
    // The soft and the hard limit are both set, so the child cannot raise its own limit again.
    const rlimit size{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &size);
    ::_exit(write());
  }
  int status = 0;
  // Gives -1 when fork or waitpid fails or when the child did not exit normally, as when a signal
  // killed it; otherwise its exit code, which only holds 0 to 255.
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// A rewrite whose plain text fits but whose enciphered form does not (a disk nearly full)
// leaves the file waiting from an earlier run byte for byte as it was, with no temporary file
// beside it, and the learner is told; the same for a results file written in place.
TEST_F(WriteSubmissionFileTest, ARewriteThatCannotBeEncipheredLeavesTheWaitingFileAsItWas) {
  // The plain text of a learner-data file as it would be written in text mode, with each "\n" as
  // "\r\n".
  const std::string plain = TextModeBytes(u"<?xml version=\"1.0\" standalone=\"yes\"?>\n");
  // Eight bytes over the plain text, too few for the enciphered form of the same text.
  const rlim_t limit = plain.size() + 8;  // room for the plain text, not for the cipher's blocks
  // Lists the names in the test folder, sorted, so leftover temporary files show up by name.
  const auto Files = [&] {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) names.insert(entry.path().filename().string());
    return names;
  };

  const std::u16string data = Path("Course_ One.qzu");
  // An earlier run's data, written without a limit, which must still be there after the failed
  // rewrite.
  ASSERT_EQ(WriteEncipheredFile(data, TextModeBytes(u"<score>80</score>\n")), OfflineWrite::Enciphered);
  const std::string waiting = ReadBytes(folder_ / "Course_ One.qzu");
  EXPECT_EQ(WithFileSizeLimit(limit,
                              [&] {
                                // Runs in the child: a new learner-data file over the waiting one,
                                // with an empty title.
                                CTitleData title;
                                CLearnerDataFile file(title, data);
                                // Finish returns the written path, or an empty one when nothing
                                // was written.
                                const bool written = !file.Finish().empty();
                                // The learner must see exactly one message, and it must name the
                                // file's path.
                                const bool told = ui_.message_boxes.size() == 1 &&
                                                  ui_.message_boxes[0].text.find(data) != std::u16string::npos;
                                // 0 only when the file was not written and the learner was told.
                                // For example, written and told gives 1|0 = 1, and not written and
                                // not told gives 0|2 = 2.
                                return (written ? 1 : 0) | (told ? 0 : 2);
                              }),
            0)
      << "not written (1), the learner not told (2)";
  // Byte for byte the same, so the earlier learner data can still be sent.
  EXPECT_EQ(ReadBytes(folder_ / "Course_ One.qzu"), waiting) << "the earlier data is still there to send";
  // Reads back the data written at the start, with its newline converted.
  EXPECT_EQ(Deciphered(folder_ / "Course_ One.qzu"), "<score>80</score>\r\n");

  const std::u16string results = Path("Course_ One_Quiz.qzr");
  // A results file written without a limit, to be rewritten below.
  ASSERT_EQ(WriteSubmissionFile(results, u"Score=80\n", u"http://lms/post", kSubmitHttpPost), 1);
  const std::string kept = ReadBytes(folder_ / "Course_ One_Quiz.qzr");
  // The limit is the text-mode size of the plain form of the rewrite, so its plain text fits but
  // its enciphered form does not.
  const rlim_t results_limit = TextModeBytes(u"<submitto>x</submitto>\n<submittype>3</submittype>\nS=1\n").size();
  // The rewrite uses address "x" and type 3, and must return 0.
  EXPECT_EQ(WithFileSizeLimit(results_limit, [&] { return WriteSubmissionFile(results, u"S=1\n", u"x", 3); }), 0);
  EXPECT_EQ(ReadBytes(folder_ / "Course_ One_Quiz.qzr"), kept);

  // ElementsAre matches the sorted set in order, so these two names and nothing else.
  EXPECT_THAT(Files(), ElementsAre("Course_ One.qzu", "Course_ One_Quiz.qzr")) << "no temporary file is left";
  // With room enough the same rewrites go through.
  EXPECT_EQ(WithFileSizeLimit(1 << 20, [&] { return int(WriteEncipheredFile(data, plain)); }),
            int(OfflineWrite::Enciphered));
  // The new plain text now replaces the earlier data.
  EXPECT_EQ(Deciphered(folder_ / "Course_ One.qzu"), plain);
}

// Records the programs the player would run and answers from a script.
class RunnerRecorder : public platform::ProcessRunner {
 public:
  // Keeps the runner in place before it, which the destructor puts back, so each recorder must be
  // destroyed in the reverse order of creation.
  RunnerRecorder() : previous_(platform::SetProcessRunner(this)) {}
  ~RunnerRecorder() override { platform::SetProcessRunner(previous_); }
  // Records the argument list and working folder of each run and returns the scripted outcome.
  platform::ProcessOutcome RunAndWait(const std::vector<std::string>& argv, const std::string& folder) override {
    runs.push_back(argv);
    folders.push_back(folder);
    return outcome;
  }
  // Tests set it before the player runs anything. Its fields are started, exit code and error
  // text, so the default is a helper that started and exited with 0.
  platform::ProcessOutcome outcome{true, 0, {}};
  std::vector<std::vector<std::string>> runs;
  std::vector<std::string> folders;

 private:
  // Not owned; only restored.
  platform::ProcessRunner* previous_;
};

// The player's side: an application object with the offline title loaded.
class SubmitOfflineTest : public OfflineFolderTest {
 protected:
  // Builds a player on the test folder with the offline title loaded, and steers whether the
  // player thinks it is online.
  void SetUp() override {
    OfflineFolderTest::SetUp();
    app_ = std::make_unique<CAppCommon>();
    // The runs checked below show that the player looks for the helper in this executable folder.
    app_->SetExecutableFolder(folder_.string());
    // The helper beside the player, which a shortcut for waiting results starts.
    std::ofstream(folder_ / "ptxModule.exe") << "MZ";
    ASSERT_TRUE(app_->InitAppCommon());
    const Bytes bytes = OfflineTitle();
    // The title comes from the bytes the fixture provides, not from a file.
    ASSERT_TRUE(app_->TitleData().ReadTitleData(u"", &bytes));
    // The player's online check reads online_, so a test sets it false to play being offline.
    SetOnlineCheck([this] { return online_; });
    // The shortcut for waiting learner data is removed before and after each test, so one left by
    // another test never counts.
    shortcut_ = fs::path(platform::DesktopFolder()) / "Submit Course: One Results.desktop";
    fs::remove(shortcut_);
  }
  // The online check is cleared and the shortcut removed before the player object is destroyed,
  // and the base teardown runs last.
  void TearDown() override {
    SetOnlineCheck({});
    fs::remove(shortcut_);
    app_.reset();
    OfflineFolderTest::TearDown();
  }

  // Read by the online check at the moment the player asks.
  bool online_ = true;
  fs::path shortcut_;
  ScopedAssessment assessment_;
  std::unique_ptr<CAppCommon> app_;
};

// Online, the player runs the helper once, quiet and marked as disconnected, from its own folder;
// on success it leaves no shortcut and shows no message.
TEST_F(SubmitOfflineTest, OnlineTheHelperRunsWithItsArguments) {
  RunnerRecorder runner;
  SubmitOffline(Path("Course_ One.qzu"));
  ASSERT_EQ(runner.runs.size(), 1u);
  // The folder argument carries a trailing separator.
  const std::string dir = folder_.string() + "/";
  EXPECT_EQ(runner.runs[0], (std::vector<std::string>{folder_.string() + "/ptxModule.exe", "/TITLE=Course: One",
                                                      "/DIR=" + dir, "/DISCONN", "/Q"}));
  EXPECT_EQ(runner.folders[0], folder_.string());
  EXPECT_FALSE(fs::exists(shortcut_));
  EXPECT_TRUE(ui_.message_boxes.empty());
}

// A helper that exits with 1 counts as failed: the player leaves a desktop shortcut to run it
// later and tells the learner once.
TEST_F(SubmitOfflineTest, AFailingHelperLeavesAShortcutAndSaysSoOnce) {
  RunnerRecorder runner;
  runner.outcome = {true, 1, {}};
  SubmitOffline(Path("Course_ One.qzu"));
  ASSERT_TRUE(fs::exists(shortcut_));
  std::ifstream in(shortcut_);
  const std::string entry(std::istreambuf_iterator<char>(in), {});
  // In the shortcut's line the whole /TITLE argument is quoted, and /Q is absent, so a helper
  // started from the shortcut shows its outcome.
  EXPECT_NE(entry.find(" \"/TITLE=Course: One\" /DIR=" + folder_.string() + "/ /DISCONN\n"), std::string::npos)
      << entry << "started from the shortcut, the helper tells the learner how it went";
  // Exactly one message, with this id.
  ASSERT_THAT(ui_.MessageIds(), ElementsAre(32018u));
  EXPECT_EQ(ui_.message_boxes[0].text.substr(0, 44), u"Marivel could not submit your results at thi");
  // The message is shown on top of other windows.
  EXPECT_TRUE(ui_.message_boxes[0].flags & platform::MB_TOPMOST);

  // A second failure while the shortcut exists adds no message.
  SubmitOffline(Path("Course_ One.qzu"));
  EXPECT_EQ(ui_.message_boxes.size(), 1u) << "the shortcut was there already";

  fs::remove(shortcut_);
  // A helper that could not start is treated as a failure too: its error text is shown first, with
  // no id (0), and then the same message as before.
  runner.outcome = {false, -1, "No such file or directory"};
  SubmitOffline(Path("Course_ One.qzu"));
  EXPECT_THAT(ui_.MessageIds(), ElementsAre(32018u, 0u, 32018u));
  EXPECT_EQ(ui_.message_boxes[1].text, u"No such file or directory");
}

// Offline, the player does not try to run the helper; it leaves the shortcut and shows one message
// of another id.
TEST_F(SubmitOfflineTest, OfflineOnlyTheShortcutIsLeft) {
  RunnerRecorder runner;
  online_ = false;
  SubmitOffline(Path("Course_ One.qzu"));
  EXPECT_TRUE(runner.runs.empty());
  EXPECT_TRUE(fs::exists(shortcut_));
  EXPECT_THAT(ui_.MessageIds(), ElementsAre(32163u));
}

// Values with spaces or quotes are wrapped in double quotes, and their inner quotes are escaped
// with a backslash. Parsing takes option names in any case, strips quotes from values and adds a
// trailing separator to the folder.
TEST(HelperArguments, ValuesAreQuotedForTheShortcut) {
  EXPECT_EQ(JoinHelperArguments(OfflineHelperArguments(u"My \"best\" course", u"/home/a b/")),
            u"/TITLE=\"My \\\"best\\\" course\" /DIR=\"/home/a b/\" /DISCONN /Q");
  OfflineHelperOptions options;
  ASSERT_TRUE(ParseOfflineHelperArguments({u"/title=\"Course\"", u"/DIR=/data", u"/SUBJECT=Quiz", u"/DISCONN", u"/Q"},
                                          options));
  EXPECT_EQ(options.title, u"Course");
  EXPECT_EQ(options.folder, u"/data/");
  EXPECT_EQ(options.subject, u"Quiz");
  EXPECT_TRUE(options.disconnected);
  EXPECT_TRUE(options.quiet);
  // Without /DIR parsing fails.
  EXPECT_FALSE(ParseOfflineHelperArguments({u"/TITLE=Course"}, options)) << "no folder";
}

// Whatever the title is called, the helper started by the player or from either shortcut looks
// for that title's files: quotes the helper takes off a value never cost the title its own.
TEST(HelperArguments, EveryTitleReachesTheHelperWhole) {
  // Quotes at either end, a lone quote, an empty quoted pair and a trailing backslash are the
  // cases where quote removal or escaping could eat part of the title.
  for (const std::u16string title : {u"Course", u"\"Quoted\"", u"\"", u"\"\"", u"A \"b\" c\"", u"Ends\\"}) {
    SCOPED_TRACE(WideToUtf8(title));
    const std::vector<std::u16string> arguments = OfflineHelperArguments(title, u"/data/");
    // The three ways the helper is started: the argument list the player passes, that list joined
    // to text and split again, and the text of a shortcut's arguments split.
    const std::vector<std::vector<std::u16string>> started = {
        arguments, SplitArgumentText(JoinHelperArguments(arguments)),
        SplitArgumentText(OfflineShortcutArguments(title, u"/data/", u"Quiz"))};
    for (const std::vector<std::u16string>& argv : started) {
      OfflineHelperOptions options;
      ASSERT_TRUE(ParseOfflineHelperArguments(argv, options));
      EXPECT_EQ(options.title, title);
      EXPECT_EQ(options.folder, u"/data/");
    }
  }
}

// The helper's work, in this process, against a real server.
class OfflineHelperTest : public OfflineFolderTest {
 protected:
  // The helper's work in this process, against a real local server, with the HTTP timeouts changed
  // for the test.
  void SetUp() override {
    OfflineFolderTest::SetUp();
    // SetHttpTimeouts returns the settings it replaced, which TearDown puts back.
    timeouts_ = platform::SetHttpTimeouts({2000, 3000});
    // Title, folder, subject and two flags. Path("") gives the test folder with its trailing
    // separator.
    options_ = {u"Course: One", Path(""), u"Quiz", true, true};
  }
  void TearDown() override {
    platform::SetHttpTimeouts(timeouts_);
    OfflineFolderTest::TearDown();
  }
  // A learner-data file whose unit is submitted to the server.
  void WriteLearnerData() {
    // The callback's query is written with "&amp;" because it sits in XML; the server must receive
    // a plain "&".
    const std::u16string text =
        u"<?xml version=\"1.0\" standalone=\"yes\"?>\n<assignableunit>\n  <id>A001</id>\n"
        u"  <callback>" +
        Utf8ToWide(server_.Origin()) +
        u"/au?x=1&amp;y=2</callback>\n"
        u"  <score>80</score>\n</assignableunit>\n";
    // The learner-data name replaces the title's colon with "_", unlike a results file's name.
    ASSERT_EQ(WriteEncipheredFile(Path("Course_ One.qzu"), TextModeBytes(text)), OfflineWrite::Enciphered);
  }

  LocalHttpServer server_;
  platform::HttpTimeouts timeouts_;
  OfflineHelperOptions options_;
};

TEST_F(OfflineHelperTest, SendsResultsFilesAndLearnerDataAndRemovesThem) {
  const std::u16string address = Utf8ToWide(server_.Origin()) + u"/results";
  // A results file's name keeps the title's colon.
  ASSERT_EQ(
      WriteSubmissionFile(Path("Course: One_Quiz.qzr"),
                          u"<mariveltest>\r\n\t<testname>Quiz</testname>\r\n\t<score>80</score>\r\n</mariveltest>\r\n",
                          address, kSubmitHttpPost),
      1);
  // Matches no name for this title, so the helper must leave it alone.
  std::ofstream(folder_ / "Other title_Quiz.qzr") << "not ours";
  WriteLearnerData();

  EXPECT_EQ(RunOfflineHelper(options_), kHelperAllSent);
  const auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].target, "/results");
  // The XML results reach the server as form fields named after the elements, with NumQuestions=0
  // appended.
  EXPECT_EQ(requests[0].body, "TestName=Quiz&Score=80&NumQuestions=0");
  // The "&amp;" in the callback is unescaped in the request target.
  EXPECT_EQ(requests[1].target, "/au?x=1&y=2");
  // Learner data is posted as UTF-8 XML.
  EXPECT_EQ(requests[1].headers.at("content-type"), "text/xml; charset=utf-8");
  EXPECT_NE(requests[1].body.find("<score>80</score>\n"), std::string::npos);
  EXPECT_FALSE(fs::exists(folder_ / "Course: One_Quiz.qzr"));
  EXPECT_FALSE(fs::exists(folder_ / "Course_ One.qzu"));
  EXPECT_TRUE(fs::exists(folder_ / "Other title_Quiz.qzr")) << "another title's file is left alone";
}

TEST_F(OfflineHelperTest, WhatCannotBeSentStaysForTheNextRun) {
  // Every request is answered with 500, so nothing can be sent.
  server_.SetHandler([](const LocalHttpServer::Request&) { return LocalHttpServer::Reply::With(500); });
  ASSERT_EQ(WriteSubmissionFile(Path("Course: One_Quiz.qzr"), u"<mariveltest>\n</mariveltest>\n",
                                Utf8ToWide(server_.Origin()) + u"/results", kSubmitHttpGet),
            1);
  WriteLearnerData();
  // A file with a title's name that is not enciphered is kept, not sent or removed.
  std::ofstream(folder_ / "Course: One_Broken.qzr") << "not enciphered";
  // Anything left unsent makes the helper return kHelperSomethingLeft.
  EXPECT_EQ(RunOfflineHelper(options_), kHelperSomethingLeft);
  EXPECT_TRUE(fs::exists(folder_ / "Course: One_Quiz.qzr"));
  EXPECT_TRUE(fs::exists(folder_ / "Course_ One.qzu"));
  EXPECT_TRUE(fs::exists(folder_ / "Course: One_Broken.qzr"));
}

// The first two lines give the address and the type; the rest, line ends included, is the body.
TEST(OfflineResults, ParsedBackFromTheirText) {
  std::u16string address, body;
  int type = 0;
  ASSERT_TRUE(ParseOfflineResults(u"<submitto>a@b.org</submitto>\n<submittype>1</submittype>\nx=1\r\ny=2\r\n", address,
                                  type, body));
  EXPECT_EQ(address, u"a@b.org");
  EXPECT_EQ(type, 1);
  EXPECT_EQ(body, u"x=1\r\ny=2\r\n");
  // A type that is not a number fails.
  EXPECT_FALSE(ParseOfflineResults(u"<submitto>a@b.org</submitto>\n<submittype>x</submittype>\n", address, type, body));
  // A text with no type line fails.
  EXPECT_FALSE(ParseOfflineResults(u"<submitto>a@b.org</submitto>\n", address, type, body));
}

// The player runs the real helper program: a learner-data file and a results file reach the
// server, and nothing is left on the desktop.
TEST_F(SubmitOfflineTest, TheRealHelperProgramSendsEverything) {
  // The build supplies the path of the real helper program, and the player is pointed at its
  // folder.
  const fs::path helper = MARIVEL_SUBMIT_HELPER;
  app_->SetExecutableFolder(helper.parent_path().string());
  LocalHttpServer server;
  const std::u16string text = u"<?xml version=\"1.0\" standalone=\"yes\"?>\n<assignableunit>\n  <callback>" +
                              Utf8ToWide(server.Origin()) + u"/au</callback>\n</assignableunit>\n";
  ASSERT_EQ(WriteEncipheredFile(Path("Course_ One.qzu"), TextModeBytes(text)), OfflineWrite::Enciphered);
  ASSERT_EQ(WriteSubmissionFile(Path("Course: One_Quiz.qzr"), u"<mariveltest>\n</mariveltest>\n",
                                Utf8ToWide(server.Origin()) + u"/results", kSubmitHttpGet),
            1);

  // The player runs the helper as a child process, and the results file and the learner data both
  // reach the server.
  SubmitOffline(Path("Course_ One.qzu"));
  EXPECT_FALSE(fs::exists(shortcut_));
  EXPECT_TRUE(ui_.message_boxes.empty());
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  // With kSubmitHttpGet the fields go in the query string, here NumQuestions=0 alone, since the
  // results hold no elements.
  EXPECT_EQ(requests[0].target, "/results?NumQuestions=0");
  EXPECT_EQ(requests[1].target, "/au");
  // Sent learner data is removed.
  EXPECT_FALSE(fs::exists(folder_ / "Course_ One.qzu"));

  // The server is gone: the helper fails and the shortcut is left.
  const std::string origin = server.Origin();
  // Learner data written again, so there is something to fail on.
  ASSERT_EQ(WriteEncipheredFile(Path("Course_ One.qzu"), TextModeBytes(text)), OfflineWrite::Enciphered);
  // Every request is answered with 503, so the helper fails.
  server.SetHandler([](const LocalHttpServer::Request&) { return LocalHttpServer::Reply::With(503); });
  SubmitOffline(Path("Course_ One.qzu"));
  EXPECT_TRUE(fs::exists(shortcut_));
  EXPECT_THAT(ui_.MessageIds(), ElementsAre(32018u));
  // Unsent learner data stays for the shortcut.
  EXPECT_TRUE(fs::exists(folder_ / "Course_ One.qzu"));
}

// Addresses that XML text cannot hold as they stand: the offline file stays an XML text a
// standard reader takes, and the helper reads the address back whole, line breaks too; only a
// character XML cannot hold at all (a control character, a lone surrogate) reads back as U+FFFD.
TEST_F(WriteSubmissionFileTest, AwkwardAddressesAreEscapedAndReadBackWhole) {
  // An empty read means the address must read back unchanged.
  const struct {
    std::u16string address;
    std::u16string read;  // as it reads back: a character XML cannot hold as U+FFFD
  } cases[] = {
      {u"http://lms/post?a=1&b=2"},
      {u"http://lms/post?x=<y>&z=]]>"},
      {u"mailto:r&d@example.org"},
      {u"http://lms/post?q=&amp;&#38;"},
      {u"http://lms/\u20ac/\U0001F600?\"'"},
      {u"http://lms/post"},
      {u"http://lms/\tpost\r\nx=\n"},
      {u"http://lms/post?a=\u0001\u001b[0m\u007f", u"http://lms/post?a=\ufffd\ufffd[0m\u007f"},
      {std::u16string(u"http://lms/\0x", 13), u"http://lms/\ufffdx"},
      {u"http://lms/\xd800x\xdc00\ufffe\uffff\ufffd", u"http://lms/\ufffdx\ufffd\ufffd\ufffd\ufffd"},
  };
  for (const auto& c : cases) {
    const std::u16string& address = c.address;
    const std::u16string expected = c.read.empty() ? address : c.read;
    SCOPED_TRACE(WideToUtf8(address));
    ASSERT_EQ(WriteSubmissionFile(Path("r.qzr"), u"<x/>", address, kSubmitHttpPost), 1);
    const std::string bytes = Deciphered(folder_ / "r.qzr");
    // The address line ends where the type line starts; the search fails only when the layout is
    // broken.
    const std::size_t second_line = bytes.find("\r\n<submittype>");
    ASSERT_NE(second_line, std::string::npos) << bytes;
    // The 8-bit text as the helper reads it, the two lines inside one root element.
    const std::u16string head =
        u"<offline>" + TextModeText(bytes.substr(0, bytes.find("\r\n", second_line + 2))) + u"</offline>";
    // Qt's standard XML reader, so the file stays readable by any conforming reader, not only the
    // helper's own parser.
    QXmlStreamReader xml(QString::fromUtf16(head.data(), qsizetype(head.size())));
    std::u16string read;
    // Descends into the root, takes the submitto text and skips every other element whole.
    while (xml.readNextStartElement()) {
      if (xml.name() == QStringLiteral("submitto")) {
        const QString text = xml.readElementText();
        read.assign(reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size()));
      } else if (xml.name() != QStringLiteral("offline")) {
        xml.skipCurrentElement();
      }
    }
    // A reader error means the escaping let through something XML cannot hold.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString() << "\n" << WideToUtf8(head);
    EXPECT_EQ(read, expected);

    std::u16string parsed, body;
    int type = 0;
    // The helper's own parser must give the same address as the standard reader.
    ASSERT_TRUE(ParseOfflineResults(TextModeText(bytes), parsed, type, body));
    EXPECT_EQ(parsed, expected);
    EXPECT_EQ(type, kSubmitHttpPost);
    EXPECT_EQ(body, u"<x/>");
  }
}

// Oldest first; when one cannot be sent, the later ones for its address wait behind it, so
// the server never gets a later attempt before an earlier one, and the next run sends them
// in their order.
TEST_F(OfflineHelperTest, SendsEveryFileOldestFirstAndRemovesEachOnlyAfterItsOwnSend) {
  // Three files share one address; the fourth goes to another.
  const std::u16string address = Utf8ToWide(server_.Origin()) + u"/results";
  const std::u16string elsewhere = Utf8ToWide(server_.Origin()) + u"/elsewhere";
  const struct {
    std::string name;
    int score;
    // The test sets each file's modification time this many seconds back.
    int age_s;  // how long ago it was written
    const std::u16string& address;
  } files[] = {
      {"Course: One_Quiz.qzr", 1, 60, address},
      {"Course: One_Quiz (2).qzr", 2, 60, address},  // written in the same moment: its number says it is later
      {"Course: One_Form.qzr", 3, 120, address},
      {"Course: One_Other.qzr", 4, 30, elsewhere},
  };
  // One moment for all files, so two of them can share a modification time exactly.
  const auto now = fs::file_time_type::clock::now();
  for (const auto& file : files) {
    const std::u16string body =
        u"<mariveltest>\n<score>" + Utf8ToWide(std::to_string(file.score)) + u"</score>\n</mariveltest>\n";
    ASSERT_EQ(WriteSubmissionFile(Path(file.name), body, file.address, kSubmitHttpPost), 1);
    // Order by age: Form (120 s) is oldest, then Quiz and Quiz (2) (60 s each, the copy number
    // putting "(2)" later), then Other (30 s).
    fs::last_write_time(folder_ / file.name, now - std::chrono::seconds(file.age_s));
  }
  server_.SetHandler([](const LocalHttpServer::Request& request) {
    // Only the request for Quiz, whose body starts "Score=1&", fails.
    return LocalHttpServer::Reply::With(request.body.find("Score=1&") != std::string::npos ? 500 : 200);
  });
  options_.disconnected = false;
  OfflineHelperReport report = SendOfflineFiles(options_);
  auto requests = server_.Requests();
  // Form is sent, Quiz fails, Quiz (2) is held back unsent, and Other, at another address, is
  // sent: three requests.
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_THAT(requests[0].body, ::testing::StartsWith("Score=3&"));
  EXPECT_THAT(requests[1].body, ::testing::StartsWith("Score=1&"));
  EXPECT_THAT(requests[2].body, ::testing::StartsWith("Score=4&")) << "another address does not wait";
  EXPECT_THAT(report.sent, ElementsAre(u"Course: One_Form.qzr", u"Course: One_Other.qzr"));
  ASSERT_EQ(report.left.size(), 2u);
  EXPECT_EQ(report.left[0].file, u"Course: One_Quiz.qzr");
  EXPECT_EQ(report.left[0].reason, u"the server answered 500");
  EXPECT_EQ(report.left[1].file, u"Course: One_Quiz (2).qzr");
  // The held-back file's reason names the address it waits on.
  EXPECT_EQ(report.left[1].reason, u"kept behind an earlier result for " + address + u" that could not be sent");
  EXPECT_EQ(report.ExitStatus(), kHelperSomethingLeft);
  // Only a file whose own send succeeded is removed.
  EXPECT_FALSE(fs::exists(folder_ / "Course: One_Form.qzr"));
  EXPECT_TRUE(fs::exists(folder_ / "Course: One_Quiz.qzr"));
  EXPECT_TRUE(fs::exists(folder_ / "Course: One_Quiz (2).qzr"));

  // Now every request succeeds.
  server_.SetHandler([](const LocalHttpServer::Request&) { return LocalHttpServer::Reply::With(200); });
  report = SendOfflineFiles(options_);
  requests = server_.Requests();
  // The second run sends only the two files left, in their order: Quiz, then Quiz (2).
  ASSERT_EQ(requests.size(), 5u);
  EXPECT_THAT(requests[3].body, ::testing::StartsWith("Score=1&"));
  EXPECT_THAT(requests[4].body, ::testing::StartsWith("Score=2&"));
  EXPECT_EQ(report.ExitStatus(), kHelperAllSent);
}

// The player writes and the helper finds the same names, whatever the title's name holds.
TEST_F(SubmitOfflineTest, EachFailedSubmissionKeepsAFileOfItsOwnThatTheHelperFinds) {
  // Titles with a slash, a colon, a backslash, quotes and a copy-like suffix, which the file names
  // must carry so that the helper still finds them.
  const std::u16string titles[] = {u"Course: One", u"A/B:C", u"/.:\\ \"x\" (2)"};
  LocalHttpServer server;
  // The previous timeouts are kept to be put back at the end.
  const platform::HttpTimeouts timeouts = platform::SetHttpTimeouts({2000, 3000});
  for (const std::u16string& title : titles) {
    SCOPED_TRACE(WideToUtf8(title));
    app_->TitleData().GetRoot()->SetName(title);
    // Where the player keeps results it could not send.
    const std::u16string documents = GetDocumentsFolder();
    SubmissionRequest request{.address = Utf8ToWide(server.Origin()) + u"/results",
                              .submit_type = kSubmitHttpPost,
                              .file_name = u"Quiz",
                              .shortcut_suffix = u" Tests"};
    server.SetHandler([](const LocalHttpServer::Request&) { return LocalHttpServer::Reply::With(500); });
    // Two failures with the same title and name: the first keeps the plain name and the second the
    // name of copy 2.
    for (const char16_t* score : {u"1", u"2"}) {
      request.body = u"<mariveltest>\n<score>" + std::u16string(score) + u"</score>\n</mariveltest>\n";
      // With the server answering 500, each submission is kept offline instead.
      EXPECT_EQ(SendWithFallback(app_->TitleData(), request), SubmissionOutcome::KeptOffline);
    }
    const std::u16string first = documents + OfflineResultsFileName(title, u"Quiz");
    const std::u16string second = documents + OfflineResultsFileName(title, u"Quiz", 2);
    std::string bytes;
    ASSERT_TRUE(ReadEncipheredFile(first, bytes));
    EXPECT_NE(bytes.find("<score>1</score>"), std::string::npos);
    ASSERT_TRUE(ReadEncipheredFile(second, bytes));
    EXPECT_NE(bytes.find("<score>2</score>"), std::string::npos);

    server.SetHandler([](const LocalHttpServer::Request&) { return LocalHttpServer::Reply::With(200); });
    const std::size_t before = server.Requests().size();
    // The helper is given the title and the documents folder, with no subject.
    const OfflineHelperReport report = SendOfflineFiles({title, documents, u"", false, true});
    EXPECT_TRUE(report.left.empty());
    ASSERT_EQ(server.Requests().size(), before + 2);
    // The first copy is sent first.
    EXPECT_THAT(server.Requests()[before].body, ::testing::StartsWith("Score=1&"));
    EXPECT_FALSE(fs::exists(fs::path(WideToUtf8(first))));
    EXPECT_FALSE(fs::exists(fs::path(WideToUtf8(second))));
    // Cleared so that each title's messages start from none.
    ui_.message_boxes.clear();
  }
  platform::SetHttpTimeouts(timeouts);
}

// Lists the entries directly in the folder, not in subfolders, whose file names end with the given
// text.
std::vector<fs::path> FilesEndingIn(const fs::path& folder, const std::string& ending) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().ends_with(ending)) files.push_back(entry.path());
  }
  return files;
}

// Whatever the title and the test or form are called, and however many copies wait, the
// helper finds the file the player names: an empty name ("<title>_.qzr"), and a title that
// leaves no room for the first character of the name after it.
TEST(OfflineFileNames, EveryNameThePlayerWritesTheHelperFinds) {
  // A first character of 0, 1, 2, 3 and 4 bytes in UTF-8, so that every way a name can be cut
  // after a title is tried.
  const std::u16string firsts[] = {u"", u"Q", u"\u00e9", u"\u4e00", u"\U0001F600"};  // 0 to 4 bytes
  // Titles from 1 byte up to 260 bytes, past the 255 bytes a file name can hold.
  for (std::size_t title_bytes = 1; title_bytes <= 260; ++title_bytes) {
    const std::u16string title(title_bytes, u't');
    for (const std::u16string& first : firsts) {
      // Each first character alone and followed by more letters.
      for (const std::u16string& name : {first, first + u"uiz"}) {
        for (const int copy : {1, 2, 10}) {
          const std::u16string file = OfflineResultsFileName(title, name, copy);
          ASSERT_TRUE(IsOfflineResultsFileOf(file, title))
              << "a title of " << title_bytes << " bytes, the name \"" << WideToUtf8(name) << "\", copy " << copy
              << ": " << WideToUtf8(file);
        }
      }
    }
  }
}

// A file's temporary names fit wherever the file's own name fits, and names cut to the same
// start still get temporary names of their own.
TEST(OfflineFileNames, TemporaryNamesFitBesideTheFile) {
  const std::string folder = platform::TemporaryFolder() + "/";
  // 84 characters of 3 bytes each.
  const std::string cjk = WideToUtf8(std::u16string(84, u'\u4e00'));  // 252 bytes
  for (const std::string& name : {std::string(251, 'a'), std::string(255, 'a'), cjk, std::string("short.qzu")}) {
    // A short and a longer temporary ending, 4 and 13 bytes.
    for (const std::string_view suffix : {".tmp", ".0123abcd.tmp"}) {
      const std::string temporary = TemporaryPathBeside(folder + name, suffix);
      const std::string temporary_name = temporary.substr(folder.size());
      EXPECT_TRUE(temporary.starts_with(folder) && temporary.ends_with(suffix)) << temporary;
      // Together with the next check the temporary name holds at most 255 bytes.
      EXPECT_LE(temporary_name.size(), std::max<std::size_t>(255, name.size() + suffix.size()));
      EXPECT_LE(temporary_name.size(), 255u);
      // A round trip through UTF-8 changes nothing only when the name was cut at the end of a
      // character.
      EXPECT_EQ(Utf8ToWide(WideToUtf8(Utf8ToWide(temporary_name))), Utf8ToWide(temporary_name)) << "cut at a character";
      // A name that fits with its ending keeps it as it is. For example, 251 bytes plus ".tmp"
      // makes 255 and is kept whole, while 251 plus 13 makes 264 and is cut.
      if (name.size() + suffix.size() <= 255) {
        EXPECT_EQ(temporary, folder + name + std::string(suffix));
      }
    }
  }
  // Each name is 255 bytes, with the digit at byte 251, so adding ".tmp" forces a cut; the two
  // temporary names must still differ.
  EXPECT_NE(TemporaryPathBeside(folder + std::string(250, 'a') + "1.qzu", ".tmp"),
            TemporaryPathBeside(folder + std::string(250, 'a') + "2.qzu", ".tmp"));
}

// Titles whose names run past what a learner-data file's name can hold: the player writes their
// learner data enciphered, two titles that share their first 247 bytes keep files of their own,
// and the real helper sends each to its own address.
TEST_F(SubmitOfflineTest, LearnerDataOfLongTitlesIsKeptApartAndSent) {
  const fs::path helper = MARIVEL_SUBMIT_HELPER;
  app_->SetExecutableFolder(helper.parent_path().string());
  LocalHttpServer server;
  const platform::HttpTimeouts timeouts = platform::SetHttpTimeouts({2000, 3000});
  // The shared start of the last two titles.
  const std::u16string shared(247, u'x');
  const struct {
    const char* why;
    std::u16string title;
  } cases[] = {
      {"238 bytes", std::u16string(238, u'a')},
      {"239 bytes", std::u16string(239, u'a')},
      {"80 CJK characters", std::u16string(80, u'\u4e01')},
      {"300 bytes", std::u16string(300, u'b')},
      {"the first of two that start alike", shared + u"one"},
      {"the second of two that start alike", shared + u"two"},
  };
  const fs::path documents = WideToUtf8(GetDocumentsFolder());
  // Stale learner-data files from other tests are removed so the count below sees only this
  // test's.
  for (const fs::path& stale : FilesEndingIn(documents, ".qzu")) fs::remove(stale);
  CTitleData& title = app_->TitleData();
  // The cast throws std::bad_cast if that object is not an assignable unit.
  auto& unit = dynamic_cast<CAssignableUnit&>(*title.FindObjectById(kUnitId));
  unit.elapsed_time = 65;
  std::set<std::u16string> paths;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    title.GetRoot()->SetName(c.title);
    // Each case gets its own lesson id, so its request can be recognised at the server.
    unit.lesson_id = u"Lesson " + Utf8ToWide(c.why);
    // The callback sends each title's data to the local server.
    unit.runtime_texts[kUnitCallbackText] = Utf8ToWide(server.Origin()) + u"/au";
    CLearnerDataFile file(title, LearnerDataPath(c.title));
    ASSERT_TRUE(file.WriteUnit(unit, nullptr));
    const std::u16string path = file.Finish();
    ASSERT_FALSE(path.empty()) << "written";
    EXPECT_TRUE(ui_.message_boxes.empty()) << "the learner is not told it could not be saved";
    std::string bytes;
    ASSERT_TRUE(ReadEncipheredFile(path, bytes)) << "enciphered";
    // insert returns false in second when the path is already in the set, meaning two titles
    // shared a file.
    EXPECT_TRUE(paths.insert(path).second) << "a file of its own";
  }
  // One learner-data file for each case, and no temporary file left.
  ASSERT_EQ(FilesEndingIn(documents, ".qzu").size(), std::size(cases));
  ASSERT_EQ(FilesEndingIn(documents, ".tmp").size(), 0u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    title.GetRoot()->SetName(c.title);
    const std::size_t before = server.Requests().size();
    // The player runs the real helper for each title in turn.
    SubmitOffline(LearnerDataPath(c.title));
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), before + 1);
    // The request for this title carries this case's own lesson id.
    EXPECT_THAT(requests.back().body, ::testing::HasSubstr("<id>Lesson " + std::string(c.why) + "</id>"));
    EXPECT_TRUE(ui_.message_boxes.empty());
  }
  EXPECT_TRUE(FilesEndingIn(documents, ".qzu").empty()) << "each sent and removed";
  platform::SetHttpTimeouts(timeouts);
}

// Damage as a disk or a copy does it: an offline file cut short by any number of bytes, one
// byte more, or any one byte changed is told from a whole one, for a file of one block and of
// four; a file without the seal (as other programs write them) is taken when its blocks add up,
// and readers that know nothing of the seal read sealed files whole.
TEST(OfflineFileDamage, AWholeFileIsToldFromOneCutLengthenedOrChanged) {
  // One line for the address, one for the type, then the results.
  std::string small = "<submitto>http://lms/post</submitto>\r\n<submittype>3</submittype>\r\n";
  small += "<mariveltest>\r\n<score>80</score>\r\n</mariveltest>\r\n";
  std::string large = small;
  while (large.size() < 30000) large.insert(large.size() - 16, "<answer>True</answer>\r\n");
  for (const std::string* text : {&small, &large}) {
    SCOPED_TRACE(text->size());
    std::vector<std::uint8_t> plain(text->begin(), text->end()), file;
    CCrypto().Encrypt(plain, file);
    // A copy kept before the seal is added.
    const std::vector<std::uint8_t> unsealed = file;
    SealEnciphered(file);
    std::string bytes, reason;
    // Both forms read back whole: the sealed one and the one without a seal.
    ASSERT_EQ(DecipherOfflineFile(file, bytes), OfflineRead::Whole);
    EXPECT_EQ(bytes, *text);
    ASSERT_EQ(DecipherOfflineFile(unsealed, bytes), OfflineRead::Whole) << "a file without the seal";
    EXPECT_EQ(bytes, *text);
    std::vector<std::uint8_t> read_anyway;
    // The plain decipher, which knows nothing of the seal, still gives the whole text.
    ASSERT_TRUE(CCrypto().Decrypt(file, read_anyway));
    EXPECT_EQ(std::string(read_anyway.begin(), read_anyway.end()), *text) << "the seal is passed over";

    // Two 16-bit little-endian fields multiplied, plus 2. For example, bytes 2 to 5 of 0x10, 0x00,
    // 0x20, 0x00 give 2 + 16 * 32 = 514.
    const std::size_t block = 2 + std::size_t(file[2] | file[3] << 8) * std::size_t(file[4] | file[5] << 8);
    if (text == &large) {
      // Six bytes before the blocks, four blocks, then eight bytes of seal.
      ASSERT_EQ(file.size(), 6 + 4 * block + 8) << "four blocks";
    }
    std::vector<std::size_t> cuts;
    // Every cut from 1 to 599 bytes, and the cuts around one block's length.
    for (std::size_t cut = 1; cut < std::min<std::size_t>(file.size(), 600); ++cut) cuts.push_back(cut);
    for (std::size_t cut = block - 2; cut < file.size() && cut < block + 12; ++cut) cuts.push_back(cut);
    for (const std::size_t cut : cuts) {
      const std::span<const std::uint8_t> shorter(file.data(), file.size() - cut);
      const OfflineRead read = DecipherOfflineFile(shorter, bytes, &reason);
      // Cut by the seal alone (and the blocks after it): what is left is whole blocks, read
      // as a file without a seal; a cut that takes a block must not leave its text whole.
      if (read == OfflineRead::Whole) {
        // A cut reads whole only when it removes the eight-byte seal plus whole blocks. With a
        // block of 514, a cut of 8 or of 522 (8 + 514) reads whole; a cut of 9 does not.
        EXPECT_TRUE(cut >= 8 && (cut - 8) % block == 0) << "cut by " << cut;
        // Only the seal was cut, so the text is complete.
        if (cut == 8) {
          EXPECT_EQ(bytes, *text);
        }
        continue;
      }
      EXPECT_EQ(read, OfflineRead::Damaged) << "cut by " << cut;
    }
    std::vector<std::uint8_t> longer = file;
    // One byte too many.
    longer.push_back(0);
    EXPECT_EQ(DecipherOfflineFile(longer, bytes, &reason), OfflineRead::Damaged);
    EXPECT_EQ(reason, "it is cut short or lengthened");
    // Without a seal, a cut of one byte is still told as damage.
    EXPECT_EQ(DecipherOfflineFile(std::span(unsealed).first(unsealed.size() - 1), bytes), OfflineRead::Damaged)
        << "a file without the seal, cut";

    // Every byte of a small file, and every 97th byte of a large one, which keeps the run short.
    const std::size_t step = file.size() < 2000 ? 1 : 97;
    // Starts at byte 2; bytes 0 and 1 are not changed.
    for (std::size_t at = 2; at < file.size(); at += step) {
      // Flips the lowest bit, the highest bit and all eight bits.
      for (const std::uint8_t flip : {0x01, 0x80, 0xFF}) {
        std::vector<std::uint8_t> changed = file;
        changed[at] ^= flip;
        ASSERT_EQ(DecipherOfflineFile(changed, bytes, &reason), OfflineRead::Damaged)
            << "byte " << at << " of " << file.size() << " changed by " << int(flip);
      }
    }
  }
  std::string bytes;
  const std::string plain_text = "<?xml version=\"1.0\"?>\r\n";
  // A file that is plain text is told as not enciphered, not as damaged.
  EXPECT_EQ(DecipherOfflineFile(std::span(reinterpret_cast<const std::uint8_t*>(plain_text.data()), plain_text.size()),
                                bytes),
            OfflineRead::NotEnciphered);
}

// The helper keeps a damaged learner-data file and says so; it sends none of it. The player
// that ran it leaves the shortcut to send it later, as for any failure.
TEST_F(SubmitOfflineTest, TheRealHelperKeepsDamagedLearnerData) {
  const fs::path helper = MARIVEL_SUBMIT_HELPER;
  app_->SetExecutableFolder(helper.parent_path().string());
  LocalHttpServer server;
  // Several blocks of cipher: a cut loses the last of them, not the whole text.
  std::u16string text = u"<?xml version=\"1.0\" standalone=\"yes\"?>\n<assignableunit>\n  <callback>" +
                        Utf8ToWide(server.Origin()) + u"/au</callback>\n  <score>80</score>\n</assignableunit>\n";
  // Grows the text past 30000 characters so its cipher has several blocks.
  for (int i = 0; text.size() < 30000; ++i) {
    text += u"<variable>\n  <name>Answer" + Utf8ToWide(std::to_string(i)) +
            u"</name>\n  <value>True</value>\n</variable>\n";
  }
  const fs::path data = folder_ / "Course_ One.qzu";
  const struct {
    const char* why;
    std::function<void(std::string&)> damage;
  } cases[] = {
      {"cut by one byte", [](std::string& file) { file.pop_back(); }},
      {"a byte changed", [](std::string& file) { file[file.size() / 2] ^= 0x20; }},
      {"enciphered whole, but its XML cut", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    fs::remove(shortcut_);
    ui_.message_boxes.clear();
    // The third case enciphers a text whose last 8 characters are missing, so the XML inside a
    // whole file is cut.
    const std::u16string written = c.damage ? text : text.substr(0, text.size() - 8);
    ASSERT_EQ(WriteEncipheredFile(Utf8ToWide(data.string()), TextModeBytes(written)), OfflineWrite::Enciphered);
    std::string file = ReadBytes(data);
    if (c.damage) c.damage(file);
    // Written back raw, so the damage reaches the disk as is.
    std::ofstream(data, std::ios::binary | std::ios::trunc) << file;

    SubmitOffline(Utf8ToWide(data.string()));
    // No part of a damaged file reaches the server.
    EXPECT_TRUE(server.Requests().empty()) << "nothing of it is sent";
    EXPECT_EQ(ReadBytes(data), file) << "kept as it was";
    EXPECT_TRUE(fs::exists(shortcut_)) << "the helper failed";

    // The helper run directly, to read its report on the file.
    OfflineHelperOptions options{u"Course: One", Path(""), u"", true, true};
    const OfflineHelperReport report = SendOfflineFiles(options);
    ASSERT_EQ(report.left.size(), 1u);
    // The reason starts with "damaged (" and names its cause in brackets.
    EXPECT_THAT(WideToUtf8(report.left[0].reason), ::testing::StartsWith("damaged ("));
    EXPECT_THAT(WideToUtf8(report.left[0].reason), ::testing::EndsWith("so it is kept as it is and not sent"));
  }
}

// Results files that other programs wrote carry no seal: the helper sends them when their
// text is whole, and keeps one whose XML results end before their last line.
TEST_F(OfflineHelperTest, FilesWithoutASealAreSentWhenTheirResultsAreWhole) {
  const struct {
    const char* why;
    std::string body;
    bool sent;
  } cases[] = {
      {"whole", "<mariveltest>\r\n<score>80</score>\r\n</mariveltest>\r\n", true},
      {"whole, after a declaration",
       "<?xml version=\"1.0\"?>\r\n<mariveltest>\r\n<score>80</score>\r\n</mariveltest>\r\n", true},
      {"without its last line", "<mariveltest>\r\n<score>80</score>\r\n", false},
  };
  options_.disconnected = false;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    // The file is enciphered with no seal, as other programs write it.
    const std::string text =
        "<submitto>" + server_.Origin() + "/results</submitto>\r\n<submittype>3</submittype>\r\n" + c.body;
    std::vector<std::uint8_t> file;
    CCrypto().Encrypt(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), file);
    std::ofstream(folder_ / "Course: One_Quiz.qzr", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    const std::size_t before = server_.Requests().size();
    const OfflineHelperReport report = SendOfflineFiles(options_);
    // One request when the results are whole, none when they are cut.
    EXPECT_EQ(server_.Requests().size(), before + (c.sent ? 1 : 0));
    EXPECT_EQ(fs::exists(folder_ / "Course: One_Quiz.qzr"), !c.sent);
    if (!c.sent) {
      ASSERT_EQ(report.left.size(), 1u);
      EXPECT_THAT(WideToUtf8(report.left[0].reason), ::testing::StartsWith("damaged ("));
    }
    // Removed so each case starts with no file.
    fs::remove(folder_ / "Course: One_Quiz.qzr");
  }
}

// Learner data that is a symbolic link is refused as results files that are links are: never
// read, sent or removed.
TEST_F(OfflineHelperTest, LinksAreNeverFollowed) {
  const fs::path elsewhere = folder_ / "elsewhere";
  fs::create_directories(elsewhere);
  WriteLearnerData();
  // The real learner data moves elsewhere and a link takes its name.
  fs::rename(folder_ / "Course_ One.qzu", elsewhere / "data.qzu");
  fs::create_symlink(elsewhere / "data.qzu", folder_ / "Course_ One.qzu");
  // The results file is written elsewhere and reached only through a link.
  ASSERT_EQ(WriteSubmissionFile(Utf8ToWide((elsewhere / "results.qzr").string()), u"<mariveltest>\n</mariveltest>\n",
                                Utf8ToWide(server_.Origin()) + u"/results", kSubmitHttpPost),
            1);
  fs::create_symlink(elsewhere / "results.qzr", folder_ / "Course: One_Quiz.qzr");

  const OfflineHelperReport report = SendOfflineFiles(options_);
  EXPECT_TRUE(server_.Requests().empty());
  EXPECT_TRUE(report.sent.empty());
  ASSERT_EQ(report.left.size(), 2u);
  // Both links are refused, each with the same reason.
  for (const OfflineHelperReport::Left& left : report.left) {
    EXPECT_EQ(left.reason, u"it is a symbolic link, which is never followed") << WideToUtf8(left.file);
  }
  // The links and their targets are all still there.
  EXPECT_TRUE(fs::is_symlink(folder_ / "Course_ One.qzu") && fs::is_symlink(folder_ / "Course: One_Quiz.qzr"));
  EXPECT_TRUE(fs::exists(elsewhere / "data.qzu") && fs::exists(elsewhere / "results.qzr"));
}

// Title names that no offline path could carry as they stand: a backslash at the end, 80 CJK
// characters, 250 characters. Two failed submissions of each keep two files under names the
// file system takes, a shortcut is made and the learner told of it, and the real helper,
// started with the arguments of the shortcut's Exec line, sends both and removes the files and
// the shortcut.
TEST_F(SubmitOfflineTest, TitlesNoPathCouldCarryAreKeptAndSentFromTheirShortcut) {
  const fs::path helper = MARIVEL_SUBMIT_HELPER;
  app_->SetExecutableFolder(helper.parent_path().string());
  const fs::path desktop = platform::DesktopFolder();
  fs::create_directories(desktop);
  LocalHttpServer server;
  const platform::HttpTimeouts timeouts = platform::SetHttpTimeouts({2000, 3000});
  std::u16string cjk;
  // 80 CJK characters seven code points apart, 3 bytes each in UTF-8.
  for (int i = 0; i < 80; ++i) cjk += static_cast<char16_t>(0x4E00 + i * 7);
  std::u16string long_name;
  // Filled past 250 characters and then cut to exactly 250.
  while (long_name.size() < 250)
    long_name += u"Safety at work, part " + Utf8ToWide(std::to_string(long_name.size())) + u". ";
  long_name.resize(250);
  const fs::path documents = WideToUtf8(GetDocumentsFolder());
  // A title ending in a backslash, 240 bytes of CJK and 250 ASCII characters.
  for (const std::u16string& title : {std::u16string(u"Ends with\\"), cjk, long_name}) {
    SCOPED_TRACE(WideToUtf8(title));
    app_->TitleData().GetRoot()->SetName(title);
    ui_.message_boxes.clear();
    SubmissionRequest request{.address = Utf8ToWide(server.Origin()) + u"/results",
                              .submit_type = kSubmitHttpPost,
                              .file_name = u"Quiz",
                              .shortcut_suffix = u" Tests",
                              .shortcut_subject = u"Quiz results"};
    server.SetHandler([](const LocalHttpServer::Request&) { return LocalHttpServer::Reply::With(500); });
    for (const char16_t* score : {u"1", u"2"}) {
      request.body = u"<mariveltest>\n<score>" + std::u16string(score) + u"</score>\n</mariveltest>\n";
      EXPECT_EQ(SendWithFallback(app_->TitleData(), request), SubmissionOutcome::KeptOffline);
    }
    // Each of the two submissions shows two messages.
    EXPECT_THAT(ui_.MessageIds(), ElementsAre(32339u, 32018u, 32339u, 32018u)) << "the icon was made";
    const std::vector<fs::path> kept = FilesEndingIn(documents, ".qzr");
    ASSERT_EQ(kept.size(), 2u);
    // Each kept file's name fits in 255 bytes.
    for (const fs::path& file : kept) EXPECT_LE(file.filename().string().size(), 255u);
    // The results' shortcut; other tests of this program may have left the learner data's.
    const std::vector<fs::path> shortcuts = FilesEndingIn(desktop, " Tests.desktop");
    ASSERT_EQ(shortcuts.size(), 1u) << ::testing::PrintToString(shortcuts);
    EXPECT_LE(shortcuts[0].filename().string().size(), 255u);

    std::ifstream entry(shortcuts[0]);
    std::string line, exec;
    while (std::getline(entry, line)) {
      // The last Exec= line is the one taken.
      if (line.starts_with("Exec=")) exec = line.substr(5);
    }
    // Splits the value by the desktop-entry rules for quoting and escapes: the helper's path, then
    // its three options, with no /Q.
    const std::vector<std::string> argv = testsupport::ExecValueArguments(exec);
    ASSERT_EQ(argv.size(), 4u) << exec;
    EXPECT_EQ(argv[1], "/TITLE=" + WideToUtf8(title));
    EXPECT_EQ(argv[2], "/DIR=" + WideToUtf8(GetDocumentsFolder()));
    EXPECT_EQ(argv[3], "/SUBJECT=Quiz results");

    server.SetHandler([](const LocalHttpServer::Request&) { return LocalHttpServer::Reply::With(200); });
    const std::size_t before = server.Requests().size();
    // Runs the real helper with the shortcut's arguments, from the documents folder.
    const platform::ProcessOutcome outcome = platform::GetProcessRunner().RunAndWait(argv, documents.string());
    ASSERT_TRUE(outcome.started) << outcome.error;
    // kHelperAllSent as the exit code means nothing was left.
    EXPECT_EQ(outcome.exit_code, kHelperAllSent);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), before + 2);
    EXPECT_THAT(requests[before].body, ::testing::StartsWith("Score=1&"));
    EXPECT_THAT(requests[before + 1].body, ::testing::StartsWith("Score=2&"));
    EXPECT_TRUE(FilesEndingIn(documents, ".qzr").empty());
    // The helper removes its shortcut once no file of that kind waits.
    EXPECT_TRUE(FilesEndingIn(desktop, " Tests.desktop").empty()) << "the shortcut goes once nothing waits";
  }
  platform::SetHttpTimeouts(timeouts);
}

// The desktop shortcut's Exec= line as the helper's arguments.
std::vector<std::string> ShortcutArguments(const fs::path& shortcut) {
  std::ifstream entry(shortcut);
  std::string line, exec;
  while (std::getline(entry, line)) {
    if (line.starts_with("Exec=")) exec = line.substr(5);
  }
  return testsupport::ExecValueArguments(exec);
}

// Two titles whose names share their first 260 bytes, more than any name can hold: each failed
// submission keeps a file and a shortcut of its own; opened again, a title makes the shortcut
// of its own file only, with its own test's subject; and the helper of one sends only that
// title's results, leaving the other's file and shortcut waiting.
TEST_F(SubmitOfflineTest, LongTitlesThatStartAlikeKeepTheirOwnFilesAndShortcuts) {
  const fs::path desktop = platform::DesktopFolder();
  const fs::path documents = WideToUtf8(GetDocumentsFolder());
  LocalHttpServer server;
  const platform::HttpTimeouts timeouts = platform::SetHttpTimeouts({2000, 3000});
  // 260 bytes, more than a file name can hold, so the two titles differ only past the cut.
  const std::u16string shared(260, u's');
  const std::u16string titles[] = {shared + u" one", shared + u" two"};
  CTitleData& title = app_->TitleData();
  // The offline test's own subject, which the rebuilt shortcut must carry.
  const std::u16string subject = dynamic_cast<CTest&>(*title.FindObjectById(kOfflineTestId)).subject;
  // Builds the shortcut path from the same name function the player uses.
  const auto shortcut = [&](int i) {
    return desktop / (WideToUtf8(ResultsShortcutName(titles[i], TestsShortcutSuffix())) + ".desktop");
  };

  // Every submission fails, so each title keeps a file.
  server.SetHandler([](const LocalHttpServer::Request&) { return LocalHttpServer::Reply::With(500); });
  for (int i = 0; i < 2; ++i) {
    title.GetRoot()->SetName(titles[i]);
    SubmissionRequest request{
        .address = Utf8ToWide(server.Origin()) + u"/results",
        .submit_type = kSubmitHttpPost,
        .body = u"<mariveltest>\n<score>" + Utf8ToWide(std::to_string(i + 1)) + u"</score>\n</mariveltest>\n",
        .file_name = u"Quiz",
        .shortcut_suffix = TestsShortcutSuffix(),
        .shortcut_subject = subject};
    ASSERT_EQ(SendWithFallback(title, request), SubmissionOutcome::KeptOffline);
  }
  ASSERT_EQ(FilesEndingIn(documents, ".qzr").size(), 2u);
  // Names cut to the same start must still differ.
  ASSERT_NE(shortcut(0), shortcut(1));
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(fs::exists(shortcut(i))) << i;
    EXPECT_EQ(ShortcutArguments(shortcut(i)).at(1), "/TITLE=" + WideToUtf8(titles[i])) << "a shortcut of its own";
  }

  // Killed before it made its shortcut, the first title is opened again.
  fs::remove(shortcut(0));
  title.GetRoot()->SetName(titles[0]);
  // Rebuilds shortcuts from the files that wait for this title.
  LeaveShortcutsForWaitingFiles(title);
  ASSERT_TRUE(fs::exists(shortcut(0)));
  const std::vector<std::string> arguments = ShortcutArguments(shortcut(0));
  ASSERT_EQ(arguments.size(), 4u);
  EXPECT_EQ(arguments[1], "/TITLE=" + WideToUtf8(titles[0]));
  EXPECT_EQ(arguments[3], "/SUBJECT=" + WideToUtf8(subject));
  // Only the shortcut for the kind of file that waits is made.
  EXPECT_TRUE(FilesEndingIn(desktop, " Variables.desktop").empty()) << "its test's file is taken for no other kind";

  server.SetHandler([](const LocalHttpServer::Request&) { return LocalHttpServer::Reply::With(200); });
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const std::size_t before = server.Requests().size();
    // Sends for one title at a time.
    const OfflineHelperReport report = SendOfflineFiles({titles[i], GetDocumentsFolder(), u"", false, true});
    EXPECT_TRUE(report.left.empty());
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), before + 1) << "the title's own results only";
    EXPECT_THAT(requests.back().body, ::testing::StartsWith("Score=" + std::to_string(i + 1) + "&"));
    // After the first title, one file is left; after the second, none.
    EXPECT_EQ(FilesEndingIn(documents, ".qzr").size(), std::size_t(1 - i));
    EXPECT_FALSE(fs::exists(shortcut(i)));
    if (i == 0) {
      EXPECT_TRUE(fs::exists(shortcut(1))) << "the other title's shortcut stays while its file waits";
    }
  }
  platform::SetHttpTimeouts(timeouts);
}

// A server that listens on the IPv6 loopback only: results addressed to it by its literal
// address are sent by the player's submission and by the helper.
TEST_F(OfflineHelperTest, AnIpv6LiteralAddressIsSent) {
  // Skipped where the machine has no IPv6 loopback.
  if (!LocalHttpServer::HasIpv6Loopback()) GTEST_SKIP() << "no IPv6 loopback on this machine";
  // The server listens on the IPv6 loopback only.
  LocalHttpServer server(LocalHttpServer::Loopback::Ipv6);
  const std::u16string address = Utf8ToWide(server.Origin()) + u"/results";
  ASSERT_EQ(WriteSubmissionFile(Path("Course: One_Quiz.qzr"), u"<mariveltest>\n<score>80</score>\n</mariveltest>\n",
                                address, kSubmitHttpPost),
            1);
  options_.disconnected = false;
  const OfflineHelperReport report = SendOfflineFiles(options_);
  EXPECT_TRUE(report.left.empty()) << (report.left.empty() ? "" : WideToUtf8(report.left[0].reason));
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].target, "/results");
  // The XML score reaches the server as a form field, with NumQuestions=0 appended.
  EXPECT_EQ(requests[0].body, "Score=80&NumQuestions=0");
  EXPECT_FALSE(fs::exists(folder_ / "Course: One_Quiz.qzr"));
}

TEST_F(OfflineHelperTest, TellsTheLearnerWhatWasSentAndWhatWasKeptAndWhy) {
  // Not quiet, so the helper shows its outcome.
  options_.quiet = false;
  options_.disconnected = false;
  // With nothing waiting the helper still counts as all sent and says so.
  EXPECT_EQ(RunOfflineHelper(options_), kHelperAllSent);
  ASSERT_EQ(ui_.message_boxes.size(), 1u);
  EXPECT_EQ(ui_.message_boxes[0].text, u"No results of \"Course: One\" were waiting to be sent.");
  EXPECT_EQ(ui_.message_boxes[0].caption, u"Submit Results");

  const std::u16string address = Utf8ToWide(server_.Origin()) + u"/results";
  // A port with no listener, so the connection is refused.
  const std::u16string refused =
      u"http://127.0.0.1:" + Utf8ToWide(std::to_string(LocalHttpServer::UnusedPort())) + u"/r";
  // Type 3 is kSubmitHttpPost, as the file written at the top of the document shows.
  ASSERT_EQ(WriteSubmissionFile(Path("Course: One_A.qzr"), u"<mariveltest>\n</mariveltest>\n", address, 3), 1);
  ASSERT_EQ(WriteSubmissionFile(Path("Course: One_B.qzr"), u"<mariveltest>\n</mariveltest>\n", refused, 3), 1);
  ui_.message_boxes.clear();
  EXPECT_EQ(RunOfflineHelper(options_), kHelperSomethingLeft);
  // The sending's own messages are folded into the one summary instead of shown apart.
  ASSERT_EQ(ui_.message_boxes.size(), 1u) << "the sending's own messages become the reason";
  const std::u16string& text = ui_.message_boxes[0].text;
  EXPECT_THAT(WideToUtf8(text), ::testing::StartsWith("Sent 1 result of \"Course: One\".\n\nCould not send 1 result"));
  // The refused file is named with its reason.
  EXPECT_THAT(WideToUtf8(text), ::testing::HasSubstr("\nCourse: One_B.qzr: no answer from the server"));
  // Something left makes the message a warning.
  EXPECT_EQ(ui_.message_boxes[0].flags & platform::MB_ICONMASK, platform::MB_ICONWARNING);

  ui_.message_boxes.clear();
  options_.quiet = true;
  EXPECT_EQ(RunOfflineHelper(options_), kHelperSomethingLeft);
  // Quiet, the same outcome shows nothing.
  EXPECT_TRUE(ui_.message_boxes.empty()) << "quiet";
}

TEST_F(OfflineHelperTest, WhatTheSendingSaysReachesTheLearnerWhenItWent) {
  // The mail recorder reports mail as unavailable.
  testsupport::MailRecorder mail;
  mail.available = false;
  ASSERT_EQ(WriteSubmissionFile(Path("Course: One_Quiz.qzr"), u"Score=80\n", u"tutor@example.org", kSubmitMailText), 1);
  options_.disconnected = false;
  // A mail that could not go is still counted as handled; the sending's message is shown once the
  // helper is done.
  EXPECT_EQ(RunOfflineHelper(options_), kHelperAllSent);
  EXPECT_THAT(ui_.MessageIds(), ElementsAre(32029u)) << "where the file to mail by hand is";
}

// Nor for a result: the learner is told the folder cannot be read and nothing was sent.
TEST_F(OfflineHelperTest, AFolderThatCannotBeReadIsNotTakenForNothingToSend) {
  // A folder that does not exist.
  options_.folder = Path("missing/");
  const OfflineHelperReport report = SendOfflineFiles(options_);
  // Nothing is listed as sent or left; the folder's error is reported instead.
  EXPECT_TRUE(report.left.empty() && report.sent.empty());
  EXPECT_EQ(report.unreadable_folder, u"No such file or directory");
  // The helper still counts this as something left, not as all sent.
  EXPECT_EQ(report.ExitStatus(), kHelperSomethingLeft);
  EXPECT_EQ(HelperOutcomeText(options_, report), u"The folder " + options_.folder +
                                                     u" cannot be read (No such file or directory), so no results "
                                                     u"of \"Course: One\" were sent.");
  // The helper run as a whole gives the same exit status.
  EXPECT_EQ(RunOfflineHelper(options_), kHelperSomethingLeft);
}

TEST_F(OfflineHelperTest, ShortcutsGoOnceNothingOfTheirKindWaits) {
  const fs::path desktop = platform::DesktopFolder();
  fs::create_directories(desktop);
  const fs::path tests = desktop / "Submit Course: One Tests.desktop";
  const fs::path variables = desktop / "Submit Course: One Variables.desktop";
  const fs::path data = desktop / "Submit Course: One Results.desktop";
  // Three shortcuts holding only a header line; just their presence is checked.
  for (const fs::path& shortcut : {tests, variables, data}) std::ofstream(shortcut) << "[Desktop Entry]\n";
  const std::u16string address = Utf8ToWide(server_.Origin()) + u"/results";
  ASSERT_EQ(WriteSubmissionFile(Path("Course: One_Quiz.qzr"), u"<mariveltest>\n</mariveltest>\n", address, 3), 1);
  WriteLearnerData();

  server_.SetHandler([](const LocalHttpServer::Request&) { return LocalHttpServer::Reply::With(500); });
  EXPECT_EQ(RunOfflineHelper(options_), kHelperSomethingLeft);
  // With the server failing, all three shortcuts stay.
  EXPECT_TRUE(fs::exists(tests) && fs::exists(variables) && fs::exists(data)) << "everything still waits";

  server_.SetHandler([](const LocalHttpServer::Request& request) {
    // Results go through, learner data does not.
    return LocalHttpServer::Reply::With(request.target == "/results" ? 200 : 500);
  });
  EXPECT_EQ(RunOfflineHelper(options_), kHelperSomethingLeft);
  // The Tests and the Variables shortcuts both go once no results file is left.
  EXPECT_FALSE(fs::exists(tests));
  EXPECT_FALSE(fs::exists(variables));
  // The learner data's shortcut stays while its file waits.
  EXPECT_TRUE(fs::exists(data)) << "the learner data still waits";

  server_.SetHandler([](const LocalHttpServer::Request&) { return LocalHttpServer::Reply::With(200); });
  EXPECT_EQ(RunOfflineHelper(options_), kHelperAllSent);
  // With everything sent the last shortcut goes too.
  EXPECT_FALSE(fs::exists(data));
}

// A medium unmounted while the helper sends: what waited on it could not be read, and the
// helper says which files (not that all was sent) and keeps their shortcuts; the file sent
// just before stays on the medium, and the helper says so too. A file that another program
// sent and removed meanwhile is not this run's, and is not told.
TEST_F(OfflineHelperTest, FilesThatWentWithTheirMediumAreToldAsNotRead) {
  const fs::path desktop = platform::DesktopFolder();
  fs::create_directories(desktop);
  const fs::path shortcut = desktop / "Submit Course: One Tests.desktop";
  // Where the folder is moved, standing in for the removed medium.
  const fs::path away = folder_.string() + ".away";
  const struct {
    const char* what;
    std::function<void()> while_first_sends;
    std::string lost;  // why the folder is gone; empty when nothing is told
  } cases[] = {
      {"unmounted, its empty mount point left",
       [&] {
         fs::rename(folder_, away);
         // A new empty folder at the old path, like an empty mount point.
         fs::create_directory(folder_);
       },
       "its folder is gone (another folder has its name, as when its medium is removed)"},
      {"unmounted, nothing left at its path", [&] { fs::rename(folder_, away); },
       "its folder is gone (No such file or directory)"},
      {"the second file sent by another program", [&] { fs::remove(folder_ / "Course: One_B.qzr"); }, ""},
  };
  // Each case starts with a fresh folder and the shortcut present.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(away);
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    std::ofstream(shortcut) << "[Desktop Entry]\n";
    const std::u16string address = Utf8ToWide(server_.Origin()) + u"/results";
    const auto now = fs::file_time_type::clock::now();
    // A is older than B, so A is sent first and the damage comes after it.
    for (const auto& [name, age_s] : {std::pair{"Course: One_A.qzr", 60}, std::pair{"Course: One_B.qzr", 30}}) {
      ASSERT_EQ(WriteSubmissionFile(Path(name), u"<mariveltest>\n</mariveltest>\n", address, kSubmitHttpPost), 1);
      fs::last_write_time(folder_ / name, now - std::chrono::seconds(age_s));
    }
    WriteLearnerData();
    // Atomic because the server calls the handler on its own thread.
    std::atomic<int> asked{0};
    server_.SetHandler([&](const LocalHttpServer::Request&) {
      // The folder is damaged while the first request is handled, before the reply is sent.
      if (asked++ == 0) c.while_first_sends();
      return LocalHttpServer::Reply::With(200);
    });
    options_.quiet = false;
    ui_.message_boxes.clear();
    ::testing::internal::CaptureStderr();
    const int status = RunOfflineHelper(options_);
    const std::string lines = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(ui_.message_boxes.size(), 1u);
    const std::string told = WideToUtf8(ui_.message_boxes[0].text);
    if (c.lost.empty()) {
      EXPECT_EQ(status, kHelperAllSent);
      EXPECT_EQ(lines, "");
      // The third case sends A and the learner data; B was removed by another program and is not
      // mentioned.
      EXPECT_EQ(told, "Sent 2 results of \"Course: One\".") << "the first file and the learner data";
      EXPECT_EQ(asked, 2);
      EXPECT_FALSE(fs::exists(shortcut)) << "nothing waits";
      continue;
    }
    EXPECT_EQ(status, kHelperSomethingLeft);
    // Only the first request was made before the folder went.
    EXPECT_EQ(asked, 1);
    // A was sent but could not be removed, and B and the learner data could not be read, each with
    // the same cause.
    EXPECT_EQ(lines, "Course: One_A.qzr: sent, but could not be removed: " + c.lost +
                         "; it would be sent again\n"
                         "Course: One_B.qzr: not sent: could not be read: " +
                         c.lost + "\nCourse_ One.qzu: not sent: could not be read: " + c.lost + "\n");
    EXPECT_THAT(told, ::testing::StartsWith("Sent 1 result of \"Course: One\"."));
    EXPECT_THAT(told, ::testing::HasSubstr("\nCourse: One_A.qzr: " + c.lost));
    EXPECT_THAT(told, ::testing::HasSubstr("Could not send 2 results"));
    EXPECT_THAT(told, ::testing::HasSubstr("\nCourse: One_B.qzr: could not be read: " + c.lost));
    // Not "kept in" the folder: they went with it.
    const std::string why = c.lost.substr(c.lost.find('('));
    const std::string folder = WideToUtf8(options_.folder);
    EXPECT_THAT(told,
                ::testing::HasSubstr("1 result sent could not be removed from " + folder + ", which is gone " + why +
                                     ", so they would be sent again the next time; delete them from it "
                                     "once it is back:\n"));
    EXPECT_THAT(told, ::testing::HasSubstr("Could not send 2 results of \"Course: One\". Their folder " + folder +
                                           " is gone " + why + "; they can be sent once it is back:\n"));
    EXPECT_THAT(told, ::testing::Not(::testing::HasSubstr("kept in")));
    EXPECT_EQ(ui_.message_boxes[0].flags & platform::MB_ICONMASK, platform::MB_ICONWARNING);
    // The shortcut stays because B still waits on the moved folder.
    EXPECT_TRUE(fs::exists(shortcut)) << "the second file still waits on its medium";
    // A was sent but is still on the moved folder.
    EXPECT_TRUE(fs::exists(away / "Course: One_A.qzr")) << "sent, and still on the medium";
    EXPECT_TRUE(fs::exists(away / "Course: One_B.qzr"));
  }
  fs::remove_all(away);
  fs::remove(shortcut);
}

// One naming function for the player and one matching test for the helper, so both agree on every
// name.
TEST(OfflineFileNames, OneNameForThePlayerAndTheHelper) {
  const struct {
    std::u16string title, name;
    int copy;
    std::u16string file;
  } cases[] = {
      {u"Course", u"Quiz", 1, u"Course_Quiz.qzr"},
      {u"A/B:C", u"Quiz", 1, u"A_B:C_Quiz.qzr"},
      {u"Course", u"Unit/1", 2, u"Course_Unit_1 (2).qzr"},
      {u"Course", u"Quiz (2)", 1, u"Course_Quiz (2).qzr"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.file));
    EXPECT_EQ(OfflineResultsFileName(c.title, c.name, c.copy), c.file);
    EXPECT_TRUE(IsOfflineResultsFileOf(c.file, c.title));
  }
  // The colon is kept in results names, so "A_B_C" is not this title's.
  EXPECT_FALSE(IsOfflineResultsFileOf(u"A_B_C_Quiz.qzr", u"A/B:C"));
  // A temporary file is never taken for a results file.
  EXPECT_FALSE(IsOfflineResultsFileOf(u"Course_Quiz.qzr.tmp", u"Course"));
  // A learner-data file's name replaces the colon as well as the slash.
  EXPECT_EQ(LearnerDataFileName(u"A/B:C"), u"A_B_C.qzu");
  std::u16string stem;
  // Reads the copy number and gives the name without it in stem.
  EXPECT_EQ(OfflineResultsCopy(u"Course_Quiz (12).qzr", &stem), 12);
  EXPECT_EQ(stem, u"Course_Quiz");
  // "(1)" reads as copy 1.
  EXPECT_EQ(OfflineResultsCopy(u"Course_Quiz (1).qzr", &stem), 1);
  // A bracket that is not a number counts as copy 1.
  EXPECT_EQ(OfflineResultsCopy(u"Course_Quiz (x).qzr"), 1);
}

// Names too long for a file system are cut at a character's end, within 255 bytes with room for
// the temporary ".tmp"; the copies stay apart, the helper still finds every one by the title,
// and another title's files stay another's.
TEST(OfflineFileNames, TooLongNamesAreCutAndStillFoundByTheirTitle) {
  std::u16string cjk, emoji, ascii(250, u'a');
  // 84 characters of 3 bytes, 252 bytes; the next line makes 70 characters of 4 bytes, 280 bytes.
  for (int i = 0; i < 84; ++i) cjk += static_cast<char16_t>(0x4E00 + i);
  for (int i = 0; i < 70; ++i) emoji += u"\U0001F600";
  const struct {
    const char* why;
    std::u16string title, name;
    // Four copies are tried, so four different names are expected.
    std::size_t names = 4;  // the four copies' names
  } cases[] = {
      {"250 characters", ascii, u"Quiz"},
      {"84 CJK characters, 3 bytes each", cjk, u"Quiz"},
      {"characters outside the BMP, 4 bytes each", emoji, u"Quiz"},
      {"a title that fits and a long test name", u"Course", ascii},
      {"a title that fits only without its underscore", std::u16string(247, u'b'), u"Quiz"},
      // Marked, a cut no longer ends like a copy number.
      {"a cut that would end like a copy number", std::u16string(243, u'c') + u" (2) ccccc", u"Quiz"},
  };
  auto valid_utf8 = [](const std::u16string& text) { return Utf8ToWide(WideToUtf8(text)) == text; };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    std::set<std::u16string> names;
    // Copy numbers of 1 to 5 digits.
    for (const int copy : {1, 2, 12, 10000}) {
      const std::u16string file = OfflineResultsFileName(c.title, c.name, copy);
      // Leaves 4 bytes for ".tmp".
      EXPECT_LE(WideToUtf8(file).size() + 4, 255u) << copy;
      EXPECT_TRUE(valid_utf8(file)) << copy;
      EXPECT_TRUE(file.ends_with(u".qzr"));
      EXPECT_TRUE(IsOfflineResultsFileOf(file, c.title)) << WideToUtf8(file);
      // A title with one more character in front must not claim the file.
      EXPECT_FALSE(IsOfflineResultsFileOf(file, u"x" + c.title)) << WideToUtf8(file);
      names.insert(file);
    }
    EXPECT_EQ(names.size(), c.names) << "each copy has a name of its own";
    const std::u16string data = LearnerDataFileName(c.title);
    EXPECT_LE(WideToUtf8(data).size() + 4, 255u);
    EXPECT_TRUE(valid_utf8(data) && data.ends_with(u".qzu"));
    std::set<std::string> shortcuts;
    // The Tests, Variables and learner-data shortcut names.
    for (const std::u16string& shortcut :
         {ResultsShortcutName(c.title, TestsShortcutSuffix()), ResultsShortcutName(c.title, VariablesShortcutSuffix()),
          LearnerDataShortcutName(c.title)}) {
      // Leaves 15 bytes for the ".desktop" ending and a temporary ending.
      EXPECT_LE(WideToUtf8(shortcut).size() + 15, 255u) << "with \".desktop\" and a temporary ending";
      EXPECT_TRUE(valid_utf8(shortcut));
      shortcuts.insert(WideToUtf8(shortcut));
    }
    EXPECT_EQ(shortcuts.size(), 3u) << "the three shortcuts stay apart";
  }
  // 80 CJK characters are 240 bytes; with "_Quiz.qzr" (9 bytes) and ".tmp" (4) that makes 253, so
  // the title is kept whole.
  EXPECT_EQ(OfflineResultsFileName(cjk.substr(0, 80), u"Quiz"), cjk.substr(0, 80) + u"_Quiz.qzr") << "fits: kept whole";
  // "Submit " (7 bytes), 216 bytes of title and " Tests" (6) make 229; with 15 more that is 244,
  // which fits.
  EXPECT_EQ(ResultsShortcutName(cjk.substr(0, 72), u" Tests"), u"Submit " + cjk.substr(0, 72) + u" Tests")
      << "fits: kept whole";
  // At 80 characters the shortcut name would be 253 bytes, 268 with its endings, so the title is
  // cut to 72 characters and the mark of the whole title is added.
  EXPECT_EQ(ResultsShortcutName(cjk.substr(0, 80), u" Tests"),
            u"Submit " + cjk.substr(0, 72) + Utf8ToWide(NameMark(WideToUtf8(cjk.substr(0, 80)))) + u" Tests");
}
}  // namespace
}  // namespace offlinetest::offline_submission_test
