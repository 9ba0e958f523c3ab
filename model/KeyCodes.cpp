#include "model/KeyCodes.h"

namespace {

struct KeyRange {
  std::uint32_t first_key;
  std::uint32_t last_key;
  std::int32_t first_code;  // -1: no code
};

// Keys with codes of their own; every other key from 32 to 128 is its own code.
constexpr KeyRange kKeyTable[] = {
    {0x08, 0x08, 183},   // Backspace
    {0x09, 0x09, 224},   // Tab
    {0x0D, 0x0D, 184},   // Enter
    {0x1B, 0x1B, 185},   // Esc
    {0x21, 0x24, 172},   // Page Up, Page Down, End, Home
    {0x25, 0x28, 176},   // Left, Up, Right, Down
    {0x2D, 0x2D, 181},   // Insert
    {0x2E, 0x2E, 182},   // Delete
    {0x5B, 0x5D, -1},    // Windows keys, Applications key
    {0x60, 0x6B, 225},   // numeric pad 0-9, *, +
    {0x6C, 0x6C, 0x6C},  // numeric pad separator passes through
    {0x6D, 0x6F, 237},   // numeric pad -, ., /
    {0x70, 0x7B, 160},   // F1-F12
};

}  // namespace

bool KeyCodeFromVirtualKey(std::uint32_t virtual_key, const HeldModifiers& held, ActionKey& key) {
  key.modifiers = (held.alt ? 1 : 0) | (held.ctrl ? 2 : 0) | (held.shift ? 4 : 0);
  key.code = 0;
  for (const KeyRange& range : kKeyTable) {
    if (virtual_key < range.first_key || virtual_key > range.last_key) continue;
    if (range.first_code < 0) return false;
    key.code = range.first_code + std::int32_t(virtual_key - range.first_key);
    return true;
  }
  if (virtual_key < 32 || virtual_key > 128) return false;
  key.code = std::int32_t(virtual_key);
  return true;
}
