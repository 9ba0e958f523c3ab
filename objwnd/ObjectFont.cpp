/*
 * Scales a title's stored fonts by a zoom in percent and makes them platform fonts; PageFont sends
 * a page's font through the same path.
 */
#include "objwnd/ObjectFont.h"

#include "model/Plate.h"
#include "model/PlatformFont.h"

LogFont ZoomedLogFont(const LogFont& font, int zoom) {
  LogFont out = font;
  // Multiplied in 64 bits before dividing, so large sizes do not overflow; e.g. height -13 at zoom
  // 150 gives -1950 / 100 = -19.
  out.height = int(std::int64_t(font.height) * zoom / 100);
  out.width = int(std::int64_t(font.width) * zoom / 100);
  return out;
}

platform::LogFont ZoomedPlatformFont(const LogFont& font, int zoom) {
  return ToPlatformFont(ZoomedLogFont(font, zoom));
}

void PageFont(const CPlate* page, int zoom, platform::LogFont& font, std::int32_t& text_color) {
  LogFont stored;
  // Without a page the colour is 0 and the font is a default LogFont at the zoom.
  text_color = 0;
  if (page) page->GetFont(stored, text_color);
  font = ZoomedPlatformFont(stored, zoom);
}
