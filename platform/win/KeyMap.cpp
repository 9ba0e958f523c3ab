/*
 * Translates between Qt key numbers and virtual-key codes in both directions. Letters, digits,
 * function keys and numeric-pad digits are handled by range arithmetic. Everything else goes
 * through two tables: fixed keys, and layout-dependent punctuation. The keypad flag affects only
 * the forward direction, which is why numeric-pad codes come back as plain Qt keys.
 */
#include "platform/win/KeyMap.h"

#include "platform/win/Input.h"

#include <Qt>

#include <array>
#include <utility>

namespace platform {

namespace {

// Several Qt keys share a code (Backtab and Tab, Enter and Return). The reverse lookup returns the
// first one listed, so VK_TAB gives Key_Tab. Minus and Slash appear in both tables.
constexpr std::array<std::pair<int, int>, 29> kKeys = {{
    {Qt::Key_Backspace, VK_BACK},    {Qt::Key_Tab, VK_TAB},         {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN},     {Qt::Key_Enter, VK_RETURN},    {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL},   {Qt::Key_Alt, VK_MENU},        {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_CapsLock, VK_CAPITAL},  {Qt::Key_Escape, VK_ESCAPE},   {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, VK_PRIOR},      {Qt::Key_PageDown, VK_NEXT},   {Qt::Key_End, VK_END},
    {Qt::Key_Home, VK_HOME},         {Qt::Key_Left, VK_LEFT},       {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},       {Qt::Key_Down, VK_DOWN},       {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},     {Qt::Key_NumLock, VK_NUMLOCK}, {Qt::Key_ScrollLock, VK_SCROLL},
    {Qt::Key_Asterisk, VK_MULTIPLY}, {Qt::Key_Plus, VK_ADD},        {Qt::Key_Minus, VK_SUBTRACT},
    {Qt::Key_Slash, VK_DIVIDE},      {Qt::Key_Menu, VK_APPS},
}};

// Keys whose virtual-key code depends on the keyboard layout, as a US layout gives them.
constexpr std::array<std::pair<int, int>, 11> kPunctuation = {{
    {Qt::Key_Semicolon, 0xBA},
    {Qt::Key_Equal, 0xBB},
    {Qt::Key_Comma, 0xBC},
    {Qt::Key_Minus, 0xBD},
    {Qt::Key_Period, 0xBE},
    {Qt::Key_Slash, 0xBF},
    {Qt::Key_QuoteLeft, 0xC0},
    {Qt::Key_BracketLeft, 0xDB},
    {Qt::Key_Backslash, 0xDC},
    {Qt::Key_BracketRight, 0xDD},
    {Qt::Key_Apostrophe, 0xDE},
}};

}  // namespace

int VirtualKeyFromQtKey(int qt_key, bool keypad) {
  if (keypad) {
    // Example: Key_5 on the pad gives VK_NUMPAD0 + 5.
    if (qt_key >= Qt::Key_0 && qt_key <= Qt::Key_9) return VK_NUMPAD0 + (qt_key - Qt::Key_0);
    if (qt_key == Qt::Key_Period || qt_key == Qt::Key_Comma) return VK_DECIMAL;
  }
  // Qt's letter and digit key numbers are their ASCII codes, the same as the virtual-key codes, so
  // they pass through unchanged.
  if (qt_key >= Qt::Key_A && qt_key <= Qt::Key_Z) return qt_key;
  if (qt_key >= Qt::Key_0 && qt_key <= Qt::Key_9) return qt_key;
  // Example: Key_F3 gives VK_F1 + 2.
  if (qt_key >= Qt::Key_F1 && qt_key <= Qt::Key_F24) return VK_F1 + (qt_key - Qt::Key_F1);
  for (const auto& [qt, vk] : kKeys) {
    if (qt != qt_key) continue;
    // The operator keys have codes of their own only on the numeric pad.
    const bool pad_only = vk == VK_MULTIPLY || vk == VK_ADD || vk == VK_SUBTRACT || vk == VK_DIVIDE;
    // Off the pad, Minus and Slash fall through to the punctuation table, while Asterisk and Plus
    // have no match and end as 0.
    if (!pad_only || keypad) return vk;
  }
  for (const auto& [qt, vk] : kPunctuation) {
    if (qt == qt_key) return vk;
  }
  return 0;
}

int QtKeyFromVirtualKey(int virtual_key) {
  if (virtual_key >= 'A' && virtual_key <= 'Z') return virtual_key;
  if (virtual_key >= '0' && virtual_key <= '9') return virtual_key;
  // The pad digits come back as plain digit keys, since Qt has no separate key numbers for them.
  if (virtual_key >= VK_NUMPAD0 && virtual_key <= VK_NUMPAD0 + 9) return Qt::Key_0 + (virtual_key - VK_NUMPAD0);
  if (virtual_key >= VK_F1 && virtual_key <= VK_F24) return Qt::Key_F1 + (virtual_key - VK_F1);
  // Decimal gives Period, even when it came from a pad Comma.
  if (virtual_key == VK_DECIMAL) return Qt::Key_Period;
  for (const auto& [qt, vk] : kKeys) {
    if (vk == virtual_key) return qt;
  }
  for (const auto& [qt, vk] : kPunctuation) {
    if (vk == virtual_key) return qt;
  }
  return 0;
}

}  // namespace platform
