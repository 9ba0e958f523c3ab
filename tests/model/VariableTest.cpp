/*
 * Tests CVariable and the helpers around it. The tests cover classifying text as integer, real or
 * not a number, ModifyValue's arithmetic and text operations, and date and time values driven by a
 * pinned clock. They also cover RAND(...) and VAR(...) expressions, reset rules, building legal
 * variable names, which variables count as retained under runtime hooks, and how a reference to a
 * deleted variable reads. MakeVariable registers each variable with its title so that lookups can
 * find it, and PinnedTime fixes the clock, zone and locale for the formatting tests.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <set>

#include "model/CodePage.h"
#include "model/GroupObject.h"
#include "model/Plate.h"
#include "model/TitleData.h"
#include "model/TitleRandom.h"
#include "model/TitleServices.h"
#include "model/Variable.h"
#include "platform/win/VirtualClock.h"
#include "tests/model/VariableTestSupport.h"

namespace variable_test {

using namespace variabletest;

namespace {

// Lossy ASCII view of UTF-16 text, used for failure messages and for std::stoll; anything at or
// above 0x80 becomes '?'.
std::string Narrow(std::u16string_view text) {
  std::string out;
  for (const char16_t ch : text) out += ch < 0x80 ? char(ch) : '?';
  return out;
}

// Creates a variable named v with the given value and flags. A nonzero id is set explicitly, which
// is how the computed date, time and elapsed variables are chosen. The variable is added to the
// title before it is returned.
std::shared_ptr<CVariable> MakeVariable(CTitleData& title, std::u16string value, std::uint32_t flags = 0,
                                        std::int32_t id = 0) {
  auto variable = std::make_shared<CVariable>(title, u"v", value, flags, 0);
  if (id) variable->SetId(id);
  title.AddVariable(variable);
  return variable;
}

// An optional sign and digits make an integer, and a fraction or an exponent with e or D makes a
// real. 123456789 is an integer but the ten-digit 1234567890 is real. A leading space, a trailing
// sign, hex or a word is not a number.
TEST(Variable, NumberKinds) {
  const std::pair<std::u16string, NumberKind> cases[] = {
      {u"12", kIntegerNumber},      {u"-5", kIntegerNumber}, {u"+1", kIntegerNumber}, {u"123456789", kIntegerNumber},
      {u"12.0", kRealNumber},       {u"1e3", kRealNumber},   {u"1D3", kRealNumber},   {u"1e-3", kRealNumber},
      {u"1234567890", kRealNumber}, {u"5-", kNotNumber},     {u" 5", kNotNumber},     {u"", kNotNumber},
      {u"e", kNotNumber},           {u".", kNotNumber},      {u"1.2.3", kNotNumber},  {u"1e3e", kNotNumber},
      {u"1-e3", kNotNumber},        {u"0x10", kNotNumber},   {u"inf", kNotNumber},
  };
  for (const auto& [text, kind] : cases) EXPECT_EQ(CVariable::GetNumberKind(text), kind) << Narrow(text);
}

TEST(Variable, ModifyWithLiterals) {
  struct Case {
    VariableOperation operation;
    std::u16string value, operand, expected;
  };
  // Add sums numbers but appends text (3 plus x is 3x), and Subtract removes every occurrence from
  // text (abcab minus ab is c). An empty side leaves the other side unchanged. Reals print with
  // two decimals and trailing zeros dropped, so 1.5 + 1.5 is "3." and 1/3 is 0.33. Large results
  // switch to exponent form. Multiply or Divide on text, or Divide by zero, gives Invalid. Round
  // takes halves upward: 2.5 gives 3 and -2.5 gives -2.
  const Case cases[] = {
      {kVarOpSet, u"x", u"abc", u"abc"},
      {kVarOpAdd, u"3", u"2", u"5"},
      {kVarOpAdd, u"2", u"0.5", u"2.5"},
      {kVarOpAdd, u"1.5", u"1.5", u"3."},
      {kVarOpAdd, u"3", u"x", u"3x"},
      {kVarOpAdd, u"", u"4", u"4"},
      {kVarOpAdd, u"9", u"", u"9"},
      {kVarOpAdd, u"9999999", u"2.5", u"1.000000e+07"},
      {kVarOpAdd, u"999999999", u"999999999", u"1999999998"},
      {kVarOpSubtract, u"abcab", u"ab", u"c"},
      {kVarOpSubtract, u"10", u"1", u"9"},
      {kVarOpSubtract, u"1", u"0.25", u"0.75"},
      {kVarOpSubtract, u"x", u"", u"x"},
      {kVarOpMultiply, u"2.5", u"2", u"5"},
      {kVarOpMultiply, u"3", u"0.5", u"1.5"},
      {kVarOpMultiply, u"a", u"2", u"Invalid"},
      {kVarOpMultiply, u"1e200", u"1e10", u"1.000000e+210"},
      {kVarOpDivide, u"1", u"3", u"0.33"},
      {kVarOpDivide, u"10", u"4", u"2.5"},
      {kVarOpDivide, u"9", u"3", u"3"},
      {kVarOpDivide, u"4", u"0", u"Invalid"},
      {kVarOpDivide, u"4", u"0.0", u"Invalid"},
      {kVarOpDivide, u"4", u"x", u"Invalid"},
      {kVarOpRound, u"2.5", u"", u"3"},
      {kVarOpRound, u"-2.5", u"", u"-2"},
      {kVarOpRound, u"7", u"", u"7"},
      {kVarOpRound, u"", u"", u""},
      {kVarOpRound, u"abc", u"", u"abc"},
      {kVarOpTruncate, u"7.9", u"", u"7"},
      // Reals beyond 32 bits keep their value.
      {kVarOpRound, u"3e10", u"", u"30000000000"},
      {kVarOpTruncate, u"1e300", u"", u"1.000000e+300"},
  };
  for (const Case& c : cases) {
    CTitleData title;
    auto variable = MakeVariable(title, c.value);
    // Clearing first shows that every operation marks the variable changed, even one that leaves
    // the value as it was, such as 9 plus empty.
    variable->ClearChanged();
    variable->ModifyValue(title, c.operation, nullptr, nullptr, c.operand);
    EXPECT_EQ(variable->GetValue(), c.expected) << c.operation << " " << Narrow(c.value) << " " << Narrow(c.operand);
    EXPECT_TRUE(variable->IsChanged());
  }
}

TEST(Variable, ModifyWithASourceVariable) {
  CTitleData title;
  auto target = MakeVariable(title, u"10");
  auto source = MakeVariable(title, u"2.5");
  // When a source variable is given, its value is the operand and the literal is ignored: 10 times
  // 2.5 is 25.
  target->ModifyValue(title, kVarOpMultiply, source.get(), nullptr, u"ignored");
  EXPECT_EQ(target->GetValue(), u"25");
}

TEST(Variable, DateAndTimeArithmetic) {
  PinnedTime pinned;
  CTitleData title;
  // The id chooses which computed value the variable holds, and kVarComputedTime marks it as
  // computed.
  auto date = MakeVariable(title, u"", kVarComputedTime, kVarIdCurrentDate);
  auto time = MakeVariable(title, u"", kVarComputedTime, kVarIdCurrentTime);
  auto elapsed = MakeVariable(title, u"", kVarComputedTime, kVarIdElapsedTime);

  auto target = MakeVariable(title, u"");
  // Setting from the computed date copies the formatted date and makes the target a date, so +1
  // moves it a day and -20 back twenty days.
  target->ModifyValue(title, kVarOpSet, date.get(), nullptr, u"");
  EXPECT_EQ(target->GetValue(), u"October 12, 2009");
  target->ModifyValue(title, kVarOpAdd, nullptr, nullptr, u"1");
  EXPECT_EQ(target->GetValue(), u"October 13, 2009");
  target->ModifyValue(title, kVarOpSubtract, nullptr, nullptr, u"20");
  EXPECT_EQ(target->GetValue(), u"September 23, 2009");
  // Text added to a date ends the date.
  target->ModifyValue(title, kVarOpAdd, nullptr, nullptr, u"!");
  EXPECT_EQ(target->GetValue(), u"September 23, 2009!");
  EXPECT_EQ(target->GetComputedKind(), kComputedNone);

  auto clock_time = MakeVariable(title, u"");
  // For a time of day the unit is a minute, so adding 90 moves the time on by an hour and a half.
  clock_time->ModifyValue(title, kVarOpSet, time.get(), nullptr, u"");
  EXPECT_EQ(clock_time->GetValue(), u"6:51 PM");
  clock_time->ModifyValue(title, kVarOpAdd, nullptr, nullptr, u"90");
  EXPECT_EQ(clock_time->GetValue(), u"8:21 PM");

  // An integer value plus a computed source takes the source's kind: 2 days after today.
  auto days = MakeVariable(title, u"2");
  // The integer 2 is taken as days once the source makes the result a date.
  days->ModifyValue(title, kVarOpAdd, date.get(), nullptr, u"");
  EXPECT_EQ(days->GetValue(), u"October 14, 2009");

  elapsed->UpdateComputedValue(title);
  // Nothing has advanced the pinned clock yet, so the first reading is zero; 65 s then shows as
  // 00:01:05, and hours do not wrap at 24.
  EXPECT_EQ(elapsed->GetValue(), u"00:00:00");
  pinned.clock.seconds += 65;
  elapsed->UpdateComputedValue(title);
  EXPECT_EQ(elapsed->GetValue(), u"00:01:05");
  pinned.clock.seconds += 3600 * 30;
  elapsed->UpdateComputedValue(title);
  EXPECT_EQ(elapsed->GetValue(), u"30:01:05");
}

// Dates come from the wall clock, not from the timers' monotonic scale: with the real clock
// CurrentDate is today, and under the virtual clock it is the clock's fixed starting day.
TEST(Variable, CurrentDateIsTodayOnTheRealClock) {
  // Sets the zone and locale by hand instead of using PinnedTime, so the real clock stays
  // installed.
  setenv("TZ", "UTC", 1);
  tzset();
  platform::SetFormatLocale("en_US");
  CTitleData title;
  auto date = MakeVariable(title, u"", kVarComputedTime, kVarIdCurrentDate);
  // Formatting just before and just after the update lets the check pass even if the day turns
  // over between the two readings.
  const std::u16string before = FormatDateText(std::time(nullptr));
  date->UpdateComputedValue(title);
  const std::u16string after = FormatDateText(std::time(nullptr));
  platform::SetFormatLocale("");
  EXPECT_TRUE(date->GetValue() == before || date->GetValue() == after) << WideToUtf8(date->GetValue());
}

TEST(Variable, CurrentDateOnTheVirtualClock) {
  PinnedTime pinned;
  platform::VirtualClock clock;
  // SetClock returns the clock it replaces, here PinnedTime's manual clock. That clock is restored
  // before this one goes out of scope, and PinnedTime's destructor then restores the one before
  // it.
  platform::Clock* previous = platform::SetClock(&clock);
  CTitleData title;
  auto date = MakeVariable(title, u"", kVarComputedTime, kVarIdCurrentDate);
  auto time = MakeVariable(title, u"", kVarComputedTime, kVarIdCurrentTime);
  date->UpdateComputedValue(title);
  time->UpdateComputedValue(title);
  platform::SetClock(previous);
  EXPECT_EQ(date->GetValue(), u"January 8, 2024");
  EXPECT_EQ(time->GetValue(), u"9:00 AM");
  EXPECT_EQ(clock.WallSeconds(), 1704704400);
}

TEST(Variable, DatesAndTimesInTheLocale) {
  PinnedTime pinned;
  EXPECT_EQ(FormatDateText(kMonday), u"October 12, 2009");
  EXPECT_EQ(FormatTimeText(kMonday), u"6:51 PM");
  // Nineteen hours earlier is 23:51, shown in 12-hour form.
  EXPECT_EQ(FormatTimeText(kMonday - 19 * 3600), u"11:51 PM");
  // 3 h 4 min 5 s is 11045 seconds, shown zero-padded.
  EXPECT_EQ(FormatElapsedTime(3 * 3600 + 4 * 60 + 5), u"03:04:05");
  EXPECT_EQ(GetTimeSeparator(), u':');
  // 1 day, 2 h, 3 min and 4 s: 86400 + 7200 + 180 + 4 = 93784.
  EXPECT_EQ(TimeSpanFromParts(1, 2, 3, 4), 93784);
  // A unit is a day for dates (2 × 86400), a minute for times of day (2 × 60) and a second for
  // elapsed times.
  EXPECT_EQ(CVariable::UnitsToSeconds(kComputedDate, 2), 172800);
  EXPECT_EQ(CVariable::UnitsToSeconds(kComputedTimeOfDay, 2), 120);
  EXPECT_EQ(CVariable::UnitsToSeconds(kComputedElapsed, 2), 2);
}

TEST(Variable, RandExpressions) {
  // Only upper-case RAND with two arguments in parentheses is accepted, and spaces may surround
  // the parts and the whole. Text after the call, a single argument or an unclosed call is
  // rejected.
  const std::pair<std::u16string, bool> forms[] = {
      {u"RAND(1,6)", true},   {u"  RAND( 3 , 3 )  ", true}, {u"rand(1,6)", false}, {u"RAND(12)", false},
      {u"RAND(1,2)x", false}, {u"RAND(1,2))", false},       {u"RAND(1,", false},   {u"", false},
  };
  for (const auto& [text, expected] : forms) {
    EXPECT_EQ(IsRandExpression(text), expected) << Narrow(text);
    EXPECT_EQ(CTitleData::IsRandExpression(text), expected) << Narrow(text);
  }
  // The fixed seed makes the draws repeatable, and 300 draws from 1 to 6 are expected to cover all
  // six values.
  SeedTitleRandom(7);
  std::set<std::u16string> seen;
  for (int i = 0; i < 300; ++i) seen.insert(EvaluateRand(u"RAND(1,6)"));
  EXPECT_EQ(seen, (std::set<std::u16string>{u"1", u"2", u"3", u"4", u"5", u"6"}));
  EXPECT_EQ(EvaluateRand(u"RAND( 3 , 3 )"), u"3");
  // Text that is not a RAND expression evaluates to 0.
  EXPECT_EQ(EvaluateRand(u"rand(1,6)"), u"0");
  // An empty range has nothing to draw from and divides by nothing.
  EXPECT_EQ(EvaluateRand(u"RAND(5,4)"), u"5");
  // With reversed bounds the result stays at or above the first bound; these checks pin it to 10
  // through 17.
  for (int i = 0; i < 50; ++i) {
    const std::int64_t value = std::stoll(Narrow(EvaluateRand(u"RAND(10,1)")));
    EXPECT_GE(value, 10);
    EXPECT_LE(value, 17);
  }
  // The full 32-bit range spans 4294967295, more than an int32 holds; the result only has to be
  // non-empty.
  EXPECT_EQ(EvaluateRand(u"RAND(-2147483648,2147483647)").empty(), false);
}

TEST(Variable, ResetDrawsRandAgainAndKeepsKeptValues) {
  CTitleData title;
  // kVarRandInitial makes Reset evaluate the initial RAND text again, here a range holding only 4.
  auto drawn = MakeVariable(title, u"RAND(4,4)", kVarRandInitial);
  drawn->SetValue(u"x");
  drawn->Reset();
  EXPECT_EQ(drawn->GetValue(), u"4");
  // kVarKeepOnReset keeps the current value through Reset, yet the variable is still marked
  // changed.
  auto kept = MakeVariable(title, u"a", kVarKeepOnReset);
  kept->SetValue(u"b");
  kept->ClearChanged();
  kept->Reset();
  EXPECT_EQ(kept->GetValue(), u"b");
  EXPECT_TRUE(kept->IsChanged());
}

// VAR and the name both match in any case, and spaces are allowed before VAR and inside the
// parentheses. Nothing may follow the closing parenthesis, and a bare name does not resolve.
TEST(Variable, VarReferences) {
  CTitleData title;
  auto score = std::make_shared<CVariable>(title, u"Score", u"1", 0, 0);
  title.AddVariable(score);
  EXPECT_EQ(ResolveVarReference(title, u"VAR( Score )"), score);
  EXPECT_EQ(ResolveVarReference(title, u"  var(score)"), score);
  EXPECT_EQ(ResolveVarReference(title, u"VAR(Score) more"), nullptr);
  EXPECT_EQ(ResolveVarReference(title, u"VAR(Missing)"), nullptr);
  EXPECT_EQ(ResolveVarReference(title, u"Score"), nullptr);
}

TEST(Variable, LegalNames) {
  CTitleData title;
  CPlate test(title, nullptr, tags::TEST, u"Quiz");
  test.SetId(12);
  CPlate section(title, nullptr, tags::TSEC);
  section.SetId(5);
  struct Case {
    std::u16string text;
    const CBaseObject* object;
    std::u16string suffix, expected;
  };
  // Accents fold, and spaces and punctuation become _. Æ becomes _ and ™ and the bullet become c.
  // Text left with characters that have no ASCII form is replaced: by the object's kind and id
  // plus the suffix, or by Var_0 without an object.
  const Case cases[] = {
      {u"Quiz 1_Score", &test, u"_Score", u"Quiz_1_Score"},
      {u"Caf\u00e9 au lait", nullptr, u"", u"Cafe_au_lait"},
      {u"\u00c6sop\u2122", nullptr, u"", u"_sopc"},
      {u"a-b.c", nullptr, u"", u"a_b_c"},
      {u"\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac_Score", &test, u"_Score", u"Test_12_Score"},
      {u"\u0395\u03bb\u03bb", &section, u"_Score", u"Test_Section_5_Score"},
      {u"x\u4e2d", nullptr, u"", u"Var_0"},
      {u"x\u2022y", nullptr, u"", u"xcy"},
  };
  for (const Case& c : cases) EXPECT_EQ(BuildVariableName(c.text, c.object, c.suffix), c.expected) << Narrow(c.text);
  // Any input, however long, is cut to kMaxVariableNameLength.
  EXPECT_EQ(BuildVariableName(std::u16string(600, u'a'), nullptr, u"").size(), kMaxVariableNameLength);
}

// Hooks for the retained-value test: FORM objects report a retain setting and every test plate
// returns 0x40 as its flags; the other hooks do nothing.
class RetainHooks : public ITitleRuntimeHooks {
 public:
  bool HasRetainSetting(const CBaseObject& object) override { return object.GetTag() == tags::FORM; }
  std::uint32_t GetTestFlags(const CPlate&) override { return 0x40; }
  std::vector<CBaseObject*> DrawQuestionSet(CPlate&) override { return {}; }
  void UpdateUnitTimeVariable(CTitleData&) override {}
  std::u16string GetLessonId(const CPlate&) override { return {}; }
};

TEST(Variable, RetainedValues) {
  RetainHooks hooks;
  // The hooks are global, and they are cleared at the end so that the last check runs without
  // them.
  SetTitleRuntimeHooks(&hooks);
  CTitleData title;
  auto root = std::make_unique<CPlate>(title, nullptr, tags::TITL);
  CPlate* root_ptr = root.get();
  // The title takes ownership of the root, and root_ptr keeps access to it after the move.
  title.SetRoot(std::move(root));
  auto* test = static_cast<CPlate*>(root_ptr->AppendChild(std::make_unique<CPlate>(title, root_ptr, tags::TEST)));
  auto* page = static_cast<CPlate*>(test->AppendChild(std::make_unique<CPlate>(title, test, tags::PAGE)));
  auto* form = page->AppendChild(std::make_unique<CGroupObject>(title, page, tags::FORM));
  auto* element = form->AppendChild(std::make_unique<CBaseObject>(title, form, tags::CWOB));
  auto* question = page->AppendChild(std::make_unique<CGroupObject>(title, page, tags::OQST));
  // Bound system variables name their object by id: the form element, the question, and, for the
  // score, 999, which matches no object here.
  CVariable form_value(title, u"f", u"", kVarSystem | kVarBound | kVarFormValue, element->GetId());
  CVariable question_value(title, u"q", u"", kVarSystem | kVarBound | kVarQuestionValue, question->GetId());
  CVariable score(title, u"s", u"", kVarSystem | kVarBound | kVarTestScore, 999);
  CVariable plain(title, u"p", u"", 0, 0);
  CVariable retained(title, u"r", u"", kVarRetained, 0);
  // The form and question values are retained through the FORM hook, and the score only when the
  // second argument is true. kVarRetained alone is enough, but a plain variable is not retained
  // even with true.
  EXPECT_TRUE(form_value.IsRetained(title, false));
  EXPECT_TRUE(question_value.IsRetained(title, false));
  EXPECT_TRUE(score.IsRetained(title, true));
  EXPECT_FALSE(score.IsRetained(title, false));
  EXPECT_FALSE(plain.IsRetained(title, true));
  EXPECT_TRUE(retained.IsRetained(title, false));
  SetTitleRuntimeHooks(nullptr);
  // Without hooks the form value is no longer retained, so the earlier answer came from
  // HasRetainSetting.
  EXPECT_FALSE(form_value.IsRetained(title, false));
}

TEST(Variable, DeletedVariableReadsAsNone) {
  CTitleData title;
  auto variable = MakeVariable(title, u"1");
  CVariableRef reference(variable);
  EXPECT_TRUE(title.IsVariableListed(reference, false));
  title.RemoveVariable(*variable);
  variable.reset();
  // Once the title has dropped the variable and the last shared_ptr is gone, the reference reads
  // as null, is not listed and converts to false.
  EXPECT_EQ(reference.Get(), nullptr);
  EXPECT_FALSE(title.IsVariableListed(reference, true));
  EXPECT_FALSE(reference);
  // Clearing marks the reference stale, as a stored -1.
  EXPECT_EQ(reference.StoredValue(), -1);
}

}  // namespace

}  // namespace variable_test
