/*
 * Moves plain text and RTF between the program's strings and Qt's clipboard, converting
 * std::u16string to QString and back. RTF is written under every name in kRtfTypes and read back
 * from the first name present. Each function does nothing, or returns empty, when no
 * QGuiApplication exists.
 */
#include "platform/win/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace platform {

namespace {
constexpr const char* kRtfTypes[] = {"text/rtf", "Rich Text Format"};

// Null when there is no application object, for example before it is created.
QClipboard* Board() { return QGuiApplication::instance() ? QGuiApplication::clipboard() : nullptr; }
}  // namespace

void SetClipboardText(const std::u16string& text) {
  if (QClipboard* board = Board()) {
    board->setText(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
  }
}

void SetClipboardRtf(const std::string& rtf, const std::u16string& plain_text) {
  QClipboard* board = Board();
  if (!board) return;
  // setMimeData below hands ownership of this object to the clipboard.
  auto* data = new QMimeData;
  const QByteArray bytes(rtf.data(), static_cast<qsizetype>(rtf.size()));
  // The same bytes go under each name, so a reader looking for either one finds them.
  for (const char* type : kRtfTypes) data->setData(QString::fromLatin1(type), bytes);
  data->setText(QString::fromUtf16(plain_text.data(), static_cast<qsizetype>(plain_text.size())));
  board->setMimeData(data);
}

std::u16string ClipboardText() {
  QClipboard* board = Board();
  if (!board) return {};
  const QString text = board->text();
  // QString holds UTF-16 code units, so they copy one to one and size() counts units, not
  // characters.
  return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
}

std::string ClipboardRtf() {
  QClipboard* board = Board();
  if (!board) return {};
  const QMimeData* data = board->mimeData();
  if (!data) return {};
  // The order of kRtfTypes decides which name is read when both are present.
  for (const char* type : kRtfTypes) {
    const QString name = QString::fromLatin1(type);
    if (data->hasFormat(name)) return data->data(name).toStdString();
  }
  return {};
}

}  // namespace platform
