#include "platform/media/plugin/AudioOutputChoice.h"

#include <glob.h>
#include <unistd.h>

#include <QAudioDevice>
#include <QMediaDevices>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {
namespace {

std::string Setting(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The places where a PulseAudio client finds its server by default.
bool HasSoundServer() {
  if (!Setting("PULSE_SERVER").empty()) return true;
  std::vector<std::string> sockets = {"/run/user/" + std::to_string(::getuid()) + "/pulse/native", "/run/pulse/native"};
  if (const std::string folder = Setting("PULSE_RUNTIME_PATH"); !folder.empty()) sockets.push_back(folder + "/native");
  if (const std::string folder = Setting("XDG_RUNTIME_DIR"); !folder.empty())
    sockets.push_back(folder + "/pulse/native");
  std::error_code error;
  return std::any_of(sockets.begin(), sockets.end(),
                     [&error](const std::string& socket) { return std::filesystem::exists(socket, error); });
}

// An ALSA playback device of a sound card.
bool HasSoundCard() {
  glob_t found{};
  const bool any = ::glob("/dev/snd/pcmC*D*p", 0, nullptr, &found) == 0 && found.gl_pathc > 0;
  ::globfree(&found);
  return any;
}

QtMessageHandler g_previous_handler = nullptr;

// Qt's device list says once that it finds no PulseAudio server, which is known here.
void WithoutPulseAudioComplaints(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtWarningMsg && text.startsWith(QLatin1String("PulseAudioService:"))) return;
  g_previous_handler(type, context, text);
}

}  // namespace

void ChooseAudioOutput() {
  static bool chosen = false;
  if (chosen) return;
  chosen = true;
  if (HasSoundServer()) return;
  // GStreamer reads the ranks when Qt first starts it, which is after this. Its automatic
  // choice of a sink then does not try the PulseAudio sink, and without a sound card its
  // silent sink comes before every other.
  std::string ranks = Setting("GST_PLUGIN_FEATURE_RANK");
  ranks += ranks.empty() ? "pulsesink:NONE" : ",pulsesink:NONE";
  if (!HasSoundCard()) ranks += ",fakeaudiosink:MAX";
  ::setenv("GST_PLUGIN_FEATURE_RANK", ranks.c_str(), 1);
  g_previous_handler = qInstallMessageHandler(WithoutPulseAudioComplaints);
  QMediaDevices::audioOutputs();
  qInstallMessageHandler(g_previous_handler);
}

}  // namespace platform
