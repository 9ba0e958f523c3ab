/*
 * Turns platform-style mouse, wheel and key input into Qt events. Each event is delivered with
 * QCoreApplication::sendEvent straight to the widget behind a platform::Window, so the widget
 * handles it before the call returns. Mouse calls share g_held, the set of buttons the injected
 * presses and releases have left down, so later moves and wheel turns report those buttons. Key
 * calls go to the given window or else to the focused one. Platform modifier bits and virtual keys
 * are mapped to Qt values, and when no widget is found nothing is sent.
 */
#include "tests/support/InputInjector.h"

#include "platform/win/Dispatcher.h"
#include "platform/win/Input.h"
#include "platform/win/KeyMap.h"
#include "platform/win/Window.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

namespace testsupport {

namespace {

using platform::Point;
using platform::Window;

// Only Alt, Control and Shift are mapped. Any other bits are dropped.
Qt::KeyboardModifiers ToQt(unsigned modifiers) {
  Qt::KeyboardModifiers result;
  if (modifiers & platform::MOD_ALT) result |= Qt::AltModifier;
  if (modifiers & platform::MOD_CONTROL) result |= Qt::ControlModifier;
  if (modifiers & platform::MOD_SHIFT) result |= Qt::ShiftModifier;
  return result;
}

// Left, and any value without a case, become the left button.
Qt::MouseButton ToQt(Button button) {
  switch (button) {
    case Button::Right: return Qt::RightButton;
    case Button::Middle: return Qt::MiddleButton;
    default: return Qt::LeftButton;
  }
}

// Buttons held, as the injected sequence leaves them.
Qt::MouseButtons g_held;

// With no widget, nothing is sent and g_held stays as it was.
void SendMouse(Window& window, QEvent::Type type, Point pos, Qt::MouseButton button, unsigned modifiers) {
  QWidget* widget = platform::detail::WindowAccess::Widget(window);
  if (!widget) return;
  // A press or a double click adds its button to g_held and a release removes it. After a left
  // press, for example, a move reports the left button as held.
  if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) g_held |= button;
  if (type == QEvent::MouseButtonRelease) g_held &= ~Qt::MouseButtons(button);
  const QPointF local(pos.x, pos.y);
  const QPointF global = widget->mapToGlobal(local);
  QMouseEvent event(type, local, global, button, g_held, ToQt(modifiers));
  QCoreApplication::sendEvent(widget, &event);
}

// With no window given, the focused window is used. A null result means there is nowhere to send
// keys.
QWidget* KeyTarget(Window* window) {
  Window* target = window ? window : Window::Focus();
  return target ? platform::detail::WindowAccess::Widget(*target) : nullptr;
}

// Relies on the keypad keys from VK_NUMPAD0 to VK_DIVIDE being one unbroken range of codes.
bool IsKeypad(int virtual_key) { return (virtual_key >= platform::VK_NUMPAD0 && virtual_key <= platform::VK_DIVIDE); }

}  // namespace

void InjectMouseMove(Window& window, Point pos, unsigned modifiers) {
  SendMouse(window, QEvent::MouseMove, pos, Qt::NoButton, modifiers);
}

void InjectMouseDown(Window& window, Point pos, Button button, unsigned modifiers) {
  SendMouse(window, QEvent::MouseButtonPress, pos, ToQt(button), modifiers);
}

void InjectMouseUp(Window& window, Point pos, Button button, unsigned modifiers) {
  SendMouse(window, QEvent::MouseButtonRelease, pos, ToQt(button), modifiers);
}

void InjectClick(Window& window, Point pos, Button button, unsigned modifiers) {
  InjectMouseDown(window, pos, button, modifiers);
  InjectMouseUp(window, pos, button, modifiers);
}

// Sends press, release, double click, release. The second press of the pair arrives as a
// MouseButtonDblClick, the way Qt reports a double click.
void InjectDoubleClick(Window& window, Point pos, Button button, unsigned modifiers) {
  InjectClick(window, pos, button, modifiers);
  SendMouse(window, QEvent::MouseButtonDblClick, pos, ToQt(button), modifiers);
  InjectMouseUp(window, pos, button, modifiers);
}

// The delta goes into the angle delta's vertical part, with no pixel delta, no scroll phase and no
// inversion. Held buttons come from g_held.
void InjectWheel(Window& window, Point pos, int delta, unsigned modifiers) {
  QWidget* widget = platform::detail::WindowAccess::Widget(window);
  if (!widget) return;
  const QPointF local(pos.x, pos.y);
  QWheelEvent event(local, widget->mapToGlobal(local), QPoint(), QPoint(0, delta), g_held, ToQt(modifiers),
                    Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(widget, &event);
}

void InjectKeyDown(int virtual_key, unsigned modifiers, const std::u16string& text, Window* window) {
  QWidget* widget = KeyTarget(window);
  if (!widget) return;
  Qt::KeyboardModifiers qt_modifiers = ToQt(modifiers);
  // Keypad keys carry KeypadModifier so they can be told apart from the main keys with the same Qt
  // key.
  if (IsKeypad(virtual_key)) qt_modifiers |= Qt::KeypadModifier;
  QKeyEvent event(QEvent::KeyPress, platform::QtKeyFromVirtualKey(virtual_key), qt_modifiers,
                  QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
  QCoreApplication::sendEvent(widget, &event);
}

void InjectKeyUp(int virtual_key, unsigned modifiers, Window* window) {
  QWidget* widget = KeyTarget(window);
  if (!widget) return;
  Qt::KeyboardModifiers qt_modifiers = ToQt(modifiers);
  if (IsKeypad(virtual_key)) qt_modifiers |= Qt::KeypadModifier;
  // The release carries no text. Only the press types.
  QKeyEvent event(QEvent::KeyRelease, platform::QtKeyFromVirtualKey(virtual_key), qt_modifiers);
  QCoreApplication::sendEvent(widget, &event);
}

void InjectKeyPress(int virtual_key, unsigned modifiers, Window* window) {
  std::u16string text;
  // With Ctrl or Alt down, the key types nothing, so text stays empty.
  if (!(modifiers & (platform::MOD_CONTROL | platform::MOD_ALT))) {
    if (virtual_key >= 'A' && virtual_key <= 'Z') {
      // Letter key codes equal the upper-case ASCII letters, and adding 32 gives lower case. 'A'
      // (65) becomes 'a' (97) without Shift and stays 'A' with it.
      text =
          std::u16string(1, static_cast<char16_t>((modifiers & platform::MOD_SHIFT) ? virtual_key : virtual_key + 32));
    } else if ((virtual_key >= '0' && virtual_key <= '9') || virtual_key == platform::VK_SPACE) {
      // Digits and space use the key code itself as the character. Shift does not change them
      // here.
      text = std::u16string(1, static_cast<char16_t>(virtual_key));
    } else if (virtual_key == platform::VK_RETURN) {
      text = u"\r";
    } else if (virtual_key == platform::VK_TAB) {
      text = u"\t";
    } else if (virtual_key == platform::VK_ESCAPE) {
      text = u"\x1b";
    } else if (virtual_key == platform::VK_BACK) {
      text = u"\b";
    }
  }
  InjectKeyDown(virtual_key, modifiers, text, window);
  InjectKeyUp(virtual_key, modifiers, window);
}

// Each UTF-16 unit becomes its own press and release with Qt::Key_unknown and no modifiers. A
// character outside the Basic Multilingual Plane therefore arrives as two events, one per
// surrogate.
void InjectText(const std::u16string& text, Window* window) {
  QWidget* widget = KeyTarget(window);
  if (!widget) return;
  for (char16_t ch : text) {
    const QString typed = QString(QChar(ch));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, typed);
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, typed);
    QCoreApplication::sendEvent(widget, &release);
  }
}

// Only a commit string is set, with no preedit text.
void InjectInputMethodCommit(const std::u16string& text, Window* window) {
  QWidget* widget = KeyTarget(window);
  if (!widget) return;
  QInputMethodEvent event;
  event.setCommitString(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
  QCoreApplication::sendEvent(widget, &event);
}

}  // namespace testsupport
