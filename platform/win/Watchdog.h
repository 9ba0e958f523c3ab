#pragma once
// A thread that ends the program where its main thread cannot:
// - at start, a desktop that takes the connection and never answers leaves Qt waiting for
//   ever; unless the connection is made before the main thread has waited on it for a limit,
//   the watchdog says one line and ends the program with exit code 1 (time in which the
//   program was stopped, or could not run for other programs, does not count);
// - a termination signal is answered by the event loop (Application::EndOnTerminationSignals),
//   but a main thread busy for minutes on one page never gets there; unless the main loop has
//   returned within a few seconds of the signal, the watchdog ends the program with 128 + the
//   signal's number, as the loop would have.
// Files are written whole or not at all, so ending at any moment leaves no half-written file;
// a WriteHold makes the watchdog wait (a little) for a write, or a file and the shortcut that
// goes with it, to be complete.

#include <string>

namespace platform {

// How long the main thread may wait on the desktop, without an answer, before the display
// counts as silent. It covers every wait of Qt's start (its platform plug-in and screens too),
// so it is more than the connection alone needs on a loaded machine.
inline constexpr int kDesktopConnectMs = 5000;
// How long the main loop has to answer a termination signal: a player still setting up its
// first page on a loaded machine (sounds, movies) answers later than 3 s.
inline constexpr int kSignalAnswerMs = 6000;
// How long the watchdog waits for writes in progress before it ends the program anyway.
inline constexpr int kWriteWaitMs = 3000;

class Watchdog {
 public:
  // Starts the thread, watching the desktop's connection: unless DesktopConnected comes before
  // the calling (main) thread has waited asleep, with no processor time, for `connect_limit_ms`,
  // `silent_desktop_line` goes to standard error and the program ends with 1.
  // A signal not answered by LoopReturned within `answer_limit_ms` ends the program.
  static void Start(const std::string& silent_desktop_line, int connect_limit_ms = kDesktopConnectMs,
                    int answer_limit_ms = kSignalAnswerMs);
  static void DesktopConnected();
  // Safe in a signal handler: a termination signal came, the main loop is to answer it.
  static void SignalCame(int signal);
  // The main loop has returned: a signal from now on is not the loop's to answer.
  static void LoopReturned();
  // Ends the thread (the program ends normally).
  static void Stop();
};

// While one lives, the watchdog does not end the program (for at most kWriteWaitMs).
class WriteHold {
 public:
  WriteHold();
  ~WriteHold();
  WriteHold(const WriteHold&) = delete;
  WriteHold& operator=(const WriteHold&) = delete;
};

}  // namespace platform
