// Writes a title whose page acts on keys while its form elements and a button hold the focus.
// The page "Keys" (RGB C08040) holds, at these places of the page (each 150 x 24 unless said):
//   radio     a true/false question's True (40, 40) and False (40, 70) radio buttons; True
//             gives immediate feedback: the page "Well done" (RGB 4080C0, 300 x 200) in the
//             modal feedback window
//   check     a check box (40, 110)
//   list      a list of three items (40, 150), 150 x 80
//   entry     an entry field (40, 250), 200 x 24; what the learner types in it shows the block
//             "Typed" (RGB 00C0C0, 100 x 40 at 300, 250), hidden until then
//   button    a button (40, 300), 100 x 40, that does nothing
// The page's key actions: Right goes to the page "Right" (RGB 40C040), the letter N to the page
// "Letter" (RGB 4040C0); a click on either goes back to "Keys". FIRST names the form element
// that comes first on the page, and so has the focus as the page starts (radio by default).
//
//   form_keys_title OUT.qzt [radio|check|list|entry]
#include <cstdio>
#include <string>

#include "model/Action.h"
#include "model/ActionItem.h"
#include "model/CWObject.h"
#include "tests/support/TitleWriter.h"
#include "tests/tools/ColouredPage.h"

using namespace titlewriter;

namespace {

constexpr std::int32_t kTitle = 1, kFeedbackPage = 4, kTest = 10, kKeysPage = 11, kRightPage = 12, kLetterPage = 13;
constexpr std::int32_t kQuestion = 20, kTrueRadio = 21, kFalseRadio = 22, kCheck = 23, kList = 24, kEntry = 25,
                       kButton = 26, kTyped = 27, kAnswer = 500, kEntryText = 501;
// A variable that answers a question: system, bound to an object, a question's answer.
constexpr std::uint32_t kAnswerFlags = 0x10000000 | 0x1000000 | 0x8000000;
constexpr std::int32_t kRightKeyCode = 178, kLetterKeyCode = 'N';

void Radio(TitleWriter& w) {
  // Feedback at once; True answers with the feedback page.
  w.Question({.base = Base(kQuestion, kKeysPage),
              .type = 1,
              .flags = 0x8002,
              .variable = kAnswer,
              .choices = {{.flags = 0x1, .control = kTrueRadio, .value = u"True", .feedback_page = kFeedbackPage},
                          {.control = kFalseRadio, .value = u"False"}}});
  w.FormElement("RADO", w.FormElementBody(Base(kTrueRadio, kQuestion), {.x = 40, .y = 40, .width = 150, .height = 24},
                                          {}, w.FormRadioOwn(u"True")));
  w.FormElement("RADO", w.FormElementBody(Base(kFalseRadio, kQuestion), {.x = 40, .y = 70, .width = 150, .height = 24},
                                          {}, w.FormRadioOwn(u"False")));
}

void Check(TitleWriter& w) {
  w.FormElement(
      "CHKB", w.FormElementBody(Base(kCheck, kKeysPage, u"agree"), {.x = 40, .y = 110, .width = 150, .height = 24}, {},
                                w.FormRadioOwn(u"Agree")));
}

void List(TitleWriter& w) {
  const FormListFields items{.items = {{.text = u"One"}, {.text = u"Two"}, {.text = u"Three"}}};
  w.FormElement("LIST",
                w.FormElementBody(Base(kList, kKeysPage, u"list"), {.x = 40, .y = 150, .width = 150, .height = 80}, {},
                                  w.FormListOwn(items)),
                items.Uncounted());
}

void Entry(TitleWriter& w) {
  w.FormElement("ENTY",
                w.FormElementBody(Base(kEntry, kKeysPage, u"entry"), {.x = 40, .y = 250, .width = 200, .height = 24},
                                  {.variable = kEntryText, .change = {.type = kActionShow, .target = kTyped}},
                                  w.FormEntryOwn({})));
}

void KeyAction(TitleWriter& w, std::int32_t id, std::int32_t key, std::int32_t page) {
  w.Action({.base = Base(id, kKeysPage),
            .trigger = kTriggerKey,
            .main = {.type = kActionGoTo, .target_kind = kGoToNode, .target = page},
            .key = key});
}

void BackOnClick(TitleWriter& w, std::int32_t id, std::int32_t page) {
  w.Action({.base = Base(id, page),
            .trigger = kTriggerClick,
            .main = {.type = kActionGoTo, .target_kind = kGoToNode, .target = kKeysPage}});
}

}  // namespace

int main(int argc, char** argv) {
  const std::string first = argc >= 3 ? argv[2] : "radio";
  void (*const elements[])(TitleWriter&) = {Radio, Check, List, Entry};
  const char* const names[] = {"radio", "check", "list", "entry"};
  int first_index = -1;
  for (int i = 0; i < 4; ++i) {
    if (first == names[i]) first_index = i;
  }
  if (argc < 2 || argc > 3 || first_index < 0) {
    std::fprintf(stderr, "usage: form_keys_title OUT.qzt [radio|check|list|entry]\n");
    return 1;
  }
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 1000});
  // The variables stand before the tree.
  w.Variables({{.id = kAnswer, .name = u"Answer", .flags = kAnswerFlags, .bound = kQuestion},
               {.id = kEntryText, .name = u"Entry", .initial = u""}});
  w.Plate("TITL", TitleNode(kTitle, u"Form keys"));
  w.Test({.plate = Node(kTest, kTitle, u"Quiz"), .feedback = 1, .answer_all = 0, .ask_name = 0});
  w.Plate("PAGE", ColouredPage(kKeysPage, kTest, u"Keys", 0xC08040));
  elements[first_index](w);
  for (int i = 0; i < 4; ++i) {
    if (i != first_index) elements[i](w);
  }
  w.Content(kObjectButton,
            w.ContentBody(Base(kButton, kKeysPage), {.x = 40, .y = 300, .width = 100, .height = 40}, w.ButtonOwn({})));
  w.Content(kObjectText,
            w.ContentBody(Base(kTyped, kKeysPage), {.x = 300, .y = 250, .width = 100, .height = 40, .visible = 0},
                          w.TextOwn({.fill = StoredColour(0x00C0C0)})));
  KeyAction(w, 30, kRightKeyCode, kRightPage);
  KeyAction(w, 31, kLetterKeyCode, kLetterPage);
  w.Plate("PAGE", ColouredPage(kRightPage, kTest, u"Right", 0x40C040));
  BackOnClick(w, 32, kRightPage);
  w.Plate("PAGE", ColouredPage(kLetterPage, kTest, u"Letter", 0x4040C0));
  BackOnClick(w, 33, kLetterPage);
  PlateFields feedback = ColouredPage(kFeedbackPage, kTitle, u"Well done", 0x4080C0);
  feedback.width = 300;
  feedback.height = 200;
  w.Plate("PAGE", feedback);
  if (!w.WriteFile(argv[1])) {
    std::fprintf(stderr, "form_keys_title: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
