#pragma once
// The offline files (learner data and offline results) as the offline-submission helper
// reads them: 8-bit text (Windows-1252) with every line feed written as carriage return and
// line feed, enciphered with the title cipher's built-in key.

#include <string>
#include <string_view>

// The bytes of `text` as the 8-bit text output writes them. A character without an 8-bit
// form is written as a numeric character reference ("&#8364;") rather than lost.
std::string TextModeBytes(std::u16string_view text);

// The text of such bytes read back: carriage return and line feed become a line feed, the
// 8-bit characters UTF-16.
std::u16string TextModeText(std::string_view bytes);

enum class OfflineWrite {
  Enciphered,  // `path` holds the enciphered file
  LeftPlain,   // enciphering failed; `path` holds the plain text so nothing is lost
  NotWritten,  // nothing could be written; nothing is left behind
  Taken,       // another file holds `path` already; it is left as it was, and nothing else is left
};

// Writes `bytes` to `path` + ".tmp" (replacing any file of that name), enciphers it into
// `path` and removes the temporary file. UTF-16 path with '/' separators.
OfflineWrite WriteEncipheredFile(const std::u16string& path, const std::string& bytes);

// As WriteEncipheredFile(), but `path` is claimed only if no file holds it: another player may
// have chosen the same new name at the same moment, and its file is never replaced (Taken).
OfflineWrite WriteNewEncipheredFile(const std::u16string& path, const std::string& bytes);

// Checks that `path` + ".tmp" can be created, leaving no file behind; when it cannot,
// `reason` (when given) receives the system's words for why.
bool CanCreateOfflineFile(const std::u16string& path, std::string* reason = nullptr);

// Reads and deciphers an offline file; false when it cannot be read or is not enciphered.
bool ReadEncipheredFile(const std::u16string& path, std::string& bytes);
