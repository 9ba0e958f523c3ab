/*
 * Keeps an id-to-text table, parsed from the embedded strings.txt on the first lookup into a
 * function-local static. FindStringResource returns a pointer into that table. LoadStringResource
 * returns a copy, or a fixed fallback text. The table lives until the program ends, so pointers
 * from FindStringResource stay valid.
 */
#include "model/StringResource.h"

#include <string_view>
#include <unordered_map>

#include "model/CodePage.h"
#include "res/Embedded.h"

namespace {

// One entry per line: the decimal id, a tab, the text to the end of the line, with \n, \r,
// \t and \\ as escapes. Lines that begin with '#' and empty lines are skipped.
std::u16string Unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // A backslash as the last character is copied as is; an unknown escape keeps both characters,
    // so "\q" stays "\q".
    if (c == '\\' && i + 1 < text.size()) {
      char e = text[++i];
      switch (e) {
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case 't': out.push_back('\t'); break;
        case '\\': out.push_back('\\'); break;
        default:
          out.push_back('\\');
          out.push_back(e);
          break;
      }
    } else {
      out.push_back(c);
    }
  }
  // Escapes are resolved in the byte text, and only then is the whole converted from UTF-8.
  return Utf8ToWide(out);
}

std::unordered_map<std::uint32_t, std::u16string> ParseTable() {
  std::unordered_map<std::uint32_t, std::u16string> table;
  const res::Embedded* file = res::FindEmbedded("strings.txt");
  // With no embedded file the table stays empty and every lookup falls back.
  if (!file) return table;
  std::string_view all(reinterpret_cast<const char*>(file->data), file->size);
  while (!all.empty()) {
    std::size_t end = all.find('\n');
    std::string_view line = all.substr(0, end);
    all.remove_prefix(end == std::string_view::npos ? all.size() : end + 1);
    // Strips the carriage return of a CRLF line end before the checks below.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == '#') continue;
    std::size_t tab = line.find('\t');
    // A line without a tab, or with an empty id before it, is skipped.
    if (tab == std::string_view::npos || tab == 0) continue;
    std::uint32_t id = 0;
    bool ok = true;
    for (char c : line.substr(0, tab)) {
      // Any non-digit rejects the whole line, though the loop still runs to the tab.
      if (c < '0' || c > '9') ok = false;
      id = id * 10 + static_cast<std::uint32_t>(c - '0');
    }
    // emplace keeps the first entry when an id appears twice.
    if (ok) table.emplace(id, Unescape(line.substr(tab + 1)));
  }
  return table;
}

const std::unordered_map<std::uint32_t, std::u16string>& Table() {
  // Built on the first call; C++ makes the initialisation of a function-local static thread-safe.
  static const auto table = ParseTable();
  return table;
}

}  // namespace

const std::u16string* FindStringResource(std::uint32_t id) {
  const auto& table = Table();
  auto it = table.find(id);
  return it == table.end() ? nullptr : &it->second;
}

std::u16string LoadStringResource(std::uint32_t id) {
  const std::u16string* text = FindStringResource(id);
  return text ? *text : std::u16string(u"String Resource Not Found");
}
