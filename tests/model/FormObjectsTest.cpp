/*
 * Checks that form objects (entries, lists, drop-down lists, radio buttons, check boxes, radio
 * groups and forms) load correctly from titles built with TitleWriter, and that they then behave
 * as the model expects. Most tests go through LoadTitle, which puts the caller's records on page 2
 * and writes a page 3 named "After" behind them. A record read to the wrong length therefore shows
 * up as a missing last child. Other tests cover variable binding, the version 7 packed layouts,
 * the validation search, collected actions, indicator sizes from a swappable glyph source, and the
 * start values that ResetVariableValues takes from stored element state.
 */
#include <gtest/gtest.h>

#include <functional>

#include "model/FormGlyphs.h"
#include "model/NumberText.h"
#include "model/ObjForm.h"
#include "model/ObjFormElements.h"
#include "model/TitleData.h"
#include "model/Variable.h"
#include "tests/model/TitleReaderTestSupport.h"

namespace form_objects_test {

using namespace readertest;

namespace {

// Answer starts as "no", so a validation built with Holds(kAnswer, u"yes") fails until the
// variable is set to "yes".
constexpr std::int32_t kAnswer = 6;  // the variable elements bind in these titles
// Other starts as "yes", so Holds(kOther, u"yes") passes. FindInvalidElement uses this pair to
// make children that pass or fail.
constexpr std::int32_t kOther = 7;

// A validation that holds when the variable holds the text.
ConditionListFields Holds(std::int32_t variable, std::u16string text) {
  // A single enabled equality item, so whether the list holds depends only on the variable's
  // current value at the moment it is checked.
  return {.flags = kConditionsEnabled,
          .items = {{.variable = variable, .literal = std::move(text), .op = kConditionEqual}}};
}

// Jumps to node 3, the page named "After". Tests compare change_item.target with FindObjectById(3)
// to show that the stored id was resolved to the object itself.
ActionItemFields GoToPage3() { return {.type = kActionGoTo, .target_kind = kGoToNode, .target = 3}; }

// A title of the version with the variables 6 ("no") and 7 ("yes"), page 2 and, after
// `records` (written on page 2), page 3.
void LoadTitle(CTitleData& title, std::int32_t version, const std::function<void(TitleWriter&)>& records) {
  // The version selects the record layout the writer produces and the reader expects. The tests
  // run versions 7, 8 and 10.
  TitleWriter writer("QZT", version);
  writer.Variables(
      {{.id = kAnswer, .name = u"Answer", .initial = u"no"}, {.id = kOther, .name = u"Other", .initial = u"yes"}});
  // Title node 1, then page 2 under it, then the caller's records, then page 3, also under node 1.
  // Page 3 is the root's last child only if every form record used exactly its own bytes.
  writer.Plate("TITL", TitleNode(1));
  writer.Plate("PAGE", Node(2, 1));
  records(writer);
  writer.Plate("PAGE", Node(3, 1, u"After"));
  // Any reader message fails the calling test, so the form records must load cleanly as well as
  // successfully.
  const LoadResult result = Load(title, writer.Build());
  EXPECT_TRUE(result.ok);
  EXPECT_TRUE(result.messages.empty());
  // Every record after the form records was found where its length said.
  EXPECT_EQ(ChildNames(*title.GetRoot()).back(), u"After");
}

// Shared by every element kind so that ExpectElementPart can check the common part. It has options
// 0x2, binds to Answer, requires Answer to equal "yes", and has a change action that goes to page
// 3.
const FormElementFields kElement{.options = 0x2,
                                 .validation = Holds(kAnswer, u"yes"),
                                 .variable = kAnswer,
                                 .validation_text = u"Say yes",
                                 .change = GoToPage3()};

// Checks only the fields every form element shares. Left 10 and width 120 come from the content
// part that the calling test wrote.
void ExpectElementPart(const CObjFormBase& element, const CTitleData& title) {
  EXPECT_EQ(element.GetObjectKind(), kObjectFormElement);
  EXPECT_EQ(element.options, 0x2u);
  EXPECT_EQ(element.variable.Get(), title.FindVariableById(kAnswer).get());
  EXPECT_EQ(element.validation.flags, kConditionsEnabled);
  ASSERT_EQ(element.validation.items.size(), 1u);
  EXPECT_EQ(element.validation.items[0]->literal, u"yes");
  EXPECT_EQ(element.validation_text, u"Say yes");
  // FindObjectById is called through a non-const title here, so the const reference is cast away
  // for the lookup.
  EXPECT_EQ(element.change_item.target, const_cast<CTitleData&>(title).FindObjectById(3));
  EXPECT_EQ(element.GetLeft(), 10);
  EXPECT_EQ(element.GetWidth(), 120);
}

}  // namespace

// For each of versions 7, 8 and 10, writes one record of every element tag on page 2 with the same
// content rectangle and kElement, then checks the common part and each kind's own fields.
TEST(FormObjects, ElementRecordsOfEveryKindAcrossVersions) {
  const ContentFields content{.x = 10, .y = 20, .width = 120, .height = 24};
  for (std::int32_t version : {7, 8, 10}) {
    SCOPED_TRACE(version);
    CTitleData title;
    LoadTitle(title, version, [&](TitleWriter& w) {
      w.FormElement("ENTY",
                    w.FormElementBody(Base(10, 2, u"Entry"), content, kElement,
                                      w.FormEntryOwn({.max_length = 12, .default_text = u"type", .background = 0xFF})));
      const FormListFields list{.items = {{.text = u"one"}, {.text = u"two", .selected = 1}}, .background = 0x80};
      // List records pass list.Uncounted() as the number of bytes their stored length leaves
      // uncounted. The next test shows the reader still finds everything.
      w.FormElement("COMB", w.FormElementBody(Base(11, 2, u"Combo"), content, kElement, w.FormListOwn(list)),
                    list.Uncounted());
      w.FormElement("LIST", w.FormElementBody(Base(12, 2, u"List"), content, kElement, w.FormListOwn(list)),
                    list.Uncounted());
      w.FormElement("RADO", w.FormElementBody(Base(13, 2, u"Radio"), content, kElement, w.FormRadioOwn(u"Yes")));
      w.FormElement("CHKB", w.FormElementBody(Base(14, 2, u"Check"), content, kElement, w.FormRadioOwn(u"Agree")));
    });
    const auto* entry = dynamic_cast<CObjFormEntry*>(title.FindObjectById(10));
    ASSERT_NE(entry, nullptr);
    ExpectElementPart(*entry, title);
    EXPECT_EQ(entry->GetElementTag(), tags::ENTY);
    EXPECT_EQ(entry->max_length, 12);
    EXPECT_EQ(entry->default_text, u"type");
    EXPECT_EQ(entry->background, 0xFF);
    // Entries report as resizable, while radio buttons and check boxes do not.
    EXPECT_TRUE(entry->IsResizable());
    // COMB and LIST both load as CObjFormList and differ only in the tag that GetElementTag
    // returns.
    for (const auto& [id, tag] : {std::pair{11, tags::COMB}, std::pair{12, tags::LIST}}) {
      const auto* list = dynamic_cast<CObjFormList*>(title.FindObjectById(id));
      ASSERT_NE(list, nullptr) << id;
      ExpectElementPart(*list, title);
      EXPECT_EQ(list->GetElementTag(), tag);
      ASSERT_EQ(list->items.size(), 2u);
      EXPECT_EQ(list->items[0].text, u"one");
      EXPECT_EQ(list->items[0].selected, 0);
      EXPECT_EQ(list->items[1].text, u"two");
      EXPECT_EQ(list->items[1].selected, 1);
      EXPECT_EQ(list->background, 0x80);
    }
    // RADO and CHKB both load as CObjFormRadio and differ only in tag and label.
    for (const auto& [id, tag, label] : {std::tuple{13, tags::RADO, u"Yes"}, std::tuple{14, tags::CHKB, u"Agree"}}) {
      const auto* radio = dynamic_cast<CObjFormRadio*>(title.FindObjectById(id));
      ASSERT_NE(radio, nullptr) << id;
      ExpectElementPart(*radio, title);
      EXPECT_EQ(radio->GetElementTag(), tag);
      EXPECT_EQ(radio->label, label);
      EXPECT_FALSE(radio->IsResizable());
    }
  }
}

// The stored length of a list record leaves Uncounted() bytes out. The reader must still read
// every entry and the colour after them, and the following record must start in the right place.
TEST(FormObjects, ListEntriesCountFourBytesShortAndTheColourStillFollows) {
  const FormListFields list{.items = {{.text = u"red"}, {.text = u"green", .selected = 1}, {.text = u"blue"}},
                            .background = 0x00C0FFEE};
  // Three entries leave 12 bytes uncounted, four per entry.
  ASSERT_EQ(list.Uncounted(), 12u);
  // The record is last in its chunk too, so the chunk's own length is the short count.
  for (bool last : {false, true}) {
    SCOPED_TRACE(last);
    TitleWriter writer("QZT", 10);
    writer.Plate("TITL", TitleNode(1));
    // Page 3 is written before the list so that node 3 exists as the parent of the form records.
    writer.Plate("PAGE", Node(3, 1, u"After"));
    writer.FormElement("LIST", writer.FormElementBody(Base(10, 3, u"Colours"), {}, {}, writer.FormListOwn(list)),
                       list.Uncounted());
    if (!last)
      writer.FormElement("ENTY",
                         writer.FormElementBody(Base(11, 3, u"Next"), {}, {}, writer.FormEntryOwn({.max_length = 5})));
    CTitleData title;
    const LoadResult result = Load(title, writer.Build());
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(result.messages.empty());
    const auto* loaded = dynamic_cast<CObjFormList*>(title.FindObjectById(10));
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->items.size(), 3u);
    EXPECT_EQ(loaded->items[2].text, u"blue");
    EXPECT_EQ(loaded->items[1].selected, 1);
    // The colour sits after the entries, so reading it correctly means all three entries were
    // consumed.
    EXPECT_EQ(loaded->background, 0x00C0FFEE);
    if (!last) {
      const auto* next = dynamic_cast<CObjFormEntry*>(title.FindObjectById(11));
      ASSERT_NE(next, nullptr);
      EXPECT_EQ(next->max_length, 5);
    }
  }
}

// Edge cases for list entries. In each one the background colour must still be read after the
// entries.
TEST(FormObjects, ListEntryRecords) {
  struct Case {
    const char* what;
    FormListFields list;
    std::vector<std::u16string> texts;
    std::int32_t background;
  };
  const Case cases[] = {
      {"no entries", {.background = 5}, {}, 5},
      {"an entry without text",
       {.items = {{.selected = 1, .text_stored = false}, {.text = u"b"}}, .background = 6},
       {u"", u"b"},
       6},
      {"an empty text", {.items = {{.text = u""}}, .background = 7}, {u""}, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CTitleData title;
    LoadTitle(title, 10, [&](TitleWriter& w) {
      w.FormElement("COMB", w.FormElementBody(Base(10, 2), {}, {}, w.FormListOwn(c.list)), c.list.Uncounted());
    });
    const auto* list = dynamic_cast<CObjFormList*>(title.FindObjectById(10));
    ASSERT_NE(list, nullptr);
    std::vector<std::u16string> texts;
    for (const auto& item : list->items) texts.push_back(item.text);
    EXPECT_EQ(texts, c.texts);
    EXPECT_EQ(list->background, c.background);
  }
}

// Records that end early leave the fields they do not reach at the defaults that a newly
// constructed object has.
TEST(FormObjects, ShortRecordsKeepTheDefaults) {
  CTitleData title;
  LoadTitle(title, 10, [&](TitleWriter& w) {
    // The element part ends after the content part; the entry's own fields are missing.
    Record cut = w.NewRecord();
    cut.ContentPart(w.ContentBody(Base(10, 2, u"Bare")));
    w.FormElement("ENTY", cut);
    // A list whose record ends between its entries: the second one and the colour are left.
    const FormListFields list{.items = {{.text = u"first"}, {.text = u"second"}}, .background = 9};
    const Record body = w.FormElementBody(Base(11, 2, u"Cut list"), {}, {}, w.FormListOwn(list));
    // Size of the second entry's body plus 4 bytes for the background colour. Cutting that many
    // bytes from the end of the full body makes the record end right after the first entry.
    const std::uint32_t second_and_colour = std::uint32_t(w.CheckListItemBody(list.items[1]).Size() + 4);
    Record head = w.NewRecord();
    head.Raw(Bytes(body.Data().begin(), body.Data().end() - second_and_colour));
    // The 4 uncounted bytes match the single entry that remains, at four per entry.
    w.FormElement("LIST", head, 4);
  });
  const auto* entry = dynamic_cast<CObjFormEntry*>(title.FindObjectById(10));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->GetName(), u"Bare");
  // max_length 40 and background -1 are the same defaults that NewFormsHaveTheirDefaults sees on a
  // freshly constructed entry.
  EXPECT_EQ(entry->max_length, 40);
  EXPECT_EQ(entry->background, -1);
  EXPECT_EQ(entry->options, 0u);
  EXPECT_EQ(entry->variable.Get(), nullptr);
  const auto* list = dynamic_cast<CObjFormList*>(title.FindObjectById(11));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->items.size(), 1u);
  EXPECT_EQ(list->items[0].text, u"first");
  // The colour was cut off, so the default -1 remains.
  EXPECT_EQ(list->background, -1);
}

// Ids 6 and 7 bind to those variables. An id of 0, a negative id, or an id that no variable has
// (99) leaves the binding empty. This holds for an entry's variable, a radio group's variable and
// a form's reply variable alike.
TEST(FormObjects, BoundVariables) {
  struct Case {
    std::int32_t stored;
    std::int32_t bound;  // 0: none
  };
  // A bound value of 0 means that no variable is expected.
  const Case cases[] = {{kAnswer, kAnswer}, {kOther, kOther}, {0, 0}, {-1, 0}, {99, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    CTitleData title;
    LoadTitle(title, 10, [&](TitleWriter& w) {
      w.FormElement("ENTY", w.FormElementBody(Base(10, 2), {}, {.variable = c.stored}, w.FormEntryOwn({})));
      w.Object("RGRP", w.RadioGroupBody({.base = Base(11, 2), .variable = c.stored}));
      w.Object("FORM", w.FormBody({.base = Base(12, 2), .reply = c.stored}));
    });
    const CVariable* expected = c.bound ? title.FindVariableById(c.bound).get() : nullptr;
    EXPECT_EQ(dynamic_cast<CObjFormEntry&>(*title.FindObjectById(10)).variable.Get(), expected);
    EXPECT_EQ(dynamic_cast<CObjFormRadioGroup&>(*title.FindObjectById(11)).variable.Get(), expected);
    EXPECT_EQ(dynamic_cast<CObjForm&>(*title.FindObjectById(12)).reply_variable.Get(), expected);
  }
}

// In version 7 the high flag bits are used up to choose the transitions, only the low bits stay in
// group_flags, and the out delay and speed come from the packed fields. From version 8 on, the
// flags are kept whole and the written transition (5, 6, 1, 2) applies.
TEST(FormObjects, RadioGroupsInBothLayouts) {
  struct Case {
    std::int32_t version;
    std::uint32_t flags;  // stored, the packed bits included in version 7
    std::uint32_t kept;
    std::int32_t in_effect, out_effect, out_delay, out_speed;
  };
  const Case cases[] = {
      {7, 0x800000 | 0x3, 0x3, 0, 28, 3, 4},  // out, bottom
      {7, 0x10000, 0, 30, 0, 0, 10},
      {7, 0x3, 0x3, 0, 0, 0, 10},
      {8, 0x800003, 0x800003, 5, 6, 1, 2},  // no packed bits from version 8 on
      {10, 0x1, 0x1, 5, 6, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    CTitleData title;
    LoadTitle(title, c.version, [&](TitleWriter& w) {
      w.Object("RGRP",
               w.RadioGroupBody({.base = Base(10, 2, u"Group"),
                                 .transition = {.in_effect = 5, .out_effect = 6, .out_delay = 1, .out_speed = 2},
                                 .packed = {.in_delay = 9, .in_speed = 8, .out_delay = 3, .out_speed = 4},
                                 .flags = c.flags,
                                 .validation = Holds(kAnswer, u"yes"),
                                 .variable = kAnswer,
                                 .validation_text = u"Pick one",
                                 .change = GoToPage3()}));
      // A radio button whose parent is the group, so the group has exactly one child, "Member".
      w.FormElement("RADO", w.FormElementBody(Base(11, 10, u"Member")));
    });
    auto* group = dynamic_cast<CObjFormRadioGroup*>(title.FindObjectById(10));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetName(), u"Group");
    EXPECT_EQ(group->group_flags, c.kept);
    using enum TransitionDirection;
    EXPECT_EQ(group->GetTransitionType(In), c.in_effect);
    EXPECT_EQ(group->GetTransitionType(Out), c.out_effect);
    EXPECT_EQ(group->GetTransitionDelay(Out), c.out_delay);
    EXPECT_EQ(group->GetTransitionSpeed(Out), c.out_speed);
    EXPECT_EQ(group->variable.Get(), title.FindVariableById(kAnswer).get());
    EXPECT_EQ(group->validation.items.size(), 1u);
    EXPECT_EQ(group->validation_text, u"Pick one");
    EXPECT_EQ(group->change_item.target, title.FindObjectById(3));
    EXPECT_EQ(ChildNames(*group), std::vector<std::u16string>{u"Member"});
    // The member's hide transition is the group's.
    const auto* member = dynamic_cast<CCWObject*>(title.FindObjectById(11));
    // The member has no transition of its own written, yet it reports the group's out effect for
    // the case.
    EXPECT_EQ(member->GetTransitionType(Out), c.out_effect);
  }
}

// As with radio groups, version 7 takes high flag bits for the show transition (0x40000 | 0x42
// keeps 0x42). Later versions keep the flags whole and use the written effect 4.
TEST(FormObjects, FormsInBothLayouts) {
  struct Case {
    std::int32_t version;
    std::uint32_t flags;
    std::uint32_t kept;
    std::int32_t in_effect;
    std::u16string subject;
  };
  const Case cases[] = {
      // Version 7 stores no subject: the text after the record is not taken for one.
      {7, 0x40000 | 0x42, 0x42, 24, u"Form Submit"},
      {8, 0x42, 0x42, 4, u"Feedback"},
      {10, 0x21, 0x21, 4, u"Feedback"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    CTitleData title;
    LoadTitle(title, c.version, [&](TitleWriter& w) {
      Record body = w.FormBody({.base = Base(10, 2, u"Form"),
                                .transition = {.in_effect = 4},
                                .packed = {.in_delay = 1, .in_speed = 2},
                                .address = u"mailto:VAR(Other)",
                                .flags = c.flags,
                                .names = {u"course", u"unit"},
                                .values = {u"101", u"3"},
                                .reply = kOther,
                                .change = GoToPage3(),
                                .subject = u"Feedback"});
      // The extra string is appended inside the form record after the fields that version 7 reads.
      // The loader must skip it, and LoadTitle's check that "After" comes last confirms that it
      // did.
      if (c.version < 8) body.String(u"Feedback");
      w.Object("FORM", body);
    });
    auto* form = dynamic_cast<CObjForm*>(title.FindObjectById(10));
    ASSERT_NE(form, nullptr);
    // The address is kept as written; the VAR(Other) reference is not expanded at load.
    EXPECT_EQ(form->submit_address, u"mailto:VAR(Other)");
    EXPECT_EQ(form->form_flags, c.kept);
    EXPECT_EQ(form->GetTransitionType(TransitionDirection::In), c.in_effect);
    EXPECT_EQ(form->field_names, (std::vector<std::u16string>{u"course", u"unit"}));
    EXPECT_EQ(form->field_values, (std::vector<std::u16string>{u"101", u"3"}));
    EXPECT_EQ(form->reply_variable.Get(), title.FindVariableById(kOther).get());
    EXPECT_EQ(form->change_item.target, title.FindObjectById(3));
    EXPECT_EQ(form->subject, c.subject);
  }
}

// Objects constructed directly, without loading, carry the defaults that short records fall back
// to.
TEST(FormObjects, NewFormsHaveTheirDefaults) {
  CTitleData title;
  CObjForm form(title, nullptr);
  EXPECT_EQ(form.GetTag(), tags::FORM);
  EXPECT_EQ(form.form_flags, 0x21u);
  EXPECT_EQ(form.subject, u"Form Submit");
  CObjFormRadioGroup group(title, nullptr);
  EXPECT_EQ(group.GetTag(), tags::RGRP);
  CObjFormEntry entry(title, nullptr);
  EXPECT_EQ(entry.GetElementTag(), tags::ENTY);
  EXPECT_EQ(entry.max_length, 40);
  EXPECT_EQ(entry.background, -1);
}

// The search returns the first failing child in child order, whether it is a radio group or an
// element. Children of nested object groups are skipped.
TEST(FormObjects, FindInvalidElement) {
  // The children of the form: "G" radio groups, "E" entries, "N" an entry inside an object
  // group; a lower-case letter fails its validation.
  struct Case {
    const char* children;
    const char16_t* invalid;  // the name found, or none
  };
  const Case cases[] = {
      {"gEe", u"0"},  // the failing radio group before the failing element
      {"Ege", u"1"}, {"EGe", u"2"}, {"EGE", nullptr}, {"n", nullptr},  // elements of nested groups are not looked at
      {"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.children);
    CTitleData title;
    LoadTitle(title, 10, [&](TitleWriter& w) {
      w.Object("FORM", w.FormBody({.base = Base(10, 2, u"Form")}));
      std::int32_t id = 20;
      for (const char* p = c.children; *p; ++p, ++id) {
        // Each child is named by its position as a digit, so the third child is "2".
        const std::u16string name(1, char16_t(u'0' + (p - c.children)));
        // Lower-case letters sort after upper-case ones, so this comparison picks the failing
        // children.
        const bool fails = *p >= 'a';
        // Answer holds "no", Other "yes".
        const ConditionListFields validation = Holds(fails ? kAnswer : kOther, u"yes");
        if (*p == 'g' || *p == 'G') {
          w.Object("RGRP", w.RadioGroupBody({.base = Base(id, 10, name), .validation = validation}));
        } else if (*p == 'n') {
          // The object group takes the position's id, and its entry gets 100 plus that id, so the
          // entry is a grandchild of the form.
          w.Group("OGRP", Base(id, 10));
          w.FormElement(
              "ENTY", w.FormElementBody(Base(100 + id, id, name), {}, {.validation = validation}, w.FormEntryOwn({})));
        } else {
          w.FormElement("ENTY",
                        w.FormElementBody(Base(id, 10, name), {}, {.validation = validation}, w.FormEntryOwn({})));
        }
      }
    });
    auto* form = dynamic_cast<CObjForm*>(title.FindObjectById(10));
    ASSERT_NE(form, nullptr);
    const CBaseObject* invalid = form->FindInvalidElement();
    if (c.invalid) {
      ASSERT_NE(invalid, nullptr);
      EXPECT_EQ(invalid->GetName(), c.invalid);
    } else {
      EXPECT_EQ(invalid, nullptr);
    }
  }
}

// Validity is checked against the variable's current value at each call. Setting Answer to "yes"
// after loading turns the invalid entry valid.
TEST(FormObjects, ValidationFollowsTheBoundVariable) {
  CTitleData title;
  LoadTitle(title, 10, [&](TitleWriter& w) {
    w.Object("FORM", w.FormBody({.base = Base(10, 2, u"Form")}));
    w.FormElement("ENTY", w.FormElementBody(Base(11, 10, u"Entry"), {}, kElement, w.FormEntryOwn({})));
  });
  auto& form = dynamic_cast<CObjForm&>(*title.FindObjectById(10));
  const auto& entry = dynamic_cast<CObjFormEntry&>(*title.FindObjectById(11));
  EXPECT_EQ(form.FindInvalidElement(), &entry);
  // The entry is const, but its variable is reached through a non-const pointer, so the value can
  // be changed here.
  entry.variable.Get()->SetValue(u"yes");
  EXPECT_EQ(form.FindInvalidElement(), nullptr);
}

// Action children come first, each owned by its action object, and then the element's own
// change_item, owned by the element.
TEST(FormObjects, ChangeActionComesAfterTheActionChildren) {
  CTitleData title;
  LoadTitle(title, 10, [&](TitleWriter& w) {
    w.FormElement("CHKB", w.FormElementBody(Base(10, 2, u"Check"), {}, kElement, w.FormRadioOwn(u"Agree")));
    w.Action(Base(11, 10, u"On click"));
  });
  auto& element = dynamic_cast<CObjFormRadio&>(*title.FindObjectById(10));
  std::vector<CActionItem*> items;
  std::vector<CBaseObject*> owners;
  element.CollectActionItems(items, owners);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(owners[0], title.FindObjectById(11));
  EXPECT_EQ(items[1], &element.change_item);
  EXPECT_EQ(owners[1], &element);
}

// Each indicator dimension is the larger of the on and off glyph sizes, but never less than 19.
// For example, radio {16,16} and {24,22} give 24 by 22, and check {20,30} and {12,31} give 20 by
// 31, while {40,5} with {} gives width 40 and height 19.
TEST(FormObjects, IndicatorSizes) {
  class Glyphs : public FormGlyphSource {
   public:
    // Indexed by the glyph's integer value. The test fills slots 0 to 3 as radio on, radio off,
    // check on and check off.
    GlyphSize Size(FormGlyph glyph) const override { return sizes[int(glyph)]; }
    GlyphSize sizes[4]{};
  };
  struct Case {
    GlyphSize radio_on, radio_off, check_on, check_off;
    std::int32_t radio_width, radio_height, check_width, check_height;
  };
  const Case cases[] = {
      {{16, 16}, {24, 22}, {}, {}, 24, 22, 19, 19},
      {{}, {}, {}, {}, 19, 19, 19, 19},
      {{19, 10}, {}, {20, 30}, {12, 31}, 19, 19, 20, 31},
      {{}, {40, 5}, {1, 1}, {}, 40, 19, 19, 19},
  };
  for (const Case& c : cases) {
    Glyphs glyphs;
    glyphs.sizes[0] = c.radio_on;
    glyphs.sizes[1] = c.radio_off;
    glyphs.sizes[2] = c.check_on;
    glyphs.sizes[3] = c.check_off;
    // The source is global. The previous one is returned and restored after each case so that
    // other tests see unchanged state.
    const FormGlyphSource* previous = SetFormGlyphSource(&glyphs);
    EXPECT_EQ(GetRadioIndicatorWidth(), c.radio_width);
    EXPECT_EQ(GetRadioIndicatorHeight(), c.radio_height);
    EXPECT_EQ(GetCheckIndicatorWidth(), c.check_width);
    EXPECT_EQ(GetCheckIndicatorHeight(), c.check_height);
    SetFormGlyphSource(previous);
  }
  // Without a source no picture is loaded.
  const FormGlyphSource* previous = SetFormGlyphSource(nullptr);
  EXPECT_EQ(GetRadioIndicatorWidth(), 19);
  EXPECT_EQ(GetCheckIndicatorHeight(), 19);
  SetFormGlyphSource(previous);
}

// At the start of a run a bound form variable takes its element's stored state.
TEST(FormObjects, StoredValuesStartTheBoundVariables) {
  struct Case {
    std::int32_t element;
    const char16_t* expected;
    const char* why;
  };
  // A drop-down list with nothing selected keeps "keep", while a list with nothing selected gives
  // an empty value. A button inside a group stays empty because the group reports its first button
  // that is on, here "Second".
  const Case cases[] = {
      {10, u"on", "a check box stored as checked"},
      {11, u"", "a check box stored as unchecked"},
      {12, u"on", "a radio button of its own stored as on"},
      {13, u"Second", "a radio group gives its first button stored as on"},
      {14, u"", "a button inside a group reports through the group"},
      {16, u"", "a radio group with no button on"},
      {20, u"Green", "a drop-down list gives its first selected entry"},
      {21, u"keep", "a drop-down list with nothing selected keeps the initial value"},
      {22, u"Green", "a single-choice list gives only its first selected entry"},
      {23, u"Green,Blue", "a multiple-choice list joins its selected entries"},
      {24, u"", "a list with nothing selected"},
      {30, u"Default text", "an entry gives its default text"},
      {41, u"", "a check box inside a question reports through the question"},
  };
  TitleWriter w("QZU", 10);
  std::vector<VarFields> variables;
  for (const Case& c : cases) {
    // Every element gets its own variable, id 100 plus the element id, starting as "keep". An
    // expected value of "keep" therefore shows that the start value was left untouched.
    variables.push_back({.id = 100 + c.element,
                         .name = u"v" + FormatInteger(c.element),
                         .initial = u"keep",
                         .flags = 0x15000000,
                         .bound = c.element});
  }
  w.Variables(variables);
  w.Plate("TITL", TitleNode(1));
  w.Plate("PAGE", Node(2, 1));
  // Writes a radio button or check box. kFormRadioInitiallyOn in options marks it as stored in the
  // on state.
  const auto radio = [&](std::string_view tag, std::int32_t id, std::int32_t parent, std::uint32_t options,
                         std::u16string name = u"") {
    w.FormElement(tag,
                  w.FormElementBody(Base(id, parent, std::move(name)), {}, {.options = options}, w.FormRadioOwn(u"x")));
  };
  const auto list = [&](std::string_view tag, std::int32_t id, std::uint32_t options,
                        std::vector<std::int32_t> selected) {
    FormListFields fields{.items = {{.text = u"Red"}, {.text = u"Green"}, {.text = u"Blue"}}};
    // Selection flags apply to Red, Green and Blue in order, so {0, 1, 1} selects Green and Blue.
    for (std::size_t i = 0; i < selected.size(); ++i) fields.items[i].selected = selected[i];
    w.FormElement(tag, w.FormElementBody(Base(id, 2), {}, {.options = options}, w.FormListOwn(fields)),
                  fields.Uncounted());
  };
  radio("CHKB", 10, 2, kFormRadioInitiallyOn);
  radio("CHKB", 11, 2, 0);
  radio("RADO", 12, 2, kFormRadioInitiallyOn);
  w.Object("RGRP", w.RadioGroupBody({.base = Base(13, 2)}));
  radio("RADO", 14, 13, 0, u"First");
  radio("RADO", 15, 13, kFormRadioInitiallyOn, u"Second");
  w.Object("RGRP", w.RadioGroupBody({.base = Base(16, 2)}));
  radio("RADO", 17, 16, 0, u"Off");
  list("COMB", 20, 0, {0, 1, 1});
  list("COMB", 21, 0, {});
  list("LIST", 22, 0, {0, 1, 1});
  // With kFormListMultiSelect the selected entries are joined with commas. Without it, only the
  // first selected entry is used.
  list("LIST", 23, kFormListMultiSelect, {0, 1, 1});
  list("LIST", 24, kFormListMultiSelect, {});
  w.FormElement("ENTY", w.FormElementBody(Base(30, 2), {}, {}, w.FormEntryOwn({.default_text = u"Default text"})));
  // The question holds check box 41, which reports through the question rather than by itself.
  w.Question({.base = Base(40, 2)});
  radio("CHKB", 41, 40, kFormRadioInitiallyOn);
  CTitleData title;
  ASSERT_TRUE(Load(title, w.Build()).messages.empty());
  // Runs the start-of-run step. The test then reads each variable's initial value, not its current
  // value.
  title.ResetVariableValues();
  for (const Case& c : cases) {
    const auto variable = title.FindVariableById(100 + c.element);
    ASSERT_NE(variable, nullptr) << c.why;
    EXPECT_EQ(variable->GetInitialValue(), c.expected) << c.why;
  }
}

}  // namespace form_objects_test
