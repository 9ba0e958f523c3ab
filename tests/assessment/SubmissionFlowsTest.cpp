// The submission flows in the headless player: forms are checked and sent, the title's
// variables are sent, tests are checked, scored, sent, shown and followed by their pass or fail
// action, and results that cannot be sent wait in an offline file with a desktop shortcut.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <utility>

#include "assessment/OfflineFile.h"
#include "assessment/OfflineHelper.h"
#include "assessment/SubmissionFlows.h"
#include "assessment/SubmitResults.h"
#include "assessment/Test.h"
#include "model/CWObject.h"
#include "model/ConditionList.h"
#include "objwnd/ObjectWindows.h"
#include "objwnd/WndFormEntry.h"
#include "objwnd/WndTestTimer.h"
#include "platform/system/HttpClient.h"
#include "platform/system/Utf.h"
#include "platform/win/Controls.h"
#include "platform/win/ModalDialog.h"
#include "platform/win/ModalLoop.h"
#include "player/NewWndFrame.h"
#include "player/WndPage.h"
#include "tests/assessment/LateHttpClient.h"
#include "tests/assessment/QuizFixture.h"
#include "tests/player/ShellTestSupport.h"
#include "tests/support/LocalHttpServer.h"

namespace shelltest::submission_flows_test {
namespace {

namespace fs = std::filesystem;
using namespace titlewriter;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Pages, objects and variables of the fixture title.
constexpr std::int32_t kTitle = 1, kFormPage = 2, kPassedPage = 3, kFailedPage = 4;
// Form ids: kEmailEntry and kPlainEntry sit directly in kForm, while kTicked sits inside the radio
// group kRadioGroup. ResetForm is checked on both levels.
constexpr std::int32_t kForm = 60, kEmailEntry = 61, kRadioGroup = 62, kTicked = 65, kPlainEntry = 66;
// kResultsPage and kTimer are written into the title only when FixtureOptions asks for a results
// page or a time limit.
constexpr std::int32_t kTest = 10, kSection = 20, kQuestionPage = 11, kResultsPage = 40, kTimer = 30;
// kHeavy and kLight have weights 74 and 26. kGrouped sits inside the object group kGroup with
// weight 0, so it never changes a score but shows whether processing or resetting reaches into
// groups.
constexpr std::int32_t kHeavy = 101, kLight = 102, kGroup = 110, kGrouped = 111;
// kTarget starts as a mailto address, so an address of "VAR(Target)" resolves to mail. kReply
// receives a form's server reply.
constexpr std::int32_t kEmail = 701, kReply = 702, kTarget = 703, kTickedVar = 704, kPlainVar = 705;
// The first three are the answer variables bound to each question. kTestReply receives the reply
// to a sent test.
constexpr std::int32_t kHeavyAnswer = 501, kLightAnswer = 502, kGroupedAnswer = 503, kTestReply = 504;

// Settings for FlowsTitle. Each case sets only the fields it changes and leaves the rest at these
// defaults.
struct FixtureOptions {
  // FlowsTitle overwrites the plate, pass and fail actions and ask_name of these fields. Callers
  // therefore set only sending, grading, flags, timing and display.
  TestFields test;
  bool results_page = false;
  std::uint32_t results_display = 0xF76;  // in place; 0x1 opens a new window
  // The default includes 0x20, which the form tests pair with a confirmation message: without it
  // no message follows a successful send.
  std::uint32_t form_flags = 0x20;
  std::u16string form_address = u"https://example.org/form";
  std::u16string validation_text = u"Give your e-mail address.";
  std::u16string test_name = u"Quiz";
  // Written into the global record. The LMS test compares modes 0 and 2.
  std::int32_t lms_mode = 0;
  std::int32_t timer_parent = 0;  // the test when 0
};

// Used as the test's pass and fail actions, so the page the view ends on shows which of the two
// ran.
ActionItemFields GoToNode(std::int32_t id) { return {.type = kActionGoTo, .target_kind = kGoToNode, .target = id}; }

QuestionChoiceFields Choice(std::u16string value, bool correct) {
  // A correct choice carries flag 2 and a wrong one carries 0.
  return {.flags = correct ? 2u : 0u, .value = std::move(value)};
}

// A true/false question whose right answer is "True".
QuestionFields TrueFalse(std::int32_t id, std::int32_t parent, std::int32_t variable, std::int32_t weight) {
  // The weight is the question's share of the score. In this title the shares are 74, 26 and 0, so
  // the scores seen are 0, 26, 74 or 100.
  return {.base = Base(id, parent, u"Question"),
          .type = 1,
          .variable = variable,
          .choices = {Choice(u"True", true), Choice(u"False", false)},
          .weight = weight};
}

// Writes the title in order: globals, variables, the title node, the form page with its form, the
// test with its section and question page, an optional timer and results page, then the pass and
// fail pages. Options is taken by value because its test fields are completed here.
Bytes FlowsTitle(FixtureOptions options) {
  TitleWriter w("QZU", 10);
  // next_id must stay above every fixed id in this title; all of them are below 1000.
  w.Glbl({.next_id = 1000, .lms_mode = options.lms_mode});
  constexpr std::int32_t kAnswer = quiz::kAnswerFlags;
  // Answer variables carry the quiz answer flags and are bound to their questions. The others are
  // plain variables the flows read or write.
  w.Variables({{.id = kEmail, .name = u"Email"},
               {.id = kReply, .name = u"Reply"},
               {.id = kTarget, .name = u"Target", .initial = u"mailto:tutor@example.org"},
               {.id = kTickedVar, .name = u"Ticked"},
               {.id = kPlainVar, .name = u"Plain"},
               {.id = kTestReply, .name = u"ServerSaid"},
               {.id = kHeavyAnswer, .name = u"Heavy", .flags = kAnswer, .bound = kHeavy},
               {.id = kLightAnswer, .name = u"Light", .flags = kAnswer, .bound = kLight},
               {.id = kGroupedAnswer, .name = u"Grouped", .flags = kAnswer, .bound = kGrouped}});
  // Every page and the test hang under this title node. Its name is what the offline file names
  // start with.
  w.Plate("TITL", TitleNode(kTitle, u"Course"));

  w.Plate("PAGE", Node(kFormPage, kTitle, u"Form page"));
  // The form sends to form_address as form_flags say, and any reply the transport gives is written
  // to kReply.
  w.Object("FORM", w.FormBody({.base = Base(kForm, kFormPage, u"Signup"),
                               .address = options.form_address,
                               .flags = options.form_flags,
                               .reply = kReply,
                               .subject = u"New learner"}));
  // Tests that leave kEmail unset get the validation text and nothing sent. Tests that set it get
  // the form sent.
  const ConditionListFields not_empty{.flags = kConditionsEnabled, .items = {{.variable = kEmail, .op = 12}}};
  // With an empty validation_text the player falls back to its own wording, as the invalid-form
  // cases expect.
  w.FormElement("ENTY", w.FormElementBody(
                            Base(kEmailEntry, kForm, u"Email"), {.x = 10, .y = 10, .width = 200},
                            {.validation = not_empty, .variable = kEmail, .validation_text = options.validation_text},
                            w.FormEntryOwn({})));
  // The group has no variable of its own. Its single radio element writes kTickedVar.
  w.Object("RGRP", w.RadioGroupBody({.base = Base(kRadioGroup, kForm, u"Level"), .variable = 0}));
  w.FormElement("CHKB", w.FormElementBody(Base(kTicked, kRadioGroup, u"Ticked"), {.x = 10, .y = 80, .width = 100},
                                          {.variable = kTickedVar}, w.FormRadioOwn(u"Ticked")));
  // "start" is the default text that ResetForm must put back after the learner changes the entry.
  w.FormElement("ENTY", w.FormElementBody(Base(kPlainEntry, kForm, u"Plain"), {.x = 10, .y = 140, .width = 200},
                                          {.variable = kPlainVar}, w.FormEntryOwn({.default_text = u"start"})));

  // These four assignments override whatever the caller put in the test fields. As a result every
  // test passes to kPassedPage and fails to kFailedPage.
  options.test.plate = Node(kTest, kTitle, options.test_name);
  options.test.pass = GoToNode(kPassedPage);
  options.test.fail = GoToNode(kFailedPage);
  options.test.ask_name = 0;
  w.Test(options.test);
  w.TestSection({.plate = Node(kSection, kTest, u"Part")});
  w.Plate("PAGE", Node(kQuestionPage, kSection, u"Questions"));
  w.Question(TrueFalse(kHeavy, kQuestionPage, kHeavyAnswer, 74));
  w.Question(TrueFalse(kLight, kQuestionPage, kLightAnswer, 26));
  w.Object("OGRP", w.ObjGroupBody(Base(kGroup, kQuestionPage, u"Group"), {}));
  w.Question(TrueFalse(kGrouped, kGroup, kGroupedAnswer, 0));
  // A timer is written only for timed tests. It is parented to the test unless timer_parent names
  // another node.
  if (options.test.time_limit != 0) {
    // On the test by default, so its pages show it.
    w.Content(kObjectTestTimer, w.ContentBody(Base(kTimer, options.timer_parent ? options.timer_parent : kTest),
                                              {.x = 400, .y = 10, .width = 150}, w.TestTimerOwn({})));
  }
  // The results page is 300 by 200. The own-window test checks that the window's page keeps at
  // least that width.
  if (options.results_page) {
    ResultsPageFields results{.plate = Node(kResultsPage, kTest, u"Results"), .display = options.results_display};
    results.plate.width = 300;
    results.plate.height = 200;
    w.ResultsPage(results);
  }
  // Pass and fail pages are children of the title, outside the test, so reaching them ends the
  // test's pages.
  w.Plate("PAGE", Node(kPassedPage, kTitle, u"Passed"));
  w.Plate("PAGE", Node(kFailedPage, kTitle, u"Failed"));
  return w.Build();
}

// Stands in for the network and the mail program: records what is sent and answers as told.
class RecordingTransport : public IResultsTransport {
 public:
  // One record is kept per SubmitResults call, in call order.
  struct Sent {
    std::u16string address;
    int type;
    std::u16string subject;
    std::u16string body;
    // True only when the caller gave a reply buffer and a nonzero limit, which is how a flow asks
    // to keep the server's reply.
    bool reply_wanted;
  };
  // Installed on construction and restored on destruction. Because it is a fixture member, every
  // test in the fixture starts with it in place.
  RecordingTransport() { previous_ = SetResultsTransport(this); }
  ~RecordingTransport() override { SetResultsTransport(previous_); }
  // Records the request first, so failed sends are counted too.
  int SubmitResults(const std::u16string& address, int type, const std::u16string& subject, const std::u16string& body,
                    std::u16string* reply, std::size_t reply_limit) override {
    sent.push_back({address, type, subject, body, reply != nullptr && reply_limit > 0});
    // The reply is written only on kSubmitSent. A failed send therefore leaves reply variables
    // empty, as the unsent-form test checks.
    if (reply && answer == kSubmitSent) *reply = reply_text;
    return answer;
  }
  std::vector<Sent> sent;
  // Every call returns this. Tests set it to failure codes to drive the offline-file path.
  int answer = kSubmitSent;
  std::u16string reply_text = u"thank you";

 private:
  IResultsTransport* previous_ = nullptr;
};

// Runs a title headless with the recording transport, its own documents and desktop folders, and
// an idle handler that closes modal dialogs.
class SubmissionFlowsTest : public ShellTest {
 protected:
  void SetUp() override {
    // The base setup runs first. Object windows and assessment are registered before any title
    // opens, so its forms, questions and tests get their windows and flows.
    ShellTest::SetUp();
    RegisterObjectWindows();
    RegisterAssessment();
    UseOwnUserFolders();
    // The helper beside the player, which a shortcut for waiting results starts.
    std::ofstream(folder_ + "/ptxModule.exe") << "MZ";
    // Without this handler a modal dialog would block the test forever. The previous handler is
    // kept so TearDown can restore it.
    previous_idle_ = platform::SetModalIdleHandler([this] { return OnModalIdle(); });
  }
  void TearDown() override {
    // The handler is restored before the base teardown. Assessment is unregistered after it, in
    // the reverse order of SetUp.
    platform::SetModalIdleHandler(previous_idle_);
    ShellTest::TearDown();
    UnregisterAssessment();
  }

  // The ASSERT ends only this helper on failure. The calling test carries on, but its later checks
  // then fail.
  void Open(const FixtureOptions& options = {}) { ASSERT_TRUE(Start(AddTitle("course.qzt", FlowsTitle(options)))); }

  // A modal dialog with nothing left to do: its caption and text are noted and it is closed.
  bool OnModalIdle() {
    // Pending dialog time is spent once, and exchange zeroes it. Returning true lets the dialog
    // see that time pass before the next idle call closes it.
    if (clock_in_dialog_ms_ > 0) {
      Advance(std::exchange(clock_in_dialog_ms_, 0));
      return true;
    }
    // The dialog is noted only when visible. A hidden or absent one returns false and leaves the
    // modal loop to wait.
    platform::Window* dialog = platform::FindTopLevelWindow(platform::ModalDialog::kDialogClassName, u"");
    if (!dialog || !dialog->IsVisible()) return false;
    dialogs_.push_back(dialog->Caption());
    for (platform::Window* child : dialog->Children()) {
      // Only edit controls are read, so dialog_texts_ holds the text the learner would see in a
      // results or unsent-results dialog.
      if (auto* edit = dynamic_cast<platform::EditControl*>(child)) dialog_texts_.push_back(edit->GetText());
    }
    // The close is posted rather than done directly, so the dialog ends through its own message
    // handling.
    dialog->Post(platform::WM_CLOSE);
    return true;
  }

  CTitleData& Title() { return app_->TitleData(); }
  CWndPage& Page() { return *View().GetActivePageWnd(); }
  CTest& Test() { return *dynamic_cast<CTest*>(Title().FindObjectById(kTest)); }
  // Returns 0 when the view has no current page.
  std::int32_t CurrentPage() { return View().GetCurrentPage() ? View().GetCurrentPage()->GetId() : 0; }
  std::u16string ValueOf(std::int32_t variable) { return Title().FindVariableById(variable)->GetValue(); }
  void Set(std::int32_t variable, std::u16string value) {
    Title().FindVariableById(variable)->SetValue(std::move(value));
  }
  // Returns "(none)" when no variable has the name. The survey case expects this for a test score
  // variable that was never made.
  std::u16string Named(std::u16string_view name) {
    for (const auto& variable : Title().Variables()) {
      if (variable->GetName() == name) return variable->GetValue();
    }
    return u"(none)";
  }
  void GoTo(std::int32_t page) {
    // Pumping afterwards lets the page's windows exist before a test reads or changes them.
    View().GoToPage(dynamic_cast<CPlate*>(Title().FindObjectById(page)), false, false, true);
    Pump();
  }
  // Runs an action on the current page as its trigger would, and what it posts after it.
  void Run(std::int32_t type, std::int32_t target = 0, std::u16string text = {}) {
    CActionItem item;
    item.action_type = type;
    item.target_id = target;
    // The target is left null when the id is 0, which is how the targetless process and reset
    // actions are exercised.
    item.target = target ? Title().FindObjectById(target) : nullptr;
    item.text = std::move(text);
    PostActionRequest(View(), ActionRecord(item), &Page());
    Pump();
  }
  // Returns the ids and then clears them, so each check sees only the messages raised since the
  // last call.
  std::vector<std::uint32_t> Messages() {
    std::vector<std::uint32_t> ids = ui_.MessageIds();
    ui_.message_boxes.clear();
    return ids;
  }
  std::string ReadText(const std::string& path) {
    std::ifstream file(path);
    // Yields an empty string when the file cannot be opened.
    return std::string(std::istreambuf_iterator<char>(file), {});
  }
  bool IsProcessed(std::int32_t question) {
    // The cast assumes the id names a question object.
    return dynamic_cast<CObjQuestion*>(Title().FindObjectById(question))->processed;
  }

  // Constructed before SetUp, so it is the installed transport throughout each test.
  RecordingTransport transport_;
  std::vector<std::u16string> dialogs_;
  std::vector<std::u16string> dialog_texts_;
  // Time that passes while a dialog is open.
  std::int64_t clock_in_dialog_ms_ = 0;
  platform::ModalIdleHandler previous_idle_;
};

// Variables.

TEST_F(SubmissionFlowsTest, VariablesGoByMailToAMailtoAddressOfAnyCaseAndElseByPost) {
  // Each case sends variables to a different address text. The mailto prefix is matched in any
  // case and stripped, while "mailto" alone has nothing after it and is posted.
  const struct {
    const char* why;
    std::u16string text;
    std::u16string address;
    int type;
  } cases[] = {
      {"upper case mailto", u"MAILTO:tutor@example.org", u"tutor@example.org", kSubmitMailText},
      {"the address from a variable", u"VAR(Target)", u"tutor@example.org", kSubmitMailText},
      {"a web address", u"https://example.org/collect", u"https://example.org/collect", kSubmitHttpPost},
      {"too short to be mailto", u"mailto", u"mailto", kSubmitHttpPost},
  };
  // One title serves every case. Only transport_.sent is cleared between runs.
  Open();
  Set(kEmail, u"ann@example.org");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    transport_.sent.clear();
    Run(kActionSubmitVariables, 0, c.text);
    ASSERT_EQ(transport_.sent.size(), 1u);
    const auto& sent = transport_.sent[0];
    EXPECT_EQ(sent.address, c.address);
    EXPECT_EQ(sent.type, c.type);
    // The subject keeps its leading space, which is why the shortcut quotes the whole /SUBJECT
    // argument.
    EXPECT_EQ(sent.subject, u" Variables");
    EXPECT_FALSE(sent.reply_wanted);
    const std::string body = platform::WideToUtf8(sent.body);
    // Mail gets name=value lines ended by CRLF. A post gets markup that begins with the variables
    // element.
    if (c.type == kSubmitMailText) {
      EXPECT_THAT(body, HasSubstr("Email=ann@example.org\r\n"));
    } else {
      EXPECT_THAT(body, ::testing::StartsWith("<marivelvariables>"));
      EXPECT_THAT(body, HasSubstr("ann@example.org"));
    }
    EXPECT_THAT(Messages(), ElementsAre(32370u)) << "the success text is always shown";
  }
}

// A failed send writes the results to a file named from the title name and "Variables". It also
// writes a desktop shortcut whose command carries the title, the folder with a trailing slash and
// the quoted subject.
TEST_F(SubmissionFlowsTest, UnsentVariablesWaitInTheDocumentsFolderWithADesktopShortcut) {
  Open();
  transport_.answer = kSubmitFailed;
  Run(kActionSubmitVariables, 0, u"https://example.org/collect");
  ASSERT_EQ(transport_.sent.size(), 1u);
  EXPECT_TRUE(fs::exists(documents_ + "/Course_Variables.qzr"));
  const std::string shortcut = ReadText(desktop_ + "/Submit Course Variables.desktop");
  EXPECT_THAT(shortcut, HasSubstr(" /TITLE=Course /DIR=" + documents_ + "/ \"/SUBJECT= Variables\"\n")) << shortcut;
  ASSERT_EQ(ui_.message_boxes.size(), 1u);
  // The single message box's text begins with the could-not-submit wording the next line checks.
  EXPECT_EQ(ui_.message_boxes[0].string_id, 32018u);
  EXPECT_THAT(platform::WideToUtf8(ui_.message_boxes[0].text), ::testing::StartsWith("Marivel could not submit"));
}

// Where no desktop folder can be made (a file stands in its place) no shortcut can be made: the
// learner is told where the results wait, and of no icon to double-click.
TEST_F(SubmissionFlowsTest, WithoutAShortcutTheLearnerIsNotSentLookingForOne) {
  Open();
  // Putting a file where the desktop folder should be makes writing the shortcut fail, while the
  // documents file is still written.
  fs::remove_all(desktop_);
  std::ofstream(desktop_) << "not a folder";
  transport_.answer = kSubmitFailed;
  Run(kActionSubmitVariables, 0, u"https://example.org/collect");
  EXPECT_TRUE(fs::exists(documents_ + "/Course_Variables.qzr"));
  ASSERT_EQ(ui_.message_boxes.size(), 1u);
  const std::string text = platform::WideToUtf8(ui_.message_boxes[0].text);
  EXPECT_THAT(text, ::testing::StartsWith("Marivel could not submit your results at this time.\n"));
  EXPECT_THAT(text, HasSubstr(documents_ + "/Course_Variables.qzr"));
  EXPECT_THAT(text, HasSubstr("No icon to send them later could be made"));
  // The text must not tell the learner to double-click an icon that was never made.
  EXPECT_THAT(text, ::testing::Not(HasSubstr("double click")));
}

// Neither sent nor kept on disk: the results stay on screen, as the learner reads them (never
// the markup that was to be posted), with a word on why, and no shortcut is left.
TEST_F(SubmissionFlowsTest, ResultsThatCannotBeKeptOnDiskStayOnScreenReadably) {
  // Each case blocks the offline file one of two ways. The expected readable text is what the
  // learner reads in place of the markup.
  const struct {
    const char* why;
    bool folder_is_a_file;
    std::int32_t action;
    const char* readable;
  } cases[] = {
      {"variables, no documents folder", false, kActionSubmitVariables, "Email=ann@example.org\r\n"},
      {"variables, the documents folder a file", true, kActionSubmitVariables, "Email=ann@example.org\r\n"},
      {"a form", true, kActionSubmitForm, "Email=ann@example.org\r\n"},
      {"a test", false, kActionSubmitTest, "Quiz\r\n\r\nSCORE: 100%\r\nPASSED\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    dialog_texts_.clear();
    // Form flags 0 send by post without a confirmation. Test method 3 with an address also posts,
    // as the method table below pairs them.
    Open({.test = {.address = u"https://example.org/results", .method = 3, .graded = 1}, .form_flags = 0});
    // Removing the folder and replacing it with a file give different system errors. The shown
    // text must include the matching one.
    fs::remove_all(documents_);
    if (c.folder_is_a_file) std::ofstream(documents_) << "x";
    transport_.answer = kSubmitFailed;
    Set(kEmail, u"ann@example.org");
    if (c.action == kActionSubmitTest) {
      GoTo(kQuestionPage);
      // All three answers are right, so the score is 100% and the readable text says PASSED.
      for (const std::int32_t answer : {kHeavyAnswer, kLightAnswer, kGroupedAnswer}) Set(answer, u"True");
    }
    Run(c.action, c.action == kActionSubmitForm ? kForm : 0, u"https://example.org/collect");
    // OnModalIdle captured exactly one dialog with an edit control: the on-screen copy of the
    // unsent results.
    ASSERT_EQ(dialog_texts_.size(), 1u);
    const std::string shown = platform::WideToUtf8(dialog_texts_[0]);
    EXPECT_THAT(shown, HasSubstr(c.readable));
    EXPECT_THAT(shown, ::testing::Not(HasSubstr("<marivel")));
    EXPECT_THAT(shown, HasSubstr(documents_ + "/Course_")) << "which file could not be written";
    EXPECT_THAT(shown, HasSubstr(c.folder_is_a_file ? " (Not a directory)." : " (No such file or directory)."))
        << "why";
    EXPECT_FALSE(fs::exists(desktop_ + "/Submit Course Variables.desktop"));
    EXPECT_FALSE(fs::exists(desktop_ + "/Submit Course Tests.desktop"));
    EXPECT_THAT(Messages(), IsEmpty());
    // The documents folder is put back so the next case's Open starts from a normal folder.
    fs::remove_all(documents_);
    fs::create_directories(documents_);
  }
}

// Forms.

TEST_F(SubmissionFlowsTest, AnInvalidFormSaysWhyAndTakesTheLearnerThereEvenWhenItIsNeverSent) {
  // Validation runs whatever the flags say, including 0x21, where the case label says submission
  // is off.
  const struct {
    const char* why;
    std::uint32_t flags;
    std::u16string validation_text;
    std::u16string shown;
  } cases[] = {
      {"the element's own text", 0x20, u"Give your e-mail address.", u"Give your e-mail address."},
      {"submission off (0x1) still validates", 0x21, u"Give your e-mail address.", u"Give your e-mail address."},
      {"without a text of its own", 0x20, u"", u"The form entry is incorrect or incomplete."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Open({.form_flags = c.flags, .validation_text = c.validation_text});
    // kEmail is never set here, so the entry's condition fails.
    Run(kActionSubmitForm, kForm);
    ASSERT_EQ(ui_.message_boxes.size(), 1u);
    EXPECT_EQ(ui_.message_boxes[0].text, c.shown);
    ui_.message_boxes.clear();
    platform::Window* focus = platform::Window::Focus();
    // Focus must land inside the failing entry's window, so the learner is taken there.
    EXPECT_TRUE(focus && focus->IsDescendantOf(Page().FindObjectWnd(kEmailEntry))) << "the entry has the focus";
    EXPECT_THAT(transport_.sent, IsEmpty());
  }
}

TEST_F(SubmissionFlowsTest, AValidFormIsSentAsItsFlagsSay) {
  // The flags choose the send type as the cases pair them: 0x02 mail text, 0x82 mail markup, 0x00
  // post, 0x40 get. Only mail text starts with a name=value line.
  const struct {
    std::uint32_t flags;
    int type;
    const char* body_start;
  } cases[] = {
      {0x02, kSubmitMailText, "Email=ann@example.org"},
      {0x82, kSubmitMailXml, "<"},
      {0x00, kSubmitHttpPost, "<"},
      {0x40, kSubmitHttpGet, "<"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    // transport_ outlives each Open, so earlier cases' records must be cleared.
    transport_.sent.clear();
    Open({.form_flags = c.flags});
    Set(kEmail, u"ann@example.org");
    Run(kActionSubmitForm, kForm);
    ASSERT_EQ(transport_.sent.size(), 1u);
    EXPECT_EQ(transport_.sent[0].address, u"https://example.org/form");
    EXPECT_EQ(transport_.sent[0].subject, u"New learner");
    EXPECT_EQ(transport_.sent[0].type, c.type);
    EXPECT_THAT(platform::WideToUtf8(transport_.sent[0].body), ::testing::StartsWith(c.body_start));
    EXPECT_THAT(Messages(), IsEmpty()) << "no confirmation without 0x20";
  }
}

TEST_F(SubmissionFlowsTest, AFormKeepsTheRepliesAndConfirmsAsAskedAndStopsWithoutAnAddress) {
  // With 0x30 the reply is requested and kept in kReply, and the confirmation still shows.
  Open({.form_flags = 0x30});
  Set(kEmail, u"ann@example.org");
  Run(kActionSubmitForm, kForm);
  EXPECT_TRUE(transport_.sent.at(0).reply_wanted);
  EXPECT_EQ(ValueOf(kReply), u"thank you");
  EXPECT_THAT(Messages(), ElementsAre(32370u));

  // With an empty address nothing is sent and no message shows, even though the flags ask for a
  // confirmation.
  Open({.form_flags = 0x30, .form_address = u""});
  Set(kEmail, u"ann@example.org");
  transport_.sent.clear();
  Run(kActionSubmitForm, kForm);
  EXPECT_THAT(transport_.sent, IsEmpty());
  EXPECT_THAT(Messages(), IsEmpty());
}

TEST_F(SubmissionFlowsTest, AnUnsentFormWaitsInAFileNamedAfterTheForm) {
  Open({.form_flags = 0x00});
  Set(kEmail, u"ann@example.org");
  // A connection failure takes the same offline path as kSubmitFailed.
  transport_.answer = kSubmitInternetError;
  Run(kActionSubmitForm, kForm);
  // The file is named after the form ("Signup"), yet the shortcut keeps the Variables name and
  // carries the form's subject.
  EXPECT_TRUE(fs::exists(documents_ + "/Course_Signup.qzr"));
  EXPECT_THAT(ReadText(desktop_ + "/Submit Course Variables.desktop"), HasSubstr("\"/SUBJECT=New learner\""));
  EXPECT_THAT(Messages(), ElementsAre(32018u));
  EXPECT_EQ(ValueOf(kReply), u"") << "no reply from a failed send";
}

TEST_F(SubmissionFlowsTest, ResetFormGivesEveryElementItsStartingValueAlsoInsideRadioGroups) {
  Open();
  auto& plain = dynamic_cast<CWndFormEntry&>(*Page().FindObjectWnd(kPlainEntry));
  // The text is changed in the control, and Pump carries it into kPlainVar, which the ASSERT
  // confirms before the reset.
  plain.Control().SetText(u"changed");
  Set(kTickedVar, u"on");
  Pump();
  ASSERT_EQ(ValueOf(kPlainVar), u"changed");
  // The entry returns to its default, and the radio element inside the group loses its value.
  Run(kActionResetForm, kForm);
  EXPECT_EQ(ValueOf(kPlainVar), u"start");
  EXPECT_EQ(ValueOf(kTickedVar), u"");
}

// Tests.

struct ScoreCase {
  const char* why;
  std::u16string heavy, light;
  std::int32_t graded;
  std::uint32_t flags;
  std::int32_t page;
  std::u16string score, section_score;
};

TEST_F(SubmissionFlowsTest, TheScoreChoosesThePassOrFailActionAndFillsTheScoreVariables) {
  // Example for the first case: heavy right and light wrong score 74 of 100. The labels put the
  // pass mark at 75, so 74 fails and 100 passes.
  const ScoreCase cases[] = {
      {"74 of 75 fails", u"True", u"False", 1, 0x20, kFailedPage, u"74", u"74"},
      {"75 and more passes", u"True", u"True", 1, 0x20, kPassedPage, u"100", u"100"},
      {"0 fails", u"False", u"False", 1, 0x20, kFailedPage, u"0", u"0"},
      {"not graded passes with 0", u"False", u"False", 0, 0x20, kPassedPage, u"0", u"0"},
      {"a survey (-1) passes", u"False", u"False", 1, 0x120, kPassedPage, u"(none)", u"Not Graded"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    // A fresh title per case. No method is set, so nothing is sent.
    Open({.test = {.graded = c.graded, .flags = c.flags}});
    GoTo(kQuestionPage);
    Set(kHeavyAnswer, c.heavy);
    Set(kLightAnswer, c.light);
    Set(kGroupedAnswer, u"True");
    Run(kActionSubmitTest);
    EXPECT_EQ(CurrentPage(), c.page);
    // Score variables are named from the test name, and for the section from the test and section
    // names.
    EXPECT_EQ(Named(u"Quiz_Score"), c.score);
    EXPECT_EQ(Named(u"Quiz_Part_Score"), c.section_score);
    // The recorded flag is set whatever the outcome, including the survey and ungraded cases.
    EXPECT_TRUE(Test().test_flags & kTestResultsRecorded);
    EXPECT_THAT(transport_.sent, IsEmpty()) << "method 0 sends nothing";
    EXPECT_THAT(Messages(), IsEmpty());
  }
}

TEST_F(SubmissionFlowsTest, InLmsModeTwoTheUnitsScoreFollowsTheTest) {
  // Mode 2 copies the test score into AICC_Score. Mode 0 leaves it empty.
  for (const std::int32_t mode : {0, 2}) {
    SCOPED_TRACE(mode);
    Open({.test = {.graded = 1}, .lms_mode = mode});
    GoTo(kQuestionPage);
    Set(kHeavyAnswer, u"True");
    Set(kLightAnswer, u"False");
    Set(kGroupedAnswer, u"True");
    Run(kActionSubmitTest);
    EXPECT_EQ(Named(u"Quiz_Score"), u"74");
    EXPECT_EQ(Named(u"AICC_Score"), mode == 2 ? u"74" : u"");
  }
}

TEST_F(SubmissionFlowsTest, EveryQuestionMustBeAnsweredBeforeTheTestIsSubmitted) {
  // kLightAnswer is left unset, so one question on the page is unanswered.
  Open({.test = {.address = u"https://example.org/results", .method = 3, .graded = 1}});
  GoTo(kQuestionPage);
  Set(kHeavyAnswer, u"True");
  Set(kGroupedAnswer, u"True");
  Run(kActionSubmitTest);
  // The learner is told once and stays on the page. Nothing is sent or recorded, and no question
  // is processed.
  EXPECT_THAT(Messages(), ElementsAre(32041u));
  EXPECT_EQ(CurrentPage(), kQuestionPage);
  EXPECT_THAT(transport_.sent, IsEmpty());
  EXPECT_FALSE(Test().test_flags & kTestResultsRecorded);
  EXPECT_FALSE(IsProcessed(kHeavy));
  // Three questions count the grouped one too, so the page was rebuilt in full.
  EXPECT_EQ(Page().Questions().size(), 3u) << "the page is shown again with its questions";
}

TEST_F(SubmissionFlowsTest, WhenTheTimeRunsOutWithQuestionsUnansweredTheTestSaysSoOnceAndIsSubmitted) {
  // A time limit of 1 gives 60 seconds, which Advance(60000) uses up with two questions still
  // unanswered.
  Open({.test = {.address = u"https://example.org/results", .method = 3, .graded = 1, .time_limit = 1}});
  GoTo(kQuestionPage);
  Set(kHeavyAnswer, u"True");
  Advance(60000);
  Pump();
  // The unanswered message shows first, then the success message after the send.
  EXPECT_THAT(Messages(), ElementsAre(32041u, 32370u));
  EXPECT_EQ(transport_.sent.size(), 1u);
  EXPECT_TRUE(Test().test_flags & kTestResultsRecorded);
  // Only the 74-weight answer was given, so the score is 74 and the fail action runs.
  EXPECT_EQ(CurrentPage(), kFailedPage);
  // Five more seconds bring no message, so the time-out is handled only once.
  Advance(5000);
  Pump();
  EXPECT_THAT(Messages(), IsEmpty());
}

TEST_F(SubmissionFlowsTest, ATestIsSentByItsMethodAndProcessesThePagesQuestions) {
  // Method 1 mails, as text or as markup depending on xml_by_mail. Method 3 posts and method 2
  // gets.
  const struct {
    std::int32_t method, xml_by_mail;
    std::uint32_t flags;
    int type;
  } cases[] = {
      {1, 0, 0x20, kSubmitMailText},
      {1, 1, 0x20, kSubmitMailXml},
      {3, 0, 0x20, kSubmitHttpPost},
      {2, 0, 0x28, kSubmitHttpGet},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    transport_.sent.clear();
    // The 0x10 added to each case's flags keeps the reply in kTestReply, as the form tests did
    // with kReply.
    Open({.test = {.address = u"VAR(Target)",
                   .method = c.method,
                   .graded = 1,
                   .xml_by_mail = c.xml_by_mail,
                   .flags = c.flags | 0x10,
                   .result_variable = kTestReply,
                   .subject = u"Quiz results"}});
    GoTo(kQuestionPage);
    Set(kHeavyAnswer, u"True");
    Set(kLightAnswer, u"True");
    Set(kGroupedAnswer, u"True");
    Run(kActionSubmitTest);
    ASSERT_EQ(transport_.sent.size(), 1u);
    // Unlike the variables flow, a test passes the resolved mailto address to the transport whole.
    EXPECT_EQ(transport_.sent[0].address, u"mailto:tutor@example.org");
    EXPECT_EQ(transport_.sent[0].type, c.type);
    EXPECT_EQ(transport_.sent[0].subject, u"Quiz results");
    EXPECT_FALSE(transport_.sent[0].body.empty());
    EXPECT_EQ(ValueOf(kTestReply), u"thank you");
    EXPECT_THAT(Messages(), ElementsAre(32370u));
    EXPECT_EQ(CurrentPage(), kPassedPage);
    // Submitting processes every question on the page, including the one inside the object group.
    EXPECT_TRUE(IsProcessed(kHeavy) && IsProcessed(kLight) && IsProcessed(kGrouped));
  }
}

TEST_F(SubmissionFlowsTest, ATimedTestSubmittedTwiceSaysSoSendsNothingAndStillGoesOn) {
  // A time limit of 2 is 120 seconds, so after 5000 ms 115 are left.
  Open({.test = {.address = u"https://example.org/results", .method = 3, .graded = 1, .time_limit = 2}});
  GoTo(kQuestionPage);
  Set(kHeavyAnswer, u"True");
  Set(kLightAnswer, u"False");
  Set(kGroupedAnswer, u"True");
  Advance(5000);
  Pump();
  Run(kActionSubmitTest);
  ASSERT_EQ(transport_.sent.size(), 1u);
  EXPECT_EQ(CurrentPage(), kFailedPage);
  EXPECT_THAT(Messages(), ElementsAre(32370u));
  const std::int32_t left = Test().seconds_left;
  EXPECT_EQ(left, 115);

  GoTo(kQuestionPage);
  // The second submit of an already sent timed test sends nothing. It shows one message captioned
  // with the test name and still takes the fail action.
  Run(kActionSubmitTest);
  EXPECT_EQ(transport_.sent.size(), 1u) << "nothing more is sent";
  ASSERT_EQ(ui_.message_boxes.size(), 1u);
  EXPECT_EQ(ui_.message_boxes[0].string_id, 32042u);
  EXPECT_EQ(ui_.message_boxes[0].caption, u"Quiz");
  EXPECT_EQ(CurrentPage(), kFailedPage) << "the fail action still runs";
}

// Runs the timer test once for each place the timer can hang.
class TimerPlacement : public SubmissionFlowsTest, public ::testing::WithParamInterface<std::int32_t> {};

// The timer on the test, on its page, or inherited from the title.
INSTANTIATE_TEST_SUITE_P(SubmissionFlows, TimerPlacement, ::testing::Values(kTest, kQuestionPage, kTitle),
                         [](const ::testing::TestParamInfo<std::int32_t>& info) {
                           // Any value other than kTest or kTitle is the question page.
                           return info.param == kTest ? "OnTheTest" : info.param == kTitle ? "OnTheTitle" : "OnThePage";
                         });

TEST_P(TimerPlacement, SubmittingStopsTheTestsTimerWhileTheResultsAreShown) {
  // results_display 10 shows the results in a modal dialog, which OnModalIdle closes.
  Open({.test = {.graded = 1, .results_display = 10, .time_limit = 2}, .timer_parent = GetParam()});
  GoTo(kQuestionPage);
  Set(kHeavyAnswer, u"True");
  Set(kLightAnswer, u"True");
  Set(kGroupedAnswer, u"True");
  ASSERT_NE(Page().FindObjectWnd(kTimer), nullptr);
  Advance(2000);
  Pump();
  // 120 seconds less the 2 that passed on the virtual clock.
  ASSERT_EQ(Test().seconds_left, 118);
  // OnModalIdle spends these 5000 ms while the results dialog is open. If the timer still ran,
  // seconds_left would drop to 113.
  clock_in_dialog_ms_ = 5000;
  Run(kActionSubmitTest);
  EXPECT_THAT(dialogs_, ElementsAre(u"Quiz"));
  EXPECT_EQ(Test().seconds_left, 118) << "the timer did not count while the dialog was open";
  EXPECT_EQ(CurrentPage(), kPassedPage);
}

TEST_F(SubmissionFlowsTest, WithTheResultsDialogAndNoResultsPageTheDialogShowsThenTheActionRuns) {
  // With results_display 10 and no results page, the results appear as dialog text before the pass
  // action runs.
  Open({.test = {.graded = 1, .results_display = 10}});
  GoTo(kQuestionPage);
  Set(kHeavyAnswer, u"True");
  Set(kLightAnswer, u"True");
  Set(kGroupedAnswer, u"True");
  Run(kActionSubmitTest);
  EXPECT_THAT(dialogs_, ElementsAre(u"Quiz"));
  ASSERT_EQ(dialog_texts_.size(), 1u);
  EXPECT_THAT(platform::WideToUtf8(dialog_texts_[0]), HasSubstr("100")) << "the results as text, with the score";
  EXPECT_EQ(CurrentPage(), kPassedPage);
}

TEST_F(SubmissionFlowsTest, WithAResultsPageTheLearnerSeesItAndSubmittingThereRunsTheAction) {
  // results_display 20 together with a results page sends the learner to that page instead of a
  // dialog.
  Open({.test = {.graded = 1, .results_display = 20}, .results_page = true});
  GoTo(kQuestionPage);
  Set(kHeavyAnswer, u"True");
  Set(kLightAnswer, u"False");
  Set(kGroupedAnswer, u"True");
  Run(kActionSubmitTest);
  EXPECT_EQ(CurrentPage(), kResultsPage);
  EXPECT_THAT(dialogs_, IsEmpty());
  // Submitting again on the results page runs the action chosen by the score: 74 fails.
  Run(kActionSubmitTest);
  EXPECT_EQ(CurrentPage(), kFailedPage) << "74 of 75";
}

TEST_F(SubmissionFlowsTest, AResultsPageOfItsOwnWindowClosesWhenSubmittedAndTheMainViewGoesOn) {
  // The page's own display value differs from the default by 0x1, so the results page opens in a
  // frame of its own.
  Open({.test = {.graded = 1, .results_display = 20}, .results_page = true, .results_display = 0xF77});
  GoTo(kQuestionPage);
  for (const std::int32_t answer : {kHeavyAnswer, kLightAnswer, kGroupedAnswer}) Set(answer, u"True");
  Run(kActionSubmitTest);
  CNewWndFrame* frame = CNewWndFrame::Find(u"Test Results");
  ASSERT_NE(frame, nullptr);
  CVeltryView& results_view = *frame->GetView();
  ASSERT_NE(results_view.GetCurrentPage(), nullptr);
  EXPECT_EQ(results_view.GetCurrentPage()->GetId(), kResultsPage);
  EXPECT_GE(results_view.GetActivePageWnd()->GetPageWidth(), 300);
  EXPECT_EQ(CurrentPage(), kQuestionPage) << "the main view stays";

  CActionItem submit;
  submit.action_type = kActionSubmitTest;
  // The submit is posted to the results window's view and page, not to the main view.
  PostActionRequest(results_view, ActionRecord(submit), results_view.GetActivePageWnd());
  Pump();
  EXPECT_EQ(CNewWndFrame::Find(u"Test Results"), nullptr) << "the results window closed";
  EXPECT_EQ(CurrentPage(), kPassedPage) << "the pass action ran in the main view";
}

TEST_F(SubmissionFlowsTest, ResultsThatCannotBeSentWaitInAFileNamedAfterTheTest) {
  Open({.test = {.address = u"https://example.org/results",
                 .method = 3,
                 .graded = 1,
                 .results_display = 20,
                 .subject = u"Quiz results"},
        .results_page = true,
        .test_name = u"Unit/1 Quiz"});
  transport_.answer = kSubmitFailed;
  GoTo(kQuestionPage);
  Set(kHeavyAnswer, u"True");
  Set(kLightAnswer, u"True");
  Set(kGroupedAnswer, u"True");
  Run(kActionSubmitTest);
  EXPECT_TRUE(fs::exists(documents_ + "/Course_Unit_1 Quiz.qzr")) << "the name stays inside the folder";
  // Test results share one shortcut name, whatever the test is called.
  EXPECT_THAT(ReadText(desktop_ + "/Submit Course Tests.desktop"), HasSubstr("\"/SUBJECT=Quiz results\""));
  EXPECT_THAT(Messages(), ElementsAre(32018u));
  // With a results page the learner stays there after the failed send.
  EXPECT_EQ(CurrentPage(), kResultsPage);
}

// Whatever keeps the results from the server (its error, its silence until the time-out, a
// refused connection, the learner's Cancel while waiting for it), they wait in an offline file
// and the learner is told so; only the server's failures add their own message.
TEST_F(SubmissionFlowsTest, ResultsTheServerDoesNotTakeAreKeptOfflineWhateverTheReason) {
  // Each case makes the real client fail a different way. The expected ids put the server-failure
  // message before the kept-offline one, and a cancelled wait shows only the latter.
  enum class Server { Error, Silent, Refusing, CancelledWait };
  const struct {
    const char* why;
    Server server;
    std::vector<std::uint32_t> messages;
  } cases[] = {
      {"a 500", Server::Error, {32339u, 32018u}},
      {"the time-out", Server::Silent, {32339u, 32018u}},
      {"a refused connection", Server::Refusing, {32339u, 32018u}},
      {"Cancel while waiting", Server::CancelledWait, {32018u}},
  };
  // Removing the recording transport makes the flows use the real HTTP path. It is put back after
  // the loop.
  IResultsTransport* recording = SetResultsTransport(nullptr);
  // Short time-outs end the silent case in half a second.
  const platform::HttpTimeouts timeouts = platform::SetHttpTimeouts({500, 500});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    testsupport::LocalHttpServer server;
    server.SetHandler([&c](const testsupport::LocalHttpServer::Request&) {
      // A held reply never answers, and every other request gets a 500.
      return c.server == Server::Silent ? testsupport::LocalHttpServer::Reply::Held()
                                        : testsupport::LocalHttpServer::Reply::With(500, "broken");
    });
    std::optional<testsupport::LateClient> late;
    // The late client takes the request and never ends it. The waiting window is then closed by
    // OnModalIdle, which counts as the learner's Cancel.
    if (c.server == Server::CancelledWait) late.emplace();
    const std::string origin = c.server == Server::Refusing
                                   ? "http://127.0.0.1:" + std::to_string(testsupport::LocalHttpServer::UnusedPort())
                                   : server.Origin();
    Open({.test = {.address = platform::Utf8ToWide(origin + "/results"), .method = 3, .graded = 1}});
    GoTo(kQuestionPage);
    for (const std::int32_t answer : {kHeavyAnswer, kLightAnswer, kGroupedAnswer}) Set(answer, u"True");
    dialogs_.clear();
    Run(kActionSubmitTest);
    EXPECT_EQ(Messages(), c.messages);
    if (late) {
      EXPECT_EQ(late->cancels, 1);
      EXPECT_THAT(dialogs_, ElementsAre(u"Submit Results")) << "the learner closed the waiting window";
    }
    std::vector<fs::path> kept;
    // Exactly one offline file must exist per case, so each case's file is removed at its end.
    for (const auto& entry : fs::directory_iterator(documents_)) {
      if (entry.path().extension() == ".qzr") kept.push_back(entry.path());
    }
    ASSERT_EQ(kept.size(), 1u);
    std::string bytes;
    // The kept file is read back and parsed to prove it holds the address, the post type and the
    // full results.
    ASSERT_TRUE(ReadEncipheredFile(platform::Utf8ToWide(kept[0].string()), bytes));
    std::u16string address, body;
    int type = 0;
    ASSERT_TRUE(ParseOfflineResults(TextModeText(bytes), address, type, body));
    EXPECT_EQ(address, platform::Utf8ToWide(origin + "/results"));
    EXPECT_EQ(type, kSubmitHttpPost);
    EXPECT_THAT(platform::WideToUtf8(body), HasSubstr("<score>100</score>"));
    EXPECT_EQ(CurrentPage(), kPassedPage) << "the test goes on";
    fs::remove(kept[0]);
  }
  platform::SetHttpTimeouts(timeouts);
  SetResultsTransport(recording);
}

TEST_F(SubmissionFlowsTest, CancelRunsTheFailActionOnlyInsideATest) {
  // Outside a test, Cancel leaves the learner on the form page. On a question page it runs the
  // fail action.
  Open();
  Run(kActionCancelTest);
  EXPECT_EQ(CurrentPage(), kFormPage);
  GoTo(kQuestionPage);
  Run(kActionCancelTest);
  EXPECT_EQ(CurrentPage(), kFailedPage);
}

TEST_F(SubmissionFlowsTest, ResetTestStartsAnewAndClearsTheAnswersOfTheQuestionsShown) {
  Open({.test = {.graded = 1}});
  GoTo(kQuestionPage);
  Set(kHeavyAnswer, u"True");
  Set(kLightAnswer, u"True");
  Set(kGroupedAnswer, u"True");
  // The flag is set by hand so the reset can be seen clearing it.
  Test().test_flags |= kTestResultsRecorded;
  Run(kActionResetTest, kTest);
  EXPECT_FALSE(Test().test_flags & kTestResultsRecorded);
  EXPECT_EQ(ValueOf(kHeavyAnswer), u"");
  EXPECT_EQ(ValueOf(kLightAnswer), u"");
  EXPECT_EQ(ValueOf(kGroupedAnswer), u"");
}

// Questions.

TEST_F(SubmissionFlowsTest, ProcessAndResetQuestionWithoutATargetReachQuestionsInGroupsDifferently) {
  Open();
  GoTo(kQuestionPage);
  for (const std::int32_t answer : {kHeavyAnswer, kLightAnswer, kGroupedAnswer}) Set(answer, u"True");

  // With a target only that question is processed.
  Run(kActionProcessQuestion, kLight);
  EXPECT_TRUE(IsProcessed(kLight));
  EXPECT_FALSE(IsProcessed(kHeavy));
  // Without a target every question on the page is processed, including the one inside the group.
  Run(kActionProcessQuestion);
  EXPECT_TRUE(IsProcessed(kHeavy));
  EXPECT_TRUE(IsProcessed(kGrouped)) << "processing reaches into object groups";

  // With a target only that question's answer is cleared.
  Run(kActionResetQuestion, kHeavy);
  EXPECT_EQ(ValueOf(kHeavyAnswer), u"");
  EXPECT_EQ(ValueOf(kLightAnswer), u"True");
  // Without a target the page's direct questions are reset, but the grouped one keeps its answer.
  Run(kActionResetQuestion);
  EXPECT_EQ(ValueOf(kLightAnswer), u"");
  EXPECT_EQ(ValueOf(kGroupedAnswer), u"True") << "resetting leaves questions in object groups alone";
}

TEST(MatchingChoiceArea, CoversBothSidesOfEveryChoiceOfAMatchingQuestionOnly) {
  // Builds its own two-question title, so it uses ScopedAssessment instead of the shell fixture.
  quiz::ScopedAssessment assessment;
  TitleWriter w("QZU", 10);
  w.Glbl({.next_id = 1000});
  w.Plate("TITL", TitleNode(kTitle, u"Course"));
  w.Plate("PAGE", Node(kFormPage, kTitle, u"Page"));
  for (const std::int32_t type : {6, 2}) {
    // Type 6 makes question 600 with children 601 to 604, and type 2 makes question 200 with 201
    // to 204. Each choice names two of the four text objects.
    const std::int32_t question = 100 * type, first = question + 1;
    w.Question(
        {.base = Base(question, kFormPage, u"Question"),
         .type = type,
         .choices = {{.item_text = first, .right_text = first + 1}, {.item_text = first + 2, .right = first + 3}}});
    // The union of these rectangles is 10,10 to 350,170. Inflated by 2 on each side it gives the
    // expected 8,8 to 352,172.
    const platform::Rect rects[] = {{10, 10, 60, 30}, {200, 100, 250, 120}, {10, 40, 60, 60}, {300, 150, 350, 170}};
    for (std::int32_t i = 0; i < 4; ++i) {
      const platform::Rect& r = rects[i];
      w.Content(kObjectText, w.ContentBody(Base(first + i, question),
                                           {.x = r.left, .y = r.top, .width = r.Width(), .height = r.Height()},
                                           w.TextOwn({.text = "{\\rtf1 x}"})));
    }
  }
  const std::unique_ptr<CTitleData> title = quiz::LoadQuiz(w.Build());
  ASSERT_NE(title, nullptr);
  CSubmissionFlows flows;
  const std::optional<platform::Rect> area = flows.MatchingChoiceArea(*title->FindObjectById(600));
  ASSERT_TRUE(area.has_value());
  EXPECT_EQ(*area, (platform::Rect{8, 8, 352, 172})) << "every side inflated by 2";
  // The type 2 question and a plain page both yield no area.
  EXPECT_FALSE(flows.MatchingChoiceArea(*title->FindObjectById(200)).has_value()) << "multiple choice";
  EXPECT_FALSE(flows.MatchingChoiceArea(*title->FindObjectById(kFormPage)).has_value());
}

}  // namespace
}  // namespace shelltest::submission_flows_test
