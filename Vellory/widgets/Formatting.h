#pragma once

#include "model/time/CalendarDay.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace vellory::app {

// Numbers and days as the author's locale writes them (QLocale's default, read at every call so
// that the texts follow a change of locale). The ICU formatters are given that locale explicitly;
// ICU's own default stays the root locale the library relies on.

// 80000 → "80,000" (en_US), "80.000" (de_DE).
QString groupedInteger(std::int64_t value);
// The count grouped, a blank and the noun, with an "s" unless the count is exactly 1:
// "0 words", "1 word", "12,345 blocks".
QString countedNoun(std::int64_t count, const char* noun);
// The short compact form: 1234 → "1.2K", 80000 → "80K"; small numbers as they are.
QString compactCount(std::int64_t value);
// The day with its weekday, "Fri, Mar 14", and with its year, "Tue, Apr 28, 2053", unless it is
// within the twelve months that start on `today`: a day without its year reads as the next one.
QString dayLabel(const CalendarDay& day, const CalendarDay& today);
// The day of a chart's axis: "Mar 14".
QString axisDayLabel(const CalendarDay& day);
// Millimetres with at most that many fraction digits and no trailing zeros: 25 → "25",
// 0.1 → "0.1", 215.9 → "215,9" in de_DE. No grouping.
QString millimetreText(double millimetres, int maxFractionDigits = 2);
// A number typed by the author, read with the locale's separators; none for anything that is not
// a finite number ("abc", "", "nan", "inf").
std::optional<double> readNumber(const QString& text);

} // namespace vellory::app
