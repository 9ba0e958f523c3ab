#include "objwnd/ObjectFont.h"

#include "model/PlatformFont.h"

LogFont ZoomedLogFont(const LogFont& font, int zoom) {
  LogFont out = font;
  out.height = int(std::int64_t(font.height) * zoom / 100);
  out.width = int(std::int64_t(font.width) * zoom / 100);
  return out;
}

platform::LogFont ZoomedPlatformFont(const LogFont& font, int zoom) {
  return ToPlatformFont(ZoomedLogFont(font, zoom));
}
