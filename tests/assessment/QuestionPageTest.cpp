// Questions on pages of the headless player: leaving a test page, feedback, pairing matching
// items by clicking and dropping drag-and-drop items.
#include <gtest/gtest.h>

#include "assessment/PageQuestions.h"
#include "model/ActionItem.h"
#include "model/CWObject.h"
#include "objwnd/ObjectWindows.h"
#include "objwnd/WndFormEntry.h"
#include "objwnd/WndFormRadio.h"
#include "platform/win/ModalLoop.h"
#include "player/ActionExecutor.h"
#include "player/NewWndFrame.h"
#include "player/WndObject.h"
#include "player/WndPage.h"
#include "tests/assessment/QuizFixture.h"
#include "tests/player/ShellTestSupport.h"
#include "tests/support/InputInjector.h"

namespace shelltest::question_page_test {
namespace {

using namespace titlewriter;
using quiz::kAnswerFlags;

// Pages: 2 welcome, in the test 11 (true/false), 12 (matching), 13 (drag and drop), 14 (fill
// in), then 3 after the test.
constexpr std::int32_t kTrueFalse = 20, kMatching = 30, kDragDrop = 40, kFillIn = 60;
// The true/false radio buttons and the fill-in entry.
constexpr std::int32_t kTrueRadio = 21, kFalseRadio = 22, kFillInEntry = 61;
// One answer variable per question, bound to it in QuestionTitle through .bound; the tests read
// and write them through Answer and SetAnswer instead of going through the controls.
constexpr std::int32_t kTrueFalseAnswer = 500, kMatchingAnswer = 501, kDragDropAnswer = 502, kFillInAnswer = 503;
// The item images use kBitmap and the drop area uses kAreaBitmap; SetUp writes them as grey
// box.bmp and light blue area.bmp, and DropsSnapWithinTenPixels checks those colours in the page
// picture.
constexpr std::int32_t kBitmap = 300, kAreaBitmap = 301;
// Matching items: left 31 and 33 at x 50, right 32 and 34 at x 300.
constexpr std::int32_t kLeft1 = 31, kRight1 = 32, kLeft2 = 33, kRight2 = 34;
// Drag and drop: the area 41 at (200, 200); items 42 at (20, 20) and 43 at (20, 100), 40 x 40,
// belonging at (50, 50) and (150, 150) of the area.
constexpr std::int32_t kArea = 41, kItem1 = 42, kItem2 = 43;

// Each field is handed to the test record in QuestionTitle; the defaults draw no pages, require
// every question answered and give feedback, and tests override single fields, e.g. {.answer_all =
// 0, .feedback = 0}.
struct QuizSettings {
  std::int32_t pages_to_draw = 0;
  std::int32_t answer_all = 1;
  std::int32_t feedback = 1;
};

// Each page's Plate is written before the question and objects it parents, and every object names
// its parent by id: question kTrueFalse under page 11, its radio buttons under kTrueFalse, and so
// on. Pages 2, 3 and 4 hang from the title and pages 11 to 15 from the test 10.
Bytes QuestionTitle(const QuizSettings& settings) {
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 1000});
  w.Resources({{.id = kBitmap, .kind = 2, .name = u"box", .path = u"box.bmp"},
               {.id = kAreaBitmap, .kind = 2, .name = u"area", .path = u"area.bmp"}});
  w.Variables({{.id = kTrueFalseAnswer, .name = u"TF", .flags = kAnswerFlags, .bound = kTrueFalse},
               {.id = kMatchingAnswer, .name = u"Match", .flags = kAnswerFlags, .bound = kMatching},
               {.id = kDragDropAnswer, .name = u"Drop", .flags = kAnswerFlags, .bound = kDragDrop},
               {.id = kFillInAnswer, .name = u"Fill", .flags = kAnswerFlags, .bound = kFillIn}});
  w.Plate("TITL", TitleNode(1, u"Questions"));
  w.Plate("PAGE", Node(2, 1, u"Welcome"));
  w.Test({.plate = Node(10, 1, u"Quiz"),
          .feedback = settings.feedback,
          .answer_all = settings.answer_all,
          .pages_to_draw = settings.pages_to_draw});
  // Writes one image object of the given page rectangle under `parent`; matching items are 40 x 20
  // and drag-and-drop items 40 x 40, while the area alone uses kAreaBitmap.
  const auto image = [&](std::int32_t id, std::int32_t parent, int x, int y, int width, int height,
                         std::int32_t bitmap = kBitmap) {
    w.Content(kObjectImage,
              w.ContentBody(Base(id, parent), {.x = x, .y = y, .width = width, .height = height, .resource = bitmap},
                            w.ImageOwn({})));
  };
  w.Plate("PAGE", Node(11, 10, u"True or false"));
  // The choice values "True" and "False" are what the variable holds after a radio click. The
  // first choice carries text feedback ("Right!"); the second carries only feedback_page 4, which
  // FeedbackPageOpensInTheFeedbackWindow expects to see in the modal feedback window.
  w.Question({.base = Base(kTrueFalse, 11),
              .type = 1,
              .flags = 0x2,
              .variable = kTrueFalseAnswer,
              .choices = {{.flags = 0x3, .feedback = u"Right!", .control = kTrueRadio, .value = u"True"},
                          {.flags = 0x1, .control = kFalseRadio, .value = u"False", .feedback_page = 4}}});
  w.FormElement("RADO", w.FormElementBody(Base(kTrueRadio, kTrueFalse), {.x = 20, .y = 60, .width = 100, .height = 24},
                                          {}, w.FormRadioOwn(u"True")));
  w.FormElement("RADO", w.FormElementBody(Base(kFalseRadio, kTrueFalse), {.x = 20, .y = 90, .width = 100, .height = 24},
                                          {}, w.FormRadioOwn(u"False")));
  w.Plate("PAGE", Node(12, 10, u"Matching"));
  // Each choice pairs a left item with its right one. An answer is written as "left-right" by
  // position, so "1-1,2-2" is the correct answer and "1-2" is left 1 joined to right 2.
  w.Question({.base = Base(kMatching, 12),
              .type = 6,
              .variable = kMatchingAnswer,
              .choices = {{.item = kLeft1, .right = kRight1}, {.item = kLeft2, .right = kRight2}}});
  image(kLeft1, kMatching, 50, 50, 40, 20);
  image(kRight1, kMatching, 300, 50, 40, 20);
  image(kLeft2, kMatching, 50, 150, 40, 20);
  image(kRight2, kMatching, 300, 150, 40, 20);
  w.Plate("PAGE", Node(13, 10, u"Drag and drop"));
  // drop_x and drop_y are offsets inside the area at (200, 200). The targets therefore lie at
  // (250, 250) for kItem1 and (350, 350) for kItem2, the points the drag tests aim at.
  w.Question(
      {.base = Base(kDragDrop, 13),
       .type = 7,
       .drop_area = kArea,
       .variable = kDragDropAnswer,
       .choices = {{.item = kItem1, .drop_x = 50, .drop_y = 50}, {.item = kItem2, .drop_x = 150, .drop_y = 150}}});
  image(kArea, kDragDrop, 200, 200, 200, 200, kAreaBitmap);
  image(kItem1, kDragDrop, 20, 20, 40, 40);
  image(kItem2, kDragDrop, 20, 100, 40, 40);
  w.Plate("PAGE", Node(14, 10, u"Fill in"));
  // The only accepted answer is "Paris"; the tests find "PARIS" and "paris" correct, so the
  // comparison here ignores case.
  w.Question({.base = Base(kFillIn, 14),
              .type = 5,
              .flags = 0x8002,
              .variable = kFillInAnswer,
              .correct_feedback = u"Well done",
              .incorrect_feedback = u"Try again",
              .answers = {u"Paris"},
              .entry = kFillInEntry});
  w.FormElement("ENTY", w.FormElementBody(Base(kFillInEntry, kFillIn), {.x = 20, .y = 20, .width = 200, .height = 24},
                                          {}, w.FormEntryOwn({.max_length = 40})));
  w.Plate("PAGE", Node(15, 10, u"Instructions"));
  // This question of type 8 has no variable; the first test shows that its page can be left
  // without any answer.
  w.Question({.base = Base(70, 15), .type = 8});
  w.Plate("PAGE", Node(3, 1, u"After the test"));
  // Page 4 is the false choice's feedback page, given a 300 x 200 size.
  PlateFields why = Node(4, 1, u"Why not");
  why.width = 300;
  why.height = 200;
  w.Plate("PAGE", why);
  return w.Build();
}

// Records the flows the executor hands on (submission is built elsewhere).
class FlowRecorder : public IActionFlows {
 public:
  // Installs itself as the executor's flows and keeps the one it replaced, which the destructor
  // puts back, so the hook lasts exactly as long as the fixture.
  FlowRecorder() { previous_ = SetActionFlows(this); }
  ~FlowRecorder() override { SetActionFlows(previous_); }
  // Only the action type is kept; LeavingADrawingTestSubmitsOnce compares the list against a
  // single kActionSubmitTest.
  void RunFlow(IActionView&, CWndPage*, const CActionItem& item, const ActionRecord&) override {
    types.push_back(item.action_type);
  }
  // The remaining flows do nothing or answer false or empty, so only RunFlow leaves a trace.
  void ScoreUnitWithoutTests(IActionView&) override {}
  void PrintCurrentPage(IActionView&, CWndPage*) override {}
  bool OpensInNewWindow(const CPlate&) override { return false; }
  std::optional<platform::Rect> MatchingChoiceArea(const CBaseObject&) override { return std::nullopt; }
  std::vector<std::int32_t> types;

 private:
  IActionFlows* previous_ = nullptr;
};

// The base ShellTest is built first, then assessment_ registers the assessment logic and flows_
// hooks the executor; they are torn down in reverse order.
class QuestionPageTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    RegisterObjectWindows();
    // Both files are named by the title's resources. box.bmp is 40 x 20 in 0x808080 and area.bmp
    // is 20 x 20 in 0xC0E0FF.
    WriteFile(folder_ + "/box.bmp", SolidBmp(40, 20, 0x808080));
    WriteFile(folder_ + "/area.bmp", SolidBmp(20, 20, 0xC0E0FF));
  }
  void StartQuiz(const QuizSettings& settings = {}) {
    // An ASSERT inside a void helper returns only from StartQuiz, so a failed start marks the test
    // failed but the test body goes on.
    ASSERT_TRUE(Start(AddTitle("quiz.qzt", QuestionTitle(settings))));
  }

  CTitleData& Title() { return app_->TitleData(); }
  // dynamic_cast yields null when the id is missing or is not a plate.
  CPlate* Node(std::int32_t id) { return dynamic_cast<CPlate*>(Title().FindObjectById(id)); }
  // Dereferences the active page window, so a page must already be shown.
  CWndPage& Page() { return *View().GetActivePageWnd(); }
  CWndObject& Window(std::int32_t id) {
    CWndObject* window = Page().FindObjectWnd(Title().FindObjectById(id));
    EXPECT_NE(window, nullptr) << id;
    return *window;
  }
  CObjQuestion& Question(std::int32_t id) { return *dynamic_cast<CObjQuestion*>(Title().FindObjectById(id)); }
  std::u16string Answer(std::int32_t variable) { return Title().FindVariableById(variable)->GetValue(); }
  // Writes the variable directly, which stands in for the learner answering without any clicks or
  // typing.
  void SetAnswer(std::int32_t variable, std::u16string value) {
    Title().FindVariableById(variable)->SetValue(std::move(value));
  }
  // Pump runs the messages that going to the page posts, so any refusal, feedback box or flow is
  // recorded before the test checks it.
  void Go(std::int32_t page) {
    View().GoToPage(Node(page), false, false, true);
    Pump();
  }
  std::int32_t CurrentPage() { return View().GetCurrentPage() ? View().GetCurrentPage()->GetId() : 0; }
  // The point (5, 5) lies inside even the smallest item, which is 40 x 20.
  void Click(std::int32_t id) {
    testsupport::InjectClick(Window(id), {5, 5});
    Pump();
  }
  // Pixels of the page picture's XOR pairing colour over the white page: blue.
  int PairingPixels(platform::Rect area) {
    // At gives packed RGBA; shifting right by 8 drops the alpha byte and leaves RGB, so only
    // pixels of exactly 0x0000FF count. The rectangle is half-open: left and top are included,
    // right and bottom are not.
    const platform::RgbaImage picture = testsupport::GrabWindow(Page());
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) count += (picture.At(x, y) >> 8) == 0x0000FF;
    return count;
  }

  quiz::ScopedAssessment assessment_;
  FlowRecorder flows_;
};

// With answer_all on, going from 11 to 12 leaves the learner on 11 and shows message 32041. Once
// an answer is given, leaving works and its feedback shows as a second box.
TEST_F(QuestionPageTest, LeavingWithAnUnansweredQuestionShowsMustAnswer) {
  StartQuiz();
  Go(11);
  ASSERT_EQ(CurrentPage(), 11);
  Go(12);
  EXPECT_EQ(CurrentPage(), 11);
  EXPECT_EQ(ui_.MessageIds(), (std::vector<std::uint32_t>{32041}));
  EXPECT_EQ(ui_.message_boxes.back().text, u"You must answer all of the questions to continue.");
  // Answered, the page may be left; its feedback comes on leaving.
  SetAnswer(kTrueFalseAnswer, u"true");
  Go(12);
  EXPECT_EQ(CurrentPage(), 12);
  ASSERT_EQ(ui_.message_boxes.size(), 2u);
  EXPECT_EQ(ui_.message_boxes.back().text, u"Right!");
  // Instructions have no answer to give and never hold the page.
  SetAnswer(kMatchingAnswer, u"1-1");
  Go(15);
  ASSERT_EQ(CurrentPage(), 15);
  Go(3);
  EXPECT_EQ(CurrentPage(), 3);
}

TEST_F(QuestionPageTest, FeedbackOnLeavingFollowsTheTestAndTheAnswer) {
  // StartQuiz runs twice in this test. The first run turns feedback off, and the second keeps
  // feedback at its default of on, with answer_all off in both.
  StartQuiz({.answer_all = 0, .feedback = 0});
  Go(11);
  SetAnswer(kTrueFalseAnswer, u"True");
  Go(2);
  EXPECT_TRUE(ui_.message_boxes.empty());  // the test gives no feedback

  StartQuiz({.answer_all = 0});
  Go(11);
  SetAnswer(kTrueFalseAnswer, u"True");
  Go(2);
  ASSERT_EQ(ui_.message_boxes.size(), 1u);
  EXPECT_EQ(ui_.message_boxes.back().text, u"Right!");
  // An unanswered question gives none.
  SetAnswer(kTrueFalseAnswer, u"");
  Go(11);
  Go(2);
  EXPECT_EQ(ui_.message_boxes.size(), 1u);
}

// A feedback without text shows its page in the modal feedback window.
TEST_F(QuestionPageTest, FeedbackPageOpensInTheFeedbackWindow) {
  StartQuiz({.answer_all = 0});
  Go(11);
  SetAnswer(kTrueFalseAnswer, u"False");
  std::int32_t shown = 0;
  // Runs while the feedback window's modal loop idles: it finds the "Feedback" frame, records the
  // id of its current page and posts WM_CLOSE so that Go can return. The previous handler is put
  // back right after.
  const platform::ModalIdleHandler previous = platform::SetModalIdleHandler([&] {
    CNewWndFrame* feedback = CNewWndFrame::Find(u"Feedback");
    if (!feedback) return false;
    if (CVeltryView* view = feedback->GetView(); view && view->GetCurrentPage()) {
      shown = view->GetCurrentPage()->GetId();
    }
    feedback->Post(platform::WM_CLOSE);
    return true;
  });
  Go(2);
  platform::SetModalIdleHandler(previous);
  EXPECT_EQ(shown, 4);
  EXPECT_TRUE(ui_.message_boxes.empty());
  EXPECT_EQ(CurrentPage(), 2);
  EXPECT_EQ(CNewWndFrame::Find(u"Feedback"), nullptr);
}

TEST_F(QuestionPageTest, LeavingADrawingTestSubmitsOnce) {
  // Two of the test's pages are drawn. The first attempt to leave for page 3 hands one submit-test
  // flow to the recorder and stays inside; the second attempt leaves without handing on another.
  StartQuiz({.pages_to_draw = 2, .answer_all = 0, .feedback = 0});
  CTest* test = quiz::TestOf(Title());
  ASSERT_EQ(test->DrawnPages().size(), 2u);
  Go(test->DrawnPages().front()->GetId());
  const std::int32_t inside = CurrentPage();
  Go(3);
  EXPECT_EQ(CurrentPage(), inside);
  EXPECT_EQ(flows_.types, (std::vector<std::int32_t>{kActionSubmitTest}));
  Go(3);
  EXPECT_EQ(CurrentPage(), 3);
  EXPECT_EQ(flows_.types, (std::vector<std::int32_t>{kActionSubmitTest}));
}

TEST_F(QuestionPageTest, MatchingPairsByClickingBothSides) {
  StartQuiz();
  Go(12);
  // Clicking left 1 and then right 2 starts a blink. The pair is stored only after kBlinkMs have
  // passed, and the click on left 2 during the blink changes nothing, so the answer is "1-2".
  Click(kLeft1);
  Click(kRight2);
  EXPECT_EQ(Answer(kMatchingAnswer), u"");  // the pair blinks first
  Click(kLeft2);                            // ignored while it blinks
  Advance(CQuestionItems::kBlinkMs);
  Pump();
  EXPECT_EQ(Answer(kMatchingAnswer), u"1-2");
  // A line joins the pair: from (92, 60) to (298, 160).
  EXPECT_GT(PairingPixels({100, 60, 290, 160}), 100);

  // Starting from the right side works too. Pairs are listed in the order of their left items,
  // giving "1-2,2-1".
  Click(kRight1);
  Click(kLeft2);
  Advance(CQuestionItems::kBlinkMs);
  Pump();
  EXPECT_EQ(Answer(kMatchingAnswer), u"1-2,2-1");
  // Pairing a left item again moves its pair.
  Click(kLeft1);
  Click(kRight1);
  Advance(CQuestionItems::kBlinkMs);
  Pump();
  EXPECT_EQ(Answer(kMatchingAnswer), u"1-1");
  EXPECT_EQ(Question(kMatching).IsAnswerCorrect(-1), 0);
  Click(kLeft2);
  Click(kRight2);
  Advance(CQuestionItems::kBlinkMs);
  Pump();
  EXPECT_EQ(Answer(kMatchingAnswer), u"1-1,2-2");
  EXPECT_EQ(Question(kMatching).IsAnswerCorrect(-1), 1);
  // Both straight lines, and nothing left of the crossed ones.
  EXPECT_EQ(PairingPixels({100, 90, 290, 130}), 0);
  // The line of the 1-1 pair runs along y 60 between the items at 50..90 and 300..340, so this
  // band holds it; the band just checked above, y 90 to 130, held only the crossed lines.
  EXPECT_GT(PairingPixels({100, 55, 290, 65}), 100);
}

// The first click frames left 1: the item covers 50..90 by 50..70, and the checked box adds 4
// pixels on each side. The second click on the same item blinks it away, and a click 10 ms before
// the blink ends is ignored.
TEST_F(QuestionPageTest, ClickingAnItemTwiceUnselectsItWithoutAPair) {
  StartQuiz();
  Go(12);
  Click(kLeft1);
  EXPECT_GT(PairingPixels({46, 46, 94, 74}), 0);  // its frame
  Click(kLeft1);
  Advance(CQuestionItems::kBlinkMs - 10);
  Pump();
  Click(kRight1);  // still blinking: nothing
  Advance(10);
  Pump();
  EXPECT_EQ(Answer(kMatchingAnswer), u"");
  EXPECT_EQ(PairingPixels({0, 0, 400, 200}), 0);
  // A new first click starts a fresh selection.
  Click(kRight1);
  Click(kLeft1);
  Advance(CQuestionItems::kBlinkMs);
  Pump();
  EXPECT_EQ(Answer(kMatchingAnswer), u"1-1");
}

TEST_F(QuestionPageTest, MatchingPairsComeBackWhenThePageIsShownAgain) {
  StartQuiz();
  SetAnswer(kMatchingAnswer, u"1-1,2-2");
  Go(12);
  // Restoring "1-1,2-2" sets the second choice's partner to that same choice, which matches the
  // 2-2 pair.
  EXPECT_EQ(Question(kMatching).Choices()[1]->partner, Question(kMatching).Choices()[1].get());
  EXPECT_GT(PairingPixels({100, 55, 290, 65}), 100);
  // Resetting the layout removes the drawn pairing lines, leaving no blue on the page.
  PageQuestions().ResetQuestionLayout(Page(), Question(kMatching));
  Pump();
  EXPECT_EQ(PairingPixels({0, 0, 400, 200}), 0);
}

TEST_F(QuestionPageTest, DropsSnapWithinTenPixels) {
  StartQuiz();
  Go(13);
  CWndObject& item = Window(kItem1);
  // The target of the first item is (250, 250); the item is 40 x 40, held at its middle.
  const auto drag_to = [&](CWndObject& window, platform::Point centre) {
    const platform::Rect start = Page().PageRectOf(window);
    testsupport::InjectMouseDown(window, {20, 20});
    Pump();
    testsupport::InjectMouseMove(window, {centre.x - start.left, centre.y - start.top});
    Pump();
    testsupport::InjectMouseUp(window, {20, 20});
    Pump();
  };
  // The middle is 9 pixels from (250, 250) on each axis, so the item snaps to 230..270 and its
  // answer is "1-1".
  drag_to(item, {259, 241});
  EXPECT_EQ(Page().PageRectOf(item), (platform::Rect{230, 230, 270, 270}));
  EXPECT_EQ(Answer(kDragDropAnswer), u"1-1");

  // Being 10 pixels off on x is too far, so the item returns to (20, 20) and its answer is
  // cleared.
  drag_to(item, {260, 250});
  EXPECT_EQ(Page().PageRectOf(item), (platform::Rect{20, 20, 60, 60}));
  EXPECT_EQ(Answer(kDragDropAnswer), u"");

  // A target that holds another item takes no second one.
  CWndObject& other = Window(kItem2);
  drag_to(other, {250, 250});
  EXPECT_EQ(Answer(kDragDropAnswer), u"2-1");
  // Target 1 already holds item 43, so item 42 goes back. Dropped at (350, 350) it takes target 2,
  // which makes "1-2,2-1" and so an incorrect answer.
  drag_to(item, {252, 252});
  EXPECT_EQ(Page().PageRectOf(item), (platform::Rect{20, 20, 60, 60}));
  drag_to(item, {350, 350});
  EXPECT_EQ(Answer(kDragDropAnswer), u"1-2,2-1");
  EXPECT_EQ(Question(kDragDrop).IsAnswerCorrect(-1), 0);
  // On screen: both items on their targets over the area, the page clear where they began.
  const platform::RgbaImage picture = testsupport::GrabWindow(Page());
  // The item colour shows at both targets, the area colour shows at (300, 300) between them, and
  // white shows at the items' starting middles (40, 40) and (40, 120); mouse capture has been
  // released.
  EXPECT_EQ(picture.At(350, 350) >> 8, 0x808080u);
  EXPECT_EQ(picture.At(250, 250) >> 8, 0x808080u);
  EXPECT_EQ(picture.At(300, 300) >> 8, 0xC0E0FFu);
  EXPECT_EQ(picture.At(40, 40) >> 8, 0xFFFFFFu);
  EXPECT_EQ(picture.At(40, 120) >> 8, 0xFFFFFFu);
  EXPECT_EQ(platform::Window::Capture(), nullptr);
}

// What the item windows ask when a page is shown again: which objects are items, and where a
// restored answer puts them.
TEST_F(QuestionPageTest, RestoredDropsGiveTheItemsTheirPlaces) {
  StartQuiz();
  // "2-1" puts item 43 on target 1. PairedDropPoint therefore gives (250, 250) for item 43 and
  // false for item 42, which has no pair.
  SetAnswer(kDragDropAnswer, u"2-1");
  Go(13);
  IPageQuestions& questions = PageQuestions();
  EXPECT_TRUE(questions.IsQuestionChoiceObject(*Title().FindObjectById(kItem1)));
  EXPECT_FALSE(questions.IsQuestionChoiceObject(*Title().FindObjectById(kArea)));
  EXPECT_TRUE(questions.IsQuestionChoiceObject(*Title().FindObjectById(kRight2)));
  platform::Point centre;
  EXPECT_FALSE(questions.PairedDropPoint(Page(), *Title().FindObjectById(kItem1), centre));
  ASSERT_TRUE(questions.PairedDropPoint(Page(), *Title().FindObjectById(kItem2), centre));
  EXPECT_EQ(centre, (platform::Point{250, 250}));
}

TEST_F(QuestionPageTest, DraggingShowsTheDropCursorNearAFreeTarget) {
  StartQuiz();
  Go(13);
  CWndObject& item = Window(kItem1);
  // Mouse down captures the mouse for the item. The move to (230, 230) in item coordinates puts
  // the pointer at page (250, 250) over the free target 1 and changes the cursor; the move to
  // (120, 20) is page (140, 40), far from any target, and brings the drag cursor back.
  testsupport::InjectMouseDown(item, {20, 20});
  Pump();
  EXPECT_EQ(platform::Window::Capture(), &item);
  const platform::Cursor drag = item.GetCursor();
  testsupport::InjectMouseMove(item, {250 - 20, 250 - 20});
  Pump();
  EXPECT_NE(item.GetCursor(), drag);
  testsupport::InjectMouseMove(item, {20 + 100, 20});
  Pump();
  EXPECT_EQ(item.GetCursor(), drag);
  testsupport::InjectMouseUp(item, {20, 20});
  Pump();
  EXPECT_EQ(platform::Window::Capture(), nullptr);
}

TEST_F(QuestionPageTest, ClickingARadioButtonAnswersTrueOrFalse) {
  StartQuiz();
  Go(11);
  auto& yes = dynamic_cast<CWndFormRadio&>(Window(kTrueRadio));
  auto& no = dynamic_cast<CWndFormRadio&>(Window(kFalseRadio));
  // Clicks go to the button's inner control. The variable takes the clicked choice's value, and
  // the other button unchecks.
  testsupport::InjectClick(no.Control(), {5, 12});
  Pump();
  EXPECT_EQ(Answer(kTrueFalseAnswer), u"False");
  testsupport::InjectClick(yes.Control(), {5, 12});
  Pump();
  EXPECT_EQ(Answer(kTrueFalseAnswer), u"True");
  EXPECT_FALSE(no.IsChecked());
  EXPECT_EQ(Question(kTrueFalse).IsAnswerCorrect(-1), 1);
  // Shown again, the page checks the answer's button.
  Go(12);
  // The matching answer lets page 12 be left again under answer_all, so that 11 can be shown anew.
  SetAnswer(kMatchingAnswer, u"1-1");
  Go(11);
  EXPECT_TRUE(dynamic_cast<CWndFormRadio&>(Window(kTrueRadio)).IsChecked());
  EXPECT_FALSE(dynamic_cast<CWndFormRadio&>(Window(kFalseRadio)).IsChecked());
}

TEST_F(QuestionPageTest, TypingAnswersAFillInAndLeavingTheFieldGivesFeedback) {
  StartQuiz();
  Go(14);
  auto& entry = dynamic_cast<CWndFormEntry&>(Window(kFillInEntry));
  // The typed text updates the answer at once, but the feedback comes only when focus leaves the
  // field, here by moving it to the page.
  entry.Control().SetFocus();
  testsupport::InjectText(u"PARIS");
  Pump();
  EXPECT_EQ(Answer(kFillInAnswer), u"PARIS");
  EXPECT_EQ(Question(kFillIn).IsAnswerCorrect(-1), 1);
  EXPECT_TRUE(ui_.message_boxes.empty());
  Page().SetFocus();
  Pump();
  ASSERT_EQ(ui_.message_boxes.size(), 1u);
  EXPECT_EQ(ui_.message_boxes.back().text, u"Well done");
}

// Immediate feedback comes once per changed answer.
TEST_F(QuestionPageTest, ImmediateFeedbackOfATypedAnswer) {
  StartQuiz();
  Go(14);
  // Two calls with the same answer show one box; changing the answer to "Lyon" shows a new one.
  SetAnswer(kFillInAnswer, u"paris");
  PageQuestions().ShowQuestionFeedback(Page(), Question(kFillIn));
  PageQuestions().ShowQuestionFeedback(Page(), Question(kFillIn));
  SetAnswer(kFillInAnswer, u"Lyon");
  PageQuestions().ShowQuestionFeedback(Page(), Question(kFillIn));
  ASSERT_EQ(ui_.message_boxes.size(), 2u);
  EXPECT_EQ(ui_.message_boxes[0].text, u"Well done");
  EXPECT_EQ(ui_.message_boxes[1].text, u"Try again");
  // Feedback given at once is not given again on leaving.
  Go(3);
  EXPECT_EQ(ui_.message_boxes.size(), 2u);
}

}  // namespace
}  // namespace shelltest::question_page_test
