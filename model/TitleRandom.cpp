/*
 * Keeps one Mersenne Twister, seeded from the clock's low 32 bits on first use. A mutex serialises
 * draws and reseeds.
 */
#include "model/TitleRandom.h"

#include <mutex>
#include <random>

#include "platform/win/Clock.h"

namespace {

std::mutex random_mutex;

std::mt19937& Generator() {
  static std::mt19937 generator(std::uint32_t(platform::GetClock().NowMs() & 0xFFFFFFFFu));
  return generator;
}

}  // namespace

std::int32_t NextTitleRandom() {
  std::lock_guard lock(random_mutex);
  // Dropping the low bit keeps the 32-bit output non-negative as int32.
  return std::int32_t(Generator()() >> 1);
}

void SeedTitleRandom(std::uint32_t seed) {
  std::lock_guard lock(random_mutex);
  Generator().seed(seed);
}
