// Writes the quiz title with a results page (tests/support/ResultsTitle.h), to look at its
// results page with pageshot.
#include <cstdio>
#include <fstream>

#include "tests/support/ResultsTitle.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: results_title OUT.qzt\n");
    return 1;
  }
  const titlewriter::Bytes bytes = testsupport::ResultsTitle();
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return out ? 0 : 2;
}
