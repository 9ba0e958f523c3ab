#pragma once
// What of a text XML can carry, for the fuzz targets that check texts passed through XML.

#include <cstddef>
#include <string>
#include <string_view>

#include "model/TitleServices.h"

namespace fuzzing {

// The text with every character XML cannot hold (a lone surrogate among them) as U+FFFD.
inline std::u16string AsXmlCanHold(std::u16string_view text) {
  std::u16string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t ch = text[i];
    if (ch >= 0xD800 && ch < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      out += ch;
      out += text[++i];
    } else {
      out += IsXmlCharacter(ch) ? ch : u'\uFFFD';
    }
  }
  return out;
}

}  // namespace fuzzing
