#pragma once
// Services the page window calls on subsystems built above or beside it: question mechanics
// (tests and questions) and the looping background sound (media). Each is registered at
// start-up; until then a stand-in with the simplest answers is used.

#include <memory>
#include <string>

#include "platform/win/Geometry.h"

class CBaseObject;
class CPlate;
class CRes;
class CWndObject;
class CWndPage;

namespace platform {
class Window;
}

// Question mechanics of a page. The stand-in: no question is ever unanswered, graded or
// timed, and nothing is shown.
class IPageQuestions {
 public:
  virtual ~IPageQuestions() = default;
  // A question of a page being built starts afresh (matching and drag-and-drop questions
  // also take their stored answer back into their choices).
  virtual void ResetInteraction(CBaseObject& /*question*/) {}
  virtual void StartTiming(CBaseObject& /*question*/) {}
  virtual void ClearProcessed(CBaseObject& /*question*/) {}
  // A page of a test that submits results and asks for the learner's name is being built:
  // false when the name was refused (the test's fail action has then been requested).
  virtual bool ConfirmStudentName(CWndPage& /*page*/, CPlate& /*test*/) { return true; }
  // Leaving a page: feedback of a question that has not been processed yet.
  virtual void ProcessFeedbackOnLeave(CWndPage& /*page*/, CBaseObject& /*question*/) {}
  // Whether the test requires every question answered before its pages are left.
  virtual bool MustAnswerAll(const CPlate& /*test*/) { return false; }
  virtual bool HasEmptyAnswer(const CBaseObject& /*question*/) { return false; }
  // Items and targets of matching and drag-and-drop questions shown by object windows (text
  // blocks): whether the object is one, and what a press, a drag, a release and the cursor over
  // its window do. Points are in the window's client coordinates. SetQuestionCursor answers
  // whether it set a cursor.
  virtual bool IsQuestionChoiceObject(const CBaseObject& /*object*/) { return false; }
  virtual void OnQuestionObjectClick(CWndPage& /*page*/, CWndObject& /*window*/, platform::Point /*point*/) {}
  virtual void DragQuestionObject(CWndPage& /*page*/, CWndObject& /*window*/, platform::Point /*point*/) {}
  virtual void DropQuestionObject(CWndPage& /*page*/, CWndObject& /*window*/, platform::Point /*point*/) {}
  virtual bool SetQuestionCursor(CWndPage& /*page*/, CWndObject& /*window*/) { return false; }
  // A drag-and-drop item that a restored answer pairs with a drop point: that point on the page,
  // where the item's centre belongs.
  virtual bool PairedDropPoint(CWndPage& /*page*/, const CBaseObject& /*item*/, platform::Point& /*centre*/) {
    return false;
  }
};

IPageQuestions& PageQuestions();
// Installs the service (nullptr restores the stand-in) and returns the previous one.
IPageQuestions* SetPageQuestions(IPageQuestions* questions);

// The page's background sound: one looping sound per page window.
class IBackgroundSound {
 public:
  virtual ~IBackgroundSound() = default;
  // Opens the file and plays it looping; false when it cannot be played.
  virtual bool PlayLooping(CRes& sound, const std::u16string& path) = 0;
  virtual void Stop() = 0;
};

using BackgroundSoundFactory = std::unique_ptr<IBackgroundSound> (*)(platform::Window& parent);
// Makes the sound of a page window: the registered factory's, else a silent one.
std::unique_ptr<IBackgroundSound> MakeBackgroundSound(platform::Window& parent);
BackgroundSoundFactory SetBackgroundSoundFactory(BackgroundSoundFactory factory);
