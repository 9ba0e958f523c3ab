/*
 * Reads an in-memory picture through a QBuffer over the caller's bytes, with an image reader bound
 * to the one named format.
 */
#include "platform/win/PictureReaderQt.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <climits>

namespace platform {

QImage ReadPicture(const unsigned char* data, std::size_t size, const char* format) {
  // Null or empty data, more than INT_MAX bytes, or no format gives a null image before any reader
  // is made.
  if (!data || size == 0 || size > std::size_t(INT_MAX) || !format) return {};
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
  QBuffer buffer;
  buffer.setData(bytes);
  if (!buffer.open(QIODevice::ReadOnly)) return {};
  QImageReader reader(&buffer, format);
  // With auto-detection off, the reader never probes other format plug-ins when the named one
  // fails.
  reader.setAutoDetectImageFormat(false);
  return reader.read();
}

}  // namespace platform
