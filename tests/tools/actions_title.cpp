// Writes the title whose pages run actions as they are shown (tests/support/ActionsTitle.h),
// to look at its pages with pageshot.
#include <cstdio>
#include <fstream>

#include "tests/support/ActionsTitle.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: actions_title OUT.qzt\n");
    return 1;
  }
  const titlewriter::Bytes bytes = actionstitle::BuildActionsTitle();
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return out ? 0 : 2;
}
