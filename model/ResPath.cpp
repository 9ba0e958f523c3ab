/*
 * Maps stored resource paths to local files by turning backslashes into slashes and matching name
 * case; drive paths fall back to their stored text in UTF-8.
 */
#include "model/ResPath.h"

#include "model/Res.h"
#include "platform/system/FileNameCase.h"
#include "platform/system/Utf.h"

std::string LocalResourcePath(std::u16string_view path) {
  if (path.size() > 1 && path[1] == u':') return {};
  std::string text = platform::WideToUtf8(path);
  for (char& ch : text) {
    if (ch == '\\') ch = '/';
  }
  if (text.empty()) return {};
  return platform::MatchFileNameCase(text);
}

std::string ResourceFilePath(const CRes& resource) {
  std::string local = LocalResourcePath(resource.GetFullPath());
  return local.empty() ? platform::WideToUtf8(resource.GetFullPath()) : local;
}
