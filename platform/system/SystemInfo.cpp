#include "platform/system/SystemInfo.h"

#include <sys/utsname.h>

#include <cctype>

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

}  // namespace platform
