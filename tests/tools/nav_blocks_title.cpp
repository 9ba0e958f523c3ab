// Writes a title of five pages under a chapter and two sections (pages 1-2 in the first,
// 3-5 in the second) that the learner walks through with text blocks carrying click actions:
// Next, Prev and Back, placed once on the title node, once on the chapter, or on every page.
// Each page has a background colour of its own and, once it is built and its show actions
// have run, a 40 x 40 marker of a colour of its own at (10, 10), so that a screen grab tells
// which page is shown and that it takes input. With --transitions every page but the first
// comes in by a wipe (page 2 the slowest). Prints the page and marker colours (RGB), one page
// a line, and the blocks' places.
//
//   nav_blocks_title OUT.qzt title|chapter|pages [--transitions]
#include <cstdio>
#include <cstring>
#include <string>

#include "model/Action.h"
#include "model/ActionItem.h"
#include "tests/support/TitleWriter.h"
#include "tests/tools/ColouredPage.h"

using namespace titlewriter;

namespace {

constexpr std::uint32_t kTextKind = 0;
constexpr std::int32_t kTitle = 1, kChapter = 2, kFirstSection = 3, kSecondSection = 4;
constexpr std::int32_t kWipe = 7;

struct PageSpec {
  std::int32_t id;
  std::int32_t section;
  std::uint32_t colour;  // RGB
  std::uint32_t marker;  // RGB
  std::int32_t wipe_speed;
};

constexpr PageSpec kPages[] = {
    {10, kFirstSection, 0xB03030, 0x20E0E0, 0},  {20, kFirstSection, 0x30A030, 0xE020E0, 6},
    {30, kSecondSection, 0x3050B0, 0xE0E020, 9}, {40, kSecondSection, 0xB09030, 0x2020E0, 9},
    {50, kSecondSection, 0x9030A0, 0x20E020, 9},
};

struct BlockSpec {
  const char* text;
  std::int32_t target_kind;
  std::int32_t x;
};

constexpr BlockSpec kBlocks[] = {
    {"Back", kGoToBack, 415}, {"Prev", kGoToPreviousPage, 535}, {"Next", kGoToNextPage, 655}};
constexpr std::int32_t kBlockY = 540, kBlockWidth = 110, kBlockHeight = 40;

void Blocks(TitleWriter& w, std::int32_t parent, std::int32_t& next_id) {
  for (const BlockSpec& block : kBlocks) {
    const std::int32_t id = next_id++;
    w.Content(kTextKind, w.ContentBody(Base(id, parent),
                                       {.x = block.x, .y = kBlockY, .width = kBlockWidth, .height = kBlockHeight},
                                       w.TextOwn({.text = block.text, .fill = 0xFFFFFF, .margin = 2})));
    w.Action({.base = Base(next_id++, id),
              .trigger = kTriggerClick,
              .main = {.type = kActionGoTo, .target_kind = block.target_kind}});
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool transitions = argc == 4 && std::strcmp(argv[3], "--transitions") == 0;
  const std::string place = argc >= 3 ? argv[2] : "";
  if ((argc != 3 && !transitions) || (place != "title" && place != "chapter" && place != "pages")) {
    std::fprintf(stderr, "usage: nav_blocks_title OUT.qzt title|chapter|pages [--transitions]\n");
    return 1;
  }
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 1000});
  std::int32_t next_id = 100;
  PlateFields root = TitleNode(kTitle, u"Walk");
  w.Plate("TITL", root);
  if (place == "title") Blocks(w, kTitle, next_id);
  w.Plate("CHAP", Node(kChapter, kTitle, u"Chapter"));
  if (place == "chapter") Blocks(w, kChapter, next_id);
  w.Plate("SECT", Node(kFirstSection, kChapter, u"First section"));
  w.Plate("SECT", Node(kSecondSection, kChapter, u"Second section"));
  int number = 1;
  for (const PageSpec& spec : kPages) {
    PlateFields page = Node(spec.id, spec.section, u"P" + std::u16string(1, char16_t(u'0' + number++)));
    page.background = StoredColour(spec.colour);
    if (transitions && spec.wipe_speed > 0)
      page.transition = TransitionFields{.in_effect = kWipe, .in_speed = spec.wipe_speed};
    w.Plate("PAGE", page);
    if (place == "pages") Blocks(w, spec.id, next_id);
    const std::int32_t marker = next_id++;
    w.Content(kTextKind,
              w.ContentBody(Base(marker, spec.id), {.x = 10, .y = 10, .width = 40, .height = 40, .visible = 0},
                            w.TextOwn({.text = "", .fill = StoredColour(spec.marker)})));
    w.Action({.base = Base(next_id++, spec.id),
              .trigger = kTriggerShow,
              .main = {.type = kActionShow, .target_kind = 0, .target = marker}});
  }
  if (!w.WriteFile(argv[1])) {
    std::fprintf(stderr, "nav_blocks_title: cannot write %s\n", argv[1]);
    return 1;
  }
  for (const PageSpec& spec : kPages) std::printf("page %06X marker %06X\n", spec.colour, spec.marker);
  for (const BlockSpec& block : kBlocks)
    std::printf("%s %d %d\n", block.text, block.x + kBlockWidth / 2, kBlockY + kBlockHeight / 2);
  return 0;
}
