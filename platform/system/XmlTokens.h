#pragma once
// A document read with a real XML reader, as the steps a simple reader of a known layout
// needs: elements opened and closed, and the text between them, wherever the document's line
// breaks fall (inside tags too).

#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct XmlToken {
  enum class Kind { Open, Close, Text };
  Kind kind = Kind::Text;
  // The element's name; for text, the characters with their references resolved (CDATA
  // included). Comments, processing instructions and the document type give no token.
  std::u16string text;
};

// The tokens of `document` in order. False when it is not well-formed XML, with the reader's
// reason in `error` (when given); `tokens` then hold what came before the fault.
bool ReadXmlTokens(std::u16string_view document, std::vector<XmlToken>& tokens, std::string* error = nullptr);

}  // namespace platform
