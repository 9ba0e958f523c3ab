/*
 * Keeps a Bitmap's pixels in a QImage behind a private Impl, together with a count of device
 * contexts drawing on it. While that count is nonzero, Create, Resize and the assignments leave
 * the picture as it is. Pixel reads and writes go straight to 32-bit words in the scan lines. DIB
 * conversion hands dib::Encode and dib::Decode the image's bits and its row stride in pixels.
 * ImageOf, AttachDc and DetachDc reach the Impl through the BitmapAccess friend.
 */
#include "platform/win/Bitmap.h"

#include "platform/win/BitmapQt.h"
#include "platform/win/DibCodec.h"

#include <QImage>
#include <QPainter>

namespace platform {

struct Bitmap::Impl {
  QImage image;
  // Number of device contexts holding this bitmap; any nonzero value blocks replacing the image.
  int attached = 0;
};

namespace {

// Negative sizes clamp to 0, and a zero side or a failed allocation gives a null image; otherwise
// every pixel is the fill colour at full alpha.
QImage MakeImage(int width, int height, COLORREF fill) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == 0 || height == 0) return {};
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return {};
  image.fill(QColor(GetRValue(fill), GetGValue(fill), GetBValue(fill)));
  return image;
}

// Checks only the upper bound; negative sizes pass here and MakeImage turns them into an empty
// picture.
bool SizeAllowed(int width, int height) { return width <= kMaxBitmapSide && height <= kMaxBitmapSide; }

}  // namespace

Bitmap::Bitmap() : impl_(std::make_unique<Impl>()) {}

Bitmap::Bitmap(int width, int height) : Bitmap() { Create(width, height); }

// copy() gives this bitmap its own pixels; the attach count starts at 0 whatever the source's is.
Bitmap::Bitmap(const Bitmap& other) : Bitmap() { impl_->image = other.impl_->image.copy(); }

Bitmap& Bitmap::operator=(const Bitmap& other) {
  // Does nothing while a device context holds this bitmap, so the image it paints on stays in
  // place.
  if (this != &other && impl_->attached == 0) impl_->image = other.impl_->image.copy();
  return *this;
}

// An attached source keeps its picture, and the new bitmap starts empty.
Bitmap::Bitmap(Bitmap&& other) noexcept : impl_(std::make_unique<Impl>()) {
  if (other.impl_->attached == 0) std::swap(impl_->image, other.impl_->image);
}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
  if (this != &other && impl_->attached == 0 && other.impl_->attached == 0) {
    impl_->image = std::move(other.impl_->image);
    // The source is reset explicitly so that it reads as empty (Width 0) after the move.
    other.impl_->image = QImage();
  }
  return *this;
}

Bitmap::~Bitmap() = default;

bool Bitmap::Create(int width, int height, COLORREF fill) {
  if (impl_->attached || !SizeAllowed(width, height)) return false;
  impl_->image = MakeImage(width, height, fill);
  // True when the result matches the request: Create(0, 5) leaves a null image and returns true,
  // while a failed 100 by 100 allocation leaves a null image and returns false.
  return impl_->image.isNull() == (width <= 0 || height <= 0);
}

bool Bitmap::Resize(int width, int height) {
  if (impl_->attached || !SizeAllowed(width, height)) return false;
  QImage next = MakeImage(width, height, 0);
  if (!next.isNull() && !impl_->image.isNull()) {
    QPainter painter(&next);
    // Source mode copies the old pixels, alpha included, instead of blending them over the black;
    // whatever lies beyond the new size is clipped.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, impl_->image);
  }
  impl_->image = std::move(next);
  return true;
}

int Bitmap::Width() const { return impl_->image.width(); }
int Bitmap::Height() const { return impl_->image.height(); }

std::uint32_t Bitmap::Pixel(int x, int y) const {
  const QImage& image = impl_->image;
  // Also covers a null image, whose width and height are 0.
  if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return 0;
  // In Format_ARGB32_Premultiplied each pixel is one 32-bit word, so x indexes the scan line
  // directly.
  return reinterpret_cast<const std::uint32_t*>(image.constScanLine(y))[x];
}

void Bitmap::SetPixel(int x, int y, std::uint32_t argb) {
  QImage& image = impl_->image;
  if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return;
  reinterpret_cast<std::uint32_t*>(image.scanLine(y))[x] = argb;
}

COLORREF Bitmap::PixelColor(int x, int y) const {
  const std::uint32_t p = Pixel(x, y);
  // Takes red, green and blue from bits 16, 8 and 0 of the premultiplied word; the alpha byte at
  // bits 24 to 31 is not used.
  return RGB(static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8), static_cast<std::uint8_t>(p));
}

PackedDib Bitmap::ToDib(int bit_count) const {
  const QImage& image = impl_->image;
  if (image.isNull()) return {};
  // The stride is given in 32-bit words, bytesPerLine / 4, so the encoder steps whole rows.
  return dib::Encode(reinterpret_cast<const std::uint32_t*>(image.constBits()), image.width(), image.height(),
                     static_cast<std::size_t>(image.bytesPerLine()) / 4, bit_count);
}

std::optional<Bitmap> Bitmap::FromDib(std::span<const std::uint8_t> bytes, bool keep_alpha) {
  const auto header = ReadDibHeader(bytes);
  if (!header) return std::nullopt;
  Bitmap bitmap;
  // A negative biHeight marks a top-down DIB, so its magnitude is the height; sizes over
  // kMaxBitmapSide fail in Create.
  if (!bitmap.Create(header->biWidth, header->biHeight < 0 ? -header->biHeight : header->biHeight)) return std::nullopt;
  QImage& image = bitmap.impl_->image;
  dib::Decode(bytes, *header, keep_alpha, reinterpret_cast<std::uint32_t*>(image.bits()),
              static_cast<std::size_t>(image.bytesPerLine()) / 4);
  return bitmap;
}

bool Bitmap::SetDibBits(std::span<const std::uint8_t> bytes, bool keep_alpha) {
  const auto header = ReadDibHeader(bytes);
  if (!header) return false;
  const int height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
  QImage& image = impl_->image;
  // Decodes into the existing pixels rather than replacing the image, so the size must match
  // exactly.
  if (header->biWidth != image.width() || height != image.height()) return false;
  dib::Decode(bytes, *header, keep_alpha, reinterpret_cast<std::uint32_t*>(image.bits()),
              static_cast<std::size_t>(image.bytesPerLine()) / 4);
  return true;
}

struct BitmapAccess {
  static Bitmap::Impl& Of(Bitmap& bitmap) { return *bitmap.impl_; }
};

QImage& ImageOf(Bitmap& bitmap) { return BitmapAccess::Of(bitmap).image; }
// Every call raises the count, but only the one that takes it from 0 to 1 gets true; each AttachDc
// needs a matching DetachDc.
bool AttachDc(Bitmap& bitmap) { return ++BitmapAccess::Of(bitmap).attached == 1; }
void DetachDc(Bitmap& bitmap) { --BitmapAccess::Of(bitmap).attached; }

}  // namespace platform
