/*
 * Tests the menu object: the layout that MeasureItems builds from a style and a text measurer,
 * reading the menu record across signatures and versions, defaults and fonts taken from the page
 * tree, dropping resources, and the order of action items. FakeMeasurer gives fixed metrics and
 * records each format it is asked with, so layouts can be checked exactly and independently of
 * fonts. LoadMenu writes one menu into a small title and requires it to load whole.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "model/ObjMenu.h"
#include "model/Plate.h"
#include "tests/model/TitleReaderTestSupport.h"
#include "tests/support/HeadlessApp.h"

namespace obj_menu_test {

using namespace readertest;

namespace {

// Fixed metrics: each character is 7 pixels wide, each line as high as the font's character
// height plus 2. Without the single-line flag every "\n" starts a new line.
class FakeMeasurer : public MenuTextMeasurer {
 public:
  MenuTextSize Measure(const LogFont& font, std::u16string_view text, std::uint32_t format) override {
    formats.push_back(format);
    // LogFont heights are negative, so -12 gives a line of 12 + 2 = 14 pixels.
    const std::int32_t line = -font.height + 2;
    if (format & kMenuTextSingleLine) return {std::int32_t(7 * text.size()), line};
    // The width is the longest run of characters between line breaks: "b\nc" is 7 wide and 28 high
    // at height -12.
    std::int32_t lines = 1, longest = 0, run = 0;
    for (char16_t ch : text) {
      if (ch == u'\n') {
        ++lines;
        run = 0;
      } else {
        longest = std::max(longest, ++run);
      }
    }
    return {7 * longest, line * lines};
  }
  std::vector<std::uint32_t> formats;
};

// A null text makes a separator instead of a text entry.
std::vector<std::unique_ptr<CMenuItem>> Entries(std::initializer_list<const char16_t*> texts) {
  std::vector<std::unique_ptr<CMenuItem>> entries;
  for (const char16_t* text : texts) {
    auto entry = std::make_unique<CMenuItem>();
    if (text) {
      entry->text = text;
    } else {
      entry->flags = kMenuItemSeparator;
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

LogFont Font(std::int32_t height) {
  LogFont font;
  font.height = height;
  font.SetFaceName(u"Arial");
  return font;
}

}  // namespace

TEST(ObjMenu, MeasureItemsLayouts) {
  struct Case {
    const char* name;
    std::uint32_t flags;
    std::int32_t indent, margin;
    std::initializer_list<const char16_t*> texts;  // nullptr: a separator
    std::vector<ObjectRect> rects;
    ObjectPoint size;
  };
  // Font height -12: a line is 14 pixels high.
  const Case cases[] = {
      {"empty bar", 0x11, 10, 3, {}, {}, {100, 20}},
      {"empty popup", 0x12, 20, 3, {}, {}, {100, 20}},
      {"side by side",
       0x11,
       10,
       3,
       {u"File", nullptr, u"Help me"},
       {{0, 0, 48, 20}, {48, 0, 64, 20}, {64, 0, 133, 20}},
       {133, 20}},
      // The tallest text sets every height, also of a shorter one.
      {"side by side, two lines", 0x1, 5, 2, {u"a", u"b\nc"}, {{0, 0, 17, 32}, {17, 0, 34, 32}}, {34, 32}},
      {"side by side, separators only", 0x1, 10, 3, {nullptr, nullptr}, {{0, 0, 16, 0}, {16, 0, 32, 0}}, {32, 0}},
      {"stacked",
       0x12,
       20,
       3,
       {u"one", nullptr, u"two!"},
       {{0, 0, 68, 20}, {0, 20, 68, 30}, {0, 30, 68, 50}},
       {68, 50}},
      // A two-line entry is taller than the single-line height the others get.
      {"stacked, two lines", 0x0, 2, 1, {u"ab\ncd", u"e"}, {{0, 0, 18, 30}, {0, 30, 18, 46}}, {18, 46}},
      {"stacked, separators only", 0x2, 20, 3, {nullptr}, {{0, 0, 0, 10}}, {0, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MenuStyle style;
    style.style_flags = c.flags;
    style.text_indent = c.indent;
    style.line_margin = c.margin;
    const auto entries = Entries(c.texts);
    FakeMeasurer measurer;
    // The list starts with a stray rect, so an exact match below shows MeasureItems replaces the
    // list rather than appending to it.
    std::vector<ObjectRect> rects{{1, 2, 3, 4}};  // a fresh list is built
    ObjectPoint size{-1, -1};
    // Worked example for "side by side": "File" is 4 × 7 = 28 wide, plus the indent of 10 on each
    // side gives 48; its height is 14 plus the margin of 3 on each side gives 20; "Help me" gives
    // 49 + 20 = 69, ending at 64 + 69 = 133.
    CObjMenu::MeasureItems(style, Font(-12), entries, rects, size, measurer);
    // Separators measure 16 wide and as high as the bar when side by side, and 10 high and as wide
    // as the widest entry when stacked; with nothing but separators the other side is 0.
    EXPECT_EQ(rects, c.rects);
    EXPECT_EQ(size, c.size);
    for (std::uint32_t format : measurer.formats) {
      // Every measurement must ask for the rectangle and turn off prefix processing, whatever
      // other flags are set.
      EXPECT_EQ(format & (kMenuTextCalcRect | kMenuTextNoPrefix), kMenuTextCalcRect | kMenuTextNoPrefix);
    }
  }
}

TEST(ObjMenu, StackedHeightUsesSingleLineMeasure) {
  // A popup font of its own: the single-line pass and the layout both measure with it.
  MenuStyle style;
  style.style_flags = 0x12;
  style.text_indent = 0;
  style.line_margin = 0;
  const auto entries = Entries({u"x\ny", u"z"});
  FakeMeasurer measurer;
  std::vector<ObjectRect> rects;
  ObjectPoint size;
  CObjMenu::MeasureItems(style, Font(-20), entries, rects, size, measurer);
  // Single-line height 22 for both; the two-line entry measures 44.
  EXPECT_EQ(rects, (std::vector<ObjectRect>{{0, 0, 7, 44}, {0, 44, 7, 66}}));
  // Four calls: a single-line pass over both entries first, then the layout pass over both, which
  // is why index 2 is the first layout call.
  ASSERT_EQ(measurer.formats.size(), 4u);
  EXPECT_TRUE(measurer.formats[0] & kMenuTextSingleLine);
  EXPECT_FALSE(measurer.formats[2] & kMenuTextSingleLine);
}

TEST(ObjMenu, ScreenMeasurerFollowsTheText) {
  // The real measurer: a longer text is wider, a second line makes it taller.
  testsupport::EnsureHeadlessApplication();
  ScreenTextMeasurer measurer;
  const LogFont font = Font(-12);
  const MenuTextSize one = measurer.Measure(font, u"File", kMenuTextCalcRect | kMenuTextNoPrefix);
  const MenuTextSize longer = measurer.Measure(font, u"File and more", kMenuTextCalcRect | kMenuTextNoPrefix);
  const MenuTextSize two = measurer.Measure(font, u"File\nEdit", kMenuTextCalcRect | kMenuTextNoPrefix);
  EXPECT_GT(one.width, 10);
  EXPECT_GT(one.height, 10);
  EXPECT_GT(longer.width, one.width);
  EXPECT_GT(two.height, one.height);
  // The ampersand stays a character of its own with no prefix processing.
  EXPECT_GT(measurer.Measure(font, u"&&&&", kMenuTextCalcRect | kMenuTextNoPrefix).width,
            measurer.Measure(font, u"&&", kMenuTextCalcRect | kMenuTextNoPrefix).width);
}

namespace {

// Resources 65, 66 and 67 (packaged, so they are kept), pages 2 and 3, and the menu 10 on
// page 2 with the bar image 67.
CObjMenu* LoadMenu(CTitleData& title, const std::string& signature, std::int32_t version, const MenuFields& fields,
                   std::function<Record(const TitleWriter&)> own = {}) {
  // Resources with nonzero offsets are packaged, so the loader keeps them even though no file is
  // on disk.
  TitleWriter writer(signature, version);
  writer.Resources({{.id = 65, .offset = 100}, {.id = 66, .offset = 200}, {.id = 67, .offset = 300}});
  writer.Plate("TITL", TitleNode(1));
  writer.Plate("PAGE", Node(2, 1));
  writer.Plate("PAGE", Node(3, 1, u"Target"));
  // A custom record builder replaces the record made from `fields`, to test records that are
  // shaped or cut off differently.
  const Record body = own ? own(writer) : writer.MenuOwn(fields);
  writer.Content(kObjectMenu, writer.ContentBody(Base(10, 2, u"Menu"), {.resource = 67}, body));
  writer.Plate("PAGE", Node(4, 1, u"After"));
  // Page 4 comes after the menu, so finding it shows the menu record was read to its end.
  EXPECT_TRUE(Load(title, writer.Build()).messages.empty());
  EXPECT_NE(title.FindObjectById(4), nullptr);
  return dynamic_cast<CObjMenu*>(title.FindObjectById(10));
}

std::int32_t IdOf(const CResRef& ref) { return ref.Get() ? ref.Get()->GetId() : 0; }

MenuFields SampleMenu() {
  MenuFields menu;
  // Every colour is distinct, so a field read into the wrong place shows up.
  menu.bar = {.background = 0x010203,
              .text = 0x040506,
              .hot_background = 0x070809,
              .hot_text = 0x0A0B0C,
              .frame = 0x0D0E0F,
              .separator = 0x101112,
              .font = {.height = -15, .weight = 700, .face = u"Tahoma"},
              .flags = 0x111};
  menu.items = {
      {.text = u"File",
       .item = {.type = kActionGoTo, .target_kind = kGoToNode, .target = 3},
       .sub_items = {{.text = u"Open", .item = {.type = kActionLaunch, .resource = 66}},
                     {.flags = 1},
                     {.text = u"Deep", .sub_items = {{.text = u"Deeper", .item = {.target = 2}}}}}},
      {.text = u"Help", .item = {.type = kActionExit}},
  };
  menu.bar_indent = 11;
  menu.bar_margin = 5;
  menu.popup_indent = 15;
  menu.popup_margin = 4;
  menu.popup = {.background = 0x202122,
                .text = 0x232425,
                .hot_background = 0x262728,
                .hot_text = 0x292A2B,
                .frame = 0x2C2D2E,
                .separator = 0x2F3031,
                .font = {.height = -11, .face = u"Verdana"},
                .flags = 0x11};
  menu.popup_image = 65;
  return menu;
}

}  // namespace

TEST(ObjMenu, RecordAcrossVersions) {
  struct Case {
    std::string signature;
    std::int32_t version;
    std::uint32_t bar_flags;
    std::int32_t bar_indent, bar_margin;
  };
  // Before version 10 a bar with sub-item arrows takes the popup's indent and margin.
  const Case cases[] = {
      {"QZT", 9, 0x13, 15, 4},  {"QZU", 9, 0x12, 15, 4},  {"QZT", 9, 0x11, 11, 5},
      {"QZT", 10, 0x13, 11, 5}, {"QZU", 10, 0x12, 11, 5}, {"QZT", 8, 0x2, 15, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signature + " " + std::to_string(c.version) + " " + std::to_string(c.bar_flags));
    CTitleData title;
    MenuFields fields = SampleMenu();
    fields.bar.flags = c.bar_flags;
    const CObjMenu* menu = LoadMenu(title, c.signature, c.version, fields);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetObjectKind(), kObjectMenu);
    const MenuStyle& bar = menu->bar_style;
    EXPECT_EQ(bar.background_color, 0x010203);
    EXPECT_EQ(bar.text_color, 0x040506);
    EXPECT_EQ(bar.hot_background_color, 0x070809);
    EXPECT_EQ(bar.hot_text_color, 0x0A0B0C);
    EXPECT_EQ(bar.frame_color, 0x0D0E0F);
    EXPECT_EQ(bar.separator_color, 0x101112);
    EXPECT_EQ(bar.font.height, -15);
    EXPECT_EQ(bar.font.weight, 700);
    EXPECT_EQ(bar.font.FaceName(), u"Tahoma");
    EXPECT_EQ(bar.style_flags, c.bar_flags);
    EXPECT_EQ(bar.text_indent, c.bar_indent);
    EXPECT_EQ(bar.line_margin, c.bar_margin);

    const MenuStyle& popup = menu->popup_style;
    EXPECT_EQ(popup.background_color, 0x202122);
    EXPECT_EQ(popup.text_color, 0x232425);
    EXPECT_EQ(popup.hot_background_color, 0x262728);
    EXPECT_EQ(popup.hot_text_color, 0x292A2B);
    EXPECT_EQ(popup.frame_color, 0x2C2D2E);
    EXPECT_EQ(popup.separator_color, 0x2F3031);
    EXPECT_EQ(popup.font.height, -11);
    EXPECT_EQ(popup.font.FaceName(), u"Verdana");
    EXPECT_EQ(popup.style_flags, 0x12u);  // stored 0x11
    EXPECT_EQ(popup.text_indent, 15);
    EXPECT_EQ(popup.line_margin, 4);

    EXPECT_EQ(IdOf(menu->GetResourceRef()), 67);
    EXPECT_EQ(IdOf(menu->popup_image), 65);
    // Both images the menu shows are marked in use, while resource 66, named only by a launch
    // action, is not.
    EXPECT_TRUE(menu->popup_image.Get()->GetFlags() & CRes::kInUse);
    EXPECT_TRUE(menu->GetResource()->GetFlags() & CRes::kInUse);
    EXPECT_FALSE(title.FindResourceById(66)->GetFlags() & CRes::kInUse);

    ASSERT_EQ(menu->items.size(), 2u);
    const CMenuItem& file = *menu->items[0];
    EXPECT_EQ(file.text, u"File");
    EXPECT_EQ(file.item.action_type, kActionGoTo);
    EXPECT_EQ(file.item.target, title.FindObjectById(3));
    ASSERT_EQ(file.sub_items.size(), 3u);
    EXPECT_EQ(file.sub_items[0]->text, u"Open");
    EXPECT_EQ(IdOf(file.sub_items[0]->item.resource), 66);
    EXPECT_TRUE(file.sub_items[1]->IsSeparator());
    EXPECT_FALSE(file.sub_items[0]->IsSeparator());
    ASSERT_EQ(file.sub_items[2]->sub_items.size(), 1u);
    EXPECT_EQ(file.sub_items[2]->sub_items[0]->item.target, title.FindObjectById(2));
    EXPECT_EQ(menu->items[1]->text, u"Help");
    EXPECT_EQ(menu->items[1]->item.action_type, kActionExit);
  }
}

TEST(ObjMenu, RecordEndingAfterBarMarginCopiesBarStyleToPopup) {
  CTitleData title;
  const MenuFields fields = SampleMenu();
  const CObjMenu* menu = LoadMenu(title, "QZU", 10, fields, [&](const TitleWriter& w) {
    Record own = w.NewRecord();
    // The record stops after the bar's indent and margin, with no popup fields, so the popup takes
    // a copy of the bar style with its flags turned from 0x111 into 0x112.
    own.Int(0x010203).Int(0).Int(0).Int(0).Int(0x0D0E0F).Int(0);
    FontFields{.height = -15, .face = u"Tahoma"}.WriteTo(own);
    own.UInt(0x111).UInt(1).Append(w.MenuItemBody({.text = u"Only"})).Int(11).Int(5);
    return own;
  });
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->items.size(), 1u);
  const MenuStyle& popup = menu->popup_style;
  EXPECT_EQ(popup.background_color, 0x010203);
  EXPECT_EQ(popup.frame_color, 0x0D0E0F);
  EXPECT_EQ(popup.font.FaceName(), u"Tahoma");
  EXPECT_EQ(popup.style_flags, 0x112u);
  EXPECT_EQ(popup.text_indent, 11);
  EXPECT_EQ(popup.line_margin, 5);
  EXPECT_EQ(menu->popup_image.Get(), nullptr);
}

TEST(ObjMenu, EntryRecordOfFourBytesIsEmpty) {
  CTitleData title;
  const CObjMenu* menu = LoadMenu(title, "QZT", 10, {}, [&](const TitleWriter& w) {
    Record own = w.NewRecord();
    MenuStyleFields{}.font.WriteTo(own);
    Record styled = w.NewRecord();
    // The font record is built first, then the six colours, the font and the bar flags are written
    // in front of it.
    styled.Int(0).Int(0).Int(0).Int(0).Int(0).Int(0).Append(own).UInt(0x11);
    // Two entries follow: the first has a record size of 4 and no body, and loads as an empty
    // entry with no action; the second is a full entry.
    styled.UInt(2).UInt(4).Append(w.MenuItemBody({.text = u"Second"})).Int(10).Int(3);
    return styled;
  });
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->items.size(), 2u);
  EXPECT_EQ(menu->items[0]->text, u"");
  EXPECT_EQ(menu->items[0]->item.action_type, kActionNone);
  EXPECT_EQ(menu->items[1]->text, u"Second");
}

TEST(ObjMenu, NestingBeyondTheLimitIsCorrupt) {
  MenuItemFields entry{.text = u"leaf"};
  // Each pass wraps the entry one level deeper, giving kMaxDepth + 1 levels above the leaf.
  for (int i = 0; i < CMenuItem::kMaxDepth + 1; ++i) entry = MenuItemFields{.text = u"level", .sub_items = {entry}};
  MenuFields fields;
  fields.items = {entry};
  TitleWriter writer("QZT", 10);
  writer.Plate("TITL", TitleNode(1));
  writer.Content(kObjectMenu, writer.ContentBody(Base(10, 1), {}, writer.MenuOwn(fields)));
  CTitleData title;
  // Only message 32005 is reported.
  EXPECT_EQ(Load(title, writer.Build()).messages, std::vector<std::uint32_t>{32005});
}

TEST(ObjMenu, DefaultsAndFontFromTheTree) {
  {
    CTitleData title;
    // Without a plate, the default font is -12 Arial, shared by bar and popup.
    CObjMenu menu(title, nullptr);
    EXPECT_EQ(menu.bar_style.font.height, -12);
    EXPECT_EQ(menu.bar_style.font.FaceName(), u"Arial");
    EXPECT_EQ(menu.bar_style.font, menu.popup_style.font);
    EXPECT_EQ(menu.bar_style.style_flags, 0x11u);
    EXPECT_EQ(menu.bar_style.text_indent, 10);
    EXPECT_EQ(menu.popup_style.style_flags, 0x12u);
    EXPECT_EQ(menu.popup_style.text_indent, 20);
    for (const MenuStyle* style : {&menu.bar_style, &menu.popup_style}) {
      EXPECT_EQ(style->background_color, 0xDEEBEF);
      EXPECT_EQ(style->hot_background_color, 0xC66931);
      EXPECT_EQ(style->hot_text_color, 0xFFFFFF);
      EXPECT_EQ(style->line_margin, 3);
    }
    EXPECT_TRUE(menu.HasClickAction());
    EXPECT_FALSE(menu.IsResizable());
  }
  TitleWriter writer("QZU", 10);
  PlateFields root = TitleNode(1);
  root.font = {.height = -16, .face = u"Georgia"};
  PlateFields page = Node(2, 1);
  page.font = {.height = -20, .face = u"Courier New"};
  writer.Plate("TITL", root).Plate("PAGE", page).Plate("PAGE", Node(3, 1));
  CTitleData title;
  ASSERT_TRUE(Load(title, writer.Build()).messages.empty());
  auto* own_font = dynamic_cast<CPlate*>(title.FindObjectById(2));
  auto* inherited = dynamic_cast<CPlate*>(title.FindObjectById(3));
  ASSERT_TRUE(own_font && inherited);
  // Page 2 has its own font, page 3 takes the root's, and with no plate the title root's font -16
  // is used.
  EXPECT_EQ(CObjMenu(title, own_font).bar_style.font.FaceName(), u"Courier New");
  EXPECT_EQ(CObjMenu(title, inherited).popup_style.font.FaceName(), u"Georgia");
  EXPECT_EQ(CObjMenu(title, nullptr).bar_style.font.height, -16);
}

TEST(ObjMenu, DroppedResourceLeavesNoHolder) {
  CTitleData title;
  MenuFields fields = SampleMenu();
  // Resource 65 is named three times at different depths: the popup image, a top-level entry and
  // the deepest entry.
  fields.items[1].item.resource = 65;
  fields.items[0].sub_items[2].sub_items[0].item.resource = 65;
  CObjMenu* menu = LoadMenu(title, "QZT", 10, fields);
  ASSERT_NE(menu, nullptr);
  // The title still holds the resources: only the menu's own references may go.
  const std::shared_ptr<CRes> popup = title.FindResourceById(65);
  const std::shared_ptr<CRes> launched = title.FindResourceById(66);
  const std::shared_ptr<CRes> bar = title.FindResourceById(67);
  // Removing 65 clears it at every depth, and leaves the launch action on 66 and the bar image 67
  // as they were.
  RemoveResourceReferences(*title.GetRoot(), *popup);
  EXPECT_EQ(menu->popup_image.Get(), nullptr);
  EXPECT_EQ(menu->items[1]->item.resource.Get(), nullptr);
  EXPECT_EQ(menu->items[0]->sub_items[2]->sub_items[0]->item.resource.Get(), nullptr);
  EXPECT_EQ(menu->items[0]->sub_items[0]->item.resource.Get(), launched.get());
  EXPECT_EQ(menu->GetResource(), bar.get());
  RemoveResourceReferences(*title.GetRoot(), *launched);
  EXPECT_EQ(menu->items[0]->sub_items[0]->item.resource.Get(), nullptr);
  RemoveResourceReferences(*title.GetRoot(), *bar);
  EXPECT_EQ(menu->GetResource(), nullptr);
}

TEST(ObjMenu, ActionItemsDepthFirst) {
  CTitleData title;
  CObjMenu* menu = LoadMenu(title, "QZT", 10, SampleMenu());
  ASSERT_NE(menu, nullptr);
  std::vector<CActionItem*> items;
  std::vector<CBaseObject*> owners;
  menu->CollectActionItems(items, owners);
  const CMenuItem& file = *menu->items[0];
  // The order is depth first, each entry before its sub-entries, and the separator's action item
  // is included as well.
  const std::vector<CActionItem*> expected{&menu->items[0]->item,
                                           &file.sub_items[0]->item,
                                           &file.sub_items[1]->item,
                                           &file.sub_items[2]->item,
                                           &file.sub_items[2]->sub_items[0]->item,
                                           &menu->items[1]->item};
  EXPECT_EQ(items, expected);
  EXPECT_EQ(owners, std::vector<CBaseObject*>(expected.size(), menu));
}

}  // namespace obj_menu_test
