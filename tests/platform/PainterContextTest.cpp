#include "platform/win/BitmapQt.h"
#include "platform/win/DeviceContextQt.h"
#include "tests/platform/QtApp.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace platform::painter_context_test {
namespace {

// A window hands its paint painter over; its offset and clip stay in force under ours.
TEST(PainterContext, KeepsThePaintersOffsetAndClip) {
  platform_test::EnsureQtApplication();
  QImage surface(40, 40, QImage::Format_ARGB32_Premultiplied);
  surface.fill(Qt::black);
  QPainter painter(&surface);
  painter.translate(10, 10);
  painter.setClipRect(QRect(0, 0, 20, 20));
  auto dc = MakeDeviceContext(&painter, 20, 20);
  ASSERT_TRUE(dc);
  EXPECT_EQ(dc->DeviceWidth(), 20);
  EXPECT_EQ(dc->TargetBitmap(), nullptr);

  dc->SelectClipRect({5, 0, 100, 100});
  dc->FillRect({0, 0, 100, 100}, RGB(255, 255, 255));
  EXPECT_EQ(surface.pixel(12, 12), qRgb(0, 0, 0));        // outside our clip
  EXPECT_EQ(surface.pixel(16, 12), qRgb(255, 255, 255));  // inside both
  EXPECT_EQ(surface.pixel(31, 31), qRgb(0, 0, 0));        // outside the painter's clip

  // Raster operations work on a window's surface, and the surface can be read back.
  Bitmap mask(20, 20);
  DeviceContext mdc(mask);
  EXPECT_TRUE(dc->BitBlt(0, 0, 20, 20, mdc, 0, 0, SRCAND));
  EXPECT_EQ(surface.pixel(16, 12), qRgb(0, 0, 0));
  surface.setPixel(11, 10, qRgb(255, 0, 0));
  Bitmap copy(20, 20);
  DeviceContext cdc(copy);
  EXPECT_TRUE(cdc.BitBlt(0, 0, 20, 20, *dc, 0, 0, SRCCOPY));
  EXPECT_EQ(copy.PixelColor(1, 0), RGB(255, 0, 0));

  QPainter* kit = PainterOf(*dc);
  ASSERT_EQ(kit, &painter);
  EXPECT_TRUE(kit->hasClipping());
}

// A window's back buffer has opaque pixels: a picture copied onto it, with its clip and offset,
// shows exactly what Qt's own copy of premultiplied pixels shows, transparent pixels included.
TEST(PainterContext, ACopyOntoAWindowShowsWhatQtsCopyShows) {
  platform_test::EnsureQtApplication();
  Bitmap picture(64, 48);
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) {
      const std::uint32_t a = (x * 4) & 0xFF;
      picture.SetPixel(x, y, (a << 24) | ((y * 5) % (a + 1)) << 16 | ((x + y) % (a + 1)) << 8 | (x * 3) % (a + 1));
    }
  }
  DeviceContext source(picture);
  QImage expected(80, 60, QImage::Format_RGB32);
  expected.fill(0x123456);
  QImage shown = expected.copy();
  {
    QPainter painter(&expected);
    painter.setClipRect(QRect(5, 5, 60, 40));
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QRect(8, 6, 50, 40), ImageOf(picture), QRect(3, 2, 50, 40));
  }
  {
    QPainter painter(&shown);
    painter.setClipRect(QRect(5, 5, 60, 40));
    auto dc = MakeDeviceContext(&painter, 80, 60);
    ASSERT_TRUE(dc->BitBlt(8, 6, 50, 40, source, 3, 2, SRCCOPY));
  }
  EXPECT_EQ(shown, expected);
}

}  // namespace
}  // namespace platform::painter_context_test
