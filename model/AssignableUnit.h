#pragma once
// An assignable unit: a node that groups pages into one unit of a learning-management
// system, with its number, lesson id, descriptive texts, prerequisite units and the runtime
// values the results side keeps. A unit numbers its own pages from 1.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/Plate.h"

class CAssignableUnit : public CPlate {
 public:
  static constexpr std::uint32_t kDefaultDescriptionString = 32155;

  // A prerequisite: the stored unit id while reading, the unit once the title is loaded.
  struct Prerequisite {
    std::int32_t id = 0;
    CAssignableUnit* unit = nullptr;
  };

  // Takes the number after the highest one among the title root's units; the lesson id
  // becomes the unit's name.
  CAssignableUnit(CTitleData& title, CBaseObject* parent);

  ReadCount Load(CTitleData& title, CRecordStream& stream, ReadCount limit) override;

  // Number, unit title, lesson id, name and developer text from the title root's units.
  void AssignUnitNumber(CTitleData& title);
  // Stored ids become units (others are dropped); without stored prerequisites the unit
  // depends on the nearest earlier unit among its siblings.
  void ResolvePrerequisites(CTitleData& title);

  static std::u16string LessonIdFor(std::int32_t number);

  std::int32_t unit_number = 0;
  std::u16string unit_title;
  std::array<std::int32_t, 4> unit_settings{};
  std::u16string developer_text;
  std::u16string description;
  std::array<std::u16string, 4> unit_texts;
  std::array<std::u16string, 2> further_texts;
  std::u16string lesson_id;
  std::int32_t prerequisites_given = 0;
  std::vector<Prerequisite> prerequisites;

  // Runtime values kept by the results side.
  std::int64_t elapsed_time = 0;
  std::int64_t start_time = 0;
  std::int32_t cached_score = 0;
  std::array<std::u16string, 3> runtime_texts;
  std::int32_t runtime_result = 0;
};
