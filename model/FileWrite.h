#pragma once
// Writing a whole buffer to an open file descriptor.

#include <cstdint>
#include <span>
#include <string_view>

// Writes every byte to `fd`, retrying interrupted calls; false at the first write that fails or
// writes nothing.
bool WriteAll(int fd, std::span<const std::uint8_t> bytes);
bool WriteAll(int fd, std::string_view text);
