#pragma once
// A movie that does not loop: the Flash runtime plays every movie's main timeline over and over,
// so a movie whose control has Loop off is handed over with a stop action added to its last
// frame, where the timeline then rests. Only movies that run ActionScript 1 and 2 (frame action
// tags) can be stopped this way; an ActionScript 3 movie, an LZMA-compressed ("ZWS") or a
// damaged one is left as it is.

#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

// The movie ("FWS" or "CWS") as a plain "FWS" movie whose last frame stops, or nothing when it
// cannot be made so.
std::optional<std::vector<std::uint8_t>> SwfStoppingAtEnd(const std::vector<std::uint8_t>& movie);

}  // namespace platform
