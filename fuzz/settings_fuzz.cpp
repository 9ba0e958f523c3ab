// Feeds arbitrary bytes, as a file a learner's machine may hold, to the readers of settings
// files: the profile (an INI file read through the platform), the cipher settings and the
// desktop's user-dirs.dirs.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "model/CryptoSettings.h"
#include "platform/system/Folders.h"
#include "platform/system/Profile.h"

namespace {

// A private configuration folder for the run, removed at exit (the text outlives static
// destruction).
const std::string& ConfigRoot() {
  static const std::string* root = [] {
    char pattern[] = "/tmp/settings_fuzz-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    auto* folder = new std::string(pattern);
    setenv("XDG_CONFIG_HOME", folder->c_str(), 1);
    setenv("HOME", folder->c_str(), 1);
    platform::SetProfileNames(u"Fuzz", u"Player");
    std::filesystem::create_directories(*folder + "/Fuzz");
    std::atexit([] { std::filesystem::remove_all(ConfigRoot()); });
    return folder;
  }();
  return *root;
}

void Write(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

}  // namespace

// Input: a selector byte, then the file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string& root = ConfigRoot();
  switch (data[0] % 3) {
    case 0: {
      Write(platform::ProfileFilePath(), data + 1, size - 1);
      platform::GetProfileString(u"general", u"DefTitlesDir");
      platform::GetProfileInt(u"MAIL", u"MAPI", 0);
      platform::GetProfileString(u"Bookmarks-title.qzt(A/B\\C)", u"1");
      platform::GetProfileInt(u"SaveState-(x)", u"Page", -1);
      break;
    }
    case 1: {
      const std::string path = root + "/cipher.ini";
      Write(path, data + 1, size - 1);
      LoadCryptoSettings(path);
      break;
    }
    default: {
      Write(root + "/user-dirs.dirs", data + 1, size - 1);
      platform::DocumentsFolder();
      platform::DesktopFolder();
      platform::UserDirectory("MUSIC");
      break;
    }
  }
  return 0;
}
