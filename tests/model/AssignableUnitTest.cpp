/*
 * Checks assignable units. A new unit is numbered one past the highest-numbered unit among the
 * root's children, and takes its lesson id, developer text and title from that number and that
 * unit. Stored records must read fully in both signatures, and short ones must fall back to those
 * defaults. Prerequisites are filled in after loading, and the lesson id variable follows the unit
 * of the current page.
 */
#include <gtest/gtest.h>

#include "model/AssignableUnit.h"
#include "model/TitleServices.h"
#include "model/Variable.h"
#include "tests/model/TitleReaderTestSupport.h"

namespace assignable_unit_test {

using namespace readertest;

namespace {

CAssignableUnit* Unit(CTitleData& title, std::int32_t id) {
  return dynamic_cast<CAssignableUnit*>(title.FindObjectById(id));
}

// A resolved entry gives its unit's id, and an unresolved one gives its stored id negated (999
// becomes -999), so the two cases differ in the result.
std::vector<std::int32_t> PrerequisiteIds(const CAssignableUnit& unit) {
  std::vector<std::int32_t> ids;
  for (const auto& entry : unit.prerequisites) ids.push_back(entry.unit ? entry.unit->GetId() : -entry.id);
  return ids;
}

}  // namespace

// The title a fuzzer found: a unit numbered with the largest number, then a unit whose record
// ends before its number, which takes the next number and must not overflow.
Bytes UnitAfterTheLargestNumber() {
  TitleWriter writer("QZT", 10);
  writer.Plate("TITL", TitleNode(1));
  // Unit 10 takes the largest int32 number. Unit 11's record holds only its node part, so it is
  // numbered as a new unit, one past 10's number, which would overflow.
  writer.Unit({.plate = Node(10, 1, u"Last"), .number = 2147483647});
  writer.Object("ASSU", writer.NewRecord().Part(writer.PlateBody(Node(11, 1, u"Next"))));
  return writer.Build();
}

TEST(AssignableUnit, NumberAfterTheLargestStaysInRange) {
  CTitleData title;
  ASSERT_TRUE(Load(title, UnitAfterTheLargestNumber()).messages.empty());
  ASSERT_NE(Unit(title, 11), nullptr);
  // The number stays at 2147483647 instead of wrapping to a negative value.
  EXPECT_EQ(Unit(title, 11)->unit_number, 2147483647);
}

TEST(AssignableUnit, NewUnitFollowsTheHighestNumberedUnitOfTheRoot) {
  CTitleData title;
  TitleWriter writer("QZU", 10);
  writer.Plate("TITL", TitleNode(1));
  writer.Unit({.plate = Node(10, 1, u"Four"), .number = 4, .title = u"Module"});
  writer.Unit({.plate = Node(11, 1, u"One"), .number = 1, .title = u"Part"});
  writer.Plate("CHAP", Node(20, 1));
  // Units below the root's children are not looked at.
  writer.Unit({.plate = Node(21, 20, u"Nine"), .number = 9, .title = u"Nested"});
  ASSERT_TRUE(Load(title, writer.Build()).messages.empty());

  CAssignableUnit unit(title, title.GetRoot());
  EXPECT_EQ(unit.GetTag(), tags::ASSU);
  // The root's child units are numbered 4 and 1, so the new unit gets 4 + 1 = 5. Its title,
  // "Module", is copied from unit 4, the highest-numbered one.
  EXPECT_EQ(unit.unit_number, 5);
  // The lesson id pads the number to three digits: 5 gives "A005".
  EXPECT_EQ(unit.lesson_id, u"A005");
  EXPECT_EQ(unit.GetName(), u"A005");
  EXPECT_EQ(unit.developer_text, u"A005-Dev");
  EXPECT_EQ(unit.unit_title, u"Module");
  EXPECT_EQ(unit.description, u"Description of Assignable Unit");
  EXPECT_EQ(unit.prerequisites_given, 0);
  EXPECT_TRUE(unit.prerequisites.empty());
}

TEST(AssignableUnit, FirstUnitOfATitle) {
  CTitleData title;
  title.SetRoot(std::make_unique<CPlate>(title, nullptr, tags::TITL, u"Course"));
  CAssignableUnit unit(title, title.GetRoot());
  // With no units under the root, the number is 1 and the title falls back to "Lesson".
  EXPECT_EQ(unit.unit_number, 1);
  EXPECT_EQ(unit.lesson_id, u"A001");
  EXPECT_EQ(unit.developer_text, u"A001-Dev");
  EXPECT_EQ(unit.unit_title, u"Lesson");
  // Numbers longer than three digits are written in full, not cut.
  EXPECT_EQ(CAssignableUnit::LessonIdFor(1234), u"A1234");
}

TEST(AssignableUnit, StoredRecord) {
  for (const bool unicode : {false, true}) {
    SCOPED_TRACE(unicode);
    CTitleData title;
    TitleWriter writer(unicode ? "QZU" : "QZT", 10);
    writer.Plate("TITL", TitleNode(1));
    UnitFields fields{.plate = Node(10, 1, u"Intro"),
                      .number = 12,
                      .title = u"Chapter",
                      .further1 = u"f1",
                      .further2 = u"f2",
                      .settings = {1, 2, 3, 4},
                      .texts = {u"t1", u"t2", u"t3", u"t4"},
                      .description = u"Welcome",
                      .developer = u"dev",
                      .prerequisites_given = 1};
    fields.plate.background = 0x123456;
    writer.Unit(fields);
    // A stored empty description reads back as the default text.
    writer.Unit({.plate = Node(11, 1, u"Empty"), .number = 3, .description = u""});
    writer.Plate("PAGE", Node(12, 11));
    ASSERT_TRUE(Load(title, writer.Build()).messages.empty());

    const CAssignableUnit* unit = Unit(title, 10);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->GetName(), u"Intro");
    EXPECT_EQ(unit->background_color, 0x123456);  // the node part
    EXPECT_EQ(unit->unit_number, 12);
    EXPECT_EQ(unit->lesson_id, u"A012");
    EXPECT_EQ(unit->unit_title, u"Chapter");
    EXPECT_EQ(unit->further_texts, (std::array<std::u16string, 2>{u"f1", u"f2"}));
    EXPECT_EQ(unit->unit_settings, (std::array<std::int32_t, 4>{1, 2, 3, 4}));
    EXPECT_EQ(unit->unit_texts, (std::array<std::u16string, 4>{u"t1", u"t2", u"t3", u"t4"}));
    EXPECT_EQ(unit->description, u"Welcome");
    EXPECT_EQ(unit->developer_text, u"dev");
    EXPECT_EQ(unit->prerequisites_given, 1);

    const CAssignableUnit* empty = Unit(title, 11);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->lesson_id, u"A003");
    EXPECT_EQ(empty->description, u"Description of Assignable Unit");
    // The record after it still lines up.
    EXPECT_NE(title.FindObjectById(12), nullptr);
  }
}

TEST(AssignableUnit, ShortRecordsKeepTheirDefaults) {
  CTitleData title;
  TitleWriter writer("QZT", 10);
  writer.Plate("TITL", TitleNode(1));
  writer.Unit({.plate = Node(10, 1), .number = 7, .title = u"Module"});
  // Only the node part: the unit is numbered as a new one would be.
  Record node_only = writer.NewRecord();
  // Only the node part is present, so the unit takes 7 + 1 = 8 and the title "Module" from unit
  // 10.
  node_only.Part(writer.PlateBody(Node(11, 1, u"Bare")));
  writer.Object("ASSU", node_only);
  // Cut inside the prerequisite list: the ids that fit are kept.
  const Record full =
      writer.UnitBody({.plate = Node(12, 1), .number = 2, .prerequisites_given = 1, .prerequisites = {10, 11, 12}});
  // Dropping the last 4 bytes cuts off the final prerequisite id, 12, so only 10 and 11 remain.
  writer.Object("ASSU", writer.NewRecord().Raw(Bytes(full.Data().begin(), full.Data().end() - 4)));
  writer.Plate("PAGE", Node(13, 1));
  ASSERT_TRUE(Load(title, writer.Build()).messages.empty());

  const CAssignableUnit* bare = Unit(title, 11);
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->GetName(), u"Bare");
  EXPECT_EQ(bare->unit_number, 8);
  EXPECT_EQ(bare->lesson_id, u"A008");
  EXPECT_EQ(bare->unit_title, u"Module");
  EXPECT_EQ(bare->developer_text, u"A008-Dev");
  EXPECT_EQ(bare->description, u"Description of Assignable Unit");

  const CAssignableUnit* cut = Unit(title, 12);
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(PrerequisiteIds(*cut), (std::vector<std::int32_t>{10, 11}));
  // Page 13 is still found, so reading lines up again after both short records.
  EXPECT_NE(title.FindObjectById(13), nullptr);
}

TEST(AssignableUnit, PrerequisitesAfterLoading) {
  CTitleData title;
  TitleWriter writer("QZT", 10);
  writer.Plate("TITL", TitleNode(1));
  writer.Unit({.plate = Node(10, 1), .number = 1});
  writer.Plate("PAGE", Node(11, 10));
  writer.Plate("PAGE", Node(12, 1));
  writer.Unit({.plate = Node(20, 1), .number = 2});
  writer.Unit({.plate = Node(30, 1), .number = 3});
  // Stored ids: a page and an unknown id are dropped, units stay in their order.
  writer.Unit({.plate = Node(40, 1), .number = 4, .prerequisites_given = 1, .prerequisites = {30, 11, 999, 10}});
  // Stored as given with no entries: no prerequisites.
  writer.Unit({.plate = Node(50, 1), .number = 5, .prerequisites_given = 1});
  writer.Plate("CHAP", Node(60, 1));
  writer.Unit({.plate = Node(61, 60), .number = 6});
  ASSERT_TRUE(Load(title, writer.Build()).messages.empty());

  struct Case {
    std::int32_t unit;
    std::vector<std::int32_t> prerequisites;
  };
  // Units that store no prerequisites get the previous unit among their siblings: 20 gets 10 and
  // 30 gets 20. Unit 10 comes first, so it gets none, and so does 61, which is first under chapter
  // 60. All of them end up marked as given.
  const Case cases[] = {
      {10, {}}, {20, {10}}, {30, {20}}, {40, {30, 10}}, {50, {}}, {61, {}},  // the first unit among its own siblings
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit);
    const CAssignableUnit* unit = Unit(title, c.unit);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->prerequisites_given, 1);
    EXPECT_EQ(PrerequisiteIds(*unit), c.prerequisites);
  }
}

TEST(AssignableUnit, LessonIdVariableFollowsTheUnitOfThePage) {
  CTitleData title;
  TitleWriter writer("QZT", 10);
  writer.Plate("TITL", TitleNode(1));
  writer.Unit({.plate = Node(10, 1, u"Renamed"), .number = 12});
  writer.Plate("PAGE", Node(11, 10));
  writer.Plate("PAGE", Node(12, 1));
  ASSERT_TRUE(Load(title, writer.Build()).messages.empty());
  // Pages are numbered before the page variables are updated for a page.
  title.NumberPages();
  const auto lesson = title.FindVariableById(kVarIdLessonId);
  ASSERT_NE(lesson, nullptr);
  title.UpdatePageVariables(*dynamic_cast<CPlate*>(title.FindObjectById(11)));
  // Page 11 lies under unit 10, whose number is 12, so the lesson id variable becomes "A012".
  EXPECT_EQ(lesson->GetValue(), u"A012");
  title.UpdatePageVariables(*dynamic_cast<CPlate*>(title.FindObjectById(12)));
  // Page 12 lies under no unit, and the variable then reads "A001".
  EXPECT_EQ(lesson->GetValue(), u"A001");
}

}  // namespace assignable_unit_test
