#pragma once
// A mail service for tests: records every message handed over and answers from a script
// (sent, unless told otherwise), installed while it lives.

#include <string>
#include <vector>

#include "platform/system/MailService.h"

namespace testsupport {

class MailRecorder : public platform::MailService {
 public:
  MailRecorder() : previous_(platform::SetMailService(this)) {}
  ~MailRecorder() override { platform::SetMailService(previous_); }
  MailRecorder(const MailRecorder&) = delete;
  MailRecorder& operator=(const MailRecorder&) = delete;

  bool IsAvailable() override { return available; }
  platform::MailSendResult Send(const platform::MailMessage& message, std::string& error) override {
    messages.push_back(message);
    error = result == platform::MailSendResult::Failed ? "refused by the recorder" : "";
    return result;
  }

  bool available = true;
  platform::MailSendResult result = platform::MailSendResult::Sent;
  std::vector<platform::MailMessage> messages;

 private:
  platform::MailService* previous_;
};

}  // namespace testsupport
