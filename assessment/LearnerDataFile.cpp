#include "assessment/LearnerDataFile.h"

#include "assessment/DisconnectInfo.h"
#include "assessment/OfflineFile.h"
#include "assessment/OfflineFileNames.h"
#include "assessment/UnitScores.h"
#include "model/AssignableUnit.h"
#include "model/TextFormat.h"
#include "model/TitleData.h"
#include "model/TitleServices.h"
#include "model/Utilities.h"
#include "model/Variable.h"
#include "platform/win/Clock.h"

namespace {

constexpr std::int32_t kCreditVariable = -272;

// "browse" for a learner without credit; else whether the unit's score reaches its mastery
// score, or three quarters of its maximum when it has none.
std::u16string LessonStatus(CTitleData& title, CAssignableUnit& unit) {
  if (auto credit = title.FindVariableById(kCreditVariable)) {
    const std::u16string& value = credit->GetValue();
    if (!value.empty() && (value[0] == u'b' || value[0] == u'B')) return u"browse";
  }
  const std::int32_t mastery = unit.unit_settings[1];
  bool below = false;
  if (mastery > 0) {
    below = unit.runtime_result < mastery;
  } else {
    std::int32_t maximum = unit.unit_settings[0];
    if (maximum < 1) maximum = ComputeUnitScore(unit);
    below = unit.runtime_result < static_cast<std::int32_t>(static_cast<std::int64_t>(maximum) * 3 / 4);
  }
  return below ? u"incomplete" : u"passed";
}

}  // namespace

void WriteXmlValue(std::u16string& file, std::u16string_view value, std::u16string_view element, std::size_t limit) {
  std::u16string escaped;
  EscapeXmlText(value, escaped);
  if (limit != 0 && escaped.size() > limit) escaped.resize(limit);
  file += FormatText(u"  <%s>%s</%s>\n", {element, escaped, element});
}

std::u16string LearnerDataPath(const std::u16string& title_name) {
  return GetDocumentsFolder() + LearnerDataFileName(title_name);
}

CLearnerDataFile::CLearnerDataFile(CTitleData& title, std::u16string path)
    : title_(title), path_(std::move(path)), text_(u"<?xml version=\"1.0\" standalone=\"yes\"?>\n") {}

void CLearnerDataFile::WriteVariable(const CVariable& variable) {
  text_ += u"<variable>\n";
  WriteXmlValue(text_, variable.GetName(), u"name");
  WriteXmlValue(text_, variable.GetValue(), u"value");
  text_ += u"</variable>\n";
}

bool CLearnerDataFile::WriteUnit(const CAssignableUnit& stored, const std::u16string* lesson_location) {
  if (stored.elapsed_time == 0) return false;
  // The maximum score is computed once and kept on the unit.
  auto* unit = dynamic_cast<CAssignableUnit*>(title_.FindObjectById(stored.GetId()));
  if (!unit) return false;
  const OfflineLmsState& lms = OfflineLms();
  text_ += u"<assignableunit>\n";
  WriteXmlValue(text_, unit->lesson_id, u"id");
  WriteXmlValue(text_, unit->runtime_texts[kUnitCallbackText], u"callback");
  WriteXmlValue(text_, lms.course_id, u"course_id");
  WriteXmlValue(text_, lms.student_id, u"student_id");
  WriteXmlValue(text_, FormatElapsedTime(unit->elapsed_time), u"time");
  WriteXmlValue(text_, FormatText(u"%ld", {static_cast<long>(unit->runtime_result)}), u"score");
  WriteXmlValue(text_, LessonStatus(title_, *unit), u"lesson_status");
  if (lesson_location) WriteXmlValue(text_, *lesson_location, u"lesson_location");
  WriteXmlValue(text_, u"true", u"exitau");
  text_ += u"</assignableunit>\n";
  return true;
}

void CLearnerDataFile::WriteInteractions(const CObjQuestion& question) {
  const OfflineLmsState& lms = OfflineLms();
  WriteInteractionRecords(text_, question, {lms.course_id, lms.student_id, platform::GetClock().WallSeconds()});
}

std::u16string CLearnerDataFile::Finish() {
  return WriteEncipheredFile(path_, TextModeBytes(text_)) == OfflineWrite::Enciphered ? path_ : std::u16string();
}
