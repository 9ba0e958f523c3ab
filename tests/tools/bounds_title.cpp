// Writes a small title whose one page shows an object of each drawn kind (text blocks with a
// fill, a bevelled or flat border, an outline and a margin; pictures, an animation, a button, a
// menu bar, a table of contents, a reference list, a timer, progress bars, form fields, an
// other-object), with one stored number set to the given value, into a folder; prints the
// title's path. pageshot draws it: no stored number may crash the drawing or make it cost more
// than the pixels drawn.
//
//   bounds_title FOLDER FIELD VALUE [ID]
//
// With ID, the page holds only the object of that id (20 to 36: the order below).
// FIELD, for every object of the page: x, y, width, height, right_x (x measured from the right
// edge), bottom_y (y from the bottom), in_effect, in_delay, in_speed, out_effect, out_delay,
// out_speed (every object is hidden as the page shows). For the text blocks: border (flat),
// bevel_dark and bevel_light (border widths of style 1 and 2), margin. For the menu bar:
// bar_indent, bar_margin, popup_indent and popup_margin (these two in an older title, which
// gives them to the bar as well). For the second page, shown after the first: page_effect,
// page_delay, page_speed (pageshot --page 2 draws it). A field with the prefix second_ puts
// the objects on the second page, reached by a wipe that draws them into its picture.
// Fields that give the page (785 x 600) other objects instead: fly_in_height (a filled text
// block 780 wide and this high at 5, 300, shown by its own fly-in from the top left at speed
// 9), picture_fly_in_height (the same with a picture), move_height (the same block moved by Move To at speed 0 to 5,
// 200 as the page shows), tall_height (a filled block 150 wide and this high at 100, 100) and nesting (a filled block
// inside this many groups, each in the one before, hidden and shown again through the groups
// by the page's actions), text_nesting (filled text blocks, each inside the one before, the
// outer one hidden and shown again by the page's actions), plain_text_nesting (the same
// blocks without the actions), and chapter_nesting,
// section_nesting and test_section_nesting (the page with a filled block inside this many
// chapters, sections, or a test and its sections, each drawing one page at random). The field tall gives every object
// (with ID, the one) the place 100, 100 and the size 150 x VALUE on a green page of the default size;
// tall_fly_in does the same and shows them by a fly-in from the top left at speed 9.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "model/Action.h"
#include "model/ActionItem.h"
#include "model/CWObject.h"
#include "tests/support/PictureBytes.h"
#include "tests/support/TitleWriter.h"

namespace {

using namespace titlewriter;

enum : std::int32_t { kTitle = 1, kPage = 10, kSecondPage = 11, kPicture = 200, kAnimation = 201 };

struct Settings;

// One object of the page: its stored geometry and transition, and how it is written.
struct Placed {
  std::int32_t id;
  ContentFields content;
  std::function<void(TitleWriter&, const Settings&, const BaseFields&, const ContentFields&)> write;
};

// The page's objects and the settings a field may change.
struct Settings {
  std::vector<Placed> objects;
  TextFields filled{.text = "{\\rtf1\\ansi\\fs20 Filled and framed}",
                    .fill = 0xC0E0F0,
                    .border_color = 0x808080,
                    .text_flags = 1,
                    .border_width = 3,
                    .outline_color = 0,
                    .outline = 1,
                    .margin = 2};
  TextFields plain{.text = "Plain text over the page", .margin = 2};
  MenuFields menu{.items = {{.text = u"One"}, {.text = u"-", .flags = 1}, {.text = u"Two"}}};
  std::int32_t version = 10;
  bool hide_all = false;
  // The page keeps its default size (785 x 600) instead of 400 x 300.
  bool full_page = false;
  TransitionFields page_transition;
  // Writes the page's objects in place of `objects`, on a page of the default size.
  std::function<void(TitleWriter&, const Settings&)> own_page;
  // Writes the title's parts and pages in place of the one page, as `own_page` does.
  std::function<void(TitleWriter&, const Settings&)> own_parts;
};

picturebytes::Bytes Picture(int frames) {
  picturebytes::GifFile gif{.width = 24, .height = 16, .palette = {0x3060C0, 0xF0E0A0}, .loop = 0};
  for (int f = 0; f < frames; ++f) {
    std::vector<std::uint8_t> pixels(24 * 16, 0);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 24; ++x) pixels[std::size_t(y * 24 + x)] = std::uint8_t(((x / 4 + y / 4 + f) % 2));
    gif.frames.push_back({.width = 24, .height = 16, .pixels = pixels, .delay = 10});
  }
  return picturebytes::WriteGif(gif);
}

bool Write(const std::filesystem::path& path, const picturebytes::Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}

// A field name with this prefix sets the field of the objects placed on the second page.
constexpr std::string_view kSecondPrefix = "second_";

using OwnFields = std::function<Record(const TitleWriter&, const Settings&)>;

std::vector<Placed> PageObjects() {
  const auto content = [](std::uint32_t kind, OwnFields own) {
    return [kind, own](TitleWriter& w, const Settings& s, const BaseFields& base, const ContentFields& fields) {
      w.Content(kind, w.ContentBody(base, fields, own(w, s)));
    };
  };
  const auto element = [](std::string tag, OwnFields own, std::uint32_t uncounted = 0) {
    return
        [tag, own, uncounted](TitleWriter& w, const Settings& s, const BaseFields& base, const ContentFields& fields) {
          w.FormElement(tag, w.FormElementBody(base, fields, {}, own(w, s)), uncounted);
        };
  };
  static const FormListFields list{.items = {{.text = u"Red"}, {.text = u"Green", .selected = 1}}};
  return {
      {20,
       {.x = 10, .y = 10, .width = 150, .height = 80},
       content(kObjectText, [](const TitleWriter& w, const Settings& s) { return w.TextOwn(s.filled); })},
      {21,
       {.x = 170, .y = 10, .width = 120, .height = 40},
       content(kObjectText, [](const TitleWriter& w, const Settings& s) { return w.TextOwn(s.plain); })},
      {22,
       {.x = 300, .y = 10, .width = 24, .height = 16, .resource = kPicture, .keep_aspect = 1},
       content(kObjectImage, [](const TitleWriter& w, const Settings&) { return w.ImageOwn({}); })},
      {23,
       {.x = 330, .y = 10, .width = 24, .height = 16, .resource = kAnimation},
       content(kObjectAnimImage, [](const TitleWriter& w, const Settings&) { return w.AnimImageOwn({}); })},
      {24,
       {.x = 360, .y = 10, .width = 24, .height = 16, .resource = kPicture, .on_top = 1},
       content(kObjectButton, [](const TitleWriter& w,
                                 const Settings&) { return w.ButtonOwn({.down = kPicture, .over = kPicture}); })},
      {25,
       {.x = 10, .y = 100},
       content(kObjectMenu, [](const TitleWriter& w, const Settings& s) { return w.MenuOwn(s.menu); })},
      {26,
       {.x = 10, .y = 140, .width = 120, .height = 80},
       content(kObjectToc, [](const TitleWriter& w, const Settings&) { return w.TocOwn({.display = 0}); })},
      {27,
       {.x = 140, .y = 140, .width = 120, .height = 40},
       content(kObjectReferenceList, [](const TitleWriter& w, const Settings&) { return w.ReferenceListOwn("PAGE"); })},
      {28,
       {.x = 270, .y = 140, .width = 80, .height = 24},
       content(kObjectTestTimer, [](const TitleWriter& w, const Settings&) { return w.TestTimerOwn({}); })},
      {29,
       {.x = 140, .y = 190, .width = 120, .height = 16},
       content(kObjectProgressBar, [](const TitleWriter& w, const Settings&) { return w.ProgressBarOwn({}); })},
      {30,
       {.x = 10, .y = 230, .width = 100, .height = 22},
       element("ENTY",
               [](const TitleWriter& w, const Settings&) { return w.FormEntryOwn({.default_text = u"entry"}); })},
      {31,
       {.x = 120, .y = 230, .width = 80, .height = 40},
       element(
           "LIST", [](const TitleWriter& w, const Settings&) { return w.FormListOwn(list); }, list.Uncounted())},
      {32,
       {.x = 210, .y = 230, .width = 80, .height = 22},
       element(
           "COMB", [](const TitleWriter& w, const Settings&) { return w.FormListOwn(list); }, list.Uncounted())},
      {33,
       {.x = 300, .y = 230, .width = 80, .height = 20},
       element("CHKB", [](const TitleWriter& w, const Settings&) { return w.FormRadioOwn(u"check"); })},
      {34,
       {.x = 300, .y = 255, .width = 80, .height = 20},
       element("RADO", [](const TitleWriter& w, const Settings&) { return w.FormRadioOwn(u"radio"); })},
      {35,
       {.x = 360, .y = 140, .width = 30, .height = 30},
       content(kObjectOther, [](const TitleWriter& w, const Settings&) { return w.OtherOwn({}); })},
      // Counting down the two pages: on the first, filled all along.
      {36,
       {.x = 270, .y = 190, .width = 80, .height = 16},
       content(kObjectProgressBar,
               [](const TitleWriter& w, const Settings&) { return w.ProgressBarOwn({.style = 0x84}); })},
  };
}

using Setter = std::function<void(Settings&, std::int32_t)>;

// The filled block of the pages that hold one object.
void WriteBlock(TitleWriter& w, const Settings& s, std::int32_t parent, const ContentFields& place) {
  w.Content(kObjectText, w.ContentBody(Base(20, parent), place, w.TextOwn(s.filled)));
}

Setter OwnPage(std::function<void(TitleWriter&, const Settings&, std::int32_t)> write) {
  return [write](Settings& s, std::int32_t value) {
    s.own_page = [write, value](TitleWriter& w, const Settings& settings) { write(w, settings, value); };
  };
}

constexpr ContentFields kNestedPlace{.x = 100, .y = 100, .width = 150, .height = 80};

// A page with the filled block inside this many parts of the title, each in the one before
// (`write` writes the part of the given id, parent and level, the outermost at 0).
Setter NestedParts(std::function<void(TitleWriter&, std::int32_t, std::int32_t, std::int32_t)> write) {
  return [write](Settings& s, std::int32_t value) {
    s.own_parts = [write, value](TitleWriter& w, const Settings& settings) {
      std::int32_t parent = kTitle;
      for (std::int32_t i = 0; i < value; ++i) {
        write(w, 1000 + i, parent, i);
        parent = 1000 + i;
      }
      w.Plate("PAGE", Node(kPage, parent, u"Objects"));
      WriteBlock(w, settings, kPage, kNestedPlace);
    };
  };
}

// Text blocks in text blocks, as many as `depth` (ids from 1000, the outermost first): filled
// and empty, so each lies at the corner of the one before, inside its margin of 2, and large,
// so that each overlaps the next hundred on the page.
void WriteNestedTexts(TitleWriter& w, std::int32_t depth) {
  const TextFields empty{.text = "", .fill = 0xC0E0F0, .margin = 2};
  constexpr ContentFields kPlace{.x = 100, .y = 50, .width = 400, .height = 300};
  std::int32_t parent = kPage;
  for (std::int32_t i = 0; i < depth; ++i) {
    w.Content(kObjectText, w.ContentBody(Base(1000 + i, parent), kPlace, w.TextOwn(empty)));
    parent = 1000 + i;
  }
}

Setter ForEachObject(std::function<void(ContentFields&, std::int32_t)> set) {
  return [set](Settings& s, std::int32_t value) {
    for (Placed& placed : s.objects) set(placed.content, value);
  };
}

const std::map<std::string, Setter>& Fields() {
  static const std::map<std::string, Setter> fields = {
      {"x", ForEachObject([](ContentFields& c, std::int32_t v) { c.x = v; })},
      {"y", ForEachObject([](ContentFields& c, std::int32_t v) { c.y = v; })},
      {"width", ForEachObject([](ContentFields& c, std::int32_t v) { c.width = v; })},
      {"height", ForEachObject([](ContentFields& c, std::int32_t v) { c.height = v; })},
      {"right_x", ForEachObject([](ContentFields& c, std::int32_t v) {
         c.x = v;
         c.flags |= kContentRightAnchored;
       })},
      {"bottom_y", ForEachObject([](ContentFields& c, std::int32_t v) {
         c.y = v;
         c.flags |= kContentBottomAnchored;
       })},
      {"in_effect", ForEachObject([](ContentFields& c, std::int32_t v) { c.transition.in_effect = v; })},
      {"in_delay", ForEachObject([](ContentFields& c, std::int32_t v) {
         c.transition.in_effect = 2;
         c.transition.in_delay = v;
       })},
      {"in_speed", ForEachObject([](ContentFields& c, std::int32_t v) {
         c.transition.in_effect = 2;
         c.transition.in_speed = v;
       })},
      {"out_effect",
       [](Settings& s, std::int32_t v) {
         s.hide_all = true;
         for (Placed& p : s.objects) p.content.transition.out_effect = v;
       }},
      {"out_delay",
       [](Settings& s, std::int32_t v) {
         s.hide_all = true;
         for (Placed& p : s.objects) p.content.transition.out_effect = 2, p.content.transition.out_delay = v;
       }},
      {"out_speed",
       [](Settings& s, std::int32_t v) {
         s.hide_all = true;
         for (Placed& p : s.objects) p.content.transition.out_effect = 2, p.content.transition.out_speed = v;
       }},
      {"border",
       [](Settings& s, std::int32_t v) {
         s.filled.text_flags = 0;
         s.filled.border_width = std::uint32_t(v);
       }},
      {"bevel_dark", [](Settings& s, std::int32_t v) { s.filled.border_width = std::uint32_t(v); }},
      {"bevel_light",
       [](Settings& s, std::int32_t v) {
         s.filled.text_flags = 2;
         s.filled.border_width = std::uint32_t(v);
       }},
      {"margin",
       [](Settings& s, std::int32_t v) {
         s.filled.margin = std::uint32_t(v);
         s.plain.margin = std::uint32_t(v);
       }},
      {"bar_indent", [](Settings& s, std::int32_t v) { s.menu.bar_indent = v; }},
      {"bar_margin", [](Settings& s, std::int32_t v) { s.menu.bar_margin = v; }},
      {"popup_indent",
       [](Settings& s, std::int32_t v) {
         s.version = 9;
         s.menu.bar.flags = 0x13;
         s.menu.popup_indent = v;
       }},
      {"popup_margin",
       [](Settings& s, std::int32_t v) {
         s.version = 9;
         s.menu.bar.flags = 0x13;
         s.menu.popup_margin = v;
       }},
      {"fly_in_height", OwnPage([](TitleWriter& w, const Settings& s, std::int32_t v) {
         WriteBlock(w, s, kPage,
                    {.x = 5, .y = 300, .width = 780, .height = v, .transition = {.in_effect = 31, .in_speed = 9}});
       })},
      {"picture_fly_in_height", OwnPage([](TitleWriter& w, const Settings&, std::int32_t v) {
         w.Content(kObjectImage, w.ContentBody(Base(22, kPage),
                                               {.x = 5, .y = 300, .width = 780, .height = v, .resource = kPicture,
                                                .transition = {.in_effect = 31, .in_speed = 9}},
                                               w.ImageOwn({})));
       })},
      {"move_height", OwnPage([](TitleWriter& w, const Settings& s, std::int32_t v) {
         WriteBlock(w, s, kPage, {.x = 5, .y = 300, .width = 780, .height = v});
         w.Action({.base = Base(120, kPage),
                   .trigger = kTriggerShow,
                   .main = {.type = kActionMoveTo, .target_kind = 0, .target = 20, .x = 5, .y = 200,
                            .speed_or_command = 0}});
       })},
      {"tall_height", OwnPage([](TitleWriter& w, const Settings& s, std::int32_t v) {
         WriteBlock(w, s, kPage, {.x = 100, .y = 100, .width = 150, .height = v});
       })},
      {"tall",
       [](Settings& s, std::int32_t v) {
         s.full_page = true;
         for (Placed& p : s.objects) p.content.x = 100, p.content.y = 100, p.content.width = 150, p.content.height = v;
       }},
      {"tall_fly_in",
       [](Settings& s, std::int32_t v) {
         s.full_page = true;
         for (Placed& p : s.objects) {
           p.content.x = 100, p.content.y = 100, p.content.width = 150, p.content.height = v;
           p.content.transition = {.in_effect = 31, .in_speed = 9};
         }
       }},
      {"nesting", OwnPage([](TitleWriter& w, const Settings& s, std::int32_t v) {
         std::int32_t parent = kPage;
         for (std::int32_t i = 0; i < v; ++i) {
           w.Group("OGRP", Base(1000 + i, parent));
           parent = 1000 + i;
         }
         WriteBlock(w, s, parent, {.x = 100, .y = 100, .width = 150, .height = 80});
         // As the page shows, the outer group is hidden, then a run of it reaches the action
         // beside the block, which shows the outer group again.
         w.Action({.base = Base(122, parent), .main = {.type = kActionShow, .target_kind = 0, .target = 1000}});
         w.Action({.base = Base(120, kPage),
                   .trigger = kTriggerShow,
                   .main = {.type = kActionHide, .target_kind = 0, .target = 1000}});
         w.Action({.base = Base(121, kPage),
                   .trigger = kTriggerShow,
                   .main = {.type = kActionRunGroup, .target_kind = 0, .target = 1000}});
       })},
      {"text_nesting", OwnPage([](TitleWriter& w, const Settings&, std::int32_t v) {
         // The outer block is hidden as the page shows and shown again with all the blocks
         // inside it.
         WriteNestedTexts(w, v);
         w.Action({.base = Base(120, kPage),
                   .trigger = kTriggerShow,
                   .main = {.type = kActionHide, .target_kind = 0, .target = 1000}});
         w.Action({.base = Base(121, kPage),
                   .trigger = kTriggerShow,
                   .main = {.type = kActionShow, .target_kind = 0, .target = 1000}});
       })},
      {"plain_text_nesting",
       OwnPage([](TitleWriter& w, const Settings&, std::int32_t v) { WriteNestedTexts(w, v); })},
      {"chapter_nesting", NestedParts([](TitleWriter& w, std::int32_t id, std::int32_t parent, std::int32_t) {
         w.Plate("CHAP", Node(id, parent, u"Chapter"));
       })},
      {"section_nesting", NestedParts([](TitleWriter& w, std::int32_t id, std::int32_t parent, std::int32_t) {
         w.Plate("SECT", Node(id, parent, u"Section"));
       })},
      // A test whose sections each draw one page at random from the section inside it.
      {"test_section_nesting",
       NestedParts([](TitleWriter& w, std::int32_t id, std::int32_t parent, std::int32_t level) {
         if (level == 0) {
           w.Test({.plate = Node(id, parent, u"Test"), .ask_name = 0});
         } else {
           w.TestSection({.plate = Node(id, parent, u"Part"), .pages_to_draw = 1});
         }
       })},
      {"page_effect", [](Settings& s, std::int32_t v) { s.page_transition.in_effect = v; }},
      {"page_delay",
       [](Settings& s, std::int32_t v) {
         s.page_transition.in_effect = 7;
         s.page_transition.in_delay = v;
       }},
      {"page_speed",
       [](Settings& s, std::int32_t v) {
         s.page_transition.in_effect = 7;
         s.page_transition.in_speed = v;
       }},
  };
  return fields;
}

void WriteResources(TitleWriter& w) {
  w.Resources({{.id = kPicture, .kind = 2, .name = u"picture", .path = u"picture.gif"},
               {.id = kAnimation, .kind = 2, .name = u"animation", .path = u"animation.gif"}});
}

Bytes BuildTitle(const std::string& field, std::int32_t value, std::int32_t only) {
  Settings s;
  s.objects = PageObjects();
  // The objects on the second page, drawn into the picture of a page transition.
  const bool second = field.starts_with(kSecondPrefix);
  Fields().at(second ? field.substr(kSecondPrefix.size()) : field)(s, value);
  const std::int32_t page = second ? kSecondPage : kPage;
  if (second) s.page_transition.in_effect = 7;
  TitleWriter w("QZU", s.version);
  if (s.own_page || s.own_parts) {
    w.Glbl({.next_id = std::int32_t(std::clamp<std::int64_t>(std::int64_t(value) + 1001, 1001, INT32_MAX))});
    WriteResources(w);
    w.Plate("TITL", TitleNode(kTitle, u"Stored numbers"));
    if (s.own_parts) {
      s.own_parts(w, s);
    } else {
      w.Plate("PAGE", Node(kPage, kTitle, u"Objects"));
      s.own_page(w, s);
    }
    return w.Build();
  }
  w.Glbl({.next_id = 500});
  WriteResources(w);
  PlateFields root = TitleNode(kTitle, u"Stored numbers");
  if (s.full_page) {
    // A colour no object shows, so that an object left undrawn is seen.
    root.background = 0x40A040;
  } else {
    root.width = 400;
    root.height = 300;
  }
  w.Plate("TITL", root);
  w.Plate("PAGE", Node(kPage, kTitle, u"Objects"));
  PlateFields second_page = Node(kSecondPage, kTitle, u"After a transition");
  second_page.background = 0x80C080;
  second_page.transition = s.page_transition;
  if (second) w.Plate("PAGE", second_page);
  w.Object("FORM", w.FormBody({.base = Base(40, page, u"form"), .flags = 0x1}));
  for (const Placed& placed : s.objects) {
    if (only && placed.id != only) continue;
    const bool in_form = placed.id >= 30 && placed.id <= 34;
    placed.write(w, s, Base(placed.id, in_form ? 40 : page), placed.content);
    if (s.hide_all) {
      w.Action({.base = Base(placed.id + 100, page),
                .trigger = kTriggerShow,
                .main = {.type = kActionHide, .target_kind = 0, .target = placed.id}});
    }
  }
  if (!second) w.Plate("PAGE", second_page);
  return w.Build();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string field = argc >= 3 ? argv[2] : "";
  const bool known = Fields().contains(field) ||
                     (field.starts_with(kSecondPrefix) && Fields().contains(field.substr(kSecondPrefix.size())));
  if ((argc != 4 && argc != 5) || !known) {
    std::fprintf(stderr, "usage: bounds_title FOLDER FIELD VALUE [ID]\nfields:");
    for (const auto& [name, set] : Fields()) std::fprintf(stderr, " %s", name.c_str());
    std::fprintf(stderr, "\n");
    return 1;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (!Write(folder / "picture.gif", Picture(1)) || !Write(folder / "animation.gif", Picture(2))) {
    std::fprintf(stderr, "bounds_title: cannot write the pictures\n");
    return 1;
  }
  const auto value = std::int32_t(std::strtoll(argv[3], nullptr, 10));
  const Bytes bytes = BuildTitle(argv[2], value, argc == 5 ? std::atoi(argv[4]) : 0);
  const std::filesystem::path path = folder / "bounds.qzt";
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!out) return 2;
  std::printf("%s\n", path.string().c_str());
  return 0;
}
