/*
 * Checks that the content records of buttons, images, documents, equations, IPIX objects, other
 * objects and object groups load from titles built in memory. Each test writes a title with
 * TitleWriter, loads it into a CTitleData and finds the object by id. LoadRecord does the shared
 * work for records that have a content body; the group test builds its own title. The expectations
 * compare the loaded fields with what was written, covering how the layout differs between file
 * versions and which resource ids resolve.
 */
#include <gtest/gtest.h>

#include "model/ObjButton.h"
#include "model/ObjGroup.h"
#include "model/ObjSimpleRecords.h"
#include "tests/model/TitleReaderTestSupport.h"

namespace obj_records_test {

using namespace readertest;

namespace {

// Resources 65, 66 and 67 (packaged, so they are kept), page 2, and the object 10 of the kind.
template <typename T>
T* LoadRecord(CTitleData& title, std::int32_t version, std::uint32_t kind,
              const std::function<Record(const TitleWriter&)>& own, ContentFields content = {.resource = 67}) {
  // The writer's version sets the record layout, so the reader has to follow the same version to
  // stay in step.
  TitleWriter writer("QZT", version);
  writer.Resources({{.id = 65, .offset = 100}, {.id = 66, .offset = 200}, {.id = 67, .offset = 300}});
  writer.Plate("TITL", TitleNode(1));
  writer.Plate("PAGE", Node(2, 1));
  writer.Content(kind, writer.ContentBody(Base(10, 2, u"Object"), content, own(writer)));
  // Page 3 is written after the object. Finding it later shows that the reader used exactly the
  // object's record and did not run over into the next one.
  writer.Plate("PAGE", Node(3, 1, u"After"));
  // EXPECT is used rather than ASSERT because this helper returns a value; a failure is still
  // recorded against the calling test.
  EXPECT_TRUE(Load(title, writer.Build()).messages.empty());
  EXPECT_NE(title.FindObjectById(3), nullptr);
  // The cast gives null when the record loaded as another class, so each caller asserts non-null
  // before using the result.
  return dynamic_cast<T*>(title.FindObjectById(10));
}

// An unresolved or empty reference reads as 0, so a test can compare ids without checking for null
// first.
std::int32_t IdOf(const CResRef& ref) { return ref.Get() ? ref.Get()->GetId() : 0; }

}  // namespace

TEST(ObjRecords, ButtonAcrossVersions) {
  // The version 1 case is kept apart below, because it lacks the trailing click-item fields and
  // the data block.
  for (std::int32_t version : {1, 2, 7, 8, 9, 10}) {
    SCOPED_TRACE(version);
    CTitleData title;
    const ButtonFields fields{.strip = 1,
                              .click = {.type = kActionGoTo,
                                        .target_kind = kGoToNode,
                                        .target = 3,
                                        .text = u"t",
                                        .resource = 66,
                                        .new_window = 1,
                                        .window_width = 320},
                              .down = 65,
                              .over = 66,
                              .reserved = 9,
                              .invisible = 1,
                              .data = Bytes{1, 2, 3}};
    const CObjButton* button = LoadRecord<CObjButton>(title, version, kObjectButton,
                                                      [&](const TitleWriter& w) { return w.ButtonOwn(fields); });
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->strip_flag, 1);
    // The button's own resource comes from the content fields (67 by default in LoadRecord), not
    // from the button fields.
    EXPECT_EQ(IdOf(button->GetResourceRef()), 67);
    EXPECT_EQ(IdOf(button->down_image), 65);
    EXPECT_EQ(IdOf(button->over_image), 66);
    EXPECT_EQ(button->reserved, 9);
    EXPECT_EQ(button->invisible_flag, 1);
    const CActionItem& click = button->click_item;
    EXPECT_EQ(click.action_type, kActionGoTo);
    EXPECT_EQ(click.target_kind, kGoToNode);
    // Page 3 is written after the button, so the click target resolves to a real object only when
    // targets are bound after the whole title has loaded.
    EXPECT_EQ(click.target, title.FindObjectById(3));
    EXPECT_EQ(click.text, u"t");
    EXPECT_EQ(IdOf(click.resource), 66);
    EXPECT_EQ(click.new_window, 1u);
    EXPECT_TRUE(button->HasClickAction());
    // A button built without a record lies on top (see ObjRecords.ImageDocumentEquation), but a
    // loaded one reports the stored value instead.
    EXPECT_FALSE(button->IsOnTop());  // as stored
    if (version == 1) {
      // The rest of the click item keeps its defaults; there is no data block.
      EXPECT_EQ(click.window_width, -1);
      EXPECT_TRUE(click.conditions.items.empty());
      EXPECT_EQ(button->data_block, nullptr);
    } else {
      EXPECT_EQ(click.window_width, 320);
      ASSERT_NE(button->data_block, nullptr);
      EXPECT_EQ(button->data_block->size(), 7u);
    }
  }
}

TEST(ObjRecords, SampleButtonWithoutDataBlock) {
  CTitleData title;
  const ActionItemFields click{.type = kActionGoTo, .target_kind = kGoToNextPage, .text = u"to the next page.."};
  // The three body sizes, 126, 130 and 132 bytes, are fixed first. This way the hand-built record
  // below ends exactly after its four trailing ints and leaves no room for a data block.
  ASSERT_EQ(TitleWriter("QZT", 10).ActionItemBody(click).Size(), 126u);
  const ActionItemFields sample{.type = kActionGoTo, .target_kind = kGoToNextPage, .text = u"to the next page now.."};
  ASSERT_EQ(TitleWriter("QZT", 10).ActionItemBody(sample).Size(), 130u);
  const ActionItemFields exact{.type = kActionGoTo, .target_kind = kGoToNextPage, .text = u"to the next page now...."};
  ASSERT_EQ(TitleWriter("QZT", 10).ActionItemBody(exact).Size(), 132u);
  const CObjButton* button = LoadRecord<CObjButton>(title, 10, kObjectButton, [&](const TitleWriter& w) {
    // The record is built by hand: a leading 0, the action item, then 65 and 65, which load as the
    // down and over images, and two zeros.
    return w.NewRecord().Int(0).Append(w.ActionItemBody(exact)).Int(65).Int(65).Int(0).Int(0);
  });
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->click_item.target_kind, kGoToNextPage);
  EXPECT_EQ(IdOf(button->down_image), 65);
  EXPECT_EQ(IdOf(button->over_image), 65);
  EXPECT_EQ(button->data_block, nullptr);
  std::vector<CActionItem*> items;
  std::vector<CBaseObject*> owners;
  // The const_cast is needed because LoadRecord returned a const pointer here. The button reports
  // its one click item with itself as the owner.
  const_cast<CObjButton*>(button)->CollectActionItems(items, owners);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(owners[0], button);
}

TEST(ObjRecords, ButtonImagesAreDropped) {
  CTitleData title;
  CObjButton* button = LoadRecord<CObjButton>(title, 10, kObjectButton, [](const TitleWriter& w) {
    return w.ButtonOwn({.click = {.resource = 65}, .down = 65, .over = 66});
  });
  ASSERT_NE(button, nullptr);
  // Removing resource 65 from the root clears every reference to it in the tree: the down image
  // and the click item's resource both go, while 66 stays.
  RemoveResourceReferences(*title.GetRoot(), *title.FindResourceById(65));
  EXPECT_EQ(button->down_image.Get(), nullptr);
  EXPECT_EQ(button->click_item.resource.Get(), nullptr);
  EXPECT_EQ(IdOf(button->over_image), 66);
}

TEST(ObjRecords, ImageDocumentEquation) {
  CTitleData title;
  const CObjImage* image = LoadRecord<CObjImage>(title, 10, kObjectImage, [](const TitleWriter& w) {
    return w.ImageOwn({.word = 3, .reference = {.id = 8, .kind = 2, .texts = {u"x"}}, .data = {9, 9}});
  });
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->word, 3);
  EXPECT_EQ(image->reference.GetId(), 8);
  EXPECT_EQ(image->reference.GetText(0), u"x");
  ASSERT_NE(image->data_block, nullptr);
  // A loaded image keeps its stored value. The objects below, made without a record, show the
  // defaults instead: images, equations and buttons keep their aspect and documents do not.
  EXPECT_FALSE(image->KeepsAspect());  // as stored
  // Made without a record, images, equations and buttons keep their aspect; buttons lie on top.
  EXPECT_TRUE(CObjImage(title, nullptr).KeepsAspect());
  EXPECT_TRUE(CObjEquation(title, nullptr).KeepsAspect());
  EXPECT_TRUE(CObjButton(title, nullptr).KeepsAspect());
  EXPECT_TRUE(CObjButton(title, nullptr).IsOnTop());
  EXPECT_FALSE(CObjDocument(title, nullptr).KeepsAspect());

  CTitleData title2;
  const CObjDocument* document = LoadRecord<CObjDocument>(title2, 9, kObjectDocument, [](const TitleWriter& w) {
    return w.DocumentOwn({.id = 4, .texts = {u"a", u"b"}});
  });
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(document->reference.GetText(1), u"b");

  CTitleData title3;
  const CObjEquation* equation =
      LoadRecord<CObjEquation>(title3, 7, kObjectEquation, [](const TitleWriter& w) { return w.EquationOwn(66); });
  ASSERT_NE(equation, nullptr);
  // The equation's source resolves through the same resource table as the content resource.
  EXPECT_EQ(IdOf(equation->source), 66);
  // Both the content resource 67 and the source 66 come out with the kOnDisk flag set.
  EXPECT_TRUE(equation->GetResource()->GetFlags() & CRes::kOnDisk);
  EXPECT_TRUE(equation->source.Get()->GetFlags() & CRes::kOnDisk);
}

TEST(ObjRecords, IpixAndOtherSkipUnknownResources) {
  CTitleData title;
  const CObjIPIX* ipix = LoadRecord<CObjIPIX>(title, 10, kObjectIpix, [](const TitleWriter& w) {
    // Only 65, 66 and 67 exist in the resource table. Of 65, 99, 66 and 0, ids 99 and 0 are
    // dropped, and 65 and 66 keep their order.
    return w.IpixOwn({.reference = {.id = 1}, .word = 2, .resources = {65, 99, 66, 0}});
  });
  ASSERT_NE(ipix, nullptr);
  ASSERT_EQ(ipix->resources.size(), 2u);
  EXPECT_EQ(IdOf(ipix->resources[1]), 66);
  EXPECT_TRUE(ipix->IsControlHosted());

  CTitleData title2;
  const CObjOther* other = LoadRecord<CObjOther>(title2, 8, kObjectOther, [](const TitleWriter& w) {
    return w.OtherOwn({.first = u"<applet>",
                       .second = u"s",
                       .sub_kind = 13,
                       .names = {u"n1", u"n2"},
                       .values = {u"v1"},
                       .resources = {98, 67},
                       .reserved = 5});
  });
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->first_text, u"<applet>");
  EXPECT_EQ(other->sub_kind, 13);
  // There are two names and one value. Each list keeps its own written length; the two are not
  // paired or padded.
  EXPECT_EQ(other->parameter_names, (std::vector<std::u16string>{u"n1", u"n2"}));
  EXPECT_EQ(other->parameter_values, std::vector<std::u16string>{u"v1"});
  // Of the resources 98 and 67, only 67 exists, so one reference is kept.
  ASSERT_EQ(other->resources.size(), 1u);
  EXPECT_EQ(other->reserved, 5);
}

TEST(ObjRecords, OtherSubKinds) {
  CTitleData title;
  CObjOther other(title, nullptr);
  // Which sub-kinds 0 to 13 count as visual, indexed by sub-kind. Each one must also have a
  // non-empty name.
  const bool visual[] = {true, false, true, true, true, true, true, false, false, true, false, true, true, false};
  for (std::int32_t kind = 0; kind < 14; ++kind) {
    other.sub_kind = kind;
    EXPECT_EQ(other.IsVisual(), visual[kind]) << kind;
    EXPECT_FALSE(CObjOther::SubKindName(kind).empty());
  }
  EXPECT_EQ(CObjOther::SubKindName(13), u"bottomfilescript");
  other.sub_kind = 99;
  // A transition is set, but sub-kind 99 reports the type as 0. Sub-kind 3, which is visual,
  // reports the 4 that was set.
  other.GetTransition().Set(4, 0, 10, 5, 0, 10);
  EXPECT_EQ(other.GetTransitionType(TransitionDirection::In), 0);
  other.sub_kind = 3;
  EXPECT_EQ(other.GetTransitionType(TransitionDirection::In), 4);
}

TEST(ObjRecords, ObjectGroupIgnoresItsLeadingWord) {
  // Zero, a small value and all ones in the leading word. None of them may change what loads or
  // how many bytes the reader uses up.
  for (std::uint32_t leading : {0u, 12u, 0xFFFFFFFFu}) {
    CTitleData title;
    TitleWriter writer("QZT", 10);
    writer.Plate("TITL", TitleNode(1));
    writer.Plate("PAGE", Node(2, 1));
    writer.Object("OGRP", writer.ObjGroupBody(Base(3, 2, u"Group"), {.in_effect = 6, .out_speed = 2}, 1, leading));
    writer.Plate("PAGE", Node(4, 1));
    ASSERT_TRUE(Load(title, writer.Build()).messages.empty()) << leading;
    const auto* group = dynamic_cast<CObjGroup*>(title.FindObjectById(3));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetName(), u"Group");
    EXPECT_EQ(group->GetTransitionType(TransitionDirection::In), 6);
    EXPECT_EQ(group->GetTransitionSpeed(TransitionDirection::Out), 2);
    // The flags are the same for every leading word, which shows the word is not read into
    // group_flags.
    EXPECT_EQ(group->group_flags, CObjGroup::kSummaryGroup);
    // Finding page 4 after the group shows the reader stayed in step whatever the leading word
    // held.
    EXPECT_NE(title.FindObjectById(4), nullptr);
  }
}

}  // namespace obj_records_test
