#pragma once
// Mouse and key events injected into windows as the desktop would deliver them: they enter
// the dispatcher's input queue through the native window, and run at the next pump.

#include "platform/win/Geometry.h"

#include <string>

namespace platform {
class Window;
}

namespace testsupport {

enum class Button { Left, Right, Middle };

// Positions are in the addressed window's client coordinates; `modifiers` are KeyModifier bits.
void InjectMouseMove(platform::Window& window, platform::Point pos, unsigned modifiers = 0);
void InjectMouseDown(platform::Window& window, platform::Point pos, Button button = Button::Left,
                     unsigned modifiers = 0);
void InjectMouseUp(platform::Window& window, platform::Point pos, Button button = Button::Left, unsigned modifiers = 0);
// Down and up, and for a double click down, up, double click, up.
void InjectClick(platform::Window& window, platform::Point pos, Button button = Button::Left, unsigned modifiers = 0);
void InjectDoubleClick(platform::Window& window, platform::Point pos, Button button = Button::Left,
                       unsigned modifiers = 0);
// `delta` in multiples of 120, positive away from the user.
void InjectWheel(platform::Window& window, platform::Point pos, int delta, unsigned modifiers = 0);

// Keys go to the focused window, or to `window` when given. `text` is what the key types.
void InjectKeyDown(int virtual_key, unsigned modifiers = 0, const std::u16string& text = {},
                   platform::Window* window = nullptr);
void InjectKeyUp(int virtual_key, unsigned modifiers = 0, platform::Window* window = nullptr);
// Key down (typing the character for letters, digits, space, Enter, Tab, Esc and Backspace
// without Ctrl or Alt) and key up.
void InjectKeyPress(int virtual_key, unsigned modifiers = 0, platform::Window* window = nullptr);
// Each character of `text` typed as a key of its own (a keyboard layout of any script).
void InjectText(const std::u16string& text, platform::Window* window = nullptr);
// The text committed by an input method (composed characters, CJK).
void InjectInputMethodCommit(const std::u16string& text, platform::Window* window = nullptr);

}  // namespace testsupport
