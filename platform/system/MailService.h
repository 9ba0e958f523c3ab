#pragma once
// Handing a message to the desktop's mail program, in place of a mail system's programming
// interface. The real service runs "xdg-email" with one argument, the message's "mailto:"
// address (MailtoUri), so nothing in a message can become a command; it waits for the program
// inside the event loop. Tests install a recorder. The address is written here rather than by
// xdg-email's --subject and --body, which send a CR LF line end as CR CR LF, drop the line
// breaks at the end and read backslashes as escapes.

#include <string>
#include <vector>

namespace platform {

struct MailMessage {
  std::vector<std::string> recipients;  // UTF-8 addresses, as given
  std::string subject;                  // UTF-8
  std::string body;                     // UTF-8
};

enum class MailSendResult {
  Sent,
  Cancelled,
  Failed,
  NoMailProgram,  // nothing on the desktop takes mail: the message went nowhere
};

class MailService {
 public:
  virtual ~MailService() = default;
  // Whether a mail program is there to take messages.
  virtual bool IsAvailable() = 0;
  // Hands the message over; `error` says why when it failed.
  virtual MailSendResult Send(const MailMessage& message, std::string& error) = 0;
};

// The installed service (the real one when none is installed).
MailService& GetMailService();
// Installs a service (nullptr restores the real one) and returns the previous one.
MailService* SetMailService(MailService* service);

// The program the real service runs, and its exit status when it finds no program that takes
// mail ("a required tool could not be found").
inline constexpr const char* kDesktopMailer = "xdg-email";
inline constexpr int kDesktopMailerFoundNoMailProgram = 3;

// The "mailto:" address of the recipients, each percent-encoded, joined by ",".
std::string MailtoAddress(const std::vector<std::string>& recipients);
// The "mailto:" address of the whole message: the recipients', then the subject and the body,
// each left out when empty, percent-encoded as UTF-8, with each line end (CR LF, LF or CR) as
// one "%0D%0A".
std::string MailtoUri(const MailMessage& message);

}  // namespace platform
