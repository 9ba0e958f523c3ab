#include "platform/system/Folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace platform {

namespace {

std::string TrimTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string ConfigHome() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && *config == '/') return config;
  return HomeFolder() + "/.config";
}

// One value of user-dirs.dirs: XDG_<NAME>_DIR="$HOME/path" or an absolute path in quotes.
std::string ParseUserDirValue(std::string_view value, const std::string& home) {
  if (value.size() < 2 || value.front() != '"') return {};
  value = value.substr(1);
  std::size_t close = value.find('"');
  if (close == std::string_view::npos) return {};
  value = value.substr(0, close);
  std::string out;
  if (value.substr(0, 5) == "$HOME") {
    out = home;
    value.remove_prefix(5);
  } else if (value.empty() || value.front() != '/') {
    return {};
  }
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) ++i;
    out.push_back(value[i]);
  }
  return out;
}

}  // namespace

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home) return TrimTrailingSlashes(home);
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return TrimTrailingSlashes(pw->pw_dir);
  return "/";
}

std::string UserDirectory(std::string_view name) {
  const std::string home = HomeFolder();
  const std::string key = "XDG_" + std::string(name) + "_DIR=";
  std::ifstream file(ConfigHome() + "/user-dirs.dirs");
  std::string line;
  std::string found;
  while (std::getline(file, line)) {
    std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    if (line.compare(start, key.size(), key) == 0) found = ParseUserDirValue(std::string_view(line).substr(start + key.size()), home);
  }
  // "$HOME/" alone means the home folder itself, as xdg-user-dir treats it.
  return found.empty() ? home : TrimTrailingSlashes(found);
}

}  // namespace platform
