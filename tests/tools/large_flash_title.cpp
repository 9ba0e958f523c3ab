// Writes a title of two pages into a folder and prints the title's path: the first plays the
// Flash runtime's test movie (tests/support/FlashTestMovie.h) grown by 20 MB, with Loop off, at
// 100,40 in 200 x 150 on a page of RGB E0E0E0; the second (RGB 33CC33) has no movie. Any key on
// the first goes to the second, and any key on the second back to the first.
//
//   large_flash_title FOLDER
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

constexpr std::int32_t kMoviePage = 11, kPlainPage = 12, kMovie = 60, kMovieRes = 300;
constexpr std::size_t kPadding = 20u << 20;

ActionFields AnyKeyGoesTo(std::int32_t id, std::int32_t page, std::int32_t where) {
  return {.base = Base(id, page), .trigger = kTriggerAnyKey, .main = {.type = kActionGoTo, .target_kind = where}};
}

Bytes LargeFlashTitle() {
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 500});
  w.Resources({{.id = kMovieRes, .kind = 1, .name = u"movie", .path = u"movie.swf"}});
  w.Plate("TITL", TitleNode(1, u"Flash"));
  w.Plate("CHAP", Node(10, 1));
  PlateFields movie_page = Node(kMoviePage, 10, u"Movie");
  movie_page.background = 0xE0E0E0;
  w.Plate("PAGE", movie_page);
  w.Content(kObjectAnimImage, w.ContentBody(Base(kMovie, kMoviePage),
                                            {.x = 100, .y = 40, .width = 200, .height = 150, .resource = kMovieRes},
                                            w.AnimImageOwn({.names = {u"loop"}, .values = {u"false"}})));
  w.Action(AnyKeyGoesTo(20, kMoviePage, kGoToNextPage));
  PlateFields plain_page = Node(kPlainPage, 10, u"Without");
  plain_page.background = 0x33CC33;
  w.Plate("PAGE", plain_page);
  w.Action(AnyKeyGoesTo(21, kPlainPage, kGoToPreviousPage));
  return w.Build();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: large_flash_title FOLDER\n");
    return 1;
  }
  const std::string folder = argv[1];
  std::filesystem::create_directories(folder);
  swfbytes::WriteMovie(folder + "/movie.swf", swfbytes::RuntimeTestMovie(false, kPadding));
  const std::string title = folder + "/flash.qzt";
  const Bytes bytes = LargeFlashTitle();
  std::ofstream(title, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  std::printf("%s\n", title.c_str());
  return 0;
}
