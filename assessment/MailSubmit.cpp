/*
 * Submits results by e-mail, falling back to a file the learner mails by hand. SubmitByMail first
 * tries CSimpleMapiMail when MAPI is installed, giving it each address that SplitRecipients finds.
 * A rejected recipient or a failed send ends the call as failed, unless the mail object reports no
 * mail program behind it. In that case, as when MAPI is missing, WriteMailByHandFile writes the
 * address, submit type and body as UTF-8 XML into a newly created file in the documents folder. A
 * message then shows the learner the file's path and the address.
 */
#include "assessment/MailSubmit.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "assessment/SimpleMapiMail.h"
#include "assessment/SubmitMessages.h"
#include "assessment/SubmitResults.h"
#include "model/FileWrite.h"
#include "model/StringResource.h"
#include "model/TextFormat.h"
#include "model/Utilities.h"
#include "platform/system/Utf.h"
#include "platform/win/Clock.h"

namespace {

// String resource formatted with the application title, the file path and the address.
constexpr std::uint32_t kNoMailProgramString = 32029;

}  // namespace

std::vector<std::u16string> SplitRecipients(const std::u16string& address) {
  std::vector<std::u16string> recipients;
  std::size_t start = 0;
  // The loop runs while start <= size so the piece after the last separator is taken. "a;;b,"
  // gives "a" and "b", and an empty address gives no recipients.
  while (start <= address.size()) {
    std::size_t end = address.find_first_of(u",;", start);
    if (end == std::u16string::npos) end = address.size();
    if (end > start) recipients.push_back(address.substr(start, end - start));
    start = end + 1;
  }
  return recipients;
}

std::u16string WriteMailByHandFile(const std::u16string& folder, const std::u16string& address, int submit_type,
                                   const std::u16string& body) {
  const std::string content = platform::WideToUtf8(u"<?xml version=\"1.0\" standalone=\"yes\"?>\n" +
                                                   FormatText(u"<submitto>%s</submitto>\n", {address}) +
                                                   FormatText(u"<submittype>%d</submittype>\n", {submit_type}) + body);
  // Like a system temporary name: a number from the clock, counted on past names in use.
  const auto start = static_cast<unsigned>(platform::GetClock().NowMs()) & 0xFFFF;
  // Tries each of the 65536 numbers at most once, wrapping past 0xFFFF back to 0; empty is
  // returned when every name is taken.
  for (unsigned i = 0; i < 0x10000; ++i) {
    const std::u16string path = folder + FormatText(u"QZT%X.TXT", {(start + i) & 0xFFFF});
    const std::string utf8 = platform::WideToUtf8(path);
    // O_EXCL makes open fail with EEXIST on a name already in use, so an existing file is never
    // overwritten. Any other error gives up at once. The file is readable and writable by its
    // owner only.
    const int fd = ::open(utf8.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return {};
    }
    const bool written = WriteAll(fd, content);
    // A failed write or close removes the file, so no partial file is left, and returns empty.
    if (::close(fd) != 0 || !written) {
      ::unlink(utf8.c_str());
      return {};
    }
    return path;
  }
  return {};
}

int SubmitByMail(const std::u16string& address, int submit_type, const std::u16string& subject,
                 const std::u16string& body) {
  CSimpleMapiMail mail;
  if (IsMapiInstalled()) {
    for (const std::u16string& recipient : SplitRecipients(address)) {
      // One rejected recipient fails the whole submission before anything is sent.
      if (!mail.AddRecipient(recipient)) return kSubmitFailed;
    }
    mail.SetSubject(subject);
    mail.SetBody(body);
    if (mail.Send()) return kSubmitSent;
    // The mail tool is there but no mail program behind it: as without one.
    if (!mail.FoundNoMailProgram()) return kSubmitFailed;
  }
  const std::u16string path = WriteMailByHandFile(GetDocumentsFolder(), address, submit_type, body);
  if (path.empty()) return kSubmitFailed;
  ShowSubmitMessage(FormatText(LoadStringResource(kNoMailProgramString), {SubmitAppTitle(), path, address}),
                    platform::MB_ICONINFORMATION, kNoMailProgramString);
  // A written file counts as sent, as the learner is told where it is.
  return kSubmitSent;
}
