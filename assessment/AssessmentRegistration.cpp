/*
 * Plugs test and question behaviour into the hook points of lower layers, and can take it out
 * again. Each Set call installs an object or function and hands back the previous one.
 * RegisterAssessment keeps those previous values in one static Installed record so that
 * UnregisterAssessment can put them back. The runtime and state hooks wrap the hooks current at
 * registration, answering for tests and objective questions and passing other objects on. A second
 * register, or an unregister while not registered, does nothing.
 */
#include "assessment/AssessmentRegistration.h"

#include "assessment/ObjQuestion.h"
#include "assessment/OfflineLmsData.h"
#include "assessment/OldQuestion.h"
#include "assessment/PageQuestions.h"
#include "assessment/SavedState.h"
#include "assessment/SubmissionFlows.h"
#include "assessment/Test.h"
#include "assessment/TestResults.h"
#include "assessment/TestResultsQuestionGroup.h"
#include "assessment/TestSection.h"
#include "assessment/UnitScores.h"
#include "assessment/WaitingFiles.h"
#include "model/AssessmentQueries.h"
#include "model/NestedPartObjects.h"
#include "model/TitleServices.h"
#include "player/AppCommon.h"
#include "player/NewWndFrame.h"
#include "player/PageServices.h"
#include "player/TitleStateHooks.h"

namespace {

// Builds an empty record object with no parent for a test, section, question or results tag; any
// other tag yields null.
std::unique_ptr<CBaseObject> MakeRecordObject(CTitleData& title, ObjectTag tag) {
  switch (tag) {
    case tags::TEST: return std::make_unique<CTest>(title, nullptr);
    case tags::TSEC: return std::make_unique<CTestSection>(title, nullptr);
    case tags::QUST: return std::make_unique<COldQuestion>(title, nullptr);
    case tags::OQST: return std::make_unique<CObjQuestion>(title, nullptr);
    case tags::TRST: return std::make_unique<CTestResults>(title, nullptr);
    case tags::TRQG: return std::make_unique<CTestResultsQuestionGroup>(title, nullptr);
    default: return nullptr;
  }
}

class Queries : public IAssessmentQueries {
 public:
  // nullopt marks an object that is not an objective question; otherwise the answer counts as
  // correct only when IsAnswerCorrect returns exactly 1.
  std::optional<bool> IsAnswerCorrect(CBaseObject& object) override {
    const auto* question = dynamic_cast<const CObjQuestion*>(&object);
    if (!question) return std::nullopt;
    return question->IsAnswerCorrect(-1) == 1;
  }
  // A test passes when its computed score reaches its passing grade: a score of 70 against a grade
  // of 70 passes, 69 does not.
  std::optional<bool> IsTestPassed(CBaseObject& object) override {
    const auto* test = dynamic_cast<const CTest*>(&object);
    if (!test) return std::nullopt;
    return test->ComputeTestScore(nullptr) >= test->passing_grade;
  }
  // The clock points at the test's own seconds_left, so changes made through it land in the test
  // itself. A time_limit of zero marks the test as untimed.
  std::optional<TestClock> TestClockOf(CBaseObject& object) override {
    auto* test = dynamic_cast<CTest*>(&object);
    if (!test) return std::nullopt;
    return TestClock{&test->seconds_left, test->time_limit != 0, (test->test_flags & kTestResultsRecorded) != 0};
  }
};

// Answers for tests and questions; everything else goes to the hooks installed before.
class RuntimeHooks : public ITitleRuntimeHooks {
 public:
  explicit RuntimeHooks(ITitleRuntimeHooks& next) : next_(next) {}
  bool HasRetainSetting(const CBaseObject& object) override {
    if (const auto* question = dynamic_cast<const CObjQuestion*>(&object)) {
      return (question->flags & kQuestionRetain) != 0;
    }
    return next_.HasRetainSetting(object);
  }
  std::uint32_t GetTestFlags(const CPlate& test) override {
    if (const auto* own = dynamic_cast<const CTest*>(&test)) return own->test_flags;
    return next_.GetTestFlags(test);
  }
  // Other plates go to the earlier hooks. For a test, it draws the questions and then returns a
  // fresh copy of the drawn page pointers.
  std::vector<CBaseObject*> DrawQuestionSet(CPlate& test) override {
    auto* own = dynamic_cast<CTest*>(&test);
    if (!own) return next_.DrawQuestionSet(test);
    own->DrawQuestionSet();
    return {own->DrawnPages().begin(), own->DrawnPages().end()};
  }
  // Unlike the other hooks, this one never defers to next_: it updates the elapsed-time variable
  // when the title has one and otherwise does nothing.
  void UpdateUnitTimeVariable(CTitleData& title) override {
    if (auto elapsed = title.FindVariableById(kVarIdElapsedTime)) ::UpdateUnitTimeVariable(title, *elapsed);
  }
  std::u16string GetLessonId(const CPlate& unit) override { return next_.GetLessonId(unit); }

 private:
  ITitleRuntimeHooks& next_;
};

// The open title's state in the profile; a test's attempt starts afresh.
class StateHooks : public ITitleStateHooks {
 public:
  explicit StateHooks(ITitleStateHooks& next) : next_(next) {}
  // Saving and restoring need the application's common state; before it exists, both calls return
  // without effect.
  void SaveTitleState(CPlate* target) override {
    if (HasAppCommon()) ::SaveTitleState(AppCommon().TitleData(), target);
  }
  void RestoreTitleState() override {
    if (!HasAppCommon()) return;
    ::RestoreTitleState(AppCommon().TitleData());
    // Runs after the restore, so it works on the restored title data.
    LeaveShortcutsForWaitingFiles(AppCommon().TitleData());
  }
  void ForgetTitleState() override { ::ForgetTitleState(); }
  void ResetTestAttempt(CPlate& test) override {
    if (auto* own = dynamic_cast<CTest*>(&test)) {
      own->ResetAttempt();
    } else {
      next_.ResetTestAttempt(test);
    }
  }

 private:
  ITitleStateHooks& next_;
};

// Only a target that is a plate gets a feedback window; any other object is ignored.
void ShowFeedbackPageWindow(CWndPage&, CBaseObject& target) {
  if (auto* page = dynamic_cast<CPlate*>(&target)) ShowFeedbackWindow(*page);
}

// Holds what RegisterAssessment replaced together with the objects it installed. As a
// function-local static, those objects stay alive for as long as the hooks point at them.
struct Installed {
  NestedPartMaker maker = nullptr;
  FeedbackPageShower shower = nullptr;
  IAssessmentQueries* queries = nullptr;
  ITitleRuntimeHooks* hooks = nullptr;
  IPageQuestions* page_questions = nullptr;
  ITitleStateHooks* state_hooks = nullptr;
  IOfflineLmsData* offline_data = nullptr;
  IActionFlows* flows = nullptr;
  // The wrappers are built at registration from the hooks current then, so they are held by
  // pointer and created only when RegisterAssessment runs.
  std::unique_ptr<RuntimeHooks> own_hooks;
  std::unique_ptr<StateHooks> own_state_hooks;
  Queries own_queries;
  CPageQuestions own_page_questions;
  COfflineLmsData own_offline_data;
  CSubmissionFlows own_flows;
  bool active = false;
};

Installed& State() {
  static Installed installed;
  return installed;
}

}  // namespace

void RegisterAssessment() {
  Installed& state = State();
  // A second call returns here, so the saved previous hooks are never overwritten with this
  // module's own.
  if (state.active) return;
  state.active = true;
  state.maker = SetNestedPartMaker(&MakeRecordObject);
  state.queries = SetAssessmentQueries(&state.own_queries);
  // Built from the current hooks before they are replaced, so the wrapper forwards to whatever was
  // installed before it.
  state.own_hooks = std::make_unique<RuntimeHooks>(TitleRuntimeHooks());
  state.hooks = SetTitleRuntimeHooks(state.own_hooks.get());
  state.page_questions = SetPageQuestions(&state.own_page_questions);
  state.shower = SetFeedbackPageShower(&ShowFeedbackPageWindow);
  state.own_state_hooks = std::make_unique<StateHooks>(TitleStateHooks());
  state.state_hooks = SetTitleStateHooks(state.own_state_hooks.get());
  state.offline_data = SetOfflineLmsData(&state.own_offline_data);
  state.flows = SetActionFlows(&state.own_flows);
}

void UnregisterAssessment() {
  Installed& state = State();
  if (!state.active) return;
  state.active = false;
  SetNestedPartMaker(state.maker);
  SetAssessmentQueries(state.queries);
  SetTitleRuntimeHooks(state.hooks);
  SetPageQuestions(state.page_questions);
  SetFeedbackPageShower(state.shower);
  SetTitleStateHooks(state.state_hooks);
  SetOfflineLmsData(state.offline_data);
  SetActionFlows(state.flows);
  // The wrappers are freed only after the previous hooks are back in place, so no installed
  // pointer is left pointing at a destroyed wrapper.
  state.own_hooks.reset();
  state.own_state_hooks.reset();
}
