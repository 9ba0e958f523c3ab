/*
 * Serves HTTP/1.1 on a loopback port for tests, using a background thread. The constructor binds
 * an ephemeral port, listens and starts Serve. Serve waits on the listener and on a wake pipe, and
 * hands each accepted connection to Answer, one at a time. Answer reads the headers and a body of
 * Content-Length bytes, records the request, and then asks a copy of the handler for the reply.
 * Both steps happen under the mutex shared with SetHandler and Requests. The destructor writes to
 * the wake pipe so that a blocked poll in Serve or Answer returns before the thread is joined.
 */
#include "tests/support/LocalHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace testsupport {

namespace {

// Binds port 0 of the loopback address, so the kernel picks a free port, which getsockname then
// reads back. It returns -1 on failure and leaves port unchanged.
int ListenOnLoopback(int& port, bool ipv6 = false) {
  const int fd = ::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_storage address{};
  socklen_t length = 0;
  if (ipv6) {
    auto* in6 = reinterpret_cast<sockaddr_in6*>(&address);
    in6->sin6_family = AF_INET6;
    in6->sin6_addr = in6addr_loopback;
    length = sizeof *in6;
  } else {
    auto* in4 = reinterpret_cast<sockaddr_in*>(&address);
    in4->sin_family = AF_INET;
    in4->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    length = sizeof *in4;
  }
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(fd);
    return -1;
  }
  // The port comes back in network byte order and is converted with ntohs.
  port = ntohs(ipv6 ? reinterpret_cast<sockaddr_in6*>(&address)->sin6_port
                    : reinterpret_cast<sockaddr_in*>(&address)->sin_port);
  return fd;
}

// Loops because send may take only part of the data. MSG_NOSIGNAL makes a closed peer return an
// error instead of raising SIGPIPE. On any error it stops without reporting.
void SendAll(int fd, const std::string& data) {
  std::size_t sent = 0;
  while (sent < data.size()) {
    const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
}

// Statuses without a case still get a reason phrase, "Status", so the status line keeps its three
// parts.
const char* Reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 302: return "Found";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 407: return "Proxy Authentication Required";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

}  // namespace

LocalHttpServer::LocalHttpServer(Loopback loopback) : ipv6_(loopback == Loopback::Ipv6) {
  listener_ = ListenOnLoopback(port_, ipv6_);
  // Any failure while setting up aborts the test program, so a constructed server is always
  // listening.
  if (listener_ < 0 || ::listen(listener_, 8) != 0 || ::pipe2(wake_, O_CLOEXEC) != 0) std::abort();
  // The thread starts only once the listener and the pipe exist, because Serve uses both.
  thread_ = std::thread([this] { Serve(); });
}

// The thread is joined before any descriptor is closed, so it never polls a closed one.
LocalHttpServer::~LocalHttpServer() {
  stopping_ = true;
  const char byte = 0;
  (void)!::write(wake_[1], &byte, 1);
  thread_.join();
  ::close(listener_);
  ::close(wake_[0]);
  ::close(wake_[1]);
}

std::string LocalHttpServer::Origin() const {
  // An IPv6 address must be in brackets in a URL so that the colon before the port stays clear.
  return (ipv6_ ? "http://[::1]:" : "http://127.0.0.1:") + std::to_string(port_);
}

bool LocalHttpServer::HasIpv6Loopback() {
  int port = 0;
  const int fd = ListenOnLoopback(port, true);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

void LocalHttpServer::SetHandler(Handler handler) {
  std::lock_guard lock(mutex_);
  handler_ = std::move(handler);
}

std::vector<LocalHttpServer::Request> LocalHttpServer::Requests() const {
  std::lock_guard lock(mutex_);
  // Returns a copy, so callers can read it while the thread goes on recording.
  return requests_;
}

// The socket is closed again, so nothing listens on the port returned. If binding fails, 0 is
// returned.
int LocalHttpServer::UnusedPort() {
  int port = 0;
  const int fd = ListenOnLoopback(port);
  if (fd >= 0) ::close(fd);
  return port;
}

void LocalHttpServer::Serve() {
  while (!stopping_) {
    pollfd waits[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    // A failed poll, such as one interrupted by a signal, just waits again.
    if (::poll(waits, 2, -1) < 0) continue;
    // A readable wake pipe means the destructor is running, so the thread leaves without
    // accepting.
    if (waits[1].revents) return;
    const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    Answer(connection);
    ::close(connection);
  }
}

void LocalHttpServer::Answer(int connection) {
  std::string data;
  char buffer[4096];
  std::size_t header_end = std::string::npos;
  std::size_t wanted = 0;
  Request request;
  while (true) {
    // The headers are parsed once, as soon as the blank line that ends them has arrived.
    if (header_end == std::string::npos) {
      header_end = data.find("\r\n\r\n");
      if (header_end != std::string::npos) {
        std::size_t line_end = data.find("\r\n");
        const std::string first = data.substr(0, line_end);
        const std::size_t space1 = first.find(' ');
        const std::size_t space2 = first.rfind(' ');
        request.method = first.substr(0, space1);
        // The target is taken from between the first and the last space. "GET /a?b HTTP/1.1" gives
        // "/a?b".
        request.target = first.substr(space1 + 1, space2 - space1 - 1);
        std::size_t at = line_end + 2;
        while (at < header_end) {
          line_end = data.find("\r\n", at);
          const std::string line = data.substr(at, line_end - at);
          const std::size_t colon = line.find(':');
          std::string name = line.substr(0, colon);
          // Names are lower-cased so lookups ignore case. A repeated header keeps its last value.
          std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
          std::size_t value = colon + 1;
          while (value < line.size() && line[value] == ' ') ++value;
          request.headers[name] = line.substr(value);
          at = line_end + 2;
        }
        const auto length = request.headers.find("content-length");
        // A missing Content-Length means no body is awaited.
        wanted = length == request.headers.end() ? 0 : std::strtoul(length->second.c_str(), nullptr, 10);
      }
    }
    // Reading is done once the headers, the four-byte blank line and the body are in. With
    // header_end 100 and a length of 5, that is 109 bytes.
    if (header_end != std::string::npos && data.size() >= header_end + 4 + wanted) break;
    pollfd waits[2] = {{connection, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    // When the server is stopping or the client closes early, the request is neither recorded nor
    // answered.
    if (::poll(waits, 2, -1) < 0 || waits[1].revents) return;
    const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
    if (n <= 0) return;
    data.append(buffer, static_cast<std::size_t>(n));
  }
  request.body = data.substr(header_end + 4, wanted);

  // The handler is copied under the lock and called outside it, so a handler may call SetHandler
  // or Requests without deadlocking. The request is recorded before the handler runs.
  Handler handler;
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
    handler = handler_;
  }
  // With no handler set, the default Reply gives an empty 200.
  const Reply reply = handler ? handler(request) : Reply{};
  // A held reply reads and throws away input until the client closes or the server stops, and
  // never writes anything.
  if (reply.hold) {
    // Until the client gives up (the connection reads as closed) or the server stops.
    while (true) {
      pollfd waits[2] = {{connection, POLLIN, 0}, {wake_[0], POLLIN, 0}};
      if (::poll(waits, 2, -1) < 0 || waits[1].revents) return;
      if (::recv(connection, buffer, sizeof buffer, 0) <= 0) return;
    }
  }
  std::string text = "HTTP/1.1 " + std::to_string(reply.status) + " " + Reason(reply.status) + "\r\n";
  for (const std::string& header : reply.headers) text += header + "\r\n";
  // Content-Length is always taken from the body. "Connection: close" matches the server closing
  // each connection after one reply.
  text += "Content-Length: " + std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n" + reply.body;
  SendAll(connection, text);
}

}  // namespace testsupport
