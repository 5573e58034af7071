#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <memory>

namespace vellory::app {

// One Vellory per user. The first start takes a lock and listens on a local socket, both in a
// private folder; a later start hands its vellory: URLs to it over that socket (or, with none, asks
// it to show its window) and ends. The first start reads each connection within limits: a line of
// at most 4 KiB per URL, a few URLs, two seconds; a connection that breaks them delivers nothing.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    enum class Role {
        // This process holds the lock and listens.
        first,
        // Another process holds it: hand over and end.
        second,
        // The folder is not private or the lock cannot be taken: run alone, without listening.
        alone,
    };

    static constexpr qsizetype maxURLBytes = 4096;
    static constexpr int maxURLsPerConnection = 16;
    static constexpr int readTimeoutMilliseconds = 2000;

    // $XDG_RUNTIME_DIR/vellory, else the preferences folder.
    static std::filesystem::path defaultFolder();

    explicit SingleInstance(std::filesystem::path folder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Checks the folder, takes the lock and, when first, starts listening. Call once, before the
    // library is opened or a port is bound.
    Role claim();
    // Why claim() gave `alone`, or why listening failed; empty otherwise.
    const QString& problem() const { return problem_; }

    // The arguments a second start passes on: vellory: URLs of at most 4 KiB, in order.
    static QStringList openableURLs(const QStringList& arguments);
    // Connects to the first instance and sends the URLs, or an empty request to show its window.
    // False when it cannot be reached in time.
    bool handOver(const QStringList& urls);

    QString socketPath() const;

Q_SIGNALS:
    void urlsReceived(const QStringList& urls);
    void activationRequested();

private:
    void acceptConnections();

    std::filesystem::path folder_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer server_;
    QString problem_;
};

} // namespace vellory::app
