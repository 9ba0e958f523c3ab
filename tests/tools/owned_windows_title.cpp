// Writes titles that open a window owned by the page, each page in a colour of its own so that
// a screen grab finds it:
//   feedback  a test's true/false question page (RGB C08040); a click on its True radio button
//             (at 40, 40 of the page, 100 x 24) opens the feedback page (RGB 4080C0, 300 x 200)
//             in the modal feedback window
//   name      a test page (RGB C08040) whose results are mailed asks for the learner's name
//   results   a test page (RGB C08040) submits the test as it is shown, and the results dialog
//             shows the score
//   new       a page (RGB C08040) opens a page of its own (RGB 4080C0, 300 x 200) in a new
//             window "Extra" as it is shown
//   page      a page (RGB C08040) alone, which owns nothing
// With "full-screen" the title runs full screen, its page on a surround of RGB 80C040.
//
//   owned_windows_title OUT.qzt feedback|name|results|new|page [full-screen]
#include <cstdio>
#include <string>

#include "model/Action.h"
#include "model/ActionItem.h"
#include "tests/support/TitleWriter.h"
#include "tests/tools/ColouredPage.h"

using namespace titlewriter;

namespace {

constexpr std::int32_t kTitle = 1, kTest = 10, kTestPage = 11, kFeedbackPage = 4;
constexpr std::int32_t kQuestion = 20, kTrueRadio = 21, kFalseRadio = 22, kAnswer = 500;
// A variable that answers a question: system, bound to an object, a question's answer.
constexpr std::uint32_t kAnswerFlags = 0x10000000 | 0x1000000 | 0x8000000;

void Feedback(TitleWriter& w) {
  w.Test({.plate = Node(kTest, kTitle, u"Quiz"), .feedback = 1, .ask_name = 0});
  w.Plate("PAGE", ColouredPage(kTestPage, kTest, u"Question", 0xC08040));
  // Feedback at once; True answers with the feedback page.
  w.Question({.base = Base(kQuestion, kTestPage),
              .type = 1,
              .flags = 0x8002,
              .variable = kAnswer,
              .choices = {{.flags = 0x1, .control = kTrueRadio, .value = u"True", .feedback_page = kFeedbackPage},
                          {.control = kFalseRadio, .value = u"False"}}});
  w.FormElement("RADO", w.FormElementBody(Base(kTrueRadio, kQuestion), {.x = 40, .y = 40, .width = 100, .height = 24},
                                          {}, w.FormRadioOwn(u"True")));
  w.FormElement("RADO", w.FormElementBody(Base(kFalseRadio, kQuestion), {.x = 40, .y = 80, .width = 100, .height = 24},
                                          {}, w.FormRadioOwn(u"False")));
  PlateFields feedback = ColouredPage(kFeedbackPage, kTitle, u"Well done", 0x4080C0);
  feedback.width = 300;
  feedback.height = 200;
  w.Plate("PAGE", feedback);
}

void Name(TitleWriter& w) {
  w.Test({.plate = Node(kTest, kTitle, u"Quiz"), .address = u"teacher@example.org", .method = 1, .ask_name = 1});
  w.Plate("PAGE", ColouredPage(kTestPage, kTest, u"Question", 0xC08040));
}

void Results(TitleWriter& w) {
  w.Test({.plate = Node(kTest, kTitle, u"Quiz"), .results_display = 10, .answer_all = 0, .ask_name = 0});
  w.Plate("PAGE", ColouredPage(kTestPage, kTest, u"Question", 0xC08040));
  w.Action({.base = Base(30, kTestPage), .trigger = kTriggerShow, .main = {.type = kActionSubmitTest}});
}

void NewWindow(TitleWriter& w) {
  w.Plate("PAGE", ColouredPage(kTestPage, kTitle, u"Question", 0xC08040));
  w.Action({.base = Base(30, kTestPage),
            .trigger = kTriggerShow,
            .main = {.type = kActionGoTo,
                     .target_kind = kGoToNode,
                     .target = kFeedbackPage,
                     .new_window = 1,
                     .window_name = u"Extra"}});
  PlateFields extra = ColouredPage(kFeedbackPage, kTitle, u"Extra", 0x4080C0);
  extra.width = 300;
  extra.height = 200;
  w.Plate("PAGE", extra);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string kind = argc >= 3 ? argv[2] : "";
  const std::string mode = argc == 4 ? argv[3] : "";
  if ((kind != "feedback" && kind != "name" && kind != "results" && kind != "new" && kind != "page") || argc > 4 ||
      (argc == 4 && mode != "full-screen")) {
    std::fprintf(stderr, "usage: owned_windows_title OUT.qzt feedback|name|results|new|page [full-screen]\n");
    return 1;
  }
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 1000, .options = mode == "full-screen" ? 0x01u : 0u});
  // The variables stand before the tree.
  if (kind == "feedback") w.Variables({{.id = kAnswer, .name = u"Answer", .flags = kAnswerFlags, .bound = kQuestion}});
  PlateFields title = TitleNode(kTitle, u"Owned windows");
  // The full-screen window shows the title's own colour around the page.
  if (mode == "full-screen") title.background = StoredColour(0x80C040);
  w.Plate("TITL", title);
  if (kind == "feedback")
    Feedback(w);
  else if (kind == "name")
    Name(w);
  else if (kind == "new")
    NewWindow(w);
  else if (kind == "page")
    w.Plate("PAGE", ColouredPage(kTestPage, kTitle, u"Question", 0xC08040));
  else
    Results(w);
  // Where the test's pass or fail action leads.
  w.Plate("PAGE", ColouredPage(3, kTitle, u"After the test", 0x40C0C0));
  if (!w.WriteFile(argv[1])) {
    std::fprintf(stderr, "owned_windows_title: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
