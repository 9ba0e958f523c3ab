// The arguments of a desktop entry's Exec= value as a launcher reads them (Desktop Entry
// Specification, "The Exec key"): the string escapes undone first, then blanks separate and
// double quotes group, where a backslash makes '"', '`', '$' and '\' literal; "%%" is a '%'.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

inline std::vector<std::string> ExecValueArguments(const std::string& value) {
  std::string line;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) {
      const char next = value[++i];
      line += next == 's' ? ' ' : next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
    } else {
      line += value[i];
    }
  }
  std::vector<std::string> arguments;
  std::string current;
  bool quoted = false, any = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char ch = line[i];
    if (quoted && ch == '\\' && i + 1 < line.size() &&
        std::string_view("\"`$\\").find(line[i + 1]) != std::string::npos) {
      current += line[++i];
    } else if (ch == '"') {
      quoted = !quoted;
      any = true;
    } else if (ch == '%' && i + 1 < line.size() && line[i + 1] == '%') {
      current += '%';
      ++i;
    } else if (ch == ' ' && !quoted) {
      if (any) arguments.push_back(current);
      current.clear();
      any = false;
    } else {
      current += ch;
      any = true;
    }
  }
  if (any) arguments.push_back(current);
  return arguments;
}

// The same for the Exec= line of a whole desktop entry; none without one.
inline std::vector<std::string> ExecArguments(const std::string& entry) {
  const std::size_t start = entry.find("\nExec=");
  if (start == std::string::npos) return {};
  const std::size_t end = entry.find('\n', start + 1);
  return ExecValueArguments(entry.substr(start + 6, end == std::string::npos ? std::string::npos : end - start - 6));
}

}  // namespace testsupport
