#pragma once
// The dialogs' layouts are in dialog units of their 8-point sans-serif font: a quarter of its
// average character width (6 pixels) across and an eighth of its height (13 pixels) down.

#include "platform/win/GdiTypes.h"
#include "platform/win/Geometry.h"

inline platform::Rect DialogUnitRect(int x, int y, int width, int height) {
  return platform::Rect::FromSize(x * 6 / 4, y * 13 / 8, width * 6 / 4, height * 13 / 8);
}

inline platform::Size DialogUnitSize(int width, int height) { return {width * 6 / 4, height * 13 / 8}; }

inline platform::LogFont DialogFont() {
  platform::LogFont font;
  font.height = -11;
  font.face_name = u"MS Sans Serif";
  return font;
}
