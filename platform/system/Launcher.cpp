/*
 * Starts programs as detached QProcess children, so nothing waits for them, and keeps the launcher
 * in use in a slot that begins with the real one. OpenWithDesktop also goes through that slot, so
 * an installed launcher sees those calls too.
 */
#include "platform/system/Launcher.h"

#include "platform/ServiceSlot.h"
#include "platform/system/ChildProcess.h"

#include <unistd.h>

#include <QProcess>
#include <QString>
#include <QStringList>

namespace platform {

namespace {

class ProcessLauncher : public Launcher {
 public:
  bool Start(const std::vector<std::string>& argv, std::string& error) override {
    error.clear();
    // An empty vector or an empty program name is refused before QProcess sees it, which also
    // keeps argv.begin() + 1 within the vector.
    if (argv.empty() || argv.front().empty()) {
      error = "No program to start";
      return false;
    }
    QStringList arguments;
    for (auto it = argv.begin() + 1; it != argv.end(); ++it) arguments << QString::fromStdString(*it);
    QProcess process;
    process.setProgram(QString::fromStdString(argv.front()));
    process.setArguments(arguments);
    // The child reads from the null device rather than from this program's standard input.
    process.setStandardInputFile(QProcess::nullDevice());
    if (process.startDetached()) return true;
    error = process.errorString().toStdString();
    return false;
  }
};

ProcessLauncher real_launcher;
ServiceSlot<Launcher> installed{real_launcher};

}  // namespace

bool Launcher::IsInstalled(const std::string& program) const {
  // A name with a slash is a path, relative ones included, and counts only if it is executable; a
  // bare name counts when FindOnPath returns a path.
  if (program.find('/') != std::string::npos) return ::access(program.c_str(), X_OK) == 0;
  return !FindOnPath(program).empty();
}

Launcher& GetLauncher() { return *installed.Get(); }

Launcher* SetLauncher(Launcher* launcher) { return installed.Install(launcher); }

bool OpenWithDesktop(const std::string& target, std::string& error) {
  return GetLauncher().Start({kDesktopOpener, target}, error);
}

}  // namespace platform
