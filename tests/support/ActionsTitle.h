#pragma once
// A title whose pages run actions as they are shown: the first page works out variables
// (arithmetic, dates and times, conditions, RAND) and shows each result in a text box; the
// second shows, hides, moves and sizes boxes; the third runs an action group from a timer. For the executor's
// end-to-end tests and for pictures of the pages.

#include <cstdint>

#include "tests/support/TitleWriter.h"

namespace actionstitle {

inline constexpr std::int32_t kVariablesPage = 11, kObjectsPage = 12, kTimersPage = 13;

// Variables of the first page and the text boxes that show them.
inline constexpr std::int32_t kSum = 500, kReal = 501, kQuotient = 502, kAppended = 503, kTomorrow = 504,
                              kCondition = 505, kFive = 506, kRoll = 507, kRemoved = 508, kLater = 509;

// Boxes of the second page.
inline constexpr std::int32_t kShown = 60, kHidden = 61, kToggled = 62, kMoved = 63, kSized = 64, kGroup = 65,
                              kGroupLeft = 66, kGroupRight = 67;

// The third page: a timer action runs a group every second that counts and shows the count;
// the group's delayed member shows its own text half a second after each run.
inline constexpr std::int32_t kTicks = 510, kDelayedText = 511;
inline constexpr std::int32_t kTicksBox = 80, kDelayedBox = 81, kTickGroup = 82;
// A box on the first page whose click goes to the timers page.
inline constexpr std::int32_t kToTimersBox = 95;

titlewriter::Bytes BuildActionsTitle();

}  // namespace actionstitle
