// Writes a title of one page of the given size, as a damaged title may give it (a flipped byte
// makes a width of 5,899,025 or -33,553,647): the player says it cannot make the page's picture
// (message 32325) and goes on without one. The size is the title's, which its page takes, or
// with "on-page" the page's own (the title keeps the default size); with "object" the page
// holds a text block.
//
//   page_size_title OUT.qzt WIDTH HEIGHT [on-page] [object]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string_view>

#include "model/CWObject.h"
#include "tests/support/TitleWriter.h"

int main(int argc, char** argv) {
  bool on_page = false, object = false, known = argc >= 4;
  for (int i = 4; i < argc; ++i) {
    const std::string_view option = argv[i];
    on_page = on_page || option == "on-page";
    object = object || option == "object";
    known = known && (option == "on-page" || option == "object");
  }
  if (!known) {
    std::fprintf(stderr, "usage: page_size_title OUT.qzt WIDTH HEIGHT [on-page] [object]\n");
    return 1;
  }
  using namespace titlewriter;
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 100});
  PlateFields root = TitleNode(1, u"Page size");
  PlateFields page = Node(2, 1, u"Page");
  PlateFields& sized = on_page ? page : root;
  sized.width = std::int32_t(std::strtol(argv[2], nullptr, 10));
  sized.height = std::int32_t(std::strtol(argv[3], nullptr, 10));
  w.Plate("TITL", root);
  w.Plate("PAGE", page);
  if (object) {
    const ContentFields place{.x = 10, .y = 10, .width = 200, .height = 40};
    w.Content(kObjectText, w.ContentBody(Base(20, 2), place, w.TextOwn({.text = "On the page", .fill = 0x3060C0})));
  }
  const Bytes bytes = w.Build();
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return out ? 0 : 2;
}
