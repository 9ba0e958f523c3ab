// Feeds arbitrary title, test and form names to the naming of the offline files and checks
// what the player and the helper program rely on: every name fits a Linux file name with room
// for the temporary name it is written under and holds no separator; every results file the
// player writes, the helper recognises as the title's, with its copy number; and in a folder
// set up once, a results file can be written under the name chosen, and the next one chosen
// beside it is another name the helper recognises.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "assessment/OfflineFileNames.h"
#include "fuzz/TempFolder.h"
#include "platform/system/Utf.h"
#include "player/DesktopShortcut.h"

namespace {

namespace fs = std::filesystem;

// The longest file name Linux file systems take, less the ".tmp" a file is written under.
constexpr std::size_t kMostNameBytes = 255 - 4;

// The folder the files are written in, ending in '/'.
const std::string& WorkFolder() {
  static const fuzzing::TempFolder folder("offline_names_fuzz");
  static const std::string path = folder.path.string() + "/";
  return path;
}

[[noreturn]] void Fail(const char* what, std::u16string_view title, std::u16string_view name, int copy) {
  std::fprintf(stderr, "%s: title \"%s\", name \"%s\", copy %d\n", what, platform::WideToUtf8(title).c_str(),
               platform::WideToUtf8(name).c_str(), copy);
  std::abort();
}

// A name the file system takes and that stays in its folder.
bool FitsFileName(std::u16string_view name) {
  const std::string bytes = platform::WideToUtf8(name);
  return !bytes.empty() && bytes.size() <= kMostNameBytes && bytes.find('/') == std::string::npos &&
         bytes.find('\0') == std::string::npos && bytes != "." && bytes != "..";
}

// Writes the file as the player does (under ".tmp" first, then renamed); false when the file
// system refuses the name.
bool WriteAsPlayer(const std::string& path) {
  const std::string temporary = path + ".tmp";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return ::rename(temporary.c_str(), path.c_str()) == 0;
}

void CheckResultsFile(std::u16string_view file, std::u16string_view title, std::u16string_view name, int copy) {
  if (!FitsFileName(file)) Fail("results file name does not fit", title, name, copy);
  if (!IsOfflineResultsFileOf(file, title)) Fail("the helper misses a results file", title, name, copy);
  if (copy > 1 && OfflineResultsCopy(file) != copy) Fail("the helper reads another copy number", title, name, copy);
}

}  // namespace

// Input: two bytes of copy number, a byte whose low 7 bits repeat the title piece (so long
// titles are near) and whose top bit asks for files written in the folder, the title piece's
// length in UTF-16 units, then the title piece and the name as little-endian UTF-16.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const int copy = 1 + (data[0] | data[1] << 8) % 10000;
  const int repeat = 1 + (data[2] & 0x7F);
  const bool write = data[2] & 0x80;
  std::u16string units((size - 4) / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) units[i] = char16_t(data[4 + 2 * i] | data[5 + 2 * i] << 8);
  const std::size_t title_units = std::min<std::size_t>(data[3], units.size());
  std::u16string title;
  for (int i = 0; i < repeat; ++i) title += units.substr(0, title_units);
  const std::u16string name = units.substr(title_units);

  CheckResultsFile(OfflineResultsFileName(title, name, copy), title, name, copy);

  const std::u16string data_file = LearnerDataFileName(title);
  if (!FitsFileName(data_file) || data_file.find(u':') != std::u16string::npos)
    Fail("learner-data file name does not fit", title, name, copy);
  if (IsOfflineResultsFileOf(data_file, title)) Fail("learner data taken for results", title, name, copy);

  for (const std::u16string& shortcut :
       {ResultsShortcutName(title, TestsShortcutSuffix()), ResultsShortcutName(title, VariablesShortcutSuffix()),
        LearnerDataShortcutName(title)}) {
    if (platform::WideToUtf8(shortcut).size() > kMostDesktopEntryNameBytes)
      Fail("shortcut name does not fit", title, name, copy);
  }

  const std::u16string folder = platform::Utf8ToWide(WorkFolder());
  if (write) {
    const std::u16string first = NewOfflineResultsPath(folder, title, name);
    if (first.empty() || !WriteAsPlayer(platform::WideToUtf8(first)))
      Fail("results file cannot be written", title, name, copy);
    const std::u16string second = NewOfflineResultsPath(folder, title, name);
    if (second.empty() || second == first) Fail("results file would be overwritten", title, name, copy);
    // The folder was empty: the first is copy 1, the second copy 2.
    int written_copy = 1;
    for (const std::u16string& path : {first, second}) {
      if (!path.starts_with(folder)) Fail("results file outside its folder", title, name, written_copy);
      CheckResultsFile(std::u16string_view(path).substr(folder.size()), title, name, written_copy++);
    }
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(WorkFolder(), error)) fs::remove(entry.path(), error);
  }
  return 0;
}
