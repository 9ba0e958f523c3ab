// Texts of variables: RAND and VAR expressions, legal names, dates and times.
#include <algorithm>
#include <limits>

#include "model/CWObject.h"
#include "model/NumberText.h"
#include "model/StringResource.h"
#include "model/TextFormat.h"
#include "model/TitleData.h"
#include "model/TitleRandom.h"
#include "model/Utilities.h"
#include "model/Variable.h"
#include "platform/system/LocaleFormat.h"

namespace {

// Only the space character is trimmed; tabs and other blanks stay.
std::u16string_view TrimSpaces(std::u16string_view text) {
  while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
  return text;
}

// Lower case by fixed offsets: ASCII, Latin-1 capitals except the multiplication sign, Greek
// capitals without the gap at 0x3A2, and two Cyrillic ranges. Every other character stays as it
// is, so capitals in other blocks, such as Latin Extended, do not match their small letters.
char16_t FoldCase(char16_t ch) {
  if (ch >= u'A' && ch <= u'Z') return char16_t(ch + 32);
  if (ch >= 0xC0 && ch <= 0xDE && ch != 0xD7) return char16_t(ch + 32);
  if (ch >= 0x391 && ch <= 0x3AB && ch != 0x3A2) return char16_t(ch + 32);  // Greek
  if (ch >= 0x410 && ch <= 0x42F) return char16_t(ch + 32);                 // Cyrillic
  if (ch >= 0x400 && ch <= 0x40F) return char16_t(ch + 80);
  return ch;
}

// Letters and digits as the name rules see them: ASCII, Latin-1 letters, and the letters
// and digits of the common scripts beyond.
bool IsLetterOrDigit(char16_t ch) {
  if ((ch >= u'0' && ch <= u'9') || (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z')) return true;
  if (ch < 0xAA) return false;
  // Within Latin-1 only ª, µ, º and the letters from 0xC0 count; the multiplication and division
  // signs do not.
  if (ch <= 0xFF) return ch == 0xAA || ch == 0xB5 || ch == 0xBA || (ch >= 0xC0 && ch != 0xD7 && ch != 0xF7);
  if (ch <= 0x24F) return true;                                                      // Latin extended
  if (ch >= 0x370 && ch <= 0x3FF) return ch >= 0x386 && ch != 0x387 && ch != 0x3F6;  // Greek
  if (ch >= 0x400 && ch <= 0x52F) return ch <= 0x481 || ch >= 0x48A;                 // Cyrillic
  if (ch >= 0x531 && ch <= 0x587) return true;                                       // Armenian
  if (ch >= 0x5D0 && ch <= 0x5EA) return true;                                       // Hebrew
  if (ch >= 0x620 && ch <= 0x64A) return true;                                       // Arabic letters
  if (ch >= 0x660 && ch <= 0x669) return true;                                       // Arabic digits
  if (ch >= 0x900 && ch <= 0xDFF) return true;                                       // Indic scripts
  if (ch >= 0xE01 && ch <= 0xE30) return true;                                       // Thai
  if (ch >= 0x1E00 && ch <= 0x1FFF) return true;                                     // Latin and Greek additions
  if (ch >= 0x3041 && ch <= 0x30FF) return ch != 0x30FB;                             // kana
  if (ch >= 0x3400 && ch <= 0x9FFF) return true;                                     // CJK ideographs
  if (ch >= 0xAC00 && ch <= 0xD7A3) return true;                                     // Hangul
  // Fullwidth digits, capitals and small letters; the punctuation between them is excluded.
  if (ch >= 0xFF10 && ch <= 0xFF5A) return (ch <= 0xFF19) || (ch >= 0xFF21 && ch <= 0xFF3A) || ch >= 0xFF41;
  return false;
}

// The kind word that names an object in generated variable names.
std::u16string KindWord(const CBaseObject& object) {
  std::uint32_t id = 0;
  // A content object with an element tag is named by its element; any other object is named by its
  // own tag. An unlisted kind gives an empty word, and the generated name then starts with '_'.
  if (const auto* content = dynamic_cast<const CCWObject*>(&object); content && content->GetElementTag()) {
    const ObjectTag element = content->GetElementTag();
    if (element == tags::CHKB) id = 32391;
    if (element == tags::COMB) id = 32388;
    if (element == tags::RADO) id = 32387;
    if (element == tags::LIST) id = 32389;
    if (element == tags::ENTY) id = 32386;
  } else {
    const ObjectTag tag = object.GetTag();
    if (tag == tags::TSEC) id = 32343;
    if (tag == tags::RGRP) id = 32390;
    if (tag == tags::TEST) id = 32216;
    if (tag == tags::OQST) id = 32392;
  }
  return id ? LoadStringResource(id) : std::u16string();
}

// One pass of the name rules; false when a letter beyond Latin-1 was met.
bool ApplyNameRules(std::u16string& name, bool replace_wide_letters) {
  SanitizeIdentifierBuffer(name);
  for (char16_t& ch : name) {
    // When wide letters are not replaced, the pass stops at the first one and returns false; the
    // caller then throws away the partly changed name.
    if (!IsLetterOrDigit(ch)) {
      ch = u'_';
    } else if (ch > 0xFF) {
      if (!replace_wide_letters) return false;
      ch = u'_';
    }
  }
  return true;
}

}  // namespace

bool EqualsVariableName(std::u16string_view a, std::u16string_view b) {
  // Folding never changes the length, so names of different lengths can never be equal.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  }
  return true;
}

std::u16string FoldedVariableName(std::u16string_view name) {
  // Uses the same per-character fold as EqualsVariableName, so the result can serve as a map key
  // for names that compare equal.
  std::u16string folded(name);
  for (char16_t& ch : folded) ch = FoldCase(ch);
  return folded;
}

bool IsRandExpression(std::u16string_view text) {
  text = TrimSpaces(text);
  // The prefix is case-sensitive and checked after trimming, so " RAND(1,2) " passes and
  // "rand(1,2)" fails.
  if (text.substr(0, 5) != u"RAND(") return false;
  if (text.find(u',') == std::u16string_view::npos) return false;
  // The first ')' must be the last character: "RAND(1,(2))" fails because its first ')' is at
  // index 9 of 11 characters.
  return text.find(u')') == text.size() - 1;
}

bool ParseRandArguments(std::u16string_view text, std::u16string& a, std::u16string& b) {
  if (!IsRandExpression(text)) return false;
  text = TrimSpaces(text);
  const std::size_t comma = text.find(u',');
  const std::size_t close = text.find(u')');
  if (comma > close) return false;
  // 5 is the length of "RAND(", so a runs from just after it up to the comma.
  a = TrimSpaces(text.substr(5, comma - 5));
  b = TrimSpaces(text.substr(comma + 1, close - comma - 1));
  return true;
}

std::u16string EvaluateRand(std::u16string_view text) {
  std::u16string a_text;
  std::u16string b_text;
  if (!ParseRandArguments(text, a_text, b_text)) return u"0";
  // Clamping to the 32-bit range keeps b - a + 1 from overflowing the 64-bit arithmetic below.
  auto to_int = [](const std::u16string& digits) {
    const std::int64_t value = ParseLeadingInteger(digits);
    return std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                    std::numeric_limits<std::int32_t>::max());
  };
  const std::int64_t a = to_int(a_text);
  const std::int64_t b = to_int(b_text);
  // RAND(1,6) gives a range of 6, so the result is 1 plus a remainder from 0 to 5, that is 1 to 6.
  const std::int64_t range = b - a + 1;
  // An empty range (b = a - 1) has no draw to make: it gives a.
  if (range == 0) return FormatInteger(a);
  // The remainder takes the sign of the draw, which is never negative.
  return FormatInteger(a + NextTitleRandom() % range);
}

std::shared_ptr<CVariable> ResolveVarReference(CTitleData& title, std::u16string_view text) {
  text = TrimSpaces(text);
  // "var()" is the shortest possible text, with 5 characters; the name lies between "var(" and the
  // final ')'.
  if (text.size() < 5 || text.back() != u')') return nullptr;
  // The prefix is compared ignoring case, so "VAR(" and "Var(" match too.
  if (!EqualsVariableName(text.substr(0, 4), u"var(")) return nullptr;
  const std::u16string_view name = TrimSpaces(text.substr(4, text.size() - 5));
  return title.FindVariableByName(name, nullptr, u"");
}

std::u16string BuildVariableName(std::u16string_view text, const CBaseObject* object, std::u16string_view suffix) {
  // The text is cut to the longest legal name before the rules run.
  std::u16string name(text.substr(0, kMaxVariableNameLength));
  // A name whose letters all lie within Latin-1 keeps its own text.
  if (!ApplyNameRules(name, false)) {
    const std::u16string word = object ? KindWord(*object) : std::u16string(u"Var");
    const long id = object ? long(object->GetId()) : 0L;
    // For an object with id 12, kind word W and suffix "_x", the name is "W_12_x"; without an
    // object the word is "Var" and the id is 0.
    name = FormatText(u"%s_%ld%s", {word, id, suffix});
    // Cut again, since the kind word and suffix may make the name too long.
    if (name.size() > kMaxVariableNameLength) name.resize(kMaxVariableNameLength);
    // A kind word with letters of its own beyond Latin-1 runs the rules only once more.
    ApplyNameRules(name, true);
  }
  return name;
}

std::u16string FormatDateText(std::int64_t seconds) {
  std::u16string date = platform::LocaleLongDate(seconds);
  const std::u16string weekday = platform::LocaleWeekdayName(seconds);
  if (!weekday.empty()) {
    const std::size_t at = date.find(weekday);
    if (at != std::u16string::npos) {
      std::size_t end = at + weekday.size();
      // Removes the weekday and up to two following spaces or commas: "Monday, March 3" becomes
      // "March 3".
      for (int i = 0; i < 2 && end < date.size() && (date[end] == u' ' || date[end] == u','); ++i) ++end;
      date.erase(at, end - at);
    }
  }
  // A date that is empty or only spaces gives an empty text.
  const std::size_t first = date.find_first_not_of(u' ');
  return first == std::u16string::npos ? std::u16string() : date.substr(first);
}

std::u16string FormatTimeText(std::int64_t seconds) {
  std::u16string time = platform::LocaleLongTime(seconds);
  const char16_t separator = GetTimeSeparator();
  const std::size_t first = time.find(separator);
  // A time with fewer than two separators is returned as it is.
  if (first == std::u16string::npos) return time;
  const std::size_t second = time.find(separator, first + 1);
  if (second == std::u16string::npos) return time;
  // Drops the second separator and up to two characters after it: "10:42:17 AM" becomes "10:42
  // AM".
  time.erase(second, std::min<std::size_t>(3, time.size() - second));
  return time;
}

std::u16string FormatElapsedTime(std::int64_t seconds) {
  const char16_t separator = GetTimeSeparator();
  // Hours are not wrapped at 24: 90061 seconds give "25:01:01".
  return FormatText(u"%02lld%c%02lld%c%02lld",
                    {static_cast<long long>(seconds / 3600), int(separator), static_cast<long long>(seconds / 60 % 60),
                     int(separator), static_cast<long long>(seconds % 60)});
}

char16_t GetTimeSeparator() { return platform::LocaleTimeSeparator(); }

std::int64_t TimeSpanFromParts(std::int64_t days, std::int64_t hours, std::int64_t minutes, std::int64_t seconds) {
  // One day, 2 hours, 3 minutes and 4 seconds give ((24 + 2) * 60 + 3) * 60 + 4 = 93784 seconds.
  return ((days * 24 + hours) * 60 + minutes) * 60 + seconds;
}
