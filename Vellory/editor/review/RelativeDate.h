#pragma once

#include "model/time/Instant.h"

#include <QObject>
#include <QString>

#include <functional>

class QTimer;

namespace vellory::app {

// When something happened, relative to now, as the author's locale says it, with the named forms
// where it has them: "now", "3 minutes ago", "yesterday", "last week", "in 2 hours". The largest
// unit that is not zero is used (seconds, minutes, hours, days, weeks, months, years), counted in
// whole units of elapsed time. Without a language (the C locale) it is said in English.
QString relativeDateText(Instant when, Instant now);

// The clock relative dates on screen are measured against, and the signals to say them again:
// `refresh` fires every half minute while something listens (and only then), so "1 minute ago"
// becomes "2 minutes ago" on its own, and `secondPassed` every second while something listens, for
// a date under a minute old, which counts its seconds.
// Tests replace the clock; replacing it refreshes at once.
class RelativeDateClock : public QObject {
    Q_OBJECT

public:
    using Clock = std::function<Instant()>;

    static RelativeDateClock& shared();

    Instant now() const;
    void setClock(Clock clock);

    // Whether a date said now is still counted in seconds, and so wants `secondPassed`.
    bool countsSeconds(Instant when) const;

Q_SIGNALS:
    void refresh();
    void secondPassed();

protected:
    void connectNotify(const QMetaMethod& signal) override;

private:
    RelativeDateClock();

    // Each timer stops once its signal has no listener left.
    QTimer* startTimer(int interval, void (RelativeDateClock::*signal)());

    Clock clock_;
    QTimer* timer_;
    QTimer* secondTimer_;
};

} // namespace vellory::app
