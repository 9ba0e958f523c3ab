/*
 * Each request is first stored in its public list, then answered from the matching queue of
 * scripted answers, front first. When a queue runs dry, a message box gets Yes for yes/no types
 * and OK otherwise, while a prompt and a File Open both give Cancel. ScopedUiRecorder installs
 * itself as the platform's UI services while it lives and puts back the earlier ones when
 * destroyed.
 */
#include "tests/support/UiRecorder.h"

#include "platform/win/ModalLoop.h"

namespace testsupport {

int UiRecorder::MessageBox(const platform::MessageBoxRequest& request) {
  message_boxes.push_back(request);
  if (dispatch_while_open_) platform::DispatchPending();
  if (!box_answers_.empty()) {
    const int answer = box_answers_.front();
    box_answers_.pop_front();
    return answer;
  }
  // Masking keeps only the button-type bits, so other flag bits do not change which default is
  // returned.
  switch (request.flags & platform::MB_TYPEMASK) {
    case platform::MB_YESNO:
    case platform::MB_YESNOCANCEL: return platform::IDYES;
    default: return platform::IDOK;
  }
}

void UiRecorder::Beep(std::uint32_t kind) { beeps.push_back(kind); }

bool UiRecorder::PromptText(const platform::TextPromptRequest& request, std::u16string& text) {
  prompts.push_back({request.caption, request.label, request.masked, {}});
  Prompt& prompt = prompts.back();
  // A scripted answer that accept rejects is kept in tried and the next one is used. A nullopt
  // ends the loop as Cancel, and text is cleared whenever nothing is accepted.
  while (!prompt_answers_.empty()) {
    std::optional<std::u16string> answer = std::move(prompt_answers_.front());
    prompt_answers_.pop_front();
    if (!answer) break;
    prompt.tried.push_back(*answer);
    if (!request.accept || request.accept(*answer)) {
      text = *answer;
      return true;
    }
  }
  text.clear();
  return false;
}

bool UiRecorder::OpenFile(const platform::OpenFileRequest& request, std::string& path) {
  open_files.push_back(request);
  path.clear();
  if (open_answers_.empty()) return false;
  std::optional<std::string> answer = std::move(open_answers_.front());
  open_answers_.pop_front();
  if (!answer) return false;
  path = *answer;
  return true;
}

std::vector<std::uint32_t> UiRecorder::MessageIds() const {
  std::vector<std::uint32_t> ids;
  for (const auto& box : message_boxes) ids.push_back(box.string_id);
  return ids;
}

ScopedUiRecorder::ScopedUiRecorder() : previous_(platform::SetUi(this)) {}

ScopedUiRecorder::~ScopedUiRecorder() { platform::SetUi(previous_); }

}  // namespace testsupport
