#pragma once
// The clock service. Title logic never reads the system clocks or sleeps: timers, elapsed times,
// dates and the local date and time all come from the installed clock, which is the real clock
// in the program and a virtual clock (VirtualClock.h) in tests. It keeps two scales apart: the
// monotonic one that timers run on, whose origin means nothing, and the wall clock that dates
// are taken from.

#include <cstdint>

namespace platform {

struct LocalDateTime {
  int year = 0;
  int month = 0;  // 1 to 12
  int day = 0;    // 1 to 31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
  int day_of_week = 0;  // 0 Sunday to 6 Saturday
  friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds on a monotonic scale with an arbitrary origin.
  virtual std::int64_t NowMs() const = 0;
  // Wall time: seconds since 1970-01-01 00:00 UTC. It may jump when the system time is set,
  // so nothing measures intervals with it.
  virtual std::int64_t WallSeconds() const = 0;
  // The local date and time at this moment.
  virtual LocalDateTime LocalNow() const = 0;
  // A virtual clock moves only when a test advances it; timers then fire from Advance
  // rather than from the event loop.
  virtual bool IsVirtual() const { return false; }
};

// The installed clock (the real clock when none is installed).
Clock& GetClock();
// Installs a clock (nullptr restores the real one) and returns the previous one.
Clock* SetClock(Clock* clock);

}  // namespace platform
