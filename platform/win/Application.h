#pragma once
// The application object: the one Qt application of the process, its main loop, and the
// desktop services it installs.

#include <memory>
#include <string>

namespace platform {

class UiServices;

struct ApplicationInfo {
  std::string maker;            // the organisation name of the settings folder
  std::string name;             // the application name (settings file, window class)
  std::u16string display_name;  // the title shown on windows and message boxes
};

class Application {
 public:
  // Creates the Qt application (argc and argv must outlive it) and installs the desktop
  // user-interface services, with a runtime folder named first (RuntimeFolder, Folders.h).
  // Only one may exist at a time. Should the desktop named in the
  // environment not answer, a non-empty `unreachable_desktop_line` is printed as one line and
  // the process ends with exit code 1, also where the display takes the connection and never
  // answers (the watchdog's limit, Watchdog.h); without one Qt says so at length and aborts.
  Application(int& argc, char** argv, const ApplicationInfo& info, const std::string& unreachable_desktop_line = {});
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Runs the main loop until Quit and returns its code.
  int Run();
  // Ends the main loop (after the current message).
  static void Quit(int code = 0);
  // From now on SIGTERM, SIGHUP and SIGINT (logout, shutdown, a closed terminal, Ctrl+C) end
  // the program as Quit(128 + the signal's number) does, in the main thread's turn: every loop,
  // nested ones included, ends and Run returns, so the program's own clean-up runs. A signal
  // that comes before Run (while start-up shows a message box) ends that box, and Run returns
  // at once. One that the program was started ignoring stays ignored. Where the application
  // was made with an `unreachable_desktop_line`, a main thread too busy to get back to its loop
  // within a few seconds of the signal is ended by the watchdog, with the same code.
  void EndOnTerminationSignals();
  static bool Exists();
  // A termination signal has come: loops started from now on end at once.
  static bool Ending();
  // Whether the environment names a desktop to open windows on: an X display (DISPLAY), a
  // Wayland one (WAYLAND_DISPLAY), or another Qt platform chosen through QT_QPA_PLATFORM.
  // Without one no Application can be made; check first and say so.
  static bool DesktopNamed();
  // Whether the desktop named answers within a few seconds: the X display (connected to and
  // let go again) or the Wayland display (one round trip) where Qt would open its windows;
  // another platform counts as answering once named. With no platform chosen, the one that
  // answered is chosen for Qt (QT_QPA_PLATFORM). False with the reason otherwise, for a
  // program that can do its work without windows. Asked before the program starts a thread.
  static bool DesktopAnswers(std::string* reason = nullptr);
  // The title of message boxes without a caption of their own; empty before an application
  // exists. Window captions never carry it.
  static const std::u16string& DisplayName();
  // Gives every window the program's icon (resource 128); false when it cannot be read.
  static bool InstallIcon();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
