/*
 * Formats dates and times through a QLocale built at each call, from the name given to
 * SetFormatLocale or the system's when that name is empty. The mutex guards only that name, so the
 * formatting runs outside the lock. Seconds beyond the limit in either direction give an invalid
 * date and time, which the formatting calls receive as they are.
 */
#include "platform/system/LocaleFormat.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QString>

#include <mutex>

namespace platform {
namespace {

std::mutex locale_mutex;
std::string locale_name;

QLocale FormatLocale() {
  std::lock_guard lock(locale_mutex);
  // The lock is held only while the name is read and the QLocale is built from it.
  return locale_name.empty() ? QLocale::system() : QLocale(QString::fromStdString(locale_name));
}

// Times beyond some 300000 years either way are not dates any calendar here can show.
constexpr std::int64_t kSecondsLimit = 10'000'000'000'000;

QDateTime LocalDateTime(std::int64_t seconds) {
  // Beyond the limit the result is a default QDateTime, whose date and time are invalid.
  if (seconds > kSecondsLimit || seconds < -kSecondsLimit) return {};
  return QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime);
}

// The locale's long time format without its time-zone part.
QString TimeFormatWithoutZone(const QLocale& locale) {
  // Every 't' is dropped, then the ends are trimmed: "h:mm:ss AP t" becomes "h:mm:ss AP".
  QString format = locale.timeFormat(QLocale::LongFormat);
  format.remove(QLatin1Char('t'));
  return format.trimmed();
}

}  // namespace

std::u16string LocaleLongDate(std::int64_t seconds) {
  const QLocale locale = FormatLocale();
  return locale.toString(LocalDateTime(seconds).date(), QLocale::LongFormat).toStdU16String();
}

std::u16string LocaleWeekdayName(std::int64_t seconds) {
  const QLocale locale = FormatLocale();
  return locale.dayName(LocalDateTime(seconds).date().dayOfWeek(), QLocale::LongFormat).toStdU16String();
}

std::u16string LocaleLongTime(std::int64_t seconds) {
  const QLocale locale = FormatLocale();
  return locale.toString(LocalDateTime(seconds).time(), TimeFormatWithoutZone(locale)).toStdU16String();
}

char16_t LocaleTimeSeparator() {
  const QString format = FormatLocale().timeFormat(QLocale::ShortFormat);
  bool after_hours = false;
  // The first character after the hour letters decides: "HH.mm" gives '.', while "h:mm AP" gives
  // ':'. A letter or a space there, or no character at all, gives ':'.
  for (const QChar ch : format) {
    if (ch == QLatin1Char('h') || ch == QLatin1Char('H')) {
      after_hours = true;
    } else if (after_hours) {
      return ch.isLetter() || ch.isSpace() ? u':' : char16_t(ch.unicode());
    }
  }
  return u':';
}

void SetFormatLocale(const std::string& name) {
  std::lock_guard lock(locale_mutex);
  locale_name = name;
}

}  // namespace platform
