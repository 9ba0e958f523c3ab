#pragma once
// The conditions that decide whether an action step runs (or its else step), and that
// validate form input: comparisons of a variable with a literal or another variable, and
// questions on questions and tests bound to a variable.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/RecordStream.h"
#include "model/Variable.h"

class CTitleData;

enum ConditionOperator : std::int32_t {
  kConditionEqual = 1,
  kConditionNotEqual = 2,
  kConditionLess = 3,
  kConditionLessOrEqual = 4,
  kConditionGreater = 5,
  kConditionGreaterOrEqual = 6,
  kConditionContains = 7,
  kConditionNotContains = 8,
  kConditionIsCorrect = 9,
  kConditionIsNotCorrect = 10,
  kConditionIsEmpty = 11,
  kConditionIsNotEmpty = 12,
  kConditionIsPassed = 13,
  kConditionIsNotPassed = 14,
};

enum ConditionListFlags : std::uint32_t {
  kConditionsEnabled = 0x1,
  kConditionsSeveral = 0x10,
  kConditionsAll = 0x10000,
};

class CConditionItem {
 public:
  CConditionItem() = default;
  virtual ~CConditionItem() = default;

  // The item has no length word of its own; `limit` is its list's length.
  virtual ReadCount Load(CTitleData& title, CRecordStream& stream, ReadCount limit);
  bool Evaluate(CTitleData& title);

  CVariableRef variable;
  std::uint32_t reserved = 0;
  std::u16string literal;
  CVariableRef second_variable;
  std::int32_t op = 0;
};

class CConditionList {
 public:
  CConditionList() = default;
  CConditionList(const CConditionList& other) { CopyFrom(other); }
  CConditionList& operator=(const CConditionList& other) {
    CopyFrom(other);
    return *this;
  }
  virtual ~CConditionList() = default;

  virtual ReadCount Load(CTitleData& title, CRecordStream& stream);
  // Takes the other list's flags and independent copies of its items; itself: nothing.
  void CopyFrom(const CConditionList& other);
  bool Evaluate(CTitleData& title);

  std::uint32_t flags = 0;
  std::vector<std::unique_ptr<CConditionItem>> items;
};

// The comparison of two texts as conditions make it: by their leading numbers, then, when
// those are equal, by their UTF-16 units. -1, 0 or 1.
int CompareConditionTexts(std::u16string_view left, std::u16string_view right);
