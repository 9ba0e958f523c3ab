#include "assessment/OfflineSubmission.h"

#include "assessment/OfflineFile.h"
#include "assessment/SubmitMessages.h"
#include "model/Plate.h"
#include "model/StringResource.h"
#include "model/TextFormat.h"
#include "platform/system/ChildProcess.h"
#include "platform/system/Utf.h"
#include "player/AppCommon.h"

namespace {

constexpr std::uint32_t kSubmitWordString = 32230;
constexpr std::uint32_t kResultsWordString = 32330;
constexpr std::uint32_t kErrSubmitString = 32018;
constexpr std::uint32_t kErrConnectString = 32163;

// Shows `text` about the helper over the application, top-most, with the information icon.
void ShowHelperMessage(const std::u16string& text, std::uint32_t string_id) {
  platform::ShowMessage(text, platform::MB_ICONINFORMATION | platform::MB_TOPMOST, string_id, SubmitAppTitle());
}

// Leaves the shortcut and, when it is new, tells the learner with the keyed text.
void LeaveShortcut(const std::u16string& name, const std::u16string& arguments, std::uint32_t message_id) {
  int created = 0;
  AppCommon().CreateDesktopShortcut(name, arguments, created);
  if (created) ShowHelperMessage(FormatText(KeyedText(message_id), {SubmitAppTitle()}), message_id);
}

}  // namespace

int WriteSubmissionFile(const std::u16string& path, const std::u16string& body, const std::u16string& address,
                        int submit_type) {
  const std::u16string text = FormatText(u"<submitto>%s</submitto>\n", {address}) +
                              FormatText(u"<submittype>%d</submittype>\n", {submit_type}) + body;
  return WriteEncipheredFile(path, TextModeBytes(text)) == OfflineWrite::Enciphered ? 1 : 0;
}

std::vector<std::u16string> OfflineHelperArguments(const std::u16string& title_name, const std::u16string& folder) {
  return {u"/TITLE=" + title_name, u"/DIR=" + folder, u"/DISCONN", u"/Q"};
}

std::u16string JoinHelperArguments(const std::vector<std::u16string>& arguments) {
  std::u16string text;
  for (const std::u16string& argument : arguments) {
    if (!text.empty()) text += u' ';
    const std::size_t equals = argument.find(u'=');
    if (equals == std::u16string::npos) {
      text += argument;
      continue;
    }
    text += argument.substr(0, equals + 1) + u'"';
    for (const char16_t ch : argument.substr(equals + 1)) {
      if (ch == u'"') text += u'\\';
      text += ch;
    }
    text += u'"';
  }
  return text;
}

void SubmitOffline(const std::u16string& data_path) {
  if (!HasAppCommon()) return;
  CAppCommon& app = AppCommon();
  const CPlate* root = app.TitleData().GetRoot();
  const std::u16string title_name = root ? root->GetName() : std::u16string();
  const std::size_t slash = data_path.find_last_of(u"/\\");
  const std::u16string folder = slash == std::u16string::npos ? std::u16string() : data_path.substr(0, slash + 1);
  const std::vector<std::u16string> arguments = OfflineHelperArguments(title_name, folder);
  const std::u16string joined = JoinHelperArguments(arguments);
  const std::u16string shortcut =
      LoadStringResource(kSubmitWordString) + u" " + title_name + u" " + LoadStringResource(kResultsWordString);

  if (!app.IsOnline()) {
    LeaveShortcut(shortcut, joined, kErrConnectString);
    return;
  }
  std::vector<std::string> argv = {app.ExecutableFolder() + "/" + kSubmitHelperProgram};
  for (const std::u16string& argument : arguments) argv.push_back(platform::WideToUtf8(argument));
  const platform::ProcessOutcome outcome = platform::GetProcessRunner().RunAndWait(argv, app.ExecutableFolder());
  if (!outcome.started) ShowHelperMessage(platform::Utf8ToWide(outcome.error), 0);
  if (!outcome.started || outcome.exit_code != 0) LeaveShortcut(shortcut, joined, kErrSubmitString);
}
