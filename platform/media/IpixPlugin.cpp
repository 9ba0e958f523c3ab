/*
 * Opens the panorama viewer library at run time and keeps four of its functions for the player to
 * call. Load requires all eight names of kEntryPoints, gives up at the first missing one and
 * closes the library again; the object returned owns the handle, so its function pointers are
 * valid only while it lives.
 */
#include "platform/media/IpixPlugin.h"

#include <dlfcn.h>

#include <array>
#include <cstdlib>

namespace platform::media {

namespace {

// In the order they are looked up.
constexpr std::array<const char*, 8> kEntryPoints = {
    "ipxAttachIPIX",   "ipxClose",       "ipxDetachIPIX",      "ipxLoad",
    "ipxGetIPIXInfo2", "ipxGetIPIXInfo", "ipxSetNotification", "ipxGetDestDibAddr",
};

}  // namespace

std::string IpixPlugin::LibraryName() {
  const char* setting = std::getenv(kLibrarySetting);
  return setting && *setting ? std::string(setting) : std::string(kDefaultLibrary);
}

std::unique_ptr<IpixPlugin> IpixPlugin::Load() { return Load(LibraryName()); }

std::unique_ptr<IpixPlugin> IpixPlugin::Load(const std::string& library) {
  // RTLD_NOW binds every symbol at once, so a library with unresolved dependencies fails here
  // rather than at a later call.
  void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return nullptr;
  std::array<void*, kEntryPoints.size()> entries{};
  for (std::size_t i = 0; i < kEntryPoints.size(); ++i) {
    entries[i] = dlsym(handle, kEntryPoints[i]);
    if (!entries[i]) {
      dlclose(handle);
      return nullptr;
    }
  }
  std::unique_ptr<IpixPlugin> plugin(new IpixPlugin());
  plugin->library_ = handle;
  // Indices follow kEntryPoints: 0 attach, 1 close, 2 detach, 3 load.
  plugin->attach_ = reinterpret_cast<IpxAttachFn>(entries[0]);
  plugin->close_ = reinterpret_cast<IpxViewerFn>(entries[1]);
  plugin->detach_ = reinterpret_cast<IpxViewerFn>(entries[2]);
  plugin->load_ = reinterpret_cast<IpxLoadFn>(entries[3]);
  return plugin;
}

IpixPlugin::~IpixPlugin() {
  if (library_) dlclose(library_);
}

int IpixPlugin::Attach(std::uintptr_t window, void** viewer) const { return attach_(window, 1, 1, 0, viewer); }

int IpixPlugin::LoadFile(void* viewer, const std::string& path) const { return load_(viewer, path.c_str(), 1); }

int IpixPlugin::Close(void* viewer) const { return close_(viewer); }

int IpixPlugin::Detach(void* viewer) const { return detach_(viewer); }

}  // namespace platform::media
