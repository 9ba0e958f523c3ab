// The headless player asks for the learner's name on entering a test whose results are
// submitted; a cancelled dialog gives the test up through its fail action.
#include <gtest/gtest.h>

#include "assessment/NameDialog.h"
#include "assessment/StudentName.h"
#include "model/Action.h"
#include "model/ActionItem.h"
#include "objwnd/ObjectWindows.h"
#include "player/ActionRecord.h"
#include "player/WndPage.h"
#include "tests/assessment/DialogScript.h"
#include "tests/assessment/QuizFixture.h"
#include "tests/player/ShellTestSupport.h"

namespace shelltest::name_on_entering_test_test {
namespace {

using namespace dialogtest;
using namespace titlewriter;

// Pages: 2 welcome, 11 and 12 in the test, 3 after it, 4 where the test's fail action leads.
Bytes NamedTestTitle(std::int32_t submit_method, std::int32_t ask_name) {
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 1000});
  w.Plate("TITL", TitleNode(1, u"Named"));
  w.Plate("PAGE", Node(2, 1, u"Welcome"));
  // The test submits results and asks for a name; its fail action leads to page 4. Action 20 shows
  // a message when page 11 is shown, which tells a later test whether that page was ever built.
  w.Test({.plate = Node(10, 1, u"Quiz"),
          .address = u"teacher@example.org",
          .method = submit_method,
          .fail = {.type = 0, .target_kind = 6, .target = 4},
          .answer_all = 0,
          .ask_name = ask_name});
  w.Plate("PAGE", Node(11, 10, u"First question"));
  w.Action({.base = Base(20, 11),
            .trigger = kTriggerShow,
            .main = {.type = kActionDisplayMessage, .text = u"First question shown"}});
  w.Plate("PAGE", Node(12, 10, u"Second question"));
  w.Plate("PAGE", Node(3, 1, u"After the test"));
  w.Plate("PAGE", Node(4, 1, u"Given up"));
  return w.Build();
}

class NameOnEnteringTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    RegisterObjectWindows();
    // The name is cleared in both SetUp and TearDown, so a name kept from one test cannot skip the
    // dialog in another.
    SetStudentName({});
  }
  void TearDown() override {
    SetStudentName({});
    ShellTest::TearDown();
  }
  void StartTitle(std::int32_t submit_method, std::int32_t ask_name = 1) {
    ASSERT_TRUE(Start(AddTitle("named.qzt", NamedTestTitle(submit_method, ask_name))));
  }
  void Go(std::int32_t page) {
    View().GoToPage(dynamic_cast<CPlate*>(app_->TitleData().FindObjectById(page)), false, false, true);
    Pump();
  }
  // 0 when no page is current.
  std::int32_t CurrentPage() { return View().GetCurrentPage() ? View().GetCurrentPage()->GetId() : 0; }

  quiz::ScopedAssessment assessment_;
};

TEST_F(NameOnEnteringTest, TheNameIsAskedOnceAndTheTestGoesOn) {
  StartTitle(1);
  int dialogs = 0;
  // One step runs each time the dialog's loop is idle: the first fills in the name field, the
  // second presses OK.
  DialogScript script({[&] {
                         ++dialogs;
                         auto* field = DialogControl<platform::EditControl>(u"Name", CNameDialog::kNameId);
                         ASSERT_NE(field, nullptr);
                         field->SetText(u"Ann Lee");
                       },
                       [&] { Press(u"Name", platform::IDOK); }});
  Go(11);
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(CurrentPage(), 11);
  EXPECT_EQ(GetStudentName(), u"Ann Lee");
  // Moving on to another page of the same test asks nothing more: the script stays at exactly its
  // two steps.
  Go(12);
  EXPECT_EQ(CurrentPage(), 12);
  EXPECT_EQ(script.Played(), 2u);
}

TEST_F(NameOnEnteringTest, CancellingTheNameRunsTheTestsFailAction) {
  StartTitle(1);
  DialogScript script({[&] { Press(u"Name", platform::IDCANCEL); }});
  Go(11);
  EXPECT_EQ(script.Played(), 1u);
  // Cancelling follows the fail action to page 4 and leaves the name empty.
  EXPECT_EQ(CurrentPage(), 4);
  EXPECT_EQ(GetStudentName(), u"");
}

// The dialog's loop runs what was queued meanwhile. A request that changes the page wins: the
// page that asked is not built afterwards over the new one, whatever the dialog's answer.
TEST_F(NameOnEnteringTest, APageChangeQueuedWhileTheNameIsAskedWinsOverTheAnswer) {
  // Both answers are tried, with the title restarted for each.
  for (const int answer : {platform::IDOK, platform::IDCANCEL}) {
    SCOPED_TRACE(answer);
    StartTitle(1);
    // Only message boxes from this round count toward the check below.
    ui_.message_boxes.clear();
    DialogScript script(
        {[&] {
           CActionItem go;
           go.action_type = kActionGoTo;
           go.target_kind = kGoToNode;
           go.target_id = 3;
           go.target = app_->TitleData().FindObjectById(3);
           // While the dialog is open, a go-to page 3 request is queued on the active page window;
           // the dialog's loop runs it.
           PostActionRequest(View(), ActionRecord(go), View().GetActivePageWnd());
         },
         [&] { DialogControl<platform::EditControl>(u"Name", CNameDialog::kNameId)->SetText(u"Ann Lee"); },
         [&] { Press(u"Name", answer); }});
    Go(11);
    EXPECT_EQ(script.Played(), 3u);
    EXPECT_EQ(CurrentPage(), 3);
    // No message box means action 20 never ran, so page 11 was not built after the jump.
    EXPECT_TRUE(ui_.message_boxes.empty()) << "the first question's page was never shown";
    SetStudentName({});
  }
}

TEST_F(NameOnEnteringTest, NoNameIsAskedWithoutSubmissionOrWhenTheTestDoesNotAsk) {
  struct Case {
    std::int32_t submit_method;
    std::int32_t ask_name;
  };
  // The first case has no submission; in the second the test does not ask for a name.
  for (const Case c : {Case{0, 1}, Case{1, 0}}) {
    StartTitle(c.submit_method, c.ask_name);
    DialogScript script({[&] { Press(u"Name", platform::IDCANCEL); }});
    Go(11);
    // No dialog opened, so the idle handler never ran a step.
    EXPECT_EQ(script.Played(), 0u);
    EXPECT_EQ(CurrentPage(), 11);
  }
}

}  // namespace
}  // namespace shelltest::name_on_entering_test_test
