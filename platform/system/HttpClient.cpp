/*
 * Routes HTTP requests to a perform function: the one given to UseLinkedHttp, else the entry
 * loaded from the plugin file, with the timeouts from SetHttpTimeouts passed to it. Send waits for
 * the response, while Start runs a WorkerTransfer whose thread stores the response and then posts
 * the caller's message to its window. Without a Qt application or under a virtual clock, Start
 * uses the base version, which sends first and posts afterwards. GetHttpClient returns the
 * installed client, the real one when none is.
 */
#include "platform/system/HttpClient.h"

#include <QCoreApplication>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/PluginLibrary.h"
#include "platform/ServiceSlot.h"
#include "platform/system/HttpPlugin.h"
#include "platform/win/Clock.h"
#include "platform/win/ModalLoop.h"

namespace platform {

namespace {

HttpTimeouts g_timeouts;
// Atomic because worker threads load it while UseLinkedHttp may store a new one.
std::atomic<HttpPerformFunction> linked_perform{nullptr};

HttpResponse Perform(const HttpRequest& request, const std::atomic<bool>* cancelled) {
  if (const HttpPerformFunction perform = linked_perform.load()) {
    HttpResponse response;
    perform(request, cancelled, g_timeouts, response);
    return response;
  }
  return PerformThroughPlugin(kHttpPluginFile, request, cancelled);
}

// A transfer whose response is known when it starts (the default Start).
class FinishedTransfer : public HttpTransfer {
 public:
  explicit FinishedTransfer(HttpResponse response) : response_(std::move(response)) {}
  void Cancel() override {}
  HttpResponse Response() const override { return response_; }

 private:
  HttpResponse response_;
};

class CurlHttpClient : public HttpClient {
 public:
  // The transfer runs off the user-interface thread, which keeps painting while it waits.
  HttpResponse Send(const HttpRequest& request) override {
    HttpResponse response;
    RunAwayFromUi([&] { response = Perform(request, nullptr); });
    return response;
  }

  std::unique_ptr<HttpTransfer> Start(const HttpRequest& request, WindowHandle window, std::uint32_t message) override {
    if (!QCoreApplication::instance() || GetClock().IsVirtual()) return HttpClient::Start(request, window, message);
    return std::make_unique<WorkerTransfer>(request, window, message);
  }

 private:
  // The request on a worker thread of its own, which posts the end and touches nothing else
  // of the program.
  class WorkerTransfer : public HttpTransfer {
   public:
    WorkerTransfer(const HttpRequest& request, WindowHandle window, std::uint32_t message)
        : worker_([this, request, window, message] {
            // The lambda holds its own copy of the request, so the caller's request need not
            // outlive the transfer.
            HttpResponse response = Perform(request, &cancelled_);
            {
              std::lock_guard lock(mutex_);
              response_ = std::move(response);
            }
            // Posted after the lock is released and the response stored, so a handler that calls
            // Response() sees the result.
            PostMessage(window, message);
          }) {}
    ~WorkerTransfer() override {
      // Sets the flag, then joins: destroying a transfer blocks until Perform returns, and how
      // soon that happens depends on how the perform function checks the flag.
      cancelled_ = true;
      worker_.join();
    }
    void Cancel() override { cancelled_ = true; }
    HttpResponse Response() const override {
      std::lock_guard lock(mutex_);
      return response_;
    }

   private:
    std::atomic<bool> cancelled_{false};
    mutable std::mutex mutex_;
    HttpResponse response_;
    std::thread worker_;  // last: it starts once the rest is in place
  };
};

CurlHttpClient real_client;
ServiceSlot<HttpClient> installed{real_client};

}  // namespace

std::unique_ptr<HttpTransfer> HttpClient::Start(const HttpRequest& request, WindowHandle window,
                                                std::uint32_t message) {
  // Send finishes before the message is posted, so the transfer already holds the response when
  // the handler reads it.
  auto transfer = std::make_unique<FinishedTransfer>(Send(request));
  PostMessage(window, message);
  return transfer;
}

HttpResponse PerformThroughPlugin(const std::string& file, const HttpRequest& request,
                                  const std::atomic<bool>* cancelled) {
  HttpResponse response;
  std::string error;
  const auto perform = reinterpret_cast<HttpPerformFunction>(FindPluginEntry(file, kHttpPluginEntry, error));
  if (!perform) {
    // When the plugin entry cannot be found, nothing is performed, and the loader's error text is
    // returned with LibraryError.
    response.outcome = HttpOutcome::LibraryError;
    response.error = "HTTP cannot be used: " + error;
    return response;
  }
  perform(request, cancelled, g_timeouts, response);
  return response;
}

void UseLinkedHttp(HttpPerformFunction perform) { linked_perform = perform; }

HttpClient& GetHttpClient() { return *installed.Get(); }

HttpClient* SetHttpClient(HttpClient* client) { return installed.Install(client); }

HttpTimeouts SetHttpTimeouts(HttpTimeouts timeouts) {
  const HttpTimeouts previous = g_timeouts;
  // Returns the previous timeouts so that a caller can put them back.
  g_timeouts = timeouts;
  return previous;
}

}  // namespace platform
