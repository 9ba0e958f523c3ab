// Writes a title of two pages whose show actions go to each other: the pages change for as long
// as the title runs. The player must stay responsive all the same: paint the pages (RGB 2E8B57,
// both), take a click (the title's click action ends the program) and close when asked.
#include <cstdio>
#include <fstream>

#include "model/Action.h"
#include "model/ActionItem.h"
#include "tests/support/TitleWriter.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: show_loop_title OUT.qzt\n");
    return 1;
  }
  using namespace titlewriter;
  constexpr std::int32_t kFirst = 2, kSecond = 3;
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 1000});
  PlateFields root = TitleNode(1, u"Show loop");
  root.background = 0x578B2E;  // RGB 2E8B57
  w.Plate("TITL", root);
  w.Action({.base = Base(10, 1), .trigger = kTriggerClick, .main = {.type = kActionExit}});
  w.Plate("PAGE", Node(kFirst, 1, u"P1"));
  w.Action({.base = Base(20, kFirst),
            .trigger = kTriggerShow,
            .main = {.type = kActionGoTo, .target_kind = kGoToNode, .target = kSecond}});
  w.Plate("PAGE", Node(kSecond, 1, u"P2"));
  w.Action({.base = Base(30, kSecond),
            .trigger = kTriggerShow,
            .main = {.type = kActionGoTo, .target_kind = kGoToNode, .target = kFirst}});
  const Bytes bytes = w.Build();
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return out ? 0 : 2;
}
