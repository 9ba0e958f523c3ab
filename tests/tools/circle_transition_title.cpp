// Writes a title of one page with a filled text block of the given size that opens (effect 4)
// or closes (effect 3) in a circle when the page shows. The circle grows to the block's
// diagonal: a wide strip makes a circle far taller than the strip.
//
//   circle_transition_title OUT.qzt WIDTH HEIGHT EFFECT
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "tests/support/TitleWriter.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: circle_transition_title OUT.qzt WIDTH HEIGHT EFFECT\n");
    return 1;
  }
  using namespace titlewriter;
  constexpr std::int32_t kPage = 2, kBlock = 20;
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 100});
  PlateFields root = TitleNode(1, u"Circle transition");
  root.background = 0xFFFFFF;
  w.Plate("TITL", root);
  w.Plate("PAGE", Node(kPage, 1, u"Strip"));
  ContentFields block{.x = 10, .y = 10};
  block.width = std::int32_t(std::strtol(argv[2], nullptr, 10));
  block.height = std::int32_t(std::strtol(argv[3], nullptr, 10));
  block.transition.in_effect = std::int32_t(std::strtol(argv[4], nullptr, 10));
  w.Content(0, w.ContentBody(Base(kBlock, kPage), block, w.TextOwn({.text = "Strip", .fill = 0x3060C0})));
  const Bytes bytes = w.Build();
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return out ? 0 : 2;
}
