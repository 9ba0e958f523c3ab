#pragma once
// The panorama viewer plug-in: a shared library that attaches a viewer to a window, loads a
// panorama file into it and draws and navigates it there by itself. The player opens it by a
// fixed name through the system's library search (never from a title's folder); the setting
// MARIVEL_IPIX_LIBRARY in the environment names another library instead.
//
// A plug-in exports eight functions with C linkage; 0 means success:
//   int ipxAttachIPIX(uintptr_t window, int, int, int, void** viewer)  attaches a viewer to the
//       window (the platform's window handle); the player passes 1, 1, 0
//   int ipxLoad(void* viewer, const char* path, int)  loads the file (a local path in the
//       system's encoding, UTF-8); the player passes 1
//   int ipxClose(void* viewer)      closes the loaded panorama
//   int ipxDetachIPIX(void* viewer) detaches the viewer from its window
//   ipxGetIPIXInfo2, ipxGetIPIXInfo, ipxSetNotification, ipxGetDestDibAddr: required, never
//       called
// A library that lacks any of them is not used.

#include <cstdint>
#include <memory>
#include <string>

namespace platform::media {

extern "C" {
using IpxAttachFn = int (*)(std::uintptr_t window, int, int, int, void** viewer);
using IpxLoadFn = int (*)(void* viewer, const char* path, int);
using IpxViewerFn = int (*)(void* viewer);
}

class IpixPlugin {
 public:
  static constexpr const char* kDefaultLibrary = "libipx32_53.so";
  static constexpr const char* kLibrarySetting = "MARIVEL_IPIX_LIBRARY";

  // The library this run uses: the setting when it is set and not empty, else the fixed name.
  static std::string LibraryName();
  // Opens the library and resolves its entry points; null when it cannot be opened or lacks one.
  static std::unique_ptr<IpixPlugin> Load();
  static std::unique_ptr<IpixPlugin> Load(const std::string& library);

  ~IpixPlugin();
  IpixPlugin(const IpixPlugin&) = delete;
  IpixPlugin& operator=(const IpixPlugin&) = delete;

  int Attach(std::uintptr_t window, void** viewer) const;
  int LoadFile(void* viewer, const std::string& path) const;
  int Close(void* viewer) const;
  int Detach(void* viewer) const;

 private:
  IpixPlugin() = default;

  void* library_ = nullptr;
  IpxAttachFn attach_ = nullptr;
  IpxViewerFn close_ = nullptr;
  IpxViewerFn detach_ = nullptr;
  IpxLoadFn load_ = nullptr;
};

}  // namespace platform::media
