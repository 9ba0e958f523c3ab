#include "model/EmbeddedMarker.h"

namespace {

// The publisher patches the eight digits in the executable file; volatile keeps every read
// going to the patched bytes, and the attribute keeps the array in the file even when the
// linker would drop it. The wide text must appear nowhere else in the executable.
__attribute__((used)) const volatile char16_t kEmbeddedMarker[] = {u'E', u'M', u'B', u'E', u'D', u'=', u'0',
                                                                   u'0',  u'0', u'0', u'0', u'0', u'0', u'0', 0};

}  // namespace

std::uint64_t EmbeddedPackageOffset() {
  std::uint64_t offset = 0;
  for (int i = 6; i < 14; ++i) {
    const char16_t ch = kEmbeddedMarker[i];
    unsigned digit = 0;
    if (ch >= u'0' && ch <= u'9') {
      digit = unsigned(ch - u'0');
    } else if (ch >= u'A' && ch <= u'F') {
      digit = unsigned(ch - u'A' + 10);
    } else if (ch >= u'a' && ch <= u'f') {
      digit = unsigned(ch - u'a' + 10);
    } else {
      return 0;
    }
    offset = offset * 16 + digit;
  }
  return offset;
}
