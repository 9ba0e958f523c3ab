#pragma once
// A keyed message text as the running title words it, or the string table's default.

#include <cstdint>
#include <string>

std::u16string KeyedText(std::uint32_t string_id);
