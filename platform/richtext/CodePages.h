#pragma once
// Windows code pages for the RTF reader (internal to the kit).

#include <string>
#include <string_view>

namespace platform::richtext {

// The code page of an RTF \fcharset; the default and symbol charsets use the document's.
int CodePageOfCharset(int charset, int document_codepage);

// Bytes in a Windows code page to UTF-16; bytes the code page does not define become U+FFFD.
std::u16string DecodeBytes(std::string_view bytes, int codepage);

}  // namespace platform::richtext
