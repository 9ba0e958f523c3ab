/*
 * Writes files so that a target is replaced only by a fully written copy. ReplaceFileContents
 * takes a uniquely named temporary beside the target from TemporaryPathBeside, writes it with
 * WriteAll, syncs it and renames it over the target.
 */
#include "model/FileWrite.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "platform/win/Watchdog.h"

namespace {

// What Linux file systems take when the folder does not say.
constexpr long kUsualMostNameBytes = 255;

long MostNameBytes(const std::string& folder) {
  // pathconf gives -1 when the limit is unknown or the folder cannot be asked; 255 is then
  // assumed.
  const long most = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  return most > 0 ? most : kUsualMostNameBytes;
}

// The start of `name` that ends at a whole UTF-8 character within `bytes` bytes.
std::string_view CutAtCharacter(std::string_view name, std::size_t bytes) {
  if (name.size() <= bytes) return name;
  std::size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
  return name.substr(0, end);
}

}  // namespace

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(put));
  }
  return true;
}

bool WriteAll(int fd, std::string_view text) {
  return WriteAll(fd, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::string TemporaryPathBeside(const std::string& path, std::string_view suffix) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string_view name = std::string_view(path).substr(folder.size());
  const std::size_t most = static_cast<std::size_t>(MostNameBytes(folder));
  if (name.size() + suffix.size() <= most) return path + std::string(suffix);
  const std::string mark = NameMark(name);
  const std::size_t ending = suffix.size() + mark.size();
  // room is 0 when the suffix and mark alone fill the limit, and the name is then dropped
  // entirely.
  const std::size_t room = most > ending ? most - ending : 0;
  return folder + std::string(CutAtCharacter(name, room)) + mark + std::string(suffix);
}

std::string NameMark(std::string_view name) {
  const uLong hash = crc32(0, reinterpret_cast<const Bytef*>(name.data()), static_cast<uInt>(name.size()));
  char mark[16];
  std::snprintf(mark, sizeof mark, "~%08lx", static_cast<unsigned long>(hash));
  return mark;
}

bool ReplaceFileContents(const std::string& path, std::span<const std::uint8_t> bytes) {
  const platform::WriteHold writing;
  std::random_device entropy;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(entropy()));
    const std::string temporary = TemporaryPathBeside(path, suffix);
    // O_EXCL makes an existing file fail with EEXIST, which draws a new suffix, at most 100 times.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return false;
    // fsync runs before rename, so the data is on disk before the name points at it; close still
    // runs when writing fails.
    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(temporary.c_str());
    return ok;
  }
  return false;
}
