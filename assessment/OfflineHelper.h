#pragma once
// The offline-submission helper program: sends what the player left for later. For a title
// (/TITLE=) in a folder (/DIR=) it sends every offline results file of the title (named as in
// OfflineFileNames.h), oldest first, the way the player would have (HTTP or mail, from the
// file's own address and type), and with /DISCONN the learner-data file "<title>.qzu" to the
// submit address of its units, as an XML document posted with HTTP. Each file is removed only
// after its own successful send; what was not sent stays for the next run, and the desktop
// shortcuts of files no longer waiting are removed. A file that is damaged (cut, lengthened or
// changed since it was written, or its text incomplete) or is a symbolic link is never sent
// nor removed; the report says so. /SUBJECT= gives the subject of mailed
// results. Unless /Q is given the outcome is shown to the learner in a message box.

#include <string>
#include <vector>

// Exit statuses of the helper.
inline constexpr int kHelperAllSent = 0;
inline constexpr int kHelperSomethingLeft = 1;
inline constexpr int kHelperBadArguments = 2;

struct OfflineHelperOptions {
  std::u16string title;
  std::u16string folder;  // ending in '/'
  std::u16string subject;
  bool disconnected = false;
  bool quiet = false;
};

// What a run did: how many files were sent, and every file that should have been sent and is
// still there, with the reason; or why the folder could not be read, when nothing was sent.
struct OfflineHelperReport {
  struct Left {
    std::u16string file;
    std::u16string reason;
  };
  std::vector<std::u16string> sent;  // the files sent, in the order sent
  std::vector<Left> not_removed;     // files sent that could not be removed, and why
  std::vector<Left> left;
  std::u16string unreadable_folder;  // the reason the folder could not be read; empty when it was
  std::u16string folder_gone;        // why the folder went during the run (its medium removed); empty if it stayed
  // The termination signal (SIGTERM, SIGHUP, SIGINT) that ended the run while a mail program
  // was open, as the player ends at it; 0 when none did. What was not sent yet waits.
  int ended_by_signal = 0;

  int ExitStatus() const {
    if (ended_by_signal != 0) return 128 + ended_by_signal;
    return left.empty() && unreadable_folder.empty() ? kHelperAllSent : kHelperSomethingLeft;
  }
};

// Reads "/TITLE=...", "/DIR=...", "/SUBJECT=...", "/DISCONN" and "/Q" (names in any case,
// values with or without enclosing double quotes); false without a title or a folder.
bool ParseOfflineHelperArguments(const std::vector<std::u16string>& arguments, OfflineHelperOptions& options);

// A value as the helper's arguments carry it. The helper takes a pair of enclosing double quotes
// off a value (one written "like this"), so a value that itself starts and ends with a double
// quote (a title named "Course", quotes and all) gets a pair of its own and comes back whole.
std::u16string HelperArgumentValue(const std::u16string& value);

// Sends everything waiting for the title and removes the shortcuts of what no longer waits.
// Messages that sending would show become the reasons of the report instead. Ended by a
// termination signal while a mail program is open, it counts the mail as sent, as the player
// does (the program, left open, has the whole message), and sends nothing more.
OfflineHelperReport SendOfflineFiles(const OfflineHelperOptions& options);

// What the learner is told: the results sent, or those kept for later and why.
std::u16string HelperOutcomeText(const OfflineHelperOptions& options, const OfflineHelperReport& report);

// The whole run: SendOfflineFiles, a line per file on the output (files sent on standard
// output unless /Q; files left, with the reason, on standard error always), and unless /Q the
// outcome in a message box. Returns one of the exit statuses above.
int RunOfflineHelper(const OfflineHelperOptions& options);

// Parses the offline results file's text: the submit address (XML escapes undone), the type
// and the body.
bool ParseOfflineResults(const std::u16string& text, std::u16string& address, int& submit_type, std::u16string& body);
