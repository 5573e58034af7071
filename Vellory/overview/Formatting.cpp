/*
 * Converts numbers and calendar days to text in the conventions of the default QLocale, and reads
 * typed numbers back. Compact counts and days go through ICU, using the same locale, and fall back
 * to plainer text when ICU reports an error; the rest uses QLocale directly.
 */
#include "overview/Formatting.h"

#include <QLocale>

#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <chrono>
#include <cmath>
#include <memory>

namespace vellory::app {

namespace {

// Read afresh on each call, so a change of the default locale takes effect at once.
icu::Locale authorLocale()
{
    return icu::Locale(QLocale().name().toLatin1().constData());
}

// Both types hold UTF-16 and length() counts code units, so surrogate pairs survive the copy.
QString fromICU(const icu::UnicodeString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// Noon of the day in UTC, which every time zone the formatter is given names as that day.
UDate noonOf(const CalendarDay& day)
{
    using namespace std::chrono;
    const auto date = year_month_day {year {static_cast<int>(day.year)},
        month {static_cast<unsigned>(day.month)}, std::chrono::day {static_cast<unsigned>(day.day)}};
    const auto days = sys_days(date).time_since_epoch().count();
    // ICU expects milliseconds since 1970: for 2 January 1970 days is 1, giving (86400 + 43200) *
    // 1000 = 129600000.
    return (static_cast<double>(days) * 86400.0 + 12 * 3600.0) * 1000.0;
}

// The skeleton names only the parts wanted; the generator picks their order and punctuation for
// the locale.
QString formatDay(const CalendarDay& day, const char* skeleton)
{
    UErrorCode status = U_ZERO_ERROR;
    const auto locale = authorLocale();
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status))
        return QString::fromStdString(day.description());
    const auto pattern = generator->getBestPattern(icu::UnicodeString::fromUTF8(skeleton), status);
    icu::SimpleDateFormat format(pattern, locale, status);
    // One check covers both calls above, since ICU functions do nothing once the status is a
    // failure.
    if (U_FAILURE(status))
        return QString::fromStdString(day.description());
    // The format takes ownership of the zone. In the computer's own zone the day could shift: at
    // UTC+13, noon UTC is already 01:00 on the next day.
    format.adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString(u"UTC")));
    icu::UnicodeString text;
    format.format(noonOf(day), text);
    return fromICU(text);
}

} // namespace

QString groupedInteger(std::int64_t value)
{
    return QLocale().toString(static_cast<qlonglong>(value));
}

// In English 1234 becomes "1.2K" and 12345 becomes "12K".
QString compactCount(std::int64_t value)
{
    UErrorCode status = U_ZERO_ERROR;
    const auto text = icu::number::NumberFormatter::withLocale(authorLocale())
                          .notation(icu::number::Notation::compactShort())
                          .formatInt(value, status)
                          .toString(status);
    if (U_FAILURE(status))
        return groupedInteger(value);
    return fromICU(text);
}

// In US English, for example, "Mon, Jan 5".
QString dayLabel(const CalendarDay& day)
{
    return formatDay(day, "EEEMMMd");
}

QString axisDayLabel(const CalendarDay& day)
{
    return formatDay(day, "MMMd");
}

QString millimetreText(double millimetres, int maxFractionDigits)
{
    // A value that rounds to zero shows as "0", never "-0".
    if (std::abs(millimetres) < 0.5 * std::pow(10.0, -maxFractionDigits))
        millimetres = 0;
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    auto text = locale.toString(millimetres, 'f', maxFractionDigits);
    const auto point = locale.decimalPoint();
    // Zeros are cut only behind a decimal point; otherwise 100 would turn into "1".
    if (maxFractionDigits > 0 && text.contains(point)) {
        const auto zero = locale.zeroDigit();
        while (text.endsWith(zero))
            text.chop(zero.size());
        if (text.endsWith(point))
            text.chop(point.size());
    }
    return text;
}

// Expects the locale's own decimal sign, so "2,5" is 2.5 in German. Empty text fails to parse, and
// the finite check turns away "inf" and "nan".
std::optional<double> readNumber(const QString& text)
{
    bool ok = false;
    const double value = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Suits only nouns whose plural adds an "s": 0 gives "0 words", 1 gives "1 word".
QString countedNoun(std::int64_t count, const char* noun)
{
    return groupedInteger(count) + QLatin1Char(' ') + QString::fromUtf8(noun)
        + (count == 1 ? QString() : QStringLiteral("s"));
}

} // namespace vellory::app
