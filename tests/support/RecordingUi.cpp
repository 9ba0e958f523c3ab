/*
 * Records every message box and answers boxes and prompts from queues. It installs itself as the
 * UI for its lifetime and puts back the previous UI when destroyed.
 */
#include "tests/support/RecordingUi.h"

RecordingUi::RecordingUi() : previous_(platform::SetUi(this)) {}

RecordingUi::~RecordingUi() { platform::SetUi(previous_); }

int RecordingUi::MessageBox(const platform::MessageBoxRequest& request) {
  messages.push_back(request);
  if (!answers.empty()) {
    const int answer = answers.front();
    answers.pop_front();
    return answer;
  }
  // With no queued answer, yes/no boxes get IDYES and all other boxes get IDOK.
  const auto type = request.flags & platform::MB_TYPEMASK;
  return type == platform::MB_YESNO || type == platform::MB_YESNOCANCEL ? platform::IDYES : platform::IDOK;
}

bool RecordingUi::PromptText(const platform::TextPromptRequest& request, std::u16string& text) {
  while (!prompt_texts.empty()) {
    text = prompt_texts.front();
    prompt_texts.pop_front();
    // A refused text is used up and the next one is tried; an empty queue leaves the text empty
    // and cancels.
    if (!request.accept || request.accept(text)) return true;
  }
  text.clear();
  return false;
}

std::vector<std::uint32_t> RecordingUi::MessageIds() const {
  std::vector<std::uint32_t> ids;
  for (const auto& message : messages) ids.push_back(message.string_id);
  return ids;
}
