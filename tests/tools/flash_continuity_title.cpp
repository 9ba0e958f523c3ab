// Writes a title of pages a key apart, most with a colour-coded movie (tests/support/FlashTestMovie.h)
// that plays, and the two movies ("a.swf", "b.swf"), into a folder. Prints the title's path, then
// a line for each page after the first, as the page comes in:
//
//   PAGE_RGB FROM_RGB X Y W H MOVIE WMODE CASE
//
// its colour, the colour of the page before, the movie's rectangle on the page, the movie (0 for
// a.swf, 1 for b.swf, - for none), its WMode (- for none) and what the page change is.
//
//   flash_continuity_title FOLDER
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "model/Action.h"
#include "model/ActionItem.h"
#include "model/CWObject.h"
#include "tests/support/FlashTestMovie.h"
#include "tests/support/TitleWriter.h"

namespace {

using namespace titlewriter;

constexpr std::int32_t kDissolve = 13;

struct Rectangle {
  std::int32_t x, y, width, height;
};
// Apart, so that where a dissolve still shows the page before, it shows none of its movie here;
// the movie elsewhere is drawn smaller.
constexpr Rectangle kHere{40, 40, 400, 300}, kElsewhere{460, 330, 300, 225};

struct Page {
  std::uint32_t rgb;
  int movie;  // -1: none
  const char* wmode;
  Rectangle place;
  bool dissolve;
  const char* change;  // how the page comes in
};

// Each movie page's movie plays; the change named is the one from the page before.
const std::vector<Page> kPages = {
    {0xD8E4F0, -1, "", {}, false, "first page"},
    {0xF0E0D0, 0, "opaque", kHere, false, "plain_to_opaque_cold"},
    {0xE0F0D8, 0, "transparent", kHere, false, "opaque_to_transparent_same_file_and_place"},
    {0xF0D8E8, 0, "window", kHere, false, "transparent_to_window"},
    {0xD8F0F0, 0, "transparent", kHere, false, "window_to_transparent"},
    {0xF0F0D0, 0, "opaque", kHere, false, "transparent_to_opaque"},
    {0xE8D8F0, 1, "opaque", kElsewhere, false, "opaque_to_opaque_another_file_elsewhere"},
    {0xD0E8E0, 0, "transparent", kHere, false, "opaque_to_transparent_another_file"},
    {0xF0E8E0, -1, "", {}, false, "transparent_to_plain"},
    {0xE0E8F8, 0, "transparent", kHere, false, "plain_to_transparent_shown_before"},
    {0xF8E0E0, 1, "opaque", kElsewhere, false, "transparent_to_opaque_another_file"},
    {0xE0F8E8, 0, "transparent", kHere, true, "dissolve_into_transparent"},
};

ActionFields KeyGoesToNext(std::int32_t id, std::int32_t page) {
  return {
      .base = Base(id, page), .trigger = kTriggerAnyKey, .main = {.type = kActionGoTo, .target_kind = kGoToNextPage}};
}

// COLORREF (0xBBGGRR) of 0xRRGGBB.
std::int32_t ColorRef(std::uint32_t rgb) {
  return std::int32_t((rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF));
}

Bytes ContinuityTitle() {
  constexpr std::int32_t kMovieRes[] = {300, 301};
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 900});
  w.Resources({{.id = kMovieRes[0], .kind = 1, .name = u"a", .path = u"a.swf"},
               {.id = kMovieRes[1], .kind = 1, .name = u"b", .path = u"b.swf"}});
  w.Plate("TITL", TitleNode(1, u"Continuity"));
  w.Plate("CHAP", Node(10, 1));
  for (std::size_t i = 0; i < kPages.size(); ++i) {
    const Page& page = kPages[i];
    const auto id = std::int32_t(100 + i);
    PlateFields plate = Node(id, 10, u"Page");
    plate.background = ColorRef(page.rgb);
    if (page.dissolve) plate.transition = TransitionFields{.in_effect = kDissolve, .in_speed = 6};
    w.Plate("PAGE", plate);
    if (page.movie >= 0) {
      AnimImageFields anim{.autostart = 1};
      const std::string wmode = page.wmode;
      anim.names = {u"wmode"};
      anim.values = {std::u16string(wmode.begin(), wmode.end())};
      w.Content(kObjectAnimImage, w.ContentBody(Base(id + 200, id),
                                                {.x = page.place.x,
                                                 .y = page.place.y,
                                                 .width = page.place.width,
                                                 .height = page.place.height,
                                                 .resource = kMovieRes[page.movie]},
                                                w.AnimImageOwn(anim)));
    }
    if (i + 1 < kPages.size()) w.Action(KeyGoesToNext(id + 400, id));
  }
  return w.Build();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: flash_continuity_title FOLDER\n");
    return 1;
  }
  const std::filesystem::path folder = argv[1];
  swfbytes::WriteMovie(folder / "a.swf", swfbytes::ColourCodedMovie(swfbytes::kColourCodings[0]));
  swfbytes::WriteMovie(folder / "b.swf", swfbytes::ColourCodedMovie(swfbytes::kColourCodings[1]));
  const std::filesystem::path title = folder / "continuity.qzt";
  swfbytes::WriteMovie(title, ContinuityTitle());
  std::printf("%s\n", title.c_str());
  for (std::size_t i = 1; i < kPages.size(); ++i) {
    const Page& page = kPages[i];
    const Rectangle& place = page.movie >= 0 ? page.place : Rectangle{0, 0, 0, 0};
    std::printf("%06X %06X %d %d %d %d %s %s %s\n", page.rgb, kPages[i - 1].rgb, place.x, place.y, place.width,
                place.height, page.movie >= 0 ? std::to_string(page.movie).c_str() : "-",
                *page.wmode ? page.wmode : "-", page.change);
  }
  return 0;
}
