// Submit, Cancel and Reset Test/Survey.
#include "assessment/FlowSteps.h"
#include "assessment/OfflineFallback.h"
#include "assessment/ResultsDialog.h"
#include "assessment/SavedState.h"
#include "assessment/SubmitResults.h"
#include "assessment/Test.h"
#include "assessment/TestSection.h"
#include "assessment/UnitScores.h"
#include "model/CWObject.h"
#include "model/StringResource.h"
#include "model/TextFormat.h"
#include "model/TitleData.h"
#include "platform/win/UiServices.h"
#include "player/ActionExecutor.h"
#include "player/ActionExecutorSteps.h"
#include "player/ActionExecutorView.h"
#include "player/AppCommon.h"
#include "player/ObjectCommands.h"
#include "player/PageServices.h"
#include "player/VeltryView.h"
#include "player/WndObject.h"
#include "player/WndPage.h"

namespace {

// Resource ids of the texts this flow shows or sends; the message boxes also get the same id
// through KeyedText and ShowMessage.
constexpr std::uint32_t kMustAnswerText = 32041;
constexpr std::uint32_t kAlreadyRecordedText = 32042;
constexpr std::uint32_t kResultsWindowName = 32187;
constexpr std::uint32_t kTestsSuffix = 32233;
constexpr std::uint32_t kNotGradedText = 32234;
constexpr std::uint32_t kResultsWindowFlags = 106;
// A submit_method of 1 sends by mail and any other nonzero value sends by HTTP; 0 means there is
// no destination. A results_display of kResultsDialog shows a modal text dialog.
constexpr std::int32_t kSubmitByMail = 1;
constexpr std::int32_t kResultsDialog = 10;

// Null when there is no page window, and otherwise whatever EnclosingTest gives for the current
// page.
CTest* CurrentTest(FlowContext& c) {
  if (!c.page_window) return nullptr;
  return EnclosingTest(c.page_window->GetCurrentPage());
}

// A negative score becomes the not-graded text; 80 becomes "80".
std::u16string ScoreText(std::int32_t score) {
  return score < 0 ? LoadStringResource(kNotGradedText) : FormatText(u"%d", {score});
}

// An ungraded test scores 0, and PassOrFailAction never fails an ungraded test.
std::int32_t TestScore(const CTest& test, const CTestSection* section = nullptr) {
  return test.IsGraded() ? test.ComputeTestScore(section) : 0;
}

const CActionItem& PassOrFailAction(const CTest& test, std::int32_t score) {
  // With passing_grade 75, a score of 74 takes fail_action, while 75 or an unscorable -1 takes
  // pass_action.
  const bool failed = test.IsGraded() && score >= 0 && score < test.passing_grade;
  return failed ? test.fail_action : test.pass_action;
}

// From the results page: the pass or fail action runs in the main view, on its active page.
void PostToMainView(FlowContext& c, const CActionItem& item, CTest& test) {
  // Without a main view, the follow-up goes through this view's own page window instead.
  CVeltryView* main = HasAppCommon() ? AppCommon().MainView() : nullptr;
  if (!main) {
    PostFollowUp(c.view, c.page_window, item, &test);
    return;
  }
  CActionItem copy = item;
  // The mark goes on a copy, so the test's stored action stays unmarked.
  copy.runtime_marks = kActionMarkTestMachinery;
  PostActionRequest(*main, ActionRecord(copy, &test), main->GetActivePageWnd());
}

void SubmitFromResultsPage(FlowContext& c, CTest& test, CPlate& results) {
  // When the results page has its own window, an exit request closing it is posted first, and then
  // the pass or fail action goes to the main view.
  if (ActionFlows().OpensInNewWindow(results)) {
    CActionItem exit;
    exit.action_type = kActionExit;
    PostActionRequest(c.view.ViewWindow(), ActionRecord(exit, &test), c.page_window);
  }
  PostToMainView(c, PassOrFailAction(test, TestScore(test)), test);
}

// The timers that count this test: those inside it, and those inherited from above it onto
// its page.
void StopTestTimers(FlowContext& c, const CTest& test) {
  // Timers that are not inside any test count for the test that encloses the current page.
  const CPlate* page_test = FindEnclosingTest(c.page_window->GetCurrentPage());
  for (const auto& window : c.page_window->ObjectWindows()) {
    const CCWObject* model = window->GetModelObject();
    if (!model || model->GetObjectKind() != kObjectTestTimer) continue;
    const CPlate* counted = FindEnclosingTest(model);
    // A timer inside another test is skipped, even when it sits on this test's page.
    if ((counted ? counted : page_test) != &test) continue;
    if (auto* timer = dynamic_cast<ITestTimerControl*>(window.get())) timer->StopTimer();
  }
}

bool HasUnansweredQuestion(const CWndPage& page) {
  for (CBaseObject* question : page.Questions()) {
    // Returns true at the first question on the page whose answer is empty.
    if (PageQuestions().Question(*question).HasEmptyAnswer()) return true;
  }
  return false;
}

void UpdateScoreVariables(CTitleData& title, CTest& test, std::int32_t score) {
  if (auto variable = title.FindVariableByName(test.GetName(), &test, u"_Score")) variable->SetValue(ScoreText(score));
  // An LMS mode of 2 also refreshes the unit score variable.
  if (title.GetLmsMode() == 2) UpdateUnitScoreVariable(title);
  for (const auto& child : test.Children()) {
    const auto* section = dynamic_cast<const CTestSection*>(child.get());
    if (!section) continue;
    for (const auto& variable : title.Variables()) {
      // For each section, only the first variable that is flagged as a test score and bound to
      // that section's id is set.
      if (!(variable->GetFlags() & kVarTestScore) || variable->GetBoundObjectId() != section->GetId()) continue;
      variable->SetValue(test.IsGraded() ? ScoreText(test.ComputeTestScore(section)) : u"0");
      break;
    }
  }
}

int SubmitTypeOf(const CTest& test) {
  // Mail sends XML or text depending on xml_by_mail; every other method uses HTTP GET when
  // kTestHttpGet is set and POST otherwise.
  if (test.submit_method == kSubmitByMail) return test.xml_by_mail ? kSubmitMailXml : kSubmitMailText;
  return (test.test_flags & kTestHttpGet) ? kSubmitHttpGet : kSubmitHttpPost;
}

void GoToResultsPage(FlowContext& c, CTest& test, CPlate& results) {
  CActionItem go;
  go.action_type = kActionGoTo;
  go.target_kind = kGoToNode;
  go.target = &results;
  go.target_id = results.GetId();
  if (ActionFlows().OpensInNewWindow(results)) {
    go.new_window = 1;
    go.window_name = LoadStringResource(kResultsWindowName);
    results.GetPageSize(go.window_width, go.window_height);
    go.flags = kResultsWindowFlags;
  }
  PostFollowUp(c.view, c.page_window, go, &test);
}

// Sends the results and shows them as the test asks; false when the pass or fail action
// follows instead of the results page.
bool SendResults(FlowContext& c, CTest& test, const std::u16string& address, const std::u16string& subject) {
  const int type = SubmitTypeOf(test);
  // Seconds used: a 10-minute limit with 125 seconds left gives 475.
  const std::int32_t elapsed = test.time_limit * 60 - test.seconds_left;
  // The address is taken after variable substitution, so an address variable that is empty means
  // nothing is sent.
  const bool has_destination = test.submit_method != 0 && !address.empty();
  std::u16string body;
  if (has_destination) {
    if (type == kSubmitMailText) {
      test.WriteTextResults(body, elapsed, &c.title, false);
    } else {
      test.WriteXmlResults(body, elapsed, &c.title);
    }
  }
  // The dialog is shown before any sending, and it appears whether or not there is a destination.
  if (test.results_display == kResultsDialog) {
    std::u16string text;
    test.WriteTextResults(text, elapsed, &c.title, true);
    CResultsDialog(text, test.GetName(), &c.view.ViewWindow()).DoModal();
  }
  // When the body for a destination comes out empty, nothing is sent, and the pass or fail action
  // follows.
  if (has_destination && body.empty()) return false;
  if (has_destination) {
    SubmissionRequest request;
    request.address = address;
    request.submit_type = type;
    request.subject = subject;
    request.body = std::move(body);
    // A readable text copy goes along with XML submissions only.
    if (type != kSubmitMailText) test.WriteTextResults(request.readable, elapsed, &c.title, false);
    if (test.test_flags & kTestKeepReply) request.reply_variable = test.result_variable.Get();
    request.confirm = (test.test_flags & kTestConfirmSubmission) != 0;
    request.file_name = test.GetName();
    request.shortcut_suffix = LoadStringResource(kTestsSuffix);
    request.shortcut_subject = test.subject;
    // Only a Lost outcome stops here; every other outcome goes on to the results page.
    if (SendWithFallback(c.title, request) == SubmissionOutcome::Lost) return false;
  }
  CPlate* results = test.FindResultsPage();
  // Without a results display setting or a results page, the caller posts the pass or fail action.
  if (test.results_display == 0 || !results) return false;
  GoToResultsPage(c, test, *results);
  return true;
}

}  // namespace

void RunSubmitTest(FlowContext& c) {
  CTest* test = CurrentTest(c);
  if (!test) return;
  CPlate* current = c.page_window->GetCurrentPage();
  // Submitting on the results page itself does not grade again; it only posts the pass or fail
  // action for the score already computed.
  if (CPlate* results = test->FindResultsPage(); results && results == current) {
    SubmitFromResultsPage(c, *test, *results);
    return;
  }
  const std::u16string address = TextOrVariableValue(c.title, test->submit_address);
  const std::u16string subject = TextOrVariableValue(c.title, test->subject);
  if (test->time_limit != 0) StopTestTimers(c, *test);
  // The timers are stopped before this check, so they are stopped even when the learner is sent
  // back to answer.
  if (test->must_answer_all != 0 && HasUnansweredQuestion(*c.page_window)) {
    platform::ShowMessage(KeyedText(c.title, kMustAnswerText), platform::MB_ICONERROR | platform::MB_TOPMOST,
                          kMustAnswerText);
    // Once the time is up the learner may answer no more: the submission goes on, as in a
    // test that lets questions go unanswered, rather than asking again every second.
    const bool time_up = test->time_limit != 0 && test->seconds_left <= 0;
    if (!time_up) {
      // The current page is shown again so the learner can answer the missing questions.
      c.view.GoToPage(current, true, true, true);
      return;
    }
  }
  IPageQuestions& questions = PageQuestions();
  // Every question on the page is processed before the score is computed, so the score includes
  // these answers.
  for (CBaseObject* question : c.page_window->TakeQuestions())
    questions.ProcessQuestion(*c.page_window, questions.Question(*question));

  const std::int32_t score = TestScore(*test);
  UpdateScoreVariables(c.title, *test, score);
  // A timed test submitted a second time shows the notice and skips saving and sending; only the
  // pass or fail action follows.
  const bool recorded = (test->test_flags & kTestResultsRecorded) && test->time_limit != 0;
  if (recorded) {
    platform::ShowMessage(KeyedText(c.title, kAlreadyRecordedText), platform::MB_ICONINFORMATION | platform::MB_TOPMOST,
                          kAlreadyRecordedText, test->GetName());
  } else {
    SaveTestInteractions(c.title, *test);
  }
  // The flag is set on every submission, but it only affects tests with a time limit.
  test->test_flags |= kTestResultsRecorded;
  // True means the results page is being shown; the pass or fail action then runs later, when
  // Submit is used from that page.
  if (!recorded && SendResults(c, *test, address, subject)) return;
  PostFollowUp(c.view, c.page_window, PassOrFailAction(*test, score), test);
}

void RunCancelTest(FlowContext& c) {
  // Cancel posts the fail action without grading, saving or sending anything.
  if (CTest* test = CurrentTest(c)) PostFollowUp(c.view, c.page_window, test->fail_action, test);
}

void RunResetTest(FlowContext& c) {
  // The action's target must be a test, and it is reset even when the learner is not on one of its
  // pages.
  auto* test = dynamic_cast<CTest*>(c.item.target);
  if (!test) return;
  test->ResetTest(c.title);
  // The questions on screen are reset only when the current page belongs to this same test.
  if (!c.page_window || CurrentTest(c) != test) return;
  for (const auto& child : c.page_window->GetCurrentPage()->Children()) {
    // Only the page's direct children tagged OQST are reset.
    if (child->GetTag() == tags::OQST) ResetQuestion(c, *child);
  }
}
