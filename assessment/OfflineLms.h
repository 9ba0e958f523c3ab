#pragma once
// The offline LMS state of the application (a launch file read for the open title, the
// saved state being replayed, the learner's ids, the current assignable unit) and what the
// saved-state logic asks of the offline LMS side: reading the launch file, writing the
// learner-data file and handing it to the offline-submission helper. That side registers
// itself; until it does, no title is ever offline.

#include <cstdint>
#include <memory>
#include <string>

class CAssignableUnit;
class CObjQuestion;
class CTitleData;
class CVariable;

struct OfflineLmsState {
  // A launch file was read for the open title.
  bool offline = false;
  // The saved state is being replayed.
  bool restoring = false;
  // The saved state of the open title has been read; nothing is saved before.
  bool restored = false;
  // From AICC_Course_ID and AICC_Student_ID when the state is saved.
  std::u16string course_id;
  std::u16string student_id;
  // Set from the launch file.
  bool interactions_enabled = false;
  bool resume_allowed = false;
  // The id of the unit that encloses the page shown, 0 for none (an id, so a closed title
  // leaves nothing dangling).
  std::int32_t current_unit_id = 0;
  // The learner was told that the learner-data file could not be written.
  bool told_data_not_written = false;
};

// The one state of the application.
OfflineLmsState& OfflineLms();
// The current assignable unit of the title, or null.
CAssignableUnit* CurrentAssignableUnit(CTitleData& title);
void SetCurrentAssignableUnit(CAssignableUnit* unit);

// The learner-data file of an offline session, open for writing.
class ILearnerDataFile {
 public:
  virtual ~ILearnerDataFile() = default;
  // A kept variable with a non-empty value.
  virtual void WriteVariable(const CVariable& variable) = 0;
  // A unit directly under the title; `lesson_location` is given for the unit of the page
  // shown last. False when no record was written (a unit whose elapsed time is 0).
  virtual bool WriteUnit(const CAssignableUnit& unit, const std::u16string* lesson_location) = 0;
  // The interaction records of a question of a test.
  virtual void WriteInteractions(const CObjQuestion& question) = 0;
  // Closes and enciphers the file; its path, or empty when that failed.
  virtual std::u16string Finish() = 0;
};

class IOfflineLmsData {
 public:
  virtual ~IOfflineLmsData() = default;
  // Reads the launch file of the title's folder (LMS mode 2): sets or clears the offline
  // flag, the interactions and resume flags and the AICC variables.
  virtual void ReadDisconnectInfo(CTitleData& title, const std::u16string& folder) = 0;
  // Creates the learner-data file; null when it cannot be created.
  virtual std::unique_ptr<ILearnerDataFile> CreateLearnerDataFile(CTitleData& title) = 0;
  // Hands the written learner-data file to the offline-submission helper.
  virtual void SubmitOffline(const std::u16string& data_path) = 0;
};

IOfflineLmsData& OfflineLmsData();
// Installs the offline side (nullptr restores the stand-in) and returns the previous one.
IOfflineLmsData* SetOfflineLmsData(IOfflineLmsData* data);
