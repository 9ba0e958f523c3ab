#pragma once
// User-interface services for tests: records every message box, beep, prompt and File Open
// request, and answers them from a script (the default button, a cancelled prompt and a
// cancelled File Open when the script has run out).

#include "platform/win/UiServices.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

class UiRecorder : public platform::UiServices {
 public:
  struct Prompt {
    std::u16string caption;
    std::u16string label;
    bool masked = false;
    std::vector<std::u16string> tried;  // the answers given, in order
  };

  int MessageBox(const platform::MessageBoxRequest& request) override;
  void Beep(std::uint32_t kind) override;
  bool PromptText(const platform::TextPromptRequest& request, std::u16string& text) override;
  bool OpenFile(const platform::OpenFileRequest& request, std::string& path) override;

  // Scripted answers, used in order.
  void AnswerNextMessageBox(int answer) { box_answers_.push_back(answer); }
  // A text typed and OK pressed; std::nullopt for Cancel.
  void AnswerNextPrompt(std::optional<std::u16string> text) { prompt_answers_.push_back(std::move(text)); }
  void AnswerNextOpenFile(std::optional<std::string> path) { open_answers_.push_back(std::move(path)); }
  // When set, every message box lets the dispatcher run before it answers, as a real box's
  // nested loop does.
  void SetDispatchWhileOpen(bool dispatch) { dispatch_while_open_ = dispatch; }

  // The string ids of the message boxes shown, in order (0 for a message without one).
  std::vector<std::uint32_t> MessageIds() const;

  std::vector<platform::MessageBoxRequest> message_boxes;
  std::vector<std::uint32_t> beeps;
  std::vector<Prompt> prompts;
  std::vector<platform::OpenFileRequest> open_files;

 private:
  std::deque<int> box_answers_;
  std::deque<std::optional<std::u16string>> prompt_answers_;
  std::deque<std::optional<std::string>> open_answers_;
  bool dispatch_while_open_ = false;
};

// A recorder installed as the user-interface services while it lives, for tests without the
// headless fixture (which installs its own).
class ScopedUiRecorder : public UiRecorder {
 public:
  ScopedUiRecorder();
  ~ScopedUiRecorder() override;
  ScopedUiRecorder(const ScopedUiRecorder&) = delete;
  ScopedUiRecorder& operator=(const ScopedUiRecorder&) = delete;

 private:
  platform::UiServices* previous_;
};

}  // namespace testsupport
