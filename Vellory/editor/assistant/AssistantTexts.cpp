/*
 * Turns the service's numbers, names and dates into the wording of the assistant's screens. The
 * functions keep no state; planLine builds on mediumDateText, and a product from creditsTimes can
 * go straight into creditsText.
 */
#include "editor/assistant/AssistantTexts.h"

#include "platform/text/LocaleName.h"
#include "widgets/Formatting.h"
#include "widgets/QtText.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <limits>
#include <memory>

namespace vellory::app {

std::int64_t creditsTimes(std::int64_t count, std::int64_t price)
{
    std::int64_t product = 0;
    // With both factors raised to at least 0, an overflow can only be upwards, so the maximum is
    // the right limit.
    if (__builtin_mul_overflow(std::max<std::int64_t>(count, 0), std::max<std::int64_t>(price, 0), &product))
        return std::numeric_limits<std::int64_t>::max();
    return product;
}

QString creditsText(std::int64_t count)
{
    return countedNoun(count, "credit");
}

QString modelOptionTitle(const AssistantCatalog::Model& model, MultiplierStyle style)
{
    const auto name = qtText(model.name);
    // Also covers a multiplier of 0 or less.
    if (model.multiplier < 2)
        return name;
    const auto times = QString::number(model.multiplier);
    if (style == MultiplierStyle::mark)
        return name + QStringLiteral("  \u00B7  \u00D7") + times;
    return name + QStringLiteral(" (\u00D7") + times + QStringLiteral(" credits)");
}

QString mediumDateText(Instant instant)
{
    const icu::Locale locale(icuLocaleName(QLocale().name().toStdString()).c_str());
    std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateInstance(icu::DateFormat::kMedium, locale));
    // ICU may fail to make a format; Qt's short date then stands in.
    if (!format)
        return QLocale().toString(QDateTime::fromSecsSinceEpoch(
            static_cast<qint64>(instant.time_since_epoch().count())).date(), QLocale::ShortFormat);
    icu::UnicodeString text;
    // ICU counts milliseconds since 1970, the instant seconds.
    format->format(instant.time_since_epoch().count() * 1000.0, text);
    // Both sides are UTF-16, and QString copies the characters before text goes away.
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

QString planLine(const std::optional<AssistantAccount>& account)
{
    if (!account || !account->plan)
        return {};
    const auto& plan = *account->plan;
    auto line = qtText(plan.name);
    // "Studio" becomes "Studio plan", while "Studio plan" stays as it is.
    if (!line.endsWith(QStringLiteral("plan")))
        line += QStringLiteral(" plan");
    if (!plan.renewsAt)
        return line;
    return line + QStringLiteral(" \u00B7 ") + (plan.cancelAtPeriodEnd ? QStringLiteral("ends") : QStringLiteral("renews"))
        + QLatin1Char(' ') + mediumDateText(*plan.renewsAt);
}

} // namespace vellory::app
