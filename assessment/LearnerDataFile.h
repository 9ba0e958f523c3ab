#pragma once
// The learner-data file of an offline session: the kept variables, the assignable units'
// times, scores and status, and the interaction records of the tests' questions, as XML
// elements one per line. It is built in memory and written and enciphered at the end.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "assessment/OfflineLms.h"

class CTitleData;

// Appends "  <element>value</element>\n" with the value XML-escaped and cut to at most `limit`
// characters (0: no limit), never inside an escape.
void WriteXmlValue(std::u16string& file, std::u16string_view value, std::u16string_view element, std::size_t limit = 0);

// Tells the learner, once, that the learner-data file at `path` could not be written and why,
// so a session's data never goes missing without a word.
void TellLearnerDataNotWritten(const std::u16string& path, const std::u16string& reason);

// The learner-data file of the title: the documents folder, the title's name with ":" (and
// "/", which would leave the folder) as "_", and ".qzu".
std::u16string LearnerDataPath(const std::u16string& title_name);

// What an interaction record needs besides its question.
struct InteractionContext {
  std::u16string course_id;
  std::u16string student_id;
  std::int64_t now = 0;  // seconds since 1970, for a question never answered
};

// Appends the interaction records of a question of a test (one, or one per left-hand choice
// of a matching or drag-and-drop question scored per choice) when its unit has time spent.
void WriteInteractionRecords(std::u16string& file, const CObjQuestion& question, const InteractionContext& context);

class CLearnerDataFile : public ILearnerDataFile {
 public:
  CLearnerDataFile(CTitleData& title, std::u16string path);

  void WriteVariable(const CVariable& variable) override;
  bool WriteUnit(const CAssignableUnit& unit, const std::u16string* lesson_location) override;
  void WriteInteractions(const CObjQuestion& question) override;
  std::u16string Finish() override;

  const std::u16string& Text() const { return text_; }

 private:
  CTitleData& title_;
  std::u16string path_;
  std::u16string text_;
};
