// Writes a title with one document, equation, other object and IPIX panorama of each kind, and
// the files it names, into a folder; prints the title's path.
//
//   object_windows_title FOLDER
#include <cstdio>
#include <filesystem>

#include "tests/support/ObjectWindowsTitle.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: object_windows_title FOLDER\n");
    return 1;
  }
  std::error_code error;
  std::filesystem::create_directories(argv[1], error);
  std::printf("%s\n", objectstitle::WriteObjectWindowsTitle(argv[1]).c_str());
  return 0;
}
