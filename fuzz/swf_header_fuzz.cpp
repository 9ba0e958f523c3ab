// Feeds arbitrary bytes, as a movie a title may name, to the Flash movie header reader, and
// checks that what it accepts keeps the limits it promises; then to the rewrite that makes a
// movie stop at its last frame, whose movie must declare its own length.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/media/SwfHeader.h"
#include "platform/media/SwfStopAtEnd.h"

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
  if (const auto stopping = platform::SwfStoppingAtEnd({data, size})) {
    const platform::MovieBytes& out = *stopping;
    if (out.size() < 8 || out[0] != 'F' || out[1] != 'W' || out[2] != 'S') std::abort();
    const std::uint32_t declared =
        std::uint32_t(out[4]) | std::uint32_t(out[5]) << 8 | std::uint32_t(out[6]) << 16 | std::uint32_t(out[7]) << 24;
    if (declared != out.size()) std::abort();
  }
  return 0;
}
