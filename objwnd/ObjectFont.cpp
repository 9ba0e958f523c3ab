#include "objwnd/ObjectFont.h"

LogFont ZoomedLogFont(const LogFont& font, int zoom) {
  LogFont out = font;
  out.height = int(std::int64_t(font.height) * zoom / 100);
  out.width = int(std::int64_t(font.width) * zoom / 100);
  return out;
}

platform::LogFont ZoomedPlatformFont(const LogFont& font, int zoom) {
  const LogFont zoomed = ZoomedLogFont(font, zoom);
  platform::LogFont out;
  out.height = zoomed.height;
  out.width = zoomed.width;
  out.escapement = zoomed.escapement;
  out.orientation = zoomed.orientation;
  out.weight = zoomed.weight;
  out.italic = zoomed.italic != 0;
  out.underline = zoomed.underline != 0;
  out.strike_out = zoomed.strike_out != 0;
  out.charset = zoomed.char_set;
  out.pitch_and_family = zoomed.pitch_and_family;
  out.face_name = zoomed.FaceName();
  return out;
}
