#pragma once
// The key codes that key-press actions store, made from Windows virtual-key codes.

#include <cstdint>

// The modifier keys held at the moment of the key event, as the platform reports them.
struct HeldModifiers {
  bool alt = false;
  bool ctrl = false;
  bool shift = false;
};

struct ActionKey {
  std::int32_t code = 0;
  std::int32_t modifiers = 0;  // Alt 1, Ctrl 2, Shift 4
};

// False, with key code 0, for keys that have no action key code. The modifiers come from
// the keys held, not from the key message.
bool KeyCodeFromVirtualKey(std::uint32_t virtual_key, const HeldModifiers& held, ActionKey& key);
