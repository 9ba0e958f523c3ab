/*
 * Tests condition items and condition lists against a small loaded title. An item compares a
 * variable's value with a literal or a second variable, or asks the installed assessment queries
 * about a question or test. A list combines its items by its flags. ConditionTitle loads the
 * variables and nodes and builds items. FakeQueries replaces the global assessment queries for as
 * long as it lives.
 */
#include <gtest/gtest.h>

#include "model/AssessmentQueries.h"
#include "model/ConditionList.h"
#include "tests/model/TitleReaderTestSupport.h"
#include "tests/support/RecordingUi.h"

namespace condition_test {

using namespace readertest;

namespace {

// A title with the variables 10 (left), 11 (right), a question 3 and a test 4 to bind to.
class ConditionTitle {
 public:
  // Variables 12 and 13 carry flags and are bound to question 3 and test 4. Variable 14 is bound
  // to question 3 without flags, which QuestionsAndTests treats as the wrong kind. Loading must
  // report no messages, or later expectations run on an incomplete title.
  ConditionTitle() {
    TitleWriter writer("QZT", 10);
    writer.Variables({{.id = 10, .name = u"left"},
                      {.id = 11, .name = u"right"},
                      {.id = 12, .name = u"answer", .flags = 0x8000000, .bound = 3},
                      {.id = 13, .name = u"score", .flags = 0x1010000, .bound = 4},
                      {.id = 14, .name = u"plain", .bound = 3}});
    writer.Plate("TITL", TitleNode(1));
    writer.Plate("PAGE", Node(2, 1));
    writer.Group("OQST", Base(3, 2));
    writer.Plate("TEST", Node(4, 1));
    EXPECT_TRUE(Load(title, writer.Build()).messages.empty());
  }

  // A second-variable id of 0, the default, leaves Evaluate comparing against the literal, as
  // EveryOperator relies on.
  CVariableRef Ref(std::int32_t id) { return CVariableRef::FromStored(title, id, false); }

  std::unique_ptr<CConditionItem> Item(std::int32_t variable, std::int32_t op, std::u16string literal = {},
                                       std::int32_t second = 0) {
    auto item = std::make_unique<CConditionItem>();
    item->variable = Ref(variable);
    item->op = op;
    item->literal = std::move(literal);
    item->second_variable = Ref(second);
    return item;
  }

  // The id must exist, because FindVariableById's result is dereferenced unchecked.
  void Set(std::int32_t id, std::u16string value) { title.FindVariableById(id)->SetValue(std::move(value)); }

  CTitleData title;
};

class FakeQueries : public IAssessmentQueries {
 public:
  // Installing here and restoring the previous queries in the destructor ties the fake to its
  // lifetime, so nested fakes must end in reverse order.
  FakeQueries() { previous_ = SetAssessmentQueries(this); }
  ~FakeQueries() override { SetAssessmentQueries(previous_); }
  std::optional<bool> IsAnswerCorrect(CBaseObject&) override { return correct; }
  std::optional<bool> IsTestPassed(CBaseObject&) override { return passed; }
  bool correct = false;
  bool passed = true;

 private:
  IAssessmentQueries* previous_;
};

}  // namespace

TEST(Condition, ComparesByLeadingNumberThenByText) {
  struct Case {
    std::u16string left;
    std::u16string right;
    int result;
  };
  // Leading numbers are compared first, and only equal numbers, or texts read as 0, fall back to
  // comparing the texts. So 2 against 10 gives -1 by number, while 5 against 05 ties at 5 and then
  // gives 1 by text.
  const Case cases[] = {
      {u"5", u"05", 1},     // equal numbers, "5" sorts after "05"
      {u"abc", u"ABC", 1},  // both 0, capitals first
      {u"abc", u"abd", -1},
      {u"10", u"10.0", -1},  // equal numbers, different texts
      {u"2", u"10", -1},     // numbers, not texts
      {u"-5", u"3", -1},
      {u"  7 apples", u"7", -1},  // leading blanks and a tail are read past; the blank sorts first
      {u"1d2", u"100", 1},        // D exponent: both 100, then by text
      {u"1e", u"1", 1},           // an exponent without digits is not part of the number
      {u"1e999", u"5", 1},        // too large reads as infinity
      {u"1e-999", u"0", 1},       // too small reads as zero, then by text
      {u"+.5", u"0.5", -1},
      {u".", u"0", -1},    // no digits: 0
      {u"0x10", u"0", 1},  // no hex: the number is 0
      {u"inf", u"0", 1},   // no infinities: 0, then by text
      {u"", u"", 0},
      {u"3", u"3", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompareConditionTexts(c.left, c.right), c.result)
        << std::string(c.left.begin(), c.left.end()) << " vs " << std::string(c.right.begin(), c.right.end());
  }
}

TEST(Condition, EveryOperator) {
  struct Case {
    std::u16string value;
    std::int32_t op;
    std::u16string literal;
    bool holds;
  };
  // The last three operators are not named ones, and the item holds for them. Contains is
  // case-sensitive, and an empty literal is contained in any value.
  const Case cases[] = {
      {u"5", kConditionEqual, u"05", false},
      {u"5", kConditionGreater, u"05", true},
      {u"abc", kConditionGreater, u"ABC", true},
      {u"abc", kConditionEqual, u"ABC", false},
      {u"4", kConditionNotEqual, u"4", false},
      {u"4", kConditionNotEqual, u"5", true},
      {u"4", kConditionLess, u"5", true},
      {u"5", kConditionLess, u"5", false},
      {u"5", kConditionLessOrEqual, u"5", true},
      {u"6", kConditionLessOrEqual, u"5", false},
      {u"6", kConditionGreaterOrEqual, u"6", true},
      {u"5", kConditionGreaterOrEqual, u"6", false},
      {u"hello", kConditionContains, u"ell", true},
      {u"hello", kConditionContains, u"ELL", false},
      {u"hello", kConditionContains, u"", true},
      {u"hello", kConditionNotContains, u"", false},
      {u"hello", kConditionNotContains, u"xyz", true},
      {u"", kConditionIsEmpty, u"", true},
      {u"x", kConditionIsEmpty, u"", false},
      {u"x", kConditionIsNotEmpty, u"", true},
      {u"", kConditionIsNotEmpty, u"", false},
      {u"x", 0, u"y", true},
      {u"x", 15, u"y", true},
      {u"x", -2, u"y", true},
  };
  ConditionTitle t;
  for (const Case& c : cases) {
    t.Set(10, c.value);
    EXPECT_EQ(t.Item(10, c.op, c.literal)->Evaluate(t.title), c.holds)
        << c.op << " " << std::string(c.value.begin(), c.value.end());
  }
}

TEST(Condition, SecondVariableOrLiteral) {
  ConditionTitle t;
  t.Set(10, u"7");
  t.Set(11, u"9");
  // The second variable's 9 replaces the literal 1, so 7 < 9 holds.
  EXPECT_TRUE(t.Item(10, kConditionLess, u"1", 11)->Evaluate(t.title));
  // An unknown second variable falls back to the literal, without a beep.
  RecordingUi ui;
  auto item = t.Item(10, kConditionLess, u"1");
  item->second_variable = CVariableRef::FromStored(t.title, 77, true);
  // With the unresolved second variable the literal 1 is used, so 7 < 1 fails. The stored value
  // becomes -1, and no beep is recorded.
  EXPECT_FALSE(item->Evaluate(t.title));
  EXPECT_EQ(item->second_variable.StoredValue(), -1);
  EXPECT_TRUE(ui.beeps.empty());
}

TEST(Condition, UnlistedVariableBeepsAndFails) {
  ConditionTitle t;
  RecordingUi ui;
  auto stale = t.Item(10, 0);
  // A stale primary variable fails and beeps on every call, so two calls leave two beeps.
  stale->variable.MarkStale();
  EXPECT_FALSE(stale->Evaluate(t.title));
  EXPECT_FALSE(stale->Evaluate(t.title));
  // A variable deleted from the title after the reference was made.
  auto deleted = t.Item(11, 0);
  t.title.RemoveVariable(*t.title.FindVariableById(11));
  EXPECT_FALSE(deleted->Evaluate(t.title));
  EXPECT_EQ(deleted->variable.StoredValue(), -1);
  // Two beeps come from the stale reference and one from the deleted variable, whose reference is
  // reset to -1.
  EXPECT_EQ(ui.beeps, (std::vector<std::uint32_t>{0x30, 0x30, 0x30}));
}

TEST(Condition, QuestionsAndTests) {
  struct Case {
    std::int32_t variable;
    std::int32_t op;
    bool installed;
    bool holds;
  };
  const Case cases[] = {
      // Without the question logic, and on variables of the wrong kind, the item holds.
      {12, kConditionIsCorrect, false, true}, {12, kConditionIsNotCorrect, false, true},
      {14, kConditionIsCorrect, true, true},  {14, kConditionIsNotCorrect, true, true},
      {12, kConditionIsCorrect, true, false}, {12, kConditionIsNotCorrect, true, true},
      {13, kConditionIsPassed, true, true},   {13, kConditionIsNotPassed, true, false},
      {13, kConditionIsPassed, false, true},  {10, kConditionIsNotPassed, true, true},
      {12, kConditionIsPassed, true, true},
  };
  ConditionTitle t;
  for (const Case& c : cases) {
    // The fake lives only for this iteration, so uninstalled cases run with no fake in place.
    std::optional<FakeQueries> queries;
    // Installed, the fake answers incorrect and passed, so 12 fails IsCorrect and 13 fails
    // IsNotPassed.
    if (c.installed) queries.emplace();
    EXPECT_EQ(t.Item(c.variable, c.op)->Evaluate(t.title), c.holds) << c.variable << " " << c.op;
  }
}

TEST(Condition, ListModes) {
  struct Case {
    std::uint32_t flags;
    std::vector<bool> items;
    bool holds;
  };
  // Bit 0x1 enables the list. Without 0x10 only the first item counts, with 0x10 any one suffices,
  // and adding 0x10000 requires all of them. An empty list holds when only the first counts or
  // when all are needed, and fails when any one is needed.
  const Case cases[] = {
      {0x0, {false, false}, true},  // disabled
      {0x1, {}, true},
      {0x1, {false, true, true}, false},  // only the first counts
      {0x1, {true, false, false}, true},
      {0x11, {true, false}, true},  // any one
      {0x11, {false, false}, false},
      {0x11, {}, false},
      {0x10011, {true, true}, true},  // all
      {0x10011, {true, false}, false},
      {0x10011, {}, true},
      {0x10010, {false}, true},  // several, but not enabled
  };
  ConditionTitle t;
  t.Set(10, u"1");
  for (const Case& c : cases) {
    CConditionList list;
    list.flags = c.flags;
    for (bool holds : c.items) list.items.push_back(t.Item(10, kConditionEqual, holds ? u"1" : u"2"));
    EXPECT_EQ(list.Evaluate(t.title), c.holds) << std::hex << c.flags << " " << c.items.size();
  }
}

TEST(Condition, ListRecordsShortAndFull) {
  ConditionTitle t;
  TitleWriter writer("QZT", 10);
  struct Case {
    Bytes bytes;
    ReadCount consumed;
    std::size_t items;
  };
  const Record full = writer.ConditionListBody(
      {.flags = 0x11, .items = {{.variable = 10, .literal = u"ab", .second = 11, .op = 5}, {.variable = 11, .op = 2}}});
  Record header_only = writer.NewRecord();
  // A bare header: 8 bytes consumed and no items.
  header_only.UInt(8).UInt(1);
  // A list shorter than its first item: the item stops after its literal.
  Record cut = writer.NewRecord();
  cut.UInt(14).UInt(1).UInt(1).Int(10).UInt(0).String(u"ab");
  // The cut record declares 14, yet 12 + 6 + 8 bytes are expected to be consumed. One item is
  // kept, and its op stays 0 because reading stopped before it.
  const Case cases[] = {
      {full.Data(), ReadCount(full.Size()), 2},
      {header_only.Data(), 8, 0},
      {cut.Data(), 12 + 6 + 8, 1},
  };
  for (const Case& c : cases) {
    CRecordStream stream(c.bytes.data(), c.bytes.size());
    CConditionList list;
    EXPECT_EQ(list.Load(t.title, stream), c.consumed);
    ASSERT_EQ(list.items.size(), c.items);
    if (c.items == 2) {
      EXPECT_EQ(list.flags, 0x11u);
      EXPECT_EQ(list.items[0]->variable.Get()->GetName(), u"left");
      EXPECT_EQ(list.items[0]->literal, u"ab");
      EXPECT_EQ(list.items[0]->second_variable.Get()->GetName(), u"right");
      EXPECT_EQ(list.items[0]->op, 5);
      EXPECT_EQ(list.items[1]->op, 2);
    }
    if (c.items == 1) {
      EXPECT_EQ(list.items[0]->literal, u"ab");
      EXPECT_EQ(list.items[0]->op, 0);
    }
  }
}

TEST(Condition, CopiesAreIndependent) {
  ConditionTitle t;
  CConditionList list;
  list.flags = 0x11;
  list.items.push_back(t.Item(10, kConditionEqual, u"a"));
  CConditionList copy;
  copy.items.push_back(t.Item(11, kConditionLess));
  // CopyFrom replaces the existing item rather than appending, and also copies the flags.
  copy.CopyFrom(list);
  ASSERT_EQ(copy.items.size(), 1u);
  EXPECT_EQ(copy.flags, 0x11u);
  // The original's literal is unchanged, so the items were copied, not shared.
  copy.items[0]->literal = std::u16string(u"b");  // moved in: GCC 12 warns falsely on the copy
  EXPECT_EQ(list.items[0]->literal, u"a");
  // Self-copy must keep the one item instead of clearing it first.
  copy.CopyFrom(copy);
  EXPECT_EQ(copy.items.size(), 1u);
}

}  // namespace condition_test
