#include <array>

#include "model/Utilities.h"

namespace {

struct AccentPair {
  char16_t from;
  char16_t to;
};

// Accented and special characters and the small letter that replaces them in identifiers
// made from titles' names.
constexpr AccentPair kAccents[] = {
    {0x00E1, u'a'},  // á
    {0x00C1, u'a'},  // Á
    {0x00E9, u'e'},  // é
    {0x00C9, u'e'},  // É
    {0x00ED, u'i'},  // í
    {0x00CD, u'i'},  // Í
    {0x00F3, u'o'},  // ó
    {0x00D3, u'o'},  // Ó
    {0x00FA, u'u'},  // ú
    {0x00DA, u'u'},  // Ú
    {0x00FD, u'y'},  // ý
    {0x00DD, u'y'},  // Ý
    {0x00E2, u'a'},  // â
    {0x00C2, u'a'},  // Â
    {0x00EA, u'e'},  // ê
    {0x00CA, u'e'},  // Ê
    {0x00EE, u'i'},  // î
    {0x00CE, u'i'},  // Î
    {0x00F4, u'o'},  // ô
    {0x00D4, u'o'},  // Ô
    {0x00FB, u'u'},  // û
    {0x00DB, u'u'},  // Û
    {0x00E0, u'a'},  // à
    {0x00C0, u'a'},  // À
    {0x00E8, u'e'},  // è
    {0x00C8, u'e'},  // È
    {0x00EC, u'i'},  // ì
    {0x00CC, u'i'},  // Ì
    {0x00F2, u'o'},  // ò
    {0x00D2, u'o'},  // Ò
    {0x00F9, u'u'},  // ù
    {0x00D9, u'u'},  // Ù
    {0x00E3, u'a'},  // ã
    {0x00C3, u'a'},  // Ã
    {0x00F1, u'n'},  // ñ
    {0x00D1, u'n'},  // Ñ
    {0x00F5, u'o'},  // õ
    {0x00D5, u'o'},  // Õ
    {0x00E4, u'a'},  // ä
    {0x00C4, u'a'},  // Ä
    {0x00EB, u'e'},  // ë
    {0x00CB, u'e'},  // Ë
    {0x00EF, u'i'},  // ï
    {0x00CF, u'i'},  // Ï
    {0x00F6, u'o'},  // ö
    {0x00D6, u'o'},  // Ö
    {0x00FC, u'u'},  // ü
    {0x00DC, u'u'},  // Ü
    {0x00FF, u'y'},  // ÿ
    {0x00A1, u'x'},  // ¡
    {0x00BF, u'x'},  // ¿
    {0x00E7, u'c'},  // ç
    {0x00C7, u'c'},  // Ç
    {0x0153, u'_'},  // œ
    {0x00DF, u's'},  // ß
    {0x00F8, u'o'},  // ø
    {0x00D8, u'o'},  // Ø
    {0x00E5, u'a'},  // å
    {0x00E6, u'_'},  // æ
    {0x00C6, u'_'},  // Æ
    {0x00F0, u'd'},  // ð
    {0x00D0, u'd'},  // Ð
    {0x00DE, u'p'},  // Þ
    {0x00FE, u'p'},  // þ
    {0x00AB, u'x'},  // «
    {0x00BB, u'x'},  // »
    {0x00A2, u'c'},  // ¢
    {0x00A3, u'l'},  // £
    {0x00A5, u'y'},  // ¥
    {0x00F7, u'x'},  // ÷
    {0x00B0, u'x'},  // °
    {0x00AC, u'x'},  // ¬
    {0x00B1, u'x'},  // ±
    {0x00D7, u'x'},  // ×
    {0x00B5, u'u'},  // µ
    {0x00A9, u'c'},  // ©
    {0x00AE, u'r'},  // ®
    {0x2122, u'c'},  // ™
    {0x00B6, u'c'},  // ¶
    {0x2022, u'c'},  // •
    {0x00A7, u'c'},  // §
    {0x2013, u'c'},  // –
    {0x2014, u'c'},  // —
};
static_assert(std::size(kAccents) == 83);

}  // namespace

char16_t AccentReplacement(char16_t ch) {
  for (const AccentPair& pair : kAccents)
    if (pair.from == ch) return pair.to;
  return 0;
}

bool SanitizeIdentifierBuffer(std::u16string& buffer) {
  bool changed = false;
  for (char16_t& ch : buffer) {
    if (char16_t to = AccentReplacement(ch)) {
      ch = to;
      changed = true;
    }
  }
  return changed;
}

std::u16string SanitizeIdentifier(std::u16string_view text) {
  std::u16string out(text);
  SanitizeIdentifierBuffer(out);
  return out;
}
