/*
 * Builds the entry names of a title's saved-state section from fixed prefixes and ids, turns a
 * variable's value into a "kind-text" entry and back, and reads and writes whole-number entries
 * through the platform profile. ParseNumber is the only number parser here: ReadNumberEntry uses
 * it with a caller-given fallback, and ParseVariableValue uses it for the time part of computed
 * values.
 */
#include "assessment/SavedStateEntries.h"

#include "model/TextFormat.h"
#include "model/Variable.h"
#include "platform/system/Profile.h"

namespace savedstate {

// A variable named "Score" gives "VarScore-Value".
std::u16string VariableEntry(const std::u16string& name) { return FormatText(u"%s%s-Value", {u"Var", name}); }

// Tests share the "Var" prefix with variables: test id 12 gives "Var12-Value".
std::u16string TestEntry(std::int32_t test_id) { return FormatText(u"%s%ld-Value", {u"Var", test_id}); }

std::u16string QuestionTimeEntry(std::int32_t question_id) {
  return FormatText(u"%s%ld-Time", {u"Quest", question_id});
}

std::u16string QuestionInteractionEntry(std::int32_t question_id) {
  return FormatText(u"%s%ld-InteractionTime", {u"Quest", question_id});
}

// Unit 3 gives "AU3-Time"; UnitScoreEntry and FrameEntry follow the same prefix-and-number form.
std::u16string UnitTimeEntry(int number) { return FormatText(u"%s%d-Time", {u"AU", number}); }

std::u16string UnitScoreEntry(int number) { return FormatText(u"%s%d-Score", {u"AU", number}); }

std::u16string FrameEntry(int number) { return FormatText(u"%s%d", {u"Frame", number}); }

// A plain variable whose value is "abc" gives "0-abc"; a computed kind is written as its enum
// number, a '-' and the stored time.
std::u16string FormatVariableValue(const CVariable& variable) {
  const ComputedValueKind kind = variable.GetComputedKind();
  if (kind == kComputedDate || kind == kComputedTimeOfDay || kind == kComputedElapsed) {
    // The whole time value: a date cut to 32 bits would come back before 1970 after 2038.
    return FormatText(u"%ld-%ld", {int(kind), static_cast<long long>(variable.GetComputedTime())});
  }
  return FormatText(u"0-%s", {variable.GetValue()});
}

bool ParseVariableValue(const std::u16string& entry, CVariable& variable, std::int64_t now) {
  // The kind is one digit and its '-'; anything else was not written here.
  if (entry.size() < 2 || entry[0] < u'0' || entry[0] > u'9' || entry[1] != u'-') return false;
  const std::u16string rest = entry.substr(2);
  // Only the first character is the kind; any digit other than the date, time-of-day and elapsed
  // kinds, 0 included, takes the rest as plain text and clears the computed kind.
  switch (entry[0] - u'0') {
    case kComputedDate:
    case kComputedTimeOfDay: {
      const auto time = ParseNumber(rest);
      if (!time) return false;
      variable.SetComputed(ComputedValueKind(entry[0] - u'0'), *time);
      break;
    }
    case kComputedElapsed: {
      const auto seconds = ParseNumber(rest);
      if (!seconds) return false;
      variable.SetComputed(kComputedElapsed, *seconds);
      // The start is moved back by the saved seconds so the elapsed time carries on from the
      // moment of restoring: now 1000 and "250" give a start of 750.
      variable.SetElapsedStart(now - *seconds);
      break;
    }
    default:
      variable.SetComputed(kComputedNone, 0);
      variable.SetValue(rest);
      break;
  }
  return true;
}

// Accepts an optional leading '-' and then decimal digits only: "-42" gives -42, while "", "-",
// "+5" and "12a" give none.
std::optional<std::int64_t> ParseNumber(std::u16string_view text) {
  std::size_t at = 0;
  const bool negative = !text.empty() && text[0] == u'-';
  if (negative) ++at;
  // At most 18 digits keep value * 10 + digit below the int64 limit, so the loop cannot overflow.
  if (at == text.size() || text.size() - at > 18) return std::nullopt;
  std::int64_t value = 0;
  for (; at < text.size(); ++at) {
    if (text[at] < u'0' || text[at] > u'9') return std::nullopt;
    value = value * 10 + (text[at] - u'0');
  }
  return negative ? -value : value;
}

// Text that ParseNumber rejects yields `missing`.
std::int64_t ReadNumberEntry(const std::u16string& section, const std::u16string& key, std::int64_t missing) {
  return ParseNumber(platform::GetProfileString(section, key)).value_or(missing);
}

void WriteNumberEntry(const std::u16string& section, const std::u16string& key, std::int64_t value) {
  platform::WriteProfileString(section, key, FormatText(u"%ld", {static_cast<long long>(value)}));
}

}  // namespace savedstate
