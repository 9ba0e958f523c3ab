// Writes a version-10 title that opens on a test asking for the learner's name before its
// results are mailed: both pages of the test are the title's only pages, so a refused name,
// whose fail action goes to the next page, would lead from one prompt to the next for ever.
// pageshot draws its first page after answering the prompt.
#include <cstdio>
#include <fstream>

#include "tests/support/TitleWriter.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: name_prompt_title OUT.qzt\n");
    return 1;
  }
  using namespace titlewriter;
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 100});
  PlateFields root = TitleNode(1, u"Named quiz");
  root.background = 0x996633;
  w.Plate("TITL", root);
  w.Test({.plate = Node(10, 1, u"Quiz"), .address = u"teacher@example.org", .method = 1, .ask_name = 1});
  w.Plate("PAGE", Node(11, 10, u"First question"));
  w.Plate("PAGE", Node(12, 10, u"Second question"));
  const Bytes bytes = w.Build();
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return out ? 0 : 2;
}
