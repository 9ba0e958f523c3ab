#pragma once
// A test: a node whose pages hold questions, with its submission and grading settings, the
// pages and questions of the current attempt, and its scoring.

#include <cstdint>
#include <string>
#include <vector>

#include "model/ActionItem.h"
#include "model/Plate.h"
#include "model/Variable.h"

class CObjQuestion;
class CTestSection;
class CTitleData;

enum TestFlagBits : std::uint32_t {
  kTestResultsRecorded = 0x2,
  kTestAppendVariables = 0x4,
  kTestHttpGet = 0x8,
  kTestKeepReply = 0x10,
  kTestConfirmSubmission = 0x20,
  kTestRetain = 0x40,
  kTestNotInUnitScore = 0x80,
  kTestSurvey = 0x100,
};

class CTest : public CPlate {
 public:
  static constexpr std::uint32_t kDefaultSubjectString = 32187;

  CTest(CTitleData& title, CBaseObject* parent);

  ReadCount Load(CTitleData& title, CRecordStream& stream, ReadCount limit) override;
  void StampIfReferring(std::int32_t time, const CBaseObject* object) override;
  void ResetOwnRuntimeFlag() override;
  void ResolveObjectIds(CTitleData& title) override;
  FirstPageSearch FindFirstPage() override;
  std::int32_t GetPagesToDraw() const override { return pages_to_draw; }
  bool HasRandomQuestionList() const override { return pages_to_draw > 0; }

  bool IsGraded() const { return graded != 0; }
  bool IsSurvey() const { return (test_flags & kTestSurvey) != 0; }
  // Percent score of the test, or of one section's questions; -1 when it cannot be scored.
  std::int32_t ComputeTestScore(const CTestSection* section) const;
  bool IsAutoGradable() const;
  std::int32_t GetUnitScoreShare() const;
  void CollectQuestions(std::vector<CObjQuestion*>& list) const;
  void CollectSectionPages(const CPlate& section, std::vector<CPlate*>& list) const;
  bool HasResultsPage() const;
  CPlate* FindResultsPage() const;
  void DrawQuestionSet();
  void ResetAttempt();
  void ResetTest(CTitleData& title);
  // Seconds used by the attempt so far.
  std::int32_t ElapsedSeconds() const;
  // The attempt as plain text with CR LF line ends, appended to `out`; `title` (may be null)
  // gives the variables when the test appends them. The dialog's text leaves out the times
  // and the variables.
  void WriteTextResults(std::u16string& out, std::int32_t elapsed_seconds, CTitleData* title, bool for_dialog) const;
  // The attempt as an XML document with CR LF line ends, appended to `out`.
  void WriteXmlResults(std::u16string& out, std::int32_t elapsed_seconds, CTitleData* title) const;

  const std::vector<CPlate*>& DrawnPages() const { return drawn_pages_; }
  const std::vector<CObjQuestion*>& Questions() const { return questions_; }

  std::u16string submit_address;
  std::u16string subject;
  std::int32_t submit_method = 0;
  std::int32_t graded = 0;
  std::int32_t feedback_in_test = 0;
  std::int32_t results_display = 0;
  CActionItem pass_action;
  CActionItem fail_action;
  std::int32_t xml_by_mail = 0;
  std::int32_t reserved = 0;
  std::int32_t summary_only = 0;
  std::int32_t must_answer_all = 1;
  std::int32_t time_limit = 0;
  std::int32_t pages_to_draw = 0;
  std::int32_t passing_grade = 75;
  std::int32_t ask_name = 1;
  std::uint32_t test_flags = kTestConfirmSubmission;
  CVariableRef result_variable;
  std::int32_t seconds_left = 0;

 private:
  std::vector<CObjQuestion*> questions_;
  std::vector<CPlate*> drawn_pages_;
};

// The test the object belongs to, or null (also where that test is not one this player runs).
CTest* EnclosingTest(const CBaseObject* object);
