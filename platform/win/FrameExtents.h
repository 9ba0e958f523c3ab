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

// Asks the window manager of an X desktop to say the border it will draw around the native
// window `native` (the EWMH frame-extents request); nothing elsewhere. It answers on the
// window, in its own time.
void RequestFrameExtents(std::uintptr_t native);

// Calls `changed` with the native window whenever a window manager tells the border it draws
// around one of the program's windows, or changes it (from the first call on; later calls
// replace the callback).
void WatchFrameExtents(std::function<void(std::uintptr_t native)> changed);

// The border the window manager has said it draws around `native`: its thickness left, above,
// right and below, as NonClientMargins gives it. None before it has answered, without a window
// manager, or off X.
std::optional<Rect> FrameExtents(std::uintptr_t native);

}  // namespace platform::detail
