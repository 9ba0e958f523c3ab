// Finding or making a variable by name: the title keeps an index of its variables, which must
// give what a walk over the whole list gives, however the variables changed in between.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "model/TitleData.h"
#include "model/Variable.h"

namespace add_variable_test {
namespace {

using Variables = std::vector<std::shared_ptr<CVariable>>;

// The rules read plainly: one walk over the list in its order.
std::shared_ptr<CVariable> AddByWalk(CTitleData& maker, Variables& variables, const std::u16string& name,
                                     std::uint32_t flags, std::int32_t key, std::int32_t id) {
  for (const auto& variable : variables) {
    if (EqualsVariableName(variable->GetName(), name)) {
      if (!(variable->GetFlags() & kVarSystem)) return nullptr;
      if (EqualsVariableName(name, u"PublishDate") && variable->GetId() != kPublishDateId) continue;
      if (id) variable->SetId(id);
      if (!key || variable->GetBoundObjectId() == key) return variable;
      continue;
    }
    if ((flags & kVarTestScore) && (variable->GetFlags() & kVarTestScore) && variable->GetBoundObjectId() == key) {
      variable->SetName(name);
      return variable;
    }
    if (id && variable->GetId() == id) return variable;
  }
  auto variable = std::make_shared<CVariable>(maker, name, u"", flags, key);
  if ((flags & kVarSystem) && id) variable->SetId(id);
  variables.push_back(variable);
  return variable;
}

// Where a variable stands in its list; -1 for none.
int PlaceOf(const Variables& variables, const std::shared_ptr<CVariable>& variable) {
  for (std::size_t i = 0; i < variables.size(); ++i) {
    if (variables[i] == variable) return int(i);
  }
  return -1;
}

void ExpectSameLists(const Variables& got, const Variables& walked) {
  ASSERT_EQ(got.size(), walked.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i]->GetName(), walked[i]->GetName());
    EXPECT_EQ(got[i]->GetId(), walked[i]->GetId());
    EXPECT_EQ(got[i]->GetFlags(), walked[i]->GetFlags());
    EXPECT_EQ(got[i]->GetBoundObjectId(), walked[i]->GetBoundObjectId());
  }
}

// Random calls over a few names (in both cases, the publish date's among them), objects and
// ids, between random changes to the variables (renamed, given another id or kind, removed,
// added as read from a title): the title gives the variable the walk gives, and leaves every
// variable as the walk leaves it.
TEST(AddVariable, FindsWhatAWalkOverTheListFinds) {
  const std::u16string names[] = {u"Score", u"score", u"Part_Score", u"PublishDate", u"publishdate", u"Other"};
  const std::uint32_t kinds[] = {kVarSystem, kVarSystem | kVarTestScore | kVarBound, kVarTestScore, 0};
  const std::int32_t keys[] = {0, 0, 11, 12, 13};
  const std::int32_t ids[] = {0, 0, 0, kPublishDateId, -258, 40};
  std::mt19937 draw(1234);
  const auto pick = [&](const auto& choices) {
    return choices[std::uniform_int_distribution<std::size_t>(0, std::size(choices) - 1)(draw)];
  };
  for (int round = 0; round < 40; ++round) {
    CTitleData title;
    CTitleData maker;  // makes the walk's variables, with the same ids as the title's
    Variables walked;
    for (int step = 0; step < 120; ++step) {
      SCOPED_TRACE("round " + std::to_string(round) + ", step " + std::to_string(step));
      const Variables& listed = title.Variables();
      const int action = std::uniform_int_distribution<int>(0, 9)(draw);
      const std::size_t place =
          listed.empty() ? 0 : std::uniform_int_distribution<std::size_t>(0, listed.size() - 1)(draw);
      if (action == 0 && !listed.empty()) {
        const std::u16string name = pick(names);
        listed[place]->SetName(name);
        walked[place]->SetName(name);
      } else if (action == 1 && !listed.empty()) {
        const std::int32_t id = pick(ids);
        listed[place]->SetId(id);
        walked[place]->SetId(id);
      } else if (action == 2 && !listed.empty()) {
        const std::uint32_t kind = pick(kinds);
        listed[place]->SetFlags(kind);
        walked[place]->SetFlags(kind);
      } else if (action == 3 && !listed.empty()) {
        title.RemoveVariable(*listed[place]);
        walked.erase(walked.begin() + std::ptrdiff_t(place));
      } else if (action == 4) {
        const std::u16string name = pick(names);
        const std::uint32_t kind = pick(kinds);
        const std::int32_t key = pick(keys);
        title.AddVariable(std::make_shared<CVariable>(title, name, u"", kind, key));
        walked.push_back(std::make_shared<CVariable>(maker, name, u"", kind, key));
      } else {
        const std::u16string name = pick(names);
        const std::uint32_t kind = pick(kinds);
        const std::int32_t key = pick(keys);
        const std::int32_t id = pick(ids);
        const auto found = title.AddVariable(name, u"", kind, key, id);
        const auto expected = AddByWalk(maker, walked, name, kind, key, id);
        EXPECT_EQ(PlaceOf(title.Variables(), found), PlaceOf(walked, expected));
      }
      ExpectSameLists(title.Variables(), walked);
      if (HasFailure()) return;
    }
  }
}

// Many built-ins of one name, each bound to its own object, as test sections nested deeper
// than a name can say make them: each object finds its own, and a new object gets a new one.
TEST(AddVariable, EachObjectFindsItsOwnAmongManyOfOneName) {
  CTitleData title;
  const std::u16string name(511, u'P');
  const std::uint32_t score = kVarSystem | kVarBound | kVarTestScore;
  std::vector<std::shared_ptr<CVariable>> made;
  for (std::int32_t key = 1; key <= 2000; ++key) made.push_back(title.AddVariable(name, u"0", score, key, 0));
  ASSERT_EQ(title.Variables().size(), 2000u);
  for (std::int32_t key = 2000; key >= 1; key -= 7) {
    EXPECT_EQ(title.AddVariable(name, u"0", score, key, 0), made[std::size_t(key - 1)]) << key;
  }
  EXPECT_EQ(title.AddVariable(name, u"0", score, 0, 0), made[0]) << "any object: the first";
  // One of them renamed from outside is found by its new name, and no longer by the old one.
  made[500]->SetName(u"Renamed_Score");
  EXPECT_EQ(title.AddVariable(u"renamed_score", u"0", score, 501, 0), made[500]);
  const auto fresh = title.AddVariable(name, u"0", score, 501, 0);
  EXPECT_EQ(fresh, made[500]) << "a test score bound to the object takes the name again";
  EXPECT_EQ(made[500]->GetName(), name);
  EXPECT_EQ(title.Variables().size(), 2000u);
}

}  // namespace
}  // namespace add_variable_test
