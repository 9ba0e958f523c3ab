/*
 * Reads the kernel's self-description through uname and the running account's GECOS field through
 * getpwuid_r. Each returns empty text when its call fails.
 */
#include "platform/system/SystemInfo.h"

#include "platform/system/Utf.h"

#include <pwd.h>
#include <unistd.h>

#include <sys/utsname.h>

#include <cctype>
#include <vector>

namespace platform {

std::u16string OperatingSystemText() {
  utsname names{};
  if (uname(&names) != 0) return {};
  std::string release = names.release;
  std::size_t end = 0;
  while (end < release.size() && (std::isdigit(static_cast<unsigned char>(release[end])) || release[end] == '.')) ++end;
  if (end > 0) release.resize(end);
  const std::string text = std::string(names.sysname) + " version " + release + " (" + names.machine + ")";
  return std::u16string(text.begin(), text.end());
}

std::u16string RegisteredOwner() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf may give -1 for no limit, in which case a 16384-byte buffer is used.
  std::vector<char> buffer(size > 0 ? std::size_t(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_gecos) return {};
  std::string name = found->pw_gecos;
  // Only the text before the first comma is kept, so "Full Name,Room,," gives "Full Name".
  name.resize(name.find(',') == std::string::npos ? name.size() : name.find(','));
  return Utf8ToWide(name);
}

}  // namespace platform
