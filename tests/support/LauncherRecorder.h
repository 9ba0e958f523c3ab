#pragma once
// A launcher for tests: records the argument vector of every start and answers from a script
// (success unless told to fail), installed while it lives.

#include <string>
#include <vector>

#include "platform/system/Launcher.h"

namespace testsupport {

class LauncherRecorder : public platform::Launcher {
 public:
  LauncherRecorder() : previous_(platform::SetLauncher(this)) {}
  ~LauncherRecorder() override { platform::SetLauncher(previous_); }
  LauncherRecorder(const LauncherRecorder&) = delete;
  LauncherRecorder& operator=(const LauncherRecorder&) = delete;

  bool Start(const std::vector<std::string>& argv, std::string& error) override {
    starts.push_back(argv);
    error = fail_with;
    return fail_with.empty();
  }

  bool IsInstalled(const std::string&) const override { return installed; }

  std::vector<std::vector<std::string>> starts;
  // False: no program is installed.
  bool installed = true;
  // When not empty, every start fails with this reason.
  std::string fail_with;

 private:
  platform::Launcher* previous_;
};

}  // namespace testsupport
