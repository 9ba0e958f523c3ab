// The program's side of the Flash runtime plug-in (FlashRuntime.h): opens it on first use.
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/PluginLibrary.h"
#include "platform/media/FlashRuntime.h"

namespace platform {
namespace {

QtMessageHandler g_previous_messages = nullptr;
FlashRuntimeMaker g_maker;
// The plug-in could not make a runtime: it will not later either.
bool g_unavailable = false;

bool IsHidden() {
  const char* hidden = std::getenv("MARIVEL_FLASH_RUNTIME");
  return hidden && std::strcmp(hidden, "off") == 0;
}

// Qt WebEngine's notices about OpenGL. The plug-in draws its views without OpenGL, so the
// program never makes the shared OpenGL context those notices ask for: made before the
// application exists, as they ask, it would load a GL driver at every title's start, movie or
// not. The library says so as it loads, and Chromium once more as it starts.
bool IsOpenGlNotice(const QString& text) {
  return text.startsWith(QLatin1String("Qt WebEngine seems to be initialized from a plugin.")) ||
         text.trimmed() == QLatin1String("No suitable graphics backend found");
}

void PassMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtWarningMsg && IsOpenGlNotice(text)) return;
  g_previous_messages(type, context, text);
}

}  // namespace

std::unique_ptr<FlashRuntime> CreateFlashRuntime(QWidget* parent, const FlashMovieSettings& settings,
                                                 FlashRuntimeEvents events) {
  if (g_maker) return g_maker(parent, settings, std::move(events));
  if (IsHidden()) return nullptr;
  static bool told = false;
  if (!g_previous_messages) g_previous_messages = qInstallMessageHandler(PassMessage);
  std::string error;
  const auto create =
      reinterpret_cast<CreateFlashRuntimeFunction>(FindPluginEntry(kFlashPluginFile, kFlashPluginEntry, error));
  if (!create) {
    if (!std::exchange(told, true)) std::fprintf(stderr, "Flash movies show a placeholder: %s\n", error.c_str());
    g_unavailable = true;
    return nullptr;
  }
  std::unique_ptr<FlashRuntime> runtime(create(parent, settings, std::move(events)));
  if (!runtime) g_unavailable = true;
  return runtime;
}

bool FlashRuntimeMayRun() { return g_maker || (!IsHidden() && !g_unavailable); }

FlashRuntimeMaker SetFlashRuntimeMaker(FlashRuntimeMaker maker) { return std::exchange(g_maker, std::move(maker)); }

}  // namespace platform
