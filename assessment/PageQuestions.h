/*
 * Declares CPageQuestions, the IPageQuestions implementation that a page window calls for question
 * work: resetting interactions and layouts, the student-name and answer-all checks of a test,
 * processing and showing feedback, clicks, drags, drops and cursors on question items, timers, and
 * the pairing lines. It holds one CQuestionItems, which keeps the matching and drag-and-drop state
 * from one call to the next. Items() exposes that state read-only.
 */
#pragma once
// The question mechanics of a page window: resetting and timing the questions of a page,
// the checks of leaving, feedback, and the pairing of matching and drag-and-drop items.

#include "assessment/QuestionItems.h"
#include "player/PageServices.h"

class CObjQuestion;

class CPageQuestions : public IPageQuestions {
 public:
  IQuestion& Question(CBaseObject& object) override;
  void ResetInteraction(IQuestion& question) override;
  bool NeedsStudentName(const CPlate& test) override;
  bool AskStudentName(platform::Window& owner) override;
  void StudentNameRefused(CWndPage& page, CPlate& test) override;
  void ProcessFeedbackOnLeave(CWndPage& page, IQuestion& question) override;
  bool MustAnswerAll(const CPlate& test) override;
  void ProcessQuestion(CWndPage& page, IQuestion& question) override;
  void ShowQuestionFeedback(CWndPage& page, IQuestion& question) override;
  void ResetQuestionLayout(CWndPage& page, IQuestion& question) override;
  bool OnQuestionObjectClick(CWndPage& page, CWndObject& window, int x, int y) override;
  bool DragQuestionObject(CWndPage& page, CWndObject& window, int x, int y) override;
  bool DropQuestionObject(CWndPage& page, CWndObject& window, int x, int y) override;
  bool SetQuestionCursor(CWndPage& page, CWndObject& window) override;
  bool IsQuestionChoiceObject(const CBaseObject& object) override;
  bool PairedDropPoint(CWndPage& page, const CBaseObject& item, platform::Point& centre) override;
  bool OnQuestionTimer(CWndPage& page, int id) override;
  void DrawQuestionLines(CWndPage& page) override;

  const CQuestionItems& Items() const { return items_; }

 private:
  // Keeps per-question pairings and the single drag in progress, so it must outlive the page
  // events it tracks.
  CQuestionItems items_;
};
