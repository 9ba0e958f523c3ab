/*
 * Provides the real clock: NowMs reads std::chrono's steady clock, while WallSeconds and LocalNow
 * read the system clock. One RealClock object lives for the whole program. g_clock, a ServiceSlot,
 * starts out holding it, and GetClock and SetClock both go through g_clock.
 */
#include "platform/win/Clock.h"

#include "platform/ServiceSlot.h"

#include <chrono>
#include <ctime>

namespace platform {

namespace {

class RealClock : public Clock {
 public:
  std::int64_t NowMs() const override {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  }

  std::int64_t WallSeconds() const override {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
  }

  LocalDateTime LocalNow() const override {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    // localtime_r fills a caller-owned struct; tm_year counts from 1900 and tm_mon from 0, which
    // the lines below adjust.
    std::tm local{};
    ::localtime_r(&seconds, &local);
    LocalDateTime result;
    result.year = local.tm_year + 1900;
    result.month = local.tm_mon + 1;
    result.day = local.tm_mday;
    result.hour = local.tm_hour;
    result.minute = local.tm_min;
    result.second = local.tm_sec;
    // Taken from the same `now` as the other fields, so they agree; for example 1234567 ms since
    // the epoch gives 567.
    result.millisecond = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    result.day_of_week = local.tm_wday;
    return result;
  }
};

RealClock g_real_clock;
ServiceSlot<Clock> g_clock{g_real_clock};

}  // namespace

Clock& GetClock() { return *g_clock.Get(); }

Clock* SetClock(Clock* clock) { return g_clock.Install(clock); }

}  // namespace platform
