#pragma once
// Internal: fonts from logical fonts, and text measured and drawn the way GDI lays it out.

#include "platform/win/GdiTypes.h"

#include <string_view>

class QFont;
class QPainter;

namespace platform::text {

struct Style {
  COLORREF text_colour = 0;
  COLORREF bk_colour = 0xFFFFFF;
  int bk_mode = OPAQUE;
};

void MakeFont(const LogFont& logfont, QFont& out);
Size Extent(const QFont& font, std::u16string_view text);
TextMetrics Metrics(const QFont& font, const LogFont& logfont);
void Draw(QPainter& painter, const QFont& font, int x, int y, std::u16string_view text, const Style& style);
// DrawText; painter is nullptr when only measuring.
int Format(QPainter* painter, const QFont& font, std::u16string_view text, Rect& rect, std::uint32_t format,
           const Style& style);

}  // namespace platform::text
