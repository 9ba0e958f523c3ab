#include "platform/system/HttpClient.h"
#include "platform/system/HttpPlugin.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <thread>

#include <cctype>
#include <string>

#include "tests/platform/QtApp.h"
#include "tests/support/LocalHttpServer.h"

namespace http_client_test {

namespace {

using testsupport::LocalHttpServer;

// Short time-outs, so a server that never answers ends the test quickly; restored afterwards.
class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = platform::SetHttpTimeouts({2000, 3000}); }
  void TearDown() override { platform::SetHttpTimeouts(previous_); }

  platform::HttpResponse Send(platform::HttpRequest request) { return platform::GetHttpClient().Send(request); }

  LocalHttpServer server_;
  platform::HttpTimeouts previous_;
};

TEST_F(HttpClientTest, PostSendsTheBodyHeadersAndAgentAndReadsTheReply) {
  server_.SetHandler([](const LocalHttpServer::Request&) { return LocalHttpServer::Reply::With(200, "thanks"); });
  platform::HttpRequest request;
  request.method = "POST";
  request.url = server_.Origin() + "/cgi/post.cgi";
  request.headers = {"Content-Type: application/x-www-form-urlencoded"};
  request.body = "a=1&b=x+y";
  request.user_agent = "Agent";
  request.max_reply_bytes = 100;
  const platform::HttpResponse response = Send(request);
  ASSERT_EQ(response.outcome, platform::HttpOutcome::Answered) << response.error;
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body, "thanks");
  const auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].target, "/cgi/post.cgi");
  EXPECT_EQ(requests[0].body, "a=1&b=x+y");
  EXPECT_EQ(requests[0].headers.at("content-type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(requests[0].headers.at("user-agent"), "Agent");
}

TEST_F(HttpClientTest, ALargeBodyGoesAtOnceWithoutAskingToContinue) {
  platform::HttpRequest request;
  request.method = "POST";
  request.url = server_.Origin() + "/big";
  request.body.assign(3 << 20, 'x');
  const platform::HttpResponse response = Send(request);
  ASSERT_EQ(response.outcome, platform::HttpOutcome::Answered) << response.error;
  ASSERT_EQ(server_.Requests().size(), 1u);
  EXPECT_EQ(server_.Requests()[0].body.size(), request.body.size());
  EXPECT_EQ(server_.Requests()[0].headers.count("expect"), 0u);
}

TEST_F(HttpClientTest, GetKeepsTheTargetsBytesAndOnlyTheReplysFirstBytes) {
  server_.SetHandler([](const LocalHttpServer::Request&) { return LocalHttpServer::Reply::With(200, "0123456789"); });
  platform::HttpRequest request;
  request.url = server_.Origin() + "/get?name=Ren\xE9+x&n=%0A";
  request.max_reply_bytes = 4;
  const platform::HttpResponse response = Send(request);
  ASSERT_EQ(response.outcome, platform::HttpOutcome::Answered) << response.error;
  EXPECT_EQ(response.body, "0123");
  ASSERT_EQ(server_.Requests().size(), 1u);
  EXPECT_EQ(server_.Requests()[0].method, "GET");
  EXPECT_EQ(server_.Requests()[0].target, "/get?name=Ren\xE9+x&n=%0A");
}

TEST_F(HttpClientTest, AnErrorStatusIsAnAnswer) {
  server_.SetHandler([](const LocalHttpServer::Request&) { return LocalHttpServer::Reply::With(500, "broken"); });
  platform::HttpRequest request;
  request.url = server_.Origin() + "/";
  const platform::HttpResponse response = Send(request);
  EXPECT_EQ(response.outcome, platform::HttpOutcome::Answered);
  EXPECT_EQ(response.status, 500);
  EXPECT_TRUE(response.body.empty()) << "no reply bytes were asked for";
}

TEST_F(HttpClientTest, CredentialsAnswerTheServersChallenge) {
  // "user:secret" in base64.
  server_.SetHandler([](const LocalHttpServer::Request& request) {
    const auto auth = request.headers.find("authorization");
    if (auth != request.headers.end() && auth->second == "Basic dXNlcjpzZWNyZXQ=") {
      return LocalHttpServer::Reply::With(200, "in");
    }
    return LocalHttpServer::Reply::With(401, "", {"WWW-Authenticate: Basic realm=\"results\""});
  });
  platform::HttpRequest request;
  request.url = server_.Origin() + "/private";
  request.max_reply_bytes = 10;
  EXPECT_EQ(Send(request).status, 401) << "no credentials, no entry";
  request.user = "user";
  request.password = "secret";
  const platform::HttpResponse response = Send(request);
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body, "in");
}

TEST_F(HttpClientTest, RedirectsAreFollowed) {
  const std::string origin = server_.Origin();
  server_.SetHandler([origin](const LocalHttpServer::Request& request) {
    if (request.target == "/old") return LocalHttpServer::Reply::With(302, "", {"Location: " + origin + "/new"});
    return LocalHttpServer::Reply::With(200, request.target);
  });
  platform::HttpRequest request;
  request.url = origin + "/old";
  request.max_reply_bytes = 10;
  const platform::HttpResponse response = Send(request);
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body, "/new");
}

// A POST redirected with any of the redirect statuses goes on as a POST with its body, so the
// last answer is to the request as it was asked; endless redirects are given up.
TEST_F(HttpClientTest, APostIsRedirectedWithItsBodyAFewTimesAtMost) {
  for (const int status : {301, 302, 303, 307, 308}) {
    SCOPED_TRACE(status);
    LocalHttpServer server;
    const std::string origin = server.Origin();
    server.SetHandler([origin, status](const LocalHttpServer::Request& request) {
      if (request.target == "/old") return LocalHttpServer::Reply::With(status, "", {"Location: " + origin + "/new"});
      if (request.target == "/loop") return LocalHttpServer::Reply::With(status, "", {"Location: " + origin + "/loop"});
      return LocalHttpServer::Reply::With(200, request.method);
    });
    platform::HttpRequest request;
    request.method = "POST";
    request.url = origin + "/old";
    request.body = "Score=100";
    request.max_reply_bytes = 10;
    platform::HttpResponse response = Send(request);
    ASSERT_EQ(response.outcome, platform::HttpOutcome::Answered) << response.error;
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, "POST");
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].target, "/new");
    EXPECT_EQ(requests[1].method, "POST");
    EXPECT_EQ(requests[1].body, "Score=100");

    request.url = origin + "/loop";
    response = Send(request);
    EXPECT_EQ(response.outcome, platform::HttpOutcome::NotSent) << "the redirects never end";
    EXPECT_LE(server.Requests().size(), 2u + 6u) << "a few hops at most";
  }
}

// `text` with the hexadecimal digits of its "%XX" escapes in capitals: libcurl versions write
// them in either case.
std::string UpperEscapes(std::string text) {
  for (std::size_t at = text.find('%'); at != std::string::npos && at + 2 < text.size(); at = text.find('%', at + 1)) {
    text[at + 1] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[at + 1])));
    text[at + 2] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[at + 2])));
  }
  return text;
}

// A GET carries what it sends in its query. Redirected to an address that drops the query, the
// answer is to a request that carried nothing and does not count; one that keeps it does, also
// when the redirect writes its fields another way: libcurl sends a Latin-1 byte that came back
// raw in the Location as "%E9", a server may write a space as "%20", and one that re-encodes
// the query sends the same text back in UTF-8 ("%C3%A9"), reading the Windows-1252 bytes of
// 0x80-0x9F as Latin-1 or as Windows-1252 characters. Other text, or text encoded twice, is
// not what was sent.
TEST_F(HttpClientTest, ARedirectedGetCountsOnlyWhileItStillCarriesItsQuery) {
  const std::string ascii = "Score=100&name=Ann+Lee";
  const std::string latin1 = "Score=100&Answer1=Caf\xE9+cr\xE8me&Question1=a%26b";
  const std::string windows = "Score=100&Answer1=5\x80+\x9Cuvre";  // a euro sign and an "oe" ligature
  const struct {
    const std::string& query;
    std::string location;  // "$q" stands for the query sent; relative unless it starts with "http"
    std::string arrives;   // the target the new address gets, when not the Location's
    bool answered;
  } cases[] = {
      {ascii, "$origin/new?$q", "", true},
      {ascii, "$origin/new?session=7&$q", "", true},
      {ascii, "$origin/new", "", false},
      {ascii, "$origin/new?Score=1", "", false},
      {ascii, "$origin/new?$qx", "", false},
      {ascii, "/new?Score=100&Score=100&name=Ann+Lee", "", true},
      {latin1, "$origin/new?$q", "/new?Score=100&Answer1=Caf%E9+cr%E8me&Question1=a%26b", true},
      {latin1, "/old/?$q", "/old/?Score=100&Answer1=Caf%E9+cr%E8me&Question1=a%26b", true},
      {latin1, "new?Question1=a%26b&Score=100&Answer1=Caf%E9%20cr%E8me", "", true},
      {latin1, "/new?Score=100&Answer1=Cafe+creme&Question1=a%26b", "", false},
      {latin1, "/new?Score=100&Answer1=Caf%E9+cr%E8me&Question1=a&b", "", false},
      {latin1, "/new?Score=100&Answer1=Caf%E9+cr%E8me", "", false},
      {latin1, "/new?Score=100&Answer1=Caf%C3%A9+cr%C3%A8me&Question1=a%26b", "", true},
      {latin1, "$origin/new?Question1=a%26b&Answer1=Caf%c3%a9%20cr%c3%a8me&Score=100", "", true},
      {latin1, "/new?Score=100&Answer1=Caf%C3%A8+cr%C3%A8me&Question1=a%26b", "", false},
      {latin1, "/new?Score=100&Answer1=Caf%C3%83%C2%A9+cr%C3%83%C2%A8me&Question1=a%26b", "", false},
      {windows, "/new?Score=100&Answer1=5%E2%82%AC+%C5%93uvre", "", true},
      {windows, "/new?Score=100&Answer1=5%C2%80+%C2%9Cuvre", "", true},
      {windows, "/new?Score=100&Answer1=5%E2%82%AC+%C5%92uvre", "", false},
  };
  for (const int status : {301, 302, 303, 307, 308}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(status) + " to " + c.location + " from " + c.query);
      LocalHttpServer server;
      const std::string origin = server.Origin();
      std::string location = c.location;
      if (const std::size_t at = location.find("$origin"); at != std::string::npos) location.replace(at, 7, origin);
      if (const std::size_t at = location.find("$q"); at != std::string::npos) location.replace(at, 2, c.query);
      std::atomic<int> asked{0};
      server.SetHandler([&](const LocalHttpServer::Request&) {
        if (asked++ == 0) return LocalHttpServer::Reply::With(status, "", {"Location: " + location});
        return LocalHttpServer::Reply::With(200, "taken");
      });
      platform::HttpRequest request;
      request.url = origin + "/old?" + c.query;
      request.max_reply_bytes = 10;
      const platform::HttpResponse response = Send(request);
      ASSERT_EQ(server.Requests().size(), 2u) << "the redirect was followed";
      std::string arrives = c.arrives;
      if (arrives.empty()) arrives = location.starts_with(origin) ? location.substr(origin.size()) : location;
      if (!arrives.starts_with("/")) arrives = "/" + arrives;
      EXPECT_EQ(UpperEscapes(server.Requests()[1].target), UpperEscapes(arrives));
      if (c.answered) {
        EXPECT_EQ(response.outcome, platform::HttpOutcome::Answered) << response.error;
        EXPECT_EQ(response.status, 200);
        EXPECT_EQ(response.body, "taken");
      } else {
        EXPECT_EQ(response.outcome, platform::HttpOutcome::NotSent);
        EXPECT_THAT(response.error, ::testing::HasSubstr("redirected"));
        EXPECT_EQ(response.body, "") << "no reply of a request that carried nothing";
      }
    }
  }
}

// The player's query is Windows-1252, escaped; some answers' bytes also form UTF-8 ("3×½" is
// D7 BD, which UTF-8 reads as one Hebrew point). A server that re-encodes the query writes each
// of those characters in UTF-8; one that keeps it writes the same bytes. Either way the field is
// the one sent. A field whose text changed is not, whichever way it is read.
TEST_F(HttpClientTest, ARedirectedGetComparesEachFieldAsThePlayerSentIt) {
  const struct {
    std::string sent;
    std::string carried;  // the field's value in the Location
    bool answered;
  } cases[] = {
      {"3%D7%BD", "3%C3%97%C2%BD", true},  // 3×½
      {"3%D7%BD", "3%D7%BD", true},
      {"3%D7%BD", "3%d7%bd", true},
      {"Ma%DF%B2", "Ma%C3%9F%C2%B2", true},  // Maß²
      {"Ma%DF%B2", "Ma%DF%B2", true},
      {"%C2%A35", "%C3%82%C2%A35", true},  // Â£5
      {"%C2%A35", "%C2%A35", true},
      {"caf%E9", "caf%C3%A9", true},         // café
      {"caf%E9", "cafe", false},             // a changed field
      {"caf%E9", "caf%C3%83%C2%A9", false},  // encoded twice: "cafÃ©"
      {"%C2%A35", "%A35", false},            // "£5", not "Â£5"
      {"%C2%A35", "%C2%A3", false},
      {"3%D7%BD", "3%C3%97", false},        // "3×"
      {"3%D7%BD", "3%C3%97%C2%BC", false},  // "3×¼"
      {"3%D7%BD", "3%D7%BD%C2%A0", false},
      {"Ma%DF%B2", "Ma%C3%9F%C2%B2%C2", false},
  };
  for (const int status : {302, 307}) {
    for (const auto& c : cases) {
      for (const bool dropped : {false, true}) {
        SCOPED_TRACE(std::to_string(status) + ": " + c.sent + " carried as " + c.carried +
                     (dropped ? ", the other field dropped" : ""));
        LocalHttpServer server;
        const std::string location = "/new?Answer1=" + c.carried + (dropped ? "" : "&Score=100");
        std::atomic<int> asked{0};
        server.SetHandler([&](const LocalHttpServer::Request&) {
          if (asked++ == 0) return LocalHttpServer::Reply::With(status, "", {"Location: " + location});
          return LocalHttpServer::Reply::With(200, "taken");
        });
        platform::HttpRequest request;
        request.url = server.Origin() + "/old?Score=100&Answer1=" + c.sent;
        const platform::HttpResponse response = Send(request);
        ASSERT_EQ(server.Requests().size(), 2u) << "the redirect was followed";
        if (c.answered && !dropped) {
          EXPECT_EQ(response.outcome, platform::HttpOutcome::Answered) << response.error;
          EXPECT_EQ(response.status, 200);
        } else {
          EXPECT_EQ(response.outcome, platform::HttpOutcome::NotSent);
        }
      }
    }
  }
}

TEST_F(HttpClientTest, FailuresToReachAServerAreNotSent) {
  platform::HttpRequest refused;
  refused.url = "http://127.0.0.1:" + std::to_string(LocalHttpServer::UnusedPort()) + "/";
  platform::HttpResponse response = Send(refused);
  EXPECT_EQ(response.outcome, platform::HttpOutcome::NotSent);
  EXPECT_FALSE(response.error.empty());

  // A server that takes the request and never answers: the total time-out ends the wait.
  server_.SetHandler([](const LocalHttpServer::Request&) { return LocalHttpServer::Reply::Held(); });
  platform::SetHttpTimeouts({500, 500});
  platform::HttpRequest silent;
  silent.url = server_.Origin() + "/slow";
  response = Send(silent);
  EXPECT_EQ(response.outcome, platform::HttpOutcome::NotSent);
  EXPECT_EQ(server_.Requests().size(), 1u);
}

TEST_F(HttpClientTest, AddressesOtherThanHttpAreRefusedByTheLibrary) {
  for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "http://[bad"}) {
    platform::HttpRequest request;
    request.url = url;
    EXPECT_EQ(Send(request).outcome, platform::HttpOutcome::LibraryError) << url;
  }
}

// Records the keys that reach it.
class KeyCounter : public QWidget {
 public:
  int keys = 0;

 protected:
  void keyPressEvent(QKeyEvent* /*event*/) override { ++keys; }
};

void PostKeyTo(QWidget& widget) {
  QCoreApplication::postEvent(&widget, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
}

// While a request waits for its reply, the user-interface thread keeps running (here: a timer
// that the server waits for) and the learner's keys are held off.
TEST_F(HttpClientTest, TheWindowsKeepRunningWhileARequestWaitsButTakeNoInput) {
  platform_test::EnsureQtApplication();
  KeyCounter widget;
  widget.show();
  PostKeyTo(widget);
  QCoreApplication::processEvents();
  ASSERT_EQ(widget.keys, 1) << "a posted key reaches the widget outside a request";

  std::atomic<bool> timer_ran{false};
  std::atomic<bool> reply_waited_for_timer{false};
  server_.SetHandler([&](const LocalHttpServer::Request&) {
    for (int i = 0; i < 500 && !timer_ran; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    reply_waited_for_timer = timer_ran.load();
    return LocalHttpServer::Reply::With(200, "ok");
  });
  QTimer::singleShot(0, [&] {
    PostKeyTo(widget);
    timer_ran = true;
  });
  platform::HttpRequest request;
  request.url = server_.Origin() + "/wait";
  request.max_reply_bytes = 10;
  const platform::HttpResponse response = Send(request);
  ASSERT_EQ(response.outcome, platform::HttpOutcome::Answered) << response.error;
  EXPECT_EQ(response.body, "ok");
  EXPECT_TRUE(reply_waited_for_timer);
  QCoreApplication::processEvents();
  EXPECT_EQ(widget.keys, 1) << "a key pressed during the request was dropped";
}

// Without its plug-in nothing is sent, and the reason names the file.
TEST_F(HttpClientTest, WithoutItsPluginNothingIsSentAndTheErrorSaysWhy) {
  platform::HttpRequest request;
  request.url = server_.Origin() + "/";
  const platform::HttpResponse response = platform::PerformThroughPlugin("libmarivel-missing.so", request, nullptr);
  EXPECT_EQ(response.outcome, platform::HttpOutcome::LibraryError);
  EXPECT_EQ(response.error,
            "HTTP cannot be used: libmarivel-missing.so: cannot open shared object file: No such file or directory");
  EXPECT_TRUE(server_.Requests().empty());
}

}  // namespace

}  // namespace http_client_test
