#include "platform/win/DeviceContextQt.h"
#include "tests/platform/QtApp.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace platform {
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

}  // namespace
}  // namespace platform
