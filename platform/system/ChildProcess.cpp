#include "platform/system/ChildProcess.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdlib>
#include <string_view>

#include "platform/ServiceSlot.h"
#include "platform/win/Clock.h"
#include "platform/win/ModalLoop.h"

namespace platform {

namespace {

class QtProcessRunner : public ProcessRunner {
 public:
  ProcessOutcome RunAndWait(const std::vector<std::string>& argv, const std::string& working_folder) override {
    ProcessOutcome outcome;
    if (argv.empty() || argv.front().empty()) {
      outcome.error = "No program to start";
      return outcome;
    }
    QStringList arguments;
    for (auto it = argv.begin() + 1; it != argv.end(); ++it) arguments << QString::fromStdString(*it);
    QProcess process;
    process.setProgram(QString::fromStdString(argv.front()));
    process.setArguments(arguments);
    if (!working_folder.empty()) process.setWorkingDirectory(QString::fromStdString(working_folder));
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start();
    if (!process.waitForStarted(-1)) {
      outcome.error = process.errorString().toStdString();
      return outcome;
    }
    outcome.started = true;

    if (process.state() != QProcess::NotRunning) {
      if (QCoreApplication::instance() && !GetClock().IsVirtual()) {
        ModalLoop loop;
        QObject::connect(&process, &QProcess::finished, [&loop] { loop.End(0); });
        loop.Run();
      } else {
        DispatchPending();
        process.waitForFinished(-1);
      }
    }
    if (process.exitStatus() == QProcess::CrashExit) {
      outcome.error = process.errorString().toStdString();
      return outcome;
    }
    outcome.exit_code = process.exitCode();
    return outcome;
  }
};

QtProcessRunner real_runner;
ServiceSlot<ProcessRunner> installed{real_runner};

}  // namespace

ProcessRunner& GetProcessRunner() { return *installed.Get(); }

ProcessRunner* SetProcessRunner(ProcessRunner* runner) { return installed.Install(runner); }

std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (!path || name.empty() || name.find('/') != std::string::npos) return {};
  std::string_view rest = path;
  while (true) {
    const std::size_t colon = rest.find(':');
    std::string folder(rest.substr(0, colon));
    if (folder.empty()) folder.assign(1, '.');
    const std::string candidate = folder + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    if (colon == std::string_view::npos) return {};
    rest.remove_prefix(colon + 1);
  }
}

}  // namespace platform
