/*
 * Exercises the title-wide services of CTitleData: page numbering, the page variables drawn from
 * those numbers, creation of built-in and score variables, resetting values, text and XML variable
 * reports, XML escaping, and keeping a single publish-date variable on load. Most tests build a
 * tree in code with Tree, call one service and check plates or variables afterwards. Tests that
 * need runtime answers install an ITitleRuntimeHooks with SetTitleRuntimeHooks before the call and
 * clear it with nullptr right after, since the hooks are locals. NumberPages must run before
 * UpdatePageVariables, and CreateBuiltinVariables before built-in variables are looked up by id.
 */
#include <gtest/gtest.h>

#include "model/CWObject.h"
#include "model/NumberText.h"
#include "model/ObjFormElements.h"
#include "model/StringResource.h"
#include "model/TitleData.h"
#include "model/TitleServices.h"
#include "tests/model/TitleReaderTestSupport.h"
#include "tests/model/VariableTestSupport.h"

namespace title_services_test {

using namespace variabletest;

namespace {

// Builds title trees in code; ids come from the title's counter.
class Tree {
 public:
  // Hands a root plate tagged TITL and named "Course" to the title, so every test tree starts from
  // the same root.
  Tree() {
    auto root = std::make_unique<CPlate>(title, nullptr, tags::TITL, u"Course");
    // The raw pointer is taken before the move, because after it the unique_ptr is empty and the
    // title owns the plate.
    root_ = root.get();
    title.SetRoot(std::move(root));
  }
  CPlate* Root() { return root_; }
  // Appends a new plate under parent and returns it; the static_cast holds because the object
  // appended is always a CPlate.
  CPlate* Add(CBaseObject* parent, ObjectTag tag, std::u16string name = {}) {
    return static_cast<CPlate*>(parent->AppendChild(std::make_unique<CPlate>(title, parent, tag, std::move(name))));
  }
  // Public so tests call the title's services directly; it is declared before root_ and already
  // built when the constructor body runs.
  CTitleData title;

 private:
  CPlate* root_;
};

using Numbers = std::array<std::int32_t, 3>;

// Numbers hold {page in title, page in chapter, page in section}; this tree mixes a sectionless
// chapter, an empty chapter, a chapter with a section and a results plate.
TEST(PageNumbers, ChaptersAndEmptyContainers) {
  Tree tree;
  CPlate* a = tree.Add(tree.Root(), tags::CHAP, u"A");
  CPlate* p1 = tree.Add(a, tags::PAGE);
  CPlate* p2 = tree.Add(a, tags::PAGE);
  CPlate* empty = tree.Add(tree.Root(), tags::CHAP, u"Empty");
  CPlate* b = tree.Add(tree.Root(), tags::CHAP, u"B");
  CPlate* s = tree.Add(b, tags::SECT, u"S");
  CPlate* p3 = tree.Add(s, tags::PAGE);
  CPlate* p4 = tree.Add(s, tags::PAGE);
  CPlate* results = tree.Add(b, tags::TRST);
  tree.title.NumberPages();

  // The list holds containers as well as pages, in tree order, including the results plate that
  // gets no number.
  EXPECT_EQ(tree.title.PageList(), (std::vector<CPlate*>{a, p1, p2, empty, b, s, p3, p4, results}));
  // p1 is first in the title and in A, and A has no section, so its section slot stays 0.
  EXPECT_EQ(p1->page_numbers, (Numbers{1, 1, 0}));
  EXPECT_EQ(p2->page_numbers, (Numbers{2, 2, 0}));
  // An empty chapter is numbered as a page, with the title's own chapter and section counters.
  EXPECT_EQ(empty->page_numbers, (Numbers{3, 1, 1}));
  // Chapter B restarts the chapter count at 1 while the title count goes on from 3 to 4.
  EXPECT_EQ(p3->page_numbers, (Numbers{4, 1, 1}));
  EXPECT_EQ(p4->page_numbers, (Numbers{5, 2, 2}));
  // The results plate is listed but left all zero.
  EXPECT_EQ(results->page_numbers, (Numbers{0, 0, 0}));
  // Containers carry counts rather than positions: A holds 2 pages in its chapter slot and keeps 0
  // in its title slot.
  EXPECT_EQ(a->page_numbers[1], 2);
  EXPECT_EQ(a->page_numbers[0], 0);
  EXPECT_EQ(b->page_numbers[1], 2);
  EXPECT_EQ(s->page_numbers[2], 2);
  // The root's title slot is the title's total: p1, p2, empty, p3 and p4 make 5.
  EXPECT_EQ(tree.Root()->page_numbers[0], 5);
}

// Pages under a frame, or under a test inside a frame, are numbered from 1 within it and are not
// counted in the title's total.
TEST(PageNumbers, FramesAndTestsNumberTheirOwnPages) {
  Tree tree;
  CPlate* f1 = tree.Add(tree.Root(), tags::FRAM);
  CPlate* x = tree.Add(f1, tags::PAGE);
  CPlate* y = tree.Add(f1, tags::PAGE);
  CPlate* f2 = tree.Add(tree.Root(), tags::FRAM);
  CPlate* test = tree.Add(f2, tags::TEST, u"Quiz");
  CPlate* part = tree.Add(test, tags::TSEC, u"Part");
  CPlate* q1 = tree.Add(part, tags::PAGE);
  CPlate* q2 = tree.Add(part, tags::PAGE);
  tree.title.NumberPages();
  // Pages directly in a frame count in the frame's chapter and section counters too.
  EXPECT_EQ(x->page_numbers, (Numbers{1, 1, 1}));
  EXPECT_EQ(y->page_numbers, (Numbers{2, 2, 2}));
  EXPECT_EQ(q1->page_numbers, (Numbers{1, 1, 1}));
  EXPECT_EQ(q2->page_numbers, (Numbers{2, 2, 2}));
  // Each frame records its own page total, 2 apiece, while the root's total stays 0.
  EXPECT_EQ(f1->page_numbers[0], 2);
  EXPECT_EQ(f2->page_numbers[0], 2);
  EXPECT_EQ(tree.Root()->page_numbers[0], 0);
  EXPECT_EQ(tree.title.PageList(), (std::vector<CPlate*>{f1, x, y, f2, test, part, q1, q2}));

  // Another list leaves the title's alone.
  std::vector<CPlate*> own;
  // Numbering from f1 into a caller's list yields only the pages below f1, not f1 itself.
  tree.title.NumberPages(f1, &own, 0, false);
  EXPECT_EQ(own, (std::vector<CPlate*>{x, y}));
  // The title's list still has the 8 entries from the full numbering above.
  EXPECT_EQ(tree.title.PageList().size(), 8u);
}

// Stub hooks in which only DrawQuestionSet does work; the other overrides return neutral values.
class DrawingHooks : public ITitleRuntimeHooks {
 public:
  bool HasRetainSetting(const CBaseObject&) override { return false; }
  std::uint32_t GetTestFlags(const CPlate&) override { return 0; }
  // Draws the test's last page and then its first.
  std::vector<CBaseObject*> DrawQuestionSet(CPlate& test) override {
    ++draws;
    // Returns pointers to plates owned by the test, valid as long as the tree lives.
    return {test.Children().back().get(), test.Children().front().get()};
  }
  void UpdateUnitTimeVariable(CTitleData&) override {}
  std::u16string GetLessonId(const CPlate&) override { return {}; }
  // Counts DrawQuestionSet calls so the test can check the set is drawn exactly once.
  int draws = 0;
};

// With the drawing flag set, NumberPages asks the hooks for the test's pages and lists and numbers
// only the drawn ones, in the drawn order.
TEST(PageNumbers, DrawnTestPagesInDrawingOrder) {
  DrawingHooks hooks;
  // Installed before the tree is numbered and removed at once after, so no later test sees a
  // pointer to these local hooks.
  SetTitleRuntimeHooks(&hooks);
  Tree tree;
  CPlate* test = tree.Add(tree.Root(), tags::TEST, u"Quiz");
  CPlate* first = tree.Add(test, tags::PAGE);
  CPlate* unused = tree.Add(test, tags::PAGE);
  CPlate* last = tree.Add(test, tags::PAGE);
  tree.title.NumberPages(nullptr, nullptr, 1, true);
  SetTitleRuntimeHooks(nullptr);
  EXPECT_EQ(hooks.draws, 1);
  // The list follows the drawing order last, first; the middle page is left out.
  EXPECT_EQ(tree.title.PageList(), (std::vector<CPlate*>{test, last, first}));
  EXPECT_EQ(last->page_numbers[0], 1);
  EXPECT_EQ(first->page_numbers[0], 2);
  // The test's chapter slot counts the 2 drawn pages, not its 3 children.
  EXPECT_EQ(test->page_numbers[1], 2);
  EXPECT_EQ(unused->page_numbers[0], 0);
}

// PinnedTime fixes the clock, so the date and time variables have known text.
TEST(PageVariables, FollowThePageShown) {
  PinnedTime pinned;
  Tree tree;
  CPlate* a = tree.Add(tree.Root(), tags::CHAP, u"A");
  tree.Add(a, tags::PAGE, u"One");
  CPlate* two = tree.Add(a, tags::PAGE, u"Two");
  CPlate* b = tree.Add(tree.Root(), tags::CHAP, u"B");
  CPlate* s = tree.Add(b, tags::SECT, u"S");
  CPlate* three = tree.Add(s, tags::PAGE, u"Three");
  // The built-ins must exist first: UpdatePageVariables writes into them, and value() dereferences
  // the lookup without a null check.
  tree.title.CreateBuiltinVariables(false);
  tree.title.NumberPages();

  auto value = [&](std::int32_t id) { return tree.title.FindVariableById(id)->GetValue(); };
  // For page Two, chapter A has no section, so the section counts are 0 and the section name is
  // empty.
  tree.title.UpdatePageVariables(*two);
  EXPECT_EQ(value(kVarIdPageInTitle), u"2");
  EXPECT_EQ(value(kVarIdPagesInTitle), u"3");
  EXPECT_EQ(value(kVarIdPageInChapter), u"2");
  EXPECT_EQ(value(kVarIdPagesInChapter), u"2");
  EXPECT_EQ(value(kVarIdPageInSection), u"0");
  EXPECT_EQ(value(kVarIdPagesInSection), u"0");
  EXPECT_EQ(value(kVarIdCurrentTitleName), u"Course");
  EXPECT_EQ(value(kVarIdCurrentChapterName), u"A");
  EXPECT_EQ(value(kVarIdCurrentSectionName), u"");
  EXPECT_EQ(value(kVarIdCurrentPageName), u"Two");
  EXPECT_EQ(value(kVarIdCurrentDate), u"October 12, 2009");
  EXPECT_EQ(value(kVarIdCurrentTime), u"6:51 PM");
  EXPECT_EQ(value(kVarIdLessonId), u"A001");

  // Page Three is third in the title, but first in chapter B and in section S.
  tree.title.UpdatePageVariables(*three);
  EXPECT_EQ(value(kVarIdPageInTitle), u"3");
  EXPECT_EQ(value(kVarIdPageInChapter), u"1");
  EXPECT_EQ(value(kVarIdPageInSection), u"1");
  EXPECT_EQ(value(kVarIdPagesInSection), u"1");
  EXPECT_EQ(value(kVarIdCurrentSectionName), u"S");
}

// Creating the built-ins twice, with both flag values, still leaves exactly one variable per row.
TEST(Builtins, AllAddedOnceWithTheirIdsAndFlags) {
  Tree tree;
  tree.title.CreateBuiltinVariables(true);
  tree.title.CreateBuiltinVariables(false);
  ASSERT_EQ(tree.title.Variables().size(), BuiltinVariableRows().size());
  for (const BuiltinVariableRow& row : BuiltinVariableRows()) {
    auto variable = tree.title.FindVariableById(row.id);
    ASSERT_NE(variable, nullptr) << row.id;
    EXPECT_EQ(variable->GetName(), LoadStringResource(row.string_id));
    EXPECT_EQ(variable->GetFlags(), row.flags);
    // Only rows with ids -263 to -254 are bound to the root's id; every other row is unbound.
    const bool keyed = row.id >= -263 && row.id <= -254;
    EXPECT_EQ(variable->GetBoundObjectId(), keyed ? tree.Root()->GetId() : 0) << row.id;
  }
}

// A title variable whose name matches a built-in's, here with other letter case, takes precedence
// over it.
TEST(Builtins, ATitleVariableBlocksTheBuiltin) {
  Tree tree;
  auto own = std::make_shared<CVariable>(tree.title, u"pageintitle", u"7", 0, 0);
  tree.title.AddVariable(own);
  // Adding a variable under a name already in use returns nullptr and adds nothing.
  EXPECT_EQ(tree.title.AddVariable(u"PageInTitle", u"", 0x11020001, tree.Root()->GetId(), -258), nullptr);
  tree.title.CreateBuiltinVariables(false);
  // Built-in creation skips id -258 and leaves the title's own variable with its value and flags.
  EXPECT_EQ(tree.title.FindVariableById(-258), nullptr);
  EXPECT_EQ(tree.title.FindVariableByName(u"PageInTitle", nullptr, u""), own);
  EXPECT_EQ(own->GetValue(), u"7");
  EXPECT_EQ(own->GetFlags(), 0u);
}

// After loading, bound variables are pruned when their object is gone or when they carry no key,
// while unflagged user variables and the form variable stay.
TEST(Builtins, AfterLoadingStaleBoundVariablesArePruned) {
  Tree tree;
  CPlate* page = tree.Add(tree.Root(), tags::PAGE);
  // A real form element gives the form variable an object id that exists in the tree.
  CBaseObject* entry = page->AppendChild(std::make_unique<CCWObject>(tree.title, page, kObjectFormElement));
  entry->SetTag(tags::CWOB);
  auto add = [&](std::u16string name, std::uint32_t flags, std::int32_t key) {
    auto variable = std::make_shared<CVariable>(tree.title, std::move(name), u"", flags, key);
    tree.title.AddVariable(variable);
    return variable;
  };
  // Bound to id 9999, which no object in the tree has, so it is removed.
  add(u"OrphanScore", 0x11010000, 9999);
  // The same flags with key 0 are kept.
  auto unkeyed = add(u"Unkeyed", 0x11010000, 0);
  add(u"LoosePageNumber", 0x20000, 0);
  auto form = add(u"Entry_1", kVarBound | kVarFormValue | kVarRetained, entry->GetId());
  auto user = add(u"User", 0, 0);
  tree.title.CreateBuiltinVariables(false);
  EXPECT_EQ(tree.title.FindVariableByName(u"OrphanScore", nullptr, u""), nullptr);
  EXPECT_EQ(tree.title.FindVariableByName(u"LoosePageNumber", nullptr, u""), nullptr);
  EXPECT_EQ(tree.title.FindVariableByName(u"Unkeyed", nullptr, u""), unkeyed);
  EXPECT_EQ(tree.title.FindVariableByName(u"entry_1", nullptr, u""), form);
  // Built-in creation changes the surviving form variable's flags to this value.
  EXPECT_EQ(form->GetFlags(), 0x15000000u);
  // With OrphanScore removed, Unkeyed is now first; the built-ins do not go in ahead of it.
  EXPECT_EQ(tree.title.Variables().front(), unkeyed);
  EXPECT_NE(tree.title.FindVariableByName(u"User", nullptr, u""), nullptr);
}

// Gives the test named "Survey" a nonzero flag value, and the test below shows such a test gets no
// score variable.
class SurveyHooks : public ITitleRuntimeHooks {
 public:
  bool HasRetainSetting(const CBaseObject&) override { return false; }
  std::uint32_t GetTestFlags(const CPlate& test) override { return test.GetName() == u"Survey" ? 0x100 : 0; }
  std::vector<CBaseObject*> DrawQuestionSet(CPlate&) override { return {}; }
  void UpdateUnitTimeVariable(CTitleData&) override {}
  std::u16string GetLessonId(const CPlate&) override { return u"L7"; }
};

// Sections nested deeper than a name holds: each name runs from the test down to the section,
// cut to the longest variable name, however deep the section lies.
TEST(ScoreVariables, DeepSectionsNamedFromTheirTest) {
  // Hooks are set before the tree is built and cleared right after CreateScoreVariables.
  SurveyHooks hooks;
  SetTitleRuntimeHooks(&hooks);
  Tree tree;
  CPlate* node = tree.Add(tree.Root(), tags::CHAP, u"Outside");
  node = tree.Add(node, tags::TEST, u"Quiz");
  std::vector<CPlate*> sections;
  // 300 nested sections, all named Part, under test Quiz inside chapter Outside; Outside never
  // appears in the names.
  for (int level = 1; level <= 300; ++level) sections.push_back(node = tree.Add(node, tags::TSEC, u"Part"));
  tree.title.CreateScoreVariables(*tree.Root());
  SetTitleRuntimeHooks(nullptr);

  // Builds the full name Quiz, then one _Part per level, then _Score, and cuts it to
  // kMaxVariableNameLength.
  const auto expected = [](int level) {
    std::u16string name = u"Quiz";
    for (int i = 0; i < level; ++i) name += u"_Part";
    name += u"_Score";
    return name.substr(0, kMaxVariableNameLength);
  };
  // Samples shallow, middle and deepest sections, so both names that fit and names that are cut
  // are checked.
  for (const int level : {1, 2, 100, 101, 102, 300}) {
    const CPlate* section = sections[std::size_t(level - 1)];
    std::u16string name;
    for (const auto& variable : tree.title.Variables()) {
      // Looks up the variable bound to this section; name stays empty if none is bound.
      if (variable->GetBoundObjectId() == section->GetId()) name = variable->GetName();
    }
    EXPECT_EQ(name, expected(level)) << level;
  }
}

TEST(ScoreVariables, NamedAfterTestsAndSections) {
  SurveyHooks hooks;
  SetTitleRuntimeHooks(&hooks);
  Tree tree;
  CPlate* quiz = tree.Add(tree.Root(), tags::TEST, u"Quiz 1");
  CPlate* part = tree.Add(quiz, tags::TSEC, u"Part A");
  CPlate* greek = tree.Add(tree.Root(), tags::TEST, u"\u0394\u03bf\u03ba\u03b9\u03bc\u03ae");
  tree.Add(tree.Root(), tags::TEST, u"Survey");
  tree.title.CreateScoreVariables(*tree.Root());
  SetTitleRuntimeHooks(nullptr);

  std::vector<std::u16string> names;
  for (const auto& variable : tree.title.Variables()) names.push_back(variable->GetName());
  // Spaces become underscores, sections follow their test, the Greek name is replaced by the
  // test's id, and Survey gets no variable.
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Quiz_1_Score", u"Quiz_1_Part_A_Score",
                                                u"Test_" + FormatInteger(greek->GetId()) + u"_Score"}));
  auto score = tree.title.Variables()[0];
  // A new score variable starts at "0" and is bound to its test's id.
  EXPECT_EQ(score->GetValue(), u"0");
  EXPECT_EQ(score->GetFlags(), 0x11010000u);
  EXPECT_EQ(score->GetBoundObjectId(), quiz->GetId());
  EXPECT_EQ(tree.title.Variables()[1]->GetBoundObjectId(), part->GetId());

  // A renamed test keeps its score variable under the new name.
  quiz->SetName(u"Final");
  // Running again for the renamed test renames the same shared variable in place instead of adding
  // a second one.
  tree.title.CreateScoreVariables(*quiz);
  EXPECT_EQ(tree.title.Variables()[0], score);
  EXPECT_EQ(score->GetName(), u"Final_Score");
}

// Checks the values ResetVariableValues sets from the environment, from the clock and from form
// elements, and that no variable is left marked changed.
TEST(ResetValues, EnvironmentAndFormValues) {
  PinnedTime pinned;
  SurveyHooks hooks;
  SetTitleRuntimeHooks(&hooks);
  Tree tree;
  CPlate* page = tree.Add(tree.Root(), tags::PAGE);
  auto check_box = std::make_unique<CObjFormRadio>(tree.title, page, tags::CHKB);
  // An initially checked box, so the variable bound to it must take "on" as its initial value.
  check_box->options = kFormRadioInitiallyOn;
  CBaseObject* box = page->AppendChild(std::move(check_box));
  tree.title.CreateBuiltinVariables(false);
  auto form =
      std::make_shared<CVariable>(tree.title, u"Box", u"", kVarSystem | kVarBound | kVarFormValue, box->GetId());
  tree.title.AddVariable(form);
  auto publish = tree.title.FindVariableById(kPublishDateId);
  // A publish date set beforehand must survive the reset.
  publish->SetValue(u"2009");
  tree.title.ResetVariableValues();
  SetTitleRuntimeHooks(nullptr);

  const std::u16string platform_text = tree.title.FindVariableById(kVarIdPlatform)->GetValue();
  // The platform text's first space must begin " version ", and the text must end with a
  // parenthesis.
  EXPECT_EQ(platform_text.find(u" version "), platform_text.find(u' '))
      << std::string(platform_text.begin(), platform_text.end());
  EXPECT_EQ(platform_text.back(), u')');
  EXPECT_EQ(tree.title.FindVariableById(kVarIdBrowserType)->GetValue(), LoadStringResource(57344));
  EXPECT_EQ(tree.title.FindVariableById(kVarIdElapsedTime)->GetElapsedStart(), kMonday);
  EXPECT_EQ(form->GetInitialValue(), u"on");
  EXPECT_EQ(publish->GetValue(), u"2009");
  for (const auto& variable : tree.title.Variables()) EXPECT_FALSE(variable->IsChanged()) << variable->GetId();
}

// Mode 1 adds the TM_ server variables and mode 2 the AICC ones, while user variables and
// built-ins appear in every mode.
TEST(VariableReports, ByLmsMode) {
  Tree tree;
  tree.title.CreateBuiltinVariables(false);
  auto own = std::make_shared<CVariable>(tree.title, u"Sum", u"3 < 4 & 5", 0, 0);
  tree.title.AddVariable(own);
  struct Case {
    std::int32_t mode;
    bool aicc, server;
  };
  for (const Case c : {Case{0, false, false}, Case{1, false, true}, Case{2, true, false}}) {
    tree.title.SetLmsMode(c.mode);
    std::u16string text;
    tree.title.DumpVariablesText(text);
    // The text report writes name=value lines ending in CRLF, empty variables with nothing after
    // the equals sign.
    EXPECT_EQ(text.find(u"AICC_Student_ID=\r\n") != std::u16string::npos, c.aicc) << c.mode;
    EXPECT_EQ(text.find(u"TM_Course_ID=\r\n") != std::u16string::npos, c.server) << c.mode;
    // Text output leaves values unescaped, unlike the XML report.
    EXPECT_NE(text.find(u"Sum=3 < 4 & 5\r\n"), std::u16string::npos);
    EXPECT_NE(text.find(u"PageInTitle=\r\n"), std::u16string::npos);
    std::u16string xml;
    tree.title.DumpVariablesXml(xml, false);
    EXPECT_EQ(xml.find(u"<variablename>AICC_Credit</variablename>") != std::u16string::npos, c.aicc);
    EXPECT_EQ(xml.find(u"<variablename>TM_Student_ID</variablename>") != std::u16string::npos, c.server);
  }
}

// A title with only one variable shows the exact XML layout: tab indentation, CRLF line ends and
// an escaped value.
TEST(VariableReports, XmlLayout) {
  CTitleData title;
  title.AddVariable(std::make_shared<CVariable>(title, u"Sum", u"3 < 4 & 5", 0, 0));
  std::u16string xml;
  title.DumpVariablesXml(xml, false);
  EXPECT_EQ(xml,
            u"<marivelvariables>\r\n\t<variable>\r\n\t\t<variablename>Sum</variablename>\r\n"
            u"\t\t<variablevalue>3 &lt; 4 &amp; 5</variablevalue>\r\n\t</variable>\r\n</marivelvariables>\r\n");
  std::u16string inside;
  // Passing true leaves out the wrapping element, so the output starts with the first indented
  // variable.
  title.DumpVariablesXml(inside, true);
  EXPECT_EQ(inside.find(u"<marivelvariables>"), std::u16string::npos);
  EXPECT_EQ(inside.substr(0, 12), u"\t<variable>\r");
}

// Line breaks in either form become <br />, a lone newline and a tab become numeric references,
// and markup characters become entities.
TEST(EscapeXml, Characters) {
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"a\rb", u"a<br />b"},
      {u"a\r\nb", u"a<br />b"},
      {u"a\nb", u"a&#10;b"},
      {u"\t", u"&#9;"},
      {u"<&>", u"&lt;&amp;&gt;"},
      {u"caf\u00e9 \u00a0", u"caf\u00e9 \u00a0"},
      {u"\u0085", u"&#133;"},
      {u"\u20ac", u"&#8364;"},
      {u"\U0001F600", u"&#128512;"},
      {u"\xd83d", u"&#65533;"},
      {u"\xde00x", u"&#65533;x"},
      {u"\u0001\u001f", u"&#65533;&#65533;"},
      {u"\ufffe\uffff", u"&#65533;&#65533;"},
      {u"\ufffd\u007f", u"&#65533;&#127;"},
  };
  for (const auto& [text, expected] : cases) {
    std::u16string out;
    EscapeXmlText(text, out);
    EXPECT_EQ(out, expected);
  }
}

// The five named entities and decimal or hex references, with x or X, are decoded; anything else
// is kept verbatim.
TEST(UnescapeXml, EntitiesAndReferencesOfCharactersXmlHolds) {
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"a=1&amp;b=2", u"a=1&b=2"},
      {u"&lt;&gt;&quot;&apos;", u"<>\"'"},
      {u"&amp;amp;", u"&amp;"},
      {u"&#38;&#x26;&#X3c;", u"&&<"},
      {u"&#8364;&#x20ac;", u"\u20ac\u20ac"},
      {u"&#128512;", u"\U0001F600"},
      {u"&#10;&#13;&#9;", u"\n\r\t"},
      // What is no escape stays as it stands: text that was never escaped reads as it is.
      {u"a=1&b=2 & c", u"a=1&b=2 & c"},
      {u"&nbsp;&amp", u"&nbsp;&amp"},
      {u"&#;&#x;&#12a;&#", u"&#;&#x;&#12a;&#"},
      // References to what XML cannot hold are not characters.
      {u"&#1;&#xD800;&#xFFFE;&#0;&#x110000;&#999999999;", u"&#1;&#xD800;&#xFFFE;&#0;&#x110000;&#999999999;"},
  };
  // Every case in the table is checked in one pass.
  for (const auto& [text, expected] : cases) EXPECT_EQ(UnescapeXmlText(text), expected);
  // Whatever the escaper writes reads back, but for the line break it writes as markup.
  const std::u16string text = u"<a & b> \"caf\u00e9\" \u20ac \U0001F600 \t\n";
  std::u16string escaped;
  EscapeXmlText(text, escaped);
  EXPECT_EQ(UnescapeXmlText(escaped), text);
}

}  // namespace

namespace {

// Of four loaded entries only two remain: the first PublishDate and Other.
TEST(PublishDate, OnlyTheFirstStays) {
  using namespace readertest;
  // The first already carries the fixed id; a later one of the same name must not get it too.
  TitleWriter writer;
  // The second entry differs from the first only in letter case, and the third repeats the first's
  // id under another name.
  writer.Variables({{.id = -1000, .name = u"PublishDate", .initial = u"first"},
                    {.id = 5, .name = u"publishdate", .initial = u"second"},
                    {.id = -1000, .name = u"x", .initial = u"third"},
                    {.id = 6, .name = u"Other"}});
  CTitleData title;
  // Load also gathers UI messages, which this test leaves unchecked.
  Load(title, writer.Build());
  std::vector<std::u16string> values;
  for (const auto& variable : title.Variables()) {
    if (variable->GetId() == kPublishDateId) values.push_back(variable->GetValue());
  }
  EXPECT_EQ(values, std::vector<std::u16string>{u"first"});
  EXPECT_EQ(title.Variables().size(), 2u);
}

}  // namespace

}  // namespace title_services_test
