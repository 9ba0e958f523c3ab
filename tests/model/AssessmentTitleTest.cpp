/*
 * Loads a built assessment title in both signatures and three versions. It checks that every
 * listed node is present with its tag, name and parent, that the object count matches so nothing
 * extra appears, and that the listed variables exist, including one question variable bound to its
 * object. A second test writes assessment records that hold only their nested part and checks that
 * they and the page after them still load.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "model/CodePage.h"
#include "model/Plate.h"
#include "model/Variable.h"
#include "tests/model/TitleReaderTestSupport.h"
#include "tests/support/AssessmentTitle.h"

namespace assessment_title_test {
namespace {

using namespace readertest;

// Counts the root plus every descendant, recursively.
std::size_t CountObjects(const CBaseObject& root) {
  std::size_t count = 1;
  for (const auto& child : root.Children()) count += CountObjects(*child);
  return count;
}

struct Form {
  const char* signature;
  std::int32_t version;
  // PrintTo lets gtest print the parameter as its signature and version in failure messages.
  friend void PrintTo(const Form& form, std::ostream* out) { *out << form.signature << " " << form.version; }
};

class AssessmentTitleTest : public ::testing::TestWithParam<Form> {};

// Tests, sections, questions and results rows store their base part nested inside their own
// part; each loads with its children, and so does everything after them.
TEST_P(AssessmentTitleTest, LoadsTheWholeTreeAndItsVariables) {
  CTitleData title;
  const LoadResult result = Load(title, testsupport::AssessmentTitle(GetParam().signature, GetParam().version));
  ASSERT_TRUE(result.ok);
  EXPECT_TRUE(result.messages.empty());
  ASSERT_NE(title.GetRoot(), nullptr);
  // Matching the object count to the node list rules out extra objects as well as missing ones.
  EXPECT_EQ(CountObjects(*title.GetRoot()), testsupport::AssessmentNodes().size());
  for (const auto& node : testsupport::AssessmentNodes()) {
    SCOPED_TRACE(node.id);
    const CBaseObject* object = title.FindObjectById(node.id);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(TagText(object->GetTag()), node.tag);
    EXPECT_EQ(object->GetName(), node.name);
    // The root has no parent, so 0 stands for none in the node list.
    EXPECT_EQ(object->GetParent() ? object->GetParent()->GetId() : 0, node.parent);
  }
  // The node part inside the test's own part came through whole.
  const auto* test = dynamic_cast<const CPlate*>(title.FindObjectById(10));
  ASSERT_NE(test, nullptr);
  // Test 10's children come from its nested node part, so they prove that part was read in full.
  EXPECT_EQ(ChildNames(*test), (std::vector<std::u16string>{u"Part1", u"Part2", u"Results"}));
  EXPECT_EQ(ChildNames(*title.GetRoot()), (std::vector<std::u16string>{u"Welcome", u"Quiz", u"After the test"}));

  for (const auto& name : testsupport::AssessmentVariableNames()) {
    SCOPED_TRACE(WideToUtf8(name));
    const auto& variables = title.Variables();
    const auto found = std::find_if(variables.begin(), variables.end(),
                                    [&](const auto& variable) { return variable->GetName() == name; });
    ASSERT_NE(found, variables.end());
  }
  const auto q1 = title.FindVariableById(50);
  ASSERT_NE(q1, nullptr);
  EXPECT_EQ(q1->GetBoundObjectId(), 13);
  // Variable 50 must be the built-in question value bound to question 13.
  EXPECT_EQ(q1->GetFlags(), std::uint32_t(kVarSystem | kVarBound | kVarQuestionValue));
}

INSTANTIATE_TEST_SUITE_P(Forms, AssessmentTitleTest,
                         ::testing::Values(Form{"QZT", 10}, Form{"QZU", 10}, Form{"QZT", 8}, Form{"QZU", 8},
                                           Form{"QZT", 7}, Form{"QZU", 7}),
                         [](const auto& info) {
                           // Gives readable test names such as "QZT_v10".
                           return std::string(info.param.signature) + "_v" + std::to_string(info.param.version);
                         });

// Records that end right after their nested part (no own fields) load, and so does what follows.
TEST(AssessmentRecords, RecordsWithoutOwnFieldsLoad) {
  TitleWriter w("QZU", 10);
  w.Plate("TITL", TitleNode(1));
  // Each record holds only its nested part: TEST and TRST wrap a node, while TRQG and OQST wrap a
  // group.
  w.Object("TEST", w.NewRecord().Part(w.PlateBody(Node(2, 1, u"Test"))));
  w.Object("TRST", w.NewRecord().Part(w.PlateBody(Node(3, 2, u"Results"))));
  w.Object("TRQG", w.NewRecord().Part(w.GroupBody(Base(4, 3, u"Row"), {})));
  w.Object("OQST", w.NewRecord().Part(w.GroupBody(Base(5, 3, u"Question"), {})));
  w.Plate("PAGE", Node(6, 1, u"Page"));
  CTitleData title;
  const LoadResult result = Load(title, w.Build());
  ASSERT_TRUE(result.ok);
  EXPECT_TRUE(result.messages.empty());
  ASSERT_NE(title.GetRoot(), nullptr);
  // The page written after these records is still the root's second child, so reading lined up
  // again after each bare record.
  EXPECT_EQ(ChildNames(*title.GetRoot()), (std::vector<std::u16string>{u"Test", u"Page"}));
  ASSERT_NE(title.FindObjectById(3), nullptr);
  // The row and the question both hang under results 3.
  EXPECT_EQ(ChildNames(*title.FindObjectById(3)), (std::vector<std::u16string>{u"Row", u"Question"}));
}

}  // namespace
}  // namespace assessment_title_test
