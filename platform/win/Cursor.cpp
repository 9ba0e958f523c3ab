/*
 * Turns the platform's cursor values into Qt cursors. Standard shapes map straight to Qt's
 * built-in cursors. Custom cursors are pictures from the embedded resources, read on first use and
 * cached by name, and `IsValid` and `MakeQCursor` share that one cache. `FromResource` fills a
 * missing hot spot from a .cur header. `WaitCursor` keeps its own nesting count and pushes or pops
 * Qt's override cursor, but only once an application object exists.
 */
#include "platform/win/Cursor.h"

#include "platform/win/PictureReaderQt.h"
#include "res/Embedded.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPixmap>

#include <map>
#include <string>
#include <string_view>

namespace platform {

namespace {

// The hot spot stored in a .cur file's first directory entry, or (-1, -1).
Point CurHotspot(const res::Embedded& file) {
  const unsigned char* data = file.data;
  // Needs the 6-byte header plus one 16-byte directory entry (22 bytes), and a type word of 2,
  // which marks a cursor rather than an icon. The entry's x and y hot spot are little-endian words
  // at bytes 10 and 12: bytes 05 00 give x = 5.
  if (file.size < 22 || data[2] != 2 || data[3] != 0) return {-1, -1};
  return {data[10] | (data[11] << 8), data[12] | (data[13] << 8)};
}

bool EndsWith(const std::string& name, std::string_view suffix) {
  // Strictly longer than the suffix, so a name that is just ".cur" has no format.
  return name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The picture format named by the resource's file name.
const char* PictureFormat(const std::string& name) {
  if (EndsWith(name, ".cur")) return "ICO";
  if (EndsWith(name, ".png")) return "PNG";
  return nullptr;
}

const QPixmap* CursorPicture(const std::string& name) {
  // Never emptied. A failed read stays cached as a null pixmap, so a missing name is looked up
  // only once.
  static std::map<std::string, QPixmap> cache;
  const auto found = cache.find(name);
  if (found != cache.end()) return found->second.isNull() ? nullptr : &found->second;
  QPixmap picture;
  if (const res::Embedded* file = res::FindEmbedded(name)) {
    // The cursors are read as the program starts: by their format, without Qt's image plug-ins.
    if (const char* format = PictureFormat(name))
      picture = QPixmap::fromImage(ReadPicture(file->data, file->size, format));
    else
      picture.loadFromData(file->data, static_cast<uint>(file->size));
  }
  // The find above missed, so this always inserts. std::map nodes never move, so the returned
  // pointer survives later insertions.
  const QPixmap& stored = cache.emplace(name, picture).first->second;
  return stored.isNull() ? nullptr : &stored;
}

}  // namespace

Cursor Cursor::FromResource(std::string_view name, Point hotspot) {
  Cursor cursor(CursorShape::Custom);
  cursor.resource_ = std::string(name);
  cursor.hotspot_ = hotspot;
  // Either coordinate negative means the caller gave none. For a file whose header is not a
  // cursor's (a PNG), `CurHotspot` keeps it at (-1, -1), which `MakeQCursor` passes on as the
  // centre.
  if (hotspot.x < 0 || hotspot.y < 0) {
    if (const res::Embedded* file = res::FindEmbedded(name)) cursor.hotspot_ = CurHotspot(*file);
  }
  return cursor;
}

// Standard shapes are always valid. A custom one loads its picture here if no earlier call has.
bool Cursor::IsValid() const { return shape_ != CursorShape::Custom || CursorPicture(resource_) != nullptr; }

QCursor MakeQCursor(const Cursor& cursor) {
  switch (cursor.Shape()) {
    case CursorShape::Arrow: return QCursor(Qt::ArrowCursor);
    case CursorShape::Hand: return QCursor(Qt::PointingHandCursor);
    case CursorShape::IBeam: return QCursor(Qt::IBeamCursor);
    case CursorShape::Wait: return QCursor(Qt::WaitCursor);
    case CursorShape::Cross: return QCursor(Qt::CrossCursor);
    case CursorShape::SizeAll: return QCursor(Qt::SizeAllCursor);
    case CursorShape::SizeNS: return QCursor(Qt::SizeVerCursor);
    case CursorShape::SizeWE: return QCursor(Qt::SizeHorCursor);
    case CursorShape::No: return QCursor(Qt::ForbiddenCursor);
    case CursorShape::Blank: return QCursor(Qt::BlankCursor);
    case CursorShape::Custom: break;
  }
  // Only `Custom` reaches this point, since every other case has already returned.
  const QPixmap* picture = CursorPicture(cursor.ResourceName());
  // An unreadable or missing picture falls back to the arrow rather than an empty cursor.
  if (!picture) return QCursor(Qt::ArrowCursor);
  // A negative hot spot means the centre, as QCursor takes it.
  return QCursor(*picture, cursor.Hotspot().x, cursor.Hotspot().y);
}

namespace {
int g_wait_depth = 0;
}

WaitCursor::WaitCursor() {
  ++g_wait_depth;
  // Without a `QGuiApplication` only the count changes. The destructor checks the same condition,
  // so pushes and pops pair up.
  if (QGuiApplication::instance()) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

WaitCursor::~WaitCursor() {
  --g_wait_depth;
  if (QGuiApplication::instance()) QGuiApplication::restoreOverrideCursor();
}

int WaitCursor::Depth() { return g_wait_depth; }

}  // namespace platform
