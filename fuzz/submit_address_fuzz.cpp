// Feeds arbitrary results addresses to the splitters of the submit address: into server, port
// and object for HTTP, and into recipients and their "mailto:" address for mail. Checks that
// the pieces come from the address and lose nothing of it, that every recipient comes back
// whole from the "mailto:" address the mail program is given, and that an address kept in an
// offline results file (in a folder set up once) is the one the helper program reads back.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "assessment/HttpSubmit.h"
#include "assessment/MailSubmit.h"
#include "assessment/OfflineFile.h"
#include "assessment/OfflineHelper.h"
#include "assessment/OfflineSubmission.h"
#include "fuzz/TempFolder.h"
#include "fuzz/XmlCharacters.h"
#include "platform/system/MailService.h"
#include "platform/system/Utf.h"

namespace {

[[noreturn]] void Fail(const char* what, std::u16string_view address) {
  std::fprintf(stderr, "%s: \"%s\"\n", what, platform::WideToUtf8(address).c_str());
  std::abort();
}

int HexValue(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  return -1;
}

// A piece of a "mailto:" address with its percent escapes undone; false when a "%" stands
// without two hex digits.
bool Unescape(std::string_view piece, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < piece.size(); ++i) {
    if (piece[i] != '%') {
      out += piece[i];
      continue;
    }
    if (i + 2 >= piece.size()) return false;
    const int high = HexValue(piece[i + 1]), low = HexValue(piece[i + 2]);
    if (high < 0 || low < 0) return false;
    out += char(high << 4 | low);
    i += 2;
  }
  return true;
}

void CheckHttp(std::u16string_view address) {
  SubmitAddress parts;
  const bool split = SplitSubmitAddress(address, parts);
  if (!split) return;
  if (parts.object.empty() || parts.object.front() != u'/' || !address.ends_with(parts.object))
    Fail("the object is not the end of the address", address);
  if (parts.host.find(u'/') != std::u16string::npos || address.find(parts.host) == std::u16string_view::npos)
    Fail("the host is not a piece of the address", address);
  if (parts.port < 0) Fail("negative port", address);
  std::u16string scheme(address.substr(0, 8));
  for (char16_t& ch : scheme) {
    if (ch >= u'A' && ch <= u'Z') ch = char16_t(ch - u'A' + u'a');
  }
  if (parts.secure != scheme.starts_with(u"https://")) Fail("secure for another scheme", address);
}

void CheckMail(std::u16string_view address) {
  const std::u16string whole(address);
  const std::vector<std::u16string> recipients = SplitRecipients(whole);
  std::u16string joined, expected;
  for (const std::u16string& recipient : recipients) {
    if (recipient.empty() || recipient.find_first_of(u",;") != std::u16string::npos)
      Fail("a recipient is empty or holds a separator", address);
    joined += recipient;
  }
  for (const char16_t ch : address) {
    if (ch != u',' && ch != u';') expected += ch;
  }
  if (joined != expected) Fail("the recipients lose part of the address", address);

  std::vector<std::string> utf8;
  for (const std::u16string& recipient : recipients) utf8.push_back(platform::WideToUtf8(recipient));
  const std::string mailto = platform::MailtoAddress(utf8);
  if (!mailto.starts_with("mailto:")) Fail("not a mailto: address", address);
  std::string_view rest = std::string_view(mailto).substr(7);
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const std::size_t comma = rest.find(',');
    if ((comma == std::string_view::npos) != (i + 1 == utf8.size())) Fail("mailto: holds other recipients", address);
    std::string back;
    if (!Unescape(rest.substr(0, comma), back) || back != utf8[i])
      Fail("a recipient changes in the mailto: address", address);
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  }
  for (const char ch : mailto) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte <= 0x20 || byte >= 0x7F) Fail("mailto: holds a blank or a byte past ASCII", address);
  }
}

// Keeps the address as the player keeps results it cannot send, and reads the file back as the
// helper does: the address, but for the characters XML cannot hold, and the type come back.
void CheckOffline(std::u16string_view address, int type) {
  static const fuzzing::TempFolder folder("submit_address_fuzz");
  const std::u16string path = platform::Utf8ToWide((folder.path / "results.qzr").string());
  if (WriteSubmissionFile(path, u"<results>1</results>\n", std::u16string(address), type) != 1)
    Fail("results not kept", address);
  std::string bytes;
  std::u16string read_address, body;
  int read_type = 0;
  if (!ReadEncipheredFile(path, bytes) || !ParseOfflineResults(TextModeText(bytes), read_address, read_type, body))
    Fail("kept results unreadable", address);
  if (read_address != fuzzing::AsXmlCanHold(address) || read_type != type)
    Fail("the helper reads another address", address);
  std::error_code error;
  std::filesystem::remove(platform::WideToUtf8(path), error);
}

}  // namespace

// Input: a byte whose bit 0 asks for the address as little-endian UTF-16 (else UTF-8) and
// whose bit 1 asks for it kept offline too (as a submit type from its bits 2-4), then the
// address.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::u16string address;
  if (data[0] & 1) {
    for (std::size_t i = 1; i + 1 < size; i += 2) address += char16_t(data[i] | data[i + 1] << 8);
  } else {
    address = platform::Utf8ToWide(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  }
  CheckHttp(address);
  CheckMail(address);
  if (data[0] & 2) CheckOffline(address, data[0] >> 2 & 7);
  return 0;
}
