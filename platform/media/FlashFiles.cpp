/*
 * Turns a movie's Base into the address its relative links resolve against, and picks the local
 * file a movie's request reads. Both start from MovieFolder; FlashMovieFile resolves the movie's
 * folder and the access folders, then admits a file only when Inside finds it beneath one of them,
 * asking find_missing for absent ones.
 */
#include "platform/media/FlashFiles.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/system/FileNameCase.h"
#include "platform/system/Utf.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

fs::path MovieFolder(const std::string& movie_path) {
  std::error_code error;
  const fs::path movie = fs::absolute(fs::path(movie_path), error);
  return (error ? fs::path(movie_path) : movie).parent_path().lexically_normal();
}

// Whether `path` lies inside `folder` (both canonical).
bool Inside(const fs::path& path, const fs::path& folder) {
  auto p = path.begin();
  for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
    if (f->empty()) continue;  // a trailing separator
    if (p == path.end() || *p != *f) return false;
  }
  // A path needs at least one component past the folder: with folder /m, /m/a.swf is inside but /m
  // itself is not.
  return p != path.end();
}

}  // namespace

std::string FlashBaseAddress(const std::string& movie_path, const std::u16string& base) {
  std::string text = WideToUtf8(base);
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), blank));
  text.erase(std::find_if_not(text.rbegin(), text.rend(), blank).base(), text.end());
  const std::string scheme = FoldAsciiCase(text.substr(0, 8));
  if (scheme.starts_with("http://") || scheme.starts_with("https://")) return text;

  const fs::path movie_folder = MovieFolder(movie_path);
  fs::path folder = movie_folder;
  const bool drive = text.size() > 1 && text[1] == ':';
  if (!text.empty() && !drive && text.find("://") == std::string::npos) {
    std::replace(text.begin(), text.end(), '\\', '/');
    const fs::path wanted = text.front() == '/' ? fs::path(text) : movie_folder / text;
    const fs::path matched = MatchFileNameCase(wanted.lexically_normal().string());
    std::error_code error;
    // A Base that names no existing directory leaves the movie's folder in place.
    if (fs::is_directory(matched, error)) folder = matched.lexically_normal();
  }
  std::string address = folder.string();
  if (address.empty() || address.back() != '/') address += '/';
  return address;
}

std::string FlashMovieFile(const std::string& movie_path, const FlashFileAccess& access, const std::string& path) {
  // Only absolute '/'-separated requests are served; a relative or empty path reads nothing.
  if (path.empty() || path.front() != '/') return {};
  std::error_code error;
  std::vector<fs::path> folders;
  const auto add = [&](const fs::path& folder) {
    fs::path real = fs::canonical(folder, error);
    // A folder that cannot be resolved, such as one that does not exist, drops out of the allowed
    // set.
    if (!error) folders.push_back(std::move(real));
  };
  add(MovieFolder(movie_path));
  for (const std::string& folder : access.folders) add(folder);
  const auto allowed = [&](const fs::path& file) {
    return std::any_of(folders.begin(), folders.end(), [&](const fs::path& folder) { return Inside(file, folder); });
  };

  const fs::path wanted = fs::path(path).lexically_normal();
  const fs::path real = fs::canonical(MatchFileNameCase(wanted.string()), error);
  // An existing file is served only when it resolves inside an allowed folder and is a regular
  // file; a directory or an outside file gives empty without asking find_missing.
  if (!error) return allowed(real) && fs::is_regular_file(real, error) ? real.string() : std::string();

  // No such file: the host may have one for a path inside the folders.
  if (!access.find_missing) return {};
  const fs::path resolved = fs::weakly_canonical(wanted, error);
  if (error || !allowed(resolved)) return {};
  const std::string supplied = access.find_missing(resolved.string());
  if (supplied.empty()) return {};
  // What find_missing supplies must exist as a regular file, but it is not checked against the
  // folders.
  const fs::path file = fs::canonical(supplied, error);
  return !error && fs::is_regular_file(file, error) ? file.string() : std::string();
}

}  // namespace platform
