#include "platform/win/Clock.h"

#include <chrono>
#include <ctime>

namespace platform {
namespace {

class RealClock : public Clock {
 public:
  std::int64_t NowMs() const override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  }
  LocalDateTime LocalNow() const override {
    const std::int64_t ms = NowMs();
    const std::time_t seconds = std::time_t(ms / 1000);
    std::tm parts{};
    localtime_r(&seconds, &parts);
    LocalDateTime now;
    now.year = parts.tm_year + 1900;
    now.month = parts.tm_mon + 1;
    now.day = parts.tm_mday;
    now.hour = parts.tm_hour;
    now.minute = parts.tm_min;
    now.second = parts.tm_sec;
    now.millisecond = int(ms % 1000);
    now.day_of_week = parts.tm_wday;
    return now;
  }
};

Clock* g_clock = nullptr;

}  // namespace

Clock& GetClock() {
  static RealClock real;
  return g_clock ? *g_clock : real;
}

Clock* SetClock(Clock* clock) {
  Clock* previous = g_clock;
  g_clock = clock;
  return previous;
}

}  // namespace platform
