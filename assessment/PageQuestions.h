#pragma once
// The question mechanics of a page window: resetting and timing the questions of a page,
// the checks of leaving, feedback, and the pairing of matching and drag-and-drop items.

#include "assessment/QuestionItems.h"
#include "player/PageServices.h"

class CObjQuestion;

class CPageQuestions : public IPageQuestions {
 public:
  void ResetInteraction(CBaseObject& question) override;
  void StartTiming(CBaseObject& question) override;
  void ClearProcessed(CBaseObject& question) override;
  bool NeedsStudentName(const CPlate& test) override;
  bool AskStudentName(platform::Window& owner) override;
  void StudentNameRefused(CWndPage& page, CPlate& test) override;
  void ProcessFeedbackOnLeave(CWndPage& page, CBaseObject& question) override;
  bool MustAnswerAll(const CPlate& test) override;
  bool HasEmptyAnswer(const CBaseObject& question) override;
  void ProcessQuestion(CWndPage& page, CBaseObject& question) override;
  void ShowQuestionFeedback(CWndPage& page, CBaseObject& question) override;
  void ResetQuestionLayout(CWndPage& page, CBaseObject& question) override;
  bool OnQuestionObjectClick(CWndPage& page, CWndObject& window, int x, int y) override;
  bool DragQuestionObject(CWndPage& page, CWndObject& window, int x, int y) override;
  bool DropQuestionObject(CWndPage& page, CWndObject& window, int x, int y) override;
  bool SetQuestionCursor(CWndPage& page, CWndObject& window) override;
  bool IsQuestionChoiceObject(const CBaseObject& object) override;
  bool PairedDropPoint(CWndPage& page, const CBaseObject& item, platform::Point& centre) override;
  bool OnQuestionTimer(CWndPage& page, int id) override;
  void DrawQuestionLines(CWndPage& page) override;

  std::int32_t QuestionType(const CBaseObject& question) override;
  CVariable* AnswerVariable(CBaseObject& question) override;
  std::int32_t ChoiceCount(const CBaseObject& question) override;
  std::u16string GetControlValue(CBaseObject& question, const CBaseObject& element) override;
  bool IsControlSelected(CBaseObject& question, const CBaseObject& element) override;
  void SetAnswerFromControl(CBaseObject& question, const std::vector<const CBaseObject*>& chosen) override;
  void SetAnswerFromList(CBaseObject& question, const std::vector<const CBaseObject*>& order) override;
  std::int32_t GetOrdinalRank(CBaseObject& question, const CBaseObject& element) override;
  void AccumulateTime(CBaseObject& question) override;

  const CQuestionItems& Items() const { return items_; }

 private:
  CQuestionItems items_;
};
