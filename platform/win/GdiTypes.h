#pragma once
// Plain drawing types and constants with the desktop platform's values, so that code written
// against them reads as it would there. Colours are COLORREF values 0x00BBGGRR.

#include <cstdint>
#include <string>

#include "platform/win/Geometry.h"

namespace platform {

using COLORREF = std::uint32_t;

constexpr COLORREF RGB(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr std::uint8_t GetRValue(COLORREF c) { return static_cast<std::uint8_t>(c); }
constexpr std::uint8_t GetGValue(COLORREF c) { return static_cast<std::uint8_t>(c >> 8); }
constexpr std::uint8_t GetBValue(COLORREF c) { return static_cast<std::uint8_t>(c >> 16); }

// Raster operations of BitBlt and StretchBlt.
enum RasterOp : std::uint32_t {
  SRCCOPY = 0x00CC0020,
  SRCPAINT = 0x00EE0086,
  SRCAND = 0x008800C6,
  SRCINVERT = 0x00660046,
  BLACKNESS = 0x00000042,
  WHITENESS = 0x00FF0062,
};

// Stretch modes.
enum StretchMode : int { BLACKONWHITE = 1, WHITEONBLACK = 2, COLORONCOLOR = 3, HALFTONE = 4 };

// Mixing modes of pens (SetROP2).
enum Rop2 : int { R2_NOT = 6, R2_XORPEN = 7, R2_COPYPEN = 13 };

// How a new clip region combines with the current one.
enum RegionMode : int { RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5 };
// What a clip operation leaves.
enum RegionKind : int { RGN_ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3 };

// Background modes of text.
enum BackgroundMode : int { TRANSPARENT = 1, OPAQUE = 2 };

// DrawText formats.
enum DrawTextFormat : std::uint32_t {
  DT_TOP = 0x0,
  DT_LEFT = 0x0,
  DT_CENTER = 0x1,
  DT_RIGHT = 0x2,
  DT_VCENTER = 0x4,
  DT_BOTTOM = 0x8,
  DT_WORDBREAK = 0x10,
  DT_SINGLELINE = 0x20,
  DT_NOCLIP = 0x100,
  DT_CALCRECT = 0x400,
  DT_NOPREFIX = 0x800,
};

// Font weights, character sets and pitch-and-family values of a logical font.
enum FontWeight : int { FW_DONTCARE = 0, FW_NORMAL = 400, FW_BOLD = 700 };
enum FontCharset : std::uint8_t { ANSI_CHARSET = 0, DEFAULT_CHARSET = 1, SYMBOL_CHARSET = 2 };
enum FontPitchAndFamily : std::uint8_t {
  DEFAULT_PITCH = 0x0,
  FIXED_PITCH = 0x1,
  VARIABLE_PITCH = 0x2,
  FF_DONTCARE = 0x00,
  FF_ROMAN = 0x10,
  FF_SWISS = 0x20,
  FF_MODERN = 0x30,
  FF_SCRIPT = 0x40,
  FF_DECORATIVE = 0x50,
};

// A logical font. The height is in logical units: negative, the character height (the em);
// positive, the cell height (ascent plus descent); 0, a default size.
struct LogFont {
  int height = 0;
  int width = 0;
  int escapement = 0;
  int orientation = 0;
  int weight = FW_DONTCARE;
  bool italic = false;
  bool underline = false;
  bool strike_out = false;
  std::uint8_t charset = DEFAULT_CHARSET;
  std::uint8_t pitch_and_family = DEFAULT_PITCH | FF_DONTCARE;
  std::u16string face_name;
};

// What GetTextMetrics reports, in logical units.
struct TextMetrics {
  int height = 0;
  int ascent = 0;
  int descent = 0;
  int internal_leading = 0;
  int external_leading = 0;
  int ave_char_width = 0;
  int max_char_width = 0;
  int weight = 0;
};

// Logical units per inch of every screen device context.
constexpr int kLogPixels = 96;

}  // namespace platform
