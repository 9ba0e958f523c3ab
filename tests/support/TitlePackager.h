#pragma once
// Makes packaged executables for tests: a copy of an executable that carries the package
// marker, with a title package appended, resource bytes written at absolute offsets after
// it, and the marker's digits patched to the package's offset. Written from the package
// layout, independently of the extractor.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace titlepackager {

using Bytes = std::vector<std::uint8_t>;

struct EntrySpec {
  std::u16string name;
  std::u16string folder;
  std::int32_t flags = 0;
  bool compressed = false;       // the bytes are deflated by the packager
  bool mark_compressed = false;  // the compressed byte is set over bytes stored as given
  Bytes bytes;
  std::optional<std::string> tag;  // written instead of "!ENT"
};

struct PackageSpec {
  std::u16string title_name;
  std::vector<EntrySpec> entries;
  std::optional<std::int32_t> announced_entries;  // written instead of the entry count
  std::uint32_t gap = 0;                          // bytes between the offset the marker names and "!HDR"
  std::int32_t skip = 0;                          // bytes passed over before the first entry
  // Resource bytes at absolute file offsets, each past the package's end.
  std::vector<std::pair<std::uint64_t, Bytes>> resources;
  bool write_package = true;  // false: only the marker is patched
};

Bytes Deflate(const Bytes& bytes);

// The offset the marker was patched to; 0 when the executable does not carry the marker
// exactly once or a file could not be written.
std::uint64_t PackageExecutable(const std::string& executable, const std::string& output, const PackageSpec& spec);

// How often the wide marker text occurs in a file.
std::size_t CountMarkers(const std::string& file);

}  // namespace titlepackager
