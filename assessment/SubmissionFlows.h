#pragma once
// The executor's flows that submit, cancel and reset forms, tests and variables, process and
// reset questions, and print the current page.

#include "player/ActionExecutor.h"

class CSubmissionFlows : public IActionFlows {
 public:
  void RunFlow(IActionView& view, CWndPage* page_window, const CActionItem& item, const ActionRecord& record) override;
  void ScoreUnitWithoutTests(IActionView& view) override;
  void PrintCurrentPage(IActionView& view, CWndPage* page_window) override;
  bool OpensInNewWindow(const CPlate& results_page) override;
  std::optional<platform::Rect> MatchingChoiceArea(const CBaseObject& object) override;
};
