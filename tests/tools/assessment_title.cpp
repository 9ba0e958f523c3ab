// Writes the title with a test, its sections, questions and results page, for the dump tool's
// test, and prints "id tag kind" for each object and "variable NAME" for each variable the dump
// must show.
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "model/CodePage.h"
#include "tests/support/AssessmentTitle.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: assessment_title QZT|QZU VERSION OUT.qzt\n");
    return 1;
  }
  const titlewriter::Bytes bytes = testsupport::AssessmentTitle(argv[1], std::atoi(argv[2]));
  std::ofstream out(argv[3], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!out) return 2;
  for (const auto& node : testsupport::AssessmentNodes()) {
    std::printf("%d %s%s\n", node.id, node.tag.c_str(), node.tag == "CWOB" ? " 0" : "");
  }
  for (const auto& name : testsupport::AssessmentVariableNames()) {
    std::printf("variable %s\n", WideToUtf8(name).c_str());
  }
  return 0;
}
