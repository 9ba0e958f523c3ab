/*
 * Turns media resources into local files. MediaFilePath writes a packaged resource out once
 * through the main frame and sets kOnDisk on it, so later calls go straight to ResourceFilePath.
 * FlashMovieFileAccess lists the folders a Flash movie may read. For an appended title it adds a
 * lookup that finds a packaged resource by the end of its stored path and writes it out through
 * MediaFilePath.
 */
#include "objwnd/MediaFile.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "model/Res.h"
#include "model/ResPath.h"
#include "model/TitleData.h"
#include "platform/system/FileNameCase.h"
#include "platform/system/Utf.h"
#include "player/AppCommon.h"
#include "player/MainFrame.h"

namespace {

// The file of the packaged resource stored under a path ending in the part of `path` below
// `folder`, written out; empty when there is none.
std::string WritePackagedFile(CTitleData& title, const std::string& folder, const std::string& path) {
  // The path must lie below the folder. With folder "/t", the path "/t/a/b.png" gives "a/b.png",
  // while "/tx/b.png" is rejected because of the added slash.
  if (!path.starts_with(folder + "/")) return {};
  const std::string wanted = platform::FoldAsciiCase(path.substr(folder.size() + 1));
  for (const auto& resource : title.Resources()) {
    // Only resources with a nonzero offset are packaged, as MediaFilePath also assumes; null
    // entries are skipped too.
    if (!resource || resource->GetOffset() == 0) continue;
    std::string stored = platform::FoldAsciiCase(platform::WideToUtf8(resource->GetStoredPath()));
    std::replace(stored.begin(), stored.end(), '\\', '/');
    // A match is the whole stored path or a part after a "/". So "media/a/b.png" matches "a/b.png"
    // but "xa/b.png" does not. The first match in resource order wins.
    if (stored == wanted || stored.ends_with("/" + wanted)) return MediaFilePath(*resource);
  }
  return {};
}

}  // namespace

std::string MediaFilePath(CRes& resource) {
  // The flag is set only after a successful write, so a failed write is tried again on the next
  // call.
  if (resource.GetOffset() != 0 && !(resource.GetFlags() & CRes::kOnDisk)) {
    CMainFrame* frame = HasAppCommon() ? AppCommon().MainFrame() : nullptr;
    if (!frame) return {};
    std::vector<std::uint8_t> bytes = ReadPackagedResource(resource);
    if (!frame->WritePackagedResource(bytes, resource)) return {};
    resource.SetFlags(resource.GetFlags() | CRes::kOnDisk);
  }
  return ResourceFilePath(resource);
}

platform::FlashFileAccess FlashMovieFileAccess(CTitleData& title) {
  platform::FlashFileAccess access;
  std::u16string packaged;
  CMainFrame* frame = HasAppCommon() ? AppCommon().MainFrame() : nullptr;
  if (frame && frame->PackagedFolder(packaged)) {
    std::error_code error;
    const std::string folder = std::filesystem::canonical(platform::WideToUtf8(packaged), error).string();
    // When the packaged folder cannot be resolved, the movie gets no folders and no lookup.
    if (error) return access;
    access.folders.push_back(folder);
    // The title is captured by reference, so it must outlive the returned access; the folder is
    // copied.
    access.find_missing = [&title, folder](const std::string& path) { return WritePackagedFile(title, folder, path); };
  } else if (const std::string folder = LocalResourcePath(title.GetTitleFolder()); !folder.empty()) {
    access.folders.push_back(folder);
  }
  return access;
}
