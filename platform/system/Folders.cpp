/*
 * Finds the user's and the program's folders from environment variables, the password database,
 * user-dirs.dirs and /proc/self/exe, each with trailing slashes trimmed. The temporary folder is
 * made once under temporary_mutex, kept in temporary_folder and removed by an atexit hook or by
 * RemoveTemporaryFolder. RuntimeFolder falls back on that folder when no private runtime-<user>
 * folder can be had.
 */
#include "platform/system/Folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

namespace platform {

namespace {

std::string TrimTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::mutex temporary_mutex;
std::string temporary_folder;
// Keeps the atexit hook to one registration, though the folder can be removed and made again.
bool cleanup_registered = false;

void RemoveTemporaryFolderAtExit() { RemoveTemporaryFolder(); }

// $TMPDIR when it is an absolute path, else /tmp; "" for the root folder.
std::string TemporaryBase() {
  const char* tmpdir = std::getenv("TMPDIR");
  std::string base = tmpdir && *tmpdir == '/' ? TrimTrailingSlashes(tmpdir) : "/tmp";
  // Empty rather than "/", so that appending "/name" gives "/name" and not "//name".
  if (base == "/") base.clear();
  return base;
}

// Makes the folder when it is missing; true when it is then a folder (not a link) of this
// user's with mode 0700, the mode set when it was another.
bool MakePrivateFolder(const std::string& path) {
  // An existing entry is accepted here; lstat then checks what it is, and a link, even one to a
  // folder, fails S_ISDIR.
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) return false;
  // Only the permission bits are compared, and chmod runs only when they differ.
  return (info.st_mode & 07777) == 0700 || ::chmod(path.c_str(), 0700) == 0;
}

// One value of user-dirs.dirs: XDG_<NAME>_DIR="$HOME/path" or an absolute path in quotes.
std::string ParseUserDirValue(std::string_view value, const std::string& home) {
  if (value.size() < 2 || value.front() != '"') return {};
  value = value.substr(1);
  std::size_t close = value.find('"');
  if (close == std::string_view::npos) return {};
  value = value.substr(0, close);
  std::string out;
  // "$HOME/Music" with home "/home/a" gives "/home/a/Music"; a path that neither starts with $HOME
  // nor is absolute is rejected.
  if (value.substr(0, 5) == "$HOME") {
    out = home;
    value.remove_prefix(5);
  } else if (value.empty() || value.front() != '/') {
    return {};
  }
  for (std::size_t i = 0; i < value.size(); ++i) {
    // A backslash copies the next character as it is; a lone backslash at the end is kept.
    if (value[i] == '\\' && i + 1 < value.size()) ++i;
    out.push_back(value[i]);
  }
  return out;
}

// The value of XDG_<name>_DIR in user-dirs.dirs; empty when it is not configured.
std::string ConfiguredUserDirectory(std::string_view name, const std::string& home) {
  const std::string key = "XDG_" + std::string(name) + "_DIR=";
  std::ifstream file(ConfigFolder() + "/user-dirs.dirs");
  std::string line;
  std::string found;
  // Every matching line overwrites `found`, so the last one in the file wins.
  while (std::getline(file, line)) {
    std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    if (line.compare(start, key.size(), key) == 0)
      found = ParseUserDirValue(std::string_view(line).substr(start + key.size()), home);
  }
  // "$HOME/" alone means the home folder itself, as xdg-user-dir treats it.
  return TrimTrailingSlashes(found);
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
  const std::string found = ConfiguredUserDirectory(name, home);
  if (!found.empty()) return found;
  // A home of "/" gives "/Desktop" rather than "//Desktop".
  if (name == "DESKTOP") return (home == "/" ? std::string() : home) + "/Desktop";
  return home;
}

std::string ConfigFolder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && *config == '/') return TrimTrailingSlashes(config);
  return HomeFolder() + "/.config";
}

std::string DataFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && *data == '/') return TrimTrailingSlashes(data);
  return HomeFolder() + "/.local/share";
}

std::string ExecutablePath() {
  std::vector<char> buffer(4096);
  while (true) {
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return {};
    // readlink does not end the text with a NUL, so the length it returns is used. A result that
    // fills the buffer may be cut short, so the buffer is doubled and the read tried again.
    if (static_cast<std::size_t>(n) < buffer.size()) return std::string(buffer.data(), static_cast<std::size_t>(n));
    buffer.resize(buffer.size() * 2);
  }
}

std::string ExecutableFolder() {
  const std::string path = ExecutablePath();
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  // "/prog" gives "/", not an empty folder.
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string TemporaryFolder() {
  std::lock_guard lock(temporary_mutex);
  if (!temporary_folder.empty()) return temporary_folder;
  std::string pattern = TemporaryBase() + "/marivel-XXXXXX";
  if (!::mkdtemp(pattern.data())) return {};
  // mkdtemp makes it 0700 already; the mode is set again in case of an unusual umask handling.
  ::chmod(pattern.c_str(), 0700);
  temporary_folder = pattern;
  // The flag is set only when atexit succeeds, so a failed registration is tried again when a new
  // folder is made.
  if (!cleanup_registered) cleanup_registered = std::atexit(RemoveTemporaryFolderAtExit) == 0;
  return temporary_folder;
}

void RemoveTemporaryFolder() {
  std::lock_guard lock(temporary_mutex);
  if (temporary_folder.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(temporary_folder, ignored);
  temporary_folder.clear();
}

std::string RuntimeFolder() {
  // A value that is set is returned as it is, without trimming.
  if (const char* set = std::getenv("XDG_RUNTIME_DIR"); set && *set) return set;
  const passwd* user = ::getpwuid(::geteuid());
  std::string folder = TemporaryBase() + "/runtime-" +
                       (user && user->pw_name && *user->pw_name ? user->pw_name : std::to_string(::geteuid()));
  // Either an existing runtime-<user> that is a link or another user's, or a failed mkdir, leads
  // to the fallback.
  if (!MakePrivateFolder(folder)) {
    const std::string run = TemporaryFolder();
    folder = run.empty() ? std::string() : run + "/runtime";
    if (folder.empty() || !MakePrivateFolder(folder)) return {};
  }
  ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
  return folder;
}

}  // namespace platform
