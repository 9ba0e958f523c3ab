// Writes a title of two pages a key apart, and the Flash runtime's test movie
// (tests/support/FlashTestMovie.h), into a folder, and prints the title's path. The first page
// (RGB F0E68C) has nothing on it; a key brings in the second (RGB CCEECC) with a slow dissolve.
// The second holds the movie at 100,100 in its own size (400 x 300), with autostart off and the
// WMode given (none when empty), so it never plays; a key there goes back to the first page.
//
//   flash_frames_title FOLDER [WMODE]
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "model/Action.h"
#include "model/ActionItem.h"
#include "model/CWObject.h"
#include "tests/support/FlashTestMovie.h"
#include "tests/support/TitleWriter.h"

namespace {

using namespace titlewriter;

constexpr std::int32_t kFirstPage = 11, kMoviePage = 12, kMovie = 60, kMovieRes = 300;
constexpr std::int32_t kDissolve = 13;

void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

ActionFields KeyGoesTo(std::int32_t id, std::int32_t page, std::int32_t where) {
  return {.base = Base(id, page), .trigger = kTriggerAnyKey, .main = {.type = kActionGoTo, .target_kind = where}};
}

Bytes FramesTitle(const std::u16string& wmode) {
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 500});
  w.Resources({{.id = kMovieRes, .kind = 1, .name = u"movie", .path = u"movie.swf"}});
  w.Plate("TITL", TitleNode(1, u"Frames"));
  w.Plate("CHAP", Node(10, 1));
  PlateFields first = Node(kFirstPage, 10, u"Before");
  first.background = 0x8CE6F0;  // COLORREF (0xBBGGRR)
  w.Plate("PAGE", first);
  w.Action(KeyGoesTo(20, kFirstPage, kGoToNextPage));
  PlateFields second = Node(kMoviePage, 10, u"Movie");
  second.background = 0xCCEECC;
  second.transition = TransitionFields{.in_effect = kDissolve, .in_speed = 1};
  w.Plate("PAGE", second);
  AnimImageFields anim{.autostart = 0};
  if (!wmode.empty()) {
    anim.names = {u"wmode"};
    anim.values = {wmode};
  }
  w.Content(kObjectAnimImage, w.ContentBody(Base(kMovie, kMoviePage),
                                            {.x = 100, .y = 100, .width = 400, .height = 300, .resource = kMovieRes},
                                            w.AnimImageOwn(anim)));
  w.Action(KeyGoesTo(21, kMoviePage, kGoToPreviousPage));
  return w.Build();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: flash_frames_title FOLDER [WMODE]\n");
    return 1;
  }
  const std::string folder = argv[1];
  std::filesystem::create_directories(folder);
  WriteBytes(folder + "/movie.swf", swfbytes::RuntimeTestMovie());
  const std::string title = folder + "/frames.qzt";
  const std::string wmode = argc == 3 ? argv[2] : "";  // plain ASCII
  WriteBytes(title, FramesTitle(std::u16string(wmode.begin(), wmode.end())));
  std::printf("%s\n", title.c_str());
  return 0;
}
