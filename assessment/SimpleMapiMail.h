#pragma once
// One e-mail message for the desktop's mail program: "to" recipients, a subject and a body,
// handed over through the platform's mail service.

#include <cstdint>
#include <string>
#include <vector>

class CSimpleMapiMail {
 public:
  enum Error : int { kNoError = 0, kNoMailLibrary = 1, kNoSendFunction = 2, kNoRecipientMemory = 3 };

  CSimpleMapiMail() = default;

  // Adds a "to" recipient; false (error 3) when there is no memory for it.
  bool AddRecipient(const std::u16string& address);
  void SetSubject(std::u16string subject) { subject_ = std::move(subject); }
  void SetBody(std::u16string body) { body_ = std::move(body); }

  // Hands the message over while the main window is disabled and the wait cursor shows.
  // True when it was sent; a send the learner cancels is false without a message, and so is
  // one that found no mail program on the desktop (FoundNoMailProgram); any other failure
  // false after the keyed mail-failure message.
  bool Send(std::uint32_t flags = 0);
  bool FoundNoMailProgram() const { return no_mail_program_; }

  int GetError() const { return error_; }
  const std::vector<std::u16string>& Recipients() const { return recipients_; }

 private:
  std::u16string subject_;
  std::u16string body_;
  std::u16string originator_name_;
  std::vector<std::u16string> recipients_;
  int error_ = kNoError;
  bool no_mail_program_ = false;
};

// Whether a mail program is there to take messages (asked each time: looking is cheap, and a
// mail program installed while the player runs is then found).
bool IsMapiInstalled();
