#pragma once

#include <functional>
#include <stop_token>
#include <string_view>

namespace vellory {

// How far a long export has come, and the way another thread stops it. The export sheet shows the
// fraction and the phase while an export runs, and its Cancel button requests a stop on the token.
// A default value reports nowhere and never stops.
class ExportProgress {
public:
    using Callback = std::function<void(double fraction, std::string_view phase)>;

    ExportProgress() = default;
    ExportProgress(Callback callback, std::stop_token stop);

    // Tells the callback that the phase has reached the fraction (0 to 1) of this step.
    void report(double fraction, std::string_view phase) const;
    // Reports, then throws ExportError::cancelled when a stop was requested: the step between two
    // pieces of work, where stopping leaves nothing half done.
    void advance(double fraction, std::string_view phase) const;
    // Throws ExportError::cancelled when a stop was requested.
    void checkCancelled() const;
    bool cancelled() const { return stop_.stop_requested(); }

    // The progress of a step that covers [from, to] of this one: its fractions 0 to 1 are reported
    // as fractions of the whole.
    ExportProgress part(double from, double to) const;

private:
    Callback callback_;
    std::stop_token stop_;
    double from_ = 0;
    double to_ = 1;
};

} // namespace vellory
