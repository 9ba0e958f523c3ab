#include "platform/richtext/RichDocument.h"

#include <algorithm>
#include <iterator>

namespace platform::richtext {

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// One argument of a field instruction: quoted (where \" and \\ stand for themselves) or a
// word, or a switch such as \l.
struct Token {
  std::u16string text;
  bool is_switch = false;
};

// A quoted argument ends at the quote that ends the instruction or comes before a switch or
// another argument, so quotes inside a code (written without escapes by some programs) stay.
Token QuotedToken(std::u16string_view& rest) {
  Token token;
  std::size_t i = 1;
  for (; i < rest.size(); ++i) {
    const char16_t c = rest[i];
    if (c == u'\\' && i + 1 < rest.size() && (rest[i + 1] == u'"' || rest[i + 1] == u'\\')) {
      token.text += rest[++i];
      continue;
    }
    if (c == u'"') {
      std::size_t next = i + 1;
      while (next < rest.size() && IsBlank(rest[next])) ++next;
      if (next == rest.size() || rest[next] == u'\\' || rest[next] == u'"') break;
    }
    token.text += c;
  }
  rest.remove_prefix(std::min(rest.size(), i + 1));
  return token;
}

std::vector<Token> Tokens(std::u16string_view rest) {
  std::vector<Token> tokens;
  while (true) {
    while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
    if (rest.empty()) return tokens;
    if (rest.front() == u'"') {
      tokens.push_back(QuotedToken(rest));
      continue;
    }
    std::size_t end = 0;
    while (end < rest.size() && !IsBlank(rest[end])) ++end;
    tokens.push_back(Token{std::u16string(rest.substr(0, end)), rest.front() == u'\\' && end > 1});
    rest.remove_prefix(end);
  }
}

}  // namespace

std::u16string Field::Code() const {
  const std::vector<Token> tokens = Tokens(instruction);
  std::u16string target, place;
  bool has_target = false;
  // The first token is the field's name; switches other than these take an argument.
  static constexpr std::u16string_view kBareSwitches[] = {u"\\h", u"\\m", u"\\n"};
  for (std::size_t i = 1; i < tokens.size(); ++i) {
    const Token& token = tokens[i];
    if (!token.is_switch) {
      if (!has_target) target = token.text;
      has_target = true;
      continue;
    }
    if (std::find(std::begin(kBareSwitches), std::end(kBareSwitches), token.text) != std::end(kBareSwitches)) continue;
    if (i + 1 < tokens.size() && !tokens[i + 1].is_switch) {
      ++i;
      if (token.text == u"\\l") place = tokens[i].text;
    }
  }
  // A place in a document is written as in a web address: after a '#'.
  return place.empty() ? target : target + u"#" + place;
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
        } else if (c != u'\uFFFC' && c != u'\u00AD') {  // soft hyphens show only where a line breaks
          text += c;
        }
      }
    }
  }
  return text;
}

}  // namespace platform::richtext
