#include "assessment/OfflineFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "model/CodePage.h"
#include "model/Crypto.h"
#include "model/FileWrite.h"
#include "model/TextFormat.h"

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
  const std::string target = WideToUtf8(path);
  const std::string temporary = target + ".tmp";
  const int fd = CreateFresh(temporary);
  if (fd < 0) return OfflineWrite::NotWritten;
  const bool written = WriteAll(fd, bytes);
  if (::close(fd) != 0 || !written) {
    ::unlink(temporary.c_str());
    return OfflineWrite::NotWritten;
  }
  CCrypto crypto;
  if (crypto.EncryptFile(temporary, target)) {
    ::unlink(temporary.c_str());
    return OfflineWrite::Enciphered;
  }
  // The results stay readable rather than lost.
  if (::rename(temporary.c_str(), target.c_str()) == 0) return OfflineWrite::LeftPlain;
  ::unlink(temporary.c_str());
  return OfflineWrite::NotWritten;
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
  const std::string target = WideToUtf8(path);
  const std::string temporary = target + ".tmp";
  std::vector<std::uint8_t> enciphered;
  CCrypto crypto;
  const std::span<const std::uint8_t> plain(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  // The results stay readable rather than lost when they cannot be enciphered.
  const bool ciphered = crypto.Encrypt(plain, enciphered);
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
  const std::string temporary = WideToUtf8(path) + ".tmp";
  const int fd = CreateFresh(temporary);
  if (fd < 0) {
    if (reason) *reason = std::strerror(errno);
    return false;
  }
  ::close(fd);
  ::unlink(temporary.c_str());
  return true;
}

bool ReadEncipheredFile(const std::u16string& path, std::string& bytes) {
  std::ifstream in(WideToUtf8(path), std::ios::binary);
  if (!in) return false;
  const std::vector<std::uint8_t> enciphered{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<std::uint8_t> plain;
  CCrypto crypto;
  if (!crypto.Decrypt(enciphered, plain)) return false;
  bytes.assign(plain.begin(), plain.end());
  return true;
}
