/*
 * Keeps one running instance per folder and lets later starts pass their URLs to it over a local
 * socket. claim checks the folder, takes the lock and only then listens; a start that gets
 * Role::second can call handOver, which sends each URL as a line. On the listening side every
 * connection gets its own Reader, which gathers lines until the sender disconnects and then emits
 * urlsReceived, or activationRequested if no URL was kept.
 */
#include "window/SingleInstance.h"

#include "platform/files/AtomicFile.h"
#include "platform/files/FileError.h"
#include "platform/files/Paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include <cstdlib>

namespace vellory::app {

namespace {

constexpr int handOverTimeoutMilliseconds = 3000;
// The extra byte for each URL is its newline.
constexpr qsizetype maxConnectionBytes
    = SingleInstance::maxURLsPerConnection * (SingleInstance::maxURLBytes + 1);

bool isVelloryURL(const QString& text)
{
    return text.startsWith(QStringLiteral("vellory:"), Qt::CaseInsensitive);
}

// The folder must be a real folder of ours that no one else can enter: the socket in it accepts
// whatever connects.
QString checkPrivateFolder(const std::filesystem::path& folder)
{
    try {
        ensureFolder(folder, 0700);
    } catch (const FileError& error) {
        return QString::fromStdString(error.message());
    }
    struct stat status { };
    // lstat does not follow a symbolic link, so a link to a folder is refused too.
    if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::getuid())
        return QStringLiteral("The folder %1 is not a folder of this user.")
            .arg(QString::fromStdString(folder.string()));
    // Mode 0755 leaves 0055 under this mask and is tightened to 0700; a folder already at 0700 is
    // left alone.
    if ((status.st_mode & 0077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
        return QStringLiteral("The folder %1 cannot be made private.")
            .arg(QString::fromStdString(folder.string()));
    return {};
}

// Reads one connection of a later start: complete lines, each a URL, within the limits.
class Reader : public QObject {
public:
    Reader(QLocalSocket* socket, SingleInstance* instance)
        : QObject(instance)
        , socket_(socket)
        , instance_(instance)
    {
        socket_->setParent(this);
        socket_->setReadBufferSize(SingleInstance::maxURLBytes + 1);
        connect(socket_, &QLocalSocket::readyRead, this, &Reader::read);
        connect(socket_, &QLocalSocket::disconnected, this, &Reader::finish);
        QTimer::singleShot(SingleInstance::readTimeoutMilliseconds, this, &Reader::drop);
        // Data or the disconnection may have come before the signals were connected, so both are
        // checked once by hand.
        read();
        if (socket_->state() == QLocalSocket::UnconnectedState)
            finish();
    }

private:
    void read()
    {
        if (done_)
            return;
        while (socket_->bytesAvailable() > 0) {
            const auto chunk = socket_->read(SingleInstance::maxURLBytes + 1);
            received_ += chunk.size();
            buffer_ += chunk;
            // received_ also counts lines already taken out of the buffer, so it bounds the whole
            // connection.
            if (received_ > maxConnectionBytes)
                return drop();
            // A chunk may hold several lines or part of one; the unfinished rest waits in buffer_
            // for the next chunk.
            for (qsizetype end; (end = buffer_.indexOf('\n')) >= 0;) {
                const auto line = QString::fromUtf8(buffer_.first(end));
                buffer_.remove(0, end + 1);
                if (++lines_ > SingleInstance::maxURLsPerConnection)
                    return drop();
                // Other lines are skipped without ending the connection, but they still count
                // towards the line limit.
                if (isVelloryURL(line) && end <= SingleInstance::maxURLBytes)
                    urls_.append(line);
            }
            // An unfinished line already over the limit can only grow, so there is no point in
            // waiting for its end.
            if (buffer_.size() > SingleInstance::maxURLBytes)
                return drop();
        }
    }

    void finish()
    {
        if (done_)
            return;
        // Bytes may still be unread at the disconnection. Reading them can drop the connection,
        // hence the second check of done_. A last line without a newline is ignored.
        read();
        if (done_)
            return;
        done_ = true;
        if (urls_.isEmpty())
            Q_EMIT instance_->activationRequested();
        else
            Q_EMIT instance_->urlsReceived(urls_);
        deleteLater();
    }

    void drop()
    {
        if (done_)
            return;
        // Set before abort, which can emit disconnected at once and so call finish.
        done_ = true;
        socket_->abort();
        // Deletion waits for the event loop, because this may run inside a signal of the socket,
        // which is a child of the reader.
        deleteLater();
    }

    QLocalSocket* socket_;
    SingleInstance* instance_;
    QByteArray buffer_;
    QStringList urls_;
    qsizetype received_ = 0;
    int lines_ = 0;
    bool done_ = false;
};

} // namespace

std::filesystem::path SingleInstance::defaultFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // An unset, empty or relative value falls back to the configuration folder.
    if (runtime != nullptr && *runtime == '/')
        return std::filesystem::path(runtime) / "vellory";
    return paths::configFolder();
}

SingleInstance::SingleInstance(std::filesystem::path folder, QObject* parent)
    : QObject(parent)
    , folder_(std::move(folder))
{
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    server_.setMaxPendingConnections(8);
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::socketPath() const
{
    return QString::fromStdString((folder_ / "instance.socket").string());
}

SingleInstance::Role SingleInstance::claim()
{
    problem_ = checkPrivateFolder(folder_);
    // Without a private folder there is neither lock nor socket: the start runs alone and problem_
    // says why.
    if (!problem_.isEmpty())
        return Role::alone;
    lock_ = std::make_unique<QLockFile>(QString::fromStdString((folder_ / "instance.lock").string()));
    // Only a lock whose process has ended is stale, however old it is.
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(0)) {
        // This error means another process holds the lock; other errors say nothing about a first
        // instance, so the start goes on alone.
        if (lock_->error() == QLockFile::LockFailedError)
            return Role::second;
        problem_
            = QStringLiteral("The lock in %1 cannot be taken.").arg(QString::fromStdString(folder_.string()));
        return Role::alone;
    }
    // A socket file left by a crash would make listen fail. Holding the lock shows that no running
    // instance owns it.
    QLocalServer::removeServer(socketPath());
    // A failure to listen still leaves this start first, as it holds the lock; only problem_
    // records it.
    if (!server_.listen(socketPath()))
        problem_ = QStringLiteral("Later starts cannot reach this one: %1").arg(server_.errorString());
    return Role::first;
}

QStringList SingleInstance::openableURLs(const QStringList& arguments)
{
    QStringList urls;
    for (const auto& argument : arguments) {
        // A newline inside an argument would split it into two lines at the reader.
        if (isVelloryURL(argument) && argument.toUtf8().size() <= maxURLBytes && !argument.contains(u'\n'))
            urls.append(argument);
    }
    return urls;
}

bool SingleInstance::handOver(const QStringList& urls)
{
    // One deadline covers connecting, writing and disconnecting together. With no URLs, the bare
    // connection asks the first instance to activate.
    QDeadlineTimer deadline(handOverTimeoutMilliseconds);
    QLocalSocket socket;
    // The first start listens a moment after taking the lock: try again until the deadline.
    for (;;) {
        socket.connectToServer(socketPath());
        if (socket.waitForConnected(static_cast<int>(deadline.remainingTime())))
            break;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    for (const auto& url : urls)
        socket.write(url.toUtf8() + '\n');
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime())))
            return false;
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(static_cast<int>(deadline.remainingTime()));
    // True means the bytes were written, not that the first instance has acted on them.
    return true;
}

void SingleInstance::acceptConnections()
{
    // One signal may stand for several waiting connections, so the queue is emptied. Each reader
    // deletes itself when done.
    while (auto* socket = server_.nextPendingConnection())
        new Reader(socket, this);
}

} // namespace vellory::app
