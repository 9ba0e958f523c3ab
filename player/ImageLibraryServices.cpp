#include "player/ImageLibraryServices.h"

#include <imagelib.h>

#include "model/Res.h"
#include "model/ResPath.h"
#include "platform/system/Utf.h"
#include "platform/win/ImageBitmapBridge.h"

namespace {

// Paths may be stored ones, with backslashes and another file system's letter case.
std::int32_t CountGifFrames(const std::u16string& path) {
  const std::string local = LocalResourcePath(path);
  if (local.empty()) return -1;
  std::int32_t count = 0;
  if (ImageCountGIFFrames(platform::Utf8ToWide(local).c_str(), &count) != IMAGE_OK) return -1;
  return count;
}

}  // namespace

void InstallImageLibraryServices() {
  SetGifFrameCounter(CountGifFrames);
  platform::InstallImageBitmapCallbacks();
}
