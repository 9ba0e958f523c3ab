/*
 * Evaluates condition lists and their items. Items are loaded from records using the list's length
 * as their budget, and texts are compared by CompareConditionTexts. Assessment queries answer
 * whether a bound question is correct or a bound test is passed. A list's flags decide whether
 * conditions are checked at all, whether only the first item counts, and whether all or any of the
 * items must hold.
 */
#include "model/ConditionList.h"

#include <cmath>

#include "model/AssessmentQueries.h"
#include "model/NumberText.h"
#include "model/TitleData.h"
#include "platform/win/UiServices.h"

namespace {

bool Contains(std::u16string_view text, std::u16string_view part) {
  return text.find(part) != std::u16string_view::npos;
}

}  // namespace

int CompareConditionTexts(std::u16string_view left, std::u16string_view right) {
  // For example, "10" against "9" gives 1 from the numbers, although a text comparison would give
  // -1. When neither number is less, including when either is NaN, the UTF-16 comparison decides.
  const double a = ParseLeadingNumber(left), b = ParseLeadingNumber(right);
  if (a < b) return -1;
  if (a > b) return 1;
  const int c = left.compare(right);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// Reads the variable id, a reserved word, the literal, a second variable id and the operator in
// that order, stopping once the running size reaches `limit`. Ids are resolved to variables as
// soon as they are read.
ReadCount CConditionItem::Load(CTitleData& title, CRecordStream& stream, ReadCount limit) {
  std::int32_t id = 0;
  ReadStreamInt(stream, id);
  variable = CVariableRef::FromStored(title, id, false);
  if (limit <= 4) return 4;
  std::int32_t word = 0;
  ReadStreamInt(stream, word);
  reserved = std::uint32_t(word);
  if (limit <= 8) return 8;
  const ReadCount s = ReadStreamString(stream, literal);
  if (s + 8 >= limit) return s + 8;
  ReadStreamInt(stream, id);
  second_variable = CVariableRef::FromStored(title, id, false);
  if (s + 12 >= limit) return s + 12;
  ReadStreamInt(stream, op);
  return s + 16;
}

bool CConditionItem::Evaluate(CTitleData& title) {
  if (!title.IsVariableListed(variable, true)) {
    // An unlisted left variable beeps and fails the condition, whereas the undecidable question
    // and test cases below make it hold.
    platform::Ui().Beep(platform::BEEP_WARNING);
    return false;
  }
  CVariable& left_variable = *variable.Get();
  const std::u16string& left = left_variable.GetValue();
  const std::u16string* right = &literal;
  // The second variable replaces the literal only when it is listed.
  if (title.IsVariableListed(second_variable, true)) right = &second_variable.Get()->GetValue();

  switch (op) {
    case kConditionEqual:
    // IsEmpty and IsNotEmpty compare with the right operand exactly as Equal and NotEqual do.
    case kConditionIsEmpty: return CompareConditionTexts(left, *right) == 0;
    case kConditionNotEqual:
    case kConditionIsNotEmpty: return CompareConditionTexts(left, *right) != 0;
    case kConditionLess: return CompareConditionTexts(left, *right) < 0;
    case kConditionLessOrEqual: return CompareConditionTexts(left, *right) <= 0;
    case kConditionGreater: return CompareConditionTexts(left, *right) > 0;
    case kConditionGreaterOrEqual: return CompareConditionTexts(left, *right) >= 0;
    case kConditionContains: return Contains(left, *right);
    case kConditionNotContains: return !Contains(left, *right);
    case kConditionIsCorrect:
    case kConditionIsNotCorrect: {
      // When the variable is not a question value, no question object is bound, or the query has
      // no answer, both IsCorrect and IsNotCorrect hold.
      if (!(left_variable.GetFlags() & kVarQuestionValue)) return true;
      CBaseObject* question = title.FindObjectById(left_variable.GetBoundObjectId());
      if (!question || question->GetTag() != tags::OQST) return true;
      const std::optional<bool> correct = AssessmentQueries().IsAnswerCorrect(*question);
      if (!correct) return true;
      return op == kConditionIsCorrect ? *correct : !*correct;
    }
    case kConditionIsPassed:
    case kConditionIsNotPassed: {
      // The same rule as for questions: a test that cannot be judged makes both operators hold.
      if (!(left_variable.GetFlags() & kVarTestScore)) return true;
      CBaseObject* test = title.FindObjectById(left_variable.GetBoundObjectId());
      if (!test || test->GetTag() != tags::TEST) return true;
      const std::optional<bool> passed = AssessmentQueries().IsTestPassed(*test);
      if (!passed) return true;
      return op == kConditionIsPassed ? *passed : !*passed;
    }
    default: return true;
  }
}

ReadCount CConditionList::Load(CTitleData& title, CRecordStream& stream) {
  const std::uint32_t length = stream.ReadUInt32();
  flags = stream.ReadUInt32();
  items.clear();
  // Flags are read and the items cleared even when the length leaves no room for items.
  if (length <= 8) return 8;
  const std::uint32_t count = stream.ReadUInt32();
  ReadCount consumed = 12;
  // Reading stops after `count` items or once the consumed size reaches the length, whichever
  // comes first. Each item gets the whole list length as its limit.
  for (std::uint32_t i = 0; i < count && consumed < ReadCount(length); ++i) {
    auto item = std::make_unique<CConditionItem>();
    consumed += item->Load(title, stream, length);
    items.push_back(std::move(item));
  }
  return consumed;
}

void CConditionList::CopyFrom(const CConditionList& other) {
  if (&other == this) return;
  items.clear();
  flags = other.flags;
  for (const auto& item : other.items) items.push_back(std::make_unique<CConditionItem>(*item));
}

bool CConditionList::Evaluate(CTitleData& title) {
  if (!(flags & kConditionsEnabled)) return true;
  // Without the Several flag only the first item counts, and an empty list holds.
  if (!(flags & kConditionsSeveral)) return items.empty() ? true : items.front()->Evaluate(title);
  const bool all = flags & kConditionsAll;
  for (const auto& item : items) {
    const bool holds = item->Evaluate(title);
    if (all && !holds) return false;
    if (!all && holds) return true;
  }
  // Example: with items false then true, "any" returns true at the second item and "all" returns
  // false at the first. An empty list yields true under "all" and false under "any".
  return all;
}
