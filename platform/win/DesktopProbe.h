#pragma once
// Asking a desktop whether it answers, before Qt opens it. Qt's own connection waits for ever
// on a display that takes the connection and never replies (a frozen X session, an X forward
// whose far side is gone); these questions are given up after a few seconds.

#include <string>

namespace platform {

// How long a display may take to answer before it counts as silent.
inline constexpr int kDesktopAnswerMs = 3000;

// Whether the X display named by DISPLAY completes the X library's connection setup within
// `limit_ms`.
bool XDisplayAnswers(int limit_ms = kDesktopAnswerMs);

// Whether the Wayland display named by WAYLAND_DISPLAY (a socket in XDG_RUNTIME_DIR, or a
// path) answers a round trip of the Wayland client library within `limit_ms`. False when the
// library is not installed.
bool WaylandDisplayAnswers(int limit_ms = kDesktopAnswerMs);

}  // namespace platform
