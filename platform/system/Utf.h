#pragma once
// UTF-8 and UTF-16 conversions. Invalid UTF-8 sequences and lone surrogates become U+FFFD.

#include <string>
#include <string_view>

namespace platform {

std::u16string Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::u16string_view text);

}  // namespace platform
