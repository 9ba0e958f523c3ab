/*
 * Tests how executor commands reach object windows: show, hide and toggle, playback, move, size,
 * progress, change contents and Flash commands. SetUp loads a title built in memory, creates one
 * RecordingObjectWindow for each object that has a window, and registers it in the TestView's map
 * under its model object. Each window appends "<id> <what>" to one shared log. Tests run action
 * items through view_.Run and then check the log, the window geometry and the title's variables.
 * TearDown clears the shared executor queue so queued work does not carry into the next test.
 */
#include "player/ObjectCommands.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/CWObject.h"
#include "player/WndObject.h"
#include "tests/model/TitleReaderTestSupport.h"
#include "tests/player/ExecutorTestView.h"
#include "tests/support/HeadlessApp.h"

namespace object_commands_test {

namespace {

using ::testing::ElementsAre;
using namespace titlewriter;
using executortest::TestView;

// Variable ids. Their initial values drive the expected numbers: x is 40, y is 30, percent is 50,
// choice is "blue" and answer is "old".
constexpr std::int32_t kX = 500, kY = 501, kPercent = 502, kChoice = 503, kAnswer = 504;
// Object ids. Each window is named after its id, so these are also the numbers at the start of
// every log entry, such as "24 hide".
constexpr std::int32_t kImage = 20, kVideo = 21, kText = 22, kGroup = 23, kLeft = 24, kRight = 25, kBar = 26;
constexpr std::int32_t kRadios = 27, kRed = 28, kBlue = 29, kEntry = 30;

// An object window that records what the executor asks of it and shows and hides at once.
class RecordingObjectWindow : public CWndObject, public IProgressControl, public IRadioControl {
 public:
  // Creates the native window at once as a child of parent at rect, hidden when visible is false,
  // so IsVisible and WindowRect are meaningful from the start.
  RecordingObjectWindow(std::string name, std::vector<std::string>& log, platform::Window& parent, platform::Rect rect,
                        bool visible)
      : name_(std::move(name)), log_(log) {
    platform::WindowParams params;
    params.parent = &parent;
    params.rect = rect;
    params.visible = visible;
    platform::Window::Create(params);
  }
  ~RecordingObjectWindow() override { Destroy(); }

  // The comma operator logs first and then really shows or hides the window, so IsVisible changes
  // at once and the toggle test can read it afterwards.
  void Show() override { Note("show"), platform::Window::Show(true); }
  void Hide() override { Note("hide"), platform::Window::Show(false); }
  // Play sets playing and returns true; Stop and Pause clear it and return true. playing is what a
  // toggle sees, which gives the play, pause, play sequence in the playback test.
  bool Play() override { return Note("play"), playing = true; }
  bool Stop() override { return Note("stop"), playing = false, true; }
  bool Pause() override { return Note("pause"), playing = false, true; }
  bool IsPlaying() override { return playing; }
  // Notes the runtime size when the object is marked sized as it lays itself out.
  void AdjustToSize() override {
    // model is null until SetUp assigns it. The runtime size is logged only once the object is
    // marked sized, so a video sized to 40x20 logs "21 adjust to 40x20".
    if (model && model->sized) {
      Note("adjust to " + std::to_string(model->runtime_size.x) + "x" + std::to_string(model->runtime_size.y));
    } else {
      Note("adjust");
    }
  }
  void ChangeContents(CRes*) override { Note("contents"); }
  // Logs the variable's value converted to UTF-8, for example "22 variable blue" for the choice
  // variable.
  void ShowVariable(CVariable* variable) override { Note("variable " + platform::WideToUtf8(variable->GetValue())); }
  void GotoFrame(int frame) override { Note("frame " + std::to_string(frame)); }
  void TGotoLabel(const std::u16string& target, const std::u16string& label) override {
    Note("label " + platform::WideToUtf8(target) + " " + platform::WideToUtf8(label));
  }
  void SetVariable(const std::u16string& name, const std::u16string& value) override {
    Note("set " + platform::WideToUtf8(name) + "=" + platform::WideToUtf8(value));
  }
  // Answers "4" whatever the name, so a Flash get of level added to x (40) yields "44".
  void GetVariable(const std::u16string& name, CVariable* variable) override {
    Note("get " + platform::WideToUtf8(name));
    variable->SetValue(u"4");
  }
  // Always returns "returned" through result, which the Flash call test expects to land in its
  // second variable.
  void CallFunction(const std::u16string& name, const std::u16string& argument, CVariable* result) override {
    Note("call " + platform::WideToUtf8(name) + "(" + platform::WideToUtf8(argument) + ")");
    result->SetValue(u"returned");
  }
  void Step() override { Note("step"); }
  void SetValue(int value) override { Note("value " + std::to_string(value)); }
  void SetChecked(bool checked) override { Note(checked ? "checked" : "unchecked"); }

  bool playing = false;
  // Set by SetUp right after construction and read only by AdjustToSize.
  const CCWObject* model = nullptr;

 private:
  // Each entry is "<name> <what>", where name is the decimal object id.
  void Note(const std::string& what) { log_.push_back(name_ + " " + what); }
  std::string name_;
  // A reference to the fixture's log. The fixture declares windows_ after log_, so every window is
  // destroyed before the log it writes to.
  std::vector<std::string>& log_;
};

Bytes CommandsTitle() {
  TitleWriter w("QZT", 10);
  w.Variables({{.id = kX, .name = u"x", .initial = u"40"},
               {.id = kY, .name = u"y", .initial = u"30"},
               {.id = kPercent, .name = u"percent", .initial = u"50"},
               {.id = kChoice, .name = u"choice", .initial = u"blue"},
               {.id = kAnswer, .name = u"answer", .initial = u"old"}});
  w.Plate("TITL", TitleNode(1));
  w.Plate("PAGE", Node(11, 1));
  // Every content object is 100x50 at the given corner under the given parent, which keeps the
  // geometry expectations simple to derive.
  const auto content = [&](std::int32_t kind, std::int32_t id, std::int32_t parent, int x, int y) {
    w.Content(kind, w.ContentBody(Base(id, parent), {.x = x, .y = y, .width = 100, .height = 50}, w.NewRecord()));
  };
  content(kObjectImage, kImage, 11, 10, 10);
  content(kObjectVideo, kVideo, 11, 200, 10);
  content(kObjectText, kText, 11, 10, 300);
  // The group on page 11 holds kLeft at (100, 200) and kRight at (150, 120), so its corner is
  // (100, 120), the smallest x and y of its members.
  w.Group("OGRP", Base(kGroup, 11));
  content(kObjectImage, kLeft, kGroup, 100, 200);
  content(kObjectImage, kRight, kGroup, 150, 120);
  // The progress bar has no geometry of its own; the tests only log its step and value calls.
  w.Content(kObjectProgressBar, w.ContentBody(Base(kBar, 11), {}, w.ProgressBarOwn({})));
  // The radio group is bound to the answer variable. The buttons are named "red" and "blue", and
  // ChangeContents matches those names against the choice value.
  w.Object("RGRP", w.RadioGroupBody({.base = Base(kRadios, 11), .variable = kAnswer}));
  w.FormElement("RADO", w.FormElementBody(Base(kRed, kRadios, u"red")));
  w.FormElement("RADO", w.FormElementBody(Base(kBlue, kRadios, u"blue")));
  w.FormElement("ENTY", w.FormElementBody(Base(kEntry, 11)));
  return w.Build();
}

class ObjectCommandsTest : public testsupport::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ASSERT_TRUE(readertest::Load(title_, CommandsTitle()).ok);
    // Only objects that get a window are listed. The group and radio group have none, so commands
    // aimed at them must reach their members. kRight starts hidden so that a toggle swaps the two
    // group members.
    for (std::int32_t id : {kImage, kVideo, kText, kLeft, kRight, kBar, kRed, kBlue, kEntry}) {
      auto* model = dynamic_cast<CCWObject*>(title_.FindObjectById(id));
      ASSERT_NE(model, nullptr) << id;
      const ObjectRect rect = model->GetRect();
      windows_.push_back(std::make_unique<RecordingObjectWindow>(
          std::to_string(id), log_, view_, platform::Rect{rect.left, rect.top, rect.right, rect.bottom}, id != kRight));
      windows_.back()->model = model;
      // Windows are keyed by their model pointer. Window() looks them up again with at(), which
      // throws for an id that has no window.
      view_.windows[model] = windows_.back().get();
    }
  }
  void TearDown() override {
    ExecutorQueue::Shared().Clear();
    HeadlessTest::TearDown();
  }

  // target is whatever FindObjectById returns. The tests also pass 0 and the page id 11 to show
  // that such targets produce no log entries.
  CActionItem Item(std::int32_t type, std::int32_t target) {
    CActionItem item;
    item.action_type = type;
    item.target = title_.FindObjectById(target);
    return item;
  }
  RecordingObjectWindow& Window(std::int32_t id) {
    return static_cast<RecordingObjectWindow&>(*view_.windows.at(title_.FindObjectById(id)));
  }
  CVariableRef Var(std::int32_t id) { return CVariableRef(title_.FindVariableById(id)); }

  CTitleData title_;
  // Declared after title_ because it is constructed from it.
  TestView view_{title_};
  std::vector<std::string> log_;
  std::vector<std::unique_ptr<RecordingObjectWindow>> windows_;
};

TEST_F(ObjectCommandsTest, ShowHideAndToggleReachEveryMemberOfAGroup) {
  // The log shows that the group toggle reached both members. The page and id 0 add no entries.
  view_.Run(Item(kActionToggleShow, kGroup));  // kLeft visible, kRight hidden: they swap
  view_.Run(Item(kActionHide, kImage));
  view_.Run(Item(kActionShow, kImage));
  view_.Run(Item(kActionShow, 11));  // a page is no object to show
  view_.Run(Item(kActionHide, 0));
  EXPECT_THAT(log_, ElementsAre("24 hide", "25 show", "20 hide", "20 show"));
  EXPECT_FALSE(Window(kLeft).IsVisible());
  EXPECT_TRUE(Window(kRight).IsVisible());
}

TEST_F(ObjectCommandsTest, PlaybackCommandsAndTheirToggle) {
  // Three toggles give play, pause, play, because a toggle pauses rather than stops. Pause on the
  // group and play on the radio group each reach both members.
  view_.Run(Item(kActionTogglePlay, kVideo));
  view_.Run(Item(kActionTogglePlay, kVideo));
  view_.Run(Item(kActionTogglePlay, kVideo));
  view_.Run(Item(kActionStop, kVideo));
  view_.Run(Item(kActionPause, kGroup));
  view_.Run(Item(kActionPlay, kRadios));
  EXPECT_THAT(log_,
              ElementsAre("21 play", "21 pause", "21 play", "21 stop", "24 pause", "25 pause", "28 play", "29 play"));
}

TEST_F(ObjectCommandsTest, MoveToAtOnceTakesItsPlaceFromVariablesAndExpressions) {
  // Variables win over numbers: x_number 999 is ignored and the window moves to (40, 30). The
  // object also records moved and its runtime position.
  CActionItem move = Item(kActionMoveTo, kImage);
  move.variable = Var(kX);
  move.second_variable = Var(kY);
  move.x_number = 999;
  view_.Run(move);
  EXPECT_EQ(Window(kImage).WindowRect().left, 40);
  EXPECT_EQ(Window(kImage).WindowRect().top, 30);
  auto* image = dynamic_cast<CCWObject*>(title_.FindObjectById(kImage));
  EXPECT_TRUE(image->moved);
  EXPECT_EQ(image->runtime_position, (ObjectPoint{40, 30}));

  // Without variables, x comes from x_number (5). y_expression RAND(7,7) wins over y_number 999.
  CActionItem numbers = Item(kActionMoveTo, kImage);
  numbers.x_number = 5;
  numbers.y_expression = u"RAND(7,7)";
  numbers.y_number = 999;
  view_.Run(numbers);
  EXPECT_EQ(Window(kImage).WindowRect().left, 5);
  EXPECT_EQ(Window(kImage).WindowRect().top, 7);
}

TEST_F(ObjectCommandsTest, MoveToOnAGroupKeepsTheMembersInPlaceRelativeToEachOther) {
  // Moving the group's corner (100, 120) to (0, 0) shifts every member by (-100, -120): kLeft goes
  // from (100, 200) to (0, 80) and kRight from (150, 120) to (50, 0).
  CActionItem move = Item(kActionMoveTo, kGroup);
  move.x_number = 0;
  move.y_number = 0;
  view_.Run(move);  // the group's corner is (100, 120)
  EXPECT_EQ(Window(kLeft).WindowRect().left, 0);
  EXPECT_EQ(Window(kLeft).WindowRect().top, 80);
  EXPECT_EQ(Window(kRight).WindowRect().left, 50);
  EXPECT_EQ(Window(kRight).WindowRect().top, 0);
}

TEST_F(ObjectCommandsTest, SizeToAtOnceFromVariablesOrAPercentage) {
  // Width comes from the x variable (40) and height from y_number (20).
  CActionItem size = Item(kActionSizeTo, kVideo);
  size.variable = Var(kX);
  size.y_number = 20;
  view_.Run(size);
  EXPECT_EQ(Window(kVideo).WindowRect().Width(), 40);
  EXPECT_EQ(Window(kVideo).WindowRect().Height(), 20);
  auto* video = dynamic_cast<CCWObject*>(title_.FindObjectById(kVideo));
  EXPECT_TRUE(video->sized);
  EXPECT_EQ(video->runtime_size, (ObjectPoint{40, 20}));

  // With the percent flag, 50 applied to 100x50 gives 50x25.
  CActionItem half = Item(kActionSizeTo, kImage);
  half.flags = kActionFlagSizePercent;
  half.text = u"50";
  view_.Run(half);
  EXPECT_EQ(Window(kImage).WindowRect().Width(), 50);
  EXPECT_EQ(Window(kImage).WindowRect().Height(), 25);
  half.text.clear();
  // The second run applies the percent variable (50) to the current 50x25. That gives 25x12.5,
  // truncated to 12.
  half.variable = Var(kPercent);  // 50 of what is left
  view_.Run(half);
  EXPECT_EQ(Window(kImage).WindowRect().Width(), 25);
  EXPECT_EQ(Window(kImage).WindowRect().Height(), 12);
  // A video lays itself out at its new size; other objects are marked once they are sized.
  EXPECT_THAT(log_, ElementsAre("21 adjust to 40x20", "20 adjust", "20 adjust to 25x12"));
}

TEST_F(ObjectCommandsTest, ProgressBarsStepAndTakeValues) {
  // Each later source wins over the one before: x_number 3, then x_expression 6, then variable x
  // (40). A step aimed at an image adds nothing to the log.
  view_.Run(Item(kActionStepProgress, kBar));
  CActionItem set = Item(kActionSetProgress, kBar);
  set.x_number = 3;
  view_.Run(set);
  set.x_expression = u"RAND(6,6)";
  view_.Run(set);
  set.variable = Var(kX);
  view_.Run(set);
  view_.Run(Item(kActionStepProgress, kImage));  // not a progress bar
  EXPECT_THAT(log_, ElementsAre("26 step", "26 value 3", "26 value 6", "26 value 40"));
}

TEST_F(ObjectCommandsTest, ChangeContentsShowsAVariableOrChecksTheMatchingRadioButton) {
  // The text object shows the choice. For the radios, choice "blue" checks blue, unchecks red and
  // writes "blue" into answer. "green" matches no button, so both are unchecked and answer becomes
  // empty.
  CActionItem text = Item(kActionChangeContents, kText);
  text.variable = Var(kChoice);
  view_.Run(text);
  CActionItem radios = Item(kActionChangeContents, kRadios);
  radios.variable = Var(kChoice);
  view_.Run(radios);
  EXPECT_EQ(title_.FindVariableById(kAnswer)->GetValue(), u"blue");
  title_.FindVariableById(kChoice)->SetValue(u"green");
  view_.Run(radios);
  EXPECT_EQ(title_.FindVariableById(kAnswer)->GetValue(), u"") << "no button matched";
  CActionItem image = Item(kActionChangeContents, kImage);
  image.variable = Var(kChoice);
  view_.Run(image);  // images show no variable
  EXPECT_THAT(log_, ElementsAre("22 variable blue", "28 unchecked", "29 checked", "28 unchecked", "29 unchecked"));
}

TEST_F(ObjectCommandsTest, FlashCommandsMapToTheWindowsOperations) {
  // Each case gives a Flash command code and the single log line it must produce. Where an
  // expression is given, it replaces the Flash name or value.
  const struct {
    std::int32_t command;
    const char16_t* expression;
    std::string expected;
  } cases[] = {
      {0, u"", "20 frame 12"},  // the Flash name as the frame number
      {0, u"RAND(3,3)", "20 frame 3"},
      {3, u"", "20 label / 12"},
      {4, u"", "20 set 12=literal"},
      {4, u"RAND(2,2)", "20 set 12=2"},
      {6, u"", "20 play"},
      {7, u"", "20 stop"},
      {8, u"", "20 pause"},
      {9, u"", "20 call 12(literal)"},
  };
  for (const auto& c : cases) {
    // The log is cleared before every case so each expects exactly one entry.
    log_.clear();
    CActionItem flash = Item(kActionFlashCommand, kImage);
    flash.command = c.command;
    flash.flash_name = u"12";
    flash.flash_value = u"literal";
    flash.x_expression = c.expression;
    view_.Run(flash);
    EXPECT_THAT(log_, ElementsAre(c.expected)) << c.command;
  }
}

TEST_F(ObjectCommandsTest, FlashResultsReachTheVariables) {
  // Command 5 reads level from the window ("4") and applies the add operation to x (40), leaving
  // "44". Command 9 has no Flash value, so the call logs an empty argument and its result goes
  // into the second variable.
  CActionItem get = Item(kActionFlashCommand, kImage);
  get.command = 5;
  get.flash_name = u"level";
  get.variable = Var(kX);
  get.variable_operation = kVarOpAdd;
  view_.Run(get);
  EXPECT_EQ(title_.FindVariableById(kX)->GetValue(), u"44");

  CActionItem call = Item(kActionFlashCommand, kImage);
  call.command = 9;
  call.flash_name = u"f";
  call.second_variable = Var(kAnswer);
  view_.Run(call);
  EXPECT_EQ(title_.FindVariableById(kAnswer)->GetValue(), u"returned");
  EXPECT_THAT(log_, ElementsAre("20 get level", "20 call f()"));
}

}  // namespace

}  // namespace object_commands_test
