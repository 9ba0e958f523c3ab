#pragma once
// Arithmetic on values read from titles: results beyond the 32-bit range stop at its ends
// instead of overflowing.

#include <algorithm>
#include <cstdint>
#include <limits>

inline std::int32_t SaturateToInt32(std::int64_t value) {
  return std::int32_t(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                               std::numeric_limits<std::int32_t>::max()));
}
