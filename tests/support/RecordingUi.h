#pragma once
// The former test recorder's interface, served by testsupport::ScopedUiRecorder, for tests
// still written against it: public answer queues and the `messages` list. New tests use
// ScopedUiRecorder (or the headless fixture's recorder) directly.

#include "tests/support/UiRecorder.h"

#include <deque>
#include <string>
#include <vector>

class RecordingUi : public testsupport::ScopedUiRecorder {
 public:
  int MessageBox(const platform::MessageBoxRequest& request) override {
    for (; !answers.empty(); answers.pop_front()) AnswerNextMessageBox(answers.front());
    return ScopedUiRecorder::MessageBox(request);
  }
  bool PromptText(const platform::TextPromptRequest& request, std::u16string& text) override {
    for (; !prompt_texts.empty(); prompt_texts.pop_front()) AnswerNextPrompt(prompt_texts.front());
    return ScopedUiRecorder::PromptText(request, text);
  }

  std::vector<platform::MessageBoxRequest>& messages = message_boxes;
  std::deque<int> answers;                  // next buttons to press; IDOK (or IDYES) when empty
  std::deque<std::u16string> prompt_texts;  // next texts typed into prompts; cancel when empty
};
