/*
 * Routes every submission through a replaceable transport. A process-wide pointer holds an
 * installed one; when it is null, a static real transport checks the type and address and sends
 * HTTP types through SubmitByHttp and all others through mail.
 */
#include "assessment/SubmitResults.h"

#include "assessment/HttpSubmit.h"
#include "assessment/MailSubmit.h"
#include "assessment/SubmitMessages.h"
#include "model/StringResource.h"

namespace {

constexpr std::uint32_t kBadResultsString = 32342;

class RealTransport : public IResultsTransport {
 public:
  int SubmitResults(const std::u16string& address, int submit_type, const std::u16string& subject,
                    const std::u16string& body, std::u16string* reply, std::size_t reply_limit) override {
    // Type 0 or an empty address is refused with an error message before anything is sent.
    if (submit_type == 0 || address.empty()) {
      ShowSubmitMessage(LoadStringResource(kBadResultsString), platform::MB_ICONERROR, kBadResultsString);
      return kSubmitFailed;
    }
    if (submit_type == kSubmitHttpPost || submit_type == kSubmitHttpGet) {
      return SubmitByHttp(address, submit_type, body, reply, reply_limit);
    }
    // Every nonzero type other than the two HTTP ones goes to mail, which has no server reply, so
    // any reply buffer is emptied.
    const int result = SubmitByMail(address, submit_type, subject, body);
    if (reply) reply->clear();
    return result;
  }
};

RealTransport& Real() {
  static RealTransport transport;
  return transport;
}

IResultsTransport*& InstalledTransport() {
  static IResultsTransport* installed = nullptr;
  return installed;
}

}  // namespace

// Returning the previous transport lets a caller put it back after a temporary swap.
IResultsTransport* SetResultsTransport(IResultsTransport* transport) {
  IResultsTransport* previous = InstalledTransport();
  InstalledTransport() = transport;
  return previous;
}

int SubmitResults(const std::u16string& address, int submit_type, const std::u16string& subject,
                  const std::u16string& body, std::u16string* reply, std::size_t reply_limit) {
  IResultsTransport* transport = InstalledTransport();
  if (!transport) transport = &Real();
  return transport->SubmitResults(address, submit_type, subject, body, reply, reply_limit);
}
