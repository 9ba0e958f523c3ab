#pragma once
// Folders of the user and of the program. Paths are UTF-8, without a trailing '/'.

#include <string>
#include <string_view>

namespace platform {

// The user's home folder ($HOME, else the password database's entry, else "/").
std::string HomeFolder();

// An XDG user directory ("DOCUMENTS", "DESKTOP") from $XDG_CONFIG_HOME/user-dirs.dirs,
// falling back to the home folder when it is not configured.
std::string UserDirectory(std::string_view name);

inline std::string DocumentsFolder() { return UserDirectory("DOCUMENTS"); }
inline std::string DesktopFolder() { return UserDirectory("DESKTOP"); }

}  // namespace platform
