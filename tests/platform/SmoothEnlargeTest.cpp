// A small picture stretched smoothly hundreds of times (a 24 x 16 picture filling an object
// 20,000 high): Qt's drawing is handed no more than it draws on its fixed-point path, which
// costs a tenth of its floating-point one per pixel, and the pixels stay those of a smooth
// stretch of the whole picture.
#include <QImage>
#include <QPaintEngine>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/win/Bitmap.h"
#include "platform/win/BitmapQt.h"
#include "platform/win/DeviceContext.h"
#include "platform/win/DeviceContextQt.h"
#include "tests/platform/QtApp.h"

namespace platform::smooth_enlarge_test {
namespace {

class SmoothEnlarge : public ::testing::Test {
 protected:
  void SetUp() override { platform_test::EnsureQtApplication(); }
};

// A picture whose neighbouring pixels differ widely: a stretch misplaced by a fraction of a
// pixel shows.
Bitmap Gradient(int width, int height) {
  Bitmap picture(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      picture.SetPixel(x, y, 0xFF000000u | std::uint32_t((x % 2 * 250) << 16 | (y % 2 * 250) << 8 | ((x + y) * 6)));
  return picture;
}

// What a paint engine is asked to draw: each picture's size and the rectangles.
struct Drawn {
  QRectF target, source;
  QSize image;
};

class RecordingEngine : public QPaintEngine {
 public:
  RecordingEngine() : QPaintEngine(AllFeatures) {}
  std::vector<Drawn> drawn;
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState&) override {}
  void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override {
    drawn.push_back({r, sr, pm.size()});
  }
  void drawImage(const QRectF& r, const QImage& image, const QRectF& sr, Qt::ImageConversionFlags) override {
    drawn.push_back({r, sr, image.size()});
  }
  Type type() const override { return User; }
};

class RecordingDevice : public QPaintDevice {
 public:
  RecordingDevice(int width, int height) : width_(width), height_(height) {}
  QPaintEngine* paintEngine() const override { return &engine; }
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth: return width_;
      case PdmHeight: return height_;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY: return 96;
      case PdmDevicePixelRatio: return 1;
      case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
      default: return 32;
    }
  }
  mutable RecordingEngine engine;

 private:
  int width_, height_;
};

TEST_F(SmoothEnlarge, QtIsHandedLessThanItsFastPathsLimit) {
  struct Case {
    const char* name;
    int w, h;
    bool as_given;  // the picture itself reaches Qt (every fixture picture is so drawn)
  } const cases[] = {
      {"an object of the page's size", 780, 600, true},
      {"just under the limit", 24 * 255, 16 * 255, true},
      {"20,000 high", 780, 20000, false},
      {"1,000,000 high", 780, 1000000, false},
      {"40,000 wide", 40000, 16, false},
      {"both ways", 100000, 100000, false},
  };
  Bitmap picture = Gradient(24, 16);
  for (const Case& c : cases) {
    RecordingDevice device(785, 600);
    {
      QPainter painter(&device);
      std::unique_ptr<DeviceContext> dc = MakeDeviceContext(&painter, 785, 600);
      ASSERT_TRUE(dc) << c.name;
      DeviceContext from(picture);
      dc->SetStretchMode(HALFTONE);
      ASSERT_TRUE(dc->StretchBlt(5, 0, c.w, c.h, from, 0, 0, 24, 16, SRCCOPY)) << c.name;
    }
    ASSERT_EQ(device.engine.drawn.size(), 1u) << c.name;
    const Drawn& d = device.engine.drawn.front();
    EXPECT_EQ(d.target, QRectF(5, 0, c.w, c.h)) << c.name;
    EXPECT_EQ(d.source, QRectF(QPointF(0, 0), QSizeF(d.image))) << c.name;
    if (c.as_given) {
      EXPECT_EQ(d.image, QSize(24, 16)) << c.name;
    } else {
      EXPECT_LT(d.target.width() / d.source.width(), 256) << c.name;
      EXPECT_LT(d.target.height() / d.source.height(), 256) << c.name;
      // The enlarged picture is small: its cost does not grow with the object.
      EXPECT_LE(qint64(d.image.width()) * d.image.height(), qint64(1) << 22) << c.name;
    }
  }
}

TEST_F(SmoothEnlarge, PixelsAreThoseOfTheWholeStretch) {
  // Parts of a 24 x 16 picture stretched 780 x 20,000, against Qt stretching it in one go.
  struct Case {
    const char* name;
    int top;  // where the stretched picture's top lands on the 200 x 300 picture
  } const cases[] = {{"its top", 0}, {"its middle", -9850}, {"its bottom", -19800}};
  const Bitmap source = Gradient(24, 16);
  for (const Case& c : cases) {
    Bitmap drawn(200, 300);
    {
      Bitmap picture = source;
      DeviceContext to(drawn), from(picture);
      to.SetStretchMode(HALFTONE);
      ASSERT_TRUE(to.StretchBlt(-300, c.top, 780, 20000, from, 0, 0, 24, 16, SRCCOPY)) << c.name;
    }
    QImage expected(200, 300, ImageOf(drawn).format());
    expected.fill(Qt::black);
    {
      Bitmap picture = source;
      QPainter painter(&expected);
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
      painter.drawImage(QRect(-300, c.top, 780, 20000), ImageOf(picture), QRect(0, 0, 24, 16));
    }
    int worst = 0;
    for (int y = 0; y < 300; ++y) {
      for (int x = 0; x < 200; ++x) {
        const QRgb a = ImageOf(drawn).pixel(x, y), b = expected.pixel(x, y);
        for (int shift : {0, 8, 16})
          worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
      }
    }
    EXPECT_LE(worst, 2) << c.name;
  }
}

}  // namespace
}  // namespace platform::smooth_enlarge_test
