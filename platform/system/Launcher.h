#pragma once
// Starting other programs: web addresses, mail addresses and documents open in the desktop's
// program for them, and a named program starts with its arguments. Everything goes through an
// argument vector, never through a shell command line, so an address or a path reaches the
// program as one argument whatever characters it holds. Nothing waits for the program.
//
// The program installs nothing: the real launcher is the default. Tests install a recorder.

#include <string>
#include <vector>

namespace platform {

class Launcher {
 public:
  virtual ~Launcher() = default;
  // Starts argv[0] (a path, or a name looked up on PATH) with the other elements as its
  // arguments. False with the system's reason when it cannot be started.
  virtual bool Start(const std::vector<std::string>& argv, std::string& error) = 0;
  // Whether the program (a path, or a name looked up on PATH) is there to be started.
  virtual bool IsInstalled(const std::string& program) const;
};

// The installed launcher (the real one when none is installed).
Launcher& GetLauncher();
// Installs a launcher (nullptr restores the real one) and returns the previous one.
Launcher* SetLauncher(Launcher* launcher);

// The program that opens an address or a file with the desktop's choice of program.
inline constexpr const char* kDesktopOpener = "xdg-open";

// Opens the address (web or "mailto:") or the file with the desktop's program for it.
bool OpenWithDesktop(const std::string& target, std::string& error);

}  // namespace platform
