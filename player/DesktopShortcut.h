#pragma once
// Desktop launchers for the offline-submission helper: a ".desktop" file whose Exec= line
// starts the helper with its arguments.

#include <string>
#include <string_view>
#include <vector>

// Splits an argument text as the desktop platform's command lines are split: blanks separate,
// double quotes group (a backslash before a quote makes it literal).
std::vector<std::u16string> SplitArgumentText(std::u16string_view text);

// The value of an Exec= key that runs `program` with `arguments`, each quoted and escaped as
// the Desktop Entry Specification asks (UTF-8).
std::string DesktopExecLine(const std::string& program, const std::vector<std::string>& arguments);

// Writes `<folder>/<name>.desktop` (the name made safe for a file name); false when it cannot
// be written. `created` is set when no such file existed before.
bool WriteDesktopEntry(const std::string& folder, const std::u16string& name, const std::string& program,
                       const std::vector<std::string>& arguments, bool& created);

// Removes `<folder>/<name>.desktop` (the name made safe as above) when it is there; false when
// it is there and cannot be removed.
bool RemoveDesktopEntry(const std::string& folder, const std::u16string& name);
