// Writes a title of one page (RGB CCEECC) playing a colour-coded movie, and the movie, into a
// folder, and prints the title's path and, on a second line, the page's colour and the movie's
// frame colours in order (RRGGBB). The movie (400 x 300 at 100,100, playing from the page's
// start, looping) has 8 frames at 10 frames a second, each covering the stage in a colour of
// its own, so that one grab of the screen tells the frame shown.
//
//   flash_restore_title FOLDER
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "model/CWObject.h"
#include "tests/support/FlashTestMovie.h"
#include "tests/support/SwfBytes.h"
#include "tests/support/TitleWriter.h"
#include "tests/tools/ColouredPage.h"

namespace {

using namespace titlewriter;

constexpr std::uint32_t kPageColour = 0xCCEECC;
constexpr std::array<std::uint32_t, 8> kFrameColours = {0xE00000, 0x00A000, 0x0000E0, 0xE0E000,
                                                        0x00E0E0, 0xE000E0, 0xE08000, 0x8000E0};
constexpr std::int32_t kPage = 11, kMovie = 60, kMovieRes = 300;

// Frame N places a stage-sized rectangle of its colour over those before it; the loop back to
// frame 1 takes the later ones away.
swfbytes::Bytes ColourFramesMovie() {
  using namespace swfbytes;
  std::vector<Bytes> frames;
  for (std::size_t i = 0; i < kFrameColours.size(); ++i) {
    const auto id = std::uint16_t(i + 1);
    std::vector<Bytes> tags;
    if (i == 0) tags.push_back(FileAttributesTag());
    tags.push_back(DefineRectTag(id, 8000, 6000, kFrameColours[i]));
    tags.push_back(PlaceTag(id, id, 0, 0));
    frames.push_back(Join(tags));
  }
  return WriteSwf({.x_max = 8000,
                   .y_max = 6000,
                   .rate = 10 << 8,
                   .frame_count = std::uint16_t(kFrameColours.size()),
                   .background = 0x2266AA,
                   .frames = frames});
}

Bytes RestoreTitle() {
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 500});
  w.Resources({{.id = kMovieRes, .kind = 1, .name = u"movie", .path = u"movie.swf"}});
  w.Plate("TITL", TitleNode(1, u"Restore"));
  w.Plate("CHAP", Node(10, 1));
  w.Plate("PAGE", ColouredPage(kPage, 10, u"Movie", kPageColour));
  w.Content(kObjectAnimImage,
            w.ContentBody(Base(kMovie, kPage), {.x = 100, .y = 100, .width = 400, .height = 300, .resource = kMovieRes},
                          w.AnimImageOwn({})));
  return w.Build();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: flash_restore_title FOLDER\n");
    return 1;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  swfbytes::WriteMovie(folder / "movie.swf", ColourFramesMovie());
  swfbytes::WriteMovie(folder / "restore.qzt", RestoreTitle());
  std::printf("%s\n%06X", (folder / "restore.qzt").c_str(), unsigned(kPageColour));
  for (const std::uint32_t colour : kFrameColours) std::printf(" %06X", unsigned(colour));
  std::printf("\n");
  return 0;
}
