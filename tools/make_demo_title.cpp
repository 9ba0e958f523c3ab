// Writes the bundled demo title: a small lesson in the UTF-16 form with a title page, text
// with a link and a variable shown in it, pictures with transparency, an animated button,
// buttons that navigate, a transition between pages, and a short test. Its pictures are
// written beside it.
#include <cstdio>
#include <fstream>
#include <string>

#include "tests/support/TitleWriter.h"
#include "tools/DemoPictures.h"

using namespace titlewriter;

namespace {

BaseFields Object(std::int32_t id, std::int32_t parent, std::u16string name) {
  return BaseFields{.id = id, .parent = parent, .name = std::move(name)};
}

bool WritePicture(const std::string& folder, const char* name, const demopictures::Bytes& bytes) {
  std::ofstream file(folder + name, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return static_cast<bool>(file);
}

// Resource ids of the pictures.
enum : std::int32_t { kLogo = 800, kBadge = 801, kNextStrip = 802, kSpinner = 803, kBack = 804, kBackDown = 805 };

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_demo_title OUTPUT\n");
    return 1;
  }
  const std::string output = argv[1];
  const std::size_t slash = output.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string() : output.substr(0, slash + 1);
  if (!WritePicture(folder, "demo_logo.gif", demopictures::Logo()) ||
      !WritePicture(folder, "demo_badge.png", demopictures::Badge()) ||
      !WritePicture(folder, "demo_next.gif", demopictures::NextButtonStrip()) ||
      !WritePicture(folder, "demo_spinner.gif", demopictures::Spinner()) ||
      !WritePicture(folder, "demo_back.gif", demopictures::BackArrow(false)) ||
      !WritePicture(folder, "demo_back_down.gif", demopictures::BackArrow(true))) {
    std::fprintf(stderr, "make_demo_title: cannot write the pictures beside %s\n", argv[1]);
    return 1;
  }

  TitleWriter writer("QZU", 10);
  writer.Glbl({.next_id = 1000});
  writer.Resources({{.id = kLogo, .kind = 2, .name = u"Logo", .path = u"demo_logo.gif"},
                    {.id = kBadge, .kind = 2, .name = u"Badge", .path = u"demo_badge.png"},
                    {.id = kNextStrip, .kind = 2, .name = u"Next button", .path = u"demo_next.gif"},
                    {.id = kSpinner, .kind = 1, .name = u"Spinner", .path = u"demo_spinner.gif"},
                    {.id = kBack, .kind = 2, .name = u"Back button", .path = u"demo_back.gif"},
                    {.id = kBackDown, .kind = 2, .name = u"Back button down", .path = u"demo_back_down.gif"}});
  writer.Variables({{.id = 900, .name = u"LearnerScore", .initial = u"0"},
                    {.id = 901, .name = u"Visited", .initial = u"no", .flags = 0x2000000},
                    {.id = 902, .name = u"LessonName", .initial = u"Pictures and buttons"}});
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
  writer.Plate("TITL", title);
  writer.Content(0, writer.ContentBody(
                        Object(2, 1, u"Title banner"), {.x = 20, .y = 10, .width = 745, .height = 40},
                        writer.TextOwn({.text = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs36\\b Marivel demo\\par}",
                                        .fill = 0xF0D8B0,
                                        .border_color = 0x804020,
                                        .border_width = 2})));

  writer.Plate("CHAP", Node(10, 1, u"Getting started"));
  writer.Plate("PAGE", Node(11, 10, u"Welcome"));
  writer.Content(
      0,
      writer.ContentBody(
          Object(12, 11, u"Welcome text"), {.x = 40, .y = 80, .width = 560, .height = 150},
          writer.TextOwn(
              {.text = "{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}}{\\colortbl;\\red0\\green64\\blue192;}"
                       "\\f0\\fs28 Welcome to the demo. "
                       "This lesson shows {\\b rich text}, pictures and buttons. "
                       "{\\field{\\*\\fldinst HYPERLINK \"##Action 1\"}{\\fldrslt {\\ul\\cf1 What is a link?}}}\\par}",
               .links = {{.type = 18, .text = u"A link runs an action of the title.", .link_id = 1}},
               .outline_color = 0x808080,
               .outline = 1,
               .margin = 6})));
  writer.Content(
      1, writer.ContentBody(Object(30, 11, u"Logo"), {.x = 640, .y = 90, .width = 96, .height = 96, .resource = kLogo},
                            writer.ImageOwn({})));
  writer.Content(0, writer.ContentBody(Object(31, 11, u"Lesson name"), {.x = 40, .y = 250, .width = 400, .height = 40},
                                       writer.TextOwn({.text = "lesson", .fill = 0xFFFFFF, .margin = 4})));
  writer.Action(ActionFields{.base = Object(32, 31, u"Show the lesson name"),
                             .trigger = 5,
                             .main = {.type = 8, .target = 31, .variable = 902}});
  writer.Content(
      1, writer.ContentBody(Object(33, 11, u"Badge"),
                            {.x = 40, .y = 320, .width = 160, .height = 80, .resource = kBadge}, writer.ImageOwn({})));
  writer.Content(5, writer.ContentBody(Object(34, 11, u"Quiz button"),
                                       {.x = 240, .y = 336, .width = 48, .height = 48, .resource = kSpinner},
                                       writer.ButtonOwn({.click = {.type = 0, .target_kind = 2}})));
  writer.Content(5, writer.ContentBody(Object(13, 11, u"Next button"),
                                       {.x = 640, .y = 540, .width = 120, .height = 36, .resource = kNextStrip},
                                       writer.ButtonOwn({.strip = 1, .click = {.type = 0, .target_kind = 0}})));
  PlateFields second = Node(15, 10, u"Around the page");
  second.background = 0xE6F0FA;
  second.transition = TransitionFields{.in_effect = 5, .in_speed = 8};
  writer.Plate("PAGE", second);
  writer.Group("OGRP", Object(16, 15, u"Picture group"), TransitionFields{.in_effect = 4, .in_speed = 6});
  writer.Content(0, writer.ContentBody(Object(17, 16, u"Caption"), {.x = 40, .y = 400, .width = 420, .height = 60},
                                       writer.TextOwn({.text = "The badge lies over the logo: where the badge is "
                                                               "transparent, the logo shows through.",
                                                       .margin = 4})));
  writer.Content(
      1, writer.ContentBody(Object(40, 15, u"Logo again"),
                            {.x = 120, .y = 120, .width = 192, .height = 192, .resource = kLogo}, writer.ImageOwn({})));
  writer.Content(
      1, writer.ContentBody(Object(41, 15, u"Badge over the logo"),
                            {.x = 220, .y = 240, .width = 160, .height = 80, .resource = kBadge}, writer.ImageOwn({})));
  writer.Content(5, writer.ContentBody(Object(42, 15, u"Back button"),
                                       {.x = 40, .y = 540, .width = 120, .height = 36, .resource = kBack},
                                       writer.ButtonOwn({.click = {.type = 0, .target_kind = 1}, .down = kBackDown})));

  writer.Plate("CHAP", Node(20, 1, u"Check yourself"));
  writer.Plate("TEST", Node(21, 20, u"Short quiz"));
  writer.Plate("PAGE", Node(22, 21, u"Question one"));
  writer.Group("OQST", Object(23, 22, u"Question 1"));
  writer.Content(0, writer.ContentBody(Object(24, 23, u"Question text"), {.x = 40, .y = 80, .width = 700, .height = 60},
                                       writer.NewRecord()));
  writer.Group("FORM", Object(25, 22, u"Answer form"));
  writer.FormElement(
      "ENTY", writer.FormElementBody(Object(26, 25, u"Answer"), {.x = 40, .y = 160, .width = 300, .height = 24}, {},
                                     writer.FormEntryOwn({})));
  writer.Plate("TRST", Node(27, 21, u"Results"));

  if (!writer.WriteFile(argv[1])) {
    std::fprintf(stderr, "make_demo_title: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
