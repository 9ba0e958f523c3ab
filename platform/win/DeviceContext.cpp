#include "platform/win/DeviceContext.h"

#include "platform/win/BitmapQt.h"
#include "platform/win/DeviceContextQt.h"
#include "platform/win/EllipseRegion.h"
#include "platform/win/TextDrawing.h"

#include <QFont>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPolygon>
#include <QRegion>
#include <QTransform>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace platform {

namespace {

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// A clip that lets nothing through: far outside any surface.
constexpr QRect kNowhere(-1000000, -1000000, 1, 1);

// What SaveDC keeps.
struct State {
  std::optional<QRegion> clip;  // logical coordinates; none: no clip
  QTransform transform;         // logical to device
  LogFont logfont;
  // Made on first use: fonts need the application object, pictures do not.
  std::optional<QFont> font;
  text::Style text;
  int rop2 = R2_COPYPEN;
  COLORREF pen = 0;
  int pen_width = 1;
  int stretch_mode = BLACKONWHITE;
  QPoint position;
};

}  // namespace

struct DeviceContext::Impl {
  Bitmap* bitmap = nullptr;
  std::unique_ptr<QPainter> own_painter;
  QPainter* painter = nullptr;
  int width = 0;
  int height = 0;
  int dpi = kLogPixels;
  bool printer = false;
  // The painter's own mapping and clip when we were given it (a window's paint).
  QTransform base_transform;
  std::optional<QRegion> base_clip;
  State state;
  std::vector<State> saved;
  bool dirty = true;

  const QFont& Font() {
    if (!state.font) {
      state.font.emplace();
      text::MakeFont(state.logfont, *state.font);
    }
    return *state.font;
  }

  // The image drawn on, when there is one to read pixels from.
  QImage* Image() const {
    if (bitmap) return &ImageOf(*bitmap);
    if (painter && painter->device() && painter->device()->devType() == QInternal::Image)
      return static_cast<QImage*>(painter->device());
    return nullptr;
  }

  void Apply() {
    if (!dirty) return;
    painter->setTransform(base_transform);
    if (base_clip)
      painter->setClipRegion(*base_clip);
    else
      painter->setClipping(false);
    painter->setTransform(state.transform * base_transform);
    // QPainter takes an empty clip region for no clipping at all; an empty clip draws nothing.
    if (state.clip) {
      // Qt's raster engine may keep the spans of an earlier clip when a region replaces a clip
      // that was switched off, and then draws outside the new region: a rectangle set first
      // starts it afresh.
      if (!base_clip) painter->setClipRect(kNowhere);
      painter->setClipRegion(state.clip->isEmpty() ? QRegion(kNowhere) : *state.clip,
                             base_clip ? Qt::IntersectClip : Qt::ReplaceClip);
    }
    dirty = false;
  }

  QRegion WholeSurface() const {
    return QRegion(state.transform.inverted().mapRect(QRect(0, 0, width, height)).adjusted(-1, -1, 1, 1));
  }

  int CombineClip(const QRegion& region, int mode) {
    const QRegion current = state.clip ? *state.clip : WholeSurface();
    QRegion result;
    switch (mode) {
      case RGN_COPY: result = region; break;
      case RGN_AND: result = current & region; break;
      case RGN_OR: result = state.clip ? current | region : current; break;
      case RGN_XOR: result = current ^ region; break;
      case RGN_DIFF: result = current - region; break;
      default: return RGN_ERROR;
    }
    state.clip = result;
    dirty = true;
    if (result.isEmpty()) return NULLREGION;
    return result.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
  }
};

namespace {

std::optional<QPainter::CompositionMode> ModeOf(std::uint32_t rop) {
  switch (rop) {
    case SRCCOPY: return QPainter::CompositionMode_Source;
    case SRCAND: return QPainter::RasterOp_SourceAndDestination;
    case SRCPAINT: return QPainter::RasterOp_SourceOrDestination;
    case SRCINVERT: return QPainter::RasterOp_SourceXorDestination;
    default: return std::nullopt;
  }
}

// What can be drawn on (the surface, within the clips), in the context's logical coordinates,
// with a pixel to spare on each side. Nothing outside it shows, so drawing may be cut to it before anything is computed
// from a title's numbers (which may be any int32).
QRect LogicalSurface(const DeviceContext::Impl& d) {
  QRect device(0, 0, d.width, d.height);
  // A window may be far larger than what it paints.
  if (d.base_clip) device &= d.base_clip->boundingRect();
  QRect logical = d.state.transform.inverted().mapRect(device).adjusted(-1, -1, 1, 1);
  // What the painter draws into in the end (a window's back buffer, within what is being
  // painted of it).
  if (QPaintEngine* engine = d.painter ? d.painter->paintEngine() : nullptr; engine && engine->paintDevice()) {
    const QPaintDevice& target = *engine->paintDevice();
    QRect pixels(0, 0, target.width(), target.height());
    if (!engine->systemClip().isEmpty()) pixels &= engine->systemClip().boundingRect();
    const QTransform beyond = d.painter->worldTransform().inverted() * d.painter->deviceTransform();
    const QTransform to_pixels = d.state.transform * d.base_transform * beyond;
    if (to_pixels.isInvertible()) logical &= to_pixels.inverted().mapRect(pixels).adjusted(-1, -1, 1, 1);
  }
  if (d.state.clip) logical &= d.state.clip->boundingRect().adjusted(-1, -1, 1, 1);
  return logical;
}

// A rectangle in 64-bit edges, for sums of int32 values that an int cannot hold.
struct Span64 {
  std::int64_t left, top, right, bottom;
  bool Empty() const { return right <= left || bottom <= top; }
  Span64 operator&(const QRect& r) const {
    return {std::max<std::int64_t>(left, r.left()), std::max<std::int64_t>(top, r.top()),
            std::min<std::int64_t>(right, std::int64_t(r.right()) + 1),
            std::min<std::int64_t>(bottom, std::int64_t(r.bottom()) + 1)};
  }
};

Span64 SpanOf(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) { return {x, y, x + w, y + h}; }

// Cuts an unstretched block of w x h from (sx, sy) of the source to (x, y) down to the part
// that lands on the destination's surface and comes from the source's picture: the pixels
// drawn are the same. False when nothing is left.
bool CutBlock(const DeviceContext::Impl& d, const DeviceContext::Impl& s, const QImage& image, int& x, int& y, int& w,
              int& h, int& sx, int& sy) {
  const std::int64_t dx = std::int64_t(x) - sx, dy = std::int64_t(y) - sy;
  const QRect picture = (s.state.transform * s.base_transform).inverted().mapRect(image.rect());
  const Span64 part = SpanOf(x, y, w, h) & LogicalSurface(d);
  // The picture in destination coordinates: shifted by the block's offset, in 64 bits.
  const Span64 cut{std::max(part.left, picture.left() + dx), std::max(part.top, picture.top() + dy),
                   std::min(part.right, std::int64_t(picture.right()) + 1 + dx),
                   std::min(part.bottom, std::int64_t(picture.bottom()) + 1 + dy)};
  if (cut.Empty()) return false;
  x = int(cut.left);
  y = int(cut.top);
  w = int(cut.right - cut.left);
  h = int(cut.bottom - cut.top);
  sx = int(cut.left - dx);
  sy = int(cut.top - dy);
  return true;
}

// Whether every edge of a stretched copy's two rectangles is far inside the int range, as
// every picture's are: then they are drawn as given.
bool WithinReach(int x, int y, int w, int h, int sx, int sy, int sw, int sh) {
  constexpr std::int64_t kReach = std::int64_t(1) << 28;
  for (std::int64_t v : {std::int64_t(x), std::int64_t(y), std::int64_t(sx), std::int64_t(sy), std::int64_t(x) + w,
                         std::int64_t(y) + h, std::int64_t(sx) + sw, std::int64_t(sy) + sh})
    if (v < -kReach || v > kReach) return false;
  return true;
}

// The part of a stretched copy that lands on the destination's surface, as a target and a
// source rectangle in floating point: a far rectangle of any size costs the pixels drawn.
// False when nothing lands.
bool CutStretched(const DeviceContext::Impl& d, int x, int y, int w, int h, double sx, double sy, double sw, double sh,
                  QRectF& target, QRectF& source) {
  const Span64 part = SpanOf(x, y, w, h) & LogicalSurface(d);
  if (part.Empty()) return false;
  const double fx = sw / w, fy = sh / h;
  target = QRectF(double(part.left), double(part.top), double(part.right - part.left), double(part.bottom - part.top));
  source = QRectF(sx + double(part.left - x) * fx, sy + double(part.top - y) * fy, target.width() * fx,
                  target.height() * fy);
  return true;
}

// Qt's smooth drawing keeps to its fixed-point path while the picture is enlarged less than 256
// times; beyond that it works out every pixel in floating point, some ten times the work (a
// picture 16 high stretched 20,000 high). Such a part is first enlarged smoothly by whole
// factors in a small picture, which is then stretched no more than 128 times. Null when the
// part is drawn as it is.
QImage PreEnlarged(const QImage& image, QRect& from, int w, int h) {
  constexpr std::int64_t kFastLimit = 256, kAfter = 128, kMaxPixels = std::int64_t(1) << 22;
  const QRect part = from & image.rect();
  if (part != from || part.isEmpty()) return {};
  const std::int64_t fx =
      std::int64_t(w) >= kFastLimit * part.width() ? (w + kAfter * part.width() - 1) / (kAfter * part.width()) : 1;
  const std::int64_t fy =
      std::int64_t(h) >= kFastLimit * part.height() ? (h + kAfter * part.height() - 1) / (kAfter * part.height()) : 1;
  if (fx == 1 && fy == 1) return {};
  const std::int64_t width = part.width() * fx, height = part.height() * fy;
  if (width * height > kMaxPixels) return {};
  // A part flying in is drawn again at every step: the last enlargement serves while its pixels
  // and size are the same.
  thread_local QImage last_part, last_larger;
  QImage original = image.copy(part);
  if (last_larger.size() != QSize(int(width), int(height)) || original != last_part) {
    last_larger = original.scaled(int(width), int(height), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    last_part = std::move(original);
  }
  from = last_larger.rect();
  return last_larger;
}

// Where a painter draws into an image with opaque pixels (a window's back buffer), the image
// it draws into; else null.
const QImage* OpaqueTarget(QPainter& painter) {
  QPaintEngine* engine = painter.paintEngine();
  QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
  if (!device || device->devType() != QInternal::Image) return nullptr;
  const auto* image = static_cast<const QImage*>(device);
  return image->format() == QImage::Format_RGB32 ? image : nullptr;
}

// The source rectangle in the pixels of the source's image.
QRect SourceRect(DeviceContext::Impl& source, int sx, int sy, int sw, int sh) {
  return (source.state.transform * source.base_transform).mapRect(QRect(sx, sy, sw, sh));
}

// Where a block of `s` landing unstretched on `d` may be written straight into the pixels, in
// `d`'s pixels (the whole picture, or the one rectangle it is clipped to): nothing of either
// side's state can change what lands where, so the pixels are those Qt's drawing would give,
// without its drawing machinery (large blocks share rows out to helper threads). None when Qt
// must draw.
std::optional<QRect> StraightCopyBounds(const DeviceContext::Impl& d, const DeviceContext::Impl& s) {
  const QImage* to = d.Image();
  const QImage* from = s.Image();
  if (!d.painter || d.printer || !to || !from || from->isNull()) return std::nullopt;
  // Writing into a picture that shares its pixels would leave the painter drawing on the old ones.
  if (to->format() != from->format() || to->depth() != 32 || !to->isDetached()) return std::nullopt;
  if (!d.state.transform.isIdentity() || !d.base_transform.isIdentity() || !s.state.transform.isIdentity() ||
      !s.base_transform.isIdentity() || to->devicePixelRatio() != 1.0 || d.painter->opacity() != 1.0)
    return std::nullopt;
  const QRegion* clip = d.state.clip ? &*d.state.clip : d.base_clip ? &*d.base_clip : nullptr;
  QRegion both;
  if (d.state.clip && d.base_clip) {
    both = *d.state.clip & *d.base_clip;
    clip = &both;
  }
  if (!clip) return to->rect();
  if (clip->rectCount() > 1) return std::nullopt;
  return clip->boundingRect();  // empty where the clip lets nothing through
}

// Lands a row of source pixels on the destination's, combined by the raster operation (one
// of those ModeOf knows) exactly as Qt's raster operations combine them: SRCCOPY copies the
// pixels as they are; the others combine them bit by bit, and AND and XOR make them opaque.
// Only SRCCOPY takes rows that overlap.
void CombineRow(const std::uint32_t* in, std::uint32_t* out, int width, std::uint32_t rop) {
  constexpr std::uint32_t kOpaque = 0xFF000000u;
  switch (rop) {
    case SRCCOPY:
      if (width == 1)
        *out = *in;
      else
        std::memmove(out, in, static_cast<std::size_t>(width) * 4);
      break;
    case SRCAND:
      for (int i = 0; i < width; ++i) out[i] = (in[i] & out[i]) | kOpaque;
      break;
    case SRCPAINT:
      for (int i = 0; i < width; ++i) out[i] |= in[i];
      break;
    case SRCINVERT:
      for (int i = 0; i < width; ++i) out[i] = (in[i] ^ out[i]) | kOpaque;
      break;
  }
}

// Lands each rectangle of `from` (in its pixels) on `to` offset by (dx, dy), combined by the
// raster operation, leaving out what falls outside either picture or outside `bounds` (in
// `to`'s pixels). Both pictures hold 32-bit pixels of one format. They may be one picture: each
// rectangle then lands as if it had been read whole before anything was written.
void CopyPixels(const QImage& from, QImage& to, std::span<const Rect> rects, int dx, int dy, const QRect& bounds,
                std::uint32_t rop = SRCCOPY) {
  // Each rectangle is clipped to both pictures and the bounds, in the source's coordinates
  // (in 64 bits: the offset may be any int).
  const QRect target = bounds & to.rect();
  if (target.isEmpty()) return;
  const Span64 limit = Span64{std::int64_t(target.left()) - dx, std::int64_t(target.top()) - dy,
                              std::int64_t(target.right()) + 1 - dx, std::int64_t(target.bottom()) + 1 - dy} &
                       from.rect();
  if (limit.Empty()) return;
  const Rect within{int(limit.left), int(limit.top), int(limit.right), int(limit.bottom)};
  const auto clipped = [within](const Rect& r) {
    return Rect{std::max(r.left, within.left), std::max(r.top, within.top), std::min(r.right, within.right),
                std::min(r.bottom, within.bottom)};
  };
  auto* dst = reinterpret_cast<std::uint32_t*>(to.bits());
  const auto* src = reinterpret_cast<const std::uint32_t*>(from.constBits());
  const bool same = src == dst;
  const std::size_t src_stride = static_cast<std::size_t>(from.bytesPerLine()) / 4;
  const std::size_t dst_stride = static_cast<std::size_t>(to.bytesPerLine()) / 4;
  // By value: the pixels written cannot then be taken for any of these.
  const auto source_at = [=](int x, int y) { return src + static_cast<std::size_t>(y) * src_stride + x; };
  const auto target_at = [=](int x, int y) { return dst + static_cast<std::size_t>(y + dy) * dst_stride + x + dx; };
  std::vector<std::uint32_t> row;  // a source row read before its own pixels change
  // Many small rectangles (a dissolve's single pixels) lie all over both pictures, and each
  // would wait for memory on its own: the pixels a few rectangles ahead are asked for early.
  constexpr std::size_t kAhead = 16;
  for (std::size_t i = 0; i < rects.size(); ++i) {
    if (i + kAhead < rects.size()) {
      const Rect next = clipped(rects[i + kAhead]);
      if (next.left < next.right && next.top < next.bottom) {
        __builtin_prefetch(source_at(next.left, next.top));
        __builtin_prefetch(target_at(next.left, next.top), 1);
      }
    }
    const Rect part = clipped(rects[i]);
    if (part.left >= part.right || part.top >= part.bottom) continue;
    const int width = part.right - part.left;
    if (!same && rop == SRCCOPY) {
      for (int y = part.top; y < part.bottom; ++y) {
        const std::uint32_t* in = source_at(part.left, y);
        std::uint32_t* out = target_at(part.left, y);
        if (width == 1)
          *out = *in;
        else
          std::copy(in, in + width, out);
      }
      continue;
    }
    const int rows = part.bottom - part.top;
    for (int n = 0; n < rows; ++n) {
      // Within one picture, rows moving down are taken from the bottom, so that none is
      // overwritten before it is read.
      const int y = same && dy > 0 ? part.bottom - 1 - n : part.top + n;
      const std::uint32_t* in = source_at(part.left, y);
      if (same && rop != SRCCOPY) {
        row.assign(in, in + width);
        in = row.data();
      }
      CombineRow(in, target_at(part.left, y), width, rop);
    }
  }
}

}  // namespace

DeviceContext::DeviceContext(Bitmap& bitmap) : impl_(std::make_unique<Impl>()) {
  impl_->bitmap = &bitmap;
  const bool first = AttachDc(bitmap);
  QImage& image = ImageOf(bitmap);
  impl_->width = image.width();
  impl_->height = image.height();
  if (first && !image.isNull()) {
    impl_->own_painter = std::make_unique<QPainter>(&image);
    impl_->painter = impl_->own_painter.get();
  }
}

DeviceContext::DeviceContext(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

DeviceContext::~DeviceContext() {
  impl_->own_painter.reset();
  if (impl_->bitmap) DetachDc(*impl_->bitmap);
}

std::unique_ptr<DeviceContext> MakeDeviceContext(QPainter* painter, int width, int height) {
  auto impl = std::make_unique<DeviceContext::Impl>();
  impl->painter = painter;
  impl->width = width;
  impl->height = height;
  if (painter) {
    impl->base_transform = painter->transform();
    if (painter->hasClipping()) impl->base_clip = painter->clipRegion();
  }
  return std::make_unique<DeviceContext>(std::move(impl));
}

std::unique_ptr<DeviceContext> MakePrinterDeviceContext(QPainter* painter, int width, int height, int dots_per_inch) {
  auto dc = MakeDeviceContext(painter, width, height);
  dc->impl().dpi = dots_per_inch;
  dc->impl().printer = true;
  return dc;
}

QPainter* PainterOf(DeviceContext& dc) {
  DeviceContext::Impl& impl = dc.impl();
  if (!impl.painter) return nullptr;
  impl.dirty = true;
  impl.Apply();
  impl.painter->setFont(impl.Font());
  // The caller may change the painter; apply our state again before our next drawing.
  impl.dirty = true;
  return impl.painter;
}

int DeviceContext::DeviceWidth() const { return impl_->width; }
int DeviceContext::DeviceHeight() const { return impl_->height; }
int DeviceContext::LogPixelsX() const { return impl_->dpi; }
int DeviceContext::LogPixelsY() const { return impl_->dpi; }
bool DeviceContext::IsPrinter() const { return impl_->printer; }
Bitmap* DeviceContext::TargetBitmap() const { return impl_->bitmap; }

void DeviceContext::SetIsotropicMapping(int logical_width, int logical_height, int viewport_width,
                                        int viewport_height) {
  if (logical_width <= 0 || logical_height <= 0 || viewport_width <= 0 || viewport_height <= 0) return;
  const double scale = std::min(static_cast<double>(viewport_width) / logical_width,
                                static_cast<double>(viewport_height) / logical_height);
  // A clip set in the old units keeps covering the same device pixels.
  if (impl_->state.clip)
    *impl_->state.clip =
        (impl_->state.transform * QTransform::fromScale(scale, scale).inverted()).map(*impl_->state.clip);
  impl_->state.transform = QTransform::fromScale(scale, scale);
  impl_->dirty = true;
}

void DeviceContext::ResetMapping() {
  if (impl_->state.clip) *impl_->state.clip = impl_->state.transform.map(*impl_->state.clip);
  impl_->state.transform = QTransform();
  impl_->dirty = true;
}

namespace {

void FillSpan(DeviceContext::Impl& d, const Span64& span, COLORREF colour) {
  const Span64 part = span & LogicalSurface(d);
  if (!d.painter || part.Empty()) return;
  d.Apply();
  d.painter->setCompositionMode(QPainter::CompositionMode_Source);
  d.painter->fillRect(QRect(int(part.left), int(part.top), int(part.right - part.left), int(part.bottom - part.top)),
                      ToQColor(colour));
  d.painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

}  // namespace

void DeviceContext::FillRect(const Rect& rect, COLORREF colour) {
  FillSpan(*impl_, {rect.left, rect.top, rect.right, rect.bottom}, colour);
}

bool DeviceContext::BitBlt(int x, int y, int w, int h, DeviceContext& source, int sx, int sy, std::uint32_t rop) {
  return StretchBlt(x, y, w, h, source, sx, sy, w, h, rop);
}

bool DeviceContext::StretchBlt(int x, int y, int w, int h, DeviceContext& source, int sx, int sy, int sw, int sh,
                               std::uint32_t rop) {
  Impl& d = *impl_;
  if (!d.painter || w < 0 || h < 0 || sw < 0 || sh < 0) return false;
  if (w == 0 || h == 0) return true;
  if (rop == BLACKNESS || rop == WHITENESS) {
    FillSpan(d, SpanOf(x, y, w, h), rop == BLACKNESS ? RGB(0, 0, 0) : RGB(255, 255, 255));
    return true;
  }
  const auto mode = ModeOf(rop);
  QImage* image = source.impl_->Image();
  if (!mode || !image || image->isNull()) return false;
  // Raster operations other than copying have no meaning on a printer.
  if (d.printer && rop != SRCCOPY) return false;
  if (sw == w && sh == h) {
    if (!CutBlock(d, *source.impl_, *image, x, y, w, h, sx, sy)) return true;
    sw = w;
    sh = h;
  } else if (!WithinReach(x, y, w, h, sx, sy, sw, sh)) {
    QRectF target, part;
    if (!CutStretched(d, x, y, w, h, sx, sy, sw, sh, target, part)) return true;
    const QImage detached = image == d.Image() ? image->copy() : QImage();
    d.Apply();
    d.painter->setCompositionMode(*mode);
    d.painter->setRenderHint(QPainter::SmoothPixmapTransform, d.state.stretch_mode == HALFTONE);
    d.painter->drawImage(target, detached.isNull() ? *image : detached,
                         (source.impl_->state.transform * source.impl_->base_transform).mapRect(part));
    d.painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    return true;
  }
  QRect from = SourceRect(*source.impl_, sx, sy, sw, sh);
  if (sw == w && sh == h) {
    if (const auto bounds = StraightCopyBounds(d, *source.impl_)) {
      const Rect part{from.left(), from.top(), from.left() + w, from.top() + h};
      CopyPixels(*image, *d.Image(), {&part, 1}, x - from.left(), y - from.top(), *bounds, rop);
      return true;
    }
  }
  QImage detached;
  const QImage* src = image;
  if (image == d.Image()) {
    // Only the part inside the picture is copied, as from another picture: the rest of the
    // destination is left as it is.
    const QRect inside = from & image->rect();
    if (inside.isEmpty()) return true;
    detached = image->copy(inside);
    from.translate(-inside.topLeft());
    src = &detached;
  }
  // A plain copy of premultiplied pixels onto opaque ones keeps their colour channels as they
  // are: the same pixels read as opaque copy row by row instead of going through blending.
  QImage opaque_view;
  if (rop == SRCCOPY && sw == w && sh == h && src->format() == QImage::Format_ARGB32_Premultiplied &&
      OpaqueTarget(*d.painter)) {
    opaque_view = QImage(src->constBits(), src->width(), src->height(), src->bytesPerLine(), QImage::Format_RGB32);
    src = &opaque_view;
  }
  const bool smooth = d.state.stretch_mode == HALFTONE && (sw != w || sh != h);
  QImage enlarged;
  if (smooth) enlarged = PreEnlarged(*src, from, w, h);
  if (!enlarged.isNull()) src = &enlarged;
  d.Apply();
  d.painter->setCompositionMode(*mode);
  d.painter->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
  d.painter->drawImage(QRect(x, y, w, h), *src, from);
  d.painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  return true;
}

int DeviceContext::SetStretchMode(int mode) {
  const int previous = impl_->state.stretch_mode;
  if (mode >= BLACKONWHITE && mode <= HALFTONE) impl_->state.stretch_mode = mode;
  return previous;
}

int DeviceContext::GetStretchMode() const { return impl_->state.stretch_mode; }

bool DeviceContext::AlphaBlend(int x, int y, int w, int h, DeviceContext& source, int sx, int sy, int sw, int sh,
                               std::uint8_t constant_alpha, bool source_alpha) {
  Impl& d = *impl_;
  if (!d.painter || w < 0 || h < 0 || sw < 0 || sh < 0) return false;
  QImage* image = source.impl_->Image();
  if (!image || image->isNull()) return false;
  if (w == 0 || h == 0) return true;
  if (sw == w && sh == h) {
    if (!CutBlock(d, *source.impl_, *image, x, y, w, h, sx, sy)) return true;
    sw = w;
    sh = h;
  } else if (!WithinReach(x, y, w, h, sx, sy, sw, sh)) {
    // Far out: the part that lands, taken from the pixels it needs.
    QRectF target, wanted;
    if (!CutStretched(d, x, y, w, h, sx, sy, sw, sh, target, wanted)) return true;
    const QRectF pixels = (source.impl_->state.transform * source.impl_->base_transform).mapRect(wanted);
    const QRect held = pixels.toAlignedRect() & image->rect();
    if (held.isEmpty()) return true;
    QImage part = image->copy(held);
    if (!source_alpha) part = part.convertToFormat(QImage::Format_RGB32).convertToFormat(image->format());
    d.Apply();
    d.painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    d.painter->setOpacity(constant_alpha / 255.0);
    d.painter->drawImage(target, part, pixels.translated(-held.topLeft()));
    d.painter->setOpacity(1.0);
    return true;
  }
  const QRect from = SourceRect(*source.impl_, sx, sy, sw, sh);
  QImage part = image->copy(from);
  if (!source_alpha) {
    for (int row = 0; row < part.height(); ++row) {
      auto* p = reinterpret_cast<std::uint32_t*>(part.scanLine(row));
      for (int col = 0; col < part.width(); ++col) p[col] |= 0xFF000000u;
    }
  }
  d.Apply();
  d.painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  d.painter->setRenderHint(QPainter::SmoothPixmapTransform, d.state.stretch_mode == HALFTONE && (sw != w || sh != h));
  d.painter->setOpacity(constant_alpha / 255.0);
  d.painter->drawImage(QRect(x, y, w, h), part);
  d.painter->setOpacity(1.0);
  return true;
}

bool DeviceContext::TransparentBlt(int x, int y, int w, int h, DeviceContext& source, int sx, int sy, int sw, int sh,
                                   COLORREF transparent) {
  Impl& d = *impl_;
  if (!d.painter || w < 0 || h < 0 || sw < 0 || sh < 0) return false;
  QImage* image = source.impl_->Image();
  if (!image || image->isNull()) return false;
  if (w == 0 || h == 0) return true;
  if (sw == w && sh == h) {
    if (!CutBlock(d, *source.impl_, *image, x, y, w, h, sx, sy)) return true;
    sw = w;
    sh = h;
  } else if (!WithinReach(x, y, w, h, sx, sy, sw, sh)) {
    return false;
  }
  QImage part = image->copy(SourceRect(*source.impl_, sx, sy, sw, sh));
  if (part.width() != w || part.height() != h) part = part.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  const std::uint32_t key = (static_cast<std::uint32_t>(GetRValue(transparent)) << 16) |
                            (static_cast<std::uint32_t>(GetGValue(transparent)) << 8) | GetBValue(transparent);
  for (int row = 0; row < part.height(); ++row) {
    auto* p = reinterpret_cast<std::uint32_t*>(part.scanLine(row));
    for (int col = 0; col < part.width(); ++col) p[col] = (p[col] & 0xFFFFFFu) == key ? 0u : (p[col] | 0xFF000000u);
  }
  d.Apply();
  d.painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  d.painter->drawImage(x, y, part);
  return true;
}

bool DeviceContext::CopyRects(DeviceContext& source, std::span<const Rect> rects, int dx, int dy) {
  Impl& d = *impl_;
  const QImage* from = source.impl_->Image();
  if (!d.painter || !from || from->isNull()) return false;
  if (const auto bounds = StraightCopyBounds(d, *source.impl_)) {
    CopyPixels(*from, *d.Image(), rects, dx, dy, *bounds);
    return true;
  }
  bool ok = true;
  for (const Rect& r : rects) {
    if (r.IsEmpty()) continue;
    // A rectangle whose place cannot be an int lies far off the surface.
    const Span64 to = Span64{r.left, r.top, r.right, r.bottom};
    const Span64 moved{to.left + dx, to.top + dy, to.right + dx, to.bottom + dy};
    if ((moved & LogicalSurface(d)).Empty()) continue;
    ok = BitBlt(int(moved.left), int(moved.top), r.Width(), r.Height(), source, r.left, r.top, SRCCOPY) && ok;
  }
  return ok;
}

int DeviceContext::SelectClipRect(const Rect& rect, int mode) {
  // Far edges are brought in to where no surface reaches, so that the size is an int.
  constexpr int kReach = 1 << 28;
  const Span64 part =
      Span64{rect.left, rect.top, rect.right, rect.bottom} & QRect(-kReach, -kReach, 2 * kReach, 2 * kReach);
  return impl_->CombineClip(QRegion(part.Empty() ? QRect()
                                                 : QRect(int(part.left), int(part.top), int(part.right - part.left),
                                                         int(part.bottom - part.top))),
                            mode);
}

int DeviceContext::SelectClipEllipse(const Rect& bounds, int mode) {
  // Only the part of the ellipse that can change what is drawn is built: the part on the
  // surface, and within the current clip where the ellipse is taken from it or cut out of it.
  QRect within = impl_->WholeSurface().boundingRect();
  if ((mode == RGN_AND || mode == RGN_DIFF) && impl_->state.clip) within &= impl_->state.clip->boundingRect();
  // Transitions ask for the same ellipse again (an object drawn into two pictures a step), so
  // the last one is kept.
  struct Last {
    QRect bounds;
    QRect within;
    QRegion region;
  };
  thread_local Last last;
  const QRect box(bounds.left, bounds.top, std::max(bounds.Width(), 0), std::max(bounds.Height(), 0));
  if (last.bounds != box || last.within != within) last = {box, within, EllipseRegionWithin(box, within)};
  return impl_->CombineClip(last.region, mode);
}

void DeviceContext::RemoveClip() {
  impl_->state.clip.reset();
  impl_->dirty = true;
}

bool DeviceContext::PtVisible(int x, int y) const {
  return !impl_->state.clip || impl_->state.clip->contains(QPoint(x, y));
}

int DeviceContext::SaveDC() {
  impl_->saved.push_back(impl_->state);
  return static_cast<int>(impl_->saved.size());
}

bool DeviceContext::RestoreDC(int level) {
  const int depth = static_cast<int>(impl_->saved.size());
  if (level < 0) level = depth + 1 + level;
  if (level < 1 || level > depth) return false;
  impl_->state = impl_->saved[static_cast<std::size_t>(level - 1)];
  impl_->saved.resize(static_cast<std::size_t>(level - 1));
  impl_->dirty = true;
  return true;
}

int DeviceContext::SetROP2(int mode) {
  const int previous = impl_->state.rop2;
  if (mode == R2_COPYPEN || mode == R2_XORPEN || mode == R2_NOT) impl_->state.rop2 = mode;
  return previous;
}

void DeviceContext::SetPen(COLORREF colour, int width) {
  impl_->state.pen = colour;
  impl_->state.pen_width = std::max(width, 1);
}

void DeviceContext::MoveTo(int x, int y) { impl_->state.position = QPoint(x, y); }

namespace {

void PreparePen(DeviceContext::Impl& d) {
  d.Apply();
  switch (d.state.rop2) {
    case R2_XORPEN: d.painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination); break;
    case R2_NOT: d.painter->setCompositionMode(QPainter::RasterOp_NotDestination); break;
    default: d.painter->setCompositionMode(QPainter::CompositionMode_Source); break;
  }
}

// The pixels of a one-pixel line from `from` towards `to`, without `to` itself (Bresenham).
void WalkLine(QPoint from, QPoint to, QPolygon& pixels) {
  const int dx = std::abs(to.x() - from.x()), dy = -std::abs(to.y() - from.y());
  const int sx = from.x() < to.x() ? 1 : -1, sy = from.y() < to.y() ? 1 : -1;
  pixels.reserve(pixels.size() + std::max(dx, -dy));
  int x = from.x(), y = from.y(), error = dx + dy;
  while (x != to.x() || y != to.y()) {
    pixels.append(QPoint(x, y));
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x += sx;
    }
    if (twice <= dx) {
      error += dx;
      y += sy;
    }
  }
}

// The pixels of the line from `from` to `to` (without `to`) that lie in `box`: a line of any
// length costs the pixels inside. Straight lines are cut exactly. A slanting line that leaves
// the box with room to spare around it is walked from where it enters that room; it may then
// lie a pixel off the line walked whole.
QPolygon LinePixels(QPoint from, QPoint to, const QRect& box) {
  QPolygon pixels;
  const std::int64_t x0 = from.x(), y0 = from.y(), x1 = to.x(), y1 = to.y();
  if (x0 == x1 || y0 == y1) {
    const bool across = y0 == y1;
    const std::int64_t fixed = across ? y0 : x0;
    if (fixed < (across ? box.top() : box.left()) || fixed > (across ? box.bottom() : box.right())) return pixels;
    const std::int64_t start = across ? x0 : y0, end = across ? x1 : y1;  // end excluded
    const std::int64_t low = across ? box.left() : box.top(), high = across ? box.right() : box.bottom();
    const std::int64_t first = start < end ? std::max(start, low) : std::min(start, high);
    const std::int64_t last = start < end ? std::min(end - 1, high) : std::max(end + 1, low);
    const int step = start < end ? 1 : -1;
    if (step * (last - first) < 0) return pixels;
    pixels.reserve(int(step * (last - first) + 1));
    for (std::int64_t v = first;; v += step) {
      pixels.append(across ? QPoint(int(v), int(fixed)) : QPoint(int(fixed), int(v)));
      if (v == last) break;
    }
    return pixels;
  }
  const int room = std::max(box.width(), box.height());
  const QRect near = box.adjusted(-room, -room, room, room);
  if (near.contains(from) && near.contains(to)) {
    WalkLine(from, to, pixels);
  } else {
    // Liang and Barsky: the part of the segment inside `near`.
    double enter = 0, leave = 1;
    const double dx = double(x1 - x0), dy = double(y1 - y0);
    const auto edge = [&](double p, double q) {
      if (p == 0) return q >= 0;
      const double t = q / p;
      if (p < 0)
        enter = std::max(enter, t);
      else
        leave = std::min(leave, t);
      return enter <= leave;
    };
    if (!edge(-dx, double(x0 - near.left())) || !edge(dx, double(near.right() - x0)) ||
        !edge(-dy, double(y0 - near.top())) || !edge(dy, double(near.bottom() - y0)))
      return pixels;
    const QPoint a(int(std::lround(double(x0) + enter * dx)), int(std::lround(double(y0) + enter * dy)));
    const QPoint b(int(std::lround(double(x0) + leave * dx)), int(std::lround(double(y0) + leave * dy)));
    WalkLine(a, b, pixels);
    if (leave < 1) pixels.append(b);  // the line goes on past b
  }
  QPolygon inside;
  for (const QPoint& p : pixels)
    if (box.contains(p)) inside.append(p);
  return inside;
}

}  // namespace

void DeviceContext::LineTo(int x, int y) {
  Impl& d = *impl_;
  const QPoint from = d.state.position;
  d.state.position = QPoint(x, y);
  if (!d.painter || from == d.state.position) return;
  PreparePen(d);
  d.painter->setRenderHint(QPainter::Antialiasing, false);
  if (d.state.pen_width == 1 && d.painter->transform().type() <= QTransform::TxTranslate) {
    // LineTo leaves out the end point in every direction; Qt's thin lines keep it in some
    // directions, so the pixels are placed here, each once (a mixing pen meets each once).
    d.painter->setPen(QPen(ToQColor(d.state.pen), 0));
    d.painter->drawPoints(LinePixels(from, d.state.position, LogicalSurface(d)));
  } else {
    // Flat caps leave out the end point of wide or scaled lines.
    d.painter->setPen(
        QPen(ToQColor(d.state.pen), d.state.pen_width == 1 ? 0 : d.state.pen_width, Qt::SolidLine, Qt::FlatCap));
    d.painter->drawLine(QLineF(from, d.state.position));
  }
  d.painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void DeviceContext::FrameRectangle(const Rect& given) {
  Impl& d = *impl_;
  if (!d.painter || given.IsEmpty()) return;
  // Edges far off the surface are brought in to where they still do not show, with room for
  // the bands, so that the sizes below are ints and the bands as wide as they would be.
  const int room = 2 * d.state.pen_width + 2;
  const Span64 kept =
      Span64{given.left, given.top, given.right, given.bottom} & LogicalSurface(d).adjusted(-room, -room, room, room);
  if (kept.Empty()) return;
  const Rect rect{int(kept.left), int(kept.top), int(kept.right), int(kept.bottom)};
  PreparePen(d);
  // Four bands that never overlap, so that a mixing pen touches each pixel once.
  const int t = std::min({d.state.pen_width, (rect.Width() + 1) / 2, (rect.Height() + 1) / 2});
  const QColor colour = ToQColor(d.state.pen);
  const QRect bands[] = {
      QRect(rect.left, rect.top, rect.Width(), t),
      QRect(rect.left, rect.bottom - t, rect.Width(), t),
      QRect(rect.left, rect.top + t, t, rect.Height() - 2 * t),
      QRect(rect.right - t, rect.top + t, t, rect.Height() - 2 * t),
  };
  for (std::size_t i = 0; i < 4; ++i) {
    if (bands[i].isEmpty()) continue;
    if (i == 1 && rect.Height() <= t) continue;  // the top band covered it
    if (i == 3 && rect.Width() <= t) continue;   // the left band covered it
    d.painter->fillRect(bands[i], colour);
  }
  d.painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void DeviceContext::SelectFont(const LogFont& font) {
  impl_->state.logfont = font;
  impl_->state.font.reset();
}

const LogFont& DeviceContext::CurrentFont() const { return impl_->state.logfont; }

std::u16string DeviceContext::FontFamilyInUse() const { return ResolveFontFamily(impl_->state.logfont); }

COLORREF DeviceContext::SetTextColor(COLORREF colour) {
  return std::exchange(impl_->state.text.text_colour, colour & 0xFFFFFF);
}

COLORREF DeviceContext::SetBkColor(COLORREF colour) {
  return std::exchange(impl_->state.text.bk_colour, colour & 0xFFFFFF);
}

int DeviceContext::SetBkMode(int mode) {
  const int previous = impl_->state.text.bk_mode;
  if (mode == TRANSPARENT || mode == OPAQUE) impl_->state.text.bk_mode = mode;
  return previous;
}

void DeviceContext::TextOut(int x, int y, std::u16string_view s) {
  if (!impl_->painter) return;
  impl_->Apply();
  text::Draw(*impl_->painter, impl_->Font(), x, y, s, impl_->state.text);
}

Size DeviceContext::GetTextExtent(std::u16string_view s) const { return text::Extent(impl_->Font(), s); }

TextMetrics DeviceContext::GetTextMetrics() const { return text::Metrics(impl_->Font(), impl_->state.logfont); }

int DeviceContext::DrawText(std::u16string_view s, Rect& rect, std::uint32_t format) {
  QPainter* painter = nullptr;
  if (!(format & DT_CALCRECT) && impl_->painter) {
    impl_->Apply();
    painter = impl_->painter;
  }
  const int result = text::Format(painter, impl_->Font(), s, rect, format, impl_->state.text);
  if (painter) impl_->dirty = true;  // the layout clipped to the rectangle
  return result;
}

}  // namespace platform
