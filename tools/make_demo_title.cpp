// Writes the bundled demo title: a small lesson in the UTF-16 form with a title page, a menu
// bar on every page, text with a link and a variable shown in it, pictures with transparency,
// an animated button, a sound, buttons that navigate, a transition between pages, a form whose
// name field is shown in a text block, and a short quiz with feedback. Its pictures and its
// sound are written beside it.
#include <cstdio>
#include <fstream>
#include <string>

#include "tests/support/TitleWriter.h"
#include "tools/DemoPictures.h"
#include "tools/DemoSound.h"

using namespace titlewriter;

namespace {

// Builds the id, parent and name that every object starts with. Each call passes as parent the id
// of the plate, group, form or object that holds the new one. For example, Object(12,
// kWelcomePage, ...) puts the welcome text on page 11.
BaseFields Object(std::int32_t id, std::int32_t parent, std::u16string name) {
  return BaseFields{.id = id, .parent = parent, .name = std::move(name)};
}

// The folder and the name are joined as they are, so folder must be empty or end in '/'; main
// builds it that way. The result is the stream's state after the write, so a file that cannot be
// opened, or a short write, gives false.
bool WriteBytes(const std::string& folder, const char* name, const std::vector<std::uint8_t>& bytes) {
  std::ofstream file(folder + name, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return static_cast<bool>(file);
}

// Resource ids of the pictures and the sound.
enum : std::int32_t {
  // All seven resource ids lie between the object ids (under 100) and the variable ids (900 to
  // 904), and all lie below the next_id of 1000 given to Glbl.
  kLogo = 800,
  kBadge = 801,
  kNextStrip = 802,
  kSpinner = 803,
  kBack = 804,
  kBackDown = 805,
  kChime = 806
};

// Pages the menu bar goes to.
enum : std::int32_t { kWelcomePage = 11, kPicturesPage = 15, kNamePage = 50, kQuizPage = 22 };

// Object kinds, as stored.
enum : std::uint32_t { kText = 0, kImage = 1, kAudio = 4, kButton = 5, kMenu = 13 };

// Action and target-kind numbers as stored in click, item and change fields. Only kToNode is given
// a target id; the next-page, previous-page and next-chapter clicks are written without one, and
// kSubmitTest takes neither.
constexpr std::int32_t kGoTo = 0, kChangeContents = 8, kSubmitTest = 15;
constexpr std::int32_t kToNextPage = 0, kToPreviousPage = 1, kToNextChapter = 2, kToNode = 6;
// The trigger of both actions below: action 32 fills the lesson name, and action 57 shows the name
// typed before.
constexpr std::int32_t kOnShow = 5;

// A menu entry that goes to the node with the given id. For example, GoToEntry(u"Quiz", kQuizPage)
// targets page 22.
MenuItemFields GoToEntry(std::u16string text, std::int32_t page) {
  return {.text = std::move(text), .item = {.type = kGoTo, .target_kind = kToNode, .target = page}};
}

}  // namespace

// Takes exactly one argument, the output path. The pictures and the sound are written first, so
// the title itself is only written once all seven of those files are.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_demo_title OUTPUT\n");
    return 1;
  }
  const std::string output = argv[1];
  // The folder is everything up to and including the last '/'. For example, "out/title" gives
  // slash 3 and folder "out/". A bare "title" gives npos and an empty folder, so the files go to
  // the working directory.
  const std::size_t slash = output.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string() : output.substr(0, slash + 1);
  // The || chain stops at the first failure, and files written before it stay on disk. Each name
  // here must equal the path given to its resource in Resources below.
  if (!WriteBytes(folder, "demo_logo.gif", demopictures::Logo()) ||
      !WriteBytes(folder, "demo_badge.png", demopictures::Badge()) ||
      !WriteBytes(folder, "demo_next.gif", demopictures::NextButtonStrip()) ||
      !WriteBytes(folder, "demo_spinner.gif", demopictures::Spinner()) ||
      !WriteBytes(folder, "demo_back.gif", demopictures::BackArrow(false)) ||
      !WriteBytes(folder, "demo_back_down.gif", demopictures::BackArrow(true)) ||
      !WriteBytes(folder, "demo_chime.wav", demosound::Chime())) {
    std::fprintf(stderr, "make_demo_title: cannot write the pictures and the sound beside %s\n", argv[1]);
    return 1;
  }

  // Everything after this is added to the writer in order, and nothing reaches disk until
  // WriteFile at the end.
  TitleWriter writer("QZU", 10);
  // next_id 1000 is above every id this file assigns; the largest is variable 904.
  writer.Glbl({.next_id = 1000});
  // The paths are bare file names, the same ones WriteBytes used beside the output. The ids are
  // the enum values that images, buttons and the audio object name in their resource field.
  writer.Resources({{.id = kLogo, .kind = 2, .name = u"Logo", .path = u"demo_logo.gif"},
                    {.id = kBadge, .kind = 2, .name = u"Badge", .path = u"demo_badge.png"},
                    {.id = kNextStrip, .kind = 2, .name = u"Next button", .path = u"demo_next.gif"},
                    {.id = kSpinner, .kind = 1, .name = u"Spinner", .path = u"demo_spinner.gif"},
                    {.id = kBack, .kind = 2, .name = u"Back button", .path = u"demo_back.gif"},
                    {.id = kBackDown, .kind = 2, .name = u"Back button down", .path = u"demo_back_down.gif"},
                    {.id = kChime, .kind = 4, .name = u"Chime", .path = u"demo_chime.wav"}});
  // Variable 902 feeds the lesson-name action, 903 is written by the name field and read by two
  // actions, and 904 is tied to question 23 through bound.
  writer.Variables({{.id = 900, .name = u"LearnerScore", .initial = u"0"},
                    {.id = 901, .name = u"Visited", .initial = u"no", .flags = 0x2000000},
                    {.id = 902, .name = u"LessonName", .initial = u"Pictures and buttons"},
                    {.id = 903, .name = u"LearnerName", .initial = u""},
                    // The quiz question's answer: a stored question value bound to it.
                    {.id = 904, .name = u"QuizAnswer", .flags = 0x10000000 | 0x1000000 | 0x8000000, .bound = 23}});
  // Plate 1 is the root. Chapters 10 and 20 name it as parent, and so do the banner and the menu,
  // which are placed on it rather than on a page.
  PlateFields title = Node(1, 0, u"Marivel demo");
  title.background = 0xF5F0E6;
  title.text_color = 0x202020;
  title.width = 785;
  title.height = 600;
  title.font = FontFields{};
  title.picture = 0;
  title.sound = 0;
  title.link = 0xC04000;
  title.transition = TransitionFields{.in_effect = 13, .in_speed = 8};
  // Only the title's plate gets explicit colours, size, font, link colour and transition here.
  // Page 15 sets just its own background and transition, and the other pages keep what Node gives
  // them.
  writer.Plate("TITL", title);
  writer.Content(kText,
                 writer.ContentBody(
                     Object(2, 1, u"Title banner"), {.x = 20, .y = 10, .width = 745, .height = 40},
                     writer.TextOwn({.text = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs36\\b Marivel demo\\par}",
                                     .fill = 0xF0D8B0,
                                     .border_color = 0x804020,
                                     .border_width = 2})));
  // Built in steps: GCC 12 takes a braced temporary of the menu's fields for uninitialised.
  titlewriter::MenuFields menu;
  // One entry per page of the enum above, in menu order: 11, 15, 50, then the quiz page 22 inside
  // the test.
  menu.items = {GoToEntry(u"Welcome", kWelcomePage), GoToEntry(u"Pictures", kPicturesPage),
                GoToEntry(u"Your name", kNamePage), GoToEntry(u"Quiz", kQuizPage)};
  writer.Content(kMenu, writer.ContentBody(Object(3, 1, u"Lesson menu"), {.x = 20, .y = 54, .width = 745, .height = 24},
                                           writer.MenuOwn(menu)));

  // Pages 11, 15 and 50 are all parented to chapter 10 and written in that order.
  writer.Plate("CHAP", Node(10, 1, u"Getting started"));
  writer.Plate("PAGE", Node(kWelcomePage, 10, u"Welcome"));
  // The HYPERLINK field's "##Action 1" and the links entry with link_id 1 carry the same number.
  // Changing one without the other splits the link from its entry.
  writer.Content(
      kText,
      writer.ContentBody(
          Object(12, kWelcomePage, u"Welcome text"), {.x = 40, .y = 96, .width = 560, .height = 134},
          writer.TextOwn(
              {.text = "{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}}{\\colortbl;\\red0\\green64\\blue192;}"
                       "\\f0\\fs28 Welcome to the demo. "
                       "This lesson shows {\\b rich text}, pictures, buttons, a sound, a form and a quiz. "
                       "The menu above goes to any page. "
                       "{\\field{\\*\\fldinst HYPERLINK \"##Action 1\"}{\\fldrslt {\\ul\\cf1 What is a link?}}}\\par}",
               .links = {{.type = 18, .text = u"A link runs an action of the title.", .link_id = 1}},
               .outline_color = 0x808080,
               .outline = 1,
               .margin = 6})));
  // The 96 by 96 box at x 640 sits to the right of the 560-wide welcome text, which ends at x 600.
  writer.Content(kImage, writer.ContentBody(Object(30, kWelcomePage, u"Logo"),
                                            {.x = 640, .y = 100, .width = 96, .height = 96, .resource = kLogo},
                                            writer.ImageOwn({})));
  // "lesson" is only the block's own text. Action 32 targets this block with variable 902.
  writer.Content(kText, writer.ContentBody(Object(31, kWelcomePage, u"Lesson name"),
                                           {.x = 40, .y = 250, .width = 400, .height = 40},
                                           writer.TextOwn({.text = "lesson", .fill = 0xFFFFFF, .margin = 4})));
  // The action is parented to the block it changes (31) and fires on show with variable 902, whose
  // initial value is "Pictures and buttons".
  writer.Action(ActionFields{.base = Object(32, 31, u"Show the lesson name"),
                             .trigger = kOnShow,
                             .main = {.type = kChangeContents, .target = 31, .variable = 902}});
  writer.Content(kImage, writer.ContentBody(Object(33, kWelcomePage, u"Badge"),
                                            {.x = 40, .y = 320, .width = 160, .height = 80, .resource = kBadge},
                                            writer.ImageOwn({})));
  // This button uses the spinner resource, the one entry of kind 1, and goes to the next chapter,
  // which is chapter 20 with the quiz.
  writer.Content(kButton,
                 writer.ContentBody(Object(34, kWelcomePage, u"Quiz button"),
                                    {.x = 240, .y = 336, .width = 48, .height = 48, .resource = kSpinner},
                                    writer.ButtonOwn({.click = {.type = kGoTo, .target_kind = kToNextChapter}})));
  // The speaker sits at x 340, and its caption (36) starts at x 380, just past the speaker's
  // 32-pixel width.
  writer.Content(kAudio, writer.ContentBody(Object(35, kWelcomePage, u"Chime"),
                                            {.x = 340, .y = 344, .width = 32, .height = 32, .resource = kChime},
                                            writer.AudioOwn({.controller = 2})));
  writer.Content(
      kText,
      writer.ContentBody(Object(36, kWelcomePage, u"Sound caption"), {.x = 380, .y = 344, .width = 220, .height = 36},
                         writer.TextOwn({.text = "Click the speaker to hear a chime.", .margin = 4})));
  // Buttons with strip 1 all use the kNextStrip picture. The pages' back buttons instead use a
  // plain picture plus a separate down picture.
  writer.Content(kButton, writer.ContentBody(
                              Object(13, kWelcomePage, u"Next button"),
                              {.x = 640, .y = 540, .width = 120, .height = 36, .resource = kNextStrip},
                              writer.ButtonOwn({.strip = 1, .click = {.type = kGoTo, .target_kind = kToNextPage}})));

  // Only this page's plate gets a background and an in-transition. The group below carries a
  // transition of its own.
  PlateFields second = Node(kPicturesPage, 10, u"Around the page");
  second.background = 0xE6F0FA;
  second.transition = TransitionFields{.in_effect = 5, .in_speed = 8};
  writer.Plate("PAGE", second);
  // Group 16 is the parent of caption 17, so the caption is written inside the group, while the
  // two pictures are parented to the page itself.
  writer.Group("OGRP", Object(16, kPicturesPage, u"Picture group"), TransitionFields{.in_effect = 4, .in_speed = 6});
  writer.Content(kText, writer.ContentBody(Object(17, 16, u"Caption"), {.x = 40, .y = 400, .width = 420, .height = 60},
                                           writer.TextOwn({.text = "The badge lies over the logo: where the badge is "
                                                                   "transparent, the logo shows through.",
                                                           .margin = 4})));
  // The logo covers x 120 to 312 and y 120 to 312.
  writer.Content(kImage, writer.ContentBody(Object(40, kPicturesPage, u"Logo again"),
                                            {.x = 120, .y = 120, .width = 192, .height = 192, .resource = kLogo},
                                            writer.ImageOwn({})));
  // The badge covers x 220 to 380 and y 240 to 320, so it overlaps the logo on x 220 to 312 and y
  // 240 to 312. It is written after the logo.
  writer.Content(kImage, writer.ContentBody(Object(41, kPicturesPage, u"Badge over the logo"),
                                            {.x = 220, .y = 240, .width = 160, .height = 80, .resource = kBadge},
                                            writer.ImageOwn({})));
  // down names the picture for the pressed state, kBackDown, while resource holds the normal one.
  writer.Content(kButton, writer.ContentBody(Object(42, kPicturesPage, u"Back button"),
                                             {.x = 40, .y = 540, .width = 120, .height = 36, .resource = kBack},
                                             writer.ButtonOwn({.click = {.type = kGoTo, .target_kind = kToPreviousPage},
                                                               .down = kBackDown})));
  writer.Content(kButton, writer.ContentBody(
                              Object(43, kPicturesPage, u"Next button"),
                              {.x = 640, .y = 540, .width = 120, .height = 36, .resource = kNextStrip},
                              writer.ButtonOwn({.strip = 1, .click = {.type = kGoTo, .target_kind = kToNextPage}})));

  // A form: what the learner types into the name field goes into a variable, and each change
  // shows the variable in the text block below it. The page shows the name again when the
  // learner comes back to it; until a name is typed, the block keeps its own text.
  writer.Plate("PAGE", Node(kNamePage, 10, u"Your name"));
  writer.Content(
      kText,
      writer.ContentBody(Object(51, kNamePage, u"Name instructions"), {.x = 40, .y = 100, .width = 560, .height = 60},
                         writer.TextOwn({.text = "{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}}\\f0\\fs28 "
                                                 "Type your name. The text block below shows it as you type.\\par}",
                                         .margin = 4})));
  // Form 52 is the parent of the entry field 53. The form has no box of its own; only its elements
  // are placed.
  writer.Object("FORM", writer.FormBody({.base = Object(52, kNamePage, u"Name form")}));
  // The field stores what is typed in variable 903, and its change action copies 903 into text
  // block 54. max_length caps the entry at 40 characters.
  writer.FormElement("ENTY", writer.FormElementBody(
                                 Object(53, 52, u"Name field"), {.x = 40, .y = 170, .width = 300, .height = 26},
                                 {.variable = 903, .change = {.type = kChangeContents, .target = 54, .variable = 903}},
                                 writer.FormEntryOwn({.max_length = 40})));
  // "(no name yet)" stays until action 57 or the field's change action replaces it.
  writer.Content(
      kText,
      writer.ContentBody(
          Object(54, kNamePage, u"Name shown"), {.x = 40, .y = 220, .width = 300, .height = 40},
          writer.TextOwn(
              {.text = "(no name yet)", .fill = 0xFFFFFF, .outline_color = 0x808080, .outline = 1, .margin = 6})));
  // The comparison code for the one condition below. It is checked against variable 903, with no
  // compared value.
  constexpr std::int32_t kIsNotEmpty = 12;
  // The condition keeps an empty 903 (its initial value is u"") from overwriting the block's own
  // text when the page is shown.
  writer.Action(ActionFields{.base = Object(57, 54, u"Show the name typed before"),
                             .trigger = kOnShow,
                             .main = {.type = kChangeContents,
                                      .target = 54,
                                      .variable = 903,
                                      .conditions = {.flags = 0x1, .items = {{.variable = 903, .op = kIsNotEmpty}}}}});
  writer.Content(kButton, writer.ContentBody(Object(55, kNamePage, u"Back button"),
                                             {.x = 40, .y = 540, .width = 120, .height = 36, .resource = kBack},
                                             writer.ButtonOwn({.click = {.type = kGoTo, .target_kind = kToPreviousPage},
                                                               .down = kBackDown})));
  // Like the welcome page's quiz button, this goes to the next chapter, which is chapter 20.
  writer.Content(kButton, writer.ContentBody(
                              Object(56, kNamePage, u"Quiz button"),
                              {.x = 640, .y = 540, .width = 120, .height = 36, .resource = kNextStrip},
                              writer.ButtonOwn({.strip = 1, .click = {.type = kGoTo, .target_kind = kToNextChapter}})));

  // The quiz: one multiple-choice question whose choices answer at once with their feedback.
  // It is graded but sent nowhere: its Finish button submits it and shows its results page.
  writer.Plate("CHAP", Node(20, 1, u"Check yourself"));
  // Test 21 sits under chapter 20. Question page 22 and results page 28 both name it as parent.
  writer.Test({.plate = Node(21, 20, u"Short quiz"),
               .method = 0,
               .graded = 1,
               .feedback = 1,
               .results_display = 1,
               .answer_all = 0,
               .ask_name = 0});
  writer.Plate("PAGE", Node(kQuizPage, 21, u"Question one"));
  // The three choices get flags 0x5, 0x7 and 0x5; only the second carries the kRight bit 0x2.
  constexpr std::uint32_t kFeedbackAtOnce = 0x1 | 0x4, kRight = 0x2;
  // text 24 and controls 25 to 27 are ids of objects made below: the question text and the three
  // radio buttons. Each choice's value equals its radio button's label.
  writer.Question({.base = Object(23, kQuizPage, u"Question 1"),
                   .type = 2,
                   .text = 24,
                   .variable = 904,
                   .choices = {{.flags = kFeedbackAtOnce,
                                .feedback = u"Not quite: a picture is shown by an image, not by a text block.",
                                .control = 25,
                                .value = u"A picture file"},
                               {.flags = kFeedbackAtOnce | kRight,
                                .feedback = u"Right: a text block can show the value of a variable.",
                                .control = 26,
                                .value = u"The value of a variable"},
                               {.flags = kFeedbackAtOnce,
                                .feedback = u"Not quite: a sound plays from a speaker button.",
                                .control = 27,
                                .value = u"A sound"}}});
  writer.Content(kText,
                 writer.ContentBody(Object(24, 23, u"Question text"), {.x = 40, .y = 100, .width = 700, .height = 50},
                                    writer.TextOwn({.text = "{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}}\\f0\\fs28 "
                                                            "What can a text block show as the lesson runs?\\par}",
                                                    .margin = 4})));
  // The order must match the Question's choices, because radio i gets id 25 + i, the control of
  // choice i. The loop places them at y 170, 206 and 242.
  const char16_t* choices[] = {u"A picture file", u"The value of a variable", u"A sound"};
  for (int i = 0; i < 3; ++i) {
    writer.FormElement("RADO", writer.FormElementBody(Object(25 + i, 23, choices[i]),
                                                      {.x = 60, .y = 170 + 36 * i, .width = 300, .height = 26}, {},
                                                      writer.FormRadioOwn(choices[i])));
  }
  // Unlike the other buttons, this click has no target kind; kSubmitTest acts on the test the page
  // belongs to.
  writer.Content(kButton, writer.ContentBody(Object(29, kQuizPage, u"Finish button"),
                                             {.x = 640, .y = 540, .width = 120, .height = 36, .resource = kNextStrip},
                                             writer.ButtonOwn({.strip = 1, .click = {.type = kSubmitTest}})));
  // The results page: the score, and a line that says whether the quiz was passed.
  // It shows in place (display flag 0x1 clear), under the menu bar.
  ResultsPageFields results{.plate = Node(28, 21, u"Results"), .display = 0xF76};
  // The ids 62, 63 and 61 are the text blocks made by results_text below.
  results.objects[2] = 62;  // passed
  results.objects[3] = 63;  // failed
  results.objects[6] = 61;  // score
  writer.ResultsPage(results);
  // The summary group (flag 0x1) is filled from the test. The outcome lines start hidden: the
  // results page shows the one that applies.
  constexpr std::int32_t kSummary = 64;
  // Group 64 sits on the results page 28 and holds the score and both outcome lines. It is written
  // before its members.
  writer.Object("OGRP", writer.ObjGroupBody(Object(kSummary, 28, u"Summary"), {}, 0x1));
  // Wraps each line in the same RTF header at font size 32. shown becomes the visible field, 1 or
  // 0.
  const auto results_text = [&](std::int32_t id, const char16_t* name, int y, const char* rtf, bool shown) {
    writer.Content(kText,
                   writer.ContentBody(Object(id, kSummary, name),
                                      {.x = 40, .y = y, .width = 560, .height = 40, .visible = shown ? 1 : 0},
                                      writer.TextOwn({.text = std::string("{\\rtf1\\ansi{\\fonttbl{\\f0 Times New "
                                                                          "Roman;}}\\f0\\fs32 ") +
                                                              rtf + "\\par}",
                                                      .margin = 4})));
  };
  // "--%" is only the initial text of the score line.
  results_text(61, u"Score", 170, "--%", true);
  // Both outcome lines share y 220, so they occupy the same place, and both start hidden.
  results_text(62, u"Passed", 220, "Well done: you passed the quiz.", false);
  results_text(63, u"Failed", 220, "Not passed yet: the menu above goes back to the quiz.", false);
  // This block is parented straight to page 28, outside the summary group.
  writer.Content(kText,
                 writer.ContentBody(Object(60, 28, u"Closing words"), {.x = 40, .y = 100, .width = 560, .height = 60},
                                    writer.TextOwn({.text = "{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}}\\f0\\fs28 "
                                                            "You have reached the end of the lesson. "
                                                            "The menu above goes back to any page.\\par}",
                                                    .margin = 4})));

  // The title goes to the full path given. If this fails, the seven files written beside it stay
  // on disk.
  if (!writer.WriteFile(argv[1])) {
    std::fprintf(stderr, "make_demo_title: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
