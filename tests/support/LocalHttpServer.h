#pragma once
// A small HTTP/1.1 server on 127.0.0.1 (or ::1) for tests of the HTTP client: real sockets, one
// connection at a time, each answered once and closed. Every request is recorded; the answer
// comes from a handler. A handler may hold the answer back until the client gives up, so a
// client's time-out can be seen.

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class LocalHttpServer {
 public:
  struct Request {
    std::string method;
    std::string target;                          // the request line's target, as sent
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
  };
  struct Reply {
    int status = 200;
    std::string body;
    std::vector<std::string> headers;  // extra "Name: value" lines
    bool hold = false;                 // send nothing; wait for the client to close

    static Reply With(int status, std::string body = {}, std::vector<std::string> headers = {}) {
      Reply reply;
      reply.status = status;
      reply.body = std::move(body);
      reply.headers = std::move(headers);
      return reply;
    }
    static Reply Held() {
      Reply reply;
      reply.hold = true;
      return reply;
    }
  };
  using Handler = std::function<Reply(const Request&)>;

  enum class Loopback { Ipv4, Ipv6 };
  // Starts listening on an ephemeral port of 127.0.0.1 (or ::1); every request gets an empty
  // 200 until a handler is set.
  explicit LocalHttpServer(Loopback loopback = Loopback::Ipv4);
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  int Port() const { return port_; }
  // "http://127.0.0.1:<port>", or "http://[::1]:<port>"
  std::string Origin() const;
  void SetHandler(Handler handler);
  std::vector<Request> Requests() const;

  // A port on 127.0.0.1 where nothing listens: connections are refused.
  static int UnusedPort();
  // Whether a server can listen on ::1 here (some machines have no IPv6 loopback).
  static bool HasIpv6Loopback();

 private:
  void Serve();
  void Answer(int connection);

  int listener_ = -1;
  int wake_[2] = {-1, -1};
  int port_ = 0;
  bool ipv6_ = false;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  Handler handler_;
  std::vector<Request> requests_;
  std::thread thread_;
};

}  // namespace testsupport
