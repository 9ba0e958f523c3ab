#pragma once
// Mouse and keyboard events as windows receive them: positions in the receiving window's
// client coordinates, keys as the platform's virtual-key codes, modifiers as bits.

#include "platform/win/Geometry.h"

#include <cstdint>

namespace platform {

// Modifier bits, in the order action key codes store them.
enum KeyModifier : unsigned {
  MOD_NONE = 0,
  MOD_ALT = 1,
  MOD_CONTROL = 2,
  MOD_SHIFT = 4,
};

// Buttons held during a mouse event.
enum MouseButtons : unsigned {
  MK_LBUTTON = 0x1,
  MK_RBUTTON = 0x2,
  MK_MBUTTON = 0x10,
};

// Virtual-key codes. Letters and digits are their upper-case ASCII codes ('A', '0').
enum VirtualKey : int {
  VK_BACK = 0x08,
  VK_TAB = 0x09,
  VK_RETURN = 0x0D,
  VK_SHIFT = 0x10,
  VK_CONTROL = 0x11,
  VK_MENU = 0x12,
  VK_PAUSE = 0x13,
  VK_CAPITAL = 0x14,
  VK_ESCAPE = 0x1B,
  VK_SPACE = 0x20,
  VK_PRIOR = 0x21,
  VK_NEXT = 0x22,
  VK_END = 0x23,
  VK_HOME = 0x24,
  VK_LEFT = 0x25,
  VK_UP = 0x26,
  VK_RIGHT = 0x27,
  VK_DOWN = 0x28,
  VK_INSERT = 0x2D,
  VK_DELETE = 0x2E,
  VK_APPS = 0x5D,  // the Menu key
  VK_NUMPAD0 = 0x60,
  VK_MULTIPLY = 0x6A,
  VK_ADD = 0x6B,
  VK_SEPARATOR = 0x6C,
  VK_SUBTRACT = 0x6D,
  VK_DECIMAL = 0x6E,
  VK_DIVIDE = 0x6F,
  VK_F1 = 0x70,
  VK_F10 = 0x79,
  VK_F12 = 0x7B,
  VK_F24 = 0x87,
  VK_NUMLOCK = 0x90,
  VK_SCROLL = 0x91,
};

struct MouseEvent {
  Point pos;               // client coordinates of the receiving window
  Point screen_pos;        // screen coordinates
  unsigned buttons = 0;    // MouseButtons held
  unsigned modifiers = 0;  // KeyModifier bits
  int wheel_delta = 0;     // multiples of 120, positive away from the user
};

struct KeyEvent {
  int key = 0;             // virtual-key code; 0 when the key has none
  unsigned modifiers = 0;  // KeyModifier bits
  bool system = false;     // with Alt held, as the platform's system keys
  bool repeat = false;     // auto-repeat
  char16_t ch = 0;         // the character of a character event
};

// The modifier keys held at this moment, as the most recent input event left them.
unsigned CurrentModifiers();

}  // namespace platform
