// The text of a variable's saved-state entry: values and computed times written and read back.
#include <gtest/gtest.h>

#include "assessment/SavedStateEntries.h"
#include "model/TitleData.h"
#include "platform/system/LocaleFormat.h"
#include "platform/win/VirtualClock.h"

namespace saved_state_entries_test {

namespace {

using namespace savedstate;

// Each test gets the en_US format locale, which is cleared again afterwards, so the formatted
// values compared below do not depend on the machine's settings.
class SavedStateEntries : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetFormatLocale("en_US"); }
  void TearDown() override { platform::SetFormatLocale(""); }

  // Builds a variable of title_ named Kept. The id decides whether it is an ordinary variable (0)
  // or one with a computed kind, as kVarIdElapsedTime and kVarIdCurrentDate show below.
  CVariable Variable(std::int32_t id = 0) {
    CVariable variable(title_, u"Kept", u"", 0, 0);
    variable.SetId(id);
    return variable;
  }

  CTitleData title_;
};

// A text entry is "0-" followed by the value as it is. Only the first dash separates the kind, so
// the dashes and line breaks inside the value survive. The restored variable starts as "before",
// which proves that parsing overwrites it and leaves it with no computed kind.
TEST_F(SavedStateEntries, TextValuesRoundTrip) {
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"Blue", u"0-Blue"}, {u"1-5", u"0-1-5"}, {u"", u"0-"}, {u"a-b\r\nc", u"0-a-b\r\nc"}};
  for (const auto& [value, entry] : cases) {
    CVariable saved = Variable();
    saved.SetValue(value);
    EXPECT_EQ(FormatVariableValue(saved), entry);
    CVariable restored = Variable();
    restored.SetValue(u"before");
    ASSERT_TRUE(ParseVariableValue(entry, restored, 0));
    EXPECT_EQ(restored.GetValue(), value);
    EXPECT_EQ(restored.GetComputedKind(), kComputedNone);
  }
}

// Trace: "4-120" gives 120 elapsed seconds, shown as 00:02:00. The clock then advances 30'000 ms,
// so the update gives 150 s, shown as 00:02:30 and written back as "4-150".
TEST_F(SavedStateEntries, ElapsedTimeContinuesFromTheSavedSeconds) {
  platform::VirtualClock clock;
  platform::Clock* previous = platform::SetClock(&clock);
  CVariable elapsed = Variable(kVarIdElapsedTime);
  ASSERT_TRUE(ParseVariableValue(u"4-120", elapsed, clock.WallSeconds()));
  EXPECT_EQ(elapsed.GetComputedKind(), kComputedElapsed);
  elapsed.FormatComputedValue();
  EXPECT_EQ(elapsed.GetValue(), u"00:02:00");
  clock.Advance(30'000);
  elapsed.UpdateComputedValue(title_);
  EXPECT_EQ(elapsed.GetValue(), u"00:02:30");
  EXPECT_EQ(FormatVariableValue(elapsed), u"4-150");
  platform::SetClock(previous);
}

TEST_F(SavedStateEntries, TodaysDateFromTheRealClockComesBackAsTheSameDate) {
  CVariable today = Variable(kVarIdCurrentDate);
  today.UpdateComputedValue(title_);
  // Reading the real clock proves the date is taken from now, so the round trip is not only tested
  // at zero.
  ASSERT_GT(today.GetComputedTime(), 1'600'000'000) << "the real clock gives today, not 1970";
  const std::u16string entry = FormatVariableValue(today);
  EXPECT_EQ(entry.substr(0, 2), u"1-");

  CVariable restored = Variable();
  ASSERT_TRUE(ParseVariableValue(entry, restored, 0));
  restored.FormatComputedValue();
  EXPECT_EQ(restored.GetComputedTime(), today.GetComputedTime());
  EXPECT_EQ(restored.GetValue(), today.GetValue());
}

// 4'102'444'800 is beyond the 32-bit signed range, so the entry and the parse must both carry the
// full 64-bit count of seconds.
TEST_F(SavedStateEntries, DatesAfter2038KeepTheirYear) {
  CVariable later = Variable();
  later.SetComputed(kComputedDate, 4'102'444'800);  // 2100-01-01
  EXPECT_EQ(FormatVariableValue(later), u"1-4102444800");
  CVariable restored = Variable();
  ASSERT_TRUE(ParseVariableValue(u"1-4102444800", restored, 0));
  EXPECT_EQ(restored.GetComputedTime(), 4'102'444'800);
}

// "1-" and "4--" are refused even though "0-" is accepted. A failed parse must leave the existing
// value untouched.
TEST_F(SavedStateEntries, EntriesNotWrittenHereAreRefused) {
  for (const std::u16string entry : {u"", u"0", u"Blue", u"x-1", u"1-", u"1-abc", u"2-12:30", u"4-1e3", u"4--"}) {
    CVariable variable = Variable();
    variable.SetValue(u"kept");
    EXPECT_FALSE(ParseVariableValue(entry, variable, 0)) << std::string(entry.begin(), entry.end());
    EXPECT_EQ(variable.GetValue(), u"kept");
  }
}

}  // namespace

}  // namespace saved_state_entries_test
