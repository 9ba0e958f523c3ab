#include "objwnd/MediaFile.h"

#include <vector>

#include "model/Res.h"
#include "model/ResPath.h"
#include "player/AppCommon.h"
#include "player/MainFrame.h"

std::string MediaFilePath(CRes& resource) {
  if (resource.GetOffset() != 0 && !(resource.GetFlags() & CRes::kOnDisk)) {
    CMainFrame* frame = HasAppCommon() ? AppCommon().MainFrame() : nullptr;
    if (!frame) return {};
    std::vector<std::uint8_t> bytes = ReadPackagedResource(resource);
    if (!frame->WritePackagedResource(bytes, resource)) return {};
    resource.SetFlags(resource.GetFlags() | CRes::kOnDisk);
  }
  return ResourceFilePath(resource);
}
