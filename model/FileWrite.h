#pragma once
// Writing files: a whole buffer to an open file descriptor, temporary names that fit beside
// the file they stand for, and a file replaced only once its new contents are all written.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Writes every byte to `fd`, retrying interrupted calls; false at the first write that fails or
// writes nothing.
bool WriteAll(int fd, std::span<const std::uint8_t> bytes);
bool WriteAll(int fd, std::string_view text);

// The path of a temporary file beside `path` (UTF-8) whose name ends in `suffix`: `path` +
// `suffix` when that name fits what its folder's file system takes; otherwise the file's name
// is cut short, at a character's end, and marked with a hash of the whole name, so the
// temporary name fits whenever the file's own name does and files whose names start alike
// still get temporary names of their own.
std::string TemporaryPathBeside(const std::string& path, std::string_view suffix);

// A short mark of `name` ("~" and 8 hexadecimal digits of a hash) that tells names cut short
// to the same start apart.
std::string NameMark(std::string_view name);

// Writes `bytes` to a new file beside `path` and renames it over `path` only when every byte
// reached the disk, so a full disk never leaves a truncated file. False when it could not.
bool ReplaceFileContents(const std::string& path, std::span<const std::uint8_t> bytes);
