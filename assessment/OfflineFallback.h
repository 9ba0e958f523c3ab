#pragma once
// Sending a results body, and when it cannot be sent, keeping it in an offline results file
// for the offline-submission helper, with a desktop shortcut that starts the helper later.

#include <string>

class CTitleData;
class CVariable;

struct SubmissionRequest {
  std::u16string address;
  int submit_type = 0;
  std::u16string subject;
  std::u16string body;
  // The results as the learner reads them, shown when they can be neither sent nor kept (the
  // text form of an XML body); empty: the body itself.
  std::u16string readable;
  CVariable* reply_variable = nullptr;  // receives the server's reply when given
  bool confirm = false;                 // the success text is shown
  // What the offline file and the shortcut are named after: the offline file is
  // "<title>_<file_name>.qzr" (numbered beside earlier ones), the shortcut
  // "Submit <title><shortcut_suffix>".
  std::u16string file_name;
  std::u16string shortcut_suffix;
  std::u16string shortcut_subject;
};

enum class SubmissionOutcome { Sent, KeptOffline, Lost };

SubmissionOutcome SendWithFallback(CTitleData& title, const SubmissionRequest& request);

// A new offline results file in the documents folder for a submission named `name` (UTF-16,
// '/' separators): "<title>_<name>.qzr", numbered when results of that name wait already,
// so a second failed submission never overwrites the first.
std::u16string OfflineResultsPath(CTitleData& title, const std::u16string& name);
// The helper's arguments in the desktop shortcut of a failed submission.
std::u16string OfflineShortcutArguments(const std::u16string& title_name, const std::u16string& folder,
                                        const std::u16string& subject);
