/*
 * Parses numbers by scanning by hand and calling std::from_chars, and formats them through
 * FormatText. The parsers copy the accepted characters into a plain ASCII buffer, hold
 * out-of-range results at the ends of the range, and report through consumed how far they read.
 */
#include "model/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "model/TextFormat.h"

namespace {

// The same set as C isspace in the C locale: space, tab, LF, VT, FF and CR.
bool IsCSpace(char16_t ch) { return ch == u' ' || (ch >= u'\t' && ch <= u'\r'); }
bool IsDigit(char16_t ch) { return ch >= u'0' && ch <= u'9'; }

}  // namespace

double ParseLeadingNumber(std::u16string_view text, std::size_t* consumed) {
  if (consumed) *consumed = 0;
  std::size_t i = 0;
  while (i < text.size() && IsCSpace(text[i])) ++i;
  std::string ascii;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) ascii += char(text[i++]);
  std::size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) {
    ascii += char(text[i++]);
    ++digits;
  }
  if (i < text.size() && text[i] == u'.') {
    ascii += '.';
    ++i;
    while (i < text.size() && IsDigit(text[i])) {
      ascii += char(text[i++]);
      ++digits;
    }
  }
  // A digit is needed on either side of the point: ".5" and "5." are numbers, while "." and "-"
  // give 0 with nothing consumed.
  if (digits == 0) return 0;
  std::size_t end = i;
  // D and d are turned into e for from_chars. Example: "  -1.5D3x" builds "-1.5e3", returns -1500
  // and consumes 8, a count that includes the leading white space.
  if (i < text.size() && (text[i] == u'e' || text[i] == u'E' || text[i] == u'd' || text[i] == u'D')) {
    std::size_t j = i + 1;
    std::string exponent = "e";
    if (j < text.size() && (text[j] == u'+' || text[j] == u'-')) exponent += char(text[j++]);
    const std::size_t exponent_start = j;
    while (j < text.size() && IsDigit(text[j])) exponent += char(text[j++]);
    // An exponent letter without digits is not part of the number.
    if (j > exponent_start) {
      ascii += exponent;
      end = j;
    }
  }
  const char* first = ascii.data();
  // from_chars rejects a leading plus sign, so the plus is skipped in the buffer.
  if (*first == '+') ++first;
  double value = 0;
  const auto [ptr, error] = std::from_chars(first, ascii.data() + ascii.size(), value);
  (void)ptr;
  if (error == std::errc::result_out_of_range) {
    // Overflow gives the largest magnitude with its sign, underflow gives zero.
    std::size_t e = ascii.find('e');
    const bool negative_exponent = e != std::string::npos && e + 1 < ascii.size() && ascii[e + 1] == '-';
    const bool negative = ascii[0] == '-';
    // Example: "1e999" gives the largest double and "-1e999" its negative; "1e-999" gives 0 and
    // "-1e-999" gives negative zero.
    value = negative_exponent ? 0.0 : std::numeric_limits<double>::infinity();
    if (negative) value = -value;
    if (std::isinf(value)) value = negative ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max();
  }
  if (consumed) *consumed = end;
  return value;
}

std::int64_t ParseLeadingInteger(std::u16string_view text, std::size_t* consumed) {
  if (consumed) *consumed = 0;
  std::size_t i = 0;
  while (i < text.size() && IsCSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  const std::size_t start = i;
  constexpr std::uint64_t kLimit = std::uint64_t(std::numeric_limits<std::int64_t>::max());
  std::uint64_t magnitude = 0;
  bool overflow = false;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    const unsigned digit = unsigned(text[i] - u'0');
    // Lets the magnitude reach 2^63 so that the most negative value still fits; past that, the
    // remaining digits are consumed but ignored.
    if (magnitude > (kLimit + 1 - digit) / 10) overflow = true;
    if (!overflow) magnitude = magnitude * 10 + digit;
  }
  if (i == start) return 0;
  if (consumed) *consumed = i;
  if (negative) {
    // Example: "-9223372036854775808" reaches a magnitude of 2^63 and returns the minimum through
    // this branch instead of by negation.
    if (overflow || magnitude > kLimit) return std::numeric_limits<std::int64_t>::min();
    return -std::int64_t(magnitude);
  }
  if (overflow || magnitude > kLimit) return std::numeric_limits<std::int64_t>::max();
  return std::int64_t(magnitude);
}

std::u16string FormatInteger(std::int64_t value) { return FormatText(u"%lld", {static_cast<long long>(value)}); }

std::u16string FormatRealTrimmed(double value, int decimals) {
  std::u16string text = FormatText(u"%.*f", {decimals, value});
  // Trims only after a point, so "30" from zero decimals keeps its zero. With 2 decimals, 3.10
  // gives "3.1" and 3.00 gives "3.".
  if (text.find(u'.') != std::u16string::npos) {
    while (!text.empty() && text.back() == u'0') text.pop_back();
  }
  return text;
}

std::u16string FormatRealExponent(double value) { return FormatText(u"%e", {value}); }
