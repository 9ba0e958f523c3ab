#include "platform/PluginLibrary.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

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

// The folders the dynamic linker searches for the program's own libraries, in its order (the
// program's run path with $ORIGIN filled in, then LD_LIBRARY_PATH and the system's folders).
std::vector<std::string> ProgramSearchPath() {
  std::vector<std::string> folders;
  void* program = ::dlopen(nullptr, RTLD_NOW);
  if (!program) return folders;
  Dl_serinfo size{};
  if (::dlinfo(program, RTLD_DI_SERINFOSIZE, &size) == 0 && size.dls_size >= sizeof(Dl_serinfo)) {
    std::unique_ptr<char[]> buffer(new char[size.dls_size]);
    auto* info = reinterpret_cast<Dl_serinfo*>(buffer.get());
    *info = size;
    if (::dlinfo(program, RTLD_DI_SERINFOSIZE, info) == 0 && ::dlinfo(program, RTLD_DI_SERINFO, info) == 0) {
      for (unsigned i = 0; i < info->dls_cnt; ++i) folders.emplace_back(info->dls_serpath[i].dls_name);
    }
  }
  ::dlclose(program);
  return folders;
}

// The folders where the installed player keeps its plug-ins: the library folder of the prefix
// it was built for, and the one beside each installed player on the PATH (installed under
// another prefix, as `cmake --install --prefix` does).
std::vector<std::string> InstalledPluginFolders() {
  std::vector<std::string> folders = {MARIVEL_INSTALLED_LIBDIR};
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "";
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    const std::string folder(rest.substr(0, colon));
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    if (folder.starts_with('/') && ::access((folder + "/" + MARIVEL_PLAYER_FILE).c_str(), X_OK) == 0) {
      folders.push_back(folder + "/" + MARIVEL_LIBDIR_FROM_BINDIR);
    }
  }
  return folders;
}

// Opens a plug-in given by its file name in the folders of the program's search path, then
// where the installed player keeps them (for a player copied alone, far from its run path).
// The program looks itself: a dlopen of a bare name searches the run path of whoever calls it,
// and under an interposing runtime (the sanitizers') that is not the program.
void* OpenPlugin(const std::string& file) {
  if (file.find('/') == std::string::npos) {
    std::vector<std::string> folders = ProgramSearchPath();
    for (std::string& folder : InstalledPluginFolders()) folders.push_back(std::move(folder));
    for (const std::string& folder : folders) {
      const std::string path = folder + "/" + file;
      if (::access(path.c_str(), F_OK) != 0) continue;
      if (void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return handle;
    }
  }
  return ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
}

}  // namespace

void* FindPluginEntry(const std::string& file, const char* entry, std::string& error) {
  OpenPlugins& plugins = Plugins();
  std::lock_guard lock(plugins.mutex);
  void*& handle = plugins.handles[file];
  if (!handle) {
    handle = OpenPlugin(file);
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
