// Writes the bundled demo title: a small title with chapters, pages, content objects, a
// group, an action, a variable and a test, in the UTF-16 form.
#include <cstdio>

#include "tests/support/TitleWriter.h"

using namespace titlewriter;

namespace {

BaseFields Object(std::int32_t id, std::int32_t parent, std::u16string name) {
  return BaseFields{.id = id, .parent = parent, .name = std::move(name)};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_demo_title OUTPUT\n");
    return 1;
  }
  TitleWriter writer("QZU", 10);
  writer.Glbl({.next_id = 1000});
  writer.Variables({{.id = 900, .name = u"LearnerScore", .initial = u"0"},
                    {.id = 901, .name = u"Visited", .initial = u"no", .flags = 0x2000000}});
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
  writer.Content(0, writer.ContentBody(Object(2, 1, u"Title banner"), {.x = 20, .y = 10, .width = 745, .height = 40},
                                       writer.TextOwn({.text = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs36\\b Marivel demo\\par}",
                                                       .fill = 0xF0D8B0, .border_color = 0x804020, .border_width = 2})));

  writer.Plate("CHAP", Node(10, 1, u"Getting started"));
  writer.Plate("PAGE", Node(11, 10, u"Welcome"));
  writer.Content(0, writer.ContentBody(Object(12, 11, u"Welcome text"), {.x = 40, .y = 80, .width = 700, .height = 200},
                                       writer.TextOwn({.text = "{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}}\\f0\\fs28 Welcome to the demo. "
                                                               "This lesson shows {\\b rich text}, {\\i links} and pictures.\\par}",
                                                       .outline_color = 0x808080, .outline = 1, .margin = 6})));
  writer.Content(5, writer.ContentBody(Object(13, 11, u"Next button"), {.x = 660, .y = 540, .width = 100, .height = 30}, writer.NewRecord()));
  writer.Action(ActionFields{.base = Object(14, 13, u"Go to the next page"), .trigger = 2,
                             .main = {.type = 0, .target_kind = 0}});
  PlateFields second = Node(15, 10, u"Around the page");
  second.background = 0xFFFFFF;
  writer.Plate("PAGE", second);
  writer.Group("OGRP", Object(16, 15, u"Picture group"), TransitionFields{.in_effect = 4, .in_speed = 6});
  writer.Content(0, writer.ContentBody(Object(17, 16, u"Caption"), {.x = 40, .y = 400, .width = 300, .height = 40}, writer.NewRecord()));

  writer.Plate("CHAP", Node(20, 1, u"Check yourself"));
  writer.Plate("TEST", Node(21, 20, u"Short quiz"));
  writer.Plate("PAGE", Node(22, 21, u"Question one"));
  writer.Group("OQST", Object(23, 22, u"Question 1"));
  writer.Content(0, writer.ContentBody(Object(24, 23, u"Question text"), {.x = 40, .y = 80, .width = 700, .height = 60}, writer.NewRecord()));
  writer.Group("FORM", Object(25, 22, u"Answer form"));
  writer.FormElement("ENTY", writer.FormElementBody(Object(26, 25, u"Answer"), {.x = 40, .y = 160, .width = 300, .height = 24}, {},
                                                     writer.FormEntryOwn({})));
  writer.Plate("TRST", Node(27, 21, u"Results"));

  if (!writer.WriteFile(argv[1])) {
    std::fprintf(stderr, "make_demo_title: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
