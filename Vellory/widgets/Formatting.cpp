/*
 * Turns numbers and days into text for the current locale and reads typed numbers back. Plain
 * numbers go through QLocale; days and compact counts go through ICU formatters, which are costly
 * to make and so are kept per thread. Days travel as noon UTC to a formatter set to UTC. When ICU
 * fails, a day falls back to its own description and a count to its grouped form.
 */
#include "widgets/Formatting.h"

#include "platform/text/LocaleName.h"

#include <QLocale>

#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <chrono>
#include <map>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace vellory::app {

namespace {

icu::Locale authorLocale()
{
    return icu::Locale(icuLocaleName(QLocale().name().toStdString()).c_str());
}

// Both sides hold UTF-16, so the units are copied as they are. The length is passed because
// getBuffer does not promise a terminating null.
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
    // ICU counts milliseconds from 1970-01-01 UTC: 1970-01-02 is day 1, so (86400 + 43200) * 1000
    // = 129,600,000.
    return (static_cast<double>(days) * 86400.0 + 12 * 3600.0) * 1000.0;
}

// Making a formatter reads the locale's data, which costs far more than formatting: each thread
// keeps the formatters it made, by locale and pattern.
std::shared_ptr<icu::SimpleDateFormat> dayFormat(const icu::Locale& locale, const char* skeleton)
{
    // The map is per thread because formatting changes a SimpleDateFormat's inner state, so two
    // threads must not share one.
    thread_local std::map<std::pair<std::string, std::string>, std::shared_ptr<icu::SimpleDateFormat>> formats;
    const auto key = std::make_pair(std::string(locale.getName()), std::string(skeleton));
    if (const auto found = formats.find(key); found != formats.end())
        return found->second;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status))
        return nullptr;
    // The skeleton names only the fields wanted; the generator picks their order and punctuation
    // for the locale. ICU calls do nothing once status holds a failure, so one check after both
    // calls is enough.
    const auto pattern = generator->getBestPattern(icu::UnicodeString::fromUTF8(skeleton), status);
    auto format = std::make_shared<icu::SimpleDateFormat>(pattern, locale, status);
    if (U_FAILURE(status))
        return nullptr;
    // The formatter takes ownership of the zone. It has to be UTC to match noonOf, or the local
    // zone could shift the day.
    format->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString(u"UTC")));
    // Only a finished formatter is stored, so a failure is tried again at the next call.
    formats.emplace(key, format);
    return format;
}

QString formatDay(const CalendarDay& day, const char* skeleton)
{
    const auto format = dayFormat(authorLocale(), skeleton);
    if (!format)
        return QString::fromStdString(day.description());
    icu::UnicodeString text;
    format->format(noonOf(day), text);
    return fromICU(text);
}

const icu::number::LocalizedNumberFormatter& compactFormatter()
{
    thread_local std::string localeName;
    thread_local std::optional<icu::number::LocalizedNumberFormatter> formatter;
    const auto locale = authorLocale();
    // One formatter is kept, for the last locale seen, and a change of locale replaces it.
    if (!formatter || localeName != locale.getName()) {
        formatter = icu::number::NumberFormatter::withLocale(locale).notation(icu::number::Notation::compactShort());
        localeName = locale.getName();
    }
    return *formatter;
}

} // namespace

QString groupedInteger(std::int64_t value)
{
    return QLocale().toString(static_cast<qlonglong>(value));
}

QString compactCount(std::int64_t value)
{
    UErrorCode status = U_ZERO_ERROR;
    const auto text = compactFormatter().formatInt(value, status).toString(status);
    if (U_FAILURE(status))
        return groupedInteger(value);
    return fromICU(text);
}

QString dayLabel(const CalendarDay& day, const CalendarDay& today)
{
    // With today 2025-03-14, 2026-03-13 is written without its year and 2026-03-14 with it; days
    // before today also carry their year.
    const CalendarDay yearOn {today.year + 1, today.month, today.day};
    return formatDay(day, day >= today && day < yearOn ? "EEEMMMd" : "yEEEMMMd");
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
    // Zeros may go only after a decimal point: at two digits "25.00" shrinks to "25." and then to
    // "25", while at none "100" must keep its zeros.
    if (maxFractionDigits > 0 && text.contains(point)) {
        const auto zero = locale.zeroDigit();
        while (text.endsWith(zero))
            text.chop(zero.size());
        if (text.endsWith(point))
            text.chop(point.size());
    }
    return text;
}

std::optional<double> readNumber(const QString& text)
{
    bool ok = false;
    // Blanks around the number are dropped, but other text left over, as in "12 mm", makes the
    // reading fail.
    const double value = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString countedNoun(std::int64_t count, const char* noun)
{
    // The plural is the noun plus "s", so only nouns that form it that way fit here.
    return groupedInteger(count) + QLatin1Char(' ') + QString::fromUtf8(noun)
        + (count == 1 ? QString() : QStringLiteral("s"));
}

} // namespace vellory::app
