#include "model/TitleRandom.h"

#include <chrono>
#include <mutex>
#include <random>

namespace {

std::mutex random_mutex;

std::mt19937& Generator() {
  static std::mt19937 generator(
      std::uint32_t(std::chrono::steady_clock::now().time_since_epoch().count() & 0xFFFFFFFFu));
  return generator;
}

}  // namespace

std::int32_t NextTitleRandom() {
  std::lock_guard lock(random_mutex);
  return std::int32_t(Generator()() >> 1);
}

void SeedTitleRandom(std::uint32_t seed) {
  std::lock_guard lock(random_mutex);
  Generator().seed(seed);
}
