#pragma once
// Sending a prepared results body to its destination: HTTP POST or GET of form fields made
// from the results XML, or e-mail through the desktop's mail program; without a mail program
// the body goes to a file in the documents folder that the learner mails by hand.

#include <cstddef>
#include <string>

// How a body is sent. Any other value but 0 is sent as e-mail.
enum SubmitType : int {
  kSubmitMailText = 1,  // e-mail with a name=value text body
  kSubmitMailXml = 2,   // e-mail with an XML body
  kSubmitHttpPost = 3,
  kSubmitHttpGet = 4,
};

// Answers of SubmitResults.
inline constexpr int kSubmitSent = 0;           // sent, or handed to the learner as a file
inline constexpr int kSubmitFailed = 1;         // not sent; the reason was shown (none for a cancelled mail)
inline constexpr int kSubmitInternetError = 2;  // the internet library failed; its reason was shown

// Sends `body` to `address` as `submit_type` says. When `reply` is given and `reply_limit` is
// not 0, the server's reply (at most reply_limit - 1 bytes) lands in `reply`; mail clears it.
// Messages are shown over the main window. Tests replace the whole send with
// SetResultsTransport.
int SubmitResults(const std::u16string& address, int submit_type, const std::u16string& subject,
                  const std::u16string& body, std::u16string* reply = nullptr, std::size_t reply_limit = 0);

// What SubmitResults does; the real transport serves unless another is installed.
class IResultsTransport {
 public:
  virtual ~IResultsTransport() = default;
  virtual int SubmitResults(const std::u16string& address, int submit_type, const std::u16string& subject,
                            const std::u16string& body, std::u16string* reply, std::size_t reply_limit) = 0;
};

// Installs a transport (nullptr restores the real one) and returns the previous one.
IResultsTransport* SetResultsTransport(IResultsTransport* transport);
