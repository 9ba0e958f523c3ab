#pragma once
// Running a program and waiting for its end while the event loop keeps going: timers, posted
// messages and the user's input are handled during the wait, and the thread sleeps in the
// event loop rather than polling. The program gets an argument vector, never a shell line.
//
// Under a virtual clock nothing but the program can end the wait, so there it is a plain
// blocking wait after everything ready was dispatched. When this program is told to end during
// the wait, the wait ends at once and the program started is left running.

#include <string>
#include <vector>

namespace platform {

struct ProcessOutcome {
  bool started = false;
  int exit_code = -1;  // the program's exit status; -1 when it crashed or never started
  std::string error;   // why it could not be started, or how it ended abnormally
  // The program was still running when the wait was broken off because this program is
  // ending (a termination signal); it is left to finish on its own.
  bool still_running = false;
};

class ProcessRunner {
 public:
  virtual ~ProcessRunner() = default;
  // Starts argv[0] (a path, or a name looked up on PATH) with the others as its arguments in
  // `working_folder` (empty: the current one) and waits for it to end.
  virtual ProcessOutcome RunAndWait(const std::vector<std::string>& argv, const std::string& working_folder) = 0;
};

// The installed runner (the real one when none is installed).
ProcessRunner& GetProcessRunner();
// Installs a runner (nullptr restores the real one) and returns the previous one.
ProcessRunner* SetProcessRunner(ProcessRunner* runner);

// While one lives, SIGTERM, SIGHUP and SIGINT (logout, a closed terminal, Ctrl+C) that come
// while the real runner waits end the wait at once, as they do in a program that ends on them
// through its main loop (Application::EndOnTerminationSignals): the program started is left
// running (still_running), and the signal is noted for the caller, who ends once its own work
// is tidied. For a program that otherwise ends at such a signal's default (the
// offline-submission helper). A signal the program ignores or handles itself stays as it is,
// and outside the wait each acts as before.
class TerminationEndsWaits {
 public:
  TerminationEndsWaits();
  ~TerminationEndsWaits();
  TerminationEndsWaits(const TerminationEndsWaits&) = delete;
  TerminationEndsWaits& operator=(const TerminationEndsWaits&) = delete;

  // The number of the signal that ended a wait since this was made; 0 while none did.
  static int SignalCame();
};

// The full path of an executable file named `name` in a folder of $PATH, or empty.
std::string FindOnPath(const std::string& name);

}  // namespace platform
