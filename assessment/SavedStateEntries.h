#pragma once
// The entries of a title's saved-state section: their names and the text of a variable's
// value entry.

#include <cstdint>
#include <optional>
#include <string>

class CVariable;

namespace savedstate {

std::u16string VariableEntry(const std::u16string& name);
std::u16string TestEntry(std::int32_t test_id);
std::u16string QuestionTimeEntry(std::int32_t question_id);
std::u16string QuestionInteractionEntry(std::int32_t question_id);
std::u16string UnitTimeEntry(int number);
std::u16string UnitScoreEntry(int number);
std::u16string FrameEntry(int number);

// "kind-time" for dates, times of day and elapsed times, else "0-" and the value text.
std::u16string FormatVariableValue(const CVariable& variable);
// Takes a value entry into the variable; false (the variable untouched) when the entry is
// not one that FormatVariableValue writes.
bool ParseVariableValue(const std::u16string& entry, CVariable& variable, std::int64_t now);

// A whole decimal number, or none.
std::optional<std::int64_t> ParseNumber(std::u16string_view text);
// A number entry of the section; `missing` when absent or not a number.
std::int64_t ReadNumberEntry(const std::u16string& section, const std::u16string& key, std::int64_t missing);
void WriteNumberEntry(const std::u16string& section, const std::u16string& key, std::int64_t value);

}  // namespace savedstate
