#include "player/ImageLibraryServices.h"

#include <imagelib.h>

#include "model/Res.h"
#include "platform/win/ImageBitmapBridge.h"

namespace {

std::int32_t CountGifFrames(const std::u16string& path) {
  std::int32_t count = 0;
  if (ImageCountGIFFrames(path.c_str(), &count) != IMAGE_OK) return -1;
  return count;
}

}  // namespace

void InstallImageLibraryServices() {
  SetGifFrameCounter(CountGifFrames);
  platform::InstallImageBitmapCallbacks();
}
