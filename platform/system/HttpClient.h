#pragma once
// HTTP requests for results submission, on libcurl (in a plug-in opened at the first request:
// HttpPlugin.h). Send returns when the reply is in; the
// transfer runs on a worker thread meanwhile, so windows keep painting and timers keep running
// while the learner's input waits (platform::RunAwayFromUi). Start returns at once and posts a
// message to a window when the request ends; it can be cancelled. Under a virtual clock both
// run the request on the calling thread, so tests stay in step with their clock. A connect time-out and a total
// time-out bound it, so nothing hangs when a server does not answer. Redirects to http and https addresses are
// followed; the answer counts (Answered) only when the last request still carried what the first did: a POST
// its body, a GET its query. https peers are verified. Credentials travel only inside the request and are never logged.
//
// The program installs nothing: the real client is the default. Tests may install a fake, but
// the real client is tested against a server on 127.0.0.1.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/win/Messages.h"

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
  Cancelled,     // broken off by HttpTransfer::Cancel before an answer came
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

// A request under way (HttpClient::Start). Destroying it breaks the request off and waits for
// its worker, which by then has nothing left to do.
class HttpTransfer {
 public:
  virtual ~HttpTransfer() = default;
  // Breaks the request off; its end is still posted, with the outcome Cancelled unless the
  // answer was in first.
  virtual void Cancel() = 0;
  // The response; complete once the end has been posted.
  virtual HttpResponse Response() const = 0;
};

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  // Sends and returns when the reply is in.
  virtual HttpResponse Send(const HttpRequest& request) = 0;
  // Starts the request and returns at once; when it ends (answered, failed or cancelled),
  // `message` is posted to `window` from whatever thread did the work, so the window learns of
  // it in its own turn. The default sends at once on this thread through Send and posts the end.
  virtual std::unique_ptr<HttpTransfer> Start(const HttpRequest& request, WindowHandle window, std::uint32_t message);
};

// The installed client (the real one when none is installed).
HttpClient& GetHttpClient();
// Installs a client (nullptr restores the real one) and returns the previous one.
HttpClient* SetHttpClient(HttpClient* client);

// The time-outs of the real client; returns the previous ones.
HttpTimeouts SetHttpTimeouts(HttpTimeouts timeouts);

}  // namespace platform
