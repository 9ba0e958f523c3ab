#pragma once
// pageshot plays a learner who takes whatever is offered: every message box gets its default
// button, every dialog its OK with the fields as they were filled in (the learner's name as the
// name dialog offers it), every text prompt is cancelled, as nothing is filled in for it. Each
// answer is said once on stderr, on a line of its own that starts with "pageshot: ".
//
// A dialog that refuses its OK (the name dialog with an empty name) gets the stand-in text
// kStandInText in its empty fields and OK again, then Cancel; one that still stays open stops
// the run (its modal loop then has nothing left that could end it).

#include <set>
#include <string>

#include "platform/win/Messages.h"
#include "platform/win/ModalLoop.h"
#include "tests/support/UiRecorder.h"

namespace pageshot {

inline constexpr char16_t kStandInText[] = u"Learner";

class DefaultAnswers : public testsupport::UiRecorder {
 public:
  DefaultAnswers();
  ~DefaultAnswers() override;
  DefaultAnswers(const DefaultAnswers&) = delete;
  DefaultAnswers& operator=(const DefaultAnswers&) = delete;

  int MessageBox(const platform::MessageBoxRequest& request) override;
  bool PromptText(const platform::TextPromptRequest& request, std::u16string& text) override;

 private:
  // The modal loop's idle handler: answers the dialog that waits; false when none does or it
  // refuses every answer.
  bool AnswerOpenDialog();
  void SayOnce(const std::string& line);

  platform::ModalIdleHandler previous_idle_;
  platform::WindowHandle dialog_ = 0;
  int tries_ = 0;
  std::set<std::string> said_;
};

}  // namespace pageshot
