// The tests' and questions' entries of the saved state.
#include "assessment/ObjQuestion.h"
#include "assessment/OfflineLms.h"
#include "assessment/SavedState.h"
#include "assessment/SavedStateEntries.h"
#include "assessment/Test.h"
#include "model/StringResource.h"
#include "model/TextFormat.h"
#include "model/TitleData.h"
#include "model/TreeWalk.h"
#include "platform/system/Profile.h"

using namespace savedstate;

namespace {

// The string-table text written as a test's score when ComputeTestScore reports -1.
constexpr std::uint32_t kNotGradedString = 32234;

// The variable that shows the test's score (bound to it).
CVariable* ScoreVariableOf(CTest& test) {
  // Takes the first variable that has the test-score flag and is bound to this test's id.
  for (const auto& variable : test.GetTitle().Variables()) {
    if ((variable->GetFlags() & kVarTestScore) && variable->GetBoundObjectId() == test.GetId()) return variable.get();
  }
  return nullptr;
}

// The score is recomputed over the whole test (null section) from the questions' restored state,
// and is not read from the profile.
void RestoreTestScore(CTest& test) {
  CVariable* variable = ScoreVariableOf(test);
  if (!variable) return;
  const std::int32_t score = test.ComputeTestScore(nullptr);
  variable->SetValue(score == -1 ? LoadStringResource(kNotGradedString) : FormatText(u"%d", {score}));
}

}  // namespace

// Walks the whole subtree of `root`. A test writes its flags, and a question writes its last
// interaction and its time. Interaction records also go to `data` when a data file is given, the
// offline LMS has interactions enabled and the question lies inside a test.
void WriteInteractions(ILearnerDataFile* data, const std::u16string& section, CBaseObject& root) {
  WalkTree(root, [&](CBaseObject& node) {
    if (auto* test = dynamic_cast<CTest*>(&node)) {
      WriteNumberEntry(section, TestEntry(test->GetId()), test->test_flags);
    } else if (auto* question = dynamic_cast<CObjQuestion*>(&node)) {
      WriteNumberEntry(section, QuestionInteractionEntry(question->GetId()), question->last_interaction);
      WriteNumberEntry(section, QuestionTimeEntry(question->GetId()), question->interaction_time);
      if (data && OfflineLms().interactions_enabled && FindEnclosingTest(question)) data->WriteInteractions(*question);
    }
    // Returning true lets the walk go on into the node's children.
    return true;
  });
}

// Restore and Delete share one walk, so both cover exactly the entries that WriteInteractions
// writes for the same subtree.
void SaveRestoreTestState(const std::u16string& section, CBaseObject& root, SavedStateWalk walk) {
  const bool restore = walk == SavedStateWalk::Restore;
  WalkTree(
      root,
      [&](CBaseObject& node) {
        if (auto* test = dynamic_cast<CTest*>(&node)) {
          const std::u16string entry = TestEntry(test->GetId());
          if (restore) {
            // A test without an entry (added since the state was saved) keeps the title's own
            // settings: zero would turn a survey into a test and change how it is submitted.
            if (const auto flags = ParseNumber(platform::GetProfileString(section, entry))) {
              test->test_flags = std::uint32_t(*flags);
            }
          } else {
            platform::DeleteProfileEntry(section, entry);
          }
        } else if (auto* question = dynamic_cast<CObjQuestion*>(&node)) {
          // Done in both modes, so deleting also clears the in-memory state, and a restore starts
          // from the reset state.
          question->ResetInteraction();
          const std::u16string interaction = QuestionInteractionEntry(question->GetId());
          const std::u16string time = QuestionTimeEntry(question->GetId());
          if (restore) {
            // A question without entries gets 0 for both values.
            question->last_interaction = ReadNumberEntry(section, interaction, 0);
            question->interaction_time = ReadNumberEntry(section, time, 0);
          } else {
            platform::DeleteProfileEntry(section, interaction);
            platform::DeleteProfileEntry(section, time);
          }
        }
        return true;
      },
      [&](CBaseObject& node) {
        // A test's score is restored after everything inside it.
        if (auto* test = dynamic_cast<CTest*>(&node); test && restore) RestoreTestScore(*test);
      });
}

// Passes no data file, so only the flags and time entries are written and no interaction records.
void SaveTestInteractions(CTitleData& title, CTest& test) {
  const std::u16string section = SaveStateSection(title);
  if (!section.empty()) WriteInteractions(nullptr, section, test);
}
