#pragma once
// The one pseudo-random generator of the title's own draws (RAND expressions, random
// selections), private to the title logic and seedable in tests.

#include <cstdint>

// The next number of the sequence, 0 to 2^31 - 1.
std::int32_t NextTitleRandom();
void SeedTitleRandom(std::uint32_t seed);
