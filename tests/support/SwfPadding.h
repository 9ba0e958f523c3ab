#pragma once
// A large movie for the Flash runtime's memory checks: a plain ("FWS") movie grown to a given
// size by a tag that no player knows (and so passes over), placed after its last frame.

#include <cstddef>

#include "tests/support/SwfBytes.h"

namespace swfbytes {

// `movie` (FWS) grown to `size` bytes, or as it is when it is as large already.
Bytes PaddedSwf(Bytes movie, std::size_t size);

}  // namespace swfbytes
