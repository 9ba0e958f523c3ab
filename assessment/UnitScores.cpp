#include "assessment/UnitScores.h"

#include <vector>

#include "assessment/OfflineLms.h"
#include "assessment/Test.h"
#include "model/AssignableUnit.h"
#include "model/TextFormat.h"
#include "model/TitleData.h"
#include "model/TreeWalk.h"

namespace {

constexpr std::int32_t kAiccScoreId = -274;
constexpr std::int32_t kAiccTimeId = -275;

// A test anywhere below the node, inside chapters and sections too.
bool HoldsTest(const CBaseObject& node) {
  bool found = false;
  WalkTree(node, [&](const CBaseObject& object, const CBaseObject* above) {
    if (found) return false;
    found = above && object.GetTag() == tags::TEST;
    return !found;
  });
  return found;
}

std::int32_t SumShares(const CBaseObject& node) {
  std::int32_t sum = 0;
  WalkTree(node, [&](const CBaseObject& object, const CBaseObject* above) {
    if (const auto* test = dynamic_cast<const CTest*>(&object); test && above) {
      if (!(test->test_flags & kTestNotInUnitScore)) sum += test->GetUnitScoreShare();
    }
    return true;
  });
  return sum;
}

}  // namespace

// Every test below the node counts, also one inside a chapter or section: the maximum
// counts them all, and a score that left them out would report a learner who passed as
// incomplete.
std::int32_t SumTestScores(const CBaseObject& node) {
  // The sums of the objects being walked, innermost last; a part that scores below zero adds
  // nothing to the one above it.
  std::vector<std::int32_t> sums;
  std::int32_t total = 0;
  const auto add = [&](std::int32_t score) {
    if (sums.empty()) {
      total = score;
    } else if (score > 0) {
      sums.back() += score;
    }
  };
  WalkTree(
      node,
      [&](const CBaseObject& object) {
        if (const auto* test = dynamic_cast<const CTest*>(&object)) {
          add(!test->IsGraded() || (test->test_flags & kTestNotInUnitScore) ? 0 : test->ComputeTestScore(nullptr));
          return false;
        }
        sums.push_back(0);
        return true;
      },
      [&](const CBaseObject& object) {
        if (dynamic_cast<const CTest*>(&object)) return;
        const std::int32_t sum = sums.back();
        sums.pop_back();
        add(sum);
      });
  return total;
}

void UpdateUnitScoreVariable(CTitleData& title) {
  CAssignableUnit* unit = CurrentAssignableUnit(title);
  const CBaseObject* node = unit ? static_cast<const CBaseObject*>(unit) : title.GetRoot();
  if (!node) return;
  const std::int32_t score = SumTestScores(*node);
  if (unit) unit->runtime_result = score;
  if (auto variable = title.FindVariableById(kAiccScoreId)) variable->SetValue(FormatText(u"%ld", {score}));
}

void UpdateUnitTimeVariable(CTitleData& title, const CVariable& elapsed_time) {
  auto time = title.FindVariableById(kAiccTimeId);
  CAssignableUnit* unit = CurrentAssignableUnit(title);
  if (!time || !unit) return;
  if (unit->start_time == 0) unit->start_time = elapsed_time.GetElapsedStart();
  unit->elapsed_time = unit->start_time + elapsed_time.GetComputedTime() - elapsed_time.GetElapsedStart();
  time->SetValue(FormatElapsedTime(unit->elapsed_time));
}

void ScoreUnitWithoutTests(CTitleData& title) {
  CAssignableUnit* unit = CurrentAssignableUnit(title);
  if (!unit || unit->runtime_result != 0 || HoldsTest(*unit)) return;
  unit->runtime_result = 100;
}

std::int32_t ComputeUnitScore(CAssignableUnit& unit) {
  if (unit.cached_score == 0) {
    const std::int32_t sum = SumShares(unit);
    unit.cached_score = sum == 0 ? 100 : sum;
  }
  return unit.cached_score;
}
