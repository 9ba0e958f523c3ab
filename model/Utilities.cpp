/*
 * Small helpers over UTF-16 text: folder paths ending in '/', a free numbered file name found by
 * probing the file system, and LF to CR LF conversion, which AppendOutput reuses. The rest parse
 * hexadecimal text, escape wide characters for scripts or markup, and pull one value out of an XML
 * property reply. Paths are converted to UTF-8 only at the system call.
 */
#include "model/Utilities.h"

#include <sys/stat.h>

#include "model/CodePage.h"
#include "model/TextFormat.h"
#include "platform/system/Folders.h"

namespace {

bool FileExists(const std::u16string& path) {
  struct stat st;
  // lstat reports on the link itself, so a symbolic link counts as existing even when its target
  // is gone.
  return ::lstat(WideToUtf8(path).c_str(), &st) == 0;
}

}  // namespace

std::u16string GetDocumentsFolder() {
  std::u16string folder = Utf8ToWide(platform::DocumentsFolder());
  if (folder.empty() || folder.back() != u'/') folder.push_back(u'/');
  return folder;
}

UniqueName MakeUniqueFileName(std::u16string& name, std::u16string_view folder) {
  std::u16string base(folder);
  if (!base.empty() && base.back() != u'/') base.push_back(u'/');
  if (!FileExists(base + name)) return UniqueName::Free;

  // The counter's place: three characters before the last '.', replacing an existing "001".
  std::u16string head, tail;
  // Examples: "report.txt" tries "report001.txt" and upward. "report001.txt" keeps head "report"
  // and, since 001 is taken, moves on to "report002.txt". "readme", which has no dot, gets the
  // counter at its end as "readme001".
  const std::size_t dot = name.rfind(u'.');
  if (dot == std::u16string::npos) {
    head = name;
  } else if (dot >= 3 && name.compare(dot - 3, 3, u"001") == 0) {
    head = name.substr(0, dot - 3);
    tail = name.substr(dot);
  } else {
    head = name.substr(0, dot);
    tail = name.substr(dot);
  }
  for (int counter = 1; counter <= 997; ++counter) {
    std::u16string candidate = head + FormatText(u"%03d", {counter}) + tail;
    if (!FileExists(base + candidate)) {
      name = std::move(candidate);
      return UniqueName::Renamed;
    }
  }
  return UniqueName::Exhausted;
}

void ConvertLfToCrLf(std::u16string_view text, std::u16string& out) {
  out.reserve(out.size() + text.size());
  for (char16_t ch : text) {
    if (ch == u'\n') out.push_back(u'\r');
    out.push_back(ch);
  }
}

void AppendOutput(std::FILE* file, std::u16string* out, std::u16string_view text, bool convert) {
  // This buffer lives for the rest of the call, which keeps text valid after it is repointed here.
  std::u16string converted;
  if (convert) {
    ConvertLfToCrLf(text, converted);
    text = converted;
  }
  if (file) {
    const std::string bytes = WideToUtf8(text);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
  }
  if (out) out->append(text);
}

std::uint32_t ParseHexNumber(std::u16string_view text) {
  if (text.size() >= 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) text.remove_prefix(2);
  std::uint32_t value = 0;
  for (char16_t ch : text) {
    int digit;
    if (ch >= u'0' && ch <= u'9')
      digit = ch - u'0';
    else if (ch >= u'a' && ch <= u'f')
      digit = ch - u'a' + 10;
    else if (ch >= u'A' && ch <= u'F')
      digit = ch - u'A' + 10;
    else
      break;
    // Example: "0x1Ag" gives 1, then 0x1A = 26, and stops at 'g'. An empty text or a bare "0x"
    // gives 0. Each digit shifts the earlier ones up four bits, so only the last eight digits
    // remain.
    value = (value << 4) | static_cast<std::uint32_t>(digit);
  }
  return value;
}

std::u16string EscapeNonAscii(std::u16string_view text, bool as_backslash_u, bool all) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t ch = text[i];
    if (!all && ch <= 255) {
      out.push_back(ch);
    } else if (as_backslash_u) {
      // Script escapes are UTF-16 units, so a surrogate pair becomes two escapes.
      out += FormatText(u"\\u%04X", {static_cast<unsigned>(ch)});
    } else {
      // A character reference names the code point, never half of a surrogate pair.
      long code = ch;
      // Example: the pair 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600 and
      // consumes both units. A high surrogate without a low one after it is written as its own
      // value.
      if (ch >= 0xD800 && ch < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
        code = 0x10000 + ((ch - 0xD800L) << 10) + (text[i + 1] - 0xDC00L);
        ++i;
      }
      out += FormatText(u"&#%ld;", {code});
    }
  }
  return out;
}

std::u16string ExtractPropertyValue(std::u16string_view reply, std::u16string_view id, std::u16string_view element) {
  if (reply.empty() || id.empty()) return {};
  if (element.empty()) element = u"string";
  const std::u16string open = FormatText(u"<property id=\"%s\"><%s>", {id, element});
  const std::size_t start = reply.find(open);
  if (start == std::u16string_view::npos) return {};
  const std::size_t value = start + open.size();
  const std::u16string close = FormatText(u"</%s>", {element});
  const std::size_t end = reply.find(close, value);
  // When the closing tag is missing, the value runs to the end of the reply.
  return std::u16string(
      reply.substr(value, end == std::u16string_view::npos ? std::u16string_view::npos : end - value));
}
