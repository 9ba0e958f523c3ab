#pragma once
// The question mechanics of a page window: resetting and timing the questions of a page,
// the checks of leaving, feedback, and the pairing of matching and drag-and-drop items.

#include "player/PageServices.h"

class CObjQuestion;

class CPageQuestions : public IPageQuestions {
 public:
  void ResetInteraction(CBaseObject& question) override;
  void StartTiming(CBaseObject& question) override;
  void ClearProcessed(CBaseObject& question) override;
  bool ConfirmStudentName(CWndPage& page, CPlate& test) override;
  void ProcessFeedbackOnLeave(CWndPage& page, CBaseObject& question) override;
  bool MustAnswerAll(const CPlate& test) override;
  bool HasEmptyAnswer(const CBaseObject& question) override;
  void ProcessQuestion(CWndPage& page, CBaseObject& question) override;
  void ShowQuestionFeedback(CWndPage& page, CBaseObject& question) override;
};
