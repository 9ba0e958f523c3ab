#include "platform/PluginLibrary.h"

#include <dlfcn.h>

#include <map>
#include <mutex>

namespace platform {

namespace {

struct OpenPlugins {
  std::mutex mutex;
  std::map<std::string, void*> handles;
};

OpenPlugins& Plugins() {
  static OpenPlugins plugins;
  return plugins;
}

}  // namespace

void* FindPluginEntry(const std::string& file, const char* entry, std::string& error) {
  OpenPlugins& plugins = Plugins();
  std::lock_guard lock(plugins.mutex);
  void*& handle = plugins.handles[file];
  if (!handle) {
    handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = ::dlerror();
      error = why ? why : file + ": cannot be opened";
      plugins.handles.erase(file);
      return nullptr;
    }
  }
  ::dlerror();
  void* address = ::dlsym(handle, entry);
  if (!address) {
    error = file + ": the plug-in lacks its entry point " + entry;
    return nullptr;
  }
  return address;
}

}  // namespace platform
