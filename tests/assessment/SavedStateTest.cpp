// Saved state end to end: the headless player run twice over one profile. Kept variables come
// back in every mode; in offline LMS mode the pages, units, tests and questions come back too,
// after the learner is asked whether to return to the saved page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assessment/AssessmentRegistration.h"
#include "assessment/ObjQuestion.h"
#include "assessment/OfflineLms.h"
#include "assessment/SavedState.h"
#include "assessment/Test.h"
#include "model/AssignableUnit.h"
#include "model/CWObject.h"
#include "model/TextFormat.h"
#include "objwnd/ObjectWindows.h"
#include "platform/system/ChildProcess.h"
#include "platform/system/Folders.h"
#include "platform/system/LocaleFormat.h"
#include "platform/system/Profile.h"
#include "platform/system/Utf.h"
#include "platform/win/Window.h"
#include "player/OnlineCheck.h"
#include "player/WndPage.h"
#include "player/WndTitle.h"
#include "tests/player/ShellTestSupport.h"
#include "tests/support/FramedTitle.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TitlePackager.h"

namespace shelltest::saved_state_test {
namespace {

using namespace titlewriter;

// Ids of the title's variables and objects. The pages, test and question are nested under units,
// as LmsTitle builds them.
constexpr std::int32_t kColour = 50, kScratch = 51, kAnswer = 53;
constexpr std::int32_t kFirst = 11, kMiddle = 12, kUnitOne = 10, kTest = 20, kQuestionPage = 21, kQuestion = 22;
constexpr std::int32_t kUnitTwo = 30, kLater = 31;
// Negative ids name variables the player supplies itself. The tests only read these variables,
// never define them.
constexpr std::int32_t kLessonLocation = -271, kAiccScore = -274, kAiccTime = -275;
// Colour carries this flag and comes back after a restart, while Scratch, which lacks it, does
// not.
constexpr std::uint32_t kRetained = 0x2000000;
constexpr std::uint32_t kAnswerFlags = 0x10000000 | 0x1000000 | 0x8000000;

// The published text becomes the "Published" entry of the saved state. When that entry differs
// from the title, the offline state is thrown away. QuizAnswer is bound to the question object.
std::vector<VarFields> Variables(const std::u16string& published) {
  return {{.id = kColour, .name = u"Colour", .initial = u"Red", .flags = kRetained},
          {.id = kScratch, .name = u"Scratch", .initial = u"none"},
          {.id = 52, .name = u"PublishDate", .initial = published},
          {.id = kAnswer, .name = u"QuizAnswer", .flags = kAnswerFlags, .bound = kQuestion}};
}

// Two pages, no units.
Bytes PlainTitle() {
  // A plain title with no LMS mode, so only flagged variables are saved. There is no page, unit or
  // question state.
  TitleWriter w("QZU", 10);
  w.Glbl({.next_id = 1000});
  w.Variables(Variables(u"January 5, 2026"));
  w.Plate("TITL", TitleNode(1, u"Kept"));
  w.Plate("PAGE", Node(kFirst, 1, u"First page"));
  // The kept colour is shown on the first page.
  w.Content(kObjectText,
            w.ContentBody(Base(40, kFirst, u"Colour shown"), {.x = 40, .y = 40, .width = 300, .height = 40},
                          w.TextOwn({.text = "colour", .fill = 0xFFFFFF})));
  w.Action(ActionFields{.base = Base(41, 40), .trigger = 5, .main = {.type = 8, .target = 40, .variable = kColour}});
  w.Plate("PAGE", Node(kMiddle, 1, u"Second page"));
  return w.Build();
}

// LMS mode 2: unit one (two pages and a test of one question), unit two (one page).
Bytes LmsTitle(const std::u16string& published = u"January 5, 2026") {
  // Pages 11, 12 and 21 belong to unit one, with 21 inside test 20, and page 31 belongs to unit
  // two. FirstVisit relies on this layout to split the elapsed time between the two units.
  TitleWriter w("QZU", 10);
  w.Glbl({.next_id = 1000, .lms_mode = 2});
  w.Variables(Variables(published));
  w.Plate("TITL", TitleNode(1, u"Course"));
  w.Unit({.plate = Node(kUnitOne, 1, u"Unit one")});
  w.Plate("PAGE", Node(kFirst, kUnitOne, u"Start"));
  w.Plate("PAGE", Node(kMiddle, kUnitOne, u"Middle"));
  w.Test({.plate = Node(kTest, kUnitOne, u"Quiz"), .graded = 1});
  w.Plate("PAGE", Node(kQuestionPage, kTest, u"Question page"));
  w.Question({.base = Base(kQuestion, kQuestionPage, u"Q"),
              .type = 1,
              .variable = kAnswer,
              .choices = {{.flags = 2, .value = u"True"}, {.value = u"False"}}});
  w.Unit({.plate = Node(kUnitTwo, 1, u"Unit two"), .number = 2});
  w.Plate("PAGE", Node(kLater, kUnitTwo, u"Later"));
  return w.Build();
}

// The offline side as a launch file and a learner-data file would make it.
class OfflineLaunch : public IOfflineLmsData {
 public:
  // Records into the owner's log what the player writes to the learner-data file, so tests can
  // check the order and content of what was written.
  class DataFile : public ILearnerDataFile {
   public:
    explicit DataFile(OfflineLaunch& owner) : owner_(owner) {}
    void WriteVariable(const CVariable& variable) override {
      owner_.log.push_back(u"variable " + variable.GetName() + u"=" + variable.GetValue());
    }
    // A unit with no elapsed time is reported as not written and leaves no log line. That is why a
    // visit logs a line only for units the learner spent time in.
    bool WriteUnit(const CAssignableUnit& unit, const std::u16string* location) override {
      if (unit.elapsed_time == 0) return false;
      owner_.log.push_back(u"unit " + unit.GetName() + (location ? u" at " + *location : u""));
      return true;
    }
    void WriteInteractions(const CObjQuestion& question) override {
      owner_.log.push_back(u"interaction " + question.GetName());
    }
    // The path returned here is what SubmitOffline receives, and tests compare it with
    // launch_.submitted.
    std::u16string Finish() override { return u"/docs/Course.qzu"; }

   private:
    OfflineLaunch& owner_;
  };

  // Stands in for reading the launch file. Setting present to false makes the run behave as if no
  // launch file exists, so nothing is treated as offline. prompt_restore only matters when present
  // is true.
  void ReadDisconnectInfo(CTitleData&, const std::u16string& folder) override {
    OfflineLms().offline = present;
    OfflineLms().resume_allowed = present && prompt_restore;
    OfflineLms().interactions_enabled = present;
    folders.push_back(folder);
  }
  // Returning null simulates a learner-data file that cannot be created. The profile must still be
  // saved in that case.
  std::unique_ptr<ILearnerDataFile> CreateLearnerDataFile(CTitleData&) override {
    if (data_file_fails) return nullptr;
    return std::make_unique<DataFile>(*this);
  }
  void SubmitOffline(const std::u16string& path) override { submitted.push_back(path); }

  bool present = true;
  bool prompt_restore = true;
  bool data_file_fails = false;
  std::vector<std::u16string> folders;
  std::vector<std::u16string> log;
  std::vector<std::u16string> submitted;
};

class SavedStateTest : public ShellTest {
 protected:
  // The fake offline side is installed for every test, and the previous one is kept so that
  // UseRealOfflineSide and TearDown can put it back.
  void SetUp() override {
    ShellTest::SetUp();
    RegisterAssessment();
    RegisterObjectWindows();
    platform::SetFormatLocale("en_US");
    OfflineLms() = {};
    previous_offline_ = SetOfflineLmsData(&launch_);
    // Test programs run several tests over one profile.
    for (const char16_t* title : {u"Kept", u"Course", u"Framed"}) {
      // A section name joins the file name and the title name. Sections are cleared for both the
      // packaged player and the loose title file under every title name used here.
      platform::DeleteProfileSection(u"SaveState-packaged.bin(" + std::u16string(title) + u")");
      platform::DeleteProfileSection(u"SaveState-course.qzt(" + std::u16string(title) + u")");
    }
  }
  // The application is destroyed before the offline side is restored, so that any saving done at
  // shutdown still goes to the test's own object.
  void TearDown() override {
    app_.reset();
    SetOfflineLmsData(previous_offline_);
    SetOnlineCheck({});
    UnregisterAssessment();
    OfflineLms() = {};
    platform::SetFormatLocale("");
    ShellTest::TearDown();
  }

  // A fresh process: the application state starts empty.
  void Run(const std::string& path) {
    // Clearing the application, the offline flags and the recorded dialogs means each run's
    // message boxes and beeps are its own. Only the profile carries over between runs.
    app_.reset();
    OfflineLms() = {};
    ui_.message_boxes.clear();
    ui_.beeps.clear();
    ASSERT_TRUE(Start(path));
  }
  void Close() {
    // Closing the frame is one of the two moments the state is written. The other is a page
    // change.
    Frame().Post(platform::WM_CLOSE);
    Pump();
    ASSERT_FALSE(Frame().IsCreated());
  }
  void GoTo(std::int32_t id) {
    // Page changes write the saved state, so the message queue is pumped before the caller reads
    // any entry.
    View().GoToPage(dynamic_cast<CPlate*>(Title().FindObjectById(id)), false, false, true);
    Pump();
  }
  // The virtual clock counts milliseconds. Wait(40) advances it by 40'000 ms.
  void Wait(std::int64_t seconds) { Advance(seconds * 1000); }

  CTitleData& Title() { return app_->TitleData(); }
  CVariable& Var(std::int32_t id) { return *Title().FindVariableById(id); }
  CAssignableUnit& Unit(std::int32_t id) { return *dynamic_cast<CAssignableUnit*>(Title().FindObjectById(id)); }
  CObjQuestion& Question() { return *dynamic_cast<CObjQuestion*>(Title().FindObjectById(kQuestion)); }
  CTest& Test() { return *dynamic_cast<CTest*>(Title().FindObjectById(kTest)); }
  std::int32_t CurrentPage() { return View().GetCurrentPage() ? View().GetCurrentPage()->GetId() : 0; }
  // Reads a key from the section the current test has set in section_. A missing key reads as an
  // empty string.
  std::u16string Entry(const std::u16string& key) { return platform::GetProfileString(section_, key); }

  // A learner's first visit: through unit one and its test to unit two, then away.
  void FirstVisit(const std::string& path) {
    // Time trace: 40 s on the middle page plus 30 s on the question page gives unit one 70 s. Then
    // 20 s on page 31 gives unit two 20 s. The question's interaction time is set directly to 25.
    Run(path);
    GoTo(kMiddle);
    Wait(40);
    GoTo(kQuestionPage);
    Var(kAnswer).SetValue(u"True");
    Question().interaction_time = 25;
    Question().last_interaction = clock_.WallSeconds();
    Wait(30);
    GoTo(kLater);
    Wait(20);
    Close();
  }

  // The launch file, learner-data file and helper of the player itself.
  void UseRealOfflineSide() { SetOfflineLmsData(previous_offline_); }

  OfflineLaunch launch_;
  std::u16string section_;

 private:
  IOfflineLmsData* previous_offline_ = nullptr;
};

// With no launch file, a plain title saves only the flagged variable. Writing "1-5" checks that a
// value that looks like an entry is still stored behind "0-".
TEST_F(SavedStateTest, KeptVariablesSurviveClosingAndReopening) {
  const std::string path = AddTitle("course.qzt", PlainTitle());
  section_ = u"SaveState-course.qzt(Kept)";
  launch_.present = false;
  Run(path);
  Var(kColour).SetValue(u"Blue");
  Var(kScratch).SetValue(u"changed");
  GoTo(kMiddle);
  EXPECT_EQ(Entry(u"VarColour-Value"), u"0-Blue") << "written at the page change";
  EXPECT_EQ(Entry(u"VarScratch-Value"), u"") << "not kept";
  Var(kColour).SetValue(u"1-5");
  Close();
  EXPECT_EQ(Entry(u"VarColour-Value"), u"0-1-5") << "written when the frame closes";

  // The second run reads the profile written by the first. Scratch falls back to its initial text,
  // and no resume question is asked.
  Run(path);
  EXPECT_EQ(Var(kColour).GetValue(), u"1-5");
  EXPECT_EQ(Var(kScratch).GetValue(), u"none");
  EXPECT_EQ(CurrentPage(), kFirst) << "no page is restored in the normal case";
  EXPECT_TRUE(ui_.message_boxes.empty());
  EXPECT_TRUE(ui_.beeps.empty());
  EXPECT_EQ(launch_.folders.back(), platform::Utf8ToWide(folder_ + "/")) << "the launch file's folder";
}

// The title is appended to a copy of the player executable. Its state is kept under the section of
// that executable's file name, and the launch file is looked for in the player's folder.
TEST_F(SavedStateTest, AppendedTitleKeepsItsStateUnderThePlayersName) {
  titlepackager::PackageSpec spec;
  spec.title_name = u"Kept";
  spec.entries = {{.name = u"title.qzt", .flags = kPackageTitle, .bytes = PlainTitle()}};
  const std::string player = folder_ + "/packaged.bin";
  ASSERT_NE(titlepackager::PackageExecutable(platform::ExecutablePath(), player, spec), 0u);
  SetPackageExecutablePath(player);
  section_ = u"SaveState-packaged.bin(Kept)";
  launch_.present = false;
  Run("");
  ASSERT_TRUE(app_->IsEmbedded());
  Var(kColour).SetValue(u"Green");
  Close();
  EXPECT_EQ(Entry(u"VarColour-Value"), u"0-Green");

  Run("");
  EXPECT_EQ(Var(kColour).GetValue(), u"Green");
  EXPECT_EQ(launch_.folders.back(), platform::Utf8ToWide(folder_ + "/")) << "the player's folder";
}

TEST_F(SavedStateTest, DamagedOrForeignEntriesLeaveTheVariableAsItWas) {
  const std::string path = AddTitle("course.qzt", PlainTitle());
  section_ = u"SaveState-course.qzt(Kept)";
  launch_.present = false;
  // Each pair gives a stored entry and the value expected after restarting. An entry without a
  // kind prefix, or with a payload that cannot be read, keeps the initial "Red". "7-x" yields the
  // text after the dash.
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"Blue", u"Red"}, {u"x", u"Red"}, {u"1-abc", u"Red"}, {u"4-", u"Red"},
      {u"0-", u""},      {u"7-x", u"x"}, {u"2-1e9", u"Red"}, {u"99999999999999999999", u"Red"},
  };
  for (const auto& [entry, value] : cases) {
    SCOPED_TRACE(std::string(entry.begin(), entry.end()));
    platform::WriteProfileString(section_, u"VarColour-Value", entry);
    Run(path);
    EXPECT_EQ(Var(kColour).GetValue(), value);
    EXPECT_EQ(CurrentPage(), kFirst);
  }
}

// After FirstVisit the section holds the page (31), the published text, the time of each unit, the
// test's flags as a decimal number (32 is 0x20), the question's time and the answer behind "0-".
// The data file receives its lines in the order of the log.
TEST_F(SavedStateTest, OfflineResumeAnsweredYesReturnsToTheSavedPage) {
  const std::string path = AddTitle("course.qzt", LmsTitle());
  section_ = u"SaveState-course.qzt(Course)";
  FirstVisit(path);
  EXPECT_EQ(Entry(u"Page"), u"31");
  EXPECT_EQ(Entry(u"Published"), u"January 5, 2026");
  EXPECT_EQ(Entry(u"AU1-Time"), u"70");
  EXPECT_EQ(Entry(u"AU2-Time"), u"20");
  EXPECT_EQ(Entry(u"Var20-Value"), u"32") << "the test's flags";
  EXPECT_EQ(Entry(u"Quest22-Time"), u"25");
  EXPECT_EQ(Entry(u"VarQuizAnswer-Value"), u"0-True");
  EXPECT_EQ(launch_.submitted, std::vector<std::u16string>{u"/docs/Course.qzu"});
  EXPECT_EQ(launch_.log, (std::vector<std::u16string>{u"variable Colour=Red", u"variable Quiz_Score=0",
                                                      u"unit Unit one", u"unit Unit two at 31", u"interaction Q"}))
      << "kept variables and test scores, the units with their time, the questions of tests";

  // The queued answer is used by the resume question, which must be the only message box, a yes/no
  // with a question beep.
  ui_.AnswerNextMessageBox(platform::IDYES);
  Run(path);
  ASSERT_EQ(ui_.MessageIds(), std::vector<std::uint32_t>{32019});
  EXPECT_EQ(ui_.message_boxes[0].flags & 0xF, std::uint32_t(platform::MB_YESNO));
  EXPECT_EQ(ui_.beeps, std::vector<std::uint32_t>{platform::BEEP_QUESTION});
  EXPECT_EQ(CurrentPage(), kLater);
  EXPECT_EQ(Var(kLessonLocation).GetValue(), u"31");
  EXPECT_EQ(Var(kAnswer).GetValue(), u"True");
  EXPECT_EQ(Unit(kUnitOne).elapsed_time, 70);
  EXPECT_EQ(Unit(kUnitTwo).elapsed_time, 20);
  EXPECT_EQ(Var(kAiccTime).GetValue(), u"00:00:20");
  EXPECT_EQ(Question().interaction_time, 25);
  EXPECT_EQ(Test().test_flags, 0x20u);
  // Quiz_Score comes back with this value after the restore.
  EXPECT_EQ(Title().FindVariableByName(u"Quiz_Score", nullptr, u"")->GetValue(), u"100");

  // Unit two's time goes on from 20 seconds.
  Wait(40);
  GoTo(kLater);
  EXPECT_EQ(Unit(kUnitTwo).elapsed_time, 60);
  EXPECT_EQ(Var(kAiccTime).GetValue(), u"00:01:00");
  EXPECT_EQ(Var(kAiccScore).GetValue(), u"0");
}

// When no learner-data file can be created, nothing is logged or submitted. The profile still
// receives the page and unit two's 20 s counted up to closing.
TEST_F(SavedStateTest, LeavingWithoutALearnerDataFileStillSavesTheProfile) {
  const std::string path = AddTitle("course.qzt", LmsTitle());
  section_ = u"SaveState-course.qzt(Course)";
  launch_.data_file_fails = true;
  FirstVisit(path);
  EXPECT_TRUE(launch_.submitted.empty());
  EXPECT_TRUE(launch_.log.empty());
  EXPECT_EQ(Entry(u"AU2-Time"), u"20") << "the time since the last page change is kept";
  EXPECT_EQ(Entry(u"Page"), u"31");
}

// Records the helper program runs instead of starting them.
class HelperRecorder : public platform::ProcessRunner {
 public:
  HelperRecorder() : previous_(platform::SetProcessRunner(this)) {}
  ~HelperRecorder() override { platform::SetProcessRunner(previous_); }
  platform::ProcessOutcome RunAndWait(const std::vector<std::string>& argv, const std::string&) override {
    runs.push_back(argv);
    return {true, 0, {}};
  }
  std::vector<std::vector<std::string>> runs;

 private:
  platform::ProcessRunner* previous_;
};

// A launch file with prompt_restore true makes the player ask on the next run. The helper runs
// exactly once on closing, and because it is only recorded, the learner-data file stays in the
// documents folder.
TEST_F(SavedStateTest, RealLaunchFileAsksOnceAndLeavesTheLearnerData) {
  const std::string path = AddTitle("course.qzt", LmsTitle());
  section_ = u"SaveState-course.qzt(Course)";
  WriteFile(folder_ + "/ims_disconn.xml", [] {
    const std::string text =
        "<disconnectinfo>\r\n<metadata>\r\n<cmi>\r\n<core>\r\n<student_id>S-42</student_id>\r\n"
        "</core>\r\n<evaluation>\r\n<course_id>C-7</course_id>\r\n<interactions>true</interactions>\r\n"
        "<prompt_restore>true</prompt_restore>\r\n</evaluation>\r\n</cmi>\r\n</metadata>\r\n"
        "</disconnectinfo>\r\n";
    return Bytes(text.begin(), text.end());
  }());
  // The file is removed first because the documents folder may hold one from an earlier run.
  const std::filesystem::path data = std::filesystem::path(platform::DocumentsFolder()) / "Course.qzu";
  std::filesystem::remove(data);
  UseRealOfflineSide();
  SetOnlineCheck([] { return true; });
  HelperRecorder helper;

  FirstVisit(path);
  EXPECT_TRUE(std::filesystem::exists(data)) << "the learner data is left for the helper";
  ASSERT_EQ(helper.runs.size(), 1u);
  EXPECT_EQ(helper.runs[0].back(), "/Q");
  EXPECT_EQ(OfflineLms().student_id, u"S-42");
  EXPECT_EQ(OfflineLms().course_id, u"C-7");

  ui_.AnswerNextMessageBox(platform::IDYES);
  Run(path);
  EXPECT_EQ(ui_.MessageIds(), std::vector<std::uint32_t>{32019});
  EXPECT_EQ(CurrentPage(), kLater);
  EXPECT_EQ(Unit(kUnitOne).elapsed_time, 70);
}

// The launch file holds XML text, "&" written "&amp;" or as a character reference: the
// player reads the values as they are meant, keeps them in the learner-data file, and the real
// helper posts that file to the address the launch file gives.
TEST_F(SavedStateTest, EscapedLaunchFileValuesReachTheHelperAndItsServerAsMeant) {
  const std::string path = AddTitle("course.qzt", LmsTitle());
  section_ = u"SaveState-course.qzt(Course)";
  testsupport::LocalHttpServer server;
  WriteFile(folder_ + "/ims_disconn.xml", [&] {
    // &amp;, &#38; and &#x33; must be read as "&", "&" and "3". &#8364; has to reach the server
    // percent-encoded as UTF-8.
    const std::string text = "<disconnectinfo>\r\n<metadata>\r\n<submitto>" + server.Origin() +
                             "/au/&#8364;?x=1&amp;y=2&#38;z=&#x33;</submitto>\r\n<cmi>\r\n<core>\r\n"
                             "<student_id>S&amp;42</student_id>\r\n</core>\r\n<evaluation>\r\n"
                             "<course_id>R&amp;D &lt;7&gt;</course_id>\r\n</evaluation>\r\n</cmi>\r\n"
                             "</metadata>\r\n</disconnectinfo>\r\n";
    return Bytes(text.begin(), text.end());
  }());
  // Separate documents and desktop folders let the test check that both are empty once the helper
  // has sent the data.
  UseOwnUserFolders();
  std::filesystem::copy_file(MARIVEL_SUBMIT_HELPER, folder_ + "/ptxModule.exe",
                             std::filesystem::copy_options::overwrite_existing);
  UseRealOfflineSide();
  SetOnlineCheck([] { return true; });

  FirstVisit(path);
  EXPECT_EQ(OfflineLms().student_id, u"S&42");
  EXPECT_EQ(OfflineLms().course_id, u"R&D <7>");
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u) << "the helper posted the learner data";
  // The euro sign, kept in the learner-data file as a character reference, goes out as UTF-8.
  std::string target = requests[0].target;
  // The target is lowercased so that the case of the percent-escapes does not matter.
  std::transform(target.begin(), target.end(), target.begin(), [](unsigned char ch) { return std::tolower(ch); });
  EXPECT_EQ(target, "/au/%e2%82%ac?x=1&y=2&z=3");
  EXPECT_NE(requests[0].body.find("<student_id>S&amp;42</student_id>"), std::string::npos) << requests[0].body;
  EXPECT_NE(requests[0].body.find("<course_id>R&amp;D &lt;7&gt;</course_id>"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(documents_ + "/Course.qzu")) << "sent, so no longer kept";
  EXPECT_FALSE(std::filesystem::exists(desktop_ + "/Submit Course Results.desktop"));
}

// Answering no only skips the return to the saved page. Variables, unit times and question times
// are still restored.
TEST_F(SavedStateTest, OfflineResumeAnsweredNoStaysOnTheFirstPage) {
  const std::string path = AddTitle("course.qzt", LmsTitle());
  section_ = u"SaveState-course.qzt(Course)";
  FirstVisit(path);

  ui_.AnswerNextMessageBox(platform::IDNO);
  Run(path);
  EXPECT_EQ(ui_.MessageIds(), std::vector<std::uint32_t>{32019});
  EXPECT_EQ(CurrentPage(), kFirst);
  EXPECT_EQ(Var(kAnswer).GetValue(), u"True") << "variables come back";
  EXPECT_EQ(Unit(kUnitOne).elapsed_time, 70) << "units come back";
  EXPECT_EQ(Question().interaction_time, 25) << "questions come back";
}

// Opening an empty file while a restored title is open must clear the restored flag and the
// current unit. Opening the course again asks once more.
TEST_F(SavedStateTest, AnotherTitleOpenedInTheSameRunIsRestoredBeforeItIsSaved) {
  const std::string path = AddTitle("course.qzt", LmsTitle());
  const std::string damaged = AddTitle("damaged.qzt", Bytes{});
  section_ = u"SaveState-course.qzt(Course)";
  FirstVisit(path);

  ui_.AnswerNextMessageBox(platform::IDYES);
  Run(path);
  ASSERT_EQ(CurrentPage(), kLater);
  ASSERT_NE(CurrentAssignableUnit(Title()), nullptr);
  // A title that cannot be read leaves nothing restored and no unit of the closed title current.
  app_->OpenDocumentFile(damaged);
  EXPECT_FALSE(OfflineLms().restored);
  EXPECT_EQ(OfflineLms().current_unit_id, 0);
  Wait(10);
  app_->OpenDocumentFile(path);
  Pump();
  EXPECT_TRUE(OfflineLms().restored);
  EXPECT_EQ(ui_.MessageIds(), (std::vector<std::uint32_t>{32019, 32005, 32019}));
  // The 10 s spent with the unreadable file open is not added, because unit two's time was saved
  // when the course closed.
  EXPECT_EQ(Unit(kUnitTwo).elapsed_time, 20) << "the time saved when the first title closed";
}

TEST_F(SavedStateTest, TestFlagsComeBackFromTheirEntryElseStayAsTheTitleHasThem) {
  // The test-flags entry replaces the title's flags when it parses, even as 0. A missing entry or
  // one that is not a number leaves the title's 0x20 in place.
  const struct {
    const char* why;
    std::optional<std::u16string> entry;
    std::uint32_t flags;
  } cases[] = {
      {"results recorded", u"34", 0x22},
      {"cleared by the learner's run", u"0", 0},
      {"no entry: the title's own flags", std::nullopt, 0x20},
      {"a damaged entry: the title's own flags", u"x", 0x20},
  };
  const std::string path = AddTitle("course.qzt", LmsTitle());
  section_ = u"SaveState-course.qzt(Course)";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    // The section is cleared so each case starts from a fresh first visit, after which one entry
    // is rewritten or removed.
    platform::DeleteProfileSection(section_);
    FirstVisit(path);
    if (c.entry) {
      platform::WriteProfileString(section_, u"Var20-Value", *c.entry);
    } else {
      platform::DeleteProfileEntry(section_, u"Var20-Value");
    }
    ui_.AnswerNextMessageBox(platform::IDYES);
    Run(path);
    ASSERT_EQ(CurrentPage(), kLater) << "the saved state was used";
    EXPECT_EQ(Test().test_flags, c.flags);
  }
}

// A missing page, a page that is not a number, or a different published text each make the saved
// offline state unusable. It is deleted without a question, and closing writes fresh entries for
// the first page.
TEST_F(SavedStateTest, OfflineStateThatCannotBeUsedIsDeletedWithoutAsking) {
  struct Case {
    const char* why;
    std::u16string key, value;
  };
  const Case cases[] = {
      {"the saved page is gone", u"Page", u"9999"},
      {"the saved page is not a number", u"Page", u"later"},
      {"the title was published again", u"Published", u"March 1, 2026"},
  };
  const std::string path = AddTitle("course.qzt", LmsTitle());
  section_ = u"SaveState-course.qzt(Course)";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    platform::DeleteProfileSection(section_);
    FirstVisit(path);
    platform::WriteProfileString(section_, c.key, c.value);
    Run(path);
    EXPECT_TRUE(ui_.message_boxes.empty());
    EXPECT_EQ(CurrentPage(), kFirst);
    EXPECT_EQ(Var(kAnswer).GetValue(), u"");
    EXPECT_EQ(Unit(kUnitOne).elapsed_time, 0);
    EXPECT_EQ(Question().interaction_time, 0);
    EXPECT_EQ(Entry(u"AU2-Time"), u"0") << "deleted, then saved afresh on the first page";
    EXPECT_EQ(Entry(u"Quest22-Time"), u"0");
    EXPECT_EQ(Entry(u"Page"), u"11");
  }
}

// State saved on the first page is restored with no question, and the 15 s waited there comes back
// as unit one's time and the time variable.
TEST_F(SavedStateTest, OfflineStateOnTheFirstPageIsRestoredWithoutAsking) {
  const std::string path = AddTitle("course.qzt", LmsTitle());
  section_ = u"SaveState-course.qzt(Course)";
  Run(path);
  Var(kAnswer).SetValue(u"False");
  Wait(15);
  Close();

  Run(path);
  EXPECT_TRUE(ui_.message_boxes.empty());
  EXPECT_EQ(Var(kAnswer).GetValue(), u"False");
  EXPECT_EQ(Unit(kUnitOne).elapsed_time, 15);
  EXPECT_EQ(Var(kAiccTime).GetValue(), u"00:00:15");
}

// Without a launch file the run is not offline. LMS mode 2 still writes the page, but no unit
// entries. On return neither the page nor the unflagged answer is used.
TEST_F(SavedStateTest, LmsModeWithoutALaunchFileRestoresOnlyKeptVariables) {
  const std::string path = AddTitle("course.qzt", LmsTitle());
  section_ = u"SaveState-course.qzt(Course)";
  launch_.present = false;
  Run(path);
  Var(kColour).SetValue(u"Blue");
  Var(kAnswer).SetValue(u"True");
  GoTo(kLater);
  Close();
  EXPECT_EQ(Entry(u"Page"), u"31") << "LMS mode 2 saves the page";
  EXPECT_EQ(Entry(u"AU1-Time"), u"") << "unit entries only offline";
  EXPECT_TRUE(launch_.submitted.empty());

  Run(path);
  EXPECT_TRUE(ui_.message_boxes.empty());
  EXPECT_EQ(CurrentPage(), kFirst);
  EXPECT_EQ(Var(kColour).GetValue(), u"Blue");
  EXPECT_EQ(Var(kAnswer).GetValue(), u"") << "not kept";
}

// SaveTestInteractions writes the entries at once, without a page change or close. The flags are
// written as decimal (0x22 is 34), and the interaction moment is the question's last_interaction
// formatted as a long.
TEST_F(SavedStateTest, SubmittedTestWritesItsFlagsAndQuestionTimes) {
  const std::string path = AddTitle("course.qzt", LmsTitle());
  section_ = u"SaveState-course.qzt(Course)";
  launch_.present = false;
  Run(path);
  Test().test_flags |= kTestResultsRecorded;
  Question().interaction_time = 12;
  SaveTestInteractions(Title(), Test());
  EXPECT_EQ(Entry(u"Var20-Value"), u"34");
  EXPECT_EQ(Entry(u"Quest22-Time"), u"12");
  EXPECT_EQ(Entry(u"Quest22-InteractionTime"), std::u16string(FormatText(u"%ld", {Question().last_interaction})));
}

TEST_F(SavedStateTest, OfflineFramedTitleShowsEveryFramesPageAgain) {
  // Three frames of two pages each. The first pages shown are 11, 21 and 31.
  FramedTitleSpec spec = StandardFramedTitle(2);
  spec.lms_mode = 2;
  for (FrameSpec& frame : spec.frames) frame.pages = 2;
  const std::string path = AddTitle("course.qzt", BuildFramedTitle(spec));
  section_ = u"SaveState-course.qzt(Framed)";
  // Lists the current page id of each pane, or 0 for an empty pane. It returns an empty list when
  // the page host is not a framed title window.
  const auto shown = [&] {
    std::vector<std::int32_t> pages;
    auto* frames = dynamic_cast<CWndTitle*>(View().GetPageHost());
    for (int n = 0; frames && n < frames->PaneCount(); ++n) {
      const CPlate* page = frames->PanePage(n)->GetCurrentPage();
      pages.push_back(page ? page->GetId() : 0);
    }
    return pages;
  };
  Run(path);
  ASSERT_EQ(shown(), (std::vector<std::int32_t>{11, 21, 31}));
  for (std::size_t i = 0; i < 3; ++i) GoTo(FramePageId(i) + 1);
  // The page being gone to is saved for its frame at the page change. A framed title keeps one
  // entry per frame and writes no Page entry.
  EXPECT_EQ(Entry(u"Frame2"), u"32") << "the page being gone to counts for its frame";
  Close();
  EXPECT_EQ(Entry(u"Frame0"), u"12");
  EXPECT_EQ(Entry(u"Frame1"), u"22");
  EXPECT_EQ(Entry(u"Frame2"), u"32");
  EXPECT_EQ(Entry(u"Page"), u"");

  ui_.AnswerNextMessageBox(platform::IDYES);
  Run(path);
  EXPECT_EQ(ui_.MessageIds(), std::vector<std::uint32_t>{32019});
  EXPECT_EQ(shown(), (std::vector<std::int32_t>{12, 22, 32}));
  // After a restore, the lesson location lists each frame's page, separated by semicolons.
  EXPECT_EQ(Var(kLessonLocation).GetValue(), u"12;22;32");

  // A frame page that is gone: nothing is restored, and the entries of four frames go.
  Close();
  // One frame entry names a page that does not exist, and one entry names a fourth frame that the
  // title lacks.
  platform::WriteProfileString(section_, u"Frame1", u"999");
  platform::WriteProfileString(section_, u"Frame3", u"11");
  Run(path);
  EXPECT_TRUE(ui_.message_boxes.empty());
  EXPECT_EQ(shown(), (std::vector<std::int32_t>{11, 21, 31}));
  EXPECT_EQ(Entry(u"Frame3"), u"");
}

}  // namespace
}  // namespace shelltest::saved_state_test
