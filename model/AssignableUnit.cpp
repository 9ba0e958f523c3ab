/*
 * Creates and loads assignable units. Each new unit is numbered one above the highest unit among
 * the root's children, and its lesson id, name and developer text derive from that number. Load
 * reads the plate part and then the unit fields through a length-bounded reader, stopping at the
 * first field that does not fit. ResolvePrerequisites either binds stored ids to units, dropping
 * those not found, or, when none were given, makes the preceding sibling unit the only
 * prerequisite.
 */
#include "model/AssignableUnit.h"

#include "model/LimitedReader.h"
#include "model/Saturate.h"
#include "model/StringResource.h"
#include "model/TextFormat.h"
#include "model/TitleData.h"

CAssignableUnit::CAssignableUnit(CTitleData& title, CBaseObject* parent) : CPlate(title, parent, tags::ASSU) {
  AssignUnitNumber(title);
  description = LoadStringResource(kDefaultDescriptionString);
}

// For example, 7 gives "A007" and 1234 gives "A1234": %03d only pads, it never truncates.
std::u16string CAssignableUnit::LessonIdFor(std::int32_t number) { return FormatText(u"A%03d", {int(number)}); }

void CAssignableUnit::AssignUnitNumber(CTitleData& title) {
  const CAssignableUnit* highest = nullptr;
  if (const CPlate* root = title.GetRoot()) {
    for (const auto& child : root->Children()) {
      const auto* unit = dynamic_cast<const CAssignableUnit*>(child.get());
      if (unit && unit != this && (!highest || unit->unit_number > highest->unit_number)) highest = unit;
    }
  }
  // With no other unit, numbering starts at 1 and the title at "Lesson"; saturation keeps the
  // highest int from wrapping.
  unit_number = highest ? SaturateToInt32(std::int64_t(highest->unit_number) + 1) : 1;
  unit_title = highest ? highest->unit_title : u"Lesson";
  lesson_id = LessonIdFor(unit_number);
  SetName(lesson_id);
  developer_text = lesson_id + u"-Dev";
}

ReadCount CAssignableUnit::Load(CTitleData& title, CRecordStream& stream, ReadCount limit) {
  std::int32_t part = 0;
  ReadStreamInt(stream, part);
  if (limit <= 4) return 4;
  LimitedReader in(stream, limit, 4 + CPlate::Load(title, stream, std::uint32_t(part)));
  [&] {
    if (!in.Int(unit_number)) return;
    lesson_id = LessonIdFor(unit_number);
    if (!in.String(unit_title) || !in.String(further_texts[0]) || !in.String(further_texts[1])) return;
    for (std::int32_t& setting : unit_settings) {
      if (!in.Int(setting)) return;
    }
    for (std::u16string& text : unit_texts) {
      if (!in.String(text)) return;
    }
    if (!in.String(description)) return;
    // An empty stored description falls back to the same default a new unit gets.
    if (description.empty()) description = LoadStringResource(kDefaultDescriptionString);
    if (!in.String(developer_text) || !in.Int(prerequisites_given)) return;
    std::int32_t items = 0;
    if (!in.Int(items)) return;
    prerequisites.clear();
    std::int32_t id = 0;
    // The count is taken as unsigned, so a negative count becomes huge, but the loop still stops
    // at the first refused read.
    for (std::uint32_t i = 0; i < std::uint32_t(items) && in.Int(id); ++i) prerequisites.push_back({id, nullptr});
  }();
  return in.Count();
}

void CAssignableUnit::ResolvePrerequisites(CTitleData& title) {
  if (prerequisites_given != 0) {
    std::erase_if(prerequisites, [&](Prerequisite& entry) {
      entry.unit = dynamic_cast<CAssignableUnit*>(title.FindObjectById(entry.id));
      return entry.unit == nullptr;
    });
    return;
  }
  // Marking the prerequisites as given means later calls take the lookup path above instead of
  // deriving them again.
  prerequisites_given = 1;
  prerequisites.clear();
  const CBaseObject* parent = GetParent();
  if (!parent) return;
  CAssignableUnit* previous = nullptr;
  for (const auto& sibling : parent->Children()) {
    // Only siblings before this unit count, and the last unit found is the nearest one.
    if (sibling.get() == this) break;
    if (auto* unit = dynamic_cast<CAssignableUnit*>(sibling.get())) previous = unit;
  }
  if (previous) prerequisites.push_back({previous->GetId(), previous});
}
