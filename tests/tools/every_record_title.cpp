// Writes the title that holds one record of every object class, for the dump tool's test,
// and prints "id tag kind" for each object it holds.
#include <cstdio>
#include <fstream>

#include "tests/support/EveryRecordTitle.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: every_record_title QZT|QZU OUT.qzt\n");
    return 1;
  }
  const titlewriter::Bytes bytes = testsupport::EveryRecordTitle(argv[1]);
  std::ofstream out(argv[2], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!out) return 2;
  for (const auto& entry : testsupport::EveryRecordEntries()) {
    std::printf("%d %s%s%s\n", entry.id, entry.tag.c_str(), entry.kind.empty() ? "" : " ", entry.kind.c_str());
  }
  return 0;
}
