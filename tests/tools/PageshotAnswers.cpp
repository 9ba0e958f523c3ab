/*
 * Builds the default-answer learner on UiRecorder. Message boxes and prompts take their answers
 * from the recorder and are then reported. Dialogs are answered from the modal loop's idle
 * handler, which is installed for the object's lifetime and restored in the destructor. That
 * handler finds the visible modal dialog, counts tries per dialog handle and clicks OK, then OK
 * after filling empty fields, then Cancel. Every reported line passes through SayOnce, which drops
 * repeats.
 */
#include "tests/tools/PageshotAnswers.h"

#include <cstdio>
#include <vector>

#include "platform/system/Utf.h"
#include "platform/win/Controls.h"
#include "platform/win/ModalDialog.h"
#include "platform/win/UiServices.h"
#include "platform/win/Window.h"
#include "tests/support/InputInjector.h"

namespace pageshot {

namespace {

const char* AnswerName(int answer) {
  switch (answer) {
    case platform::IDOK: return "OK";
    case platform::IDCANCEL: return "Cancel";
    case platform::IDYES: return "Yes";
    case platform::IDNO: return "No";
    default: return "?";
  }
}

// Built by appending: GCC 12 warns wrongly (-Wrestrict) about "\"" + text at -O2.
std::string Quoted(const std::u16string& text) {
  std::string quoted = "\"";
  quoted += platform::WideToUtf8(text);
  quoted += '"';
  return quoted;
}

platform::Window* OpenDialog() {
  platform::Window* dialog = platform::FindTopLevelWindow(platform::ModalDialog::kDialogClassName, u"");
  return dialog && dialog->IsVisible() ? dialog : nullptr;
}

}  // namespace

DefaultAnswers::DefaultAnswers() {
  previous_idle_ = platform::SetModalIdleHandler([this] { return AnswerOpenDialog(); });
}

DefaultAnswers::~DefaultAnswers() { platform::SetModalIdleHandler(previous_idle_); }

int DefaultAnswers::MessageBox(const platform::MessageBoxRequest& request) {
  const int answer = UiRecorder::MessageBox(request);
  // A message with a string id is named by that id, and one with id 0 by its quoted text.
  const std::string which = request.string_id ? std::to_string(request.string_id) : Quoted(request.text);
  SayOnce("answered the message " + which + " with " + AnswerName(answer));
  return answer;
}

bool DefaultAnswers::PromptText(const platform::TextPromptRequest& request, std::u16string& text) {
  const bool accepted = UiRecorder::PromptText(request, text);
  // The line depends only on the caption, so SayOnce reports each caption the first time only.
  SayOnce("cancelled the prompt " + Quoted(request.caption));
  return accepted;
}

bool DefaultAnswers::AnswerOpenDialog() {
  platform::Window* dialog = OpenDialog();
  if (!dialog) return false;
  // A new dialog handle restarts the count, so tries_ counts the idle calls that found this same
  // dialog still open.
  if (dialog->Handle() != dialog_) {
    dialog_ = dialog->Handle();
    tries_ = 0;
  }
  ++tries_;
  std::vector<platform::EditControl*> fields;
  platform::Window* ok = nullptr;
  platform::Window* cancel = nullptr;
  for (platform::Window* child : dialog->Children()) {
    if (auto* edit = dynamic_cast<platform::EditControl*>(child)) fields.push_back(edit);
    if (child->ControlId() == platform::IDOK) ok = child;
    if (child->ControlId() == platform::IDCANCEL) cancel = child;
  }
  if (tries_ == 2) {
    for (platform::EditControl* field : fields) {
      if (field->GetText().empty()) field->SetText(kStandInText);
    }
  }
  // Tries 1 and 2 press OK, or Cancel when there is no OK. Try 3 presses Cancel only if the dialog
  // has an OK, since a dialog without one already got Cancel. From try 4 on, and on try 3 without
  // an OK, nothing is pressed and false is returned.
  platform::Window* button = tries_ <= 2 ? (ok ? ok : cancel) : (tries_ == 3 && ok ? cancel : nullptr);
  if (!button) return false;
  std::string line = "answered the dialog " + Quoted(dialog->Caption()) + " with " +
                     AnswerName(button == ok ? platform::IDOK : platform::IDCANCEL);
  // One-line fields say what was given (the learner's name); longer texts are the dialog's own.
  for (platform::EditControl* field : fields) {
    const std::u16string text = field->GetText();
    if (text.size() <= 80 && text.find(u'\n') == std::u16string::npos && text.find(u'\r') == std::u16string::npos)
      line += " (" + Quoted(text) + ")";
  }
  SayOnce(line);
  testsupport::InjectClick(*button, {2, 2});
  return true;
}

void DefaultAnswers::SayOnce(const std::string& line) {
  // The set's insert reports whether the line is new, so each distinct line reaches stderr only
  // once per object.
  if (!said_.insert(line).second) return;
  std::fprintf(stderr, "pageshot: %s\n", line.c_str());
}

}  // namespace pageshot
