#pragma once
// The action executor: the view's handler of action requests (message 9789). It runs one
// request at a time through the shared queue, chooses between the step and its else step by
// the step's conditions, and carries out the step by its action type.

#include <cstdint>
#include <optional>

#include "platform/win/Geometry.h"
#include "player/ActionRecord.h"

class CActionItem;
class CBaseObject;
class CPlate;
class CWndPage;
class IActionView;
namespace platform {
class Window;
}

// The handler: runs the request in the view now, or after the request that is running.
void ExecuteActionRequest(IActionView& view, ActionRecord record, CWndPage* page_window);
// The view's handler of message 9789: takes the posted record by its ticket.
void OnActionRequestMessage(IActionView& view, platform::WPARAM ticket);

// What the submission, form, test and printing flows do with their action types. Those flows
// register themselves; until then the stand-in does nothing.
class IActionFlows {
 public:
  virtual ~IActionFlows() = default;
  // Submit Variables, Submit Form, Reset Form, Submit, Cancel and Reset Test/Survey, Process
  // and Reset Question.
  virtual void RunFlow(IActionView& view, CWndPage* page_window, const CActionItem& item,
                       const ActionRecord& record) = 0;
  // Exit in LMS mode 2: scores the assignable unit when it has no tests.
  virtual void ScoreUnitWithoutTests(IActionView& view) = 0;
  // Print Current Page.
  virtual void PrintCurrentPage(IActionView& view, CWndPage* page_window) = 0;
  // Whether a results page is shown in a new window.
  virtual bool OpensInNewWindow(const CPlate& results_page) = 0;
  // For a matching question: the union of its choices' bounds on both sides, which is
  // recomposed after the question is shown or hidden; none for other objects.
  virtual std::optional<platform::Rect> MatchingChoiceArea(const CBaseObject& object) = 0;
};

IActionFlows& ActionFlows();
// Installs the flows (nullptr restores the stand-in) and returns the previous ones.
IActionFlows* SetActionFlows(IActionFlows* flows);
