// Writes a title that shows the page engine at work, to look at with pageshot and the player:
// page 1 a tiled background picture under a page colour, overlapping pictures (one on top,
// one hidden at start, one shown by a page action); page 2 no objects, reached by a wipe;
// page 3 objects that fly in and open from the centre; page 4 under a chapter that sets its
// size and colour; page 5 a click on the page. A click on each page goes to the next.
// Prints the title's path.
//
//   page_engine_title FOLDER
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/PictureBytes.h"
#include "tests/support/TitleWriter.h"

using namespace titlewriter;

namespace {

constexpr std::uint32_t kImage = 1;
constexpr std::int32_t kTile = 100, kRed = 101, kBlue = 102;
constexpr std::int32_t kShow = 3, kGoTo = 0, kToNode = 6;

picturebytes::Bytes Solid(int width, int height, std::uint32_t colour) {
  picturebytes::GifFile gif{.width = width, .height = height, .palette = {colour, 0x000000}};
  gif.frames.push_back(
      {.width = width, .height = height, .pixels = std::vector<std::uint8_t>(std::size_t(width * height), 0)});
  return picturebytes::WriteGif(gif);
}

// A 40 by 30 tile: a dark square in its top-left quarter on a light ground.
picturebytes::Bytes Tile() {
  picturebytes::GifFile gif{.width = 40, .height = 30, .palette = {0xD0E0F0, 0x4060A0}};
  std::vector<std::uint8_t> pixels(40 * 30, 0);
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 20; ++x) pixels[std::size_t(y * 40 + x)] = 1;
  gif.frames.push_back({.width = 40, .height = 30, .pixels = pixels});
  return picturebytes::WriteGif(gif);
}

bool Write(const std::filesystem::path& path, const picturebytes::Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}

void Picture(TitleWriter& writer, std::int32_t id, std::int32_t parent, int x, int y, int w, int h,
             std::int32_t resource, ContentFields content = {}) {
  content.x = x;
  content.y = y;
  content.width = w;
  content.height = h;
  content.resource = resource;
  writer.Content(kImage, writer.ContentBody({.id = id, .parent = parent}, content, writer.ImageOwn({})));
}

ActionFields Act(std::int32_t id, std::int32_t parent, std::int32_t trigger, ActionItemFields item) {
  return ActionFields{.base = {.id = id, .parent = parent}, .trigger = trigger, .main = item};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: page_engine_title FOLDER\n");
    return 1;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (!Write(folder / "tile.gif", Tile()) || !Write(folder / "red.gif", Solid(10, 10, 0xFF0000)) ||
      !Write(folder / "blue.gif", Solid(10, 10, 0x0000FF))) {
    std::fprintf(stderr, "page_engine_title: cannot write the pictures\n");
    return 1;
  }
  TitleWriter writer;
  writer.Resources({{.id = kTile, .kind = 2, .name = u"Tile", .path = u"tile.gif"},
                    {.id = kRed, .kind = 2, .name = u"Red", .path = u"red.gif"},
                    {.id = kBlue, .kind = 2, .name = u"Blue", .path = u"blue.gif"}});
  PlateFields title = TitleNode(1, u"Page engine");
  title.background = 0xFFFFFF;
  title.width = 400;
  title.height = 300;
  title.picture = 0;
  title.transition = TransitionFields{.in_effect = 0};
  writer.Plate("TITL", title);

  PlateFields first = Node(10, 1, u"Background and order");
  first.picture = kTile;
  writer.Plate("PAGE", first);
  Picture(writer, 11, 10, 20, 20, 120, 80, kRed, {.on_top = 1});  // on top of 12 though made first
  Picture(writer, 12, 10, 80, 60, 120, 80, kBlue);
  Picture(writer, 13, 10, 220, 20, 60, 60, kRed, {.visible = 0});  // never shown
  Picture(writer, 14, 10, 220, 150, 60, 60, kBlue, {.visible = 0});
  writer.Action(Act(15, 10, 5, {.type = kShow, .target_kind = 0, .target = 14}));
  writer.Action(Act(16, 10, 2, {.type = kGoTo, .target_kind = kToNode, .target = 20}));

  PlateFields empty = Node(20, 1, u"No objects");
  empty.background = 0x00C000;
  empty.transition = TransitionFields{.in_effect = 7, .in_speed = 5};
  writer.Plate("PAGE", empty);
  writer.Action(Act(21, 20, 2, {.type = kGoTo, .target_kind = kToNode, .target = 30}));

  writer.Plate("PAGE", Node(30, 1, u"Object transitions"));
  Picture(writer, 31, 30, 40, 100, 100, 60, kRed, {.transition = {.in_effect = 30, .in_speed = 5}});
  Picture(writer, 32, 30, 220, 100, 100, 100, kBlue, {.transition = {.in_effect = 2, .in_speed = 5}});
  writer.Action(Act(33, 30, 2, {.type = kGoTo, .target_kind = kToNode, .target = 41}));

  PlateFields chapter = Node(40, 1, u"Small chapter");
  chapter.width = 200;
  chapter.height = 150;
  chapter.background = 0x808080;
  writer.Plate("CHAP", chapter);
  writer.Plate("PAGE", Node(41, 40, u"Inherits size and colour"));
  Picture(writer, 42, 41, 150, 100, 100, 100, kRed);  // wider than the page's remaining room
  writer.Action(Act(43, 41, 2, {.type = kGoTo, .target_kind = kToNode, .target = 50}));

  writer.Plate("PAGE", Node(50, 1, u"Page triggers"));
  writer.Action(Act(51, 50, 2, {.type = kGoTo, .target_kind = kToNode, .target = 10}));

  const std::string path = (folder / "page_engine.qzt").string();
  if (!writer.WriteFile(path)) {
    std::fprintf(stderr, "page_engine_title: cannot write %s\n", path.c_str());
    return 1;
  }
  std::printf("%s\n", path.c_str());
  return 0;
}
