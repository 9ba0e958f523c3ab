/*
 * Turns a decoded video frame into a QImage in ARGB32 premultiplied format, converting on the
 * processor. VideoFrameToImage first sorts the frame by its pixel format. Formats that Qt maps to
 * a QImage format are wrapped and converted by QImage. The planar 4:2:0, packed 4:2:2, AYUV and Y8
 * layouts go through the converters here. Anything else is left to QVideoFrame::toImage. Every
 * converter takes its coefficients from MatrixFor and writes each pixel through Pixel, and it
 * reads the frame only between VideoFrameToImage's map and unmap.
 */
#include "platform/media/plugin/VideoFrameImage.h"

#include <QImage>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <algorithm>
#include <cstdint>

namespace platform {
namespace {

// Y'CbCr to R'G'B' in 16.16 fixed point, with the offsets and scales of the range folded in.
struct YuvMatrix {
  // y_scale is the 16.16 factor that stretches luma to 0..255 after y_offset is subtracted;
  // y_offset is a plain sample value, 16 for video range and 0 for full range.
  int y_scale, y_offset;
  // Chroma weights in 16.16 fixed point, each applied to a sample minus 128: rv gives red from Cr,
  // gu and gv (both negative) give green from Cb and Cr, and bu gives blue from Cb.
  int rv, gu, gv, bu;
};

// Any colour space other than BT.709 gets BT.601 weights, and any range other than full is treated
// as video range. For BT.601 video range the fields come out as y_scale 76309, rv 104597, gu
// -25675, gv -53279 and bu 132201, which are 1.164, 1.596, -0.392, -0.813 and 2.017 times 65536.
YuvMatrix MatrixFor(const QVideoFrameFormat& format) {
  const bool full = format.colorRange() == QVideoFrameFormat::ColorRange_Full;
  const bool bt709 = format.colorSpace() == QVideoFrameFormat::ColorSpace_BT709;
  // Chroma of video range spans 224 steps, luma 219; full range spans 255 for both.
  const double y_scale = full ? 1.0 : 255.0 / 219.0;
  const double c_scale = full ? 1.0 : 255.0 / 224.0;
  const double kr = bt709 ? 0.2126 : 0.299, kb = bt709 ? 0.0722 : 0.114, kg = 1.0 - kr - kb;
  // Rounds half away from zero, so negative weights round the same way as positive ones.
  auto fixed = [](double value) { return int(value * 65536.0 + (value < 0 ? -0.5 : 0.5)); };
  return {fixed(y_scale),
          full ? 0 : 16,
          fixed(c_scale * 2.0 * (1.0 - kr)),
          fixed(-c_scale * 2.0 * (1.0 - kb) * kb / kg),
          fixed(-c_scale * 2.0 * (1.0 - kr) * kr / kg),
          fixed(c_scale * 2.0 * (1.0 - kb))};
}

std::uint32_t Pixel(const YuvMatrix& m, int y, int u, int v) {
  // Adding 32768, half of 65536, makes the final shift right by 16 round to nearest. In video
  // range, y=235 with u=v=128 gives (235-16)*76309+32768 = 16744439, which shifts to 255; y=16
  // gives 32768, which shifts to 0.
  const int luma = (y - m.y_offset) * m.y_scale + 32768;
  const int cb = u - 128, cr = v - 128;
  // Saturated colours and out-of-range samples produce channels beyond 0..255, and those are
  // pinned to the ends.
  auto clamp = [](int value) { return std::uint32_t(std::clamp(value >> 16, 0, 255)); };
  // Packed as 0xAARRGGBB with alpha always 255, so straight and premultiplied ARGB32 hold the same
  // values.
  return 0xFF000000u | clamp(luma + m.rv * cr) << 16 | clamp(luma + m.gu * cb + m.gv * cr) << 8 |
         clamp(luma + m.bu * cb);
}

// Planar and semi-planar layouts: where the chroma of pixel (x, y) lies.
struct ChromaPlanes {
  // Plane indices for the frame's bits() and bytesPerLine(); both name the same plane when U and V
  // are interleaved.
  int u_plane, v_plane;
  int step;  // bytes from one chroma sample to the next in a row
  // Byte offsets of the first U and the first V sample within their rows, which is what tells NV12
  // (U first) from NV21 (V first).
  int u_offset, v_offset;
  int y_shift;  // 1 when the chroma rows are halved
};

// Fills planes and returns true only for the four 4:2:0 layouts. Each of them halves chroma across
// (the x >> 1 in ConvertPlanar) and down (y_shift 1). YV12 swaps the U and V planes of YUV420P,
// while NV12 and NV21 keep both in plane 1 with two bytes per sample pair.
bool PlanarLayout(QVideoFrameFormat::PixelFormat format, ChromaPlanes& planes) {
  switch (format) {
    case QVideoFrameFormat::Format_YUV420P: planes = {1, 2, 1, 0, 0, 1}; return true;
    case QVideoFrameFormat::Format_YV12: planes = {2, 1, 1, 0, 0, 1}; return true;
    case QVideoFrameFormat::Format_NV12: planes = {1, 1, 2, 0, 1, 1}; return true;
    case QVideoFrameFormat::Format_NV21: planes = {1, 1, 2, 1, 0, 1}; return true;
    default: return false;
  }
}

// Each output pixel reads its own luma and the chroma of its 2x2 block. For NV12, pixel (5, 3)
// reads chroma row 3 >> 1 = 1 of plane 1, with U at byte (5 >> 1) * 2 + 0 = 4 and V at byte 5 of
// that row.
void ConvertPlanar(const QVideoFrame& frame, const ChromaPlanes& planes, QImage& image) {
  const YuvMatrix matrix = MatrixFor(frame.surfaceFormat());
  const uchar* luma = frame.bits(0);
  const uchar* u_base = frame.bits(planes.u_plane) + planes.u_offset;
  const uchar* v_base = frame.bits(planes.v_plane) + planes.v_offset;
  const int luma_stride = frame.bytesPerLine(0);
  const int u_stride = frame.bytesPerLine(planes.u_plane), v_stride = frame.bytesPerLine(planes.v_plane);
  for (int y = 0; y < image.height(); ++y) {
    auto* out = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
    // Rows are stepped by each plane's own stride rather than by the image width.
    const uchar* row = luma + std::ptrdiff_t(y) * luma_stride;
    const uchar* u_row = u_base + std::ptrdiff_t(y >> planes.y_shift) * u_stride;
    const uchar* v_row = v_base + std::ptrdiff_t(y >> planes.y_shift) * v_stride;
    for (int x = 0; x < image.width(); ++x)
      out[x] = Pixel(matrix, row[x], u_row[(x >> 1) * planes.step], v_row[(x >> 1) * planes.step]);
  }
}

// Two pixels in four bytes: Y0 U Y1 V (YUYV) or U Y0 V Y1 (UYVY).
void ConvertPacked(const QVideoFrame& frame, bool luma_first, QImage& image) {
  const YuvMatrix matrix = MatrixFor(frame.surfaceFormat());
  const int y_at = luma_first ? 0 : 1, u_at = luma_first ? 1 : 0, v_at = luma_first ? 3 : 2;
  for (int y = 0; y < image.height(); ++y) {
    auto* out = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
    const uchar* row = frame.bits(0) + std::ptrdiff_t(y) * frame.bytesPerLine(0);
    for (int x = 0; x < image.width(); ++x) {
      // The two pixels of a four-byte group share its U and V, and the odd pixel takes the luma
      // two bytes further on. For YUYV at x=3, the group starts at byte 4, luma is at 4+0+2 = 6, U
      // at 5 and V at 7.
      const uchar* pair = row + (x >> 1) * 4;
      out[x] = Pixel(matrix, pair[y_at + (x & 1) * 2], pair[u_at], pair[v_at]);
    }
  }
}

// A Y U V in four bytes; a clip's pictures are taken as opaque.
void ConvertAyuv(const QVideoFrame& frame, QImage& image) {
  const YuvMatrix matrix = MatrixFor(frame.surfaceFormat());
  for (int y = 0; y < image.height(); ++y) {
    auto* out = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
    const uchar* row = frame.bits(0) + std::ptrdiff_t(y) * frame.bytesPerLine(0);
    // Byte 0 of each pixel, the alpha, is not read; Y, U and V are bytes 1 to 3.
    for (int x = 0; x < image.width(); ++x) out[x] = Pixel(matrix, row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]);
  }
}

void ConvertGrey(const QVideoFrame& frame, QImage& image) {
  const YuvMatrix matrix = MatrixFor(frame.surfaceFormat());
  for (int y = 0; y < image.height(); ++y) {
    auto* out = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
    const uchar* row = frame.bits(0) + std::ptrdiff_t(y) * frame.bytesPerLine(0);
    // Chroma of 128 makes cb and cr zero, so only luma scaling applies: a video-range Y8 frame has
    // its 16..235 stretched to 0..255.
    for (int x = 0; x < image.width(); ++x) out[x] = Pixel(matrix, row[x], 128, 128);
  }
}

}  // namespace

QImage VideoFrameToImage(const QVideoFrame& source) {
  if (!source.isValid() || source.size().isEmpty()) return {};
  const QVideoFrameFormat::PixelFormat format = source.pixelFormat();
  const QImage::Format rgb = QVideoFrameFormat::imageFormatFromPixelFormat(format);
  ChromaPlanes planes{};
  const bool planar = PlanarLayout(format, planes);
  const bool packed = format == QVideoFrameFormat::Format_YUYV || format == QVideoFrameFormat::Format_UYVY;
  const bool grey = format == QVideoFrameFormat::Format_Y8;
  const bool ayuv = format == QVideoFrameFormat::Format_AYUV;
  // The format is classified before any mapping, so only a layout with no path here reaches
  // QVideoFrame::toImage, and it gets the frame unmapped.
  if (rgb == QImage::Format_Invalid && !planar && !packed && !grey && !ayuv) {
    return source.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }
  // The source is const, so a local QVideoFrame is mapped instead. A failed map yields a null
  // image, which the engine's TakeFrame ignores.
  QVideoFrame frame(source);
  if (!frame.map(QVideoFrame::ReadOnly)) return {};
  QImage image;
  if (rgb != QImage::Format_Invalid) {
    // RGB layouts are read through the mapped bits with the frame's own stride and converted to
    // the common format.
    image = QImage(frame.bits(0), frame.width(), frame.height(), frame.bytesPerLine(0), rgb)
                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
  } else {
    // The converters write every pixel of every row, so the new buffer needs no fill.
    image = QImage(frame.width(), frame.height(), QImage::Format_ARGB32_Premultiplied);
    if (planar) {
      ConvertPlanar(frame, planes, image);
    } else if (packed) {
      ConvertPacked(frame, format == QVideoFrameFormat::Format_YUYV, image);
    } else if (ayuv) {
      ConvertAyuv(frame, image);
    } else {
      ConvertGrey(frame, image);
    }
  }
  frame.unmap();
  // mirrored() with its default arguments flips vertically, which turns a bottom-up frame upright.
  if (frame.surfaceFormat().scanLineDirection() == QVideoFrameFormat::BottomToTop) image = image.mirrored();
  return image;
}

}  // namespace platform
