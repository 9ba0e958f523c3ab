// Writes titles whose pages go on by themselves while a message box is open, each page in a
// colour of its own so that a screen grab tells which one is shown:
//   box-timer   page 1 (RGB C04080) opens two message boxes as it is shown while its 300 ms
//               timer action (go to the next page) falls due; page 2 (RGB 40C080) opens one
//               more and goes on after 300 ms by its own timer; page 3 (RGB 4080C0) stays. Every
//               page inherits a text block from the title node.
//   timed-test  a test of one minute that must be answered in full: its question page
//               (RGB C0C040) holds the test timer and an unanswered true/false question; when the
//               time is up the test says so (message 32041) and is submitted, and its pass and
//               fail actions go on to the page after the test (RGB 40C0C0).
//
//   modal_wait_title OUT.qzt box-timer|timed-test
#include <cstdio>
#include <string>

#include "model/Action.h"
#include "model/ActionItem.h"
#include "model/CWObject.h"
#include "tests/support/TitleWriter.h"
#include "tests/tools/ColouredPage.h"

using namespace titlewriter;

namespace {

void BoxTimer(TitleWriter& w) {
  w.Plate("TITL", TitleNode(1, u"Boxes over timers"));
  // A block every page inherits, as a title's Next and Back are.
  w.Content(0, w.ContentBody(Base(2, 1), {.x = 655, .y = 540, .width = 110, .height = 40},
                             w.TextOwn({.text = "Next", .fill = 0xFFFFFF, .margin = 2})));
  w.Plate("PAGE", ColouredPage(10, 1, u"P1", 0xC04080));
  w.Action(
      {.base = Base(11, 10), .trigger = kTriggerShow, .main = {.type = kActionDisplayMessage, .text = u"First box"}});
  w.Action(
      {.base = Base(12, 10), .trigger = kTriggerShow, .main = {.type = kActionDisplayMessage, .text = u"Second box"}});
  w.Action({.base = Base(13, 10),
            .trigger = kTriggerTimer,
            .main = {.type = kActionGoTo, .target_kind = kGoToNextPage},
            .period = 300});
  w.Plate("PAGE", ColouredPage(20, 1, u"P2", 0x40C080));
  w.Action(
      {.base = Base(22, 20), .trigger = kTriggerShow, .main = {.type = kActionDisplayMessage, .text = u"Third box"}});
  w.Action({.base = Base(21, 20),
            .trigger = kTriggerTimer,
            .main = {.type = kActionGoTo, .target_kind = kGoToNextPage},
            .period = 300});
  w.Plate("PAGE", ColouredPage(30, 1, u"P3", 0x4080C0));
}

void TimedTest(TitleWriter& w) {
  constexpr std::int32_t kAnswer = 905, kQuestion = 60;
  w.Variables({{.id = kAnswer, .name = u"Answer", .flags = 0x10000000 | 0x1000000 | 0x8000000, .bound = kQuestion}});
  w.Plate("TITL", TitleNode(1, u"Time runs out"));
  w.Test({.plate = Node(10, 1, u"Quiz"), .graded = 1, .answer_all = 1, .time_limit = 1, .ask_name = 0});
  w.Plate("PAGE", ColouredPage(11, 10, u"Question", 0xC0C040));
  w.Plate("PAGE", ColouredPage(20, 1, u"After the quiz", 0x40C0C0));
  w.Content(kObjectTestTimer,
            w.ContentBody(Base(50, 11), {.x = 20, .y = 20, .width = 160, .height = 40},
                          w.TestTimerOwn({.background = 0xFFFFFF, .text_color = 0x000080, .font = {.height = -24}})));
  w.Question({.base = Base(kQuestion, 11, u"Question"),
              .type = 1,
              .variable = kAnswer,
              .choices = {{.flags = 0x2, .control = 62, .value = u"True"}, {.control = 63, .value = u"False"}}});
  for (std::int32_t i = 0; i < 2; ++i) {
    const char16_t* label = i == 0 ? u"True" : u"False";
    w.FormElement("RADO", w.FormElementBody(Base(62 + i, kQuestion, label),
                                            {.x = 460, .y = 100 + 36 * i, .width = 200, .height = 26}, {},
                                            w.FormRadioOwn(label)));
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string kind = argc == 3 ? argv[2] : "";
  if (kind != "box-timer" && kind != "timed-test") {
    std::fprintf(stderr, "usage: modal_wait_title OUT.qzt box-timer|timed-test\n");
    return 1;
  }
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 1000});
  if (kind == "box-timer")
    BoxTimer(w);
  else
    TimedTest(w);
  if (!w.WriteFile(argv[1])) {
    std::fprintf(stderr, "modal_wait_title: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
