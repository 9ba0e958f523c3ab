#pragma once
// The program's string table, built in from res/strings.txt.

#include <cstdint>
#include <string>

// The text of a string-table entry, or nullptr when there is none.
const std::u16string* FindStringResource(std::uint32_t id);

// The text of a string-table entry, or "String Resource Not Found".
std::u16string LoadStringResource(std::uint32_t id);
