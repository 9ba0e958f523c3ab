#pragma once
// Still time, for the test that compares the live page with pageshot's picture of it. With
// MARIVEL_STILL_TIME set in the environment the player runs on pageshot's virtual clock (the
// same start date, so the same dates, times and seed of the title's random draws), lets the
// first page come to rest as pageshot does, and then holds time still: timers, counting clocks
// and animations stay where pageshot pictures them. Dialogs wait for the learner's answer, as
// they do on the real clock, with time still. Without the variable nothing changes.

#include <memory>

#include "platform/win/VirtualClock.h"

class CApp;

class StillTime {
 public:
  // Installs the virtual clock when the environment asks for still time, else null.
  static std::unique_ptr<StillTime> FromEnvironment();
  ~StillTime();
  StillTime(const StillTime&) = delete;
  StillTime& operator=(const StillTime&) = delete;

  // Once the learner sees the first page, brings it to rest; time then stays still.
  void SettleFirstPage(CApp& app);

 private:
  StillTime() = default;

  platform::VirtualClock clock_;
};
