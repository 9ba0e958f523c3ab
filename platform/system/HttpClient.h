#pragma once
// HTTP requests for results submission, on libcurl. A request is sent whole and its reply read
// on the calling thread, bounded by a connect time-out and a total time-out, so nothing hangs
// when a server does not answer. Redirects to http and https addresses are followed; https
// peers are verified. Credentials travel only inside the request and are never logged.
//
// The program installs nothing: the real client is the default. Tests may install a fake, but
// the real client is tested against a server on 127.0.0.1.

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

struct HttpRequest {
  std::string method = "GET";        // "GET" or "POST"
  std::string url;                   // "http://host:port/object?query", bytes as they go on the wire
  std::vector<std::string> headers;  // "Name: value"
  std::string body;                  // sent with POST
  std::string user_agent;
  // Sent when not empty: to the server, or to the proxy with `proxy_credentials`.
  std::string user;
  std::string password;
  bool proxy_credentials = false;
  std::size_t max_reply_bytes = 0;  // the reply's first bytes kept, the rest read and dropped
};

enum class HttpOutcome {
  Answered,      // the server answered; the status says how
  NotSent,       // no answer: refused, unreachable, timed out, broken off
  LibraryError,  // the request could not be made (bad address, no memory, ...)
};

struct HttpResponse {
  HttpOutcome outcome = HttpOutcome::NotSent;
  long status = 0;
  std::string body;   // at most max_reply_bytes
  std::string error;  // the library's reason when not answered
};

struct HttpTimeouts {
  long connect_ms = 30000;
  long total_ms = 120000;
};

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  virtual HttpResponse Send(const HttpRequest& request) = 0;
};

// The installed client (the real one when none is installed).
HttpClient& GetHttpClient();
// Installs a client (nullptr restores the real one) and returns the previous one.
HttpClient* SetHttpClient(HttpClient* client);

// The time-outs of the real client; returns the previous ones.
HttpTimeouts SetHttpTimeouts(HttpTimeouts timeouts);

}  // namespace platform
