/*
 * Tests content objects read back from titles built in memory. It covers geometry across file
 * versions, right- and bottom-anchored positions and their setters, and transitions from packed
 * old fields or enclosing groups. It also covers resources and per-kind behaviour. LoadObject
 * writes two pages and one object with the fields a test varies, loads the title and returns that
 * object.
 */
#include <gtest/gtest.h>

#include "model/CWObject.h"
#include "model/ObjText.h"
#include "tests/model/TitleReaderTestSupport.h"

namespace content_object_test {

using namespace readertest;

namespace {

// A title 785 wide with page 2, and page 3 that is 1000 wide; the object 10 lies on page 2.
CCWObject* LoadObject(CTitleData& title, std::int32_t version, const ContentFields& content,
                      const Record* own = nullptr, std::int32_t kind = 6) {
  // The optional own record appends a kind's own bytes; without it an empty record follows the
  // common fields.
  TitleWriter writer("QZT", version);
  writer.Plate("TITL", TitleNode(1));
  writer.Plate("PAGE", Node(2, 1));
  PlateFields wide = Node(3, 1);
  wide.width = 1000;
  wide.height = 700;
  writer.Plate("PAGE", wide);
  writer.Content(kind, writer.ContentBody(Base(10, 2, u"Object"), content, own ? *own : writer.NewRecord()));
  EXPECT_TRUE(Load(title, writer.Build()).messages.empty());
  // Null when object 10 is not a content object, which callers check with ASSERT_NE.
  return dynamic_cast<CCWObject*>(title.FindObjectById(10));
}

CPlate* PlateById(CTitleData& title, std::int32_t id) { return dynamic_cast<CPlate*>(title.FindObjectById(id)); }

}  // namespace

TEST(ContentObject, GeometryBeforeAndAfterVersion8) {
  for (std::int32_t version : {2, 6, 7, 8, 9, 10}) {
    CTitleData title;
    const CCWObject* object = LoadObject(title, version, {.x = 10, .y = 20, .width = 100, .height = 50});
    ASSERT_NE(object, nullptr) << version;
    // The writer stores right and bottom (110, 70) before version 8.
    EXPECT_EQ(object->GetRect(), (ObjectRect{10, 20, 110, 70})) << version;
    EXPECT_EQ(object->GetSize(), (ObjectPoint{100, 50})) << version;
  }
}

TEST(ContentObject, AnchoredGeometry) {
  struct Case {
    std::uint32_t flags;
    std::int32_t x, y;
    std::int32_t node;  // 0: the object's own page found by climbing
    ObjectPoint position;
  };
  // Anchoring measures from the far edge. With 0x1000000, x is 785 - 100 = 685 on page 2 and 1000
  // - 100 = 900 on page 3. With 0x2000000, y is 600 - 20 = 580, so page 2 is 600 high. A stored -1
  // anchored gives 785 - (-1) = 786; unanchored it stays -1.
  const Case cases[] = {
      {0x1000000, 100, 20, 0, {685, 20}},  {0x1000000, 100, 20, 3, {900, 20}}, {0x2000000, 100, 20, 0, {100, 580}},
      {0x3000000, 100, 20, 3, {900, 680}}, {0x1000000, -1, -1, 0, {786, -1}},  {0, -1, -1, 3, {-1, -1}},
  };
  for (const Case& c : cases) {
    CTitleData title;
    const CCWObject* object = LoadObject(title, 10, {.x = c.x, .y = c.y, .flags = c.flags});
    ASSERT_NE(object, nullptr);
    const CBaseObject* node = c.node ? title.FindObjectById(c.node) : nullptr;
    EXPECT_EQ(object->GetPosition(node), c.position) << std::hex << c.flags << " " << c.node;
  }
  // Without any enclosing node the stored values stand.
  CTitleData title;
  CCWObject loose(title, nullptr, kObjectImage);
  // With no parent there is no page to measure from, so the value set reads back unchanged.
  loose.SetContentFlags(0x1000000);
  loose.SetLeft(100);
  EXPECT_EQ(loose.GetLeft(), 100);
}

TEST(ContentObject, SettersStoreAnchoredValues) {
  CTitleData title;
  CCWObject* object = LoadObject(title, 10, {.x = 0, .y = 0, .flags = 0x3000000});
  ASSERT_NE(object, nullptr);
  // Both anchors are set, so stored values are measured back from page 2: x = 785 - 700 = 85, and
  // later y = 600 - 500 = 100.
  object->SetLeft(700);
  EXPECT_EQ(object->GetStoredX(), 85);
  object->SetRect({700, 500, 750, 560});
  EXPECT_EQ(object->GetStoredY(), 100);
  EXPECT_EQ(object->GetRect(), (ObjectRect{700, 500, 750, 560}));
  // The given plate replaces the climbed page, so the stored y is 700 - 10 = 690.
  object->SetTop(10, PlateById(title, 3));
  EXPECT_EQ(object->GetStoredY(), 690);
}

TEST(ContentObject, PackedTransitionsOfOldFiles) {
  struct Case {
    std::uint32_t flags;
    PackedTransitionFields packed;
    std::array<std::int32_t, 6> expected;  // in effect, delay, speed, out effect, delay, speed
    std::uint32_t flags_after;
  };
  // Version 7 takes transitions from packed fields. Packed 0x10000 gives in effect 30, packed
  // 0x50000 with content flag 0x4000 gives 31, and 0xC00000 gives out effect 24. Without packed
  // bits, delays stay 0 and speeds 10. The content flags read back as written.
  const Case cases[] = {
      {0, {.flags = 0x10000, .in_delay = 5, .in_speed = 7, .out_delay = 0, .out_speed = 10}, {30, 5, 7, 0, 0, 10}, 0},
      {0x4000, {.flags = 0x50000, .in_delay = 5, .in_speed = 7}, {31, 5, 7, 0, 0, 10}, 0x4000},
      // Without packed bits the stored values do not reach the settings.
      {0, {.flags = 0, .in_delay = 5, .in_speed = 7, .out_delay = 3, .out_speed = 2}, {0, 0, 10, 0, 0, 10}, 0},
      {0x1000000, {.flags = 0xC00000, .out_delay = 3, .out_speed = 2}, {0, 0, 10, 24, 3, 2}, 0x1000000},
  };
  for (const Case& c : cases) {
    CTitleData title;
    const CCWObject* object = LoadObject(title, 7, {.flags = c.flags, .packed = c.packed});
    ASSERT_NE(object, nullptr);
    const CTransition& t = object->GetTransition();
    using enum TransitionDirection;
    EXPECT_EQ((std::array<std::int32_t, 6>{t.GetEffect(In), t.GetDelay(In), t.GetSpeed(In), t.GetEffect(Out),
                                           t.GetDelay(Out), t.GetSpeed(Out)}),
              c.expected)
        << std::hex << c.packed.flags;
    EXPECT_EQ(object->GetContentFlags(), c.flags_after) << std::hex << c.packed.flags;
  }
}

// Bytes after the transition are passed over, so the kind's own fields still line up.
TEST(ContentObject, UnreadTailOfThePartIsSkipped) {
  for (std::int32_t version : {7, 10}) {
    CTitleData title;
    TitleWriter writer("QZT", version);
    const Record own = writer.TextOwn({.text = "plain", .fill = 0x123456});
    const auto* text = dynamic_cast<CObjText*>(
        LoadObject(title, version, {.x = 5, .tail = {1, 2, 3, 4, 5, 6, 7, 8}}, &own, kObjectText));
    ASSERT_NE(text, nullptr) << version;
    EXPECT_EQ(text->GetLeft(), 5);
    // The text and the fill colour read correctly only if the eight tail bytes were skipped.
    EXPECT_EQ(std::string(text->text.View()), "plain");
    EXPECT_EQ(text->fill_color, 0x123456);
  }
}

TEST(ContentObject, RecordFieldsAndResource) {
  CTitleData title;
  TitleWriter writer("QZT", 10);
  writer.Resources({{.id = 40, .offset = 100}});
  writer.Plate("TITL", TitleNode(1));
  writer.Plate("PAGE", Node(2, 1));
  writer.Content(6, writer.ContentBody(
                        Base(10, 2),
                        {.visible = 0, .resource = 40, .on_top = 1, .keep_aspect = 1, .transition = {4, 1, 2, 5, 3, 4}},
                        writer.NewRecord()));
  // Resource 41 is not listed in the title, so this object's resource must be null while loading
  // still reports no messages.
  writer.Content(6, writer.ContentBody(Base(11, 2), {.resource = 41}, writer.NewRecord()));
  ASSERT_TRUE(Load(title, writer.Build()).messages.empty());
  const auto* object = dynamic_cast<CCWObject*>(title.FindObjectById(10));
  ASSERT_NE(object, nullptr);
  EXPECT_FALSE(object->IsInitiallyVisible());
  EXPECT_TRUE(object->IsOnTop());
  EXPECT_TRUE(object->KeepsAspect());
  ASSERT_NE(object->GetResource(), nullptr);
  EXPECT_EQ(object->GetResource()->GetId(), 40);
  // The transition fields run in effect, delay, speed, then out effect, delay, speed; type, param1
  // and duration read effect, delay and speed.
  EXPECT_EQ(object->GetTransitionType(TransitionDirection::Out), 5);
  EXPECT_EQ(object->GetTransitionParam1(TransitionDirection::Out), 3);
  EXPECT_EQ(object->GetTransitionDuration(TransitionDirection::Out), 4);
  EXPECT_EQ(dynamic_cast<CCWObject*>(title.FindObjectById(11))->GetResource(), nullptr);
}

TEST(ContentObject, TransitionsComeFromTheOutermostGroupThatSetsOne) {
  CTitleData title;
  TitleWriter writer("QZT", 10);
  writer.Plate("TITL", TitleNode(1));
  writer.Plate("PAGE", Node(2, 1));
  writer.Group("OGRP", Base(3, 2), {.in_effect = 7, .in_delay = 2, .in_speed = 3});
  writer.Group("FORM", Base(4, 3), {.in_effect = 4, .in_delay = 5, .in_speed = 6});
  writer.Group("OGRP", Base(5, 2), {.in_effect = 4});
  writer.Group("RGRP", Base(6, 5));  // no effect of its own: the group above still counts
  const ContentFields own{.transition = {.in_effect = 9, .in_delay = 1, .in_speed = 1, .out_effect = 2}};
  writer.Content(0, writer.ContentBody(Base(10, 4, u"in two groups"), own, writer.NewRecord()));
  writer.Content(0, writer.ContentBody(Base(11, 6, u"in group 5"), own, writer.NewRecord()));
  writer.Content(0, writer.ContentBody(Base(12, 2, u"alone"), own, writer.NewRecord()));
  writer.Content(1, writer.ContentBody(Base(13, 12, u"inside the text"), own, writer.NewRecord()));
  ASSERT_TRUE(Load(title, writer.Build()).messages.empty());
  struct Case {
    std::int32_t id;
    std::int32_t in_effect, in_delay, in_speed, out_effect;
  };
  // Object 10 takes OGRP 3's 7, 2 and 3 but keeps its own out effect. Object 11 gets 4, 0 and 10
  // from group 5, which sets only the effect, replacing its own 1 and 1. Object 13, inside object
  // 12 rather than a group, has both effects 0 but keeps its delay and speed.
  const Case cases[] = {
      {10, 7, 2, 3, 2},
      {11, 4, 0, 10, 2},
      {12, 9, 1, 1, 2},
      {13, 0, 1, 1, 0},
  };
  using enum TransitionDirection;
  for (const Case& c : cases) {
    const auto* object = dynamic_cast<CCWObject*>(title.FindObjectById(c.id));
    ASSERT_NE(object, nullptr) << c.id;
    EXPECT_EQ(object->GetTransitionType(In), c.in_effect) << c.id;
    EXPECT_EQ(object->GetTransitionParam1(In), c.in_delay) << c.id;
    EXPECT_EQ(object->GetTransitionDuration(In), c.in_speed) << c.id;
    EXPECT_EQ(object->GetTransitionType(Out), c.out_effect) << c.id;
  }
}

TEST(ContentObject, OnTopFollowsTheEnclosingObject) {
  CTitleData title;
  TitleWriter writer("QZT", 10);
  writer.Plate("TITL", TitleNode(1));
  writer.Plate("PAGE", Node(2, 1));
  writer.Content(0, writer.ContentBody(Base(3, 2), {.on_top = 1}, writer.NewRecord()));
  // Object 4 sets no on-top flag, yet reports it because its enclosing object 3 does.
  writer.Content(1, writer.ContentBody(Base(4, 3)));
  ASSERT_TRUE(Load(title, writer.Build()).messages.empty());
  EXPECT_TRUE(dynamic_cast<CCWObject*>(title.FindObjectById(4))->IsOnTop());
}

TEST(ContentObject, KindsThatAnswerClicksAndKeepTheirSize) {
  CTitleData title;
  struct Case {
    std::int32_t kind;
    ObjectTag element;
    bool click;
    bool resizable;
  };
  // The element tag matters only for form elements: entry fields resize, but radio buttons and
  // check boxes do not.
  const Case cases[] = {
      {kObjectAudio, 0, true, true},
      {kObjectMenu, 0, true, false},
      {kObjectTestTimer, 0, false, false},
      {kObjectImage, 0, false, true},
      {kObjectFormElement, tags::RADO, false, false},
      {kObjectFormElement, tags::CHKB, false, false},
      {kObjectFormElement, tags::ENTY, false, true},
  };
  for (const Case& c : cases) {
    CCWObject object(title, nullptr, c.kind);
    object.SetElementTag(c.element);
    EXPECT_EQ(object.HasClickAction(), c.click) << c.kind;
    EXPECT_EQ(object.IsResizable(), c.resizable) << c.kind;
  }
}

}  // namespace content_object_test
