#include "model/Variable.h"

#include <ctime>

#include "model/StringResource.h"
#include "model/TitleData.h"

namespace {

constexpr std::uint32_t kUnknownNameString = 32164;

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
    if (row.id == -284 || row.id == -285) continue;
    if (name == row.english_name) {
      name = LoadStringResource(row.string_id);
      return;
    }
  }
}

}  // namespace

const std::array<BuiltinVariableRow, kBuiltinVariableCount>& BuiltinVariableRows() { return kRows; }

CVariable::CVariable(CTitleData& title) : name_(LoadStringResource(kUnknownNameString)) {
  if (!title.IsLoading()) id_ = title.TakeNextId();
}

CVariable::CVariable(CTitleData& title, std::u16string name, std::u16string initial, std::uint32_t flags,
                     std::int32_t bound_object_id)
    : name_(std::move(name)), initial_(std::move(initial)), value_(initial_), flags_(flags),
      bound_object_id_(bound_object_id) {
  if (!title.IsLoading()) id_ = title.TakeNextId();
}

ReadCount CVariable::Load(CTitleData&, CRecordStream& stream, ReadCount limit) {
  ReadCount count = ReadStreamInt(stream, id_);
  if (limit >= 5) {
    count += ReadStreamString(stream, name_);
    LocalizeBuiltinName(name_);
    if (count < limit) {
      count += ReadStreamString(stream, initial_);
      value_ = initial_;
    }
    std::int32_t flags = std::int32_t(flags_);
    if (count < limit) count += ReadStreamInt(stream, flags);
    flags_ = std::uint32_t(flags);
    if (count < limit) count += ReadStreamInt(stream, bound_object_id_);
    if (count < limit) count += ReadStreamInt(stream, creation_time_);
  }
  if (id_ == kPublishDateId) name_ = LoadStringResource(kPublishDateString);
  return count;
}

void CVariable::SetCreationTime(std::int32_t time) {
  creation_time_ = time ? time : std::int32_t(std::time(nullptr));
}
