// Feeds arbitrary bytes to the reader of the launch file a learning-management system leaves
// for an offline title: decoded, cut into its elements (with the XML reader, or by its tags
// when it is not well-formed) and read for the values of the elements the player knows. Checks
// that every element stands between "<" and ">", and that a value escaped into an element
// comes back whole whichever way the element is read.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "assessment/DisconnectInfo.h"
#include "fuzz/XmlCharacters.h"
#include "platform/system/Utf.h"
#include "platform/system/XmlTokens.h"

namespace {

constexpr std::u16string_view kTags[] = {u"<submitto>",      u"<student_id>", u"<student_name>", u"<lesson_location>",
                                         u"<lesson_status>", u"<raw>",        u"<interactions>", u"<course_id>"};

[[noreturn]] void Fail(const char* what, std::u16string_view text) {
  std::fprintf(stderr, "%s: \"%s\"\n", what, platform::WideToUtf8(text).c_str());
  std::abort();
}

void ReadFile(std::string_view bytes) {
  const std::u16string text = DecodeLaunchFile(bytes);
  std::vector<platform::XmlToken> tokens;
  platform::ReadXmlTokens(text, tokens);
  for (const std::u16string& element : LaunchFileElements(text)) {
    if (element.size() < 2 || element.front() != u'<' || element.back() != u'>')
      Fail("an element not between its brackets", element);
    std::u16string value;
    for (const std::u16string_view tag : kTags) ReadXmlValue(tag, element, value);
  }
}

// The value as an element's text: "&" and "<" escaped, as the element must have them.
void CheckValue(std::u16string_view value, bool declared) {
  // A value on lines of its own loses the layout around it, and a character XML cannot hold
  // may not survive; other values come back whole.
  if (value.find_first_of(u"\r\n") != std::u16string_view::npos || fuzzing::AsXmlCanHold(value) != value) return;
  std::u16string document = declared ? u"<?xml version=\"1.0\"?>\n<submitto>" : u"<submitto>";
  for (const char16_t ch : value) {
    if (ch == u'&') {
      document += u"&amp;";
    } else if (ch == u'<') {
      document += u"&lt;";
    } else {
      document += ch;
    }
  }
  document += u"</submitto>";
  std::vector<std::u16string> elements = LaunchFileElements(document);
  if (declared && !elements.empty() && elements.front().starts_with(u"<?")) elements.erase(elements.begin());
  std::u16string back;
  if (elements.size() != 1 || !ReadXmlValue(u"<submitto>", elements.front(), back) || back != value)
    Fail("a value changes in its element", document);
}

}  // namespace

// Input: a byte whose bit 0 asks for a value (else a whole file) and whose bit 1 gives the
// value's document an XML declaration, then the file's bytes or the value as little-endian
// UTF-16.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  if (!(data[0] & 1)) {
    ReadFile(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    return 0;
  }
  std::u16string value;
  for (std::size_t i = 1; i + 1 < size; i += 2) value += char16_t(data[i] | data[i + 1] << 8);
  CheckValue(value, data[0] & 2);
  return 0;
}
