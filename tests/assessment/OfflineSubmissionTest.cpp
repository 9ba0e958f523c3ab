// Offline results files, the offline-submission helper run by the player, and the helper
// program itself against a server on 127.0.0.1.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "assessment/LearnerDataFile.h"
#include "assessment/OfflineFile.h"
#include "assessment/OfflineHelper.h"
#include "assessment/OfflineSubmission.h"
#include "assessment/SubmitResults.h"
#include "model/CodePage.h"
#include "model/Utilities.h"
#include "platform/system/ChildProcess.h"
#include "platform/system/Folders.h"
#include "platform/system/HttpClient.h"
#include "player/AppCommon.h"
#include "player/OnlineCheck.h"
#include "tests/assessment/OfflineLmsFixture.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/LocalHttpServer.h"

namespace offlinetest {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using testsupport::LocalHttpServer;

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Deciphered(const fs::path& path) {
  std::string bytes;
  EXPECT_TRUE(ReadEncipheredFile(Utf8ToWide(path.string()), bytes)) << path;
  return bytes;
}

class OfflineFolderTest : public testsupport::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    folder_ = fs::path(platform::TemporaryFolder()) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  std::u16string Path(const std::string& name) const { return Utf8ToWide((folder_ / name).string()); }

  fs::path folder_;
};

using WriteSubmissionFileTest = OfflineFolderTest;

TEST_F(WriteSubmissionFileTest, AddressTypeAndBodyEnciphered) {
  const std::u16string path = Path("Course_ One_Quiz.qzr");
  ASSERT_EQ(WriteSubmissionFile(path, u"Score=80\r\nName=Ren\u00e9e\r\n", u"http://lms/post", kSubmitHttpPost), 1);
  EXPECT_EQ(ReadBytes(folder_ / "Course_ One_Quiz.qzr").substr(0, 2), "KV");
  EXPECT_EQ(Deciphered(folder_ / "Course_ One_Quiz.qzr"),
            "<submitto>http://lms/post</submitto>\r\n<submittype>3</submittype>\r\n"
            "Score=80\r\r\nName=Ren\xE9"
            "e\r\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1)
      << "the temporary file is gone";

  // Written again: replaced.
  ASSERT_EQ(WriteSubmissionFile(path, u"<x/>", u"a@b.org", kSubmitMailXml), 1);
  EXPECT_EQ(Deciphered(folder_ / "Course_ One_Quiz.qzr"),
            "<submitto>a@b.org</submitto>\r\n<submittype>2</submittype>\r\n<x/>");
}

TEST_F(WriteSubmissionFileTest, ALinkInPlaceOfTheTemporaryFileIsNotFollowed) {
  std::ofstream(folder_ / "victim") << "keep me";
  fs::create_symlink(folder_ / "victim", folder_ / "r.qzr.tmp");
  ASSERT_EQ(WriteSubmissionFile(Path("r.qzr"), u"body", u"a@b.org", kSubmitMailText), 1);
  EXPECT_EQ(ReadBytes(folder_ / "victim"), "keep me");
  EXPECT_FALSE(fs::exists(fs::symlink_status(folder_ / "r.qzr.tmp")));
}

TEST_F(WriteSubmissionFileTest, AFolderThatIsNotThereLeavesNothing) {
  EXPECT_EQ(WriteSubmissionFile(Path("missing/r.qzr"), u"body", u"a@b.org", kSubmitMailText), 0);
  EXPECT_FALSE(fs::exists(folder_ / "missing"));
}

// Records the programs the player would run and answers from a script.
class RunnerRecorder : public platform::ProcessRunner {
 public:
  RunnerRecorder() : previous_(platform::SetProcessRunner(this)) {}
  ~RunnerRecorder() override { platform::SetProcessRunner(previous_); }
  platform::ProcessOutcome RunAndWait(const std::vector<std::string>& argv, const std::string& folder) override {
    runs.push_back(argv);
    folders.push_back(folder);
    return outcome;
  }
  platform::ProcessOutcome outcome{true, 0, {}};
  std::vector<std::vector<std::string>> runs;
  std::vector<std::string> folders;

 private:
  platform::ProcessRunner* previous_;
};

// The player's side: an application object with the offline title loaded.
class SubmitOfflineTest : public OfflineFolderTest {
 protected:
  void SetUp() override {
    OfflineFolderTest::SetUp();
    app_ = std::make_unique<CAppCommon>();
    app_->SetExecutableFolder(folder_.string());
    ASSERT_TRUE(app_->InitAppCommon());
    const Bytes bytes = OfflineTitle();
    ASSERT_TRUE(app_->TitleData().ReadTitleData(u"", &bytes));
    SetOnlineCheck([this] { return online_; });
    shortcut_ = fs::path(platform::DesktopFolder()) / "Submit Course: One Results.desktop";
    fs::remove(shortcut_);
  }
  void TearDown() override {
    SetOnlineCheck({});
    fs::remove(shortcut_);
    app_.reset();
    OfflineFolderTest::TearDown();
  }

  bool online_ = true;
  fs::path shortcut_;
  ScopedAssessment assessment_;
  std::unique_ptr<CAppCommon> app_;
};

TEST_F(SubmitOfflineTest, OnlineTheHelperRunsWithItsArguments) {
  RunnerRecorder runner;
  SubmitOffline(Path("Course_ One.qzu"));
  ASSERT_EQ(runner.runs.size(), 1u);
  const std::string dir = folder_.string() + "/";
  EXPECT_EQ(runner.runs[0], (std::vector<std::string>{folder_.string() + "/ptxModule.exe", "/TITLE=Course: One",
                                                      "/DIR=" + dir, "/DISCONN", "/Q"}));
  EXPECT_EQ(runner.folders[0], folder_.string());
  EXPECT_FALSE(fs::exists(shortcut_));
  EXPECT_TRUE(ui_.message_boxes.empty());
}

TEST_F(SubmitOfflineTest, AFailingHelperLeavesAShortcutAndSaysSoOnce) {
  RunnerRecorder runner;
  runner.outcome = {true, 1, {}};
  SubmitOffline(Path("Course_ One.qzu"));
  ASSERT_TRUE(fs::exists(shortcut_));
  std::ifstream in(shortcut_);
  const std::string entry(std::istreambuf_iterator<char>(in), {});
  EXPECT_NE(entry.find(" \"/TITLE=Course: One\" /DIR=" + folder_.string() + "/ /DISCONN /Q\n"), std::string::npos)
      << entry;
  ASSERT_THAT(ui_.MessageIds(), ElementsAre(32018u));
  EXPECT_EQ(ui_.message_boxes[0].text.substr(0, 44), u"Marivel could not submit your results at thi");
  EXPECT_TRUE(ui_.message_boxes[0].flags & platform::MB_TOPMOST);

  SubmitOffline(Path("Course_ One.qzu"));
  EXPECT_EQ(ui_.message_boxes.size(), 1u) << "the shortcut was there already";

  fs::remove(shortcut_);
  runner.outcome = {false, -1, "No such file or directory"};
  SubmitOffline(Path("Course_ One.qzu"));
  EXPECT_THAT(ui_.MessageIds(), ElementsAre(32018u, 0u, 32018u));
  EXPECT_EQ(ui_.message_boxes[1].text, u"No such file or directory");
}

TEST_F(SubmitOfflineTest, OfflineOnlyTheShortcutIsLeft) {
  RunnerRecorder runner;
  online_ = false;
  SubmitOffline(Path("Course_ One.qzu"));
  EXPECT_TRUE(runner.runs.empty());
  EXPECT_TRUE(fs::exists(shortcut_));
  EXPECT_THAT(ui_.MessageIds(), ElementsAre(32163u));
}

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
  EXPECT_FALSE(ParseOfflineHelperArguments({u"/TITLE=Course"}, options)) << "no folder";
}

// The helper's work, in this process, against a real server.
class OfflineHelperTest : public OfflineFolderTest {
 protected:
  void SetUp() override {
    OfflineFolderTest::SetUp();
    timeouts_ = platform::SetHttpTimeouts({2000, 3000});
    options_ = {u"Course: One", Path(""), u"Quiz", true, true};
  }
  void TearDown() override {
    platform::SetHttpTimeouts(timeouts_);
    OfflineFolderTest::TearDown();
  }
  // A learner-data file whose unit is submitted to the server.
  void WriteLearnerData() {
    const std::u16string text =
        u"<?xml version=\"1.0\" standalone=\"yes\"?>\n<assignableunit>\n  <id>A001</id>\n"
        u"  <callback>" +
        Utf8ToWide(server_.Origin()) +
        u"/au?x=1&amp;y=2</callback>\n"
        u"  <score>80</score>\n</assignableunit>\n";
    ASSERT_EQ(WriteEncipheredFile(Path("Course_ One.qzu"), TextModeBytes(text)), OfflineWrite::Enciphered);
  }

  LocalHttpServer server_;
  platform::HttpTimeouts timeouts_;
  OfflineHelperOptions options_;
};

TEST_F(OfflineHelperTest, SendsResultsFilesAndLearnerDataAndRemovesThem) {
  const std::u16string address = Utf8ToWide(server_.Origin()) + u"/results";
  ASSERT_EQ(
      WriteSubmissionFile(Path("Course_ One_Quiz.qzr"),
                          u"<mariveltest>\r\n\t<testname>Quiz</testname>\r\n\t<score>80</score>\r\n</mariveltest>\r\n",
                          address, kSubmitHttpPost),
      1);
  std::ofstream(folder_ / "Other title_Quiz.qzr") << "not ours";
  WriteLearnerData();

  EXPECT_EQ(RunOfflineHelper(options_), kHelperAllSent);
  const auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].target, "/results");
  EXPECT_EQ(requests[0].body, "TestName=Quiz&Score=80&NumQuestions=0");
  EXPECT_EQ(requests[1].target, "/au?x=1&y=2");
  EXPECT_EQ(requests[1].headers.at("content-type"), "text/xml; charset=utf-8");
  EXPECT_NE(requests[1].body.find("<score>80</score>\n"), std::string::npos);
  EXPECT_FALSE(fs::exists(folder_ / "Course_ One_Quiz.qzr"));
  EXPECT_FALSE(fs::exists(folder_ / "Course_ One.qzu"));
  EXPECT_TRUE(fs::exists(folder_ / "Other title_Quiz.qzr")) << "another title's file is left alone";
}

TEST_F(OfflineHelperTest, WhatCannotBeSentStaysForTheNextRun) {
  server_.SetHandler([](const LocalHttpServer::Request&) { return LocalHttpServer::Reply::With(500); });
  ASSERT_EQ(WriteSubmissionFile(Path("Course_ One_Quiz.qzr"), u"<mariveltest>\n</mariveltest>\n",
                                Utf8ToWide(server_.Origin()) + u"/results", kSubmitHttpGet),
            1);
  WriteLearnerData();
  std::ofstream(folder_ / "Course: One_Broken.qzr") << "not enciphered";
  EXPECT_EQ(RunOfflineHelper(options_), kHelperSomethingLeft);
  EXPECT_TRUE(fs::exists(folder_ / "Course_ One_Quiz.qzr"));
  EXPECT_TRUE(fs::exists(folder_ / "Course_ One.qzu"));
  EXPECT_TRUE(fs::exists(folder_ / "Course: One_Broken.qzr"));
}

TEST(OfflineResults, ParsedBackFromTheirText) {
  std::u16string address, body;
  int type = 0;
  ASSERT_TRUE(ParseOfflineResults(u"<submitto>a@b.org</submitto>\n<submittype>1</submittype>\nx=1\r\ny=2\r\n", address,
                                  type, body));
  EXPECT_EQ(address, u"a@b.org");
  EXPECT_EQ(type, 1);
  EXPECT_EQ(body, u"x=1\r\ny=2\r\n");
  EXPECT_FALSE(ParseOfflineResults(u"<submitto>a@b.org</submitto>\n<submittype>x</submittype>\n", address, type, body));
  EXPECT_FALSE(ParseOfflineResults(u"<submitto>a@b.org</submitto>\n", address, type, body));
}

// The player runs the real helper program: a learner-data file and a results file reach the
// server, and nothing is left on the desktop.
TEST_F(SubmitOfflineTest, TheRealHelperProgramSendsEverything) {
  const fs::path helper = MARIVEL_SUBMIT_HELPER;
  app_->SetExecutableFolder(helper.parent_path().string());
  LocalHttpServer server;
  const std::u16string text = u"<?xml version=\"1.0\" standalone=\"yes\"?>\n<assignableunit>\n  <callback>" +
                              Utf8ToWide(server.Origin()) + u"/au</callback>\n</assignableunit>\n";
  ASSERT_EQ(WriteEncipheredFile(Path("Course_ One.qzu"), TextModeBytes(text)), OfflineWrite::Enciphered);
  ASSERT_EQ(WriteSubmissionFile(Path("Course: One_Quiz.qzr"), u"<mariveltest>\n</mariveltest>\n",
                                Utf8ToWide(server.Origin()) + u"/results", kSubmitHttpGet),
            1);

  SubmitOffline(Path("Course_ One.qzu"));
  EXPECT_FALSE(fs::exists(shortcut_));
  EXPECT_TRUE(ui_.message_boxes.empty());
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].target, "/results?NumQuestions=0");
  EXPECT_EQ(requests[1].target, "/au");
  EXPECT_FALSE(fs::exists(folder_ / "Course_ One.qzu"));

  // The server is gone: the helper fails and the shortcut is left.
  const std::string origin = server.Origin();
  ASSERT_EQ(WriteEncipheredFile(Path("Course_ One.qzu"), TextModeBytes(text)), OfflineWrite::Enciphered);
  server.SetHandler([](const LocalHttpServer::Request&) { return LocalHttpServer::Reply::With(503); });
  SubmitOffline(Path("Course_ One.qzu"));
  EXPECT_TRUE(fs::exists(shortcut_));
  EXPECT_THAT(ui_.MessageIds(), ElementsAre(32018u));
  EXPECT_TRUE(fs::exists(folder_ / "Course_ One.qzu"));
}

}  // namespace
}  // namespace offlinetest
