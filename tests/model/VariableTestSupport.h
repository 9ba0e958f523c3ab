#pragma once
// A clock the variable tests set by hand, UTC as the local zone, and en_US formatting.

#include <cstdlib>
#include <ctime>

#include "platform/system/LocaleFormat.h"
#include "platform/win/Clock.h"

namespace variabletest {

// Monday, October 12, 2009, 18:51:30 UTC.
inline constexpr std::int64_t kMonday = 1255373490;

class ManualClock : public platform::Clock {
 public:
  // An arbitrary monotonic origin, as the real clock has, so that no date is taken from it.
  std::int64_t NowMs() const override { return (seconds - kMonday) * 1000 + 123456789; }
  std::int64_t WallSeconds() const override { return seconds; }
  platform::LocalDateTime LocalNow() const override { return {}; }
  bool IsVirtual() const override { return true; }
  std::int64_t seconds = kMonday;
};

// Installs the clock, the UTC zone and the en_US locale for one test.
class PinnedTime {
 public:
  PinnedTime() {
    setenv("TZ", "UTC", 1);
    tzset();
    platform::SetFormatLocale("en_US");
    previous_ = platform::SetClock(&clock);
  }
  ~PinnedTime() {
    platform::SetClock(previous_);
    platform::SetFormatLocale("");
  }
  ManualClock clock;

 private:
  platform::Clock* previous_ = nullptr;
};

}  // namespace variabletest
