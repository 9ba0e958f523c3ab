#pragma once
// Runs the real event loop (Qt's, with the dispatcher's turns and timers on the real clock)
// until a condition holds, for the few tests that play real media. The limit only keeps a
// broken test from hanging; nothing is measured with it.

#include <functional>

namespace testsupport {

// True when `done` came true before `limit_ms` of real time passed.
bool RunRealTimeUntil(const std::function<bool()>& done, int limit_ms);

}  // namespace testsupport
