/*
 * Builds, at version 10, a title with one record of each kind in EveryRecordEntries, using the
 * same ids. The title, unit, chapter, section and page form the nesting chain. The content
 * objects, the group, the action and the form with its elements all hang from the page. The frame
 * and the test hang from the title. A single stored variable is declared before any record and
 * bound by the form elements, the radio group, the test and the question. The two functions must
 * stay in step: a record added here needs an entry with the same id and tag in EveryRecordEntries.
 */
#include "tests/support/EveryRecordTitle.h"

#include <utility>

#include "model/CWObject.h"

namespace testsupport {

using namespace titlewriter;

namespace {

// The reference fields shared by the media and document objects. Only the first text differs
// between them, so each object's reference can be told apart by its author.
ReferenceFields Reference(std::u16string author) {
  return {.id = 0, .kind = 1, .texts = {std::move(author), u"Title", u"Publisher", u"2026"}};
}

// The page that holds the content objects, the group, the action and the form. The button and the
// action also target it.
constexpr std::int32_t kPage = 5;
// The one stored variable. It is declared before every record that binds it.
constexpr std::int32_t kVariable = 90;

}  // namespace

// The expected list, in the order EveryRecordTitle writes its records. Each id and tag must match
// a record written there. The static is built on the first call, and the reference stays valid for
// the rest of the program.
const std::vector<EveryRecordEntry>& EveryRecordEntries() {
  static const std::vector<EveryRecordEntry> entries = {
      {1, "TITL", ""},      {2, "ASSU", ""},      {3, "CHAP", ""},      {4, "SECT", ""},      {5, "PAGE", ""},
      {6, "FRAM", ""},      {10, "CWOB", "0"},    {11, "CWOB", "1"},    {12, "CWOB", "2"},    {13, "CWOB", "3"},
      {14, "CWOB", "4"},    {15, "CWOB", "5"},    {16, "CWOB", "6"},    {17, "CWOB", "7"},    {18, "CWOB", "8"},
      {19, "CWOB", "9"},    {20, "CWOB", "10"},   {21, "CWOB", "12"},   {22, "CWOB", "13"},   {23, "CWOB", "14"},
      {24, "CWOB", "15"},   {25, "OGRP", ""},     {26, "CWOB", "1"},    {27, "ACTN", ""},     {30, "FORM", ""},
      {31, "CWOB", "ENTY"}, {32, "CWOB", "COMB"}, {33, "CWOB", "LIST"}, {34, "CWOB", "CHKB"}, {35, "RGRP", ""},
      {36, "CWOB", "RADO"}, {37, "CWOB", "RADO"}, {40, "TEST", ""},     {41, "TSEC", ""},     {42, "QUST", ""},
      {43, "OQST", ""},     {44, "TRST", ""},     {45, "TRQG", ""},
  };
  return entries;
}

Bytes EveryRecordTitle(const std::string& signature) {
  TitleWriter w(signature, 10);
  // next_id is 100, above the largest id written here (45).
  w.Glbl({.next_id = 100});
  w.Variables({{.id = kVariable, .name = u"Answer", .initial = u""}});

  w.Plate("TITL", TitleNode(1, u"Every record"));
  w.Unit({.plate = Node(2, 1, u"A001"), .number = 1, .description = u"The first unit"});
  w.Plate("CHAP", Node(3, 2, u"Chapter"));
  w.Plate("SECT", Node(4, 3, u"Section"));
  w.Plate("PAGE", Node(kPage, 4, u"Page"));
  w.Plate("FRAM", Node(6, 1, u"Frame"));

  // Writes one content object of the given kind and own record, with nothing in ContentBody's
  // second argument. Its parent is the page unless another id is passed.
  const auto content = [&](std::uint32_t kind, std::int32_t id, std::u16string name, const Record& own,
                           std::int32_t parent = kPage) {
    w.Content(kind, w.ContentBody(Base(id, parent, std::move(name)), {}, own));
  };
  content(kObjectText, 10, u"Text", w.TextOwn({.text = "{\\rtf1\\ansi Every record}"}));
  content(kObjectImage, 11, u"Image", w.ImageOwn({.reference = Reference(u"Painter")}));
  content(kObjectAnimImage, 12, u"Animation", w.AnimImageOwn({.names = {u"quality"}, .values = {u"high"}}));
  content(kObjectVideo, 13, u"Video", w.VideoOwn({.reference = Reference(u"Director")}));
  content(kObjectAudio, 14, u"Audio", w.AudioOwn({.reference = Reference(u"Composer")}));
  content(kObjectButton, 15, u"Button", w.ButtonOwn({.click = {.type = 0, .target_kind = 0, .target = kPage}}));
  content(kObjectToc, 16, u"Contents", w.TocOwn({.scope = "CHAP"}));
  content(kObjectReferenceList, 17, u"References", w.ReferenceListOwn("PAGE"));
  content(kObjectDocument, 18, u"Document", w.DocumentOwn(Reference(u"Writer")));
  content(kObjectIpix, 19, u"Panorama", w.IpixOwn({.reference = Reference(u"Photographer")}));
  content(kObjectOther, 20, u"Other", w.OtherOwn({.first = u"first", .second = u"second"}));
  content(kObjectTestTimer, 21, u"Timer", w.TestTimerOwn({}));
  content(kObjectMenu, 22, u"Menu",
          w.MenuOwn(
              {.items = {{.text = u"File", .sub_items = {{.text = u"Open"}, {.text = u"Close"}}}, {.text = u"Help"}}}));
  content(kObjectEquation, 23, u"Equation", w.EquationOwn(0));
  content(kObjectProgressBar, 24, u"Progress", w.ProgressBarOwn({.style = 0x54}));
  w.Group("OGRP", Base(25, kPage, u"Group"));
  // This is the only content object under the group (id 25) instead of the page, and its image
  // fields are left empty.
  content(kObjectImage, 26, u"Grouped image", w.ImageOwn({}), 25);
  w.Action({.base = Base(27, kPage, u"On show"), .trigger = 2, .main = {.type = 0, .target_kind = 0, .target = kPage}});

  w.Object("FORM", w.FormBody({.base = Base(30, kPage, u"Form"), .address = u"https://example.com/form"}));
  // The entry, combo, list and checkbox share these bound fields. The two radio buttons pass empty
  // element fields instead, and the variable is set on their radio group.
  const FormElementFields bound{.variable = kVariable};
  w.FormElement("ENTY", w.FormElementBody(Base(31, 30, u"Entry"), {}, bound, w.FormEntryOwn({})));
  const FormListFields list{.items = {{.text = u"Red"}, {.text = u"Green", .selected = 1}, {.text = u"Blue"}},
                            .background = 0x123456};
  w.FormElement("COMB", w.FormElementBody(Base(32, 30, u"Combo"), {}, bound, w.FormListOwn(list)), list.Uncounted());
  w.FormElement("LIST", w.FormElementBody(Base(33, 30, u"List"), {}, bound, w.FormListOwn(list)), list.Uncounted());
  w.FormElement("CHKB", w.FormElementBody(Base(34, 30, u"Check"), {}, bound, w.FormRadioOwn(u"Agree")));
  w.Object("RGRP", w.RadioGroupBody({.base = Base(35, 30, u"Choice"), .variable = kVariable}));
  w.FormElement("RADO", w.FormElementBody(Base(36, 35, u"Yes"), {}, {}, w.FormRadioOwn(u"Yes")));
  w.FormElement("RADO", w.FormElementBody(Base(37, 35, u"No"), {}, {}, w.FormRadioOwn(u"No")));

  // The test chain: test 40 under the title, section 41 under the test, and 42 under the section.
  // Record 43 is under 42, results page 44 is under the test, and result row 45 is under 44,
  // pointing back at 43 through .question.
  w.Test({.plate = Node(40, 1, u"Test"), .graded = 1, .result_variable = kVariable});
  w.TestSection({.plate = Node(41, 40, u"Test section"), .pages_to_draw = 1});
  w.OldQuestion({.plate = Node(42, 41, u"Question"), .answer_texts = {u"True", u"False"}});
  w.Question({.base = Base(43, 42, u"Question objects"),
              .type = 2,
              .variable = kVariable,
              .choices = {{.value = u"A"}, {.flags = 2, .value = u"B"}}});
  w.ResultsPage({.plate = Node(44, 40, u"Results"), .objects = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}});
  w.ResultsRow({.base = Base(45, 44, u"Result rows"), .question = 43});
  return w.Build();
}

}  // namespace testsupport
