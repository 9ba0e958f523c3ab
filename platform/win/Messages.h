#pragma once
// Window messages: the parameter types, the numbers of the standard messages that windows
// send and post to each other, and posting and sending.
//
// Posted messages are delivered first in, first out, by the dispatcher (Dispatcher.h); a
// message whose window is destroyed before its turn is dropped. Sending calls the window's
// handler at once. Private messages are plain numbers (9789, 9803, ...) chosen by their users.

#include <cstdint>

namespace platform {

class Window;

using WPARAM = std::uint64_t;
using LPARAM = std::int64_t;
using LRESULT = std::int64_t;
// Windows are addressed by handle in queued messages, so a stale one is detected; handles are
// never reused within a run.
using WindowHandle = std::uint32_t;

enum StandardMessage : std::uint32_t {
  WM_NULL = 0x0000,
  WM_CREATE = 0x0001,
  WM_DESTROY = 0x0002,
  WM_MOVE = 0x0003,
  WM_SIZE = 0x0005,
  WM_SETFOCUS = 0x0007,
  WM_KILLFOCUS = 0x0008,
  WM_ENABLE = 0x000A,
  WM_PAINT = 0x000F,
  WM_CLOSE = 0x0010,
  WM_SHOWWINDOW = 0x0018,
  // Posted to a top-level window when the desktop tells the border it draws around the window,
  // or changes it (NonClientMargins).
  WM_NCCALCSIZE = 0x0083,
  WM_COMMAND = 0x0111,
  WM_SYSCOMMAND = 0x0112,
  WM_TIMER = 0x0113,
  WM_CAPTURECHANGED = 0x0215,
  WM_USER = 0x0400,
};

// Timer ids live in separate spaces per owner kind, so an action timer whose id is an action
// id never meets a window's fixed timer of the same number.
enum class TimerSpace : std::uint8_t { Action, Fixed };

// Delivers the message to the window's OnMessage at once and returns its answer; 0 when the
// window is null or not created.
LRESULT SendMessage(Window* window, std::uint32_t message, WPARAM wparam = 0, LPARAM lparam = 0);

// Queues the message for the window; false when the window is null or not created.
bool PostMessage(Window* window, std::uint32_t message, WPARAM wparam = 0, LPARAM lparam = 0);
bool PostMessage(WindowHandle window, std::uint32_t message, WPARAM wparam = 0, LPARAM lparam = 0);

}  // namespace platform
