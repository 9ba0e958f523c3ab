#pragma once
// The offline-submission helper program: sends what the player left for later. For a title
// (/TITLE=) in a folder (/DIR=) it sends each offline results file "<title>_<name>.qzr" the
// way the player would have (HTTP or mail, from the file's own address and type), and with
// /DISCONN the learner-data file "<title>.qzu" to the submit address of its units, as an XML
// document posted with HTTP. What was sent is removed; what was not stays for the next run.
// /SUBJECT= gives the subject of mailed results; /Q keeps it quiet.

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

// Reads "/TITLE=...", "/DIR=...", "/SUBJECT=...", "/DISCONN" and "/Q" (names in any case,
// values with or without enclosing double quotes); false without a title or a folder.
bool ParseOfflineHelperArguments(const std::vector<std::u16string>& arguments, OfflineHelperOptions& options);

// Sends everything waiting for the title; one of the exit statuses above.
int RunOfflineHelper(const OfflineHelperOptions& options);

// Parses the offline results file's text: the submit address, the type and the body.
bool ParseOfflineResults(const std::u16string& text, std::u16string& address, int& submit_type, std::u16string& body);
