#pragma once
// Conversion between the platform's virtual-key codes and Qt's key numbers (as plain ints, so
// that this header stays free of Qt).

namespace platform {

// The virtual-key code of a Qt key (Qt::Key), 0 when it has none. `keypad` tells a key of the
// numeric pad, which has codes of its own.
int VirtualKeyFromQtKey(int qt_key, bool keypad);
// The Qt key of a virtual-key code, 0 when it has none.
int QtKeyFromVirtualKey(int virtual_key);

}  // namespace platform
