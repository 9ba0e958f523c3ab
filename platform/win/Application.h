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
  // user-interface services. Only one may exist at a time.
  Application(int& argc, char** argv, const ApplicationInfo& info);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Runs the main loop until Quit and returns its code.
  int Run();
  // Ends the main loop (after the current message).
  static void Quit(int code = 0);
  static bool Exists();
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
