#pragma once
// Desktop launchers for the offline-submission helper: a ".desktop" file whose Exec= line
// starts the helper with its arguments.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The longest name, in bytes of UTF-8, that WriteDesktopEntry() keeps whole in its file name:
// 255 less ".desktop" and the 7 bytes its temporary name adds. A longer name is cut short.
inline constexpr std::size_t kMostDesktopEntryNameBytes = 255 - 8 - 7;

// Splits an argument text as the desktop platform's command lines are split: blanks separate,
// double quotes group; backslashes are literal, except before a double quote, where each pair
// gives one backslash and an odd one left makes the quote literal.
std::vector<std::u16string> SplitArgumentText(std::u16string_view text);

// `value` in double quotes, so that SplitArgumentText() gives it back whole: its quotes, and
// the backslashes before them or before the closing quote, escaped.
std::u16string QuoteArgumentValue(std::u16string_view value);

// The value of an Exec= key that runs `program` with `arguments`, each quoted and escaped as
// the Desktop Entry Specification asks (UTF-8).
std::string DesktopExecLine(const std::string& program, const std::vector<std::string>& arguments);

// Writes `<folder>/<name>.desktop` (the name made safe for a file name, and cut short when
// too long for one); false when it cannot be written. `created` is set when no such file existed before.
bool WriteDesktopEntry(const std::string& folder, const std::u16string& name, const std::string& program,
                       const std::vector<std::string>& arguments, bool& created);

// Whether `<folder>/<name>.desktop` (the name made safe as above) is there.
bool DesktopEntryExists(const std::string& folder, const std::u16string& name);

// The program that the Exec= line of `<folder>/<name>.desktop` (the name made safe as above)
// starts, as a launcher reads it; empty when the entry or its line cannot be read.
std::string DesktopEntryProgram(const std::string& folder, const std::u16string& name);

// Whether `path` is a program that starts here: a file with execute permission on a file system
// that lets programs run. Tests replace the check.
bool IsRunnableProgram(const std::string& path);

// Installs a check for IsRunnableProgram() (an empty one restores the real check) and returns
// the previous one.
using ProgramCheckFn = std::function<bool(const std::string&)>;
ProgramCheckFn SetProgramCheck(ProgramCheckFn check);

// Removes `<folder>/<name>.desktop` (the name made safe as above) when it is there; false when
// it is there and cannot be removed.
bool RemoveDesktopEntry(const std::string& folder, const std::u16string& name);

// Lets the program `program` (a file; empty for none) serve as the helper where none lies beside
// the player: CAppCommon::CreateDesktopShortcut() copies it, without a title appended to it,
// under the helper's name, under which the player runs as the helper. The player names its own
// file; tests name a program of theirs.
void ServeAsOwnHelper(std::string program);
