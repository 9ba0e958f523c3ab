// Writes a title whose one page, once shown, sets its retained variable "progress" from "none"
// to "halfway" and shows it in a text block on a page of RGB 8B2E57. The player keeps such a
// variable in its profile when the learner leaves; the test ends it by a signal instead.
#include <cstdio>
#include <fstream>

#include "model/Action.h"
#include "model/ActionItem.h"
#include "model/Variable.h"
#include "tests/support/TitleWriter.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kept_state_title OUT.qzt\n");
    return 1;
  }
  using namespace titlewriter;
  constexpr std::int32_t kPage = 2, kBox = 20, kProgress = 500;
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 1000});
  w.Variables({{.id = kProgress, .name = u"progress", .initial = u"none", .flags = kVarRetained}});
  PlateFields root = TitleNode(1, u"Kept state");
  root.background = 0x572E8B;  // RGB 8B2E57
  w.Plate("TITL", root);
  w.Plate("PAGE", Node(kPage, 1, u"Progress"));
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
