#pragma once
// The user's profile: named sections of named values, kept in the INI file
// $XDG_CONFIG_HOME/<maker>/<application>.ini. Section and key names are compared without regard
// to case, as the desktop platform's profile does, and may hold any characters.

#include <string>

namespace platform {

// Set once at start-up, before the first use; both must be non-empty plain names.
void SetProfileNames(const std::u16string& maker, const std::u16string& application);
// The file in use (UTF-8 path); empty before SetProfileNames.
std::string ProfileFilePath();

int GetProfileInt(const std::u16string& section, const std::u16string& key, int default_value);
std::u16string GetProfileString(const std::u16string& section, const std::u16string& key,
                                const std::u16string& default_value = {});
// Each write answers false when the file cannot be written or a name is empty.
bool WriteProfileInt(const std::u16string& section, const std::u16string& key, int value);
bool WriteProfileString(const std::u16string& section, const std::u16string& key, const std::u16string& value);
bool DeleteProfileEntry(const std::u16string& section, const std::u16string& key);
bool DeleteProfileSection(const std::u16string& section);

}  // namespace platform
