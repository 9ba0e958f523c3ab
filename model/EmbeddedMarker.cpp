#include "model/EmbeddedMarker.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <vector>

namespace {

// The publisher patches the eight digits in the executable file; volatile keeps every read
// going to the patched bytes, and the attribute keeps the array in the file even when the
// linker would drop it. The wide text must appear nowhere else in the executable.
__attribute__((used)) const volatile char16_t kEmbeddedMarker[] = {u'E', u'M', u'B', u'E', u'D', u'=', u'0', u'0',
                                                                   u'0', u'0', u'0', u'0', u'0', u'0', 0};

// The value of eight hexadecimal digits; false when one is not a digit.
template <typename Digit>
bool ParseDigits(Digit digit_at, std::uint64_t& offset) {
  offset = 0;
  for (int i = 0; i < 8; ++i) {
    const char16_t ch = digit_at(i);
    unsigned digit = 0;
    if (ch >= u'0' && ch <= u'9') {
      digit = unsigned(ch - u'0');
    } else if (ch >= u'A' && ch <= u'F') {
      digit = unsigned(ch - u'A' + 10);
    } else if (ch >= u'a' && ch <= u'f') {
      digit = unsigned(ch - u'a' + 10);
    } else {
      return false;
    }
    offset = offset * 16 + digit;
  }
  return true;
}

}  // namespace

std::uint64_t EmbeddedPackageOffset() {
  std::uint64_t offset = 0;
  return ParseDigits([](int i) { return char16_t(kEmbeddedMarker[6 + i]); }, offset) ? offset : 0;
}

std::optional<std::uint64_t> ReadEmbeddedMarker(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  // The wide text is made here from the array rather than written out, so that it occurs
  // only once in our own file.
  std::vector<char> needle;
  for (int i = 0; i < 6; ++i) {
    needle.push_back(char(kEmbeddedMarker[i]));
    needle.push_back(0);
  }
  const std::boyer_moore_horspool_searcher searcher(needle.begin(), needle.end());
  // The file is read a chunk at a time (an appended package may be large); each chunk keeps
  // the last bytes of the one before, so a marker across the seam is still whole.
  constexpr std::size_t kChunk = 1 << 20, kMarkerBytes = 28;
  std::vector<char> bytes;
  while (in) {
    const std::size_t kept = bytes.size();
    bytes.resize(kept + kChunk);
    in.read(bytes.data() + kept, std::streamsize(kChunk));
    bytes.resize(kept + std::size_t(in.gcount()));
    auto at = bytes.begin();
    for (;; ++at) {
      at = std::search(at, bytes.end(), searcher);
      if (at == bytes.end() || std::size_t(bytes.end() - at) < kMarkerBytes) break;
      const std::size_t digits = std::size_t(at - bytes.begin()) + 12;
      std::uint64_t offset = 0;
      auto digit_at = [&](int i) {
        const std::size_t p = digits + std::size_t(i) * 2;
        return char16_t(std::uint8_t(bytes[p]) | std::uint8_t(bytes[p + 1]) << 8);
      };
      if (ParseDigits(digit_at, offset)) return offset;
    }
    // A marker cut by the end of this chunk starts within its last bytes; keep those.
    const std::size_t keep = std::min(bytes.size(), kMarkerBytes - 1);
    bytes.erase(bytes.begin(), bytes.end() - std::ptrdiff_t(keep));
  }
  return std::nullopt;
}
