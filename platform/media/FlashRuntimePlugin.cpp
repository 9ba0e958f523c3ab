// The program's side of the Flash runtime plug-in (FlashRuntime.h): opens it on first use.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/PluginLibrary.h"
#include "platform/media/FlashRuntime.h"

namespace platform {

std::unique_ptr<FlashRuntime> CreateFlashRuntime(QWidget* parent, const FlashMovieSettings& settings,
                                                 FlashRuntimeEvents events) {
  const char* hidden = std::getenv("MARIVEL_FLASH_RUNTIME");
  if (hidden && std::strcmp(hidden, "off") == 0) return nullptr;
  static bool told = false;
  std::string error;
  const auto create =
      reinterpret_cast<CreateFlashRuntimeFunction>(FindPluginEntry(kFlashPluginFile, kFlashPluginEntry, error));
  if (!create) {
    if (!std::exchange(told, true)) std::fprintf(stderr, "Flash movies show a placeholder: %s\n", error.c_str());
    return nullptr;
  }
  return std::unique_ptr<FlashRuntime>(create(parent, settings, std::move(events)));
}

}  // namespace platform
