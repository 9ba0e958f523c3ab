// Drawing a view onto a device context of the platform's drawing layer. This is the only
// file of the kit that knows how a device context reaches its painter.
#include <QPainter>

#include "platform/richtext/RichTextView.h"
#include "platform/richtext/TextLayout.h"
#include "platform/win/DeviceContextQt.h"

namespace platform::richtext {

void RichTextView::Render(platform::DeviceContext& dc, int x, int y) const {
  QPainter* painter = platform::PainterOf(dc);
  if (!painter) return;
  ViewPainter::Paint(*this, *painter, x, y);
}

}  // namespace platform::richtext
