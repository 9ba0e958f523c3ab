// Appends a title package holding one title file to a copy of an executable that carries
// the package marker: package_title EXECUTABLE TITLE.qzt OUTPUT. Used by the tests. The copy
// may be run as the executable may.
#include <filesystem>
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
  if (!titlepackager::PackageExecutable(argv[1], argv[3], spec)) return 1;
  std::error_code error;
  std::filesystem::permissions(argv[3], std::filesystem::status(argv[1]).permissions(), error);
  return error ? 1 : 0;
}
