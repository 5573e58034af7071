/*
 * Turns SIGTERM and SIGINT into a queued quit by way of a socket pair. The handler writes to
 * fds_[0], and the notifier on fds_[1] calls drain, which empties the socket and emits
 * quitRequested. The QCoreApplication must exist first, since the constructor connects to it.
 */
#include "window/QuitSignals.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <stdexcept>

namespace vellory::app {

namespace {

volatile std::sig_atomic_t writeEnd = -1;

void onSignal(int)
{
    // write may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    const char byte = 1;
    if (writeEnd >= 0) [[maybe_unused]]
        auto written = ::write(writeEnd, &byte, 1);
    errno = saved;
}

} // namespace

QuitSignals::QuitSignals(QObject* parent)
    : QObject(parent)
{
    // Non-blocking at both ends: a full buffer cannot stall the handler, and the loop in drain
    // ends once nothing is left.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds_) != 0)
        throw std::runtime_error("The quit signals cannot be watched: no socket pair.");
    writeEnd = fds_[0];
    notifier_ = new QSocketNotifier(fds_[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &QuitSignals::drain);
    connect(this, &QuitSignals::quitRequested, QCoreApplication::instance(), &QCoreApplication::quit,
        Qt::QueuedConnection);

    struct sigaction action { };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

QuitSignals::~QuitSignals()
{
    // The default actions come back before the sockets close, so no later signal writes to a
    // closed descriptor.
    struct sigaction action { };
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    writeEnd = -1;
    ::close(fds_[0]);
    ::close(fds_[1]);
}

void QuitSignals::drain()
{
    char bytes[16];
    while (::read(fds_[1], bytes, sizeof bytes) > 0) { }
    Q_EMIT quitRequested();
}

} // namespace vellory::app
