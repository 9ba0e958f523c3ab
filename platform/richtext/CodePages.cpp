/*
 * Turns bytes of RTF text into UTF-16 by Windows code page, and picks that code page from a font's
 * charset and face. DecodeBytes chooses among three decoders: a built-in table for Windows-1252
 * (also used for code pages 0 and 1), the Symbol font's table for kSymbolCodePage, and iconv for
 * everything else. The iconv converters are opened once per code page, cached for the life of the
 * process and guarded by one mutex. TextCodePage gives a symbol-charset font the Symbol table
 * unless its face is a dingbat font; otherwise CodePageOfCharset maps the charset.
 */
#include "platform/richtext/CodePages.h"

#include <iconv.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <string>

namespace platform::richtext {
namespace {

// Windows-1252's 0x80-0x9F; 0 marks the five bytes it leaves undefined.
constexpr char16_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The Symbol font's characters 0x20-0xFF (Unicode's public mapping of the Adobe Symbol
// encoding, with the font's euro at 0xA0 and its bracket and arrow pieces mapped to the
// Unicode characters for them rather than to private-use ones).
constexpr char16_t kSymbol[224] = {
    0x0020, 0x0021, 0x2200, 0x0023, 0x2203, 0x0025, 0x0026, 0x220D, 0x0028, 0x0029, 0x2217, 0x002B, 0x002C, 0x2212,
    0x002E, 0x002F, 0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F, 0x2245, 0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393, 0x0397, 0x0399,
    0x03D1, 0x039A, 0x039B, 0x039C, 0x039D, 0x039F, 0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9,
    0x039E, 0x03A8, 0x0396, 0x005B, 0x2234, 0x005D, 0x22A5, 0x005F, 0x203E, 0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5,
    0x03C6, 0x03B3, 0x03B7, 0x03B9, 0x03D5, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF, 0x03C0, 0x03B8, 0x03C1, 0x03C3,
    0x03C4, 0x03C5, 0x03D6, 0x03C9, 0x03BE, 0x03C8, 0x03B6, 0x007B, 0x007C, 0x007D, 0x223C, 0xFFFD, 0xFFFD, 0xFFFD,
    0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD,
    0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD,
    0xFFFD, 0xFFFD, 0x20AC, 0x03D2, 0x2032, 0x2264, 0x2044, 0x221E, 0x0192, 0x2663, 0x2666, 0x2665, 0x2660, 0x2194,
    0x2190, 0x2191, 0x2192, 0x2193, 0x00B0, 0x00B1, 0x2033, 0x2265, 0x00D7, 0x221D, 0x2202, 0x2022, 0x00F7, 0x2260,
    0x2261, 0x2248, 0x2026, 0x23D0, 0x23AF, 0x21B5, 0x2135, 0x2111, 0x211C, 0x2118, 0x2297, 0x2295, 0x2205, 0x2229,
    0x222A, 0x2283, 0x2287, 0x2284, 0x2282, 0x2286, 0x2208, 0x2209, 0x2220, 0x2207, 0x00AE, 0x00A9, 0x2122, 0x220F,
    0x221A, 0x22C5, 0x00AC, 0x2227, 0x2228, 0x21D4, 0x21D0, 0x21D1, 0x21D2, 0x21D3, 0x22C4, 0x2329, 0x00AE, 0x00A9,
    0x2122, 0x2211, 0x239B, 0x239C, 0x239D, 0x23A1, 0x23A2, 0x23A3, 0x23A7, 0x23A8, 0x23A9, 0x23AA, 0xFFFD, 0x232A,
    0x222B, 0x2320, 0x23AE, 0x2321, 0x239E, 0x239F, 0x23A0, 0x23A4, 0x23A5, 0x23A6, 0x23AB, 0x23AC, 0x23AD, 0xFFFD,
};

// Maps each byte through SymbolChar, so the output has exactly one UTF-16 unit per input byte.
std::u16string DecodeSymbol(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  for (const char c : bytes) out += SymbolChar(static_cast<unsigned char>(c));
  return out;
}

// Fonts of the symbol character set whose characters are not the Symbol font's.
constexpr std::u16string_view kDingbatFaces[] = {u"wingdings", u"webdings", u"marlett", u"zapf dingbats",
                                                 u"zapfdingbats"};

// Bytes outside 0x80-0x9F map to the code point of the same value, since Windows-1252 agrees with
// Latin-1 there: 0xE9 becomes U+00E9. 0x81, a zero entry, becomes U+FFFD.
std::u16string Decode1252(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x80 && b < 0xA0) {
      out += kCp1252High[b - 0x80] ? kCp1252High[b - 0x80] : u'\uFFFD';
    } else {
      out += static_cast<char16_t>(b);
    }
  }
  return out;
}

// Decodes through an iconv converter cached per code page. The mutex guards both the map and the
// converter's shift state, so only one call uses a converter at a time.
std::u16string DecodeIconv(std::string_view bytes, int codepage) {
  // Converters live as long as the process; held through a pointer so that none is torn down
  // while another static's destructor may still decode.
  static std::mutex mutex;
  static auto& converters = *new std::map<int, iconv_t>;
  std::lock_guard lock(mutex);
  auto it = converters.find(codepage);
  if (it == converters.end()) {
    // Code pages 65001 and 10000 get the names iconv knows them by. Any other number becomes "CP"
    // plus its digits, e.g. 1251 gives "CP1251".
    const std::string name = codepage == 65001   ? std::string("UTF-8")
                             : codepage == 10000 ? std::string("MACINTOSH")
                                                 : "CP" + std::to_string(codepage);
    // A failed iconv_open is cached too, as (iconv_t)-1, so an unknown code page is not tried
    // again on each call.
    it = converters.emplace(codepage, iconv_open("UTF-16LE", name.c_str())).first;
  }
  // A code page iconv cannot open falls back to the Windows-1252 table rather than failing.
  if (it->second == reinterpret_cast<iconv_t>(-1)) return Decode1252(bytes);
  iconv_t cd = it->second;
  // Resets the converter's shift state so that a stateful encoding does not carry over from the
  // previous call.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  std::u16string out;
  // iconv takes a non-const input pointer, hence the copy.
  std::string input(bytes);
  char* in = input.data();
  std::size_t in_left = input.size();
  char16_t buffer[256];
  // Converts in chunks of 256 UTF-16 units. E2BIG only means the chunk filled, so the loop keeps
  // what was produced and goes on.
  while (in_left > 0) {
    char* out_ptr = reinterpret_cast<char*>(buffer);
    std::size_t out_left = sizeof buffer;
    const std::size_t result = iconv(cd, &in, &in_left, &out_ptr, &out_left);
    // The output is UTF-16LE at two bytes a unit, so the bytes written divided by two is the count
    // of units to keep.
    out.append(buffer, (sizeof buffer - out_left) / 2);
    if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
      // An invalid or incomplete sequence: one replacement character, then go on.
      out += u'\uFFFD';
      // Skipping exactly one byte guarantees progress, so a bad sequence cannot stall the loop.
      // The reset then clears any partial state the failure left.
      ++in;
      --in_left;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  return out;
}

}  // namespace

// Bytes below 0x20 pass through as themselves. The table starts at 0x20, so byte 0x41 reads
// kSymbol[0x21].
char16_t SymbolChar(unsigned char byte) { return byte < 0x20 ? byte : kSymbol[byte - 0x20]; }

// Only charset 2 qualifies. The face is lowered in ASCII only and matched by prefix, so a face
// such as "Wingdings 2" also counts as a dingbat font and falls back to the document's code page.
bool HasSymbolLayout(std::u16string_view face, int charset) {
  if (charset != 2) return false;
  std::u16string lower(face);
  for (char16_t& c : lower) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  for (const std::u16string_view dingbats : kDingbatFaces) {
    if (lower.starts_with(dingbats)) return false;
  }
  return true;
}

int TextCodePage(std::u16string_view face, int charset, int document_codepage) {
  return HasSymbolLayout(face, charset) ? kSymbolCodePage : CodePageOfCharset(charset, document_codepage);
}

// Charsets not listed, including 1 and 2, take the document's code page. A listed one ignores it:
// charset 204 gives 1251 whatever the document declares.
int CodePageOfCharset(int charset, int document_codepage) {
  switch (charset) {
    case 0: return 1252;
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    default: return document_codepage;
  }
}

// Code pages 0 and 1 are decoded exactly as 1252 is, without iconv.
std::u16string DecodeBytes(std::string_view bytes, int codepage) {
  if (codepage == 1252 || codepage == 0 || codepage == 1) return Decode1252(bytes);
  if (codepage == kSymbolCodePage) return DecodeSymbol(bytes);
  return DecodeIconv(bytes, codepage);
}

}  // namespace platform::richtext
