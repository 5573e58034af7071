#pragma once

#include "export/ExportProgress.h"
#include "export/Exporter.h"

#include <QObject>
#include <QString>

#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>

namespace vellory::app {

// One export written on a thread of its own, so that the window keeps drawing while a long book is
// laid out: how far it has come can be read at any time, stop() asks it to end (the target then
// keeps its old contents), and its end is announced on the thread the run lives on.
class ExportRun : public QObject {
    Q_OBJECT

public:
    // Writes the export from values it owns, reporting to the progress and heeding its stop.
    using Write = std::function<Exporter::Written(const ExportProgress& progress)>;

    struct Outcome {
        std::optional<Exporter::Written> written;
        // The failure's message; none on success and after a stop.
        std::optional<std::string> error;
        bool stopped = false;
    };

    explicit ExportRun(Write write, QObject* parent = nullptr);
    // Stops the export and waits for it; nothing is announced then.
    ~ExportRun() override;

    // Asks the export to stop; it ends at its next step, announcing a stopped outcome.
    void stop();
    // Blocks until the export's thread has ended.
    void wait();

    double fraction() const;
    QString phase() const;

Q_SIGNALS:
    void finished(const ExportRun::Outcome& outcome);

private:
    void report(double fraction, std::string_view phase);

    mutable std::mutex mutex_;
    double fraction_ = 0;
    std::string_view phase_;
    std::stop_source stop_;
    std::jthread thread_; // last: joined before the rest goes
};

} // namespace vellory::app
