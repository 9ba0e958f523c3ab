/*
 * Builds a three-page test title in memory and returns its bytes. Builder wraps a TitleWriter: it
 * adds text boxes and show-triggered actions, and numbers those actions itself. The global record
 * and the variables are written first, then the title and chapter plates, then the pages in the
 * order variables, objects, timers. Each page writes its plate first, then its boxes, and then the
 * actions that point at them.
 */
#include "tests/support/ActionsTitle.h"

#include <string>
#include <utility>
#include <vector>

namespace actionstitle {

namespace {

using namespace titlewriter;

// Content kind passed to Content for every text box.
constexpr std::int32_t kText = 0;
// Negative ids name built-in variables rather than declared ones; the timers page uses more ids
// from the same range, from -256 to -268.
constexpr std::int32_t kCurrentDate = -264, kCurrentTime = -265, kElapsedTime = -266, kPageInTitle = -258;
// Action types, used as ActionItemFields.type.
constexpr std::int32_t kModify = 11, kChangeContents = 8, kShow = 3, kHide = 4, kToggleShow = 10, kMoveTo = 22,
                       kSizeTo = 23;
// Values for variable_operation, applied with the item's text as the operand.
constexpr std::int32_t kSet = 0, kAdd = 1, kSubtract = 2, kDivide = 4;
constexpr std::int32_t kShowTrigger = 5, kTimerTrigger = 10;
constexpr std::int32_t kRunGroup = 21, kGoTo = 0, kGoToNode = 6;
// A target_kind that makes `second` the source variable of a Modify, as SetFrom uses it.
constexpr std::int32_t kSecondIsVariable = 11;
// A flag that makes a size-to action's text a percentage: box kSized gets "50" to halve it.
constexpr std::uint32_t kSizePercent = 0x200;

struct Row {
  const char* label;
  std::int32_t variable;
};

class Builder {
 public:
  Builder() : w_("QZT", 10) {}

  // The box's own text gets the given fill colour and a margin of 2. Its id and parent set where
  // it sits in the tree, and place sets its rectangle.
  void Box(std::int32_t id, std::int32_t parent, const std::string& text, ContentFields place, std::int32_t fill) {
    w_.Content(kText, w_.ContentBody(Base(id, parent), place, w_.TextOwn({.text = text, .fill = fill, .margin = 2})));
  }

  // Each call takes the next action id, so actions are numbered 300, 301, … in call order across
  // all pages. Every one has the show trigger and hangs under `parent`.
  void OnShow(std::int32_t parent, ActionItemFields main, ActionItemFields else_item = {}, std::uint32_t flags = 0) {
    w_.Action({.base = Base(next_action_++, parent),
               .trigger = kShowTrigger,
               .main = std::move(main),
               .else_item = std::move(else_item),
               .flags = flags});
  }

  // For example, kSum starts at "2", and kAdd with "3" should give the 5 shown next to the label
  // "2 + 3".
  void Modify(std::int32_t parent, std::int32_t variable, std::int32_t operation, std::u16string text) {
    OnShow(parent, {.type = kModify, .text = std::move(text), .variable = variable, .variable_operation = operation});
  }

  // Copies `source` into `variable` with kSet, with no literal text.
  void SetFrom(std::int32_t parent, std::int32_t variable, std::int32_t source) {
    OnShow(parent, {.type = kModify,
                    .target_kind = kSecondIsVariable,
                    .variable = variable,
                    .variable_operation = kSet,
                    .second = source});
  }

  TitleWriter& Writer() { return w_; }

 private:
  TitleWriter w_;
  // There are 38 show actions, numbered 300 to 337. They stay clear of the boxes (60–121,
  // 200–219), the fixed actions (90–96) and the variables (500–511).
  std::int32_t next_action_ = 300;
};

void VariablesPage(Builder& b) {
  TitleWriter& w = b.Writer();
  w.Plate("PAGE", Node(kVariablesPage, 10, u"Variables"));
  const std::vector<Row> rows = {
      {"2 + 3", kSum},
      {"2 + 0.5", kReal},
      {"1 / 3", kQuotient},
      {"3 + x", kAppended},
      {"abcab - ab", kRemoved},
      {"CurrentDate + 1", kTomorrow},
      {"CurrentTime + 90", kLater},
      {"5 > 05", kCondition},
      {"RAND(1,6)", kRoll},
      {"CurrentDate", kCurrentDate},
      {"PageInTitle", kPageInTitle},
  };
  // Each row takes two ids: the label at 100+2i and its value box at 101+2i, so the eleventh row
  // uses 120 and 121.
  std::int32_t id = 100;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Rows are 36 high at a 44 step, leaving 8 between them. Row 11 starts at y = 20 + 10·44 =
    // 460.
    const int y = 20 + int(i) * 44;
    b.Box(id++, kVariablesPage, rows[i].label, {.x = 20, .y = y, .width = 200, .height = 36}, 0xE0E0E0);
    b.Box(id++, kVariablesPage, "?", {.x = 240, .y = y, .width = 300, .height = 36}, 0xFFFFFF);
  }
  // A click on it goes to the timers page.
  b.Box(kToTimersBox, kVariablesPage, "timers page", {.x = 600, .y = 20, .width = 150, .height = 36}, 0xC0FFC0);
  // This action hangs under the box, not the page, and sets no trigger, unlike the OnShow actions.
  w.Action({.base = Base(kToTimersBox + 1, kToTimersBox),
            .main = {.type = kGoTo, .target_kind = kGoToNode, .target = kTimersPage}});
  b.Modify(kVariablesPage, kSum, kAdd, u"3");
  b.Modify(kVariablesPage, kReal, kAdd, u"0.5");
  b.Modify(kVariablesPage, kQuotient, kDivide, u"3");
  b.Modify(kVariablesPage, kAppended, kAdd, u"x");
  b.Modify(kVariablesPage, kRemoved, kSubtract, u"ab");
  // The copy of the current date is written before the addition, because kTomorrow has no initial
  // value.
  b.SetFrom(kVariablesPage, kTomorrow, kCurrentDate);
  b.Modify(kVariablesPage, kTomorrow, kAdd, u"1");
  b.SetFrom(kVariablesPage, kLater, kCurrentTime);
  b.Modify(kVariablesPage, kLater, kAdd, u"90");
  // 5 against 05: equal numbers, so the texts decide and 5 sorts after 05.
  const ConditionListFields greater{.flags = 1, .items = {{.variable = kFive, .literal = u"05", .op = 5}}};
  // The last argument passes flags 1 to the action as a whole. The else item writes "fails" when
  // the condition list does not hold.
  b.OnShow(kVariablesPage, {.type = kModify, .text = u"holds", .variable = kCondition, .conditions = greater},
           {.type = kModify, .text = u"fails", .variable = kCondition}, 1);
  // The stored text is the RAND expression itself, set with kSet.
  b.Modify(kVariablesPage, kRoll, kSet, u"RAND(1,6)");
  // The ids are reset to the first value box. The odd ids 101, 103, …, 121 pair with the rows in
  // order, and these display actions come after every modification.
  id = 101;
  for (const Row& row : rows) {
    b.OnShow(kVariablesPage, {.type = kChangeContents, .target = id, .variable = row.variable});
    id += 2;
  }
}

void ObjectsPage(Builder& b) {
  TitleWriter& w = b.Writer();
  w.Plate("PAGE", Node(kObjectsPage, 10, u"Objects"));
  // This box starts with visible = 0 and only the kShow action makes it appear. The next two start
  // visible and are hidden or toggled off.
  b.Box(kShown, kObjectsPage, "shown", {.x = 20, .y = 20, .width = 160, .height = 60, .visible = 0}, 0x80FF80);
  b.Box(kHidden, kObjectsPage, "must not show", {.x = 200, .y = 20, .width = 160, .height = 60}, 0x8080FF);
  b.Box(kToggled, kObjectsPage, "must not show", {.x = 380, .y = 20, .width = 160, .height = 60}, 0x8080FF);
  b.Box(kMoved, kObjectsPage, "moved to 300,300", {.x = 20, .y = 120, .width = 160, .height = 60}, 0xFFC080);
  // 320x120 at 50 percent gives 160x60.
  b.Box(kSized, kObjectsPage, "half size", {.x = 20, .y = 220, .width = 320, .height = 120}, 0xFFFF80);
  // The group holds the two boxes that follow, and the last action moves the group as a whole to
  // 420,420.
  w.Group("OGRP", Base(kGroup, kObjectsPage));
  b.Box(kGroupLeft, kGroup, "group left", {.x = 400, .y = 200, .width = 120, .height = 50}, 0xC0C0FF);
  b.Box(kGroupRight, kGroup, "group right", {.x = 540, .y = 230, .width = 120, .height = 50}, 0xC0C0FF);
  b.OnShow(kObjectsPage, {.type = kShow, .target = kShown});
  b.OnShow(kObjectsPage, {.type = kHide, .target = kHidden});
  b.OnShow(kObjectsPage, {.type = kToggleShow, .target = kToggled});
  b.OnShow(kObjectsPage, {.type = kMoveTo, .target = kMoved, .x = 300, .y = 300});
  b.OnShow(kObjectsPage, {.type = kSizeTo, .target = kSized, .text = u"50", .flags = kSizePercent});
  b.OnShow(kObjectsPage, {.type = kMoveTo, .target = kGroup, .x = 420, .y = 420});
}

void TimersPage(Builder& b) {
  TitleWriter& w = b.Writer();
  w.Plate("PAGE", Node(kTimersPage, 10, u"Timers"));
  b.Box(kTicksBox, kTimersPage, "?", {.x = 20, .y = 20, .width = 200, .height = 40}, 0xE0E0E0);
  b.Box(kDelayedBox, kTimersPage, "?", {.x = 20, .y = 80, .width = 200, .height = 40}, 0xE0E0E0);
  w.Group("OGRP", Base(kTickGroup, kTimersPage));
  // Ids 90–92 are members of the group with no trigger of their own; action 93 runs them.
  w.Action({.base = Base(90, kTickGroup),
            .main = {.type = kModify, .text = u"1", .variable = kTicks, .variable_operation = kAdd}});
  w.Action({.base = Base(91, kTickGroup), .main = {.type = kChangeContents, .target = kTicksBox, .variable = kTicks}});
  w.Action({.base = Base(92, kTickGroup),
            .main = {.type = kChangeContents, .target = kDelayedBox, .variable = kDelayedText},
            .delay = 500});
  // The only timer-triggered action; it hangs under the page and runs the group.
  w.Action(
      {.base = Base(93, kTimersPage), .trigger = kTimerTrigger, .main = {.type = kRunGroup, .target = kTickGroup}});
  // The built-in variables, each in a box; the elapsed time is shown again at each tick.
  const std::vector<Row> builtins = {
      {"ElapsedTime", kElapsedTime}, {"PageInChapter", -256},       {"PagesInChapter", -257},
      {"PagesInTitle", -259},        {"CurrentTitleName", -260},    {"CurrentChapterName", -261},
      {"CurrentPageName", -263},     {"CurrentTime", kCurrentTime}, {"Platform", -267},
      {"BrowserType", -268},
  };
  // As on the first page, labels take even ids and value boxes odd ones, 201 to 219. The first
  // entry, ElapsedTime, lands in 201.
  std::int32_t id = 200;
  for (std::size_t i = 0; i < builtins.size(); ++i) {
    const int y = 140 + int(i) * 44;
    b.Box(id++, kTimersPage, builtins[i].label, {.x = 20, .y = y, .width = 200, .height = 36}, 0xE0E0E0);
    b.Box(id, kTimersPage, "?", {.x = 240, .y = y, .width = 400, .height = 36}, 0xFFFFFF);
    b.OnShow(kTimersPage, {.type = kChangeContents, .target = id, .variable = builtins[i].variable});
    ++id;
  }
  // Id 94 joins the tick group after the loop, so each run of the group refreshes box 201.
  w.Action({.base = Base(94, kTickGroup), .main = {.type = kChangeContents, .target = 201, .variable = kElapsedTime}});
}

}  // namespace

Bytes BuildActionsTitle() {
  Builder b;
  TitleWriter& w = b.Writer();
  // next_id 1000 is above every id this title uses; the highest is variable 511.
  w.Glbl({.next_id = 1000});
  w.Variables({{.id = kSum, .name = u"sum", .initial = u"2"},
               {.id = kReal, .name = u"real", .initial = u"2"},
               {.id = kQuotient, .name = u"quotient", .initial = u"1"},
               {.id = kAppended, .name = u"appended", .initial = u"3"},
               {.id = kTomorrow, .name = u"tomorrow"},
               {.id = kCondition, .name = u"condition"},
               {.id = kFive, .name = u"five", .initial = u"5"},
               {.id = kRoll, .name = u"roll"},
               {.id = kRemoved, .name = u"removed", .initial = u"abcab"},
               {.id = kLater, .name = u"later"},
               {.id = kTicks, .name = u"ticks", .initial = u"0"},
               {.id = kDelayedText, .name = u"delayed", .initial = u"delayed member ran"}});
  w.Plate("TITL", TitleNode(1, u"Actions"));
  w.Plate("CHAP", Node(10, 1, u"Chapter"));
  VariablesPage(b);
  ObjectsPage(b);
  TimersPage(b);
  return w.Build();
}

}  // namespace actionstitle
