/*
 * Implements title variables: loading from records, reset to initial values, copying, number
 * classification, retention rules, and the built-in date, time and elapsed values computed from
 * the wall clock. A table of built-in rows pairs each negative id with a string-table id and an
 * English name; stored names are localized from it on load. A process-wide counter is bumped by
 * Load and CopyFrom, and KeyChanges reads it. CVariableRef repeats the weak-reference scheme of
 * CVarRef for this class.
 */
#include "model/Variable.h"

#include <atomic>
#include <ctime>

#include "model/GroupObject.h"
#include "model/Plate.h"
#include "model/StringResource.h"
#include "model/TitleData.h"
#include "model/TitleServices.h"
#include "platform/win/Clock.h"

namespace {

constexpr std::uint32_t kUnknownNameString = 32164;

// Relaxed increments and loads keep the count exact but impose no ordering on other data.
std::atomic<std::uint64_t> key_changes{0};

constexpr std::array<BuiltinVariableRow, kBuiltinVariableCount> kRows = {{
    {-254, 32410, u"PageInSection", 0x11020001},
    {-255, 32411, u"PagesInSection", 0x11020001},
    {-256, 32237, u"PageInChapter", 0x11020001},
    {-257, 32238, u"PagesInChapter", 0x11020001},
    {-258, 32239, u"PageInTitle", 0x11020001},
    {-259, 32240, u"PagesInTitle", 0x11020001},
    {-260, 32241, u"CurrentTitleName", 0x11200001},
    {-261, 32242, u"CurrentChapterName", 0x11200001},
    {-262, 32243, u"CurrentSectionName", 0x11200001},
    {-263, 32244, u"CurrentPageName", 0x11200001},
    {-264, 32245, u"CurrentDate", 0x10080001},
    {-265, 32246, u"CurrentTime", 0x10080001},
    {-266, 32247, u"ElapsedTime", 0x10080001},
    {-267, 32249, u"Platform", 0x10100001},
    {-268, 32250, u"BrowserType", 0x10100001},
    {-269, 32251, u"AICC_Student_ID", 0x10000101},
    {-270, 32252, u"AICC_Student_Name", 0x10000101},
    {-271, 32253, u"AICC_Lesson_Location", 0x10000100},
    {-272, 32254, u"AICC_Credit", 0x10000101},
    {-273, 32255, u"AICC_Lesson_Status", 0x10000100},
    {-274, 32256, u"AICC_Score", 0x10000100},
    {-275, 32257, u"AICC_Time", 0x10000100},
    {-276, 32258, u"AICC_Core_Lesson", 0x10000100},
    {-277, 32259, u"AICC_Core_Vendor", 0x10000101},
    {-278, 32262, u"TM_Course_ID", 0x10000201},
    {-279, 32263, u"TM_Course_Name", 0x10000201},
    {-280, 32264, u"TM_Student_ID", 0x10000201},
    {-281, 32265, u"TM_Student_Name", 0x10000201},
    {-282, 32260, u"CMI_Core_Entry", 0x10000101},
    {-283, 32261, u"CMI_Core_Exit", 0x10000100},
    {-284, 32346, u"AICC_Course_ID", 0x10000101},
    {-285, 32347, u"AICC_Lesson_ID", 0x10000101},
    {-286, 32422, u"CMI_Completion_Status", 0x10000100},
    {-1000, 32248, u"PublishDate", 0x10040001},
}};

// A stored English built-in name becomes the string-table name, so a title made in one
// language finds the built-ins of another. The two course and lesson ids keep their names.
void LocalizeBuiltinName(std::u16string& name) {
  for (const BuiltinVariableRow& row : kRows) {
    // These two rows are skipped, so their stored English names are never replaced.
    if (row.id == -284 || row.id == -285) continue;
    if (name == row.english_name) {
      name = LoadStringResource(row.string_id);
      return;
    }
  }
}

}  // namespace

const std::array<BuiltinVariableRow, kBuiltinVariableCount>& BuiltinVariableRows() { return kRows; }

std::uint64_t CVariable::KeyChanges() { return key_changes.load(std::memory_order_relaxed); }

void CVariable::NoteKeyChange() { key_changes.fetch_add(1, std::memory_order_relaxed); }

CVariable::CVariable(CTitleData& title) : name_(LoadStringResource(kUnknownNameString)) {
  // While the title is loading no id is taken, because Load reads the stored one.
  if (!title.IsLoading()) id_ = title.TakeNextId();
}

CVariable::CVariable(CTitleData& title, std::u16string name, std::u16string initial, std::uint32_t flags,
                     std::int32_t bound_object_id)
    : name_(std::move(name)),
      initial_(std::move(initial)),
      value_(initial_),
      flags_(flags),
      bound_object_id_(bound_object_id) {
  if (!title.IsLoading()) id_ = title.TakeNextId();
}

ReadCount CVariable::Load(CTitleData&, CRecordStream& stream, ReadCount limit) {
  ReadCount count = ReadStreamInt(stream, id_);
  // Below a limit of 5 only the id is read, and everything else keeps its default. After the name,
  // each field is read only while the count is still below limit.
  if (limit >= 5) {
    count += ReadStreamString(stream, name_);
    LocalizeBuiltinName(name_);
    if (count < limit) {
      count += ReadStreamString(stream, initial_);
      value_ = initial_;
    }
    // Flags go through a signed temporary because the stream reads int32 values. The conversion
    // back keeps every bit.
    std::int32_t flags = std::int32_t(flags_);
    if (count < limit) count += ReadStreamInt(stream, flags);
    flags_ = std::uint32_t(flags);
    if (count < limit) count += ReadStreamInt(stream, bound_object_id_);
    if (count < limit) count += ReadStreamInt(stream, creation_time_);
  }
  // The publish-date variable takes its string-table name whatever name was stored.
  if (id_ == kPublishDateId) name_ = LoadStringResource(kPublishDateString);
  NoteKeyChange();
  return count;
}

void CVariable::SetCreationTime(std::int32_t time) {
  // Zero means now: the wall-clock seconds, narrowed to 32 bits.
  creation_time_ = time ? time : std::int32_t(platform::GetClock().WallSeconds());
}

void CVariable::Reset() {
  // With the keep flag the value survives, but changed_ is set either way.
  if (!(flags_ & kVarKeepOnReset)) {
    value_ = (flags_ & kVarRandInitial) ? EvaluateRand(initial_) : initial_;
    // The initial value is plain text; a date or time taken in earlier does not survive.
    computed_kind_ = kComputedNone;
    computed_time_ = 0;
  }
  changed_ = true;
}

void CVariable::CopyFrom(const CVariable& other) {
  id_ = other.id_;
  name_ = other.name_;
  initial_ = other.initial_;
  value_ = other.value_;
  flags_ = other.flags_;
  creation_time_ = other.creation_time_;
  bound_object_id_ = other.bound_object_id_;
  changed_ = other.changed_;
  frame_values_ = other.frame_values_;
  computed_kind_ = other.computed_kind_;
  computed_time_ = other.computed_time_;
  elapsed_start_ = other.elapsed_start_;
  // The copy includes the id, so the counter is bumped just as on load.
  NoteKeyChange();
}

NumberKind CVariable::GetNumberKind(std::u16string_view text) {
  if (text.empty()) return kNotNumber;
  bool point = false;
  bool exponent = false;
  bool digits = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t ch = text[i];
    if (ch >= u'0' && ch <= u'9') {
      digits = true;
    } else if (ch == u'.') {
      if (point) return kNotNumber;
      point = true;
    } else if (ch == u'D' || ch == u'E' || ch == u'd' || ch == u'e') {
      if (exponent) return kNotNumber;
      exponent = true;
    } else if (ch == u'+' || ch == u'-') {
      const bool after_exponent =
          i > 0 && (text[i - 1] == u'D' || text[i - 1] == u'E' || text[i - 1] == u'd' || text[i - 1] == u'e');
      // A sign is accepted only first or right after an exponent letter, so "1e-5" passes and
      // "1-2" does not.
      if (i != 0 && !after_exponent) return kNotNumber;
    } else {
      return kNotNumber;
    }
  }
  if (!digits) return kNotNumber;
  // Examples: "-12" is an integer and "1.5e+3" is real. "-123456789" is real because its ten
  // characters, sign included, exceed nine. "+" and "." contain no digits and are not numbers.
  return point || exponent || text.size() > 9 ? kRealNumber : kIntegerNumber;
}

bool CVariable::IsRetained(CTitleData& title, bool include_scores) const {
  if (include_scores && (flags_ & kVarTestScore)) return true;
  ITitleRuntimeHooks& hooks = TitleRuntimeHooks();
  // When the bound object exists, the variable's kind decides. A form value is retained by its own
  // setting, by its radio-group parent's, or else by the nearest FORM ancestor's setting alone. A
  // question value is retained by its own setting or by its enclosing test's flag bit 0x40. A
  // score bound to a TEST plate uses that bit too. Other cases fall back to the kVarRetained flag.
  if (const CBaseObject* bound = title.FindObjectById(bound_object_id_)) {
    if (flags_ & kVarFormValue) {
      if (hooks.HasRetainSetting(*bound)) return true;
      const CBaseObject* parent = bound->GetParent();
      if (parent && parent->GetTag() == tags::RGRP && hooks.HasRetainSetting(*parent)) return true;
      for (const CBaseObject* up = parent; up; up = up->GetParent()) {
        if (up->GetTag() == tags::FORM) return hooks.HasRetainSetting(*up);
      }
      return false;
    }
    if (flags_ & kVarQuestionValue) {
      if (hooks.HasRetainSetting(*bound)) return true;
      const CPlate* test = FindEnclosingTest(bound);
      return test && (hooks.GetTestFlags(*test) & 0x40) != 0;
    }
    if ((flags_ & kVarTestScore) && bound->GetTag() == tags::TEST) {
      if (const auto* test = dynamic_cast<const CPlate*>(bound)) return (hooks.GetTestFlags(*test) & 0x40) != 0;
    }
  }
  return (flags_ & kVarRetained) != 0;
}

void CVariable::UpdateComputedValue(CTitleData& title) {
  const std::int64_t now = platform::GetClock().WallSeconds();
  switch (id_) {
    case kVarIdCurrentDate: SetComputed(kComputedDate, now); break;
    case kVarIdCurrentTime: SetComputed(kComputedTimeOfDay, now); break;
    case kVarIdElapsedTime:
      // The start is set on the first update, so the first elapsed value is 0 and later values
      // count from that call.
      if (elapsed_start_ == 0) elapsed_start_ = now;
      SetComputed(kComputedElapsed, now - elapsed_start_);
      if (title.GetLmsMode() == 2) TitleRuntimeHooks().UpdateUnitTimeVariable(title);
      break;
    default: break;
  }
  // This also runs for other ids and reformats any computed kind already stored. kComputedNone
  // leaves the value alone.
  FormatComputedValue();
}

void CVariable::FormatComputedValue() {
  switch (computed_kind_) {
    case kComputedDate: value_ = FormatDateText(computed_time_); break;
    case kComputedTimeOfDay: value_ = FormatTimeText(computed_time_); break;
    case kComputedElapsed: value_ = FormatElapsedTime(computed_time_); break;
    default: break;
  }
}

// A date count goes to the first part of TimeSpanFromParts and a time-of-day count to the third.
// Any other kind is returned unchanged.
std::int64_t CVariable::UnitsToSeconds(ComputedValueKind kind, std::int64_t n) {
  switch (kind) {
    case kComputedDate: return TimeSpanFromParts(n, 0, 0, 0);
    case kComputedTimeOfDay: return TimeSpanFromParts(0, 0, n, 0);
    default: return n;
  }
}

const std::u16string* CVariable::FindFrameValue(std::int32_t node_id) const {
  for (const auto& [id, value] : frame_values_) {
    if (id == node_id) return &value;
  }
  return nullptr;
}

// An existing entry for the node is overwritten, so each node id appears at most once.
void CVariable::SetFrameValue(std::int32_t node_id, std::u16string value) {
  for (auto& [id, stored] : frame_values_) {
    if (id == node_id) {
      stored = std::move(value);
      return;
    }
  }
  frame_values_.emplace_back(node_id, std::move(value));
}

// raw_ keeps the id the variable had at this point, and StoredValue returns it once the variable
// is gone.
CVariableRef::CVariableRef(const std::shared_ptr<CVariable>& variable) : variable_(variable) {
  if (variable) raw_ = variable->GetId();
}

CVariableRef CVariableRef::FromStored(const CTitleData& title, std::int32_t id, bool keep_unfound) {
  CVariableRef reference;
  if (id == 0 || id == -1) {
    reference.raw_ = id;
    return reference;
  }
  if (auto variable = title.FindVariableById(id)) return CVariableRef(variable);
  if (keep_unfound) reference.raw_ = id;
  return reference;
}

std::int32_t CVariableRef::StoredValue() const {
  if (const CVariable* variable = Get()) return variable->GetId();
  // A variable that was deleted leaves the id it had; it still matches nothing.
  return raw_;
}
