#include "platform/richtext/RichDocument.h"

namespace platform::richtext {

std::u16string Field::Code() const {
  std::u16string_view rest = instruction;
  const auto space = rest.find(u' ');
  rest = space == std::u16string_view::npos ? std::u16string_view() : rest.substr(space + 1);
  while (!rest.empty() && rest.front() == u' ') rest.remove_prefix(1);
  if (!rest.empty() && rest.front() == u'"') {
    rest.remove_prefix(1);
    const auto close = rest.rfind(u'"');
    if (close != std::u16string_view::npos) rest = rest.substr(0, close);
    return std::u16string(rest);
  }
  while (!rest.empty() && rest.back() == u' ') rest.remove_suffix(1);
  return std::u16string(rest);
}

std::u16string Paragraph::Text() const {
  std::u16string text;
  for (const Run& run : runs) text += run.text;
  return text;
}

std::u16string RichDocument::PlainText() const {
  std::u16string text;
  for (std::size_t i = 0; i < paragraphs.size(); ++i) {
    if (i > 0) text += u"\r\n";
    for (const Run& run : paragraphs[i].runs) {
      for (const char16_t c : run.text) {
        if (c == u'\u2028') {
          text += u"\r\n";
        } else if (c != u'\uFFFC') {
          text += c;
        }
      }
    }
  }
  return text;
}

}  // namespace platform::richtext
