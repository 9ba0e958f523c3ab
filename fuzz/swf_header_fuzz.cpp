// Feeds arbitrary bytes, as a movie a title may name, to the Flash movie header reader, and
// checks that what it accepts keeps the limits it promises.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/media/SwfHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const platform::SwfHeaderResult read = platform::ParseSwfHeader(data, size);
  if (read.header) {
    const platform::SwfHeader& h = *read.header;
    if (h.width <= 0 || h.height <= 0 || h.width > platform::kMaxSwfFrameSide || h.height > platform::kMaxSwfFrameSide)
      std::abort();
    if (h.frame_rate < 0 || h.frame_rate >= 256) std::abort();
  } else if (!read.error) {
    std::abort();
  }
  return 0;
}
