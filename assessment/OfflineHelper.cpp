#include "assessment/OfflineHelper.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <set>
#include <tuple>

#include "assessment/FormFields.h"
#include "assessment/OfflineFile.h"
#include "assessment/OfflineFileNames.h"
#include "assessment/OfflineSubmission.h"
#include "assessment/SubmitResults.h"
#include "model/CodePage.h"
#include "model/NumberText.h"
#include "model/StringResource.h"
#include "model/TextFormat.h"
#include "model/TitleServices.h"
#include "platform/system/ChildProcess.h"
#include "platform/system/Folders.h"
#include "platform/system/HttpClient.h"
#include "platform/system/XmlTokens.h"
#include "platform/win/UiServices.h"
#include "player/DesktopShortcut.h"

namespace {

constexpr std::uint32_t kSubmitResultsCaption = 32165;

bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    auto fold = [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c; };
    if (fold(text[i]) != fold(prefix[i])) return false;
  }
  return true;
}

bool IsQuoted(const std::u16string& value) {
  return value.size() >= 2 && value.front() == u'"' && value.back() == u'"';
}

std::u16string Unquoted(std::u16string value) {
  if (IsQuoted(value)) value = value.substr(1, value.size() - 2);
  return value;
}

std::u16string SystemError(int error) { return Utf8ToWide(std::strerror(error)); }

// The folder a run lists: its device and inode. A medium unmounted (or a folder moved) during
// the run leaves its path naming another folder, or nothing.
struct FolderIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FolderIdentity&) const = default;
};

// Why the folder that was listed as `listed` is no longer at `folder`; nothing while it is.
std::optional<std::u16string> WhyFolderGone(const std::u16string& folder, const FolderIdentity& listed) {
  struct stat info {};
  if (::stat(WideToUtf8(folder).c_str(), &info) != 0) return SystemError(errno);
  if (FolderIdentity{info.st_dev, info.st_ino} != listed) {
    return std::u16string(u"another folder has its name, as when its medium is removed");
  }
  return std::nullopt;
}

// What is told of a file whose folder went: why, as above.
std::optional<std::u16string> FolderLost(const std::u16string& folder, const FolderIdentity& listed) {
  if (std::optional<std::u16string> why = WhyFolderGone(folder, listed)) return u"its folder is gone (" + *why + u")";
  return std::nullopt;
}

// The offline results files of the title in the folder, oldest first, and which folder that
// was; false with the reason when the folder cannot be read.
bool ResultsFilesOf(const OfflineHelperOptions& options, std::vector<std::u16string>& files, std::u16string& reason,
                    FolderIdentity& identity) {
  files.clear();
  const std::string folder = WideToUtf8(options.folder);
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) {
    reason = SystemError(errno);
    return false;
  }
  struct stat folder_info {};
  if (::fstat(::dirfd(dir), &folder_info) == 0) identity = {folder_info.st_dev, folder_info.st_ino};
  struct Waiting {
    std::int64_t modified_ns;
    std::u16string stem;
    int copy;
    std::u16string name;
  };
  std::vector<Waiting> waiting;
  while (const dirent* entry = ::readdir(dir)) {
    const std::u16string name = Utf8ToWide(entry->d_name);
    if (!IsOfflineResultsFileOf(name, options.title)) continue;
    struct stat info {};
    if (::stat((folder + entry->d_name).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    Waiting file{std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec, {}, 1, name};
    file.copy = OfflineResultsCopy(name, &file.stem);
    waiting.push_back(std::move(file));
  }
  ::closedir(dir);
  // By the time each was written; copies of one submission made at once in their numbers' order.
  std::sort(waiting.begin(), waiting.end(), [](const Waiting& a, const Waiting& b) {
    return std::tie(a.modified_ns, a.stem, a.copy, a.name) < std::tie(b.modified_ns, b.stem, b.copy, b.name);
  });
  for (Waiting& file : waiting) files.push_back(std::move(file.name));
  return true;
}

bool Exists(const std::u16string& path) {
  struct stat info {};
  return ::lstat(WideToUtf8(path).c_str(), &info) == 0;
}

// Watches one send: what the server answered and what the sending would have told the
// learner, which becomes the reason when the file is not sent. Questions (a password, a
// choice) still reach the learner.
class SendWatch : public platform::HttpClient, public platform::UiServices {
 public:
  SendWatch() : http_(platform::GetHttpClient()), ui_(platform::Ui()) {
    previous_http_ = platform::SetHttpClient(this);
    previous_ui_ = platform::SetUi(this);
  }
  ~SendWatch() override {
    platform::SetUi(previous_ui_);
    platform::SetHttpClient(previous_http_);
  }
  SendWatch(const SendWatch&) = delete;
  SendWatch& operator=(const SendWatch&) = delete;

  platform::HttpResponse Send(const platform::HttpRequest& request) override {
    platform::HttpResponse response = http_.Send(request);
    last_ = response;
    answered_ = true;
    return response;
  }
  int MessageBox(const platform::MessageBoxRequest& request) override {
    if ((request.flags & platform::MB_TYPEMASK) != platform::MB_OK) return ui_.MessageBox(request);
    held_.push_back(request);
    return platform::IDOK;
  }
  // What the sending said, shown after all: it went (a mail to send by hand says where its file is).
  void ShowHeld() {
    for (const platform::MessageBoxRequest& request : held_) ui_.MessageBox(request);
    held_.clear();
  }
  void Beep(std::uint32_t kind) override { ui_.Beep(kind); }
  bool PromptText(const platform::TextPromptRequest& request, std::u16string& text) override {
    return ui_.PromptText(request, text);
  }

  std::u16string Reason() const {
    if (answered_) {
      switch (last_.outcome) {
        case platform::HttpOutcome::Answered:
          if (last_.status != 200) return FormatText(u"the server answered %ld", {last_.status});
          break;
        case platform::HttpOutcome::NotSent: {
          const std::u16string detail = last_.error.empty() ? u"" : u" (" + Utf8ToWide(last_.error) + u")";
          // An answer to a request that was redirected without the results (or that
          // dropped part of them) took nothing.
          if (last_.status != 0) {
            return FormatText(u"the server answered %ld, but to a request that no longer carried the results",
                              {last_.status}) +
                   detail;
          }
          return u"no answer from the server" + detail;
        }
        case platform::HttpOutcome::LibraryError: return Utf8ToWide(last_.error);
        case platform::HttpOutcome::Cancelled: return u"sending was broken off";
      }
    }
    if (!held_.empty()) {
      std::u16string text = held_.front().text;
      std::replace(text.begin(), text.end(), u'\r', u' ');
      std::replace(text.begin(), text.end(), u'\n', u' ');
      return text;
    }
    return u"not sent";
  }

 private:
  platform::HttpClient& http_;
  platform::UiServices& ui_;
  platform::HttpClient* previous_http_ = nullptr;
  platform::UiServices* previous_ui_ = nullptr;
  platform::HttpResponse last_;
  bool answered_ = false;
  std::vector<platform::MessageBoxRequest> held_;
};

// What became of one file.
struct FileOutcome {
  enum Kind { Sent, SentNotRemoved, Left, Skipped } kind;
  std::u16string reason;  // why it was left, or why it could not be removed
};

// Why a file could not be held for sending.
std::u16string HoldFailure(int error) {
  return error == ELOOP ? u"it is a symbolic link, which is never followed" : SystemError(error);
}

// The folder a run sends from, as it was when the run listed what waits there.
struct ListedFolder {
  const std::u16string& path;
  FolderIdentity identity;
};

// Takes the hold on the file at `path` (a `kind` of file) and reads its text into `bytes`;
// what became of the file when that cannot be done. A file that another program holds (the
// player sending it) or has removed is skipped: it is not this run's to send. A file that
// waited in `listed` when the run began and went with its folder (the medium removed) could
// not be read, and is told.
std::optional<FileOutcome> HoldAndRead(const std::u16string& path, const std::u16string& kind, OfflineFileHold& hold,
                                       std::string& bytes, const ListedFolder* listed) {
  int error = 0;
  switch (hold.TryTake(path, &error)) {
    case OfflineFileHold::Take::Held: break;
    case OfflineFileHold::Take::Busy: return FileOutcome{FileOutcome::Skipped, {}};
    case OfflineFileHold::Take::Gone:
      if (listed) {
        if (std::optional<std::u16string> lost = FolderLost(listed->path, listed->identity)) {
          return FileOutcome{FileOutcome::Left, u"could not be read: " + *lost};
        }
      }
      return FileOutcome{FileOutcome::Skipped, {}};
    case OfflineFileHold::Take::Failed: return FileOutcome{FileOutcome::Left, HoldFailure(error)};
  }
  std::string damage;
  switch (ReadOfflineFile(hold.Descriptor(), bytes, &damage)) {
    case OfflineRead::Whole: return std::nullopt;
    case OfflineRead::Damaged:
      return FileOutcome{FileOutcome::Left,
                         u"damaged (" + Utf8ToWide(damage) + u"), so it is kept as it is and not sent"};
    case OfflineRead::NotEnciphered:
    case OfflineRead::Unreadable: break;
  }
  return FileOutcome{FileOutcome::Left, u"not " + kind};
}

// Whether an XML results body holds its last line: the end tag of its first element (after
// any declaration or comment before it).
bool BodyComplete(std::u16string_view body) {
  std::size_t open = body.find_first_not_of(u" \t\r\n");
  if (open == std::u16string_view::npos || body[open] != u'<') return true;  // not XML
  while (body.substr(open).starts_with(u"<?") || body.substr(open).starts_with(u"<!--")) {
    const std::u16string_view ending = body[open + 1] == u'?' ? u"?>" : u"-->";
    const std::size_t close = body.find(ending, open + 2);
    open = close == std::u16string_view::npos ? close : body.find(u'<', close);
    if (open == std::u16string_view::npos) return false;
  }
  const std::size_t name_end = body.find_first_of(u" \t\r\n/>", open + 1);
  if (name_end == std::u16string_view::npos) return false;
  const std::u16string end_tag = u"</" + std::u16string(body.substr(open + 1, name_end - open - 1)) + u">";
  return body.find(end_tag, name_end) != std::u16string_view::npos;
}

// Removes a file that was sent; what is told when it stays. A file whose folder went meanwhile
// (its medium removed) stays there, to be sent again.
FileOutcome RemoveSent(OfflineFileHold& hold, const ListedFolder* listed) {
  const int removed = hold.RemoveFile();
  if (removed != 0) return {FileOutcome::SentNotRemoved, SystemError(removed)};
  if (listed) {
    if (std::optional<std::u16string> lost = FolderLost(listed->path, listed->identity)) {
      return {FileOutcome::SentNotRemoved, *lost};
    }
  }
  return {FileOutcome::Sent, {}};
}

// Sends one results file, held meanwhile. Results go to an address in the order they were
// kept: once one could not be sent, the later ones for its address (`stalled`) wait behind
// it, so a server never gets a later attempt before an earlier one.
FileOutcome SendResultsFile(const OfflineHelperOptions& options, const ListedFolder& listed, const std::u16string& name,
                            std::set<std::u16string>& stalled) {
  const std::u16string path = options.folder + name;
  OfflineFileHold hold;
  std::string bytes;
  if (std::optional<FileOutcome> not_read = HoldAndRead(path, u"an offline results file", hold, bytes, &listed)) {
    return *not_read;
  }
  std::u16string address, body;
  int type = 0;
  if (!ParseOfflineResults(TextModeText(bytes), address, type, body)) {
    return {FileOutcome::Left, u"not an offline results file"};
  }
  if (!BodyComplete(body)) {
    return {FileOutcome::Left,
            u"damaged (its results end before their last line), so it is kept as it is and not sent"};
  }
  if (stalled.contains(address)) {
    return {FileOutcome::Left, u"kept behind an earlier result for " + address + u" that could not be sent"};
  }
  SendWatch watch;
  if (SubmitResults(address, type, options.subject, body) != kSubmitSent) {
    stalled.insert(address);
    return {FileOutcome::Left, watch.Reason()};
  }
  watch.ShowHeld();
  return RemoveSent(hold, &listed);
}

// One run at a time sends from a folder: a second one (a double click on the shortcut) waits
// for the first to end, and then finds only what the first left. The lock is on the folder
// itself; where it cannot be taken (a file system without locks) the holds on each file still
// keep a result from being sent twice at once.
class FolderTurn {
 public:
  explicit FolderTurn(const OfflineHelperOptions& options) {
    fd_ = ::open(WideToUtf8(options.folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return;
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
    if (errno == EWOULDBLOCK) {
      if (!options.quiet) {
        std::printf("%s: another run is sending the results kept here; waiting for it to end\n",
                    WideToUtf8(options.folder).c_str());
        std::fflush(stdout);
      }
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
    }
  }
  ~FolderTurn() {
    if (fd_ >= 0) ::close(fd_);
  }
  FolderTurn(const FolderTurn&) = delete;
  FolderTurn& operator=(const FolderTurn&) = delete;

 private:
  int fd_ = -1;
};

// Whether the learner-data text is a whole XML document: its declaration, then elements
// that all close.
bool LearnerDataComplete(const std::u16string& text) {
  const std::size_t declaration_end = text.find(u"?>");
  if (!text.starts_with(u"<?xml") || declaration_end == std::u16string::npos) return false;
  std::vector<platform::XmlToken> tokens;
  return platform::ReadXmlTokens(u"<learnerdata>" + text.substr(declaration_end + 2) + u"</learnerdata>", tokens);
}

// Sends the learner-data file, held meanwhile; Skipped when it is not there. `listed` when it
// waited there as the run began.
FileOutcome SendLearnerData(const OfflineHelperOptions& options, const ListedFolder* listed) {
  const std::u16string path = options.folder + LearnerDataFileName(options.title);
  OfflineFileHold hold;
  std::string bytes;
  if (std::optional<FileOutcome> not_read = HoldAndRead(path, u"a learner-data file", hold, bytes, listed)) {
    return *not_read;
  }
  const std::u16string text = TextModeText(bytes);
  if (!LearnerDataComplete(text)) {
    return {FileOutcome::Left, u"damaged (its XML is not whole), so it is kept as it is and not sent"};
  }
  std::set<std::u16string> addresses;
  std::u16string value;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(u'\n', start);
    if (end == std::u16string::npos) end = text.size();
    if (GetTagValue(std::u16string_view(text).substr(start, end - start), u"<callback>", value) && !value.empty()) {
      addresses.insert(UnescapeXmlText(value));
    }
    start = end + 1;
  }
  if (addresses.empty()) return {FileOutcome::Left, u"no address to send it to"};
  for (const std::u16string& address : addresses) {
    platform::HttpRequest request;
    request.method = "POST";
    request.url = WideToUtf8(address);
    request.headers = {"Content-Type: text/xml; charset=utf-8"};
    request.body = WideToUtf8(text);
    SendWatch watch;
    const platform::HttpResponse response = platform::GetHttpClient().Send(request);
    if (response.outcome != platform::HttpOutcome::Answered || response.status != 200) {
      return {FileOutcome::Left, watch.Reason() + u" at " + address};
    }
  }
  return RemoveSent(hold, listed);
}

// Adds what became of a file to the report.
void Record(OfflineHelperReport& report, const std::u16string& name, FileOutcome outcome) {
  switch (outcome.kind) {
    case FileOutcome::Sent: report.sent.push_back(name); break;
    case FileOutcome::SentNotRemoved:
      report.sent.push_back(name);
      report.not_removed.push_back({name, std::move(outcome.reason)});
      break;
    case FileOutcome::Left: report.left.push_back({name, std::move(outcome.reason)}); break;
    case FileOutcome::Skipped: break;
  }
}

// The shortcuts of files that no longer wait go; those of files still waiting stay, as do all
// of them when the folder is no longer the one the run listed (its files may wait on a medium
// that was removed).
void RemoveFinishedShortcuts(const OfflineHelperOptions& options, const FolderIdentity& listed) {
  std::vector<std::u16string> waiting;
  std::u16string reason;
  FolderIdentity identity;
  if (!ResultsFilesOf(options, waiting, reason, identity) || identity != listed) return;
  const std::string desktop = platform::DesktopFolder();
  if (waiting.empty()) {
    RemoveDesktopEntry(desktop, ResultsShortcutName(options.title, TestsShortcutSuffix()));
    RemoveDesktopEntry(desktop, ResultsShortcutName(options.title, VariablesShortcutSuffix()));
  }
  if (!Exists(options.folder + LearnerDataFileName(options.title))) {
    RemoveDesktopEntry(desktop, LearnerDataShortcutName(options.title));
  }
}

std::u16string Results(int count) { return count == 1 ? u"1 result" : FormatText(u"%d results", {count}); }

}  // namespace

std::u16string HelperArgumentValue(const std::u16string& value) {
  return IsQuoted(value) ? u"\"" + value + u"\"" : value;
}

bool ParseOfflineHelperArguments(const std::vector<std::u16string>& arguments, OfflineHelperOptions& options) {
  options = {};
  for (const std::u16string& argument : arguments) {
    if (StartsWithNoCase(argument, u"/TITLE=")) {
      options.title = Unquoted(argument.substr(7));
    } else if (StartsWithNoCase(argument, u"/DIR=")) {
      options.folder = Unquoted(argument.substr(5));
    } else if (StartsWithNoCase(argument, u"/SUBJECT=")) {
      options.subject = Unquoted(argument.substr(9));
    } else if (StartsWithNoCase(argument, u"/DISCONN") && argument.size() == 8) {
      options.disconnected = true;
    } else if (StartsWithNoCase(argument, kQuietSwitch) && argument.size() == 2) {
      options.quiet = true;
    }
  }
  if (!options.folder.empty() && options.folder.back() != u'/') options.folder += u'/';
  return !options.title.empty() && !options.folder.empty();
}

bool ParseOfflineResults(const std::u16string& text, std::u16string& address, int& submit_type, std::u16string& body) {
  const std::size_t first = text.find(u'\n');
  if (first == std::u16string::npos) return false;
  const std::size_t second = text.find(u'\n', first + 1);
  if (second == std::u16string::npos) return false;
  std::u16string escaped, type;
  if (!GetTagValue(std::u16string_view(text).substr(0, first), u"<submitto>", escaped) ||
      !GetTagValue(std::u16string_view(text).substr(first + 1, second - first - 1), u"<submittype>", type)) {
    return false;
  }
  std::size_t consumed = 0;
  const std::int64_t number = ParseLeadingInteger(type, &consumed);
  if (consumed == 0 || number < 0 || number > 0x7FFFFFFF) return false;
  address = UnescapeXmlText(escaped);
  submit_type = static_cast<int>(number);
  body = text.substr(second + 1);
  return true;
}

OfflineHelperReport SendOfflineFiles(const OfflineHelperOptions& options) {
  OfflineHelperReport report;
  std::vector<std::u16string> files;
  const FolderTurn turn(options);
  FolderIdentity identity;
  if (!ResultsFilesOf(options, files, report.unreadable_folder, identity)) return report;
  const ListedFolder listed{options.folder, identity};
  const bool data_waiting = options.disconnected && Exists(options.folder + LearnerDataFileName(options.title));
  std::set<std::u16string> stalled;
  // A mail program still open when the helper is told to end has the whole message: the
  // results went, and the helper ends after it has removed their file.
  const platform::TerminationEndsWaits ending;
  for (const std::u16string& name : files) {
    Record(report, name, SendResultsFile(options, listed, name, stalled));
    report.ended_by_signal = platform::TerminationEndsWaits::SignalCame();
    if (report.ended_by_signal != 0) break;
  }
  if (options.disconnected && report.ended_by_signal == 0) {
    Record(report, LearnerDataFileName(options.title), SendLearnerData(options, data_waiting ? &listed : nullptr));
  }
  if (std::optional<std::u16string> why = WhyFolderGone(options.folder, identity)) report.folder_gone = *why;
  RemoveFinishedShortcuts(options, identity);
  return report;
}

std::u16string HelperOutcomeText(const OfflineHelperOptions& options, const OfflineHelperReport& report) {
  const std::u16string title = u"\"" + options.title + u"\"";
  if (!report.unreadable_folder.empty()) {
    return u"The folder " + options.folder + u" cannot be read (" + report.unreadable_folder + u"), so no results of " +
           title + u" were sent.";
  }
  if (report.left.empty() && report.sent.empty()) return u"No results of " + title + u" were waiting to be sent.";
  std::u16string text;
  if (!report.sent.empty()) text = u"Sent " + Results(int(report.sent.size())) + u" of " + title + u".";
  // Files on a medium removed during the run are wherever the medium is now, not in the folder.
  const std::u16string gone = u" is gone (" + report.folder_gone + u")";
  if (!report.not_removed.empty()) {
    text += u"\n\n" + Results(int(report.not_removed.size())) + u" sent could not be removed from " + options.folder +
            (report.folder_gone.empty()
                 ? u", so they would be sent again the next time; delete them once the folder can be written:\n"
                 : u", which" + gone +
                       u", so they would be sent again the next time; delete them from it once it is "
                       u"back:\n");
    for (const OfflineHelperReport::Left& kept : report.not_removed) text += u"\n" + kept.file + u": " + kept.reason;
  }
  if (report.left.empty()) return text;
  if (!text.empty()) text += u"\n\n";
  text += u"Could not send " + Results(int(report.left.size())) + u" of " + title +
          (report.folder_gone.empty()
               ? u". They are kept in " + options.folder + u" and can be sent later:\n"
               : u". Their folder " + options.folder + gone + u"; they can be sent once it is back:\n");
  for (const OfflineHelperReport::Left& left : report.left) text += u"\n" + left.file + u": " + left.reason;
  return text;
}

int RunOfflineHelper(const OfflineHelperOptions& options) {
  const OfflineHelperReport report = SendOfflineFiles(options);
  if (!options.quiet) {
    for (const std::u16string& file : report.sent) std::printf("%s: sent\n", WideToUtf8(file).c_str());
  }
  if (!report.unreadable_folder.empty()) {
    std::fprintf(stderr, "%s: cannot be read: %s; nothing was sent\n", WideToUtf8(options.folder).c_str(),
                 WideToUtf8(report.unreadable_folder).c_str());
  }
  for (const OfflineHelperReport::Left& kept : report.not_removed) {
    std::fprintf(stderr, "%s: sent, but could not be removed: %s; it would be sent again\n",
                 WideToUtf8(kept.file).c_str(), WideToUtf8(kept.reason).c_str());
  }
  for (const OfflineHelperReport::Left& left : report.left) {
    std::fprintf(stderr, "%s: not sent: %s\n", WideToUtf8(left.file).c_str(), WideToUtf8(left.reason).c_str());
  }
  if (report.ended_by_signal != 0) {
    std::fprintf(stderr,
                 "ended by signal %d while the mail program was open, which has the whole message: those results "
                 "count as sent; nothing more was sent\n",
                 report.ended_by_signal);
  }
  std::fflush(stdout);
  if (!options.quiet && report.ended_by_signal == 0) {
    platform::ShowMessage(HelperOutcomeText(options, report),
                          report.left.empty() ? platform::MB_ICONINFORMATION : platform::MB_ICONWARNING, 0,
                          LoadStringResource(kSubmitResultsCaption));
  }
  return report.ExitStatus();
}
