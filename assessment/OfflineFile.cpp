#include "assessment/OfflineFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include "model/CodePage.h"
#include "model/Crypto.h"
#include "model/FileWrite.h"
#include "model/TextFormat.h"
#include "platform/win/Watchdog.h"

namespace {

// A new file of that name, never through a link left in its place.
int CreateFresh(const std::string& path, mode_t mode = 0600) {
  ::unlink(path.c_str());
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
}

// Gives the file open as `fd` the name `target` unless a file holds it already (EEXIST then).
// The link is made from the open file itself, so it is the file this process wrote even if
// its temporary name was taken over meanwhile.
bool LinkNew(int fd, const std::string& temporary, const std::string& target) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
  if (errno == ENOENT && ::link(temporary.c_str(), target.c_str()) == 0) return true;  // without /proc
  // File systems without hard links (FAT): the temporary file moves, still never over another.
  if (errno == EPERM || errno == EOPNOTSUPP)
    return ::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0;
  return false;
}

// Whether `path` still names the file open as `fd`.
bool StillNamed(int fd, const std::string& path) {
  struct stat open_file {};
  struct stat named {};
  return ::fstat(fd, &open_file) == 0 && ::stat(path.c_str(), &named) == 0 && open_file.st_dev == named.st_dev &&
         open_file.st_ino == named.st_ino;
}

constexpr std::size_t kCipherHeaderSize = 6;
// The seal after the last block: an empty block's count (0), "KC", then the CRC-32.
constexpr std::uint8_t kSealMark[4] = {0, 0, 'K', 'C'};
constexpr std::size_t kSealSize = 8;

int Int16At(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::int16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// The text enciphered with the built-in key and sealed.
std::vector<std::uint8_t> SealedCipher(const std::string& bytes) {
  std::vector<std::uint8_t> enciphered;
  CCrypto crypto;
  crypto.Encrypt(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), enciphered);
  SealEnciphered(enciphered);
  return enciphered;
}

}  // namespace

std::string TextModeBytes(std::u16string_view text) {
  std::string bytes;
  bytes.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t ch = text[i];
    if (ch == u'\n') {
      bytes += "\r\n";
      continue;
    }
    const int ansi = WideCharToAnsi(ch);
    if (ansi >= 0) {
      bytes += static_cast<char>(ansi);
      continue;
    }
    long code = ch;
    if (ch >= 0xD800 && ch < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      code = 0x10000 + ((ch - 0xD800L) << 10) + (text[i + 1] - 0xDC00L);
      ++i;
    }
    bytes += WideToAnsi(FormatText(u"&#%ld;", {code}));
  }
  return bytes;
}

std::u16string TextModeText(std::string_view bytes) {
  std::string plain;
  plain.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    plain += bytes[i];
  }
  return AnsiToWide(plain);
}

OfflineWrite WriteEncipheredFile(const std::u16string& path, const std::string& bytes) {
  const platform::WriteHold writing;
  const std::string target = WideToUtf8(path);
  const std::string temporary = TemporaryPathBeside(target, ".tmp");
  const int fd = CreateFresh(temporary);
  if (fd < 0) return OfflineWrite::NotWritten;
  const bool written = WriteAll(fd, bytes);
  if (::close(fd) != 0 || !written) {
    ::unlink(temporary.c_str());
    return OfflineWrite::NotWritten;
  }
  // The enciphered file takes the place of the one waiting only once it is whole. Should it not
  // fit (a disk nearly full), the waiting file holds unsent data of an earlier run and stays as
  // it was: the plain text put in its place would be refused by the helper and lose both.
  const bool replaced = ReplaceFileContents(target, SealedCipher(bytes));
  ::unlink(temporary.c_str());
  return replaced ? OfflineWrite::Enciphered : OfflineWrite::NotWritten;
}

OfflineFileHold::~OfflineFileHold() { Release(); }

OfflineFileHold::Take OfflineFileHold::TryTake(const std::u16string& path, int* error) {
  Release();
  const std::string name = WideToUtf8(path);
  const int fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = errno;
    return errno == ENOENT ? Take::Gone : Take::Failed;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int failure = errno;
    ::close(fd);
    if (failure == EWOULDBLOCK) return Take::Busy;
    if (error) *error = failure;
    return Take::Failed;
  }
  // The holder before us may have removed it, or put another file in its place, meanwhile.
  if (!StillNamed(fd, name)) {
    ::close(fd);
    return Take::Gone;
  }
  fd_ = fd;
  path_ = name;
  return Take::Held;
}

void OfflineFileHold::Adopt(int fd, const std::u16string& path) {
  Release();
  fd_ = fd;
  path_ = WideToUtf8(path);
}

int OfflineFileHold::RemoveFile() {
  if (fd_ < 0) return 0;
  int result = 0;
  if (StillNamed(fd_, path_) && ::unlink(path_.c_str()) != 0 && errno != ENOENT) result = errno;
  Release();
  return result;
}

void OfflineFileHold::Release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  path_.clear();
}

OfflineWrite WriteNewEncipheredFile(const std::u16string& path, const std::string& bytes, OfflineFileHold* hold) {
  const platform::WriteHold writing;
  const std::string target = WideToUtf8(path);
  const std::string temporary = TemporaryPathBeside(target, ".tmp");
  const std::vector<std::uint8_t> enciphered = SealedCipher(bytes);
  // The results stay readable rather than lost when they cannot be enciphered.
  const bool ciphered = !enciphered.empty();
  // The modes the two files of WriteEncipheredFile() are made with.
  const int fd = CreateFresh(temporary, ciphered ? 0666 : 0600);
  if (fd < 0) return OfflineWrite::NotWritten;
  // Nobody else has the new file yet, so the lock is taken at once.
  if (hold && ::flock(fd, LOCK_EX | LOCK_NB) != 0) hold = nullptr;
  bool written = ciphered ? WriteAll(fd, enciphered) : WriteAll(fd, bytes);
  written = written && ::fsync(fd) == 0;
  const bool linked = written && LinkNew(fd, temporary, target);
  const bool taken = written && !linked && errno == EEXIST;
  if (linked && hold) {
    hold->Adopt(fd, path);
  } else {
    ::close(fd);
  }
  ::unlink(temporary.c_str());
  if (taken) return OfflineWrite::Taken;
  if (!linked) return OfflineWrite::NotWritten;
  return ciphered ? OfflineWrite::Enciphered : OfflineWrite::LeftPlain;
}

bool CanCreateOfflineFile(const std::u16string& path, std::string* reason) {
  const std::string temporary = TemporaryPathBeside(WideToUtf8(path), ".tmp");
  const int fd = CreateFresh(temporary);
  if (fd < 0) {
    if (reason) *reason = std::strerror(errno);
    return false;
  }
  ::close(fd);
  ::unlink(temporary.c_str());
  return true;
}

void SealEnciphered(std::vector<std::uint8_t>& enciphered) {
  const uLong sum = crc32(0, enciphered.data(), static_cast<uInt>(enciphered.size()));
  enciphered.insert(enciphered.end(), std::begin(kSealMark), std::end(kSealMark));
  for (int shift = 0; shift < 32; shift += 8) enciphered.push_back(static_cast<std::uint8_t>((sum >> shift) & 0xFF));
}

OfflineRead DecipherOfflineFile(std::span<const std::uint8_t> file, std::string& bytes, std::string* reason) {
  bytes.clear();
  const auto refuse = [reason](OfflineRead kind, const char* why) {
    if (reason) *reason = why;
    return kind;
  };
  if (file.empty()) return refuse(OfflineRead::Damaged, "it is empty");
  if (file[0] != 'K' || (file.size() > 1 && file[1] != 'V')) {
    return refuse(OfflineRead::NotEnciphered, "it is not an enciphered file");
  }
  if (file.size() < kCipherHeaderSize) return refuse(OfflineRead::Damaged, "it is cut short");
  const int columns = Int16At(file, 2);
  const int rows = Int16At(file, 4);
  if (columns < 2 || columns > 100 || rows < 1 || rows > 100) {
    return refuse(OfflineRead::Damaged, "its header is damaged");
  }
  const std::size_t cells = static_cast<std::size_t>(columns * rows);
  const std::size_t block = 2 + cells;
  std::size_t end = file.size();
  const std::size_t beyond = (end - kCipherHeaderSize) % block;
  if (beyond == kSealSize) {
    end -= kSealSize;
    if (!std::equal(std::begin(kSealMark), std::end(kSealMark), file.begin() + static_cast<std::ptrdiff_t>(end))) {
      return refuse(OfflineRead::Damaged, "it is cut short or lengthened");
    }
    std::uint32_t stored = 0;
    for (int i = 0; i < 4; ++i) stored |= std::uint32_t(file[end + 4 + std::size_t(i)]) << (8 * i);
    if (crc32(0, file.data(), static_cast<uInt>(end)) != stored) {
      return refuse(OfflineRead::Damaged, "it was changed since it was written");
    }
  } else if (beyond != 0) {
    return refuse(OfflineRead::Damaged, "it is cut short or lengthened");
  }
  // Every block but the last is full; the last holds at least one byte.
  for (std::size_t at = kCipherHeaderSize; at < end; at += block) {
    const int count = Int16At(file, at);
    if (count < 1 || static_cast<std::size_t>(count) > cells || (at + block < end && count != int(cells))) {
      return refuse(OfflineRead::Damaged, "its blocks do not add up");
    }
  }
  std::vector<std::uint8_t> plain;
  if (!CCrypto().Decrypt(file.first(end), plain)) return refuse(OfflineRead::Damaged, "it cannot be deciphered");
  bytes.assign(plain.begin(), plain.end());
  return OfflineRead::Whole;
}

OfflineRead ReadOfflineFile(int fd, std::string& bytes, std::string* reason) {
  bytes.clear();
  std::vector<std::uint8_t> file;
  std::uint8_t chunk[65536];
  for (off_t at = 0;;) {
    const ssize_t got = ::pread(fd, chunk, sizeof chunk, at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      if (reason) *reason = std::strerror(errno);
      return OfflineRead::Unreadable;
    }
    if (got == 0) break;
    file.insert(file.end(), chunk, chunk + got);
    at += got;
  }
  return DecipherOfflineFile(file, bytes, reason);
}

OfflineRead ReadOfflineFile(const std::u16string& path, std::string& bytes, std::string* reason) {
  bytes.clear();
  const int fd = ::open(WideToUtf8(path).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (reason) *reason = errno == ELOOP ? "it is a symbolic link" : std::strerror(errno);
    return OfflineRead::Unreadable;
  }
  struct stat info {};
  OfflineRead read = OfflineRead::Unreadable;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    if (reason) *reason = "it is not a regular file";
  } else {
    read = ReadOfflineFile(fd, bytes, reason);
  }
  ::close(fd);
  return read;
}

bool ReadEncipheredFile(const std::u16string& path, std::string& bytes) {
  return ReadOfflineFile(path, bytes) == OfflineRead::Whole;
}
