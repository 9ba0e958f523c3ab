// Writes a title of text blocks, form fields, a menu bar and tables of contents into a folder,
// for pictures of their pages; prints the title's path.
//
//   text_forms_title FOLDER
//
// Page 1: form fields (entries with and without variables, password, multi-line, read-only, a
// list, a drop-down, check boxes and a radio group). Page 2: text blocks (rich text with colours,
// alignment and a link, fills, borders, an outline, plain text). Page 3: a menu bar and a table of
// contents as a list, a tree and a drop-down.
#include <cstdio>
#include <filesystem>
#include <string>

#include "model/ActionItem.h"
#include "model/CWObject.h"
#include "model/ObjFormElements.h"
#include "model/ObjText.h"
#include "tests/support/TitleWriter.h"

namespace {

using namespace titlewriter;

// Node ids: the title (1) holds the chapter (10), which holds the three pages (11 to 13); the form
// (20) sits on the forms page and is the parent of the form fields.
enum : std::int32_t { kTitle = 1, kChapter = 10, kForms = 11, kTexts = 12, kNavigation = 13, kFormGroup = 20 };

// Writes the FORM object first, then its fields with kFormGroup as parent; the two radio buttons
// instead name radio group 30 as parent, and that group itself sits in the form.
void FormsPage(TitleWriter& w) {
  w.Object("FORM", w.FormBody({.base = Base(kFormGroup, kForms, u"order"), .flags = 0x1}));
  // Each entry is 220 wide at x 20 and 24 high unless a height is given; the first five y values
  // step by 34 (20, 54, 88, 122, 156), and variable 0 is passed for the entries bound to none.
  const auto entry = [&](std::int32_t id, int y, std::uint32_t options, std::int32_t variable, FormEntryFields own,
                         int height = 24) {
    w.FormElement("ENTY", w.FormElementBody(Base(id, kFormGroup), {.x = 20, .y = y, .width = 220, .height = height},
                                            {.options = options, .variable = variable}, w.FormEntryOwn(own)));
  };
  entry(21, 20, 0, 0, {.default_text = u"Type your name"});
  // Bound to variable 500 ("name", initial "From a variable") while also carrying a default text.
  entry(22, 54, 0, 500, {.default_text = u"not shown"});
  // Password entry bound to variable 501 ("pin", initial "secret"), with no default text.
  entry(23, 88, kFormEntryPassword, 501, {});
  entry(24, 122, kFormEntryReadOnly, 0, {.default_text = u"Read only", .background = 0xE0E0E0});
  // Height 70 for two CRLF-separated lines; it ends at y 226, while the lists and buttons use a
  // second column at x 300.
  entry(25, 156, kFormEntryMultiLine, 0, {.default_text = u"First line\r\nSecond line"}, 70);
  // Green is preselected; the same fields go both into the element body and, through Uncounted(),
  // as FormElement's third argument.
  const FormListFields colours{.items = {{.text = u"Red"}, {.text = u"Green", .selected = 1}, {.text = u"Blue"}}};
  w.FormElement("LIST",
                w.FormElementBody(Base(26, kFormGroup), {.x = 300, .y = 20, .width = 150, .height = 80}, {},
                                  w.FormListOwn(colours)),
                colours.Uncounted());
  // Same layout as the list above, but for the drop-down (COMB), 24 high, with Medium preselected.
  const FormListFields sizes{.items = {{.text = u"Small"}, {.text = u"Medium", .selected = 1}, {.text = u"Large"}}};
  w.FormElement("COMB",
                w.FormElementBody(Base(27, kFormGroup), {.x = 300, .y = 120, .width = 150, .height = 24}, {},
                                  w.FormListOwn(sizes)),
                sizes.Uncounted());
  // One check box starts checked and has an ampersand in its label; the next puts its text on the
  // left.
  w.FormElement("CHKB", w.FormElementBody(Base(28, kFormGroup), {.x = 300, .y = 160, .width = 150, .height = 24},
                                          {.options = kFormRadioInitiallyOn}, w.FormRadioOwn(u"Q&A checked")));
  w.FormElement("CHKB", w.FormElementBody(Base(29, kFormGroup), {.x = 300, .y = 190, .width = 150, .height = 24},
                                          {.options = kFormRadioTextLeft}, w.FormRadioOwn(u"Text on the left")));
  // Radio group 30 belongs to the form; buttons 31 and 32 name 30 as parent, and only "one" starts
  // on.
  w.Object("RGRP", w.RadioGroupBody({.base = Base(30, kFormGroup, u"size")}));
  w.FormElement("RADO", w.FormElementBody(Base(31, 30, u"one"), {.x = 300, .y = 220, .width = 150, .height = 24},
                                          {.options = kFormRadioInitiallyOn}, w.FormRadioOwn(u"One")));
  w.FormElement("RADO", w.FormElementBody(Base(32, 30, u"two"), {.x = 300, .y = 250, .width = 150, .height = 24}, {},
                                          w.FormRadioOwn(u"Two")));
}

void TextsPage(TitleWriter& w) {
  const auto text = [&](std::int32_t id, int x, int y, int width, int height, TextFields own) {
    w.Content(kObjectText,
              w.ContentBody(Base(id, kTexts), {.x = x, .y = y, .width = width, .height = height}, w.TextOwn(own)));
  };
  // The colour table's first entry is empty, so \cf1 is red and \cf2 green; the hyperlink field
  // targets "##Action 1", and the links entry carries link_id 1 with a display-message action
  // showing "clicked".
  text(40, 20, 20, 360, 120,
       {.text = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}{\\colortbl;\\red255\\green0\\blue0;"
                "\\red0\\green128\\blue0;}\\f0\\fs24 Plain, {\\b bold}, {\\i italic}, {\\cf1 red} and {\\cf2 green}."
                "\\par\\qc\\f1\\fs32 Centred serif\\par\\qr\\f0\\fs20 Right aligned {\\field{\\*\\fldinst HYPERLINK "
                "\"##Action 1\"}{\\fldrslt a link}}\\par}",
        .links = {{.type = kActionDisplayMessage, .text = u"clicked", .link_id = 1}}});
  // Colours are stored with red in the low byte, as in 0x578B2E for RGB 2E8B57, so 0x00FFFF is R
  // FF, G FF, B 00: yellow.
  text(41, 420, 20, 300, 60, {.text = "Plain text on a yellow fill", .fill = 0x00FFFF, .margin = 6});
  // Blocks 42 and 43 differ only in text_flags, 1 or 2, under the same grey fill and 3-pixel
  // border.
  text(42, 20, 170, 200, 60,
       {.text = "Bevel style 1", .fill = 0xC0C0C0, .border_color = 0xC0C0C0, .text_flags = 1, .border_width = 3});
  text(43, 240, 170, 200, 60,
       {.text = "Bevel style 2", .fill = 0xC0C0C0, .border_color = 0xC0C0C0, .text_flags = 2, .border_width = 3});
  text(44, 460, 170, 200, 60,
       {.text = "Flat border and outline",
        .fill = 0xFFFFFF,
        .border_color = 0xFF0000,
        .border_width = 3,
        .outline_color = 0x000000,
        .outline = 1});
  // No fill is given, so this block has no background of its own.
  text(45, 20, 260, 300, 60, {.text = "Transparent text over the page"});
  std::string lines;
  // Twelve CRLF-ended lines go into a box 100 high, with kTextScrolls set.
  for (int i = 1; i <= 12; ++i) lines += "Line " + std::to_string(i) + " of a text that scrolls.\r\n";
  text(46, 420, 260, 300, 100, {.text = lines, .fill = 0xFFFFFF, .text_flags = kTextScrolls, .border_width = 1});
}

// Builds a menu with a "Pages" submenu (Forms, a "-" item with flags 1, Texts), a Next item,
// another "-" item and Help; three table-of-contents blocks sit below it.
void NavigationPage(TitleWriter& w) {
  MenuFields menu;
  menu.items = {{.text = u"Pages",
                 .sub_items = {{.text = u"Forms", .item = {.type = kActionGoTo, .target_kind = 6, .target = kForms}},
                               {.text = u"-", .flags = 1},
                               {.text = u"Texts", .item = {.type = kActionGoTo, .target_kind = 6, .target = kTexts}}}},
                {.text = u"Next", .item = {.type = kActionGoTo, .target_kind = kGoToNextPage}},
                {.text = u"-", .flags = 1},
                {.text = u"Help", .item = {.type = kActionDisplayMessage, .text = u"help"}}};
  // Only a position is given for the menu, no width or height.
  w.Content(kObjectMenu, w.ContentBody(Base(60, kNavigation), {.x = 20, .y = 20}, w.MenuOwn(menu)));
  // Each table of contents sits at y 80 and is 200 wide; display 0, 1 and 2 pick list, tree and
  // drop-down, and the drop-down alone gets height 25 and a background.
  const auto toc = [&](std::int32_t id, int x, int height, TocFields own) {
    w.Content(kObjectToc,
              w.ContentBody(Base(id, kNavigation), {.x = x, .y = 80, .width = 200, .height = height}, w.TocOwn(own)));
  };
  toc(61, 20, 200, {.display = 0});
  toc(62, 250, 200, {.display = 1});
  toc(63, 480, 25, {.display = 2, .background = 0xF0E0D0});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: text_forms_title FOLDER\n");
    return 1;
  }
  std::error_code error;
  // Errors go into error and are not checked here; the exit code rests on WriteFile below.
  std::filesystem::create_directories(argv[1], error);
  TitleWriter w("QZU", 10);
  // 600 lies above every id this title uses, the highest being variable 501.
  w.Glbl({.next_id = 600});
  w.Variables(
      {{.id = 500, .name = u"name", .initial = u"From a variable"}, {.id = 501, .name = u"pin", .initial = u"secret"}});
  // White background, default font and text colour 0 for the whole title.
  PlateFields root = TitleNode(kTitle, u"Text and forms");
  root.background = 0xFFFFFF;
  root.font = FontFields{};
  root.text_color = 0;
  w.Plate("TITL", root);
  // The plates go in before the page functions, whose content names them as parents.
  w.Plate("CHAP", Node(kChapter, kTitle, u"Chapter"));
  w.Plate("PAGE", Node(kForms, kChapter, u"Forms"));
  w.Plate("PAGE", Node(kTexts, kChapter, u"Texts"));
  w.Plate("PAGE", Node(kNavigation, kChapter, u"Navigation"));
  FormsPage(w);
  TextsPage(w);
  NavigationPage(w);
  // The path is printed only after WriteFile succeeds; otherwise the exit code is 1.
  const std::string path = (std::filesystem::path(argv[1]) / "textforms.qzt").string();
  if (!w.WriteFile(path)) return 1;
  std::printf("%s\n", path.c_str());
  return 0;
}
