/*
 * Builds packaged copies of an executable for tests. The executable is read whole and must hold
 * its wide marker exactly once. After a gap of zeros at the original end, the package follows
 * unless write_package is false: "!HDR", the entry count, a zero word, the title name, a skip
 * count with filler, then each entry's header and bytes. Resource bytes go at absolute offsets
 * after that. The marker's eight digits are rewritten to the original end before the copy is
 * written out.
 */
#include "tests/support/TitlePackager.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>

namespace titlepackager {
namespace {

// The wide marker text, made at run time so that this program's own file does not carry it.
Bytes MarkerNeedle() {
  // Each letter is followed by a zero byte, the UTF-16LE form of the text.
  Bytes needle;
  for (const char ch : std::string("EMBED=")) {
    needle.push_back(std::uint8_t(ch));
    needle.push_back(0);
  }
  return needle;
}

// Executables of test builds are tens of megabytes: read them whole, in one call.
Bytes ReadAll(const std::string& path) {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) return {};
  // Opened at the end, tellg gives the size; a failed tellg of -1 becomes an empty buffer.
  Bytes bytes(std::size_t(std::max<std::streamoff>(file.tellg(), 0)));
  file.seekg(0);
  file.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
  if (std::size_t(file.gcount()) != bytes.size()) return {};
  return bytes;
}

void PutInt(Bytes& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(value >> (8 * i)));
}

// A byte count of two per UTF-16 unit, then the units little-endian with no terminator: u"ab"
// gives 04 00 00 00 61 00 62 00.
void PutString(Bytes& out, const std::u16string& text) {
  PutInt(out, std::uint32_t(text.size() * 2));
  for (const char16_t unit : text) {
    out.push_back(std::uint8_t(unit));
    out.push_back(std::uint8_t(unit >> 8));
  }
}

std::vector<std::size_t> FindAll(const Bytes& haystack, const Bytes& needle) {
  std::vector<std::size_t> found;
  const std::boyer_moore_horspool_searcher searcher(needle.begin(), needle.end());
  for (auto it = haystack.begin();;) {
    it = std::search(it, haystack.end(), searcher);
    if (it == haystack.end()) return found;
    found.push_back(std::size_t(it - haystack.begin()));
    ++it;
  }
}

}  // namespace

Bytes Deflate(const Bytes& bytes) {
  uLongf length = compressBound(uLong(bytes.size()));
  Bytes out(length);
  if (compress(out.data(), &length, bytes.data(), uLong(bytes.size())) != Z_OK) return {};
  out.resize(length);
  return out;
}

std::size_t CountMarkers(const std::string& file) { return FindAll(ReadAll(file), MarkerNeedle()).size(); }

std::uint64_t PackageExecutable(const std::string& executable, const std::string& output, const PackageSpec& spec) {
  Bytes image = ReadAll(executable);
  const std::vector<std::size_t> markers = FindAll(image, MarkerNeedle());
  if (markers.size() != 1) return 0;
  // The offset the marker names is the original size; the gap's zeros lie between it and "!HDR".
  const std::uint64_t offset = image.size();
  image.insert(image.end(), spec.gap, 0);
  if (spec.write_package) {
    image.insert(image.end(), {'!', 'H', 'D', 'R'});
    PutInt(image, std::uint32_t(spec.announced_entries.value_or(std::int32_t(spec.entries.size()))));
    PutInt(image, 0);
    PutString(image, spec.title_name);
    PutInt(image, std::uint32_t(spec.skip));
    // The skip word is written as given, but filler bytes are written only for a positive skip.
    image.insert(image.end(), std::size_t(std::max(spec.skip, 0)), 0xEE);
    for (const EntrySpec& entry : spec.entries) {
      const Bytes stored = entry.compressed ? Deflate(entry.bytes) : entry.bytes;
      const std::string tag = entry.tag.value_or("!ENT");
      image.insert(image.end(), tag.begin(), tag.end());
      image.push_back(entry.compressed || entry.mark_compressed ? 1 : 0);
      PutInt(image, std::uint32_t(entry.flags));
      PutInt(image, std::uint32_t(stored.size()));
      PutInt(image, std::uint32_t(entry.bytes.size()));
      PutString(image, entry.name);
      PutString(image, entry.folder);
      image.insert(image.end(), stored.begin(), stored.end());
    }
  }
  for (const auto& [at, bytes] : spec.resources) {
    // An offset may not fall inside what is already written, so resources come in rising order;
    // the space up to each one is zero-filled.
    if (at < image.size()) return 0;
    image.resize(std::size_t(at), 0);
    image.insert(image.end(), bytes.begin(), bytes.end());
  }
  char digits[9];
  std::snprintf(digits, sizeof digits, "%08llX", static_cast<unsigned long long>(offset));
  // The eight hex digits overwrite the low bytes of the eight UTF-16 units after "EMBED=", 12
  // bytes into the marker: an offset of 0x1A2B00 writes "001A2B00".
  for (int i = 0; i < 8; ++i) image[markers[0] + 12 + std::size_t(i) * 2] = std::uint8_t(digits[i]);
  std::ofstream file(output, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
  return file ? offset : 0;
}

}  // namespace titlepackager
