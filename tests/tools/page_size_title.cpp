// Writes a title of one page of the given size, as a damaged title may give it (a flipped byte
// makes a width of 5,899,025 or -33,553,647): the player says it cannot make the page's picture
// (message 32325) and goes on without one.
//
//   page_size_title OUT.qzt WIDTH HEIGHT
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "tests/support/TitleWriter.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: page_size_title OUT.qzt WIDTH HEIGHT\n");
    return 1;
  }
  using namespace titlewriter;
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 100});
  PlateFields root = TitleNode(1, u"Page size");
  root.width = std::int32_t(std::strtol(argv[2], nullptr, 10));
  root.height = std::int32_t(std::strtol(argv[3], nullptr, 10));
  w.Plate("TITL", root);
  w.Plate("PAGE", Node(2, 1, u"Page"));
  const Bytes bytes = w.Build();
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return out ? 0 : 2;
}
