#pragma once
// A user-interface recorder for tests: installs itself while it lives, records every message
// box and beep, and answers with scripted buttons.

#include <cstdint>
#include <deque>
#include <vector>

#include "platform/win/UiServices.h"

class RecordingUi : public platform::UiServices {
 public:
  RecordingUi();
  ~RecordingUi() override;
  RecordingUi(const RecordingUi&) = delete;
  RecordingUi& operator=(const RecordingUi&) = delete;

  int MessageBox(const platform::MessageBoxRequest& request) override;
  void Beep(std::uint32_t kind) override { beeps.push_back(kind); }
  bool PromptText(const platform::TextPromptRequest& request, std::u16string& text) override;

  // The string ids of the message boxes shown, in order (0 for a message without one).
  std::vector<std::uint32_t> MessageIds() const;

  std::vector<platform::MessageBoxRequest> messages;
  std::vector<std::uint32_t> beeps;
  std::deque<int> answers;            // next buttons to press; IDOK (or IDYES) when empty
  std::deque<std::u16string> prompt_texts;  // next texts typed into prompts; cancel when empty

 private:
  platform::UiServices* previous_;
};
