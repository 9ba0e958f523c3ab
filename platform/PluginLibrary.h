#pragma once
// The program's own plug-ins: shared libraries installed beside the image library (where the
// programs' run path finds them, in the build tree as when installed; a program copied alone
// looks in the installed library folder too) that are opened on first use, so that starting
// the program does not load what they link. A plug-in once opened stays open until the program
// ends.

#include <string>

namespace platform {

// The entry point `entry` of the plug-in `file` (a file name, found as the dynamic linker
// finds libraries), opening the plug-in the first time. Null when the file cannot be opened
// or lacks the entry point; `error` then says why, naming the file. Safe from any thread.
void* FindPluginEntry(const std::string& file, const char* entry, std::string& error);

}  // namespace platform
