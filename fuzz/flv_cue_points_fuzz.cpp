// Feeds arbitrary bytes, as a Flash video a title may name, to the cue point reader, and checks
// that what it gives keeps the limits it promises.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/media/FlvCuePoints.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto cues = platform::ParseFlvCuePoints(data, size);
  if (cues.size() > platform::kMaxFlvCuePoints) std::abort();
  for (std::size_t i = 0; i < cues.size(); ++i) {
    if (cues[i].name.empty() || cues[i].time_ms < 0) std::abort();
    if (i > 0 && cues[i].time_ms < cues[i - 1].time_ms) std::abort();
  }
  return 0;
}
