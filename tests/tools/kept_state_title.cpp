// Writes a title whose one page, once shown, sets its retained variable "progress" from "none"
// to "halfway" and shows it in a text block on a page of RGB 8B2E57. The player keeps such a
// variable in its profile when the learner leaves; the test ends it by a signal instead.
// With --garbage-background the page's background picture is a file of bytes that are no
// picture (written beside the title): the player says so in a message box while it builds the
// page, before its window shows, and the page shows its colour alone once the box is answered.
//
//   kept_state_title OUT.qzt [--garbage-background]
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "model/Action.h"
#include "model/ActionItem.h"
#include "model/Variable.h"
#include "tests/support/TitleWriter.h"

int main(int argc, char** argv) {
  const bool garbage_background = argc == 3 && std::string(argv[2]) == "--garbage-background";
  if (argc != 2 && !garbage_background) {
    std::fprintf(stderr, "usage: kept_state_title OUT.qzt [--garbage-background]\n");
    return 1;
  }
  using namespace titlewriter;
  constexpr std::int32_t kPage = 2, kBox = 20, kPicture = 40, kProgress = 500;
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 1000});
  if (garbage_background) {
    w.Resources({{.id = kPicture, .kind = 2, .name = u"Garbage", .path = u"garbage.gif"}});
    const std::filesystem::path picture = std::filesystem::path(argv[1]).parent_path() / "garbage.gif";
    std::ofstream(picture, std::ios::binary) << std::string(512, '\x5a');
  }
  w.Variables({{.id = kProgress, .name = u"progress", .initial = u"none", .flags = kVarRetained}});
  PlateFields root = TitleNode(1, u"Kept state");
  root.background = 0x572E8B;  // RGB 8B2E57
  w.Plate("TITL", root);
  PlateFields page = Node(kPage, 1, u"Progress");
  if (garbage_background) page.picture = kPicture;
  w.Plate("PAGE", page);
  w.Content(0, w.ContentBody(Base(kBox, kPage), {.x = 20, .y = 20, .width = 200, .height = 40},
                             w.TextOwn({.text = "none", .fill = 0xFFFFFF, .margin = 2})));
  w.Action({.base = Base(30, kPage),
            .trigger = kTriggerShow,
            .main = {.type = kActionModifyVariable, .text = u"halfway", .variable = kProgress}});
  w.Action({.base = Base(31, kPage),
            .trigger = kTriggerShow,
            .main = {.type = kActionChangeContents, .target = kBox, .variable = kProgress}});
  const Bytes bytes = w.Build();
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return out ? 0 : 2;
}
