// Appends a title package holding one title file to a copy of an executable that carries
// the package marker: package_title EXECUTABLE TITLE.qzt OUTPUT. Used by the tests.
#include <fstream>
#include <iterator>

#include "tests/support/TitlePackager.h"

int main(int argc, char** argv) {
  if (argc != 4) return 1;
  std::ifstream title(argv[2], std::ios::binary);
  titlepackager::PackageSpec spec;
  titlepackager::EntrySpec entry;
  entry.name = u"title.qzt";
  entry.flags = 0x400;
  entry.bytes.assign(std::istreambuf_iterator<char>(title), {});
  spec.entries.push_back(entry);
  return titlepackager::PackageExecutable(argv[1], argv[3], spec) ? 0 : 1;
}
