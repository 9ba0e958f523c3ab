#pragma once
// Conversions between UTF-16, UTF-8 and the 8-bit code page of titles (Windows-1252).
// None of them depends on the process locale.

#include <string>
#include <string_view>

#include "platform/system/Utf.h"

// Bytes in the 8-bit code page to UTF-16. Every byte has a form: the five bytes that the
// code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the C1 controls of the
// same value, so they survive a round trip.
std::u16string AnsiToWide(std::string_view bytes);

// UTF-16 to the 8-bit code page; a character without a form becomes '?'.
std::string WideToAnsi(std::u16string_view text);

// The 8-bit form of one UTF-16 unit, or -1 when it has none.
int WideCharToAnsi(char16_t ch);

// UTF-8 to UTF-16 and back.
using platform::Utf8ToWide;
using platform::WideToUtf8;
