/*
 * Turns the distance between two instants into a localized phrase through ICU, and provides the
 * shared clock that tells views when to say it again. relativeDateText picks a unit and a whole
 * count, then formats them with a formatter cached per thread. The clock's two timers run on
 * demand: connectNotify starts one when its signal gains a listener, and the timer stops itself at
 * the first tick that finds none.
 */
#include "editor/review/RelativeDate.h"

#include "platform/text/LocaleName.h"

#include <QLocale>
#include <QMetaMethod>
#include <QTimer>

#include <unicode/locid.h>
#include <unicode/reldatefmt.h>
#include <unicode/unistr.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>

namespace vellory::app {

namespace {

constexpr double minute = 60;
constexpr double hour = 60 * minute;
constexpr double day = 24 * hour;
constexpr double week = 7 * day;
// Months and years are fixed lengths, not calendar ones: 364 days is still under a year and counts
// as trunc(364 / 30) = 12 months.
constexpr double month = 30 * day;
constexpr double year = 365 * day;

constexpr int refreshInterval = 30'000;
constexpr int secondInterval = 1'000;

// One formatter per locale name, made again only when the locale changes.
const icu::RelativeDateTimeFormatter* formatterFor(const std::string& localeName)
{
    thread_local std::string madeFor;
    thread_local std::unique_ptr<icu::RelativeDateTimeFormatter> formatter;
    if (formatter && madeFor == localeName)
        return formatter.get();
    UErrorCode status = U_ZERO_ERROR;
    auto made = std::make_unique<icu::RelativeDateTimeFormatter>(
        icu::Locale(localeName.c_str()), nullptr, UDAT_STYLE_LONG, UDISPCTX_CAPITALIZATION_NONE, status);
    // A failure leaves the previous formatter and its name in place, and the next call for this
    // locale tries again.
    if (U_FAILURE(status))
        return nullptr;
    formatter = std::move(made);
    madeFor = localeName;
    return formatter.get();
}

} // namespace

QString relativeDateText(Instant when, Instant now)
{
    const double seconds = (when - now).count();
    if (!std::isfinite(seconds))
        return {};
    const double length = std::abs(seconds);
    URelativeDateTimeUnit unit = UDAT_REL_UNIT_SECOND;
    double size = 1;
    // Walks up the units while the length reaches their limit. For 150 seconds ago, 150 passes 60
    // but not 3600, so the unit is the minute; -150 / 60 = -2.5 is cut to -2, two minutes ago.
    for (const auto& [limit, larger, largerSize] : {std::tuple {minute, UDAT_REL_UNIT_MINUTE, minute},
             std::tuple {hour, UDAT_REL_UNIT_HOUR, hour}, std::tuple {day, UDAT_REL_UNIT_DAY, day},
             std::tuple {week, UDAT_REL_UNIT_WEEK, week}, std::tuple {month, UDAT_REL_UNIT_MONTH, month},
             std::tuple {year, UDAT_REL_UNIT_YEAR, year}}) {
        if (length < limit)
            break;
        unit = larger;
        size = largerSize;
    }
    // A fraction of a second ago is cut to -0.0; adding 0.0 turns that into plain zero, so no
    // minus sign reaches the formatter.
    const double offset = std::trunc(seconds / size) + 0.0;
    const auto* formatter = formatterFor(icuLocaleName(QLocale().name().toStdString()));
    if (!formatter)
        return {};
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString text;
    formatter->format(offset, unit, text, status);
    if (U_FAILURE(status))
        return {};
    // ICU's buffer is UTF-16 like QString's and need not end in a null, hence the explicit length.
    // QString copies it, so the local text may go.
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

RelativeDateClock& RelativeDateClock::shared()
{
    // Made on the GUI thread and never destroyed, so no view outlives it.
    static auto* clock = new RelativeDateClock;
    return *clock;
}

RelativeDateClock::RelativeDateClock()
    : QObject(nullptr)
    , clock_([] { return std::chrono::system_clock::now(); })
    , timer_(startTimer(refreshInterval, &RelativeDateClock::refresh))
    , secondTimer_(startTimer(secondInterval, &RelativeDateClock::secondPassed))
{
}

// Creates the timer without starting it; connectNotify does that. After the last listener leaves,
// one more timeout passes without a signal and stops it.
QTimer* RelativeDateClock::startTimer(int interval, void (RelativeDateClock::*signal)())
{
    auto* timer = new QTimer(this);
    timer->setInterval(interval);
    connect(timer, &QTimer::timeout, this, [this, timer, signal] {
        // Stops once nothing listens any more (a notice of the last disconnection would come with
        // the connections locked).
        if (!isSignalConnected(QMetaMethod::fromSignal(signal)))
            timer->stop();
        else
            Q_EMIT(this->*signal)();
    });
    return timer;
}

Instant RelativeDateClock::now() const
{
    return clock_();
}

void RelativeDateClock::setClock(Clock clock)
{
    clock_ = std::move(clock);
    Q_EMIT refresh();
}

bool RelativeDateClock::countsSeconds(Instant when) const
{
    // The same limit at which relativeDateText moves to minutes, applied to past and future alike:
    // 59.9 seconds counts, 60 does not.
    return std::abs((when - now()).count()) < minute;
}

void RelativeDateClock::connectNotify(const QMetaMethod& signal)
{
    // A running timer is left alone, since starting it again would put off the next tick for those
    // already listening.
    if (signal == QMetaMethod::fromSignal(&RelativeDateClock::refresh) && !timer_->isActive())
        timer_->start();
    if (signal == QMetaMethod::fromSignal(&RelativeDateClock::secondPassed) && !secondTimer_->isActive())
        secondTimer_->start();
}

} // namespace vellory::app
