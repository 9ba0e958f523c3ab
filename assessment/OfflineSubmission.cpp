#include "assessment/OfflineSubmission.h"

#include "assessment/OfflineFile.h"
#include "assessment/OfflineFileNames.h"
#include "assessment/SubmitMessages.h"
#include "model/Plate.h"
#include "model/StringResource.h"
#include "model/TextFormat.h"
#include "platform/system/ChildProcess.h"
#include "platform/system/Utf.h"
#include "player/AppCommon.h"

namespace {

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

std::u16string EscapeSubmitAddress(std::u16string_view address) {
  std::u16string escaped;
  for (const char16_t ch : address) {
    switch (ch) {
      case u'&': escaped += u"&amp;"; break;
      case u'<': escaped += u"&lt;"; break;
      case u'>': escaped += u"&gt;"; break;
      default: escaped += ch;
    }
  }
  return escaped;
}

std::u16string UnescapeSubmitAddress(std::u16string_view text) {
  static constexpr struct {
    std::u16string_view entity;
    char16_t ch;
  } kNamed[] = {{u"&amp;", u'&'}, {u"&lt;", u'<'}, {u"&gt;", u'>'}, {u"&quot;", u'"'}, {u"&apos;", u'\''}};
  std::u16string out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != u'&') {
      out += text[i++];
      continue;
    }
    const std::u16string_view rest = text.substr(i);
    bool done = false;
    for (const auto& named : kNamed) {
      if (rest.starts_with(named.entity)) {
        out += named.ch;
        i += named.entity.size();
        done = true;
        break;
      }
    }
    if (done) continue;
    if (rest.starts_with(u"&#")) {
      const bool hex = rest.size() > 2 && (rest[2] == u'x' || rest[2] == u'X');
      std::size_t at = hex ? 3 : 2;
      char32_t code = 0;
      std::size_t digits = 0;
      for (; at < rest.size() && digits < 8; ++at, ++digits) {
        const char16_t ch = rest[at];
        int value = -1;
        if (ch >= u'0' && ch <= u'9') value = ch - u'0';
        if (hex && ch >= u'a' && ch <= u'f') value = ch - u'a' + 10;
        if (hex && ch >= u'A' && ch <= u'F') value = ch - u'A' + 10;
        if (value < 0) break;
        code = code * (hex ? 16 : 10) + char32_t(value);
      }
      const bool valid = digits > 0 && at < rest.size() && rest[at] == u';' && code > 0 && code <= 0x10FFFF &&
                         !(code >= 0xD800 && code <= 0xDFFF);
      if (valid) {
        if (code >= 0x10000) {
          out += char16_t(0xD800 + ((code - 0x10000) >> 10));
          out += char16_t(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
          out += char16_t(code);
        }
        i += at + 1;
        continue;
      }
    }
    out += text[i++];
  }
  return out;
}

int WriteSubmissionFile(const std::u16string& path, const std::u16string& body, const std::u16string& address,
                        int submit_type, bool replace) {
  // The address is escaped so that one holding "&" or "<" reads back whole; any other stays
  // as it was always written.
  const std::u16string text = FormatText(u"<submitto>%s</submitto>\n", {EscapeSubmitAddress(address)}) +
                              FormatText(u"<submittype>%d</submittype>\n", {submit_type}) + body;
  const std::string bytes = TextModeBytes(text);
  const OfflineWrite written = replace ? WriteEncipheredFile(path, bytes) : WriteNewEncipheredFile(path, bytes);
  if (written == OfflineWrite::Taken) return kSubmissionFileTaken;
  return written == OfflineWrite::Enciphered ? 1 : 0;
}

std::vector<std::u16string> OfflineHelperArguments(const std::u16string& title_name, const std::u16string& folder) {
  return {u"/TITLE=" + title_name, u"/DIR=" + folder, u"/DISCONN", std::u16string(kQuietSwitch)};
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
  // Started from the shortcut, the helper tells the learner how it went: not quiet there.
  std::vector<std::u16string> shortcut_arguments = arguments;
  std::erase(shortcut_arguments, std::u16string(kQuietSwitch));
  const std::u16string joined = JoinHelperArguments(shortcut_arguments);
  const std::u16string shortcut = LearnerDataShortcutName(title_name);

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
