#pragma once
// Windows code pages for the RTF reader (internal to the kit).

#include <string>
#include <string_view>

namespace platform::richtext {

// Windows' number for the Symbol font's character set.
inline constexpr int kSymbolCodePage = 42;

// The code page of an RTF \fcharset; the default and symbol charsets use the document's.
int CodePageOfCharset(int charset, int document_codepage);

// Fonts of the symbol charset (2) whose bytes are the Symbol font's characters: all but the
// dingbat fonts, whose characters have no such table.
bool HasSymbolLayout(std::u16string_view face, int charset);
// The code page of text in a font: the Symbol font's for those fonts, else the charset's.
int TextCodePage(std::u16string_view face, int charset, int document_codepage);
// A byte of the Symbol font as the Unicode character it shows. Symbol fonts also give their
// characters as U+F020-U+F0FF, the byte plus 0xF000.
char16_t SymbolChar(unsigned char byte);

// Bytes in a Windows code page (or kSymbolCodePage) to UTF-16; bytes the code page does not
// define become U+FFFD.
std::u16string DecodeBytes(std::string_view bytes, int codepage);

}  // namespace platform::richtext
