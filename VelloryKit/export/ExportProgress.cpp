/*
 * Turns the fractions of nested steps into fractions of the whole export, and throws when a stop
 * was requested. Each object covers a range of the whole, and part narrows it.
 */
#include "export/ExportProgress.h"

#include "export/ExportError.h"

#include <algorithm>
#include <utility>

namespace vellory {

ExportProgress::ExportProgress(Callback callback, std::stop_token stop)
    : callback_(std::move(callback))
    , stop_(std::move(stop))
{
}

void ExportProgress::report(double fraction, std::string_view phase) const
{
    if (callback_)
        callback_(from_ + (to_ - from_) * std::clamp(fraction, 0.0, 1.0), phase);
}

void ExportProgress::advance(double fraction, std::string_view phase) const
{
    report(fraction, phase);
    checkCancelled();
}

void ExportProgress::checkCancelled() const
{
    if (stop_.stop_requested())
        throw ExportError::cancelled();
}

ExportProgress ExportProgress::part(double from, double to) const
{
    ExportProgress part = *this;
    // Both ends are worked out from this object's range, not the new one's: part(0.1, 0.6)
    // followed by part(0.5, 1) covers 0.35 to 0.6. The copy shares the callback and the stop
    // state.
    part.from_ = from_ + (to_ - from_) * from;
    part.to_ = from_ + (to_ - from_) * to;
    return part;
}

} // namespace vellory
