/*
 * Resolves a '/'-separated path one name at a time: MatchFileNameCase walks its parts and
 * MatchEntry keeps a name that exists exactly, else looks through the folder for an entry equal to
 * it after FoldAsciiCase.
 */
#include "platform/system/FileNameCase.h"

#include <filesystem>

namespace platform {
namespace {

namespace fs = std::filesystem;

// The entry of `folder` named `name`, ignoring case when the exact name is absent.
fs::path MatchEntry(const fs::path& folder, const std::string& name) {
  std::error_code error;
  const fs::path exact = folder / name;
  // symlink_status does not follow links, so a link whose target is gone still counts as the exact
  // entry.
  if (fs::exists(fs::symlink_status(exact, error))) return exact;
  const std::string wanted = FoldAsciiCase(name);
  // An empty folder means a relative path's start: "." is listed, but the result is joined to the
  // empty folder so it stays relative. An unreadable folder ends the loop.
  for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, error), end; !error && it != end;
       it.increment(error)) {
    const std::string entry = it->path().filename().string();
    if (FoldAsciiCase(entry) == wanted) return folder / entry;
  }
  return exact;
}

}  // namespace

std::string FoldAsciiCase(std::string text) {
  for (char& ch : text) {
    if (ch >= 'A' && ch <= 'Z') ch = char(ch - 'A' + 'a');
  }
  return text;
}

std::string MatchFileNameCase(std::string_view path) {
  fs::path result = !path.empty() && path.front() == '/' ? fs::path("/") : fs::path();
  std::size_t start = 0;
  // With `<=` the last part is handled too. For "a/B": "a", then "B", then start 4 ends it.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string part(path.substr(start, end - start));
    start = end + 1;
    if (part.empty() || part == ".") continue;  // the leading '/', doubled separators
    result = part == ".." ? result / part : MatchEntry(result, part);
  }
  return result.string();
}

}  // namespace platform
