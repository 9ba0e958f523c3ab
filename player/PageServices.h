#pragma once
// Services the page window calls on subsystems built above or beside it: question mechanics
// (tests and questions) and the looping background sound (media). Each is registered at
// start-up; until then a stand-in with the simplest answers is used.

#include <memory>
#include <string>

#include "platform/win/Geometry.h"
#include "player/Question.h"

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
  // The question a question object of the page is; one with the simplest answers for any
  // other object.
  virtual IQuestion& Question(CBaseObject& object);
  // A question of a page being built starts afresh (matching and drag-and-drop questions
  // also take their stored answer back into their choices).
  virtual void ResetInteraction(IQuestion& /*question*/) {}
  // Whether a page of the test may be shown only once the learner's name is known (the test
  // submits results, asks for the name, and none has been given yet).
  virtual bool NeedsStudentName(const CPlate& /*test*/) { return false; }
  // Asks for the learner's name in a modal dialog over `owner`; true when one was given.
  virtual bool AskStudentName(platform::Window& /*owner*/) { return true; }
  // The name was refused on entering a page of the test: its fail action is requested.
  virtual void StudentNameRefused(CWndPage& /*page*/, CPlate& /*test*/) {}
  // Leaving a page: feedback of a question that has not been processed yet.
  virtual void ProcessFeedbackOnLeave(CWndPage& /*page*/, IQuestion& /*question*/) {}
  // Whether the test requires every question answered before its pages are left.
  virtual bool MustAnswerAll(const CPlate& /*test*/) { return false; }

  // Feedback of a question being processed (Process Question), which marks it processed.
  virtual void ProcessQuestion(CWndPage& /*page*/, IQuestion& /*question*/) {}
  // Immediate feedback after the learner changed the answer (form windows).
  virtual void ShowQuestionFeedback(CWndPage& /*page*/, IQuestion& /*question*/) {}
  // Undoes the pairings and drops of a matching or drag-and-drop question.
  virtual void ResetQuestionLayout(CWndPage& /*page*/, IQuestion& /*question*/) {}

  // The windows that show the items of matching and drag-and-drop questions report mouse
  // down, mouse moves and mouse up (x, y in the window's client area) and ask for the
  // cursor. Each answers whether the window shows such an item, so that the window leaves
  // the event to its own handling otherwise.
  virtual bool OnQuestionObjectClick(CWndPage& /*page*/, CWndObject& /*window*/, int /*x*/, int /*y*/) { return false; }
  virtual bool DragQuestionObject(CWndPage& /*page*/, CWndObject& /*window*/, int /*x*/, int /*y*/) { return false; }
  virtual bool DropQuestionObject(CWndPage& /*page*/, CWndObject& /*window*/, int /*x*/, int /*y*/) { return false; }
  virtual bool SetQuestionCursor(CWndPage& /*page*/, CWndObject& /*window*/) { return false; }
  // Whether the object is an item or target of a matching or drag-and-drop question.
  virtual bool IsQuestionChoiceObject(const CBaseObject& /*object*/) { return false; }
  // A drag-and-drop item that a restored answer pairs with a drop point: that point on the page,
  // where the item's centre belongs.
  virtual bool PairedDropPoint(CWndPage& /*page*/, const CBaseObject& /*item*/, platform::Point& /*centre*/) {
    return false;
  }
  // A page timer that named no action and no object: a question's pairing blink ends.
  // False when no question of the page has that id.
  virtual bool OnQuestionTimer(CWndPage& /*page*/, int /*id*/) { return false; }
  // After the page is composed: the lines of paired matching items.
  virtual void DrawQuestionLines(CWndPage& /*page*/) {}
};

IPageQuestions& PageQuestions();
// Installs the service (nullptr restores the stand-in) and returns the previous one.
IPageQuestions* SetPageQuestions(IPageQuestions* questions);

// Shows a question's feedback page in the modal feedback window; the windows that can host
// it register the shower. Without one nothing is shown.
using FeedbackPageShower = void (*)(CWndPage& page, CBaseObject& target);
FeedbackPageShower SetFeedbackPageShower(FeedbackPageShower shower);
void ShowFeedbackPage(CWndPage& page, CBaseObject& target);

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
