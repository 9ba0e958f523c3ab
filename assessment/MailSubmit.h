#pragma once
// Results sent by e-mail: through the desktop's mail program, or, without one, written to a
// file in the documents folder that the learner attaches to a message by hand.

#include <string>
#include <vector>

// The recipients of an address list: split at "," and ";", empty pieces skipped, the pieces
// kept as they are (leading blanks included).
std::vector<std::u16string> SplitRecipients(const std::u16string& address);

// Writes the mail-by-hand file "QZTxxxx.TXT" (a new name) into `folder` (UTF-16, ending in
// '/'); its path, or empty when it could not be written.
std::u16string WriteMailByHandFile(const std::u16string& folder, const std::u16string& address, int submit_type,
                                   const std::u16string& body);

// The e-mail part of SubmitResults: 0 sent (or written for mailing by hand), 1 not sent.
int SubmitByMail(const std::u16string& address, int submit_type, const std::u16string& subject,
                 const std::u16string& body);
