#pragma once
// The clock service: real in the program, replaceable in tests.

#include <cstdint>

namespace platform {
struct LocalDateTime { int year=0, month=0 /*1-12*/, day=0, hour=0, minute=0, second=0, millisecond=0, day_of_week=0 /*0 Sunday*/; friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default; };
class Clock { public: virtual ~Clock()=default; virtual std::int64_t NowMs() const = 0; virtual LocalDateTime LocalNow() const = 0; virtual bool IsVirtual() const { return false; } };
Clock& GetClock(); Clock* SetClock(Clock* clock);
}
