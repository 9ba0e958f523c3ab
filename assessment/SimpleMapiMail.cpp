/*
 * Collects recipients, a subject and a body as UTF-16 and converts them to UTF-8 only when
 * sending. The main frame is disabled just for the mail service call and then re-enabled and
 * activated. Send turns the service's result into true or false and records whether a mail program
 * was found.
 */
#include "assessment/SimpleMapiMail.h"

#include <new>

#include "assessment/SubmitMessages.h"
#include "platform/system/MailService.h"
#include "platform/system/Utf.h"
#include "platform/win/Cursor.h"
#include "player/AppCommon.h"
#include "player/MainFrame.h"

namespace {

// Disables the main window while the mail program has the message, and gives the window
// back its activation afterwards.
class MainWindowDisabled {
 public:
  // Without an application object nothing is disabled, and the destructor then does nothing.
  MainWindowDisabled() : frame_(HasAppCommon() ? AppCommon().MainFrame() : nullptr) {
    if (frame_) frame_->Enable(false);
  }
  ~MainWindowDisabled() {
    if (!frame_) return;
    frame_->Enable(true);
    frame_->Activate();
  }
  MainWindowDisabled(const MainWindowDisabled&) = delete;
  MainWindowDisabled& operator=(const MainWindowDisabled&) = delete;

 private:
  CMainFrame* frame_;
};

}  // namespace

bool CSimpleMapiMail::AddRecipient(const std::u16string& address) {
  try {
    recipients_.push_back(address);
  } catch (const std::bad_alloc&) {
    error_ = kNoRecipientMemory;
    return false;
  }
  return true;
}

// The flags argument is not used.
bool CSimpleMapiMail::Send(std::uint32_t) {
  platform::WaitCursor wait;
  platform::MailMessage message;
  for (const std::u16string& recipient : recipients_) message.recipients.push_back(platform::WideToUtf8(recipient));
  message.subject = platform::WideToUtf8(subject_);
  message.body = platform::WideToUtf8(body_);
  platform::MailSendResult result;
  std::string reason;
  {
    MainWindowDisabled disabled;
    result = platform::GetMailService().Send(message, reason);
  }
  if (result == platform::MailSendResult::Sent) return true;
  if (result == platform::MailSendResult::Cancelled) return false;
  // Set only on failing results; a send that goes through or is cancelled leaves the value of an
  // earlier send.
  no_mail_program_ = result == platform::MailSendResult::NoMailProgram;
  if (no_mail_program_) return false;
  ShowSubmitMessage(KeyedText(61842), platform::MB_ICONERROR, 61842);
  return false;
}

bool IsMapiInstalled() { return platform::GetMailService().IsAvailable(); }
