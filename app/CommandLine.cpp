/*
 * Turns the player's arguments into one action and at most one title file, stopping at the first
 * argument that settles the outcome, and builds the usage text printed for help and after an
 * error.
 */
#include "CommandLine.h"

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine cl;
  bool options_done = false;
  for (const std::string& arg : args) {
    // After "--", every later argument is taken as a file name, even one that starts with "-" or
    // reads "--help".
    if (!options_done && arg == "--") {
      options_done = true;
    } else if (!options_done && (arg == "--help" || arg == "-h")) {
      cl.action = CommandLine::Action::Help;
      return cl;
    } else if (!options_done && arg == "--version") {
      cl.action = CommandLine::Action::Version;
      return cl;
    } else if (!options_done && arg.size() > 1 && arg[0] == '-') {
      cl.action = CommandLine::Action::Error;
      cl.error = "unknown option " + arg;
      return cl;
    } else if (cl.title_file.empty()) {
      cl.title_file = arg;
    } else {
      cl.action = CommandLine::Action::Error;
      cl.error = "only one title file can be opened";
      return cl;
    }
  }
  return cl;
}

std::string UsageText(const std::string& program) {
  return "Usage: " + program +
         " [TITLE.qzt]\n"
         "Plays an e-learning title.\n\n"
         "Without a title file, the player runs the title packaged with it, or the only\n"
         "title file in its folder, or asks for one.\n\n"
         "  --help     show this help and exit\n"
         "  --version  show the version and exit\n";
}
