#pragma once
// Mouse cursors: the standard shapes and custom cursors built into the program (res/).

#include "platform/win/Geometry.h"

#include <string>
#include <string_view>

namespace platform {

enum class CursorShape { Arrow, Hand, IBeam, Wait, Cross, SizeAll, SizeNS, SizeWE, No, Blank, Custom };

class Cursor {
 public:
  Cursor(CursorShape shape = CursorShape::Arrow) : shape_(shape) {}  // NOLINT: shapes convert
  // A cursor from an embedded picture ("cursors/hand.cur", "cursors/145.png"). A .cur file
  // carries its own hot spot; for other pictures `hotspot` gives it, the centre when negative.
  static Cursor FromResource(std::string_view name, Point hotspot = {-1, -1});

  CursorShape Shape() const { return shape_; }
  const std::string& ResourceName() const { return resource_; }
  Point Hotspot() const { return hotspot_; }
  // False for a custom cursor whose picture is missing or unreadable.
  bool IsValid() const;
  friend bool operator==(const Cursor&, const Cursor&) = default;

 private:
  CursorShape shape_;
  std::string resource_;
  Point hotspot_{-1, -1};
};

// Shows the wait cursor over every window of the program while it lives (nests).
class WaitCursor {
 public:
  WaitCursor();
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
  // Nested wait cursors showing now.
  static int Depth();
};

}  // namespace platform
