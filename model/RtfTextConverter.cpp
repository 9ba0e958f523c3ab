#include "model/RtfTextConverter.h"

#include <vector>

#include "model/CodePage.h"

namespace {

class StandInConverter : public IRtfTextConverter {
 public:
  std::u16string ConvertRtfToText(std::string_view rtf) override { return StripRtfControlWords(rtf); }
};

StandInConverter g_stand_in;
IRtfTextConverter* g_converter = &g_stand_in;

bool IsAlpha(char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }
bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }
int HexValue(char ch) {
  if (IsDigit(ch)) return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

bool IsSkippedDestination(std::string_view word) {
  return word == "fonttbl" || word == "colortbl" || word == "stylesheet" || word == "info" || word == "pict" ||
         word == "fldinst";
}

}  // namespace

IRtfTextConverter& RtfTextConverter() { return *g_converter; }

IRtfTextConverter* SetRtfTextConverter(IRtfTextConverter* converter) {
  IRtfTextConverter* previous = g_converter == &g_stand_in ? nullptr : g_converter;
  g_converter = converter ? converter : &g_stand_in;
  return previous;
}

std::u16string StripRtfControlWords(std::string_view rtf) {
  // Text without the leading {\rtf marker is taken as plain 8-bit text.
  if (rtf.substr(0, 5) != "{\\rtf") return AnsiToWide(rtf);
  std::string out;
  // Per open group: whether its text is skipped.
  std::vector<bool> skipping{false};
  // Set only directly after an opening brace, so a destination is recognised only as the first
  // token of its group.
  bool group_start = false;
  for (std::size_t i = 0; i < rtf.size();) {
    const char ch = rtf[i];
    const bool skip = skipping.back();
    if (ch == '{') {
      skipping.push_back(skip);
      group_start = true;
      ++i;
      continue;
    }
    if (ch == '}') {
      // The outermost flag is never popped, so an unmatched closing brace cannot empty the stack.
      if (skipping.size() > 1) skipping.pop_back();
      group_start = false;
      ++i;
      continue;
    }
    if (ch == '\\' && i + 1 < rtf.size()) {
      const char next = rtf[i + 1];
      if (IsAlpha(next)) {
        std::size_t end = i + 1;
        while (end < rtf.size() && IsAlpha(rtf[end])) ++end;
        const std::string_view word = rtf.substr(i + 1, end - i - 1);
        // Consumes an optional signed numeric parameter and one delimiting space; e.g. \fs24 text
        // leaves only "text".
        if (end < rtf.size() && rtf[end] == '-') ++end;
        while (end < rtf.size() && IsDigit(rtf[end])) ++end;
        if (end < rtf.size() && rtf[end] == ' ') ++end;
        if (group_start && IsSkippedDestination(word)) skipping.back() = true;
        if (!skip && (word == "par" || word == "line")) out.push_back('\n');
        if (!skip && word == "tab") out.push_back('\t');
        group_start = false;
        i = end;
        continue;
      }
      if (next == '*') {
        if (group_start) skipping.back() = true;
        i += 2;
        continue;
      }
      if (next == '\'' && i + 3 < rtf.size() && HexValue(rtf[i + 2]) >= 0 && HexValue(rtf[i + 3]) >= 0) {
        // E.g. \'e9 adds byte 0xE9, which is converted along with the rest of the text at the end.
        if (!skip) out.push_back(char(HexValue(rtf[i + 2]) * 16 + HexValue(rtf[i + 3])));
        group_start = false;
        i += 4;
        continue;
      }
      // An escaped character (\\, \{, \}) stands for itself; other symbols are dropped.
      if (!skip && (next == '\\' || next == '{' || next == '}')) out.push_back(next);
      group_start = false;
      i += 2;
      continue;
    }
    group_start = false;
    // Raw line breaks in RTF source are not text; only \par and \line produce line feeds.
    if (!skip && ch != '\r' && ch != '\n') out.push_back(ch);
    ++i;
  }
  return AnsiToWide(out);
}
