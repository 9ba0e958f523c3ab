#pragma once
// Results that could not be sent wait in an enciphered offline results file for the
// offline-submission helper program, which the player starts, or for which it leaves a
// desktop shortcut.

#include <string>
#include <string_view>
#include <vector>

// The helper program, in the folder of the player's executable.
inline constexpr char kSubmitHelperProgram[] = "ptxModule.exe";

// Writes the offline results file `path` (UTF-16 path with '/' separators): the submit
// address (as EscapeSubmitAddress() writes it), the submit type and the body, then enciphers
// it. 1 when the enciphered file is in place; 0 when it could not be written (nothing is left
// behind then, and a file that was at `path` is left as it was) or, for a new file, could not
// be enciphered (the plain file is left at `path` so the results are not lost). With `replace`
// false, a file already at `path` is left as it was and kSubmissionFileTaken is returned; and
// with `hold` the new file is held (OfflineFile.h) while the caller sends it.
inline constexpr int kSubmissionFileTaken = -1;
class OfflineFileHold;
int WriteSubmissionFile(const std::u16string& path, const std::u16string& body, const std::u16string& address,
                        int submit_type, bool replace = true, OfflineFileHold* hold = nullptr);

// The submit address as the offline results file holds it, XML text on a line of its own: "&",
// "<" and ">" as entities, a carriage return or line feed as a character reference, a
// character XML cannot hold as U+FFFD, every other character as it is. UnescapeXmlText()
// reads it back.
std::u16string EscapeSubmitAddress(std::u16string_view address);

// The helper's switch that keeps it from showing its outcome.
inline constexpr char16_t kQuietSwitch[] = u"/Q";

// Runs the offline-submission helper for the learner-data file `data_path`, waiting for it
// while the event loop keeps running; when the machine is offline or the helper fails, a
// desktop shortcut that runs it later is left instead (without "/Q", so that the helper says
// how it went when the learner starts it from there).
void SubmitOffline(const std::u16string& data_path);

// The helper's arguments for the learner data of `title_name` in `folder` (ending in '/'):
// "/TITLE=<name>", "/DIR=<folder>", "/DISCONN", "/Q".
std::vector<std::u16string> OfflineHelperArguments(const std::u16string& title_name, const std::u16string& folder);

// The arguments of the desktop shortcut that sends the learner data of `title_name` in
// `folder` later: those above without "/Q", so that the helper says how it went.
std::u16string LearnerDataShortcutArguments(const std::u16string& title_name, const std::u16string& folder);

// Arguments as one text for a desktop shortcut: each value in double quotes (a quote inside
// written as \", and backslashes before a quote doubled: QuoteArgumentValue()), separated by
// single spaces.
std::u16string JoinHelperArguments(const std::vector<std::u16string>& arguments);
