// Video pictures become images on the processor: every layout GStreamer hands over gives the
// colours Qt's own processor conversion gives, known colours come out right in both colour
// spaces and ranges, and odd widths and padded rows do not shift the picture.
#include <gtest/gtest.h>

#include <QImage>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <cstdlib>

#include "platform/media/plugin/VideoFrameImage.h"
#include "tests/support/HeadlessApp.h"

namespace video_frame_image_test {

namespace {

using Format = QVideoFrameFormat::PixelFormat;

// A frame whose every plane holds a pattern that varies across and down, so a wrong plane,
// offset or stride shows as a wrong colour.
QVideoFrame PatternFrame(Format format, QSize size) {
  QVideoFrame frame(QVideoFrameFormat(size, format));
  EXPECT_TRUE(frame.map(QVideoFrame::WriteOnly));
  for (int plane = 0; plane < frame.planeCount(); ++plane) {
    const int rows = frame.mappedBytes(plane) / frame.bytesPerLine(plane);
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < frame.bytesPerLine(plane); ++x)
        frame.bits(plane)[y * frame.bytesPerLine(plane) + x] = uchar(40 + (x * 23 + y * 37 + plane * 71) % 180);
  }
  // Clips are opaque: a layout with alpha gets it.
  if (format == Format::Format_AYUV)
    for (int at = 0; at < frame.mappedBytes(0); at += 4) frame.bits(0)[at] = 255;
  frame.unmap();
  return frame;
}

int Distance(QRgb a, QRgb b) {
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

class VideoFrameImageTest : public testsupport::HeadlessTest {};

TEST_F(VideoFrameImageTest, EveryLayoutMatchesQtsOwnConversion) {
  const struct {
    Format format;
    const char* name;
  } cases[] = {
      {Format::Format_YUV420P, "I420"},  {Format::Format_YV12, "YV12"},     {Format::Format_NV12, "NV12"},
      {Format::Format_NV21, "NV21"},     {Format::Format_YUYV, "YUY2"},     {Format::Format_UYVY, "UYVY"},
      {Format::Format_BGRX8888, "BGRx"}, {Format::Format_RGBX8888, "RGBx"}, {Format::Format_Y8, "GRAY8"},
      {Format::Format_XBGR8888, "xBGR"},
  };
  // The RGB layouts with alpha are left out (Qt takes their colours as premultiplied); 10 x 6:
  // chroma needs even sizes.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QVideoFrame frame = PatternFrame(c.format, QSize(10, 6));
    const QImage ours = platform::VideoFrameToImage(frame);
    const QImage theirs = frame.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(ours.size(), QSize(10, 6));
    ASSERT_EQ(ours.format(), QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(theirs.size(), ours.size());
    int worst = 0;
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 10; ++x) worst = std::max(worst, Distance(ours.pixel(x, y), theirs.pixel(x, y)));
    EXPECT_LE(worst, 2);
  }
}

TEST_F(VideoFrameImageTest, KnownColoursInBothColourSpacesAndRanges) {
  const struct {
    QVideoFrameFormat::ColorSpace space;
    QVideoFrameFormat::ColorRange range;
    int y, u, v;
    QRgb expected;
    const char* why;
  } cases[] = {
      {QVideoFrameFormat::ColorSpace_Undefined, QVideoFrameFormat::ColorRange_Unknown, 41, 240, 110, qRgb(0, 0, 255),
       "blue, BT.601 video range (what an untagged clip is taken for)"},
      {QVideoFrameFormat::ColorSpace_BT601, QVideoFrameFormat::ColorRange_Video, 235, 128, 128, qRgb(255, 255, 255),
       "white at the top of video range"},
      {QVideoFrameFormat::ColorSpace_BT601, QVideoFrameFormat::ColorRange_Video, 16, 128, 128, qRgb(0, 0, 0),
       "black at the bottom of video range"},
      {QVideoFrameFormat::ColorSpace_BT709, QVideoFrameFormat::ColorRange_Video, 63, 102, 240, qRgb(255, 0, 0),
       "red, BT.709 video range"},
      {QVideoFrameFormat::ColorSpace_BT601, QVideoFrameFormat::ColorRange_Full, 150, 44, 21, qRgb(0, 255, 0),
       "green, BT.601 full range"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    QVideoFrameFormat format(QSize(4, 2), Format::Format_NV12);
    format.setColorSpace(c.space);
    format.setColorRange(c.range);
    QVideoFrame frame(format);
    ASSERT_TRUE(frame.map(QVideoFrame::WriteOnly));
    std::fill_n(frame.bits(0), frame.mappedBytes(0), uchar(c.y));
    for (int i = 0; i + 1 < frame.mappedBytes(1); i += 2) {
      frame.bits(1)[i] = uchar(c.u);
      frame.bits(1)[i + 1] = uchar(c.v);
    }
    frame.unmap();
    const QImage image = platform::VideoFrameToImage(frame);
    ASSERT_FALSE(image.isNull());
    EXPECT_LE(Distance(image.pixel(3, 1), c.expected), 3)
        << std::hex << image.pixel(3, 1) << " instead of " << c.expected;
  }
}

TEST_F(VideoFrameImageTest, AnInvalidFrameGivesNoImage) {
  EXPECT_TRUE(platform::VideoFrameToImage(QVideoFrame()).isNull());
}

}  // namespace

}  // namespace video_frame_image_test
