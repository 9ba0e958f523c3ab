// The bodies a form submits: name=value lines and the variables XML.
#include <gtest/gtest.h>

#include "model/ObjForm.h"
#include "model/TitleData.h"
#include "model/Variable.h"
#include "platform/win/VirtualClock.h"
#include "tests/model/TitleReaderTestSupport.h"

namespace form_payload_test {

using namespace readertest;

namespace {

// Consecutive ids from 6 to 13. kSecret is bound both by the button inside the group and by the
// entry nested in the object group, and neither may report it in a payload.
enum : std::int32_t { kCity = 6, kColours, kChoice, kAgree, kSolo, kSize, kScore, kSecret };

// A form holding an entry, a list, a drop-down list, a check box, a radio button of its own, a
// radio group with a button, an entry inside an object group (not a child of the form), and
// three extra fields.
void LoadFormTitle(CTitleData& title, std::uint32_t form_flags) {
  TitleWriter w("QZU", 10);
  w.Variables({{.id = kCity, .name = u"city"},
               {.id = kColours, .name = u"colours"},
               {.id = kChoice, .name = u"choice"},
               {.id = kAgree, .name = u"agree"},
               {.id = kSolo, .name = u"solo"},
               {.id = kSize, .name = u"sizevar"},
               {.id = kScore, .name = u"score", .initial = u"87"},
               {.id = kSecret, .name = u"secret"}});
  w.Plate("TITL", TitleNode(1));
  w.Plate("PAGE", Node(2, 1));
  // Extra fields: a literal containing & and a line break, a reference to the declared score
  // variable, and a reference to a variable no one declares.
  w.Object("FORM", w.FormBody({.base = Base(10, 2, u"Order"),
                               .flags = form_flags,
                               .names = {u"course", u"mark", u"missing"},
                               .values = {u"a&b\r\nc", u"VAR(score)", u"VAR(nothing)"}}));
  w.FormElement("ENTY", w.FormElementBody(Base(11, 10, u"city"), {}, {.variable = kCity}, w.FormEntryOwn({})));
  const FormListFields list{.items = {{.text = u"Red"}}};
  w.FormElement("LIST", w.FormElementBody(Base(12, 10, u"colours"), {}, {.variable = kColours}, w.FormListOwn(list)),
                list.Uncounted());
  w.FormElement("COMB", w.FormElementBody(Base(13, 10, u"choice"), {}, {.variable = kChoice}, w.FormListOwn(list)),
                list.Uncounted());
  w.FormElement("CHKB", w.FormElementBody(Base(14, 10, u"agree"), {}, {.variable = kAgree}, w.FormRadioOwn(u"x")));
  w.FormElement("RADO", w.FormElementBody(Base(15, 10, u"solo"), {}, {.variable = kSolo}, w.FormRadioOwn(u"x")));
  w.Object("RGRP", w.RadioGroupBody({.base = Base(16, 10, u"size"), .variable = kSize}));
  // This button's own variable never appears. The group reports "size" through its variable
  // instead.
  w.FormElement("RADO", w.FormElementBody(Base(17, 16, u"L"), {}, {.variable = kSecret}, w.FormRadioOwn(u"L")));
  w.Object("OGRP", w.ObjGroupBody(Base(18, 10, u"inner"), {}));
  // A grandchild of the form through the object group, so the payloads leave it out.
  w.FormElement("ENTY", w.FormElementBody(Base(19, 18, u"hidden"), {}, {.variable = kSecret}, w.FormEntryOwn({})));
  ASSERT_TRUE(Load(title, w.Build()).ok);
}

// Sets the current value, which is what the payloads read.
void Set(CTitleData& title, std::int32_t id, std::u16string value) { title.FindVariableById(id)->SetValue(value); }

// The form is always loaded as object 10.
CObjForm& Form(CTitleData& title) { return *dynamic_cast<CObjForm*>(title.FindObjectById(10)); }

}  // namespace

// Lines follow the form's direct children in order, each as name=value ending in CRLF, followed by
// the extra fields. A line break inside a value comes out as \r\r\n.
TEST(FormPayload, TextLinesInChildOrderThenTheExtraFields) {
  CTitleData title;
  LoadFormTitle(title, 0);
  Set(title, kCity, u"Paris");
  Set(title, kColours, u"Red,Blue");
  Set(title, kSize, u"L");
  Set(title, kScore, u"91");
  // The builder appends, so the prefix already in the string survives.
  std::u16string out = u"kept:";
  Form(title).BuildTextPayload(out, &title);
  // The check box is written with its empty value, the radio button of its own left out; the
  // extra field naming a variable sends its value, one naming none its text.
  EXPECT_EQ(out,
            u"kept:city=Paris\r\ncolours=Red,Blue\r\nchoice=\r\nagree=\r\nsize=L\r\n"
            u"course=a&b\r\r\nc\r\nmark=91\r\nmissing=VAR(nothing)\r\n");
}

// Unlike the text body, the radio button of its own gets an entry here. Score has not been set in
// this test, so mark sends its initial value, 87.
TEST(FormPayload, XmlDocumentOfTheSameValues) {
  CTitleData title;
  LoadFormTitle(title, 0);
  Set(title, kCity, u"Paris");
  Set(title, kSolo, u"on");
  std::u16string out;
  Form(title).BuildXmlPayload(out, &title);
  const auto variable = [](std::u16string_view name, std::u16string_view value) {
    return u"\t<variable>\r\n\t\t<variablename>" + std::u16string(name) + u"</variablename>\r\n\t\t<variablevalue>" +
           std::u16string(value) + u"</variablevalue>\r\n\t</variable>\r\n";
  };
  // An extra field's line break is sent as it is; markup characters are escaped.
  EXPECT_EQ(out, u"<marivelvariables>\r\n" + variable(u"city", u"Paris") + variable(u"colours", u"") +
                     variable(u"choice", u"") + variable(u"agree", u"") + variable(u"solo", u"on") +
                     variable(u"size", u"") + variable(u"course", u"a&amp;b\r\r\nc") + variable(u"mark", u"87") +
                     variable(u"missing", u"VAR(nothing)") + u"</marivelvariables>\r\n");
}

// A value typed into the city entry is traced through both bodies. The text body keeps it
// unchanged except that \r\n becomes \r\r\n. The XML escapes &, < and >, leaves quotes alone, and
// turns the line break into %0A.
TEST(FormPayload, ValuesAsTheyReachEachBody) {
  struct Case {
    std::u16string value;
    std::u16string text_line;  // after "city="
    std::u16string xml_value;
    const char* why;
  };
  const Case cases[] = {
      {u"Paris", u"Paris", u"Paris", "plain text"},
      {u"R&D <b>", u"R&D <b>", u"R&amp;D &lt;b&gt;", "markup is escaped in the XML only"},
      {u"say \"hi\" 'x'", u"say \"hi\" 'x'", u"say \"hi\" 'x'", "quotes stay"},
      {u"one\r\ntwo", u"one\r\r\ntwo", u"one%0Atwo", "a typed line break joins the XML value by %0A"},
      {u"Ωμέγα 東京 café", u"Ωμέγα 東京 café", u"Ωμέγα 東京 café", "letters of any script stay as they are"},
      {u"", u"", u"", "empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    CTitleData title;
    LoadFormTitle(title, 0);
    Set(title, kCity, c.value);
    std::u16string text, xml;
    Form(title).BuildTextPayload(text, &title);
    Form(title).BuildXmlPayload(xml, &title);
    // The city line is first, so cutting at the colours line isolates its value.
    EXPECT_EQ(text.substr(0, text.find(u"\r\ncolours=")), u"city=" + c.text_line);
    const std::u16string open = u"<variablename>city</variablename>\r\n\t\t<variablevalue>";
    // Finds the position just after the opening tags of the city value.
    const std::size_t start = xml.find(open) + open.size();
    EXPECT_EQ(xml.substr(start, xml.find(u"</variablevalue>", start) - start), c.xml_value);
  }
}

// The variable dump is appended only when the form has kFormAddVariables and a title is passed.
// Text goes after the extra fields, and XML goes just before the closing tag.
TEST(FormPayload, TitleVariablesFollowOnlyWithTheFlagAndTheTitle) {
  // The dump holds the time built-ins: on the real clock a second could pass between the dumps.
  platform::VirtualClock clock;
  // Restore sets the previous clock back on leaving the test, even when an ASSERT returns early.
  platform::Clock* previous = platform::SetClock(&clock);
  struct Restore {
    platform::Clock* clock;
    ~Restore() { platform::SetClock(clock); }
  } restore{previous};
  CTitleData title;
  LoadFormTitle(title, kFormAddVariables);
  std::u16string dump_text, dump_xml;
  title.DumpVariablesText(dump_text);
  title.DumpVariablesXml(dump_xml, true);
  ASSERT_FALSE(dump_text.empty());

  std::u16string text, xml, without;
  Form(title).BuildTextPayload(text, &title);
  Form(title).BuildXmlPayload(xml, &title);
  // With a null title there is nothing to dump, even though the flag is set.
  Form(title).BuildTextPayload(without, nullptr);
  EXPECT_TRUE(text.ends_with(u"missing=VAR(nothing)\r\n" + dump_text));
  EXPECT_TRUE(xml.ends_with(u"</variable>\r\n" + dump_xml + u"</marivelvariables>\r\n"));
  EXPECT_TRUE(without.ends_with(u"missing=VAR(nothing)\r\n"));

  // Same title layout without the flag, so no dump is added.
  CTitleData plain;
  LoadFormTitle(plain, 0);
  std::u16string no_flag;
  Form(plain).BuildTextPayload(no_flag, &plain);
  EXPECT_TRUE(no_flag.ends_with(u"missing=VAR(nothing)\r\n"));
}

}  // namespace form_payload_test
