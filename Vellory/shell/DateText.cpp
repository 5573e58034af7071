/*
 * Formats clock times for display in local time, using the default locale for month names and the
 * time of day, without seconds.
 */
#include "shell/DateText.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

namespace vellory::app {

namespace {

QDateTime local(std::chrono::system_clock::time_point time)
{
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch());
    return QDateTime::fromMSecsSinceEpoch(milliseconds.count());
}

// The locale's short time format, whose seconds some locales keep, without them.
QString minutesFormat(const QLocale& locale)
{
    // Takes the separator along with the seconds: "HH:mm:ss" becomes "HH:mm", and "h:mm:ss AP"
    // becomes "h:mm AP".
    static const QRegularExpression seconds(QStringLiteral("[.:]ss?"));
    return locale.timeFormat(QLocale::ShortFormat).remove(seconds);
}

} // namespace

QString shortTimeText(std::chrono::system_clock::time_point time)
{
    const QLocale locale;
    return locale.toString(local(time).time(), minutesFormat(locale));
}

QString abbreviatedDateTimeText(std::chrono::system_clock::time_point time)
{
    const QLocale locale;
    const QDateTime when = local(time);
    // The order of day, month and year is fixed; the locale supplies the month's short name.
    return locale.toString(when.date(), QStringLiteral("d MMM yyyy")) + QLatin1Char(' ')
        + locale.toString(when.time(), minutesFormat(locale));
}

} // namespace vellory::app
