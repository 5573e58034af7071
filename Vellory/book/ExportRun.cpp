/*
 * Runs an export on a worker thread and turns its result, stop or exception into one Outcome. The
 * worker writes fraction and phase under the mutex for other threads to read, and a stop travels
 * through stop_, whose token the progress holds.
 */
#include "book/ExportRun.h"

#include "export/ExportError.h"

#include <exception>

namespace vellory::app {

ExportRun::ExportRun(Write write, QObject* parent)
    : QObject(parent)
{
    const ExportProgress progress(
        [this](double fraction, std::string_view phase) { report(fraction, phase); }, stop_.get_token());
    thread_ = std::jthread([this, write = std::move(write), progress] {
        Outcome outcome;
        try {
            outcome.written = write(progress);
        } catch (const ExportError& error) {
            if (error.kind() == ExportError::Kind::cancelled)
                outcome.stopped = true;
            else
                outcome.error = error.message();
        } catch (const std::exception& error) {
            outcome.error = error.what();
        }
        // Queued to the run's own thread, so finished waits for that thread's event loop: a caller
        // there can connect after constructing, and a run destroyed first drops the pending call.
        QMetaObject::invokeMethod(
            this, [this, outcome = std::move(outcome)] { Q_EMIT finished(outcome); }, Qt::QueuedConnection);
    });
}

ExportRun::~ExportRun()
{
    stop();
    wait();
}

void ExportRun::stop()
{
    stop_.request_stop();
}

void ExportRun::wait()
{
    if (thread_.joinable())
        thread_.join();
}

double ExportRun::fraction() const
{
    const std::scoped_lock lock(mutex_);
    return fraction_;
}

QString ExportRun::phase() const
{
    const std::scoped_lock lock(mutex_);
    return QString::fromUtf8(phase_.data(), static_cast<qsizetype>(phase_.size()));
}

void ExportRun::report(double fraction, std::string_view phase)
{
    const std::scoped_lock lock(mutex_);
    fraction_ = fraction;
    // Only a view is kept, so the phase text must outlive its last read.
    phase_ = phase;
}

} // namespace vellory::app
