#pragma once
// The player's command line: --help, --version, or the title file to open.

#include <string>
#include <vector>

struct CommandLine {
  enum class Action { Run, Help, Version, Error };
  Action action = Action::Run;
  std::string title_file;  // empty: find the title as at start-up without arguments
  std::string error;       // for Action::Error
};

CommandLine ParseCommandLine(const std::vector<std::string>& args);

std::string UsageText(const std::string& program);
