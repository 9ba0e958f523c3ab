#pragma once
// The border a window manager draws around a top-level window, asked of it before the window
// shows (internal). A frame placed before the manager has framed it would otherwise be placed
// by its client area alone, and its caption would stand where the client was meant to begin.

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/win/Geometry.h"

namespace platform::detail {

// Whether the program runs on an X desktop, where window managers tell the border.
bool OnXDesktop();

// Asks the window manager of an X desktop, once, to say the border it will draw around a frame
// (the EWMH frame-extents request, made for a window of its own that never shows); nothing
// elsewhere. It answers in its own time (ExpectedFrameExtents).
void RequestFrameExtents();

// The border the window manager has said it will draw around a frame yet to be framed: its
// thickness left, above, right and below. None before it has answered or been asked.
std::optional<Rect> ExpectedFrameExtents();

// Calls `changed` with the native window whenever a window manager tells the border it draws
// around one of the program's windows, or changes it (from the first call on; later calls
// replace the callback).
void WatchFrameExtents(std::function<void(std::uintptr_t native)> changed);

// The border the window manager has said it draws around `native`: its thickness left, above,
// right and below, as NonClientMargins gives it. None before it has answered, without a window
// manager, or off X. Read from the server once, and again after the manager changes it.
std::optional<Rect> FrameExtents(std::uintptr_t native);

// Drops what is kept of the border of `native`, a window that goes.
void ForgetFrameExtents(std::uintptr_t native);

}  // namespace platform::detail
