/*
 * Builds the learner-data XML of an offline session in memory and writes it to disk enciphered. A
 * CLearnerDataFile starts its text with the XML declaration. WriteVariable, WriteUnit and
 * WriteInteractions then append records, and each value goes through WriteXmlValue, which escapes
 * it and can cut it to a length. A unit's status comes from LessonStatus, which reads a title
 * variable and the unit's scores. Finish is called once the records are in: it hands the whole
 * text to WriteEncipheredFile and returns the path, or tells the learner once through
 * TellLearnerDataNotWritten and returns an empty string.
 */
#include "assessment/LearnerDataFile.h"

#include "assessment/DisconnectInfo.h"
#include "assessment/FlowSteps.h"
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
#include "platform/win/UiServices.h"

namespace {

// Id of the title variable that LessonStatus reads to decide on "browse".
constexpr std::int32_t kCreditVariable = -272;

// "browse" for a learner without credit; else whether the unit's score reaches its mastery
// score, or three quarters of its maximum when it has none.
std::u16string LessonStatus(CTitleData& title, CAssignableUnit& unit) {
  // Without this variable, or with an empty value, the status falls to the score test below; only
  // the first character is checked, so "b" and "Browse" both give "browse".
  if (auto credit = title.FindVariableById(kCreditVariable)) {
    const std::u16string& value = credit->GetValue();
    if (!value.empty() && (value[0] == u'b' || value[0] == u'B')) return u"browse";
  }
  const std::int32_t mastery = unit.unit_settings[1];
  bool below = false;
  if (mastery > 0) {
    // Strict comparison: a result equal to the mastery score passes.
    below = unit.runtime_result < mastery;
  } else {
    std::int32_t maximum = unit.unit_settings[0];
    if (maximum < 1) maximum = ComputeUnitScore(unit);
    // Integer division truncates: a maximum of 10 gives 30 / 4 = 7, so a result of 7 passes and 6
    // is incomplete. The 64-bit product keeps maximum * 3 from overflowing for large maxima.
    below = unit.runtime_result < static_cast<std::int32_t>(static_cast<std::int64_t>(maximum) * 3 / 4);
  }
  return below ? u"incomplete" : u"passed";
}

// The escaped form of the longest start of `value` whose escaped form fits in `limit`
// characters: a cut never falls inside an entity, a "<br />" or a surrogate pair, so the
// record stays well-formed.
std::u16string EscapedPrefix(std::u16string_view value, std::size_t limit) {
  std::u16string escaped;
  std::u16string piece;
  // Walks the raw value in pieces: a CR LF pair or a surrogate pair is one two-unit piece,
  // anything else one unit. Each piece is escaped alone, so a cut can only fall between pieces.
  for (std::size_t i = 0; i < value.size();) {
    std::size_t length = 1;
    const char16_t ch = value[i];
    if (i + 1 < value.size()) {
      const char16_t next = value[i + 1];
      if ((ch == u'\r' && next == u'\n') || (ch >= 0xD800 && ch <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF)) {
        length = 2;
      }
    }
    // The buffer is reused for every piece, so it is cleared first and each escape starts empty.
    piece.clear();
    EscapeXmlText(value.substr(i, length), piece);
    // Stops at the first piece that does not fit, even if a later, shorter piece would. With 1
    // character kept, a limit of 5 and a next piece whose escaped form is 5 long, 6 > 5 ends the
    // loop with only the first character.
    if (escaped.size() + piece.size() > limit) break;
    escaped += piece;
    i += length;
  }
  return escaped;
}

}  // namespace

void WriteXmlValue(std::u16string& file, std::u16string_view value, std::u16string_view element, std::size_t limit) {
  std::u16string escaped;
  EscapeXmlText(value, escaped);
  // The whole value is escaped first. The slower piecewise escape runs only when a nonzero limit
  // is exceeded, since cutting the escaped text directly could split an escape. The element name
  // goes into both tags unescaped.
  if (limit != 0 && escaped.size() > limit) escaped = EscapedPrefix(value, limit);
  file += FormatText(u"  <%s>%s</%s>\n", {element, escaped, element});
}

void TellLearnerDataNotWritten(const std::u16string& path, const std::u16string& reason) {
  OfflineLmsState& lms = OfflineLms();
  // The flag lives in the shared offline LMS state and is set before the message shows, so every
  // later failure under the same state stays silent.
  if (lms.told_data_not_written) return;
  lms.told_data_not_written = true;
  platform::ShowMessage(
      u"Your progress in this lesson could not be saved for your learning management system, "
      u"so it cannot be sent to it.\n\nThe file\n" +
          path + u"\ncould not be written: " + reason +
          u".\n\nMake sure that this folder exists and that you may write to it.",
      platform::MB_ICONWARNING | platform::MB_TOPMOST, 0, ApplicationTitle());
}

std::u16string LearnerDataPath(const std::u16string& title_name) {
  // No separator is added here, so the documents folder path must already end in one.
  return GetDocumentsFolder() + LearnerDataFileName(title_name);
}

CLearnerDataFile::CLearnerDataFile(CTitleData& title, std::u16string path)
    : title_(title), path_(std::move(path)), text_(u"<?xml version=\"1.0\" standalone=\"yes\"?>\n") {}

// Each variable becomes a <variable> record with name and value children, neither cut to a length.
void CLearnerDataFile::WriteVariable(const CVariable& variable) {
  text_ += u"<variable>\n";
  WriteXmlValue(text_, variable.GetName(), u"name");
  WriteXmlValue(text_, variable.GetValue(), u"value");
  text_ += u"</variable>\n";
}

bool CLearnerDataFile::WriteUnit(const CAssignableUnit& stored, const std::u16string* lesson_location) {
  // A unit with no time spent writes nothing and returns false.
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
  // The lesson_location element is written only when a location is passed; exitau is always
  // "true".
  if (lesson_location) WriteXmlValue(text_, *lesson_location, u"lesson_location");
  WriteXmlValue(text_, u"true", u"exitau");
  text_ += u"</assignableunit>\n";
  return true;
}

void CLearnerDataFile::WriteInteractions(const CObjQuestion& question) {
  const OfflineLmsState& lms = OfflineLms();
  // The course and student ids come from the offline LMS state; the current wall-clock seconds go
  // along for questions never answered.
  WriteInteractionRecords(text_, question, {lms.course_id, lms.student_id, platform::GetClock().WallSeconds()});
}

std::u16string CLearnerDataFile::Finish() {
  // An empty return means failure. Every result except Enciphered tells the learner, and
  // NotWritten and Taken share one reason text.
  switch (WriteEncipheredFile(path_, TextModeBytes(text_))) {
    case OfflineWrite::Enciphered: return path_;
    case OfflineWrite::LeftPlain: TellLearnerDataNotWritten(path_, u"it could not be enciphered"); break;
    case OfflineWrite::NotWritten:
    case OfflineWrite::Taken: TellLearnerDataNotWritten(path_, u"it could not be created or filled"); break;
  }
  return {};
}
