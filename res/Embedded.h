#pragma once
// Files built into the program (string table, pictures, cursors), found by name.

#include <cstddef>
#include <span>
#include <string_view>

namespace res {

struct Embedded {
  const char* name;
  const unsigned char* data;  // followed by one zero byte not counted in size
  std::size_t size;

  std::span<const unsigned char> Bytes() const { return {data, size}; }
};

// The embedded file of that name ("strings.txt", "cursors/145.png"), or nullptr.
const Embedded* FindEmbedded(std::string_view name);

}  // namespace res
