#include "platform/system/Launcher.h"

#include <QProcess>
#include <QString>
#include <QStringList>

namespace platform {

namespace {

class ProcessLauncher : public Launcher {
 public:
  bool Start(const std::vector<std::string>& argv, std::string& error) override {
    error.clear();
    if (argv.empty() || argv.front().empty()) {
      error = "No program to start";
      return false;
    }
    QStringList arguments;
    for (auto it = argv.begin() + 1; it != argv.end(); ++it) arguments << QString::fromStdString(*it);
    QProcess process;
    process.setProgram(QString::fromStdString(argv.front()));
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    if (process.startDetached()) return true;
    error = process.errorString().toStdString();
    return false;
  }
};

ProcessLauncher& RealLauncher() {
  static ProcessLauncher launcher;
  return launcher;
}

Launcher* installed = nullptr;

}  // namespace

Launcher& GetLauncher() { return installed ? *installed : RealLauncher(); }

Launcher* SetLauncher(Launcher* launcher) {
  Launcher* previous = installed;
  installed = launcher;
  return previous;
}

bool OpenWithDesktop(const std::string& target, std::string& error) {
  return GetLauncher().Start({kDesktopOpener, target}, error);
}

}  // namespace platform
