#include "assessment/OfflineFallback.h"

#include "assessment/FlowSteps.h"
#include "assessment/OfflineFile.h"
#include "assessment/OfflineFileNames.h"
#include "assessment/OfflineHelper.h"
#include "assessment/OfflineSubmission.h"
#include "assessment/ResultsDialog.h"
#include "assessment/SubmitResults.h"
#include "model/CodePage.h"
#include "model/Plate.h"
#include "model/StringResource.h"
#include "model/TextFormat.h"
#include "model/TitleData.h"
#include "model/Utilities.h"
#include "model/Variable.h"
#include "platform/win/UiServices.h"
#include "platform/win/Watchdog.h"
#include "player/AppCommon.h"
#include "player/DesktopShortcut.h"

namespace {

constexpr std::uint32_t kSubmittedText = 32370;
constexpr std::uint32_t kKeptOfflineText = 32018;
// The server's reply is read into a buffer of this many bytes.
constexpr std::size_t kReplyBytes = 8194;
// How often a new name is chosen when other players claim each one first.
constexpr int kNameAttempts = 100;

std::u16string TitleName(CTitleData& title) { return title.GetRoot() ? title.GetRoot()->GetName() : std::u16string(); }

// A value of the helper's command line, inside double quotes.
std::u16string QuotedValue(const std::u16string& value) { return QuoteArgumentValue(HelperArgumentValue(value)); }

std::u16string FolderOf(const std::u16string& path) {
  const std::size_t slash = path.find_last_of(u'/');
  return slash == std::u16string::npos ? std::u16string() : path.substr(0, slash + 1);
}

// The results are kept on screen, in their readable form, where the learner can print them.
void ShowUnsavedResults(const SubmissionRequest& request, const std::u16string& path, const std::u16string& caption) {
  const std::u16string& results = request.readable.empty() ? request.body : request.readable;
  // The system's words for why, as far as creating the file again tells them.
  std::string reason;
  if (!path.empty()) CanCreateOfflineFile(path, &reason);
  const std::u16string text = u"These results could not be sent, nor kept on this computer for later: " + path +
                              u" could not be written" + (reason.empty() ? u"" : u" (" + Utf8ToWide(reason) + u")") +
                              u". Print or copy them now so that they are not lost.\r\n\r\n" + results;
  CResultsDialog dialog(text, caption, nullptr);
  dialog.DoModal();
}

// Tells the learner where the results wait; of the icon that sends them later only when one is there.
void ShowKeptOffline(CTitleData& title, const std::u16string& path, bool shortcut) {
  const std::uint32_t flags = platform::MB_ICONINFORMATION | platform::MB_TOPMOST;
  if (shortcut) {
    platform::ShowMessage(FormatText(KeyedText(title, kKeptOfflineText), {ApplicationTitle()}), flags,
                          kKeptOfflineText);
    return;
  }
  platform::ShowMessage(ApplicationTitle() + u" could not submit your results at this time.\nThey are kept on this " +
                            u"computer in " + path + u". No icon to send them later could be made on your desktop.",
                        flags, 0);
}

}  // namespace

std::u16string OfflineResultsPath(CTitleData& title, const std::u16string& name) {
  return NewOfflineResultsPath(GetDocumentsFolder(), TitleName(title), name);
}

std::u16string OfflineShortcutArguments(const std::u16string& title_name, const std::u16string& folder,
                                        const std::u16string& subject) {
  return u"/TITLE=" + QuotedValue(title_name) + u" /DIR=" + QuotedValue(folder) + u" /SUBJECT=" + QuotedValue(subject);
}

namespace {

// Keeps the results in a new offline file, held while they are sent; 1 when kept.
int KeepOffline(CTitleData& title, const SubmissionRequest& request, std::u16string& path, OfflineFileHold& hold) {
  // Another player may claim the chosen name first; the next free one is chosen then.
  int written = kSubmissionFileTaken;
  for (int attempt = 0; attempt < kNameAttempts && written == kSubmissionFileTaken; ++attempt) {
    path = OfflineResultsPath(title, request.file_name);
    written = WriteSubmissionFile(path, request.body, request.address, request.submit_type, false, &hold);
  }
  return written;
}

}  // namespace

SubmissionOutcome SendWithFallback(CTitleData& title, const SubmissionRequest& request) {
  // Store and forward: the results are on disk before they leave, so that a player ended while
  // it waits for the server (at logout) loses nothing; the file goes once the server has them.
  std::u16string path;
  OfflineFileHold hold;
  int written = KeepOffline(title, request, path, hold);
  std::u16string reply;
  const bool wants_reply = request.reply_variable != nullptr;
  const int result = SubmitResults(request.address, request.submit_type, request.subject, request.body,
                                   wants_reply ? &reply : nullptr, wants_reply ? kReplyBytes : 0);
  if (result == kSubmitSent) {
    // Whatever was left for later, enciphered or (should enciphering have failed) plain, goes.
    hold.RemoveFile();
    if (request.reply_variable) request.reply_variable->SetValue(reply);
    if (request.confirm) {
      platform::ShowMessage(KeyedText(title, kSubmittedText), platform::MB_ICONINFORMATION | platform::MB_TOPMOST,
                            kSubmittedText);
    }
    return SubmissionOutcome::Sent;
  }
  // Nothing could be kept before the send: once more, now that it failed.
  if (written != 1 && !hold.IsHeld()) written = KeepOffline(title, request, path, hold);
  if (written != 1) {
    ShowUnsavedResults(request, path, TitleName(title) + u" " + request.file_name);
    return SubmissionOutcome::Lost;
  }
  // The file is the helper's from now on: a learner who starts it while the message below is
  // still open finds the results there to send.
  hold.Release();
  bool shortcut_made = false;
  if (HasAppCommon()) {
    // A player ended by its watchdog meanwhile still leaves the shortcut beside the file.
    const platform::WriteHold writing;
    const std::u16string name = ResultsShortcutName(TitleName(title), request.shortcut_suffix);
    int created = 0;
    shortcut_made = AppCommon().CreateDesktopShortcut(
        name, OfflineShortcutArguments(TitleName(title), FolderOf(path), request.shortcut_subject), created);
  }
  ShowKeptOffline(title, path, shortcut_made);
  return SubmissionOutcome::KeptOffline;
}
