// Writes a title whose page, once shown, runs an action group whose last member runs the group
// again without a delay: a count that goes up for as long as the page is shown. The player
// must stay responsive while it runs (paint the count, take input, close when asked).
#include <cstdio>
#include <fstream>

#include "model/Action.h"
#include "model/ActionItem.h"
#include "tests/support/TitleWriter.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: group_loop_title OUT.qzt\n");
    return 1;
  }
  using namespace titlewriter;
  constexpr std::int32_t kPage = 2, kCountBox = 20, kGroup = 30, kCount = 500, kAdd = 1;
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 1000});
  w.Variables({{.id = kCount, .name = u"rounds", .initial = u"0"}});
  PlateFields root = TitleNode(1, u"Group loop");
  root.background = 0x578B2E;  // RGB 2E8B57
  w.Plate("TITL", root);
  w.Plate("PAGE", Node(kPage, 1, u"Rounds"));
  w.Content(0, w.ContentBody(Base(kCountBox, kPage), {.x = 20, .y = 20, .width = 200, .height = 40},
                             w.TextOwn({.text = "0", .fill = 0xFFFFFF, .margin = 2})));
  w.Group("OGRP", Base(kGroup, kPage));
  w.Action({.base = Base(31, kGroup),
            .main = {.type = kActionModifyVariable, .text = u"1", .variable = kCount, .variable_operation = kAdd}});
  w.Action(
      {.base = Base(32, kGroup), .main = {.type = kActionChangeContents, .target = kCountBox, .variable = kCount}});
  w.Action({.base = Base(33, kGroup), .main = {.type = kActionRunGroup, .target = kGroup}});
  w.Action({.base = Base(40, kPage), .trigger = kTriggerShow, .main = {.type = kActionRunGroup, .target = kGroup}});
  const Bytes bytes = w.Build();
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return out ? 0 : 2;
}
