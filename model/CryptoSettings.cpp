/*
 * Keeps one process-wide settings object, built on first use from the defaults and then overridden
 * by the [Cipher] section of an INI-style file. Each recognized value replaces its default only
 * when it parses; otherwise a note names the setting. Section and setting names match ignoring
 * ASCII case, and unknown names are skipped.
 */
#include "model/CryptoSettings.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string_view>

#include "platform/system/Folders.h"

namespace {

// The one place of the built-in values.
constexpr const char* kDefaultBuiltinKey = "Marigold";
constexpr std::uint8_t kDefaultKeyExtensionMask = 0x5A;
constexpr std::uint8_t kDefaultXorPassStep = 3;
constexpr std::uint32_t kDefaultFillerSeedMinuteFactor = 60;

// Trims only ASCII spaces, tabs and line ends.
std::string_view Trim(std::string_view text) {
  const auto is_space = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; };
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  return text;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// A whole decimal or 0x-hexadecimal number up to `max`.
std::optional<std::uint32_t> ParseNumber(std::string_view text, std::uint32_t max) {
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  // A limit of 10 digits keeps the 64-bit sum from overflowing before the max check; "0x" alone
  // stays decimal and fails on the x.
  if (text.empty() || text.size() > 10) return std::nullopt;
  std::uint64_t value = 0;
  for (char ch : text) {
    int digit;
    if (ch >= '0' && ch <= '9')
      digit = ch - '0';
    else if (base == 16 && ch >= 'a' && ch <= 'f')
      digit = ch - 'a' + 10;
    else if (base == 16 && ch >= 'A' && ch <= 'F')
      digit = ch - 'A' + 10;
    else
      return std::nullopt;
    value = value * base + digit;
  }
  if (value > max) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

bool IsBuiltinKeyForm(std::string_view key) {
  if (key.size() != 8 || key[0] < 'A' || key[0] > 'Z') return false;
  for (char ch : key.substr(1))
    if (ch < 'a' || ch > 'z') return false;
  return true;
}

void NoteIgnored(const char* name, const char* reason) {
  std::fprintf(stderr, "cipher settings: %s ignored (%s)\n", name, reason);
}

// The file is read once, on the first call from any thread, since this is a function-local static,
// and later calls return the same object.
CryptoSettings& CurrentSettings() {
  static CryptoSettings settings = LoadCryptoSettings(CryptoSettingsPath());
  return settings;
}

}  // namespace

CryptoSettings DefaultCryptoSettings() {
  return {kDefaultBuiltinKey, kDefaultKeyExtensionMask, kDefaultXorPassStep, kDefaultFillerSeedMinuteFactor};
}

std::string CryptoSettingsPath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // XDG_CONFIG_HOME counts only when it is an absolute path; an empty or relative value falls back
  // to the home folder.
  std::string folder = (config && *config == '/') ? std::string(config) : platform::HomeFolder() + "/.config";
  return folder + "/Dorrimack/cipher.ini";
}

CryptoSettings LoadCryptoSettings(const std::string& path) {
  CryptoSettings settings = DefaultCryptoSettings();
  std::ifstream file(path);
  if (!file) return settings;
  bool in_section = false;
  std::string line;
  while (std::getline(file, line)) {
    std::string_view text = Trim(line);
    if (text.empty() || text.front() == ';' || text.front() == '#') continue;
    if (text.front() == '[') {
      // Every section header resets in_section, so only lines under [Cipher] count, spaces and
      // case aside (for example "[ cipher ]"); lines before any header are skipped.
      in_section = text.back() == ']' && EqualsIgnoringCase(Trim(text.substr(1, text.size() - 2)), "Cipher");
      continue;
    }
    const std::size_t equals = text.find('=');
    if (!in_section || equals == std::string_view::npos) continue;
    const std::string_view name = Trim(text.substr(0, equals));
    // A later line for the same name overrides an earlier one, and a value containing = keeps
    // everything after the first =.
    const std::string_view value = Trim(text.substr(equals + 1));
    if (EqualsIgnoringCase(name, "BuiltinKey")) {
      if (IsBuiltinKeyForm(value))
        settings.builtin_key = std::string(value);
      else
        NoteIgnored("BuiltinKey", "must be one capital letter and seven small letters");
    } else if (EqualsIgnoringCase(name, "KeyExtensionMask")) {
      if (auto number = ParseNumber(value, 255))
        settings.key_extension_mask = static_cast<std::uint8_t>(*number);
      else
        NoteIgnored("KeyExtensionMask", "must be a number from 0 to 255");
    } else if (EqualsIgnoringCase(name, "XorPassStep")) {
      if (auto number = ParseNumber(value, 255))
        settings.xor_pass_step = static_cast<std::uint8_t>(*number);
      else
        NoteIgnored("XorPassStep", "must be a number from 0 to 255");
    } else if (EqualsIgnoringCase(name, "FillerSeedMinuteFactor")) {
      if (auto number = ParseNumber(value, 0xFFFFFFFFu))
        settings.filler_seed_minute_factor = *number;
      else
        NoteIgnored("FillerSeedMinuteFactor", "must be a whole number");
    }
  }
  return settings;
}

const CryptoSettings& GetCryptoSettings() { return CurrentSettings(); }

// Assigns in place, so references already taken from GetCryptoSettings stay valid and see the new
// values.
void ReloadCryptoSettings() { CurrentSettings() = LoadCryptoSettings(CryptoSettingsPath()); }
