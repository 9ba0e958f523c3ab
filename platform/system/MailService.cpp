#include "platform/system/MailService.h"

#include "platform/ServiceSlot.h"
#include "platform/system/ChildProcess.h"

namespace platform {

namespace {

// Characters of an address that go into a mailto: address as they are (RFC 6068 addr-spec
// characters that need no escaping there).
bool KeepsInMailto(unsigned char ch) {
  if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')) return true;
  switch (ch) {
    case '@':
    case '.':
    case '-':
    case '_':
    case '~':
    case '!':
    case '$':
    case '\'':
    case '*':
    case '+': return true;
    default: return false;
  }
}

class DesktopMailService : public MailService {
 public:
  bool IsAvailable() override { return !FindOnPath(kDesktopMailer).empty(); }

  MailSendResult Send(const MailMessage& message, std::string& error) override {
    error.clear();
    const std::string mailer = FindOnPath(kDesktopMailer);
    if (mailer.empty()) {
      error = std::string(kDesktopMailer) + " was not found";
      return MailSendResult::Failed;
    }
    std::vector<std::string> argv = {mailer, "--utf8"};
    if (!message.subject.empty()) argv.insert(argv.end(), {"--subject", message.subject});
    if (!message.body.empty()) argv.insert(argv.end(), {"--body", message.body});
    argv.push_back(MailtoAddress(message.recipients));
    const ProcessOutcome outcome = GetProcessRunner().RunAndWait(argv, {});
    if (outcome.started && outcome.exit_code == 0) return MailSendResult::Sent;
    if (outcome.started && outcome.exit_code == kDesktopMailerFoundNoMailProgram) {
      error = std::string(kDesktopMailer) + " found no program that takes mail";
      return MailSendResult::NoMailProgram;
    }
    error = outcome.error.empty()
                ? std::string(kDesktopMailer) + " ended with status " + std::to_string(outcome.exit_code)
                : outcome.error;
    return MailSendResult::Failed;
  }
};

DesktopMailService real_service;
ServiceSlot<MailService> installed{real_service};

}  // namespace

MailService& GetMailService() { return *installed.Get(); }

MailService* SetMailService(MailService* service) { return installed.Install(service); }

std::string MailtoAddress(const std::vector<std::string>& recipients) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string address = "mailto:";
  for (std::size_t i = 0; i < recipients.size(); ++i) {
    if (i) address += ',';
    for (const char ch : recipients[i]) {
      const auto byte = static_cast<unsigned char>(ch);
      if (KeepsInMailto(byte)) {
        address += ch;
      } else {
        address += '%';
        address += kHex[byte >> 4];
        address += kHex[byte & 0xF];
      }
    }
  }
  return address;
}

}  // namespace platform
