#include "objwnd/MediaFile.h"

#include <vector>

#include "model/Res.h"
#include "model/ResPath.h"
#include "player/AppCommon.h"
#include "player/MainFrame.h"
#include "player/PageMessages.h"

std::string MediaFilePath(CRes& resource) {
  if (resource.GetOffset() != 0 && !(resource.GetFlags() & CRes::kOnDisk)) {
    CMainFrame* frame = HasAppCommon() ? AppCommon().MainFrame() : nullptr;
    if (!frame) return {};
    std::vector<std::uint8_t> bytes = ReadPackagedResource(resource);
    if (!frame->Send(kMsgWriteTempFile, reinterpret_cast<platform::WPARAM>(&bytes),
                     reinterpret_cast<platform::LPARAM>(&resource)))
      return {};
    resource.SetFlags(resource.GetFlags() | CRes::kOnDisk);
  }
  return ResourceFilePath(resource);
}
