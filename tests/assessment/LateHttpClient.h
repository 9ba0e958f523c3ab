#pragma once
// An HTTP client for tests whose requests end only when the test ends them, or when they are
// cancelled, each end posted to the waiting window as the real client's worker posts it: a
// server that answers late, or never.

#include <gtest/gtest.h>

#include <memory>

#include "platform/system/HttpClient.h"

namespace testsupport {

class LateClient : public platform::HttpClient {
 public:
  class Transfer : public platform::HttpTransfer {
   public:
    Transfer(LateClient& client, platform::WindowHandle window, std::uint32_t message)
        : client_(client), window_(window), message_(message) {}
    ~Transfer() override { client_.current = nullptr; }
    void Cancel() override {
      ++client_.cancels;
      End(platform::HttpOutcome::Cancelled, 0);
    }
    platform::HttpResponse Response() const override { return response_; }
    void End(platform::HttpOutcome outcome, long status) {
      if (ended_) return;
      ended_ = true;
      response_.outcome = outcome;
      response_.status = status;
      platform::PostMessage(window_, message_);
    }

   private:
    LateClient& client_;
    platform::WindowHandle window_;
    std::uint32_t message_;
    platform::HttpResponse response_;
    bool ended_ = false;
  };

  LateClient() { previous_ = platform::SetHttpClient(this); }
  ~LateClient() override { platform::SetHttpClient(previous_); }
  platform::HttpResponse Send(const platform::HttpRequest&) override {
    ADD_FAILURE() << "results are sent through Start";
    return {};
  }
  std::unique_ptr<platform::HttpTransfer> Start(const platform::HttpRequest&, platform::WindowHandle window,
                                                std::uint32_t message) override {
    ++started;
    auto transfer = std::make_unique<Transfer>(*this, window, message);
    current = transfer.get();
    return transfer;
  }

  Transfer* current = nullptr;
  int started = 0;
  int cancels = 0;

 private:
  platform::HttpClient* previous_ = nullptr;
};

}  // namespace testsupport
