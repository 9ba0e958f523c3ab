#pragma once
// The desktop's mail set-up as the real xdg-email sees it, for one test: a mail program that
// takes every message and records it (a script named by MAILER, which xdg-email runs with the
// message's "mailto:" address, or the same script as the desktop's handler of "mailto:"
// addresses, which xdg-email reaches through xdg-open), one that refuses every message, or
// none at all, as on a desktop where no mail program is set up. The environment is put back
// afterwards.

#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/system/ChildProcess.h"
#include "platform/system/MailService.h"

namespace testsupport {

class DesktopMailSetting {
 public:
  explicit DesktopMailSetting(std::filesystem::path folder) : folder_(std::move(folder)) {
    std::filesystem::create_directories(folder_ / "share");
    // Nothing of the machine's own desktop decides where the mail goes.
    for (const char* name : {"XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                             "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID", "LXQT_SESSION_CONFIG", "DESKTOP"}) {
      Unset(name);
    }
    // No handler of mailto: addresses anywhere, and no web browser to fall back on.
    Set("XDG_DATA_DIRS", (folder_ / "share").string());
    Set("BROWSER", (folder_ / "no-browser").string());
    Unset("MAILER");
  }
  ~DesktopMailSetting() {
    for (auto it = kept_.rbegin(); it != kept_.rend(); ++it) {
      if (it->second) {
        ::setenv(it->first.c_str(), it->second->c_str(), 1);
      } else {
        ::unsetenv(it->first.c_str());
      }
    }
  }
  DesktopMailSetting(const DesktopMailSetting&) = delete;
  DesktopMailSetting& operator=(const DesktopMailSetting&) = delete;

  static bool XdgEmailInstalled() { return !platform::FindOnPath(platform::kDesktopMailer).empty(); }

  // A mail program that takes every message; Taken() lists them.
  void MailProgramTakes() { Set("MAILER", "'" + Recorder().string() + "'"); }
  // No MAILER, but a handler of "mailto:" addresses chosen in mimeapps.list, as a desktop sets
  // it, that takes every message; Taken() lists them. xdg-open looks for it only with a display.
  void MailtoHandlerTakes() {
    Unset("MAILER");
    if (!std::getenv("DISPLAY")) Set("DISPLAY", ":0");
    const std::filesystem::path applications = folder_ / "share" / "applications";
    std::filesystem::create_directories(applications);
    std::ofstream(applications / "marivel-mail-recorder.desktop")
        << "[Desktop Entry]\nType=Application\nName=Mail recorder\nExec=" << Recorder().string()
        << " %u\nMimeType=x-scheme-handler/mailto;\n";
    std::ofstream(applications / "mimeapps.list")
        << "[Default Applications]\nx-scheme-handler/mailto=marivel-mail-recorder.desktop\n";
  }
  // A mail program that takes every message (Taken() lists them) and stays open, as one that
  // returns only when its compose window closes; StillOpen() lists those still open.
  void MailProgramStaysOpen() {
    UseMailProgram("printf '%s\\n' \"$1\" >> '" + TakenFile().string() + "'\necho $$ >> '" +
                   (folder_ / "open").string() + "'\nexec sleep 60\n");
  }
  // The process ids of the mail programs of MailProgramStaysOpen still running.
  std::vector<int> StillOpen() const {
    std::ifstream in(folder_ / "open");
    std::vector<int> open;
    for (int pid = 0; in >> pid;) {
      if (::kill(pid, 0) == 0) open.push_back(pid);
    }
    return open;
  }
  // A mail program that refuses every message.
  void MailProgramRefuses() { UseMailProgram("exit 1\n"); }
  // No mail program set up.
  void NoMailProgram() {
    Unset("MAILER");
    std::filesystem::remove_all(folder_ / "share" / "applications");
  }

  // The "mailto:" addresses the mail program took, in order (subject and body in the query).
  std::vector<std::string> Taken() const {
    std::ifstream in(TakenFile());
    std::vector<std::string> taken;
    for (std::string line; std::getline(in, line);) taken.push_back(line);
    return taken;
  }

 private:
  std::filesystem::path TakenFile() const { return folder_ / "taken"; }
  std::filesystem::path Recorder() const {
    return WriteProgram("mail-recorder", "printf '%s\\n' \"$1\" >> '" + TakenFile().string() + "'\n");
  }
  void UseMailProgram(const std::string& script) {
    Set("MAILER", "'" + WriteProgram("mail-program", script).string() + "'");
  }
  std::filesystem::path WriteProgram(const std::string& name, const std::string& script) const {
    const std::filesystem::path program = folder_ / name;
    std::ofstream(program) << "#!/bin/sh\n" << script;
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    return program;
  }
  void Keep(const char* name) {
    for (const auto& kept : kept_) {
      if (kept.first == name) return;
    }
    const char* value = std::getenv(name);
    kept_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
  }
  void Set(const char* name, const std::string& value) {
    Keep(name);
    ::setenv(name, value.c_str(), 1);
  }
  void Unset(const char* name) {
    Keep(name);
    ::unsetenv(name);
  }

  std::filesystem::path folder_;
  std::vector<std::pair<std::string, std::optional<std::string>>> kept_;
};

}  // namespace testsupport
