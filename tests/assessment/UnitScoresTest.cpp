// Assignable-unit scores and times: the sum of a unit's graded tests, its maximum score, the
// score of a unit without tests, and the unit's time following ElapsedTime on the clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assessment/OfflineLms.h"
#include "assessment/UnitScores.h"
#include "model/AssignableUnit.h"
#include "model/TextFormat.h"
#include "platform/system/LocaleFormat.h"
#include "platform/win/VirtualClock.h"
#include "tests/assessment/QuizFixture.h"

namespace unit_scores_test {

using namespace quiz;

namespace {

// Ids of the scored unit, the unit with only a page, and the chapter inside the first unit. The
// two negative ids are the variables that receive the unit's score and time.
constexpr std::int32_t kUnit = 100, kBareUnit = 200, kChapter = 300, kAiccScore = -274, kAiccTime = -275;

// A test of `questions` true/false questions of which `right` are answered right.
struct TestSpec {
  // The defaults give a graded ordinary test with 5 questions, all answered right, placed directly
  // in the unit.
  std::int32_t graded = 1;
  std::uint32_t flags = 0x20;
  int questions = 5;
  int right = 5;
  bool in_chapter = false;
};

struct UnitTitle {
  Bytes bytes;
  // The answer variables and what each is answered.
  std::vector<std::pair<std::int32_t, std::u16string>> answers;
};

// The unit holds the tests (some inside a chapter); a second unit holds a page only.
UnitTitle BuildUnitTitle(const std::vector<TestSpec>& tests) {
  TitleWriter w("QZU", 10);
  w.Glbl({.next_id = 5000, .lms_mode = 2});
  UnitTitle built;
  std::vector<VarFields> variables;
  // Ids are handed out from 1000 in order: a test, then a page, a question and a variable for each
  // question. A 2-question test takes 1000 for the test, 1001 to 1003 for its first question and
  // 1004 to 1006 for its second.
  std::int32_t next = 1000;
  struct Placed {
    std::int32_t test, parent;
    const TestSpec* spec;
    std::vector<std::int32_t> pages, questions;
  };
  std::vector<Placed> placed;
  for (const TestSpec& spec : tests) {
    Placed p{next++, spec.in_chapter ? kChapter : kUnit, &spec, {}, {}};
    for (int q = 0; q < spec.questions; ++q) {
      p.pages.push_back(next++);
      p.questions.push_back(next++);
      const std::int32_t variable = next++;
      variables.push_back({.id = variable,
                           .name = u"Answer" + std::u16string(1, char16_t(u'A' + variables.size())),
                           .flags = kAnswerFlags,
                           .bound = p.questions.back()});
      // The first `right` questions of each test are answered True, the correct choice, and the
      // rest False.
      built.answers.emplace_back(variable, q < spec.right ? u"True" : u"False");
    }
    placed.push_back(std::move(p));
  }
  w.Variables(variables);
  w.Plate("TITL", TitleNode(1, u"Units"));
  w.Unit({.plate = Node(kUnit, 1, u"Scored")});
  w.Plate("PAGE", Node(kUnit + 1, kUnit, u"Unit page"));
  w.Plate("CHAP", Node(kChapter, kUnit, u"Chapter"));
  // Walks the variables in the same order they were created, so each question is bound to the
  // variable made for it.
  std::size_t variable = 0;
  for (const Placed& p : placed) {
    // The test's title ends in the last digit of its id, which keeps the names short.
    w.Test({.plate = Node(p.test, p.parent, u"Test" + std::u16string(1, char16_t(u'0' + p.test % 10))),
            .graded = p.spec->graded,
            .flags = p.spec->flags});
    for (std::size_t q = 0; q < p.pages.size(); ++q) {
      w.Plate("PAGE", Node(p.pages[q], p.test, u"Question page"));
      w.Question({.base = Base(p.questions[q], p.pages[q], u"Q"),
                  .type = 1,
                  .variable = variables[variable++].id,
                  .choices = {{.flags = 2, .value = u"True"}, {.value = u"False"}}});
    }
  }
  // Unit 200 holds only a page, so it is the unit without tests used by ScoreUnitWithoutTests.
  w.Unit({.plate = Node(kBareUnit, 1, u"Reading"), .number = 2});
  w.Plate("PAGE", Node(kBareUnit + 1, kBareUnit, u"Reading page"));
  built.bytes = w.Build();
  return built;
}

class UnitScores : public ::testing::Test {
 protected:
  void Load(const std::vector<TestSpec>& tests) {
    UnitTitle built = BuildUnitTitle(tests);
    title_ = LoadQuiz(built.bytes);
    ASSERT_NE(title_, nullptr);
    // Answers are set only after loading, because the variables exist only in the loaded title.
    for (const auto& [id, answer] : built.answers) title_->FindVariableById(id)->SetValue(answer);
  }
  CAssignableUnit& Unit(std::int32_t id) { return *dynamic_cast<CAssignableUnit*>(title_->FindObjectById(id)); }
  std::u16string Value(std::int32_t id) { return title_->FindVariableById(id)->GetValue(); }

  // Clears the offline LMS state so that one test's scores cannot leak into the next.
  void TearDown() override { OfflineLms() = {}; }

  ScopedAssessment assessment_;
  std::unique_ptr<CTitleData> title_;
};

struct ScoreCase {
  const char* why;
  std::vector<TestSpec> tests;
  std::int32_t score;
  std::int32_t maximum;
};

TEST_F(UnitScores, SumAndMaximumOfTheUnitsTests) {
  // Each right answer of 5 is worth 20, and each counted test adds 100 to the maximum. For
  // example, 4 and 3 right give 80 + 60 = 140 of 200. A test scored 0 adds nothing to the sum but
  // still adds 100 to the maximum, giving 20 of 200.
  const ScoreCase cases[] = {
      {"two graded tests", {{.right = 4}, {.right = 3}}, 140, 200},
      {"no tests: the maximum is 100", {}, 0, 100},
      {"flag 0x80 counts in neither", {{.right = 4}, {.flags = 0xA0, .right = 5}}, 80, 100},
      {"a survey adds nothing", {{.right = 4}, {.flags = 0x120, .right = 5}}, 80, 100},
      {"an ungraded test adds nothing", {{.right = 2}, {.graded = 0, .right = 5}}, 40, 100},
      {"a test in a chapter counts in the score and the maximum",
       {{.right = 4}, {.right = 5, .in_chapter = true}},
       180,
       200},
      {"a test scored 0 adds nothing", {{.right = 0}, {.right = 1}}, 20, 200},
  };
  for (const ScoreCase& c : cases) {
    SCOPED_TRACE(c.why);
    Load(c.tests);
    // SumTestScores returns what the learner scored, while ComputeUnitScore returns the most the
    // unit can score.
    EXPECT_EQ(SumTestScores(Unit(kUnit)), c.score);
    EXPECT_EQ(ComputeUnitScore(Unit(kUnit)), c.maximum);

    SetCurrentAssignableUnit(&Unit(kUnit));
    // With the unit current, the update writes the sum both to the unit's runtime_result and, as
    // decimal text, to the score variable.
    UpdateUnitScoreVariable(*title_);
    EXPECT_EQ(Unit(kUnit).runtime_result, c.score);
    EXPECT_EQ(Value(kAiccScore), std::u16string(FormatText(u"%d", {c.score})));
  }
}

TEST_F(UnitScores, MaximumIsComputedOnce) {
  Load({{.right = 4}});
  EXPECT_EQ(ComputeUnitScore(Unit(kUnit)), 100);
  // Once the maximum is cached, ComputeUnitScore returns the cached value without recounting the
  // tests.
  Unit(kUnit).cached_score = 250;
  EXPECT_EQ(ComputeUnitScore(Unit(kUnit)), 250);
}

TEST_F(UnitScores, WithoutACurrentUnitTheTitleIsScored) {
  Load({{.right = 4}, {.right = 5, .in_chapter = true}});
  SetCurrentAssignableUnit(nullptr);
  UpdateUnitScoreVariable(*title_);
  EXPECT_EQ(Value(kAiccScore), u"180") << "through the unit below the title, the chapter's test included";
  EXPECT_EQ(Unit(kUnit).runtime_result, 0) << "no unit takes the score";
}

TEST_F(UnitScores, ExitScoresOnlyAUnitWithoutTestsAndWithoutScore) {
  Load({{.right = 4}});
  ScoreUnitWithoutTests(*title_);  // no current unit: nothing happens
  SetCurrentAssignableUnit(&Unit(kUnit));
  ScoreUnitWithoutTests(*title_);
  EXPECT_EQ(Unit(kUnit).runtime_result, 0) << "the unit has tests";

  SetCurrentAssignableUnit(&Unit(kBareUnit));
  ScoreUnitWithoutTests(*title_);
  // A unit with no tests and no score is given 100 on exit.
  EXPECT_EQ(Unit(kBareUnit).runtime_result, 100);
  Unit(kBareUnit).runtime_result = 30;
  ScoreUnitWithoutTests(*title_);
  EXPECT_EQ(Unit(kBareUnit).runtime_result, 30) << "a score it already has stays";

  // A unit whose only test lies in a chapter has a test: a learner who scored nothing there
  // is not given 100.
  Load({{.right = 0, .in_chapter = true}});
  SetCurrentAssignableUnit(&Unit(kUnit));
  ScoreUnitWithoutTests(*title_);
  EXPECT_EQ(Unit(kUnit).runtime_result, 0);
}

TEST_F(UnitScores, TheUnitsTimeFollowsElapsedTimeOnTheClock) {
  // Fixes the locale so the time text formats the same way on any machine; it is cleared again at
  // the end.
  platform::SetFormatLocale("en_US");
  platform::VirtualClock clock;
  platform::Clock* previous = platform::SetClock(&clock);
  Load({});
  CVariable& elapsed = *title_->FindVariableById(kVarIdElapsedTime);
  CAssignableUnit& unit = Unit(kUnit);
  SetCurrentAssignableUnit(&unit);

  // As after a restore: the unit stood at 300 seconds and ElapsedTime took its start.
  unit.elapsed_time = 300;
  // Sets the unit's start 300 seconds before now, matching its stored elapsed time, and gives
  // ElapsedTime the same start.
  unit.start_time = clock.WallSeconds() - 300;
  elapsed.SetElapsedStart(unit.start_time);
  // 65 more seconds bring the unit to 365, which is 6 minutes and 5 seconds, shown as 00:06:05.
  clock.Advance(65'000);
  elapsed.UpdateComputedValue(*title_);
  EXPECT_EQ(unit.elapsed_time, 365);
  EXPECT_EQ(Value(kAiccTime), u"00:06:05");
  EXPECT_EQ(elapsed.GetValue(), u"00:06:05");

  // A unit entered for the first time takes ElapsedTime's start.
  CAssignableUnit& other = Unit(kBareUnit);
  SetCurrentAssignableUnit(&other);
  // The new unit's start comes from ElapsedTime's start, 366 seconds back, so its elapsed time is
  // 366, not 1.
  clock.Advance(1'000);
  elapsed.UpdateComputedValue(*title_);
  EXPECT_EQ(other.start_time, elapsed.GetElapsedStart());
  EXPECT_EQ(other.elapsed_time, 366);
  platform::SetClock(previous);
  platform::SetFormatLocale("");
}

}  // namespace

}  // namespace unit_scores_test
