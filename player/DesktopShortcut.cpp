#include "player/DesktopShortcut.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <span>
#include <system_error>
#include <utility>

#include "model/EmbeddedMarker.h"
#include "model/FileWrite.h"
#include "platform/system/Folders.h"
#include "platform/system/Utf.h"
#include "player/AppCommon.h"

namespace {

constexpr char kHelperProgram[] = "ptxModule.exe";

// Characters that make the Desktop Entry Specification ask for a quoted argument.
bool NeedsQuotes(const std::string& argument) {
  if (argument.empty()) return true;
  for (const char ch : argument) {
    if (std::string_view(" \t\n\"'\\><~|&;$*?#()`").find(ch) != std::string_view::npos) return true;
  }
  return false;
}

std::string QuoteArgument(const std::string& argument) {
  if (!NeedsQuotes(argument)) return argument;
  std::string quoted = "\"";
  for (const char ch : argument) {
    if (ch == '"' || ch == '`' || ch == '$' || ch == '\\') quoted += '\\';
    quoted += ch;
  }
  return quoted + "\"";
}

// The escapes of every string value of a desktop entry, over the whole Exec= value.
std::string EscapeStringValue(const std::string& text) {
  std::string out;
  for (const char ch : text) {
    switch (ch) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default: out += ch;
    }
  }
  return out;
}

// A file name of the text: no separators, control characters or leading dots, and no longer
// than a file system takes, cut at the end of a character.
std::string SafeFileName(const std::u16string& name) {
  std::u16string safe;
  for (const char16_t ch : name) safe += (ch < 0x20 || ch == u'/' || ch == u'\\') ? u'_' : ch;
  while (!safe.empty() && safe.front() == u'.') safe.erase(safe.begin());
  std::string file = platform::WideToUtf8(safe);
  if (file.size() > kMostDesktopEntryNameBytes) {
    std::size_t end = kMostDesktopEntryNameBytes;
    while (end > 0 && (static_cast<unsigned char>(file[end]) & 0xC0) == 0x80) --end;
    file.resize(end);
  }
  return file;
}

// Copies the program `from` (its first `length` bytes; all of it for 0) to `to` through a new
// file beside it, renamed over it once whole: a helper running from the old copy or a disk that
// fills up never leaves a broken program where the shortcuts point.
bool CopyProgram(const std::string& from, const std::string& to, std::uint64_t length) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  std::string temporary = to + ".XXXXXX";
  const int out = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (out < 0) {
    ::close(in);
    return false;
  }
  bool copied = true;
  std::uint64_t left = length;
  std::vector<std::uint8_t> buffer(1 << 16);
  while (copied && (length == 0 || left > 0)) {
    const std::size_t want = length == 0 ? buffer.size() : std::size_t(std::min<std::uint64_t>(left, buffer.size()));
    const ssize_t got = ::read(in, buffer.data(), want);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      // A file shorter than the length asked for is no whole program.
      copied = got == 0 && length == 0;
      break;
    }
    copied = WriteAll(out, std::span(buffer.data(), std::size_t(got)));
    left -= std::min<std::uint64_t>(left, std::uint64_t(got));
  }
  ::close(in);
  copied = ::fchmod(out, 0755) == 0 && ::fsync(out) == 0 && copied;
  copied = ::close(out) == 0 && copied;
  if (!copied || ::rename(temporary.c_str(), to.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

bool IsFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
}

ProgramCheckFn program_check;

std::mutex own_helper_mutex;
std::string own_helper_program;

// The length of the program in `file` without a title appended to it; 0 for all of it.
std::uint64_t ProgramLength(const std::string& file) {
  if (file == platform::ExecutablePath()) return EmbeddedPackageOffset();
  return ReadEmbeddedMarker(file).value_or(0);
}

}  // namespace

std::vector<std::u16string> SplitArgumentText(std::u16string_view text) {
  std::vector<std::u16string> arguments;
  std::u16string current;
  bool in_argument = false;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t ch = text[i];
    if (ch == u'\\') {
      std::size_t end = i;
      while (end < text.size() && text[end] == u'\\') ++end;
      const std::size_t count = end - i;
      in_argument = true;
      if (end < text.size() && text[end] == u'"') {
        current.append(count / 2, u'\\');
        if (count % 2 == 1) {
          current += u'"';
          i = end;
        } else {
          i = end - 1;  // the quote groups
        }
      } else {
        current.append(count, u'\\');
        i = end - 1;
      }
    } else if (ch == u'"') {
      quoted = !quoted;
      in_argument = true;
    } else if ((ch == u' ' || ch == u'\t') && !quoted) {
      if (in_argument) arguments.push_back(current);
      current.clear();
      in_argument = false;
    } else {
      current += ch;
      in_argument = true;
    }
  }
  if (in_argument) arguments.push_back(current);
  return arguments;
}

std::u16string QuoteArgumentValue(std::u16string_view value) {
  std::u16string quoted = u"\"";
  std::size_t backslashes = 0;
  for (const char16_t ch : value) {
    if (ch == u'\\') {
      ++backslashes;
    } else {
      // Backslashes before a quote are doubled, and the quote escaped.
      if (ch == u'"') quoted.append(backslashes + 1, u'\\');
      backslashes = 0;
    }
    quoted += ch;
  }
  // So are those before the closing quote.
  quoted.append(backslashes, u'\\');
  return quoted + u'"';
}

std::string DesktopExecLine(const std::string& program, const std::vector<std::string>& arguments) {
  std::string line = QuoteArgument(program);
  for (const std::string& argument : arguments) {
    line += ' ';
    line += QuoteArgument(argument);
  }
  // Field codes start with '%'; a literal one is doubled.
  std::string fields;
  for (const char ch : line) {
    fields += ch;
    if (ch == '%') fields += '%';
  }
  return EscapeStringValue(fields);
}

bool WriteDesktopEntry(const std::string& folder, const std::u16string& name, const std::string& program,
                       const std::vector<std::string>& arguments, bool& created) {
  const std::string file_name = SafeFileName(name);
  if (file_name.empty()) return false;
  const std::string path = folder + "/" + file_name + ".desktop";
  struct stat info {};
  created = ::lstat(path.c_str(), &info) != 0;
  const std::string entry = "[Desktop Entry]\nType=Application\nName=" + EscapeStringValue(platform::WideToUtf8(name)) +
                            "\nExec=" + DesktopExecLine(program, arguments) + "\nTerminal=false\n";
  // Written beside the target and renamed over it, so a link in its place is replaced, not followed.
  std::string temporary = path + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return false;
  const bool written = WriteAll(fd, entry) && ::fchmod(fd, 0755) == 0;
  ::close(fd);
  if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

bool DesktopEntryExists(const std::string& folder, const std::u16string& name) {
  const std::string file_name = SafeFileName(name);
  struct stat info {};
  return !file_name.empty() && !folder.empty() && ::lstat((folder + "/" + file_name + ".desktop").c_str(), &info) == 0;
}

std::string DesktopEntryProgram(const std::string& folder, const std::u16string& name) {
  const std::string file_name = SafeFileName(name);
  if (file_name.empty() || folder.empty()) return {};
  std::ifstream entry(folder + "/" + file_name + ".desktop");
  std::string line;
  while (std::getline(entry, line) && !line.starts_with("Exec=")) {
  }
  if (!entry) return {};
  // The string escapes undone first, then the first argument, quoted or not, and its doubled '%'.
  std::string value;
  for (std::size_t i = 5; i < line.size(); ++i) {
    if (line[i] == '\\' && i + 1 < line.size()) {
      const char next = line[++i];
      value += next == 's' ? ' ' : next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
    } else {
      value += line[i];
    }
  }
  std::string program;
  const bool quoted = value.starts_with('"');
  for (std::size_t i = quoted ? 1 : 0; i < value.size(); ++i) {
    const char ch = value[i];
    if (quoted && ch == '"') break;
    if (!quoted && ch == ' ') break;
    if (quoted && ch == '\\' && i + 1 < value.size()) {
      program += value[++i];
    } else {
      program += ch;
      if (ch == '%' && i + 1 < value.size() && value[i + 1] == '%') ++i;
    }
  }
  return program;
}

bool IsRunnableProgram(const std::string& path) {
  if (program_check) return program_check(path);
  // A file on a file system mounted noexec is refused by exec() whatever its mode: a copy of the
  // helper written whole there would not start from its shortcut.
  struct statvfs mount {};
  return IsFile(path) && ::access(path.c_str(), X_OK) == 0 && ::statvfs(path.c_str(), &mount) == 0 &&
         !(mount.f_flag & ST_NOEXEC);
}

ProgramCheckFn SetProgramCheck(ProgramCheckFn check) { return std::exchange(program_check, std::move(check)); }

bool RemoveDesktopEntry(const std::string& folder, const std::u16string& name) {
  const std::string file_name = SafeFileName(name);
  if (file_name.empty() || folder.empty()) return true;
  const std::string path = folder + "/" + file_name + ".desktop";
  return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

void ServeAsOwnHelper(std::string program) {
  std::lock_guard lock(own_helper_mutex);
  own_helper_program = std::move(program);
}

int CAppCommon::CreateDesktopShortcut(const std::u16string& name, const std::u16string& arguments, int& created) {
  // The player's own helper, also for a title appended to it: a helper packaged with a title
  // is made for another system and would not run here. A player copied alone has none beside
  // it: its own program, without the title, serves in its place.
  const std::string beside = executable_folder_ + "/" + kHelperProgram;
  std::string source = beside;
  std::uint64_t length = 0;
  if (!IsFile(beside)) {
    std::lock_guard lock(own_helper_mutex);
    source = own_helper_program;
  }
  if (source != beside) length = source.empty() ? 0 : ProgramLength(source);

  // The copy goes to the user's own data folder, so the shortcut works once the player's
  // folder is gone. Where it cannot be made (a full disk, a plain file in the folder's place),
  // the shortcut starts the copy made before, else the helper beside the player; with none of
  // them that runs, there is no shortcut, and the learner is told so.
  const std::string copy_folder = platform::DataFolder() + "/" + platform::WideToUtf8(maker_key_);
  const std::string copy = copy_folder + "/" + kHelperProgram;
  std::error_code error;
  std::filesystem::create_directories(copy_folder, error);
  // A copy written whole that cannot start there (a data folder mounted noexec) is passed over
  // as well: the shortcut names only a helper that runs.
  if (!source.empty() && IsFile(source)) CopyProgram(source, copy, length);
  std::string helper;
  if (IsRunnableProgram(copy)) {
    helper = copy;
  } else if (IsRunnableProgram(beside)) {
    helper = beside;
  } else {
    return 0;
  }

  const std::string desktop = platform::DesktopFolder();
  struct stat info {};
  // Made when missing, as the desktop makes it.
  if (!desktop.empty() && ::stat(desktop.c_str(), &info) != 0) ::mkdir(desktop.c_str(), 0755);
  if (desktop.empty() || ::stat(desktop.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return 0;
  std::vector<std::string> argv;
  for (const std::u16string& argument : SplitArgumentText(arguments)) argv.push_back(platform::WideToUtf8(argument));
  bool was_created = false;
  if (!WriteDesktopEntry(desktop, name, helper, argv, was_created)) return 0;
  if (was_created) created = 1;
  return 1;
}
