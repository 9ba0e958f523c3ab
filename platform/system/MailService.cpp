#include "platform/system/MailService.h"

#include <QByteArray>

#include "platform/ServiceSlot.h"
#include "platform/system/ChildProcess.h"

namespace platform {

namespace {

// RFC 6068: a line break in a body is written %0D%0A. Each of the text's own line ends (CR LF,
// LF, or CR alone) becomes one.
std::string MailtoText(const std::string& text) {
  QByteArray lines;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines += "\r\n";
    } else {
      lines += text[i];
    }
  }
  return lines.toPercentEncoding().toStdString();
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
    const ProcessOutcome outcome = GetProcessRunner().RunAndWait({mailer, MailtoUri(message)}, {});
    if (outcome.started && outcome.exit_code == 0) return MailSendResult::Sent;
    // Ended while the mail program stays open (its compose window, as some wait for it): the
    // program has the whole message, and the learner's mail goes from there, so it counts as
    // sent and is not kept to be mailed once more.
    if (outcome.still_running) return MailSendResult::Sent;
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
  std::string address = "mailto:";
  for (std::size_t i = 0; i < recipients.size(); ++i) {
    if (i) address += ',';
    // RFC 6068 addr-spec characters that need no escaping there stay as they are.
    address += QByteArray::fromStdString(recipients[i]).toPercentEncoding("@!$'*+").toStdString();
  }
  return address;
}

std::string MailtoUri(const MailMessage& message) {
  std::string fields;
  if (!message.subject.empty()) fields += "&subject=" + MailtoText(message.subject);
  if (!message.body.empty()) fields += "&body=" + MailtoText(message.body);
  if (!fields.empty()) fields[0] = '?';
  return MailtoAddress(message.recipients) + fields;
}

}  // namespace platform
