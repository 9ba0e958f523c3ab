/*
 * Tests CTransition: converting packed legacy flag words into in and out effect, delay and speed,
 * reading transitions from group and node records across file versions, seeded random cell and
 * line orders, and how copying treats the marks. Settings flattens the six getters through Of, so
 * a whole transition is compared in one EXPECT_EQ. Record-based cases write a file with
 * TitleWriter, read it with Load and require no UI messages.
 */
#include "model/Transition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <utility>

#include "model/GroupObject.h"
#include "model/TitleRandom.h"
#include "tests/model/TitleReaderTestSupport.h"

namespace transition_test {

using namespace readertest;

namespace {

constexpr auto In = TransitionDirection::In;
constexpr auto Out = TransitionDirection::Out;

// Field order matches the getter order in Of.
struct Settings {
  std::int32_t in_effect, in_delay, in_speed, out_effect, out_delay, out_speed;
  bool operator==(const Settings&) const = default;
};

Settings Of(const CTransition& t) {
  return {t.GetEffect(In), t.GetDelay(In), t.GetSpeed(In), t.GetEffect(Out), t.GetDelay(Out), t.GetSpeed(Out)};
}

// An in flag takes the in delay 5 and speed 7, an out flag the out delay 3 and speed 2; the other
// direction keeps effect 0, delay 0, speed 10.
TEST(Transition, ConvertLegacyFlags) {
  struct Case {
    std::uint32_t flags;
    Settings expected;
    std::uint32_t rest;
  };
  const Case cases[] = {
      {0x50000, {31, 5, 7, 0, 0, 10}, 0},           {0x30000, {30, 5, 7, 0, 0, 10}, 0},
      {0x90000, {29, 5, 7, 0, 0, 10}, 0},           {0x60000, {25, 5, 7, 0, 0, 10}, 0},
      {0xA0000, {27, 5, 7, 0, 0, 10}, 0},           {0x20000, {26, 5, 7, 0, 0, 10}, 0},
      {0x40000, {24, 5, 7, 0, 0, 10}, 0},           {0x80000, {28, 5, 7, 0, 0, 10}, 0},
      {0xC00000, {0, 0, 10, 24, 3, 2}, 0},          {0x100000, {0, 0, 10, 30, 3, 2}, 0},
      {0x1010003, {30, 5, 7, 0, 0, 10}, 0x1000003}, {0x1000003, {0, 0, 10, 0, 0, 10}, 0x1000003},
  };
  for (const Case& c : cases) {
    CTransition transition;
    EXPECT_EQ(transition.ConvertLegacyFlags(c.flags, 5, 7, 3, 2), c.rest) << std::hex << c.flags;
    EXPECT_EQ(Of(transition), c.expected) << std::hex << c.flags;
  }
}

// Reads the transition of a group record whose transition part has the given words.
Settings GroupTransition(std::int32_t version, std::vector<std::int32_t> words) {
  // Writes a title node and one group object with id 2, which is looked up after loading.
  TitleWriter writer("QZT", version);
  writer.Plate("TITL", TitleNode(1));
  Record base(false);
  Base(2, 1).WriteTo(base);
  Record body(false);
  body.Part(base);
  for (std::int32_t word : words) body.Int(word);
  // A results row holds a whole group part in every version.
  writer.Object("TRQG", Record(false).Part(body));
  CTitleData title;
  EXPECT_TRUE(Load(title, writer.Build()).messages.empty());
  // The cast assumes the TRQG record is read as a CGroupObject.
  return Of(dynamic_cast<CGroupObject*>(title.FindObjectById(2))->GetTransition());
}

// Version 8 stores six plain words, and missing trailing words default to 0, 0 and 10; version 7
// stores packed flags and four words; version 3 stores flags and an in delay only.
TEST(Transition, RecordsInBothLayouts) {
  struct Case {
    std::int32_t version;
    std::vector<std::int32_t> words;
    Settings expected;
  };
  const Case cases[] = {
      {8, {4, 5, 6, 7, 8, 9}, {4, 5, 6, 7, 8, 9}},
      {8, {4, 5, 6}, {4, 5, 6, 0, 0, 10}},
      {8, {}, {0, 0, 10, 0, 0, 10}},
      {7, {0x50000, 5, 7, 0, 10}, {31, 5, 7, 0, 0, 10}},
      {7, {0x800000, 1, 2, 3, 4}, {0, 1, 2, 28, 3, 4}},
      // Without packed bits the stored delays and speeds are kept, the effects stay none.
      {7, {0, 5, 7, 3, 2}, {0, 5, 7, 0, 3, 2}},
      {3, {0x10000, 5}, {30, 5, 10, 0, 0, 10}},
  };
  for (const Case& c : cases) EXPECT_EQ(GroupTransition(c.version, c.words), c.expected) << c.version;
}

// A packed node record with flags 0x40000 gives type 24, as ConvertLegacyFlags does, and the in
// speed 3 as its duration.
TEST(Transition, NodeRecordInThePackedLayout) {
  TitleWriter writer("QZT", 7);
  PlateFields root = TitleNode(1);
  root.packed = PackedTransitionFields{.flags = 0x40000, .in_delay = 2, .in_speed = 3};
  writer.Plate("TITL", root);
  CTitleData title;
  ASSERT_TRUE(Load(title, writer.Build()).messages.empty());
  EXPECT_EQ(title.GetRoot()->GetTransitionType(), 24);
  EXPECT_EQ(title.GetRoot()->GetTransitionDuration(), 3);
}

// Random orders come from the title's seedable generator.
TEST(Transition, RandomOrdersFollowTheTitleSeed) {
  // Reseeding before every call makes the orders reproducible: one seed gives the same pair, and
  // seeds 7 and 8 give different pairs.
  const auto orders = [](std::uint32_t seed) {
    SeedTitleRandom(seed);
    CTransition transition;
    transition.PrepareRandomOrder(40, 12);
    return std::make_pair(transition.CellOrder(), transition.LineOrder());
  };
  EXPECT_EQ(orders(7), orders(7));
  EXPECT_NE(orders(7), orders(8));
}

// A count of 0 gives an empty order; any other count gives a permutation of 0 to n-1.
TEST(Transition, RandomOrdersArePermutations) {
  CTransition transition;
  transition.PrepareRandomOrder(0, 7);
  EXPECT_TRUE(transition.CellOrder().empty());
  std::vector<std::int32_t> lines = transition.LineOrder();
  std::sort(lines.begin(), lines.end());
  std::vector<std::int32_t> expected(7);
  std::iota(expected.begin(), expected.end(), 0);
  EXPECT_EQ(lines, expected);
  // Preparing again replaces both orders, so the line order from the first call is gone.
  transition.PrepareRandomOrder(50, 0);
  std::vector<std::int32_t> cells = transition.CellOrder();
  std::sort(cells.begin(), cells.end());
  expected.resize(50);
  std::iota(expected.begin(), expected.end(), 0);
  EXPECT_EQ(cells, expected);
  EXPECT_TRUE(transition.LineOrder().empty());
}

// A copy keeps the settings, orders and cursor but starts with zeroed marks of the same size,
// while assignment keeps the marks.
TEST(Transition, CopiesStartWithClearMarksAssignmentsKeepThem) {
  CTransition original;
  original.Set(13, 1, 2, 3, 4, 5);
  original.PrepareRandomOrder(4, 2);
  original.CellMarks()[1] = 1;
  original.cell_cursor = 2;
  CTransition copy(original);
  EXPECT_EQ(Of(copy), Of(original));
  EXPECT_EQ(copy.CellOrder(), original.CellOrder());
  EXPECT_EQ(copy.CellMarks(), (std::vector<std::uint8_t>{0, 0, 0, 0}));
  EXPECT_EQ(copy.cell_cursor, 2);
  CTransition assigned;
  assigned = original;
  EXPECT_EQ(assigned.CellMarks(), (std::vector<std::uint8_t>{0, 1, 0, 0}));
  const auto& self = assigned;  // assigning a value to itself keeps it
  assigned = self;
  EXPECT_EQ(assigned.CellMarks()[1], 1);
  // Orders that were never prepared are not there to copy: none stay from before.
  CTransition plain;
  plain.Set(5, 0, 8, 0, 0, 10);
  // Assigning from a transition never prepared leaves no orders or marks behind.
  assigned = plain;
  EXPECT_TRUE(assigned.CellOrder().empty());
  EXPECT_TRUE(assigned.LineOrder().empty());
  EXPECT_TRUE(assigned.CellMarks().empty());
  EXPECT_EQ(Of(assigned), Of(plain));
  EXPECT_TRUE(CTransition(plain).CellOrder().empty());
  // A new preparation replaces the orders of an earlier one.
  assigned.PrepareRandomOrder(3, 0);
  EXPECT_EQ(assigned.CellOrder().size(), 3u);
  EXPECT_TRUE(assigned.LineOrder().empty());
}

}  // namespace

}  // namespace transition_test
