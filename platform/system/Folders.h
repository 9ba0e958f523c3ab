#pragma once
// Folders of the user and of the program. Paths are UTF-8, without a trailing '/'.

#include <string>
#include <string_view>

namespace platform {

// The user's home folder ($HOME, else the password database's entry, else "/").
std::string HomeFolder();

// An XDG user directory ("DOCUMENTS", "DESKTOP") from $XDG_CONFIG_HOME/user-dirs.dirs; when it
// is not configured, as xdg-user-dir and the desktops take it: "Desktop" in the home folder for
// the desktop (which may not exist yet), the home folder itself for the others.
std::string UserDirectory(std::string_view name);

inline std::string DocumentsFolder() { return UserDirectory("DOCUMENTS"); }
inline std::string DesktopFolder() { return UserDirectory("DESKTOP"); }

// The user's configuration folder ($XDG_CONFIG_HOME when absolute, else ~/.config).
std::string ConfigFolder();

// The user's data folder ($XDG_DATA_HOME when absolute, else ~/.local/share).
std::string DataFolder();

// The running program's file and the folder that holds it, from /proc/self/exe; empty when
// the link cannot be read.
std::string ExecutablePath();
std::string ExecutableFolder();

// This run's private temporary folder: made on first use (mode 0700, under $TMPDIR when that
// is an absolute path, else /tmp) and removed with its contents at exit. Empty when it cannot
// be made.
std::string TemporaryFolder();
// Removes the temporary folder and its contents now; a later TemporaryFolder() makes a new one.
void RemoveTemporaryFolder();

// The user's runtime folder, $XDG_RUNTIME_DIR. Where that is unset or empty (root in a
// container, some ssh sessions), it is set here to the folder Qt would take in its place,
// "runtime-<user>" under $TMPDIR when that is an absolute path, else /tmp, made with mode 0700
// when missing; should that be no private folder of this user's, to one made inside the
// temporary folder above. So Qt, and the programs started, find one without a warning. Empty,
// and the variable left unset, when none can be made.
std::string RuntimeFolder();

}  // namespace platform
