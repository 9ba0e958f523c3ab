#include "model/ResPath.h"

#include <filesystem>

#include "model/Res.h"
#include "platform/system/Utf.h"

namespace {

namespace fs = std::filesystem;

std::string FoldAscii(std::string text) {
  for (char& ch : text) {
    if (ch >= 'A' && ch <= 'Z') ch = char(ch - 'A' + 'a');
  }
  return text;
}

// The entry of `folder` named `name`, ignoring case when the exact name is absent.
fs::path MatchEntry(const fs::path& folder, const std::string& name) {
  std::error_code error;
  const fs::path exact = folder / name;
  if (fs::exists(fs::symlink_status(exact, error))) return exact;
  const std::string wanted = FoldAscii(name);
  for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, error), end; !error && it != end;
       it.increment(error)) {
    const std::string entry = it->path().filename().string();
    if (FoldAscii(entry) == wanted) return folder / entry;
  }
  return exact;
}

}  // namespace

std::string LocalResourcePath(std::u16string_view path) {
  if (path.size() > 1 && path[1] == u':') return {};
  std::string text = platform::WideToUtf8(path);
  for (char& ch : text) {
    if (ch == '\\') ch = '/';
  }
  if (text.empty()) return {};
  fs::path result = text.front() == '/' ? fs::path("/") : fs::path();
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('/', start);
    if (end == std::string::npos) end = text.size();
    const std::string part = text.substr(start, end - start);
    start = end + 1;
    if (part.empty() && end == 0) continue;  // the leading '/'
    if (part.empty()) continue;              // doubled separators
    if (part == ".") continue;
    result = part == ".." ? result / part : MatchEntry(result, part);
  }
  return result.string();
}

std::string ResourceFilePath(const CRes& resource) {
  std::string local = LocalResourcePath(resource.GetFullPath());
  return local.empty() ? platform::WideToUtf8(resource.GetFullPath()) : local;
}
