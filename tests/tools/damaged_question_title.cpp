// Writes a title whose question record on its page holds a string whose length runs past the
// end of the record, as a damaged file may: the player's reader says the title is damaged
// (message 32005), and so must titledump, which reads question records as the player does.
//
//   damaged_question_title OUT.qzt
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string_view>

#include "tests/support/TitleWriter.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: damaged_question_title OUT.qzt\n");
    return 1;
  }
  using namespace titlewriter;
  constexpr std::u16string_view kMarker = u"damaged length follows";
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 100});
  w.Plate("TITL", TitleNode(1, u"Damaged question"));
  w.Plate("PAGE", Node(2, 1, u"Question"));
  w.Question({.base = Base(20, 2), .correct_feedback = std::u16string(kMarker)});
  Bytes bytes = w.Build();
  // The feedback's length word stands just before its 8-bit text: it grows far past the record.
  const std::string_view text = "damaged length follows";
  const auto at = std::search(bytes.begin(), bytes.end(), text.begin(), text.end());
  if (at == bytes.end() || at - bytes.begin() < 4) return 3;
  for (int i = 1; i <= 4; ++i) *(at - i) = i == 1 ? 0x00 : 0x7F;
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return out ? 0 : 2;
}
