/*
 * Keeps simulated time as milliseconds since a fixed local start moment and moves it only when
 * asked, draining the dispatcher's ready work and due timers on the way. A process-wide time gate
 * runs before each timer lookup so the program's own waiting work can go ahead. A static flag
 * keeps the gate from re-entering when that work moves the clock.
 */
#include "platform/win/VirtualClock.h"

#include "platform/win/Dispatcher.h"

#include <chrono>

namespace platform {

namespace {
TimeGate g_time_gate;

// The gate lets the program's work through while it waits: work that moves the clock itself
// passes it.
void PassGate() {
  static bool passing = false;
  if (!g_time_gate || passing) return;
  passing = true;
  g_time_gate();
  passing = false;
}
}  // namespace

TimeGate SetTimeGate(TimeGate gate) {
  TimeGate previous = std::move(g_time_gate);
  g_time_gate = std::move(gate);
  return previous;
}

VirtualClock::VirtualClock(const LocalDateTime& start) : start_(start) {}

std::int64_t VirtualClock::StartMs() const {
  using namespace std::chrono;
  // The date is turned into a plain day count with no time zone; the result is the start of that
  // day plus the time of day, in milliseconds.
  const sys_days start_day = year_month_day{year{start_.year}, month{static_cast<unsigned>(start_.month)},
                                            day{static_cast<unsigned>(start_.day)}};
  const milliseconds start_time =
      hours{start_.hour} + minutes{start_.minute} + seconds{start_.second} + milliseconds{start_.millisecond};
  return (start_day.time_since_epoch() + start_time).count();
}

std::int64_t VirtualClock::WallSeconds() const {
  using namespace std::chrono;
  // floor rounds toward earlier time, so moments before the epoch still give whole seconds
  // downward.
  return floor<seconds>(milliseconds{StartMs() + now_ms_}).count();
}

LocalDateTime VirtualClock::LocalNow() const {
  using namespace std::chrono;
  const sys_time<milliseconds> moment{milliseconds{StartMs() + now_ms_}};
  const sys_days moment_day = floor<days>(moment);
  const year_month_day date{moment_day};
  const hh_mm_ss<milliseconds> time{moment - moment_day};
  LocalDateTime result;
  result.year = static_cast<int>(date.year());
  result.month = static_cast<int>(static_cast<unsigned>(date.month()));
  result.day = static_cast<int>(static_cast<unsigned>(date.day()));
  result.hour = static_cast<int>(time.hours().count());
  result.minute = static_cast<int>(time.minutes().count());
  result.second = static_cast<int>(time.seconds().count());
  result.millisecond = static_cast<int>(time.subseconds().count());
  // c_encoding numbers the days from Sunday 0 to Saturday 6.
  result.day_of_week = static_cast<int>(weekday{moment_day}.c_encoding());
  return result;
}

void VirtualClock::Advance(std::int64_t ms) {
  detail::Dispatcher& dispatcher = detail::Dispatcher::Get();
  // A zero or negative step still drains ready work but never moves the clock back.
  const std::int64_t target = now_ms_ + (ms > 0 ? ms : 0);
  dispatcher.DrainReady();
  for (;;) {
    PassGate();
    const std::int64_t due = dispatcher.NextTimerDue();
    // Timers due within the step are reached in order, with time set to each due moment before
    // draining. E.g. Advance(100) from 0 with timers at 30 and 70 drains at 30, then 70, and ends
    // at 100.
    if (due < 0 || due > target) break;
    // An overdue timer leaves time where it is rather than moving it back.
    if (due > now_ms_) now_ms_ = due;
    dispatcher.DrainReady();
  }
  now_ms_ = target;
  dispatcher.DrainReady();
}

bool VirtualClock::AdvanceToNextTimer() {
  detail::Dispatcher& dispatcher = detail::Dispatcher::Get();
  PassGate();
  const std::int64_t due = dispatcher.NextTimerDue();
  // False when no timer is pending; the clock is then untouched.
  if (due < 0) return false;
  if (due > now_ms_) now_ms_ = due;
  dispatcher.DrainReady();
  return true;
}

}  // namespace platform
