#pragma once
// Numbers read from and written to title texts, always in the C locale whatever the
// process locale is. A number is read from the leading numeric part of a text: white space,
// a sign, digits with at most one decimal point, and an exponent introduced by E, e, D or d.
// Hexadecimal floats, "inf" and "nan" are not numbers here.

#include <cstdint>
#include <string>
#include <string_view>

// The value of the leading numeric part of `text`; 0 when there is none. `consumed`, when
// given, receives the count of characters that formed the number (0 when there was none).
double ParseLeadingNumber(std::u16string_view text, std::size_t* consumed = nullptr);

// The value of the leading decimal integer of `text` (white space, a sign, digits), 0 when
// there is none; values beyond the 64-bit range are held at its ends.
std::int64_t ParseLeadingInteger(std::u16string_view text, std::size_t* consumed = nullptr);

// "%lld" of the value.
std::u16string FormatInteger(std::int64_t value);

// "%.<decimals>f" of the value with trailing zeros removed; the point stays when every
// decimal was 0 ("3.").
std::u16string FormatRealTrimmed(double value, int decimals = 6);

// "%e" of the value.
std::u16string FormatRealExponent(double value);
