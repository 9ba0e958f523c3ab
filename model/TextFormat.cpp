/*
 * Implements printf-style formatting into UTF-16 by scanning the format once, parsing each
 * directive into a Spec and taking arguments in order from the list. Integers and reals become
 * ASCII digits through to_chars, so no locale applies, and are then widened. AppendPadded applies
 * width and justification to every converted field. A directive whose argument is missing or of
 * the wrong kind is copied raw and does not consume the argument, so the next directive sees it.
 */
#include "model/TextFormat.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// One parsed directive: precision -1 means none was given, and conv holds the conversion
// character.
struct Spec {
  bool left = false, plus = false, space = false, zero = false, alt = false;
  int width = 0;
  int precision = -1;
  char16_t conv = 0;
};

// Widens byte by byte, so only ASCII input maps to the intended characters.
void AppendAscii(std::u16string& out, std::string_view s) {
  for (char c : s) out.push_back(static_cast<unsigned char>(c));
}

// Pads a converted field to its width. Zero padding goes after the sign and any 0x prefix.
void AppendPadded(std::u16string& out, std::u16string body, const Spec& spec, bool numeric) {
  // A body at least as wide as the field is written whole, never cut.
  const int len = static_cast<int>(body.size());
  if (len >= spec.width) {
    out += body;
    return;
  }
  const int pad = spec.width - len;
  if (spec.left) {
    out += body;
    out.append(pad, u' ');
  } else if (spec.zero && numeric) {
    std::size_t prefix = 0;
    if (!body.empty() && (body[0] == u'-' || body[0] == u'+' || body[0] == u' ')) prefix = 1;
    if (body.size() >= prefix + 2 && body[prefix] == u'0' && (body[prefix + 1] == u'x' || body[prefix + 1] == u'X'))
      prefix += 2;
    body.insert(prefix, pad, u'0');
    out += body;
  } else {
    out.append(pad, u' ');
    out += body;
  }
}

std::u16string FormatInteger(long long value, const Spec& spec) {
  const bool is_signed = spec.conv == u'd' || spec.conv == u'i';
  unsigned long long magnitude;
  bool negative = false;
  if (is_signed) {
    negative = value < 0;
    // Negating in unsigned arithmetic gives the magnitude of the most negative long long without
    // signed overflow.
    magnitude = negative ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  } else {
    // Unsigned conversions see the 32-bit value, as on the platform the texts come from,
    // unless the value needs more bits.
    magnitude = static_cast<unsigned long long>(value);
    // E.g. -1 with %x gives ffffffff, while a value below INT32_MIN keeps all 64 bits.
    if (value < 0 && value >= INT32_MIN) magnitude &= 0xFFFFFFFFull;
  }
  int base = 10;
  if (spec.conv == u'x' || spec.conv == u'X') base = 16;
  if (spec.conv == u'o') base = 8;
  // 72 chars comfortably hold the 22 octal digits of a 64-bit value.
  char digits[72];
  auto res = std::to_chars(digits, digits + sizeof digits, magnitude, base);
  std::string d(digits, res.ptr);
  if (spec.conv == u'X')
    for (char& c : d) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (spec.precision >= 0) {
    // As in printf, precision 0 with value 0 prints no digits; otherwise precision pads with
    // leading zeros, e.g. %.3d of 7 gives 007.
    if (spec.precision == 0 && magnitude == 0) d.clear();
    if (static_cast<int>(d.size()) < spec.precision) d = std::string(spec.precision - d.size(), '0') + d;
  }
  std::string prefix;
  if (negative)
    prefix = "-";
  else if (is_signed && spec.plus)
    prefix = "+";
  else if (is_signed && spec.space)
    prefix = " ";
  // The 0x prefix comes only for nonzero hex; for octal, '#' adds a leading 0 only when absent, so
  // %#.0o of 0 still yields "0".
  if (spec.alt && magnitude != 0 && base == 16) prefix += spec.conv == u'X' ? "0X" : "0x";
  if (spec.alt && base == 8 && (d.empty() || d[0] != '0')) d = "0" + d;
  std::u16string out;
  AppendAscii(out, prefix + d);
  return out;
}

std::u16string FormatReal(double value, const Spec& spec) {
  std::string s;
  // F, E and G select upper case for the whole result, including NAN and INF.
  const bool upper = spec.conv == u'E' || spec.conv == u'G' || spec.conv == u'F';
  if (std::isnan(value)) {
    s = upper ? "NAN" : "nan";
    // A NaN with its sign bit set keeps a leading minus.
    if (std::signbit(value)) s = "-" + s;
  } else if (std::isinf(value)) {
    s = value < 0 ? "-" : "";
    s += upper ? "INF" : "inf";
  } else {
    // Default precision is 6; %g with precision 0 uses 1 significant digit, as printf does.
    const int precision = spec.precision < 0 ? 6 : spec.precision;
    std::chars_format fmt = std::chars_format::fixed;
    char16_t c = spec.conv;
    if (c == u'e' || c == u'E') fmt = std::chars_format::scientific;
    if (c == u'g' || c == u'G') fmt = std::chars_format::general;
    // The buffer doubles until to_chars fits, since fixed format of a large double can need over
    // 300 digits.
    std::vector<char> buf(400);
    std::to_chars_result res;
    for (;;) {
      res = std::to_chars(buf.data(), buf.data() + buf.size(), value, fmt,
                          (c == u'g' || c == u'G') ? (precision == 0 ? 1 : precision) : precision);
      if (res.ec == std::errc()) break;
      buf.resize(buf.size() * 2);
    }
    s.assign(buf.data(), res.ptr);
    // printf writes at least two exponent digits; to_chars does too. %#g keeps trailing zeros,
    // which to_chars drops; that form is not used by the player's texts.
    if (upper)
      for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // The plus and space flags add a sign only to results that don't already start with '-'.
    if (!s.empty() && s[0] != '-') {
      if (spec.plus)
        s = "+" + s;
      else if (spec.space)
        s = " " + s;
    }
  }
  std::u16string out;
  AppendAscii(out, s);
  return out;
}

}  // namespace

std::u16string FormatText(std::u16string_view format, std::initializer_list<FormatArg> args) {
  std::u16string out;
  out.reserve(format.size() + 16);
  auto next = args.begin();
  const std::size_t n = format.size();
  for (std::size_t i = 0; i < n;) {
    char16_t ch = format[i];
    if (ch != u'%') {
      out.push_back(ch);
      ++i;
      continue;
    }
    const std::size_t start = i++;
    if (i < n && format[i] == u'%') {
      out.push_back(u'%');
      ++i;
      continue;
    }
    Spec spec;
    for (; i < n; ++i) {
      char16_t f = format[i];
      if (f == u'-')
        spec.left = true;
      else if (f == u'+')
        spec.plus = true;
      else if (f == u' ')
        spec.space = true;
      else if (f == u'0')
        spec.zero = true;
      else if (f == u'#')
        spec.alt = true;
      else
        break;
    }
    // A '*' takes the next Int argument, clamped to ±4096; when the next argument isn't an Int,
    // nothing is consumed and the target keeps its value. Written digits are capped at 4096 as
    // they are read.
    auto read_number = [&](int& target) {
      if (i < n && format[i] == u'*') {
        ++i;
        if (next != args.end() && next->kind() == FormatArg::Kind::Int) {
          long long v = (next++)->Int();
          target = static_cast<int>(std::clamp<long long>(v, -4096, 4096));
        }
        return;
      }
      int v = 0;
      bool any = false;
      while (i < n && format[i] >= u'0' && format[i] <= u'9') {
        v = std::min(v * 10 + (format[i] - u'0'), 4096);
        ++i;
        any = true;
      }
      if (any) target = v;
    };
    read_number(spec.width);
    // A negative '*' width means left justification, as in printf.
    if (spec.width < 0) {
      spec.left = true;
      spec.width = -spec.width;
    }
    if (i < n && format[i] == u'.') {
      ++i;
      // A bare '.' means precision 0, and a negative '*' precision stays below zero, meaning none.
      spec.precision = 0;
      read_number(spec.precision);
    }
    // Length modifiers are skipped, since every Int argument already holds a long long.
    while (i < n && (format[i] == u'h' || format[i] == u'l' || format[i] == u'z' || format[i] == u'L' ||
                     format[i] == u'I' || format[i] == u'w'))
      ++i;
    // A directive cut off by the end of the format is copied raw.
    if (i >= n) {
      out.append(format.substr(start));
      break;
    }
    spec.conv = format[i++];
    const std::u16string_view raw = format.substr(start, i - start);
    const FormatArg* arg = next != args.end() ? &*next : nullptr;
    switch (spec.conv) {
      case u'd':
      case u'i':
      case u'u':
      case u'x':
      case u'X':
      case u'o':
        if (!arg || arg->kind() != FormatArg::Kind::Int) {
          out.append(raw);
          break;
        }
        ++next;
        AppendPadded(out, FormatInteger(arg->Int(), spec), spec, true);
        break;
      case u'f':
      case u'F':
      case u'e':
      case u'E':
      case u'g':
      case u'G': {
        if (!arg || arg->kind() == FormatArg::Kind::Text) {
          out.append(raw);
          break;
        }
        ++next;
        // An Int argument is accepted by the real conversions and converted to double.
        double v = arg->kind() == FormatArg::Kind::Real ? arg->Real() : static_cast<double>(arg->Int());
        // NaN and infinity are padded as non-numeric, so they get spaces, never zeros.
        AppendPadded(out, FormatReal(v, spec), spec, std::isfinite(v));
        break;
      }
      case u'c':
        if (!arg || arg->kind() != FormatArg::Kind::Int) {
          out.append(raw);
          break;
        }
        ++next;
        // The Int is narrowed to a single UTF-16 unit.
        AppendPadded(out, std::u16string(1, static_cast<char16_t>(arg->Int())), spec, false);
        break;
      case u's':
      case u'S': {
        if (!arg || arg->kind() != FormatArg::Kind::Text) {
          out.append(raw);
          break;
        }
        ++next;
        std::u16string_view t = arg->Text();
        // Precision limits %s to that many UTF-16 units.
        if (spec.precision >= 0 && static_cast<std::size_t>(spec.precision) < t.size()) t = t.substr(0, spec.precision);
        AppendPadded(out, std::u16string(t), spec, false);
        break;
      }
      // Unknown conversions such as %p are copied raw without consuming an argument.
      default: out.append(raw); break;
    }
  }
  return out;
}
