#pragma once
// A clock that moves only when told to, for tests. Advancing it fires every timer that falls
// due on the way, in time order, with the message queue drained before and after each. Its
// wall time starts at the given date, taken as UTC, and moves with its monotonic time.

#include "platform/win/Clock.h"

#include <cstdint>
#include <functional>

namespace platform {

class VirtualClock : public Clock {
 public:
  // Starts at `start` local time (the default is Monday 2024-01-08 09:00:00).
  explicit VirtualClock(const LocalDateTime& start = {2024, 1, 8, 9, 0, 0, 0, 1});

  std::int64_t NowMs() const override { return now_ms_; }
  std::int64_t WallSeconds() const override;
  LocalDateTime LocalNow() const override;
  bool IsVirtual() const override { return true; }

  // Moves time forward by `ms`, firing due timers in order (see above).
  void Advance(std::int64_t ms);
  // Moves time to the earliest pending timer and fires it; false when no timer is set.
  bool AdvanceToNextTimer();
  // Sets the time without firing anything (used by the dispatcher).
  void SetNowMs(std::int64_t ms) { now_ms_ = ms; }

 private:
  std::int64_t StartMs() const;

  LocalDateTime start_;
  std::int64_t now_ms_ = 0;
};

// Runs before a virtual clock moves time on: waits for work outside the program whose outcome
// the program's time must not pass, as a media file that the media framework opens in real
// time (ClockedMediaPlayer.h). Returns the previous gate.
using TimeGate = std::function<void()>;
TimeGate SetTimeGate(TimeGate gate);

}  // namespace platform
