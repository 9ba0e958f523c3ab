#pragma once
// The offline files (learner data and offline results) as the offline-submission helper
// reads them: 8-bit text (Windows-1252) with every line feed written as carriage return and
// line feed, enciphered with the title cipher's built-in key.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The bytes of `text` as the 8-bit text output writes them. A character without an 8-bit
// form is written as a numeric character reference ("&#8364;") rather than lost.
std::string TextModeBytes(std::u16string_view text);

// The text of such bytes read back: carriage return and line feed become a line feed, the
// 8-bit characters UTF-16.
std::u16string TextModeText(std::string_view bytes);

enum class OfflineWrite {
  Enciphered,  // `path` holds the enciphered file
  LeftPlain,   // enciphering failed; the new file `path` holds the plain text so nothing is lost
  NotWritten,  // nothing could be written; nothing is left behind
  Taken,       // another file holds `path` already; it is left as it was, and nothing else is left
};

// Writes `bytes` to `path` + ".tmp" (replacing any file of that name), enciphers it into
// `path` and removes the temporary file. UTF-16 path with '/' separators. Enciphered or
// NotWritten: when the enciphered file cannot be written, a file already at `path` is left
// as it was and the temporary file is removed.
OfflineWrite WriteEncipheredFile(const std::u16string& path, const std::string& bytes);

// A hold on one offline file while a program sends what it keeps: an advisory lock (flock) on
// the file itself. The player takes it on a result it has just kept and is sending, the helper
// on each waiting file it sends, so no result is sent by two programs at once; it goes when
// the holder is destroyed or its program ends, however that ends.
class OfflineFileHold {
 public:
  enum class Take {
    Held,    // this program holds the file
    Busy,    // another program holds it now
    Gone,    // no file is there any more (another program sent and removed it)
    Failed,  // it cannot be opened; `error` says why
  };

  OfflineFileHold() = default;
  ~OfflineFileHold();
  OfflineFileHold(const OfflineFileHold&) = delete;
  OfflineFileHold& operator=(const OfflineFileHold&) = delete;

  // Takes the hold on the file at `path` without waiting for it.
  Take TryTake(const std::u16string& path, int* error = nullptr);
  // Takes over `fd`, already locked, as the hold on the file at `path`.
  void Adopt(int fd, const std::u16string& path);
  bool IsHeld() const { return fd_ >= 0; }
  // The held file, open for reading; -1 when none is held.
  int Descriptor() const { return fd_; }
  // Removes the held file when `path` still names it, and lets it go. 0 when it is gone, else
  // the system's error number.
  int RemoveFile();
  void Release();

 private:
  int fd_ = -1;
  std::string path_;
};

// As WriteEncipheredFile(), but `path` is claimed only if no file holds it: another player may
// have chosen the same new name at the same moment, and its file is never replaced (Taken).
// With `hold`, the new file is held from before it has its name until the hold goes.
OfflineWrite WriteNewEncipheredFile(const std::u16string& path, const std::string& bytes,
                                    OfflineFileHold* hold = nullptr);

// Checks that `path` + ".tmp" can be created, leaving no file behind; when it cannot,
// `reason` (when given) receives the system's words for why.
bool CanCreateOfflineFile(const std::u16string& path, std::string* reason = nullptr);

// The offline files this player writes end in a seal after their last block: the count of an
// empty block (0), "KC", and the CRC-32 of every byte before the seal. A reader of the cipher
// takes those 8 bytes for a block cut short and passes over them, so every reader of the files
// still reads them; the helper tells by the seal a whole file from one cut, lengthened or
// changed since it was written. Files without a seal (written by other programs) are taken
// when their blocks add up.

// What reading an offline file found.
enum class OfflineRead {
  Whole,          // deciphered whole: the bytes hold its text
  Damaged,        // enciphered, but cut, lengthened or changed since it was written
  NotEnciphered,  // not an enciphered file
  Unreadable,     // it could not be read (or is a link or not a regular file)
};

// Appends the seal to an enciphered file's bytes.
void SealEnciphered(std::vector<std::uint8_t>& enciphered);

// Deciphers the bytes of an offline file into `bytes`, telling a whole file from a damaged
// one; for anything but Whole, `reason` (when given) says what is wrong.
OfflineRead DecipherOfflineFile(std::span<const std::uint8_t> file, std::string& bytes, std::string* reason = nullptr);

// Reads and deciphers the offline file at `path` (never through a symbolic link), or the one
// open as `fd`.
OfflineRead ReadOfflineFile(const std::u16string& path, std::string& bytes, std::string* reason = nullptr);
OfflineRead ReadOfflineFile(int fd, std::string& bytes, std::string* reason = nullptr);

// Reads and deciphers an offline file; false unless it is whole.
bool ReadEncipheredFile(const std::u16string& path, std::string& bytes);
