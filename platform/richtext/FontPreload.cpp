#include "platform/richtext/FontPreload.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QTextLayout>

#include "platform/richtext/TextLayout.h"

namespace platform::richtext {

void PreloadFonts() {
  static const bool loaded = [] {
    EnsureGuiApplication();
    // Measured against a 96 dpi device, as the layout measures text.
    QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    device.setDotsPerMeterX(3780);
    device.setDotsPerMeterY(3780);
    const QString sample = QStringLiteral("The quick brown fox jumps over the lazy dog 0123456789 .,;:!?()");
    for (const char* family : {"Liberation Sans", "Liberation Serif", "Liberation Mono"}) {
      for (int style = 0; style < 8; ++style) {
        QFont font(QString::fromLatin1(family));
        font.setPointSizeF(style & 4 ? 12 : 10);
        font.setBold(style & 1);
        font.setItalic(style & 2);
        font = QFont(font, &device);
        // Shaping a line loads the face's file, its glyph tables and the shaper's data.
        QTextLayout layout(sample, font, &device);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        QFontMetricsF(font, &device).ascent();
      }
    }
    return true;
  }();
  (void)loaded;
}

}  // namespace platform::richtext
