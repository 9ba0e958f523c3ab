#include "platform/win/FrameExtents.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform::detail {

namespace {

xcb_connection_t* Connection() {
  const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

// An atom of the connection, asked of the server once.
struct KnownAtom {
  const char* name;
  xcb_connection_t* connection = nullptr;
  xcb_atom_t atom = XCB_ATOM_NONE;
};

KnownAtom g_request{"_NET_REQUEST_FRAME_EXTENTS"};
KnownAtom g_extents{"_NET_FRAME_EXTENTS"};

xcb_atom_t Atom(xcb_connection_t* connection, KnownAtom& known) {
  if (known.connection == connection) return known.atom;
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(known.name)), known.name), nullptr);
  known.atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  known.connection = connection;
  std::free(reply);
  return known.atom;
}

// The root window the native window was made on.
xcb_window_t Root(xcb_connection_t* connection, xcb_window_t window) {
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
  if (screens.rem == 1) return screens.data->root;
  xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
  const xcb_window_t root = tree ? tree->root : xcb_window_t(XCB_WINDOW_NONE);
  std::free(tree);
  return root;
}

// Sees the property changes of the program's windows as Qt reads them from the X server.
class ExtentsWatch : public QAbstractNativeEventFilter {
 public:
  std::function<void(std::uintptr_t)> changed;

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t" || !changed) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return false;
    const auto* property = static_cast<const xcb_property_notify_event_t*>(message);
    xcb_connection_t* connection = Connection();
    if (connection && property->atom == Atom(connection, g_extents)) changed(property->window);
    return false;
  }
};

}  // namespace

void WatchFrameExtents(std::function<void(std::uintptr_t native)> changed) {
  static ExtentsWatch* watch = nullptr;
  if (!qGuiApp) return;
  if (!watch) {
    watch = new ExtentsWatch;
    qGuiApp->installNativeEventFilter(watch);
  }
  watch->changed = std::move(changed);
}

bool OnXDesktop() { return Connection() != nullptr; }

void RequestFrameExtents(std::uintptr_t native) {
  xcb_connection_t* connection = Connection();
  if (!connection || native == 0) return;
  const auto window = xcb_window_t(native);
  const xcb_window_t root = Root(connection, window);
  const xcb_atom_t request = Atom(connection, g_request);
  if (root == XCB_WINDOW_NONE || request == XCB_ATOM_NONE) return;
  // The event goes out as 32 bytes whatever the structure's size.
  char bytes[32] = {};
  auto* event = reinterpret_cast<xcb_client_message_event_t*>(bytes);
  event->response_type = XCB_CLIENT_MESSAGE;
  event->format = 32;
  event->window = window;
  event->type = request;
  xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT, bytes);
  xcb_flush(connection);
}

std::optional<Rect> FrameExtents(std::uintptr_t native) {
  xcb_connection_t* connection = Connection();
  if (!connection || native == 0) return std::nullopt;
  const xcb_atom_t extents = Atom(connection, g_extents);
  if (extents == XCB_ATOM_NONE) return std::nullopt;
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, xcb_window_t(native), extents, XCB_ATOM_CARDINAL, 0, 4), nullptr);
  std::optional<Rect> result;
  if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 16) {
    // Left, right, top, bottom.
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    const auto width = [values](int i) { return int(std::min<std::uint32_t>(values[i], 0xFFFF)); };
    result = Rect{width(0), width(2), width(1), width(3)};
  }
  std::free(reply);
  return result;
}

}  // namespace platform::detail
