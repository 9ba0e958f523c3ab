#include "platform/win/Bitmap.h"
#include "platform/win/BitmapQt.h"
#include "platform/win/DeviceContext.h"
#include "platform/win/DeviceContextQt.h"
#include "platform/win/EllipseRegion.h"
#include "tests/platform/QtApp.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRegion>

namespace platform::ellipse_clip_test {
namespace {

QRegion WholeEllipse(const QRect& bounds) { return QRegion(bounds, QRegion::Ellipse); }

// The part of an ellipse in a rectangle is the whole ellipse's, row for row: bands of every
// height at every row across the edge, columns, and rectangles that miss or hold it all.
TEST(EllipseRegion, EqualsTheWholeEllipseWithinAnyRectangle) {
  const QRect ellipses[] = {{0, 0, 21, 21}, {3, 5, 61, 47}, {-40, -40, 80, 80}, {0, 0, 400, 30}, {0, 0, 30, 260},
                            {7, 9, 2, 2},   {0, 0, 1, 1},   {100, 100, 0, 9},   {5, 5, 201, 201}};
  for (const QRect& bounds : ellipses) {
    SCOPED_TRACE(testing::Message() << "ellipse " << bounds.x() << "," << bounds.y() << " " << bounds.width() << "x"
                                    << bounds.height());
    const QRegion whole = WholeEllipse(bounds);
    for (const int height : {1, 2, 7, 100}) {
      for (int top = bounds.top() - height - 1; top <= bounds.bottom() + 2; ++top) {
        const QRect band(bounds.left() - 50, top, bounds.width() + 100, height);
        ASSERT_EQ(EllipseRegionWithin(bounds, band), whole & band) << "band " << top << " +" << height;
      }
    }
    const QRect others[] = {bounds,
                            bounds.adjusted(-10, -10, 10, 10),
                            bounds.adjusted(bounds.width() / 3, -5, 0, 5),
                            QRect(bounds.center().x(), bounds.top() - 3, 1, bounds.height() + 6),
                            bounds.translated(bounds.width() + 5, 0),
                            QRect()};
    for (const QRect& within : others) EXPECT_EQ(EllipseRegionWithin(bounds, within), whole & within);
  }
}

// A device context's elliptic clip lets through exactly what Qt's whole ellipse lets through,
// however it combines with the clip before it.
TEST(EllipseClip, DrawsWhatTheWholeEllipseDraws) {
  platform_test::EnsureQtApplication();
  struct Case {
    const char* name;
    Rect ellipse;
    int mode;
    bool prior;  // a clip rectangle set first
  };
  const Rect prior{30, 10, 170, 90};
  const Case cases[] = {
      {"replace", {20, -30, 180, 130}, RGN_COPY, false},
      {"within a clip", {20, -30, 180, 130}, RGN_AND, true},
      {"cut out", {-50, 5, 250, 95}, RGN_DIFF, true},
      {"cut out of all", {60, 20, 141, 81}, RGN_DIFF, false},
      {"joined", {-10, -10, 40, 40}, RGN_OR, true},
      {"either", {0, 0, 201, 101}, RGN_XOR, true},
      {"past the surface", {-400, -300, 600, 400}, RGN_COPY, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bitmap drawn(200, 100);
    {
      DeviceContext dc(drawn);
      dc.FillRect({0, 0, 200, 100}, RGB(0, 0, 0));
      if (c.prior) dc.SelectClipRect(prior);
      dc.SelectClipEllipse(c.ellipse, c.mode);
      dc.FillRect({0, 0, 200, 100}, RGB(255, 255, 255));
    }
    const QRegion surface(QRect(-1, -1, 202, 102));
    const QRegion before = c.prior ? QRegion(QRect(prior.left, prior.top, prior.Width(), prior.Height())) : surface;
    const QRegion circle = WholeEllipse(QRect(c.ellipse.left, c.ellipse.top, c.ellipse.Width(), c.ellipse.Height()));
    QRegion clip = circle;
    if (c.mode == RGN_AND) clip = before & circle;
    if (c.mode == RGN_DIFF) clip = before - circle;
    if (c.mode == RGN_OR) clip = before | circle;
    if (c.mode == RGN_XOR) clip = before ^ circle;
    QImage expected(200, 100, QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::black);
    {
      QPainter painter(&expected);
      painter.setClipRegion(clip);
      painter.fillRect(expected.rect(), Qt::white);
    }
    const QImage& got = ImageOf(drawn);
    int wrong = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 200; ++x) wrong += got.pixel(x, y) != expected.pixel(x, y);
    EXPECT_EQ(wrong, 0);
  }
}

// A circle thirty thousand pixels across over a strip a hundred high: the clip holds the
// strip's rows, not the circle's, so building it costs what the strip costs.
TEST(EllipseClip, AHugeCircleIsBuiltOnlyOverTheSurface) {
  platform_test::EnsureQtApplication();
  Bitmap strip(300, 100);
  DeviceContext dc(strip);
  const Rect circle{150 - 15000, 50 - 15000, 150 + 15000, 50 + 15000};
  for (const int mode : {RGN_COPY, RGN_AND, RGN_DIFF}) {
    SCOPED_TRACE(mode);
    const int saved = dc.SaveDC();
    dc.SelectClipRect({0, 0, 300, 100});
    dc.SelectClipEllipse(circle, mode);
    const QRegion clip = PainterOf(dc)->clipRegion();
    EXPECT_LE(clip.boundingRect().height(), 102);
    EXPECT_LE(clip.rectCount(), 102);
    dc.RestoreDC(saved);
  }
  // The strip lies well inside the circle: all of it is let through.
  dc.SelectClipEllipse(circle, RGN_COPY);
  dc.FillRect({0, 0, 300, 100}, RGB(255, 255, 255));
  for (const auto& [x, y] : {std::pair{0, 0}, {299, 0}, {0, 99}, {299, 99}, {150, 50}})
    EXPECT_EQ(strip.PixelColor(x, y), RGB(255, 255, 255)) << x << "," << y;
}

}  // namespace
}  // namespace platform::ellipse_clip_test
