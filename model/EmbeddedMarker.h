#pragma once
// The marker in the player's executable that names the offset of an appended title package.

#include <cstdint>

// The offset that the marker's eight hexadecimal digits give; 0 when no package is appended
// or the digits are not hexadecimal.
std::uint64_t EmbeddedPackageOffset();

#include <optional>
#include <string>

// The offset named by the first marker found in another executable file; none when the file
// has no marker with eight hexadecimal digits.
std::optional<std::uint64_t> ReadEmbeddedMarker(const std::string& file);
