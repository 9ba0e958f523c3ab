#include "platform/win/Window.h"

#include "platform/system/Utf.h"
#include "platform/win/Bitmap.h"
#include "platform/win/Dispatcher.h"
#include "platform/win/FrameExtents.h"
#include "platform/win/KeyMap.h"
#include "platform/win/Menu.h"
#include "platform/win/ModalLoop.h"
#include "platform/win/PaintBridge.h"
#include "platform/win/WindowPicture.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QRegion>
#include <QResizeEvent>
#include <QScreen>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstring>

namespace platform {

QCursor MakeQCursor(const Cursor& cursor);  // Cursor.cpp

namespace {

using detail::Dispatcher;
using detail::InputItem;
using detail::InputKind;

WindowHandle g_focus = 0;
WindowHandle g_capture = 0;
// Set while the dispatcher paints, so that the paint event it causes is not deferred.
bool g_painting_now = false;
// Top-level windows, bottom first; top-most windows are kept above the others.
std::vector<WindowHandle> g_top_order;

void RaiseTopLevel(WindowHandle handle, bool to_top) {
  std::erase(g_top_order, handle);
  if (to_top)
    g_top_order.push_back(handle);
  else
    g_top_order.insert(g_top_order.begin(), handle);
  std::stable_partition(g_top_order.begin(), g_top_order.end(), [](WindowHandle h) {
    const Window* window = Window::FromHandle(h);
    return !window || !(window->IsTopMostWindow());
  });
}

// Shows a top-level window. One with an owner is kept above the owner's window on the desktop,
// whichever window that is by now (a view moves into the full-screen window and back); an
// owner that is hidden keeps nothing above it, and the window the learner works in stands in
// for it, as it does for message boxes.
void ShowTopLevel(QWidget* widget) {
  if (QWidget* parent = widget->parentWidget()) {
    QWidget* owner = parent->window();
    if (!owner->isVisible()) owner = QApplication::activeWindow();
    if (owner == widget) owner = nullptr;
    widget->winId();
    if (owner) owner->winId();
    if (QWindow* window = widget->windowHandle()) window->setTransientParent(owner ? owner->windowHandle() : nullptr);
  }
  widget->show();
}

// The desktop has activated a top-level window that a modal window holds (the learner restored
// it, or switched back to it): the modal window takes the activation and the keys, as it does
// on the platform when a disabled owner is activated. Qt hands the activation on itself only
// while the modal window is on the screen; a window manager that restores the owner first maps
// the modal window after it.
void PassActivationToModal(QWidget* window) {
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal || modal == window || !modal->isVisible() || (modal->windowFlags() & Qt::WindowDoesNotAcceptFocus)) return;
  const QWindow* held = window->windowHandle();
  bool holds = false;
  for (QWindow* w = modal->windowHandle() ? modal->windowHandle()->transientParent() : nullptr; w && !holds;
       w = w->transientParent()) {
    holds = w == held;
  }
  if (!holds) return;
  QMetaObject::invokeMethod(
      modal,
      [modal = QPointer<QWidget>(modal)] {
        if (modal && modal->isVisible()) modal->activateWindow();
      },
      Qt::QueuedConnection);
}

// Depth of Qt events being handled by our widgets; a widget is not deleted under its own event.
int g_event_depth = 0;

QString ToQString(const std::u16string& text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

std::u16string FromQString(const QString& text) {
  return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
}

unsigned ModifiersFromQt(Qt::KeyboardModifiers modifiers) {
  unsigned result = 0;
  if (modifiers & Qt::AltModifier) result |= MOD_ALT;
  if (modifiers & Qt::ControlModifier) result |= MOD_CONTROL;
  if (modifiers & Qt::ShiftModifier) result |= MOD_SHIFT;
  return result;
}

unsigned ButtonsFromQt(Qt::MouseButtons buttons) {
  unsigned result = 0;
  if (buttons & Qt::LeftButton) result |= MK_LBUTTON;
  if (buttons & Qt::RightButton) result |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) result |= MK_MBUTTON;
  return result;
}

}  // namespace

// The native window: turns Qt's events into queued input and paints.
class WindowWidget : public QWidget {
 public:
  WindowWidget(Window* owner, QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags), owner_(owner) {}

  Window* owner_;
  bool forwarding_ = false;

 protected:
  bool event(QEvent* event) override {
    ++g_event_depth;
    const bool result = HandleEvent(event);
    --g_event_depth;
    return result;
  }

  void paintEvent(QPaintEvent* event) override {
    if (!owner_) return;
    // Windows paints only when no posted message or input waits; a paint that Qt asks for
    // earlier (exposure) is queued behind them.
    if (!g_painting_now && Dispatcher::Get().HasMessagesOrInput()) {
      owner_->Invalidate();
      return;
    }
    detail::WindowAccess::PaintFromEvent(*owner_, event->region());
  }

 private:
  bool HandleEvent(QEvent* event) {
    if (!owner_) return QWidget::event(event);
    // A window that hosts a native control passes the input sent to it on to the control.
    // What the control leaves comes up to this widget again and goes on up to the windows
    // around this one.
    if (QWidget* control = focusProxy(); control && IsInput(event->type())) {
      if (forwarding_ || event == detail::WindowAccess::PretranslatedKey()) return false;
      forwarding_ = true;
      const bool handled = ForwardInput(control, event);
      forwarding_ = false;
      return handled;
    }
    switch (event->type()) {
      case QEvent::MouseMove:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick: QueueMouse(*static_cast<QMouseEvent*>(event)); return true;
      case QEvent::Wheel: QueueWheel(*static_cast<QWheelEvent*>(event)); return true;
      case QEvent::KeyPress:
      case QEvent::KeyRelease: QueueKey(*static_cast<QKeyEvent*>(event)); return true;
      case QEvent::ShortcutOverride:
        // Every key reaches the window, as on the platform; nothing is a Qt shortcut.
        event->accept();
        return true;
      case QEvent::FocusIn:
        detail::WindowAccess::NativeFocusIn(*owner_,
                                            static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason);
        return QWidget::event(event);
      case QEvent::WindowActivate:
        if (isWindow()) PassActivationToModal(this);
        return QWidget::event(event);
      case QEvent::Close:
        event->ignore();
        owner_->Post(WM_CLOSE);
        return true;
      case QEvent::Resize:
      case QEvent::Move:
        // The user or the desktop moved or resized a top-level window.
        if (event->spontaneous() && isWindow()) detail::WindowAccess::GeometryChanged(*owner_);
        return QWidget::event(event);
      default: return QWidget::event(event);
    }
  }

  // Mouse events go to the control's part under the pointer (a list's viewport), in its
  // coordinates.
  bool ForwardInput(QWidget* control, QEvent* event) {
    if (auto* mouse = dynamic_cast<QMouseEvent*>(event)) {
      const QPointF pos = mouse->position();
      QWidget* target = childAt(pos.toPoint());
      if (!target || (target != control && !control->isAncestorOf(target))) target = control;
      QMouseEvent copy(mouse->type(), target->mapFrom(this, pos), mouse->globalPosition(), mouse->button(),
                       mouse->buttons(), mouse->modifiers());
      const bool handled = QCoreApplication::sendEvent(target, &copy);
      event->setAccepted(copy.isAccepted());
      return handled;
    }
    return QCoreApplication::sendEvent(control, event);
  }

  static bool IsInput(QEvent::Type type) {
    switch (type) {
      case QEvent::MouseMove:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::InputMethod: return true;
      default: return false;
    }
  }

  void QueueMouse(const QMouseEvent& event) {
    InputItem item;
    item.target = owner_->Handle();
    const bool right = event.button() == Qt::RightButton;
    const bool middle = event.button() == Qt::MiddleButton;
    switch (event.type()) {
      case QEvent::MouseButtonPress:
        item.kind = right ? InputKind::RButtonDown : middle ? InputKind::MButtonDown : InputKind::LButtonDown;
        break;
      case QEvent::MouseButtonRelease:
        item.kind = right ? InputKind::RButtonUp : middle ? InputKind::MButtonUp : InputKind::LButtonUp;
        break;
      case QEvent::MouseButtonDblClick:
        if (middle) return;
        item.kind = right ? InputKind::RButtonDblClk : InputKind::LButtonDblClk;
        break;
      default: item.kind = InputKind::MouseMove; break;
    }
    const QPoint local = event.position().toPoint();
    const QPoint global = event.globalPosition().toPoint();
    item.mouse.pos = {local.x(), local.y()};
    item.mouse.screen_pos = {global.x(), global.y()};
    item.mouse.buttons = ButtonsFromQt(event.buttons());
    item.mouse.modifiers = ModifiersFromQt(event.modifiers());
    Dispatcher::Get().QueueInput(item);
  }

  void QueueWheel(const QWheelEvent& event) {
    InputItem item;
    item.target = owner_->Handle();
    item.kind = InputKind::MouseWheel;
    const QPoint local = event.position().toPoint();
    const QPoint global = event.globalPosition().toPoint();
    item.mouse.pos = {local.x(), local.y()};
    item.mouse.screen_pos = {global.x(), global.y()};
    item.mouse.buttons = ButtonsFromQt(event.buttons());
    item.mouse.modifiers = ModifiersFromQt(event.modifiers());
    item.mouse.wheel_delta = event.angleDelta().y();
    Dispatcher::Get().QueueInput(item);
  }

  void QueueKey(const QKeyEvent& event) {
    InputItem item;
    item.target = owner_->Handle();
    item.kind = event.type() == QEvent::KeyPress ? InputKind::KeyDown : InputKind::KeyUp;
    item.key.key = VirtualKeyFromQtKey(event.key(), event.modifiers() & Qt::KeypadModifier);
    item.key.modifiers = ModifiersFromQt(event.modifiers());
    // Qt reports a modifier key's own press with its modifier already set and its release
    // with it cleared; the platform's state follows the same rule.
    item.key.system = (item.key.modifiers & MOD_ALT) != 0 || item.key.key == VK_F10;
    item.key.repeat = event.isAutoRepeat();
    item.pretranslated = &event == detail::WindowAccess::PretranslatedKey();
    Dispatcher& dispatcher = Dispatcher::Get();
    dispatcher.QueueInput(item);
    if (event.type() != QEvent::KeyPress || (item.key.modifiers & MOD_ALT)) return;
    const QString text = event.text();
    for (QChar ch : text) {
      InputItem character = item;
      character.kind = InputKind::Char;
      character.key.ch = ch.unicode();
      dispatcher.QueueInput(character);
    }
  }
};

struct Window::Impl {
  QPointer<WindowWidget> widget;
  WindowKind kind = WindowKind::Child;
  std::u16string class_name;
  std::uint32_t style = 0;
  int control_id = 0;
  bool visible = false;
  bool enabled = true;
  Size size;
  Point position;
  Cursor cursor;
  std::uint64_t paint_count = 0;
  std::uint64_t painted_pixels = 0;
  bool invalid = false;
  // What waits to be painted: the whole client area, or only these parts of it.
  bool invalid_whole = false;
  QRegion invalid_region;
  ModalLoop* modal = nullptr;
  std::optional<Size> max_track;
  std::optional<int> min_track_width;

  // Qt holds every resize to the widget's limits; the program's own may go beyond the user's,
  // so a window the program made larger or smaller than they allow keeps its size. The smallest
  // width wins over the largest.
  void ApplyTrackLimits(Size current) { ApplyTrackLimits(current, current); }

  // Limits that let the window take any size from `narrowest` to `widest`. Qt resizes a window
  // past a limit at once, and the desktop would answer that resize after the program's own.
  void ApplyTrackLimits(Size widest, Size narrowest) {
    if (!max_track && !min_track_width) return;
    const int min_width = min_track_width.value_or(0);
    widget->setMaximumSize(max_track ? std::max({max_track->cx, min_width, widest.cx}) : QWIDGETSIZE_MAX,
                           max_track ? std::max(max_track->cy, widest.cy) : QWIDGETSIZE_MAX);
    widget->setMinimumWidth(std::min(min_width, narrowest.cx));
  }
};

Window::Window() : impl_(std::make_unique<Impl>()) {}

// The destructor runs no handler of this window: by now only this class's empty ones are left,
// and a derived class whose OnDestroy matters has called Destroy() from its own destructor.
// The children's handlers still run, as their objects live on.
Window::~Window() { DestroyNative(false); }

bool Window::Create(const WindowParams& params) {
  if (IsCreated()) return false;
  if (params.kind == WindowKind::Child && (!params.parent || !params.parent->IsCreated())) return false;
  if (!QApplication::instance()) return false;
  QWidget* parent_widget = params.parent ? params.parent->impl_->widget.data() : nullptr;
  Qt::WindowFlags flags;
  switch (params.kind) {
    case WindowKind::Child: flags = Qt::Widget; break;
    case WindowKind::Popup: flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus; break;
    case WindowKind::Frame:
      // A frame with an owner is the owner's dialog: a window manager keeps it above its
      // owner only when told so (the transient-for hint, which Qt writes for dialogs alone).
      flags = params.parent ? Qt::Dialog : Qt::Window;
      if (params.style & WS_NO_CAPTION) {
        flags |= Qt::FramelessWindowHint;
      } else {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (params.style & WS_SYSMENU_CLOSE) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (params.style & WS_SYSMENU_MINIMIZE) flags |= Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint;
        if (params.style & WS_SYSMENU_MAXIMIZE) flags |= Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint;
      }
      break;
  }
  if (params.kind != WindowKind::Child && (params.style & WS_TOPMOST_WINDOW)) flags |= Qt::WindowStaysOnTopHint;

  impl_->kind = params.kind;
  impl_->visible = false;
  impl_->enabled = true;
  impl_->invalid = false;
  impl_->class_name = params.class_name;
  impl_->style = params.style;
  impl_->control_id = params.control_id;
  auto* widget = new WindowWidget(this, parent_widget, flags);
  impl_->widget = widget;
  // Hidden explicitly, so that showing the parent does not show it too.
  widget->setVisible(false);
  widget->setMouseTracking(true);
  widget->setFocusPolicy((params.style & WS_TAKES_FOCUS) ? Qt::StrongFocus : Qt::NoFocus);
  if (params.kind == WindowKind::Popup) widget->setAttribute(Qt::WA_ShowWithoutActivating);
  // Qt marks a modal window so on the desktop (_NET_WM_STATE_MODAL) as it maps it, and only
  // then: the modality has to be in place before the first show.
  if (params.kind != WindowKind::Child && (params.style & WS_MODAL_WINDOW)) widget->setWindowModality(Qt::WindowModal);
  if (params.style & WS_PAINTS_ALL) widget->setAttribute(Qt::WA_OpaquePaintEvent);
  if (params.kind != WindowKind::Child)
    widget->setWindowTitle(ToQString(params.caption));
  else
    widget->setAccessibleName(ToQString(params.caption));
  widget->setGeometry(params.rect.left, params.rect.top, params.rect.Width(), params.rect.Height());
  if (params.kind == WindowKind::Frame && !(params.style & WS_SIZING_BORDER)) {
    widget->setFixedSize(params.rect.Width(), params.rect.Height());
  }
  // The full-screen state goes to the desktop (_NET_WM_STATE_FULLSCREEN) as Qt maps the window.
  if (params.kind != WindowKind::Child && (params.style & WS_FULL_SCREEN)) widget->setWindowState(Qt::WindowFullScreen);
  impl_->size = {params.rect.Width(), params.rect.Height()};
  impl_->position = {params.rect.left, params.rect.top};
  handle_ = Dispatcher::Get().Register(this);
  widget->raise();
  if (params.kind != WindowKind::Child) RaiseTopLevel(handle_, true);
  // A frame is placed before it shows; the window manager says meanwhile what it will draw
  // around it (NonClientMargins).
  if (params.kind == WindowKind::Frame && !(params.style & (WS_NO_CAPTION | WS_FULL_SCREEN)) && detail::OnXDesktop()) {
    detail::WatchFrameExtents([](std::uintptr_t native) {
      for (Window* window : Dispatcher::Get().Windows()) {
        const QWidget* top = window->impl_->widget;
        if (top && top->isWindow() && top->internalWinId() == native) PostMessage(window, WM_NCCALCSIZE);
      }
    });
    detail::RequestFrameExtents();
  }
  OnCreate();
  if (params.visible && params.kind == WindowKind::Child && IsCreated()) Show(true);
  return IsCreated();
}

void Window::Destroy() { DestroyNative(true); }

void Window::DestroyNative(bool own_handlers) {
  if (!IsCreated()) return;
  QPointer<WindowWidget> widget = impl_->widget;
  // The active window's owner takes the activation when the window goes, as on the platform;
  // without a window manager nothing else gives it back (the feedback window closed, the keys
  // went nowhere).
  QPointer<QWidget> owner;
  if (widget->isWindow() && widget->isActiveWindow() && widget->parentWidget())
    owner = widget->parentWidget()->window();
  DestroyTree(own_handlers);
  if (!widget) return;
  widget->hide();
  if (owner && owner->isVisible() && (!QApplication::activeWindow() || QApplication::activeWindow() == widget))
    owner->activateWindow();
  if (g_event_depth > 0) {
    widget->deleteLater();
  } else {
    delete widget.data();
  }
}

void Window::DestroyTree(bool own_handlers) {
  if (own_handlers) OnDestroy();
  WindowWidget* widget = impl_->widget;
  if (!widget) return;
  if (widget->isWindow() && widget->internalWinId()) detail::ForgetFrameExtents(widget->internalWinId());
  // Children and owned top-level windows go with their parent, after it.
  for (QObject* object : widget->children()) {
    auto* child = dynamic_cast<WindowWidget*>(object);
    if (child && child->owner_) child->owner_->DestroyTree(true);
  }
  if (g_capture == handle_) {
    g_capture = 0;
    if (own_handlers) OnCaptureLost(nullptr);
  }
  if (g_focus == handle_) g_focus = 0;
  if (impl_->modal) impl_->modal->End(-1);
  Dispatcher::Get().Unregister(handle_);
  std::erase(g_top_order, handle_);
  widget->owner_ = nullptr;
  impl_->widget = nullptr;
  handle_ = 0;
}

bool Window::IsCreated() const { return impl_->widget && impl_->widget->owner_ == this; }

Window* Window::FromHandle(WindowHandle handle) { return Dispatcher::Get().Find(handle); }

WindowKind Window::Kind() const { return impl_->kind; }
const std::u16string& Window::ClassName() const { return impl_->class_name; }
int Window::ControlId() const { return impl_->control_id; }

std::u16string Window::Caption() const {
  if (!IsCreated()) return {};
  QWidget* widget = impl_->widget;
  return FromQString(widget->isWindow() ? widget->windowTitle() : widget->accessibleName());
}

void Window::SetCaption(const std::u16string& caption) {
  if (!IsCreated()) return;
  QWidget* widget = impl_->widget;
  if (widget->isWindow())
    widget->setWindowTitle(ToQString(caption));
  else
    widget->setAccessibleName(ToQString(caption));
}

Window* Window::Parent() const {
  if (!IsCreated()) return nullptr;
  auto* parent = dynamic_cast<WindowWidget*>(impl_->widget->parentWidget());
  return parent ? parent->owner_ : nullptr;
}

void Window::SetParent(Window* parent) {
  if (!IsCreated() || parent == this || (parent && parent->IsDescendantOf(this))) return;
  QWidget* widget = impl_->widget;
  const QRect geometry = widget->geometry();
  const Qt::WindowFlags flags = widget->windowFlags();
  QWidget* parent_widget = parent && parent->IsCreated() ? parent->impl_->widget.data() : nullptr;
  widget->setParent(parent_widget, flags);
  if (!parent_widget && impl_->kind == WindowKind::Child) widget->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  widget->setGeometry(geometry);
  widget->raise();
  // Re-parenting hides a widget; the window keeps its own visible state.
  if (impl_->visible) widget->show();
}

std::vector<Window*> Window::Children() const {
  std::vector<Window*> result;
  if (!IsCreated()) return result;
  const QObjectList& children = impl_->widget->children();
  // Qt keeps children in stacking order, bottom first.
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    auto* child = dynamic_cast<WindowWidget*>(*it);
    if (child && child->owner_ && !child->isWindow()) result.push_back(child->owner_);
  }
  return result;
}

bool Window::IsDescendantOf(const Window* ancestor) const {
  if (!ancestor) return false;
  for (const Window* window = Parent(); window; window = window->Parent()) {
    if (window == ancestor) return true;
  }
  return false;
}

Window* Window::ChildFromPoint(Point client) const {
  for (Window* child : Children()) {
    if (child->IsVisible() && child->WindowRect().Contains(client)) return child;
  }
  return nullptr;
}

Rect Window::ClientRect() const { return {0, 0, impl_->size.cx, impl_->size.cy}; }

Rect Window::WindowRect() const {
  return Rect::FromSize(impl_->position.x, impl_->position.y, impl_->size.cx, impl_->size.cy);
}

void Window::Move(const Rect& rect) {
  if (!IsCreated()) return;
  QWidget* widget = impl_->widget;
  const bool fixed = impl_->kind == WindowKind::Frame && !(impl_->style & WS_SIZING_BORDER);
  const Size now{widget->width(), widget->height()};
  const Size target{rect.Width(), rect.Height()};
  if (fixed) {
    widget->setFixedSize(rect.Width(), rect.Height());
  } else {
    // The limits let the window keep its present size until it takes the new one: a window
    // resized to a limit first would be told that size by the desktop after the new one.
    impl_->ApplyTrackLimits({std::max(now.cx, target.cx), std::max(now.cy, target.cy)},
                            {std::min(now.cx, target.cx), std::min(now.cy, target.cy)});
  }
  widget->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
  if (!fixed) impl_->ApplyTrackLimits(target);
  const Point position{rect.left, rect.top};
  const Size size{rect.Width(), rect.Height()};
  const bool moved = position != impl_->position;
  const bool resized = size != impl_->size;
  impl_->position = position;
  impl_->size = size;
  // Sent at once, as the platform sends them from MoveWindow.
  if (moved) OnMove(position);
  if (moved && IsCreated()) {
    for (Window* child : Children()) child->OnParentMoved();
  }
  if (resized && IsCreated()) OnSize(size);
}

void Window::SetPosition(Point position) {
  Move(Rect::FromSize(position.x, position.y, impl_->size.cx, impl_->size.cy));
}

void Window::SetSize(Size size) { Move(Rect::FromSize(impl_->position.x, impl_->position.y, size.cx, size.cy)); }

void Window::SetMaxTrackSize(std::optional<Size> size) {
  if (!IsCreated() || !impl_->widget->isWindow() || impl_->max_track == size) return;
  impl_->max_track = size;
  if (impl_->kind == WindowKind::Frame && !(impl_->style & WS_SIZING_BORDER)) return;
  if (!size) impl_->widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  impl_->ApplyTrackLimits(impl_->size);
}

std::optional<Size> Window::MaxTrackSize() const {
  if (!impl_->max_track) return std::nullopt;
  return Size{std::max(impl_->max_track->cx, impl_->min_track_width.value_or(0)), impl_->max_track->cy};
}

void Window::SetMinTrackWidth(std::optional<int> width) {
  if (!IsCreated() || !impl_->widget->isWindow() || impl_->min_track_width == width) return;
  impl_->min_track_width = width;
  if (impl_->kind == WindowKind::Frame && !(impl_->style & WS_SIZING_BORDER)) return;
  if (!width) impl_->widget->setMinimumWidth(0);
  impl_->ApplyTrackLimits(impl_->size);
}

std::optional<int> Window::MinTrackWidth() const { return impl_->min_track_width; }

Size Window::NonClientSize() const {
  const Rect margins = NonClientMargins();
  return {margins.left + margins.right, margins.top + margins.bottom};
}

Rect Window::NonClientMargins() const {
  if (!IsCreated() || !impl_->widget->isWindow()) return {};
  // The window manager's own word on the border it draws around a frame: Qt works the border
  // out from the windows the manager puts around the frame, and while the manager builds them
  // (fluxbox) that can be a pixel off for a moment.
  const bool frame_kind = impl_->kind == WindowKind::Frame;
  if (frame_kind && impl_->widget->testAttribute(Qt::WA_WState_Created)) {
    if (const std::optional<Rect> extents = detail::FrameExtents(impl_->widget->winId())) return *extents;
  }
  const QRect frame = impl_->widget->frameGeometry();
  const QRect client = impl_->widget->geometry();
  const Rect margins{std::max(0, client.left() - frame.left()), std::max(0, client.top() - frame.top()),
                     std::max(0, frame.right() - client.right()), std::max(0, frame.bottom() - client.bottom())};
  // Before the manager has framed a frame with a caption: what it said it will draw around one.
  if (margins == Rect{} && frame_kind && !(impl_->style & (WS_NO_CAPTION | WS_FULL_SCREEN))) {
    if (const std::optional<Rect> expected = detail::ExpectedFrameExtents()) return *expected;
  }
  return margins;
}

Point Window::ClientToScreen(Point point) const {
  if (!IsCreated()) return point;
  const QPoint global = impl_->widget->mapToGlobal(QPoint(point.x, point.y));
  return {global.x(), global.y()};
}

Point Window::ScreenToClient(Point point) const {
  if (!IsCreated()) return point;
  const QPoint local = impl_->widget->mapFromGlobal(QPoint(point.x, point.y));
  return {local.x(), local.y()};
}

void Window::BringToTop() {
  if (!IsCreated()) return;
  impl_->widget->raise();
  if (impl_->kind != WindowKind::Child) RaiseTopLevel(handle_, true);
}

void Window::SendToBottom() {
  if (!IsCreated()) return;
  impl_->widget->lower();
  if (impl_->kind != WindowKind::Child) RaiseTopLevel(handle_, false);
}

void Window::PlaceBelow(Window& sibling) {
  if (IsCreated() && sibling.IsCreated() && &sibling != this) impl_->widget->stackUnder(sibling.impl_->widget);
}

void Window::SetTopMost(bool top_most) {
  if (!IsCreated() || !impl_->widget->isWindow()) return;
  QWidget* widget = impl_->widget;
  const bool shown = widget->isVisible();
  widget->setWindowFlag(Qt::WindowStaysOnTopHint, top_most);
  if (top_most)
    impl_->style |= WS_TOPMOST_WINDOW;
  else
    impl_->style &= ~std::uint32_t{WS_TOPMOST_WINDOW};
  RaiseTopLevel(handle_, true);
  if (shown) ShowTopLevel(widget);
}

void Window::Show(bool show) {
  if (!IsCreated() || impl_->visible == show) return;
  impl_->visible = show;
  if (show && impl_->widget->isWindow())
    ShowTopLevel(impl_->widget);
  else
    impl_->widget->setVisible(show);
  // A window that appears is invalid; its paint takes its place in the dispatcher's order
  // rather than waiting for the desktop's exposure.
  if (show) Invalidate();
  if (!show && (g_capture == handle_)) ReleaseCapture();
  SendMessage(this, WM_SHOWWINDOW, show ? 1 : 0, 0);
}

bool Window::IsVisible() const { return IsCreated() && impl_->visible; }

bool Window::IsShown() const {
  for (const Window* window = this; window; window = window->Parent()) {
    if (!window->IsVisible()) return false;
    if (window->impl_->widget->isWindow()) break;
  }
  return IsCreated();
}

void Window::Enable(bool enable) {
  if (!IsCreated() || impl_->enabled == enable) return;
  impl_->enabled = enable;
  impl_->widget->setEnabled(enable);
  // Qt disables owned top-level windows with their owner; the platform does not, and a modal
  // dialog must stay usable while its owner is disabled.
  if (!enable) {
    for (QObject* object : impl_->widget->children()) {
      auto* owned = dynamic_cast<WindowWidget*>(object);
      if (owned && owned->isWindow() && owned->owner_ && owned->owner_->impl_->enabled) owned->setEnabled(true);
    }
  }
  SendMessage(this, WM_ENABLE, enable ? 1 : 0, 0);
}

bool Window::IsTopMostWindow() const {
  return IsCreated() && impl_->kind != WindowKind::Child && (impl_->style & WS_TOPMOST_WINDOW);
}

bool Window::IsEnabled() const { return IsCreated() && impl_->enabled; }

void Window::Activate() {
  if (!IsCreated()) return;
  QWidget* window = impl_->widget->window();
  window->raise();
  if (auto* top = dynamic_cast<WindowWidget*>(window); top && top->owner_) RaiseTopLevel(top->owner_->Handle(), true);
  window->activateWindow();
  if (impl_->kind == WindowKind::Popup) return;
  // As the platform's activation does, the focus goes back to the window inside that had it
  // (the first form field of a page built before the frame was shown); the frame takes it only
  // when none inside has it.
  Window* focus = Focus();
  if (focus && focus->IsDescendantOf(this)) {
    focus->impl_->widget->setFocus(Qt::OtherFocusReason);
    return;
  }
  SetFocus();
}

void Window::SetFocus() {
  if (!IsCreated() || g_focus == handle_) return;
  Window* previous = Focus();
  g_focus = handle_;
  impl_->widget->setFocus(Qt::OtherFocusReason);
  if (previous) previous->OnKillFocus(this);
  if (g_focus == handle_) OnSetFocus(previous);
}

bool Window::HasFocus() const { return IsCreated() && g_focus == handle_; }

Window* Window::Focus() { return g_focus ? FromHandle(g_focus) : nullptr; }

void Window::SetCapture() {
  if (!IsCreated() || g_capture == handle_) return;
  Window* previous = Capture();
  g_capture = handle_;
  if (previous) previous->OnCaptureLost(this);
}

void Window::ReleaseCapture() {
  Window* previous = Capture();
  g_capture = 0;
  if (previous) previous->OnCaptureLost(nullptr);
}

Window* Window::Capture() { return g_capture ? FromHandle(g_capture) : nullptr; }

void Window::SetCursor(const Cursor& cursor) {
  impl_->cursor = cursor;
  if (IsCreated()) impl_->widget->setCursor(MakeQCursor(cursor));
}

const Cursor& Window::GetCursor() const { return impl_->cursor; }

void Window::Invalidate() {
  if (!IsCreated()) return;
  impl_->invalid = true;
  impl_->invalid_whole = true;
  impl_->invalid_region = QRegion();
  Dispatcher::Get().QueuePaint(handle_);
}

void Window::InvalidateRect(const Rect& rect) {
  if (!IsCreated()) return;
  // Only that part is painted again (with the windows inside it): a page transition or an
  // animation changes a small part of a large window at every step.
  const QRect part = QRect(rect.left, rect.top, rect.Width(), rect.Height()) & impl_->widget->rect();
  if (part.isEmpty()) return;
  if (!impl_->invalid_whole) impl_->invalid_region += part;
  impl_->invalid = true;
  Dispatcher::Get().QueuePaint(handle_);
}

void Window::SetPaintsAll(bool paints_all) {
  if (!IsCreated() || ((impl_->style & WS_PAINTS_ALL) != 0) == paints_all) return;
  impl_->style = paints_all ? impl_->style | WS_PAINTS_ALL : impl_->style & ~std::uint32_t(WS_PAINTS_ALL);
  impl_->widget->setAttribute(Qt::WA_OpaquePaintEvent, paints_all);
}

void Window::Update() {
  if (!IsCreated() || !impl_->invalid) return;
  // Qt paints at once what can be seen of the invalid part; what cannot (beneath an opaque
  // child, outside the parent) is painted by the child or when it is exposed. What the paint
  // itself invalidates again waits for a turn of its own.
  const bool whole = impl_->invalid_whole;
  const QRegion region = impl_->invalid_region;
  impl_->invalid = false;
  impl_->invalid_whole = false;
  impl_->invalid_region = QRegion();
  const bool saved = g_painting_now;
  g_painting_now = true;
  if (whole)
    impl_->widget->repaint();
  else
    impl_->widget->repaint(region);
  g_painting_now = saved;
}

std::uint64_t Window::PaintCount() const { return impl_->paint_count; }

std::uint64_t Window::PaintedPixels() const { return impl_->painted_pixels; }

void Window::SetTimer(TimerSpace space, int id, std::uint32_t period_ms) {
  if (IsCreated()) Dispatcher::Get().SetTimer(handle_, space, id, period_ms);
}

bool Window::KillTimer(TimerSpace space, int id) {
  return IsCreated() && Dispatcher::Get().KillTimer(handle_, space, id);
}

int Window::RunModalLoop() {
  if (!IsCreated() || impl_->modal) return -1;
  ModalLoop loop;
  impl_->modal = &loop;
  const int result = loop.Run();
  impl_->modal = nullptr;
  return result;
}

void Window::EndModalLoop(int result) {
  if (impl_->modal) impl_->modal->End(result);
}

bool Window::IsInModalLoop() const { return impl_->modal != nullptr; }

void Window::OnPaint(DeviceContext&) {}

void Window::OnMouseWheel(const MouseEvent& event) {
  Window* parent = Kind() == WindowKind::Child ? Parent() : nullptr;
  if (!parent || !parent->IsCreated()) return;
  MouseEvent passed = event;
  passed.pos = parent->ScreenToClient(event.screen_pos);
  parent->OnMouseWheel(passed);
}

LRESULT Window::OnMessage(std::uint32_t message, WPARAM, LPARAM) {
  if (message == WM_CLOSE) OnClose();
  return 0;
}

namespace detail {

LRESULT WindowAccess::DeliverMessage(Window& window, std::uint32_t message, WPARAM wparam, LPARAM lparam) {
  return window.OnMessage(message, wparam, lparam);
}

void WindowAccess::GeometryChanged(Window& window) {
  if (!window.IsCreated()) return;
  const QRect geometry = window.impl_->widget->geometry();
  const Point position{geometry.x(), geometry.y()};
  const Size size{geometry.width(), geometry.height()};
  const bool moved = position != window.impl_->position;
  const bool resized = size != window.impl_->size;
  window.impl_->position = position;
  window.impl_->size = size;
  if (moved) window.OnMove(position);
  if (resized && window.IsCreated()) window.OnSize(size);
}

void WindowAccess::DeliverTimer(Window& window, TimerSpace space, int id) { window.OnTimer(space, id); }

namespace {

// A disabled window takes no input, and neither do the child windows inside it.
bool TakesInput(const Window& window) {
  for (const Window* w = &window; w; w = w->Kind() == WindowKind::Child ? w->Parent() : nullptr) {
    if (!w->IsEnabled()) return false;
  }
  return true;
}

}  // namespace

void WindowAccess::DeliverInput(Window& window, const InputItem& item) {
  Window* target = &window;
  if (item.kind >= InputKind::KeyDown) {
    if (!TakesInput(*target)) return;
    if (item.kind == InputKind::KeyDown && !item.pretranslated) {
      const WindowHandle handle = target->Handle();
      if (PreTranslateKeyDown(*target, item.key.key, item.key.modifiers)) return;
      target = Window::FromHandle(handle);
      if (!target) return;
    }
    // The keys of the frame's system menu show it, wherever the focus is inside the frame. The
    // key's other events (its release, Alt+Space's character) go with it.
    Window* top = target;
    while (top->Kind() == WindowKind::Child && top->Parent()) top = top->Parent();
    if (IsSystemMenuKey(*top, item.key)) {
      if (item.kind == InputKind::KeyDown) ShowSystemMenu(*top);
      return;
    }
    switch (item.kind) {
      case InputKind::KeyDown: target->OnKeyDown(item.key); break;
      case InputKind::KeyUp: target->OnKeyUp(item.key); break;
      default: target->OnChar(item.key); break;
    }
    return;
  }
  MouseEvent mouse = item.mouse;
  // The capture receives every mouse event, in its own client coordinates.
  if (Window* capture = Window::Capture(); capture && capture != target) {
    target = capture;
    mouse.pos = target->ScreenToClient(mouse.screen_pos);
  }
  if (!TakesInput(*target)) return;
  if (!target->OnSetCursor() && !target->IsCreated()) return;
  switch (item.kind) {
    case InputKind::MouseMove: target->OnMouseMove(mouse); break;
    case InputKind::LButtonDown: target->OnLButtonDown(mouse); break;
    case InputKind::LButtonUp: target->OnLButtonUp(mouse); break;
    case InputKind::LButtonDblClk: target->OnLButtonDblClk(mouse); break;
    case InputKind::RButtonDown: target->OnRButtonDown(mouse); break;
    case InputKind::RButtonUp: target->OnRButtonUp(mouse); break;
    case InputKind::RButtonDblClk: target->OnRButtonDblClk(mouse); break;
    case InputKind::MButtonDown: target->OnMButtonDown(mouse); break;
    case InputKind::MButtonUp: target->OnMButtonUp(mouse); break;
    case InputKind::MouseWheel: target->OnMouseWheel(mouse); break;
    default: break;
  }
}

void WindowAccess::PaintNow(Window& window) {
  // Qt runs the paint event, which comes back to PaintFromEvent. A top-level window that the
  // desktop has not exposed yet cannot paint; its exposure paints it (see paintEvent).
  if (window.IsCreated() && window.impl_->widget->isVisible()) window.Update();
}

void WindowAccess::PaintFromEvent(Window& window, const QRegion& region) {
  if (!window.IsCreated()) return;
  WindowWidget* widget = window.impl_->widget;
  ++window.impl_->paint_count;
  for (const QRect& part : region)
    window.impl_->painted_pixels += std::uint64_t(part.width()) * std::uint64_t(part.height());
  Window::Impl& impl = *window.impl_;
  // What this paint covers is done; the rest stays invalid for its turn. A paint of part of the
  // window (the part beneath a child that paints again, or one the desktop exposed) does not
  // stand for the whole: QRegion::contains would answer for a mere overlap.
  if (impl.invalid) {
    if (impl.invalid_whole) {
      impl.invalid_whole = false;
      impl.invalid_region = QRegion(widget->rect());
    }
    impl.invalid_region -= region;
    if (impl.invalid_region.isEmpty()) {
      impl.invalid = false;
    } else {
      Dispatcher::Get().QueuePaint(window.handle_);
    }
  }
  QPainter painter(widget);
  PaintWithDeviceContext(&painter, widget->width(), widget->height(),
                         [&window](DeviceContext& dc) { window.OnPaint(dc); });
}

bool WindowAccess::PreTranslateKeyDown(Window& focus, int virtual_key, unsigned modifiers) {
  if (virtual_key == 0) return false;
  for (WindowHandle handle = focus.Handle(); handle != 0;) {
    Window* window = Window::FromHandle(handle);
    if (!window) return false;
    // The next window is taken first: a window's pre-translation may close windows (its own).
    Window* around = window->Kind() == WindowKind::Child ? window->Parent() : nullptr;
    handle = around ? around->Handle() : 0;
    if (window->PreTranslateKeyDown(virtual_key, modifiers)) return true;
  }
  return false;
}

const QKeyEvent*& WindowAccess::PretranslatedKey() {
  static const QKeyEvent* key = nullptr;
  return key;
}

void WindowAccess::NativeFocusIn(Window& window, bool activation) {
  Window* focus = Window::Focus();
  if (focus == &window || !window.IsCreated()) return;
  // Qt hands an activated top-level window's focus to the widget it last focused, which may
  // be an earlier one than the window the program has focused since (the first form field of
  // a page built meanwhile); that window keeps the focus.
  if (activation && focus && focus->IsCreated() && focus->impl_->widget->window() == window.impl_->widget->window()) {
    focus->impl_->widget->setFocus(Qt::OtherFocusReason);
    return;
  }
  window.SetFocus();
}

QWidget* WindowAccess::Widget(const Window& window) {
  return window.IsCreated() ? window.impl_->widget.data() : nullptr;
}

}  // namespace detail

PaintingAtOnce::PaintingAtOnce() : saved_(g_painting_now) { g_painting_now = true; }

PaintingAtOnce::~PaintingAtOnce() { g_painting_now = saved_; }

RgbaImage GrabWindowPicture(const Window& window) {
  RgbaImage result;
  QWidget* widget = detail::WindowAccess::Widget(window);
  // A window larger than any picture (a damaged page's size) has none: grabbing it would take
  // gigabytes.
  if (!widget || widget->width() > kMaxBitmapSide || widget->height() > kMaxBitmapSide) return result;
  const QImage image = [widget] {
    const PaintingAtOnce painting;
    return widget->grab().toImage().convertToFormat(QImage::Format_RGBA8888);
  }();
  result.width = image.width();
  result.height = image.height();
  result.pixels.resize(static_cast<std::size_t>(result.width) * result.height * 4);
  for (int y = 0; y < result.height; ++y) {
    std::memcpy(&result.pixels[static_cast<std::size_t>(y) * result.width * 4], image.constScanLine(y),
                static_cast<std::size_t>(result.width) * 4);
  }
  return result;
}

Window* WindowFromPoint(Point screen) {
  Window* found = nullptr;
  for (auto it = g_top_order.rbegin(); it != g_top_order.rend() && !found; ++it) {
    Window* window = Window::FromHandle(*it);
    if (!window || !window->IsShown() || !window->IsEnabled()) continue;
    if (window->ClientRect().Contains(window->ScreenToClient(screen))) found = window;
  }
  while (found) {
    Window* child = found->ChildFromPoint(found->ScreenToClient(screen));
    if (!child || !child->IsEnabled()) break;
    found = child;
  }
  return found;
}

Window* FindTopLevelWindow(const std::u16string& class_name, const std::u16string& caption) {
  for (Window* window : Dispatcher::Get().Windows()) {
    if (window->Kind() == WindowKind::Child) continue;
    if (!class_name.empty() && window->ClassName() != class_name) continue;
    if (!caption.empty() && window->Caption() != caption) continue;
    return window;
  }
  return nullptr;
}

Rect ScreenWorkArea() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return {0, 0, 1024, 768};
  const QRect area = screen->availableGeometry();
  return Rect::FromSize(area.x(), area.y(), area.width(), area.height());
}

Rect ScreenRect() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return {0, 0, 1024, 768};
  const QRect area = screen->geometry();
  return Rect::FromSize(area.x(), area.y(), area.width(), area.height());
}

}  // namespace platform
