#include "widgets/DateText.h"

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
    static const QRegularExpression seconds(QStringLiteral("[.:]ss?"));
    return locale.timeFormat(QLocale::ShortFormat).remove(seconds);
}

// The locale's long date without the weekday and with the month abbreviated: "Mar 14, 2025",
// "14 Mar 2025", "14. März 2025".
QString abbreviatedDateFormat(const QLocale& locale)
{
    static const QRegularExpression weekday(QStringLiteral("\\s*d{4}[,.]?\\s*"));
    return locale.dateFormat(QLocale::LongFormat)
        .replace(weekday, QString())
        .replace(QStringLiteral("MMMM"), QStringLiteral("MMM"))
        .trimmed();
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
    return locale.toString(when.date(), abbreviatedDateFormat(locale)) + QLatin1Char(' ')
        + locale.toString(when.time(), minutesFormat(locale));
}

} // namespace vellory::app
