#include "assessment/SubmitResults.h"

namespace {

IResultsTransport*& InstalledTransport() {
  static IResultsTransport* installed = nullptr;
  return installed;
}

}  // namespace

IResultsTransport* SetResultsTransport(IResultsTransport* transport) {
  IResultsTransport* previous = InstalledTransport();
  InstalledTransport() = transport;
  return previous;
}

int SubmitResults(const std::u16string& address, int submit_type, const std::u16string& subject,
                  const std::u16string& body, std::u16string* reply, std::size_t reply_limit) {
  if (IResultsTransport* transport = InstalledTransport()) {
    return transport->SubmitResults(address, submit_type, subject, body, reply, reply_limit);
  }
  return kSubmitFailed;
}
