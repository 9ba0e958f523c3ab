/*
 * Keeps the maker and application names under a mutex and builds the INI path from them under
 * ConfigFolder. Each read, write or delete opens a QSettings on that path and addresses a value as
 * "section/key", with both names folded to lower case and escaped. Each write and delete syncs at
 * once and reports whether the file was stored without error. Integers are stored as decimal text
 * and read back by parsing the leading integer.
 */
#include "platform/system/Profile.h"

#include "platform/system/Folders.h"
#include "platform/system/Utf.h"

#include <QSettings>
#include <QString>

#include <cstdlib>
#include <mutex>

namespace platform {

namespace {

std::mutex names_mutex;
std::u16string maker_name;
std::u16string application_name;

// A plain name is one path component: not empty, not "." or "..", and with no slash and no NUL.
bool IsPlainName(const std::u16string& name) {
  return !name.empty() && name != u"." && name != u".." && name.find(u'/') == std::u16string::npos &&
         name.find(u'\0') == std::u16string::npos;
}

// QSettings takes '/' and '\' as separators of nested groups and drops leading and trailing
// ones, so those (and '%', which introduces our escapes) are escaped before names reach it.
// The profile ignores case in names, so they are folded first.
QString Escape(const std::u16string& name) {
  // Folding comes first, then escaping, so "A/B" and "a/b" both become "a%2Fb". A literal "a%2Fb"
  // becomes "a%252fb", so it cannot meet "a/b".
  const QString folded = QString::fromStdU16String(name).toLower();
  QString out;
  out.reserve(folded.size());
  for (QChar c : folded) {
    if (c == u'%')
      out += QStringLiteral("%25");
    else if (c == u'/')
      out += QStringLiteral("%2F");
    else if (c == u'\\')
      out += QStringLiteral("%5C");
    else
      out += c;
  }
  return out;
}

QString KeyPath(const std::u16string& section, const std::u16string& key) {
  return Escape(section) + u'/' + Escape(key);
}

// Runs `action` on the profile's settings; false when no profile is set up.
template <typename Action>
bool WithSettings(Action action) {
  // Without profile names, nothing is opened and the caller gets false.
  const std::string path = ProfileFilePath();
  if (path.empty()) return false;
  QSettings settings(QString::fromStdString(path), QSettings::IniFormat);
  return action(settings);
}

bool Commit(QSettings& settings) {
  // sync writes the pending change to the file; an access or format error then shows in status().
  settings.sync();
  return settings.status() == QSettings::NoError;
}

// The leading integer of a text as the profile reads it: optional sign and decimal digits.
bool ParseLeadingInt(const std::u16string& text, int& out) {
  // Spaces and tabs are skipped, then one sign, then digits: "  -12abc" gives -12, while "-" and
  // "abc" give false. Growth stops once the value reaches 2^32, so the long long cannot overflow.
  // The cast then wraps the value: "4294967297" gives 1.
  std::size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  long long value = 0;
  std::size_t digits = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i, ++digits)
    if (value < (1LL << 32)) value = value * 10 + (text[i] - u'0');
  if (!digits) return false;
  // Wraps as the 32-bit value the desktop platform keeps.
  out = static_cast<int>(static_cast<unsigned int>(negative ? -value : value));
  return true;
}

}  // namespace

void SetProfileNames(const std::u16string& maker, const std::u16string& application) {
  std::lock_guard lock(names_mutex);
  // Invalid names are ignored silently, so any names set earlier stay in use.
  if (!IsPlainName(maker) || !IsPlainName(application)) return;
  maker_name = maker;
  application_name = application;
}

std::string ProfileFilePath() {
  std::u16string maker, application;
  {
    std::lock_guard lock(names_mutex);
    maker = maker_name;
    application = application_name;
  }
  // The path is built from copies taken under the lock, so the lock is not held while the folder
  // is looked up.
  if (maker.empty() || application.empty()) return {};
  return ConfigFolder() + "/" + WideToUtf8(maker) + "/" + WideToUtf8(application) + ".ini";
}

int GetProfileInt(const std::u16string& section, const std::u16string& key, int default_value) {
  // "\x1" marks a missing key, which returns default_value. Text with no leading integer also
  // gives default_value; "12abc" gives 12.
  const std::u16string text = GetProfileString(section, key, u"\x1");
  int value = default_value;
  if (text != u"\x1" && !ParseLeadingInt(text, value)) value = default_value;
  return value;
}

std::u16string GetProfileString(const std::u16string& section, const std::u16string& key,
                                const std::u16string& default_value) {
  std::u16string result = default_value;
  if (section.empty() || key.empty()) return result;
  WithSettings([&](QSettings& settings) {
    const QVariant value = settings.value(KeyPath(section, key));
    if (value.isValid()) result = value.toString().toStdU16String();
    return true;
  });
  return result;
}

bool WriteProfileInt(const std::u16string& section, const std::u16string& key, int value) {
  const std::string digits = std::to_string(value);
  // std::to_string writes only ASCII digits and '-', so widening each byte is exact.
  return WriteProfileString(section, key, std::u16string(digits.begin(), digits.end()));
}

bool WriteProfileString(const std::u16string& section, const std::u16string& key, const std::u16string& value) {
  if (section.empty() || key.empty()) return false;
  return WithSettings([&](QSettings& settings) {
    settings.setValue(KeyPath(section, key), QString::fromStdU16String(value));
    return Commit(settings);
  });
}

bool DeleteProfileEntry(const std::u16string& section, const std::u16string& key) {
  if (section.empty() || key.empty()) return false;
  return WithSettings([&](QSettings& settings) {
    settings.remove(KeyPath(section, key));
    return Commit(settings);
  });
}

bool DeleteProfileSection(const std::u16string& section) {
  if (section.empty()) return false;
  return WithSettings([&](QSettings& settings) {
    // Removing the group removes every key stored under that section.
    settings.remove(Escape(section));
    return Commit(settings);
  });
}

}  // namespace platform
