/*
 * Writes offline results files and starts the offline-submission helper, or defers it.
 * WriteSubmissionFile puts the escaped address and the submit type on lines of their own ahead of
 * the body, then enciphers the result. SubmitOffline takes the title from the open title and the
 * folder from the learner-data path. When the machine is online it runs the helper with the quiet
 * switch; when offline, or when the helper fails, it leaves a desktop shortcut whose arguments
 * drop that switch. The arguments are built once as a list, and joined with quotes only for the
 * shortcut.
 */
#include "assessment/OfflineSubmission.h"

#include "assessment/OfflineFile.h"
#include "assessment/OfflineFileNames.h"
#include "assessment/OfflineHelper.h"
#include "assessment/SubmitMessages.h"
#include "model/Plate.h"
#include "model/StringResource.h"
#include "model/TextFormat.h"
#include "model/TitleServices.h"
#include "platform/system/ChildProcess.h"
#include "platform/system/Utf.h"
#include "player/AppCommon.h"
#include "player/DesktopShortcut.h"

namespace {

constexpr std::uint32_t kErrSubmitString = 32018;
constexpr std::uint32_t kErrConnectString = 32163;

// Shows `text` about the helper over the application, top-most, with the information icon.
void ShowHelperMessage(const std::u16string& text, std::uint32_t string_id) {
  platform::ShowMessage(text, platform::MB_ICONINFORMATION | platform::MB_TOPMOST, string_id, SubmitAppTitle());
}

// Leaves the shortcut and, when it is new, tells the learner with the keyed text.
void LeaveShortcut(const std::u16string& name, const std::u16string& arguments, std::uint32_t message_id) {
  // CreateDesktopShortcut reports through created whether it made a new shortcut; when one already
  // exists, created stays 0 and no message is shown.
  int created = 0;
  AppCommon().CreateDesktopShortcut(name, arguments, created);
  if (created) ShowHelperMessage(FormatText(KeyedText(message_id), {SubmitAppTitle()}), message_id);
}

}  // namespace

std::u16string EscapeSubmitAddress(std::u16string_view address) {
  std::u16string escaped;
  escaped.reserve(address.size());
  for (std::size_t i = 0; i < address.size(); ++i) {
    const char16_t ch = address[i];
    switch (ch) {
      // These five characters skip the surrogate and validity checks below; for example a&b<c
      // becomes a&amp;b&lt;c.
      case u'&': escaped += u"&amp;"; continue;
      case u'<': escaped += u"&lt;"; continue;
      case u'>': escaped += u"&gt;"; continue;
      // The file is read line by line: a line break stays in the address as a reference.
      case u'\r': escaped += u"&#13;"; continue;
      case u'\n': escaped += u"&#10;"; continue;
      default: break;
    }
    // A high surrogate followed by a low one is copied as the pair, both units unchanged. A lone
    // surrogate of either kind falls through to IsXmlCharacter and becomes U+FFFD when that
    // rejects it.
    if (ch >= 0xD800 && ch <= 0xDBFF && i + 1 < address.size() && address[i + 1] >= 0xDC00 &&
        address[i + 1] <= 0xDFFF) {
      escaped += ch;
      escaped += address[++i];
      continue;
    }
    // As in learner XML, a character XML cannot hold is written as U+FFFD.
    escaped += IsXmlCharacter(ch) ? ch : u'\uFFFD';
  }
  return escaped;
}

int WriteSubmissionFile(const std::u16string& path, const std::u16string& body, const std::u16string& address,
                        int submit_type, bool replace, OfflineFileHold* hold) {
  // The address is escaped so that one holding "&" or "<" reads back whole; any other stays
  // as it was always written.
  const std::u16string text = FormatText(u"<submitto>%s</submitto>\n", {EscapeSubmitAddress(address)}) +
                              FormatText(u"<submittype>%d</submittype>\n", {submit_type}) + body;
  const std::string bytes = TextModeBytes(text);
  const OfflineWrite written = replace ? WriteEncipheredFile(path, bytes) : WriteNewEncipheredFile(path, bytes, hold);
  // Taken is checked first, so the caller can tell a file that already existed (-1) from a failed
  // write (0).
  if (written == OfflineWrite::Taken) return kSubmissionFileTaken;
  return written == OfflineWrite::Enciphered ? 1 : 0;
}

std::vector<std::u16string> OfflineHelperArguments(const std::u16string& title_name, const std::u16string& folder) {
  // Each value goes through HelperArgumentValue, so a title or folder that is itself quoted still
  // has its quotes after the helper takes one pair off.
  return {u"/TITLE=" + HelperArgumentValue(title_name), u"/DIR=" + HelperArgumentValue(folder), u"/DISCONN",
          std::u16string(kQuietSwitch)};
}

std::u16string JoinHelperArguments(const std::vector<std::u16string>& arguments) {
  std::u16string text;
  for (const std::u16string& argument : arguments) {
    if (!text.empty()) text += u' ';
    // Only the first '=' splits name from value, so a value holding '=' stays whole: "/DIR=a=b"
    // gives "/DIR=" followed by the quoted "a=b".
    const std::size_t equals = argument.find(u'=');
    // A switch with no value, such as /DISCONN, is copied without quotes.
    if (equals == std::u16string::npos) {
      text += argument;
      continue;
    }
    text += argument.substr(0, equals + 1) + QuoteArgumentValue(std::u16string_view(argument).substr(equals + 1));
  }
  return text;
}

std::u16string LearnerDataShortcutArguments(const std::u16string& title_name, const std::u16string& folder) {
  // Started from the shortcut, the helper tells the learner how it went: not quiet there.
  std::vector<std::u16string> arguments = OfflineHelperArguments(title_name, folder);
  // std::erase removes every element equal to the quiet switch, so the shortcut's helper shows its
  // outcome.
  std::erase(arguments, std::u16string(kQuietSwitch));
  return JoinHelperArguments(arguments);
}

void SubmitOffline(const std::u16string& data_path) {
  // Without the application object there is no title and no shortcut to work with, so nothing
  // happens.
  if (!HasAppCommon()) return;
  CAppCommon& app = AppCommon();
  const CPlate* root = app.TitleData().GetRoot();
  const std::u16string title_name = root ? root->GetName() : std::u16string();
  // The folder is the path up to and including its last '/' or '\': "a/b/c.qzu" gives "a/b/", and
  // a bare file name gives an empty folder.
  const std::size_t slash = data_path.find_last_of(u"/\\");
  const std::u16string folder = slash == std::u16string::npos ? std::u16string() : data_path.substr(0, slash + 1);
  // arguments are used for the quiet run now; joined (not quiet) serves the shortcut in either
  // branch below.
  const std::vector<std::u16string> arguments = OfflineHelperArguments(title_name, folder);
  const std::u16string joined = LearnerDataShortcutArguments(title_name, folder);
  const std::u16string shortcut = LearnerDataShortcutName(title_name);

  if (!app.IsOnline()) {
    LeaveShortcut(shortcut, joined, kErrConnectString);
    return;
  }
  // The helper is run from the executable's folder, with each argument converted to UTF-8.
  std::vector<std::string> argv = {app.ExecutableFolder() + "/" + kSubmitHelperProgram};
  for (const std::u16string& argument : arguments) argv.push_back(platform::WideToUtf8(argument));
  const platform::ProcessOutcome outcome = platform::GetProcessRunner().RunAndWait(argv, app.ExecutableFolder());
  // A helper that could not start shows the runner's error and then also leaves a shortcut. Any
  // non-zero exit, meaning something was left, the arguments were bad or a signal ended it, leaves
  // one too.
  if (!outcome.started) ShowHelperMessage(platform::Utf8ToWide(outcome.error), 0);
  if (!outcome.started || outcome.exit_code != 0) LeaveShortcut(shortcut, joined, kErrSubmitString);
}
