#include "platform/win/FrameExtents.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <unordered_map>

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

// What each window's manager has said of its border, as last read; none where it has said
// nothing yet. A window's entry goes when the manager changes the border.
std::unordered_map<xcb_window_t, std::optional<Rect>>& Told() {
  static std::unordered_map<xcb_window_t, std::optional<Rect>> told;
  return told;
}

// The window the border of a frame to come is asked about; none before it is asked.
xcb_window_t& Probe() {
  static xcb_window_t probe = XCB_WINDOW_NONE;
  return probe;
}

// Sees the property changes of the program's windows as Qt reads them from the X server.
class ExtentsWatch : public QAbstractNativeEventFilter {
 public:
  std::function<void(std::uintptr_t)> changed;

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return false;
    const auto* property = static_cast<const xcb_property_notify_event_t*>(message);
    xcb_connection_t* connection = Connection();
    if (!connection || property->atom != Atom(connection, g_extents)) return false;
    Told().erase(property->window);
    if (changed) changed(property->window);
    return false;
  }
};

// The watch, installed on first use: what is kept of the border is then always the latest.
ExtentsWatch* Watch() {
  static ExtentsWatch* watch = nullptr;
  if (!watch && qGuiApp) {
    watch = new ExtentsWatch;
    qGuiApp->installNativeEventFilter(watch);
  }
  return watch;
}

std::optional<Rect> ReadFrameExtents(xcb_connection_t* connection, xcb_window_t window) {
  const xcb_atom_t extents = Atom(connection, g_extents);
  if (extents == XCB_ATOM_NONE) return std::nullopt;
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr);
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

}  // namespace

void WatchFrameExtents(std::function<void(std::uintptr_t native)> changed) {
  if (ExtentsWatch* watch = Watch()) watch->changed = std::move(changed);
}

bool OnXDesktop() { return Connection() != nullptr; }

void RequestFrameExtents() {
  static xcb_connection_t* asked_on = nullptr;
  xcb_connection_t* connection = Connection();
  if (!connection || connection == asked_on || !Watch()) return;
  asked_on = connection;
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  const xcb_atom_t request = Atom(connection, g_request);
  if (!screen || request == XCB_ATOM_NONE) return;
  // A window of the program's own, never shown, that the manager would frame as it frames a
  // frame: it answers on it while the frame itself is still being laid out.
  const xcb_window_t probe = xcb_generate_id(connection);
  const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, probe, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
  Probe() = probe;
  // The event goes out as 32 bytes whatever the structure's size.
  char bytes[32] = {};
  auto* event = reinterpret_cast<xcb_client_message_event_t*>(bytes);
  event->response_type = XCB_CLIENT_MESSAGE;
  event->format = 32;
  event->window = probe;
  event->type = request;
  xcb_send_event(connection, 0, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 bytes);
  xcb_flush(connection);
}

std::optional<Rect> ExpectedFrameExtents() { return Probe() == XCB_WINDOW_NONE ? std::nullopt : FrameExtents(Probe()); }

std::optional<Rect> FrameExtents(std::uintptr_t native) {
  xcb_connection_t* connection = Connection();
  if (!connection || native == 0 || !Watch()) return std::nullopt;
  const auto window = xcb_window_t(native);
  auto& told = Told();
  if (const auto known = told.find(window); known != told.end()) return known->second;
  return told[window] = ReadFrameExtents(connection, window);
}

void ForgetFrameExtents(std::uintptr_t native) { Told().erase(xcb_window_t(native)); }

}  // namespace platform::detail
