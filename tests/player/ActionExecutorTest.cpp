/*
 * Exercises the action executor against a small headless title. Each test loads the title that
 * ExecutorTitle builds, then either runs action items straight away through a TestView or posts
 * them as requests. It then checks what the fake UI, the view's log and the launcher recorder
 * captured. Run executes at once, while PostActionRequest only queues, and Pump or Advance drive
 * the event loop and timers, so the ordering tests depend on which one is used. TearDown empties
 * the shared executor queue so nothing queued by one test reaches the next, and RecordingFlows
 * swaps itself in as the active flows object for its lifetime.
 */
#include "player/ActionExecutor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "model/Action.h"
#include "model/TitleRandom.h"
#include "platform/system/Folders.h"
#include "player/ActionGroups.h"
#include "tests/model/TitleReaderTestSupport.h"
#include "tests/player/ExecutorTestView.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/LauncherRecorder.h"

namespace action_executor_test {

namespace {

using ::testing::ElementsAre;
using namespace titlewriter;
using executortest::TestView;

// Ids of the four variables that ExecutorTitle declares; tests look them up with FindVariableById
// through Var.
constexpr std::int32_t kScore = 500, kOther = 501, kAicc = 502, kMessage = 503;
// Object ids of the first group, its delayed member and the group that runs itself; the plain
// members use 41 to 43 and the looping group's members use 46 and 47.
constexpr std::int32_t kGroup = 40, kDelayed = 44, kLoop = 45;

// Fields of a display-message action with the given text, used as the main item of every group
// member below.
ActionItemFields Message(std::u16string text) { return {.type = kActionDisplayMessage, .text = std::move(text)}; }

// A page with an action group of three plain members and one delayed member, a group whose
// last member runs the group again without a delay, and variables.
Bytes ExecutorTitle(std::int32_t lms_mode = 0) {
  TitleWriter writer("QZT", 10);
  // lms_mode is stored in the global record; the exit test builds a second title with 2 to reach
  // the unit-scoring path.
  writer.Glbl({.lms_mode = lms_mode});
  // The initial values are relied on: score starts at 5 and other at 7, so adding other to score
  // gives 12, and msg's value is what VAR(msg) expands to.
  writer.Variables({{.id = kScore, .name = u"score", .initial = u"5"},
                    {.id = kOther, .name = u"other", .initial = u"7"},
                    {.id = kAicc, .name = u"aicc", .initial = u"a", .flags = 0x100},
                    {.id = kMessage, .name = u"msg", .initial = u"from variable"}});
  // The title node has id 1 and page 11 sits under it; both groups hang off page 11.
  writer.Plate("TITL", TitleNode(1));
  writer.Plate("PAGE", Node(11, 1));
  writer.Group("OGRP", Base(kGroup, 11));
  writer.Action({.base = Base(41, kGroup), .main = Message(u"one")});
  writer.Action({.base = Base(42, kGroup), .main = Message(u"two")});
  writer.Action({.base = Base(43, kGroup), .main = Message(u"three")});
  // This 500 ms delay is the time the group and restart tests advance the clock by.
  writer.Action({.base = Base(kDelayed, kGroup), .main = Message(u"delayed"), .delay = 500});
  writer.Group("OGRP", Base(kLoop, 11));
  writer.Action({.base = Base(46, kLoop), .main = Message(u"round")});
  // This member targets its own group, so every round of kLoop queues another round.
  writer.Action({.base = Base(47, kLoop), .main = {.type = kActionRunGroup, .target = kLoop}});
  return writer.Build();
}

// Flows that note what reaches them in the view's log.
class RecordingFlows : public IActionFlows {
 public:
  // Installs itself as the active flows and remembers the one it replaced; the destructor puts
  // that one back, so nested instances must be destroyed in reverse order.
  explicit RecordingFlows(std::vector<std::string>& log) : log_(log), previous_(SetActionFlows(this)) {}
  ~RecordingFlows() override { SetActionFlows(previous_); }
  // Logs the action type number, letting a test see which types reach RunFlow.
  void RunFlow(IActionView&, CWndPage*, const CActionItem& item, const ActionRecord&) override {
    log_.push_back("flow " + std::to_string(item.action_type));
  }
  void ScoreUnitWithoutTests(IActionView&) override { log_.push_back("score unit"); }
  void PrintCurrentPage(IActionView&, CWndPage*) override { log_.push_back("print"); }
  // Fixed answers keep new windows and choice areas out of the runs.
  bool OpensInNewWindow(const CPlate&) override { return false; }
  std::optional<platform::Rect> MatchingChoiceArea(const CBaseObject&) override { return std::nullopt; }

 private:
  std::vector<std::string>& log_;
  IActionFlows* previous_;
};

class ActionExecutorTest : public testsupport::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    // An ASSERT in SetUp ends the test if the built title fails to load.
    ASSERT_TRUE(readertest::Load(title_, ExecutorTitle()).ok);
    // The temporary folder becomes the title folder, so relative names in Launch and GoTo resolve
    // against files that MakeFile writes there.
    folder_ = platform::TemporaryFolder();
    title_.SetTitleFolder(platform::Utf8ToWide(folder_));
  }
  void TearDown() override {
    // Drops any requests or held items a test left in the shared queue.
    ExecutorQueue::Shared().Clear();
    HeadlessTest::TearDown();
  }

  // Precondition: id names a variable declared in ExecutorTitle, since the lookup result is
  // dereferenced directly.
  CVariable& Var(std::int32_t id) { return *title_.FindVariableById(id); }
  CActionItem Item(std::int32_t type, std::u16string text = {}) {
    CActionItem item;
    item.action_type = type;
    item.text = std::move(text);
    return item;
  }
  // Texts of the message boxes in the order they were shown.
  std::vector<std::u16string> Messages() const {
    std::vector<std::u16string> texts;
    for (const auto& box : ui_.message_boxes) texts.push_back(box.text);
    return texts;
  }
  // Writes content to name inside the title folder and returns the full path, which the launch
  // tests compare with the launcher's argument.
  std::string MakeFile(const std::string& name, const std::string& content = "x") {
    const std::string path = folder_ + "/" + name;
    std::ofstream(path) << content;
    return path;
  }

  CTitleData title_;
  std::string folder_;
  // Members initialise in declaration order, so title_ exists before view_ is built from it.
  TestView view_{title_};
  testsupport::LauncherRecorder launcher_;
};

// The main item's conditions choose between it and the else item; the else item's own
// conditions are not asked.
TEST_F(ActionExecutorTest, ConditionsChooseTheMainOrTheElseItem) {
  // Builds an enabled list with one test, score equals the literal; score starts at 5, so u"5"
  // holds and u"6" fails.
  const auto condition = [&](const char16_t* literal) {
    CConditionList list;
    list.flags = kConditionsEnabled;
    auto item = std::make_unique<CConditionItem>();
    item->variable = CVariableRef(title_.FindVariableById(kScore));
    item->literal = literal;
    item->op = kConditionEqual;
    list.items.push_back(std::move(item));
    return list;
  };
  ActionRecord holds(Item(kActionDisplayMessage, u"main"));
  holds.main_item->conditions = condition(u"5");
  holds.else_item = Item(kActionDisplayMessage, u"else");
  ExecuteActionRequest(view_, std::move(holds), nullptr);

  ActionRecord fails(Item(kActionDisplayMessage, u"main"));
  fails.main_item->conditions = condition(u"6");
  fails.else_item = Item(kActionDisplayMessage, u"else");
  // The else item's own failing condition does not stop it from showing.
  fails.else_item->conditions = condition(u"6");
  ExecuteActionRequest(view_, std::move(fails), nullptr);

  ActionRecord without_else(Item(kActionDisplayMessage, u"main"));
  without_else.main_item->conditions = condition(u"6");
  // Failing conditions with no else item show nothing, which leaves only two messages in all.
  ExecuteActionRequest(view_, std::move(without_else), nullptr);

  EXPECT_THAT(Messages(), ElementsAre(u"main", u"else"));
}

TEST_F(ActionExecutorTest, DisplayMessageShowsTheTextOrTheNamedVariable) {
  view_.Run(Item(kActionDisplayMessage, u"Hello"));
  view_.Run(Item(kActionDisplayMessage, u"VAR(msg)"));
  // An unknown variable name leaves the text exactly as written.
  view_.Run(Item(kActionDisplayMessage, u"VAR(nothing)"));
  EXPECT_THAT(Messages(), ElementsAre(u"Hello", u"from variable", u"VAR(nothing)"));
  // A plain message uses the information icon and stays topmost.
  EXPECT_EQ(ui_.message_boxes[0].flags, platform::MB_ICONINFORMATION | platform::MB_TOPMOST);
}

TEST_F(ActionExecutorTest, TwoRequestsPostedDuringAMessageRunAfterItInOrder) {
  // Lets the fake message box pump the event loop while open, so posted requests get delivered
  // during it.
  ui_.SetDispatchWhileOpen(true);
  CAction* group_member = dynamic_cast<CAction*>(title_.FindObjectById(41));
  ASSERT_NE(group_member, nullptr);
  // The box's nested loop delivers the two posted requests; they wait for the box.
  PostActionRequest(view_, ActionRecord(Item(kActionDisplayMessage, u"box")), nullptr);
  PostActionRequest(view_, ActionRecord(Item(kActionDisplayMessage, u"first")), nullptr);
  PostActionRequest(view_, ActionRecord(Item(kActionDisplayMessage, u"second")), nullptr);
  Pump();
  EXPECT_THAT(Messages(), ElementsAre(u"box", u"first", u"second"));
  // Nothing is still held once the box has closed.
  EXPECT_EQ(ExecutorQueue::Shared().HeldCount(), 0u);
}

TEST_F(ActionExecutorTest, ModifyVariableDrawsRandAndTakesASourceVariable) {
  CActionItem draw = Item(kActionModifyVariable, u"RAND(1,1000)");
  draw.variable = CVariableRef(title_.FindVariableById(kScore));
  // Seeding with the same value twice must reproduce the same draw.
  SeedTitleRandom(77);
  view_.Run(draw);
  const std::u16string first = Var(kScore).GetValue();
  SeedTitleRandom(77);
  view_.Run(draw);
  EXPECT_EQ(Var(kScore).GetValue(), first) << "the draw comes from the title's seeded generator";
  const std::int64_t value = std::stoll(platform::WideToUtf8(first));
  EXPECT_GE(value, 1);
  EXPECT_LE(value, 1000);

  CActionItem add = Item(kActionModifyVariable);
  add.variable = CVariableRef(title_.FindVariableById(kScore));
  // Adds other's value to score: 5 plus 7 gives 12.
  add.variable_operation = kVarOpAdd;
  add.target_kind = kTargetKindVariable;
  add.second_variable = CVariableRef(title_.FindVariableById(kOther));
  Var(kScore).SetValue(u"5");
  view_.Run(add);
  EXPECT_EQ(Var(kScore).GetValue(), u"12");

  CActionItem unlisted = Item(kActionModifyVariable, u"1");
  // Id 9999 matches no declared variable.
  unlisted.variable = CVariableRef::FromStored(title_, 9999, true);
  view_.Run(unlisted);  // names no variable: nothing happens
  EXPECT_EQ(Var(kScore).GetValue(), u"12");
}

// aicc is declared with flags 0x100; its changed value survives the reset while score goes back to
// its initial 5.
TEST_F(ActionExecutorTest, ResetAllVariablesKeepsLmsVariables) {
  Var(kScore).SetValue(u"90");
  Var(kAicc).SetValue(u"changed");
  view_.Run(Item(kActionResetAllVariables));
  EXPECT_EQ(Var(kScore).GetValue(), u"5");
  EXPECT_EQ(Var(kAicc).GetValue(), u"changed");
}

TEST_F(ActionExecutorTest, ActionGroupMembersRunAfterTheCurrentStepInOrder) {
  CActionItem group = Item(kActionRunGroup);
  group.target = title_.FindObjectById(kGroup);
  // The posted message comes after all three plain members, and the delayed member only shows once
  // 500 ms pass.
  PostActionRequest(view_, ActionRecord(group), nullptr);
  PostActionRequest(view_, ActionRecord(Item(kActionDisplayMessage, u"posted after")), nullptr);
  Pump();
  EXPECT_THAT(Messages(), ElementsAre(u"one", u"two", u"three", u"posted after"));
  Advance(500);
  EXPECT_THAT(Messages(), ElementsAre(u"one", u"two", u"three", u"posted after", u"delayed"));
}

TEST_F(ActionExecutorTest, RunningAGroupAgainRestartsTheDelayedMembersTimer) {
  CActionItem delayed = Item(kActionRunGroup);
  delayed.target = title_.FindObjectById(kDelayed);
  // Runs at 0 ms and again at 300 ms; the restarted timer fires at 800 ms, so at 600 ms nothing
  // has shown yet.
  view_.Run(delayed);
  Advance(300);
  view_.Run(delayed);
  Advance(300);
  EXPECT_TRUE(Messages().empty()) << "the second run restarted the 500 ms delay";
  Advance(200);
  // The extra 2000 ms confirms the first run's timer never fires on its own.
  Advance(2000);
  EXPECT_THAT(Messages(), ElementsAre(u"delayed")) << "it fires once";
}

// Each round of a group that runs itself queues the next one; run straight on, they would never
// end and nothing else would run. Rounds after the first wait for the event loop instead.
TEST_F(ActionExecutorTest, AGroupThatRunsItselfGoesRoundOnTheEventLoop) {
  CActionItem loop = Item(kActionRunGroup);
  loop.target = title_.FindObjectById(kLoop);
  // The first round runs at once; each later round waits kGroupRoundMs.
  view_.Run(loop);
  PostActionRequest(view_, ActionRecord(Item(kActionDisplayMessage, u"posted meanwhile")), nullptr);
  Pump();
  EXPECT_THAT(Messages(), ElementsAre(u"round", u"posted meanwhile"));
  Advance(kGroupRoundMs);
  EXPECT_THAT(Messages(), ElementsAre(u"round", u"posted meanwhile", u"round"));
  Advance(10 * kGroupRoundMs);
  // 13 = round, posted meanwhile, the second round, then ten more rounds.
  EXPECT_EQ(Messages().size(), 13u);
  // The group stops when the view goes: nothing is left to run.
  view_.Destroy();
  Advance(10 * kGroupRoundMs);
  EXPECT_EQ(Messages().size(), 13u);
}

TEST_F(ActionExecutorTest, LaunchHandsThePathOverAsOneArgument) {
  // The name holds a space, a semicolon and quotes; the launcher must get it as one argument
  // carrying the title-folder path.
  const std::string odd = MakeFile("my doc; \"quoted\".txt");
  view_.Run(Item(kActionLaunch, u"my doc; \"quoted\".txt"));
  Var(kMessage).SetValue(u"my doc; \"quoted\".txt");
  // VAR(msg) expands to the same name, giving an identical start.
  view_.Run(Item(kActionLaunch, u"VAR(msg)"));
  EXPECT_EQ(launcher_.starts, (std::vector<std::vector<std::string>>{{"xdg-open", odd}, {"xdg-open", odd}}));
  // Successful starts show no message box.
  EXPECT_TRUE(ui_.message_boxes.empty());
}

TEST_F(ActionExecutorTest, LaunchOfAMissingFileOrAFailedStartSaysSo) {
  // First a missing file, then an existing file whose start is made to fail through fail_with.
  view_.Run(Item(kActionLaunch, u"missing.txt"));
  MakeFile("there.txt");
  launcher_.fail_with = "no desktop opener";
  view_.Run(Item(kActionLaunch, u"there.txt"));
  EXPECT_THAT(Messages(), ElementsAre(u"Could not start application or document: missing.txt",
                                      u"Could not start application or document: there.txt"));
  // Both failures use the same message id and the error icon.
  EXPECT_THAT(ui_.MessageIds(), ElementsAre(32020u, 32020u));
  EXPECT_EQ(ui_.message_boxes[0].flags, platform::MB_ICONERROR | platform::MB_TOPMOST);
}

TEST_F(ActionExecutorTest, LaunchOfAPackagedResourceWritesItsCopyFirst) {
  auto resource = std::make_shared<CRes>(title_);
  // The stored path uses a backslash, yet the launched path is under files_folder with forward
  // slashes.
  resource->SetStoredPath(u"media\\guide.pdf");
  title_.AddResource(resource);
  const std::string copies = folder_ + "/copies";
  std::filesystem::create_directories(copies + "/media");
  std::ofstream(copies + "/media/guide.pdf") << "%PDF";
  view_.files_folder = platform::Utf8ToWide(copies);
  CActionItem launch = Item(kActionLaunch);
  launch.flags = kActionFlagLaunchResource;
  launch.resource = CResRef(resource);
  view_.Run(launch);
  // The view is asked to write the temporary copy before the launcher starts it.
  EXPECT_THAT(view_.log, ElementsAre("write temporary copy"));
  EXPECT_EQ(launcher_.starts, (std::vector<std::vector<std::string>>{{"xdg-open", copies + "/media/guide.pdf"}}));
}

TEST_F(ActionExecutorTest, WebAddressesAndMailAddressesOpenAsOneArgument) {
  const std::string page = MakeFile("page.html");
  // Each case gives an action type, its text, and the single argument the launcher must receive.
  const struct {
    std::int32_t type;
    const char16_t* text;
    std::string argument;
  } cases[] = {
      {kActionGoTo, u"http://example.org/a b;\"c\"", "http://example.org/a b;\"c\""},
      {kActionGoTo, u"page.html", page},               // a file in the title folder
      {kActionGoTo, u"nothing.html", "nothing.html"},  // no such file: the text itself
      {kActionGoTo, u"VAR(msg)", "from variable"},
      {kActionMailTo, u"a b@example.org", "mailto:a b@example.org"},
      {kActionMailTo, u"VAR(msg)", "mailto:from variable"},
  };
  for (const auto& c : cases) {
    CActionItem item = Item(c.type, c.text);
    // Every case sets the web-address kind, including the mail actions.
    item.target_kind = kGoToWebAddress;
    // Cleared per case so each comparison sees only that case's start.
    launcher_.starts.clear();
    view_.Run(item);
    EXPECT_EQ(launcher_.starts, (std::vector<std::vector<std::string>>{{"xdg-open", c.argument}}))
        << platform::WideToUtf8(c.text);
  }
}

TEST_F(ActionExecutorTest, AnotherTitleFileThatIsMissingOrEmptyShowsTheDataMessage) {
  // An empty file, and one holding the text QZT that the view is asked to open.
  MakeFile("empty.qzt", "");
  const std::string other = MakeFile("other.qzt", "QZT");
  CActionItem item = Item(kActionGoTo, u"missing.qzt");
  item.target_kind = kGoToTitleFile;
  view_.Run(item);
  item.text = u"empty.qzt";
  view_.Run(item);
  EXPECT_THAT(ui_.MessageIds(), ElementsAre(32017u, 32017u));
  EXPECT_EQ(ui_.message_boxes[0].text, u"Data file is invalid or corrupted!");
  // Neither the missing nor the empty file reached the view.
  EXPECT_TRUE(view_.log.empty());

  item.text = u"other.qzt";
  view_.Run(item);
  ASSERT_THAT(view_.log, ElementsAre(::testing::EndsWith("other.qzt")));
  EXPECT_EQ(ui_.message_boxes.size(), 2u);
  // With the view's open failing, the same file leads to the data message.
  view_.open_succeeds = false;
  view_.Run(item);
  EXPECT_THAT(ui_.MessageIds(), ElementsAre(32017u, 32017u, 32017u)) << "a file that leaves no title open";
}

TEST_F(ActionExecutorTest, ExitClosesTheFrameScoringTheUnitInLmsMode2) {
  view_.Run(Item(kActionExit));
  EXPECT_THAT(view_.log, ElementsAre("close frame"));

  CTitleData lms;
  ASSERT_TRUE(readertest::Load(lms, ExecutorTitle(2)).ok);
  // lms_view and flows are locals and are destroyed in reverse order, so flows restores the
  // previous flows before the view goes.
  TestView lms_view(lms);
  RecordingFlows flows(lms_view.log);
  // In mode 2 the unit is scored before the frame closes; in full screen the second exit only
  // closes.
  lms_view.Run(Item(kActionExit));
  lms_view.full_screen = true;
  lms_view.Run(Item(kActionExit));
  EXPECT_THAT(lms_view.log, ElementsAre("score unit", "close frame", "close frame"));
}

TEST_F(ActionExecutorTest, AClosingViewNeitherNavigatesNorExits) {
  // While closing, navigation and exit are skipped but messages still show.
  view_.closing = true;
  CActionItem first = Item(kActionGoTo);
  first.target_kind = kGoToNode;
  first.target = title_.FindObjectById(11);
  view_.Run(first);
  view_.Run(Item(kActionExit));
  view_.Run(Item(kActionDisplayMessage, u"still shown"));
  EXPECT_TRUE(view_.log.empty());
  EXPECT_THAT(Messages(), ElementsAre(u"still shown"));
}

TEST_F(ActionExecutorTest, SubmissionTypesAndPrintingGoToTheirFlows) {
  RecordingFlows flows(view_.log);
  // Type 17 reaches PrintCurrentPage; every other listed type reaches RunFlow.
  for (std::int32_t type : {12, 13, 14, 15, 16, 17, 19, 24, 25}) view_.Run(Item(type));
  EXPECT_THAT(view_.log, ElementsAre("flow 12", "flow 13", "flow 14", "flow 15", "flow 16", "print", "flow 19",
                                     "flow 24", "flow 25"));
}

TEST_F(ActionExecutorTest, UnknownTypesDoNothing) {
  // None of these values produces a log entry, a box or a start.
  for (std::int32_t type : {-1, 30, 0x1000, 0x1003}) view_.Run(Item(type, u"x"));
  EXPECT_TRUE(view_.log.empty());
  EXPECT_TRUE(ui_.message_boxes.empty());
  EXPECT_TRUE(launcher_.starts.empty());
}

}  // namespace

}  // namespace action_executor_test
