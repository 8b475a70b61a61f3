/*
 * Carries a termination signal from the signal handler into the Qt event loop over a socket pair:
 * the handler writes the signal number as one byte to the first socket, and a notifier on the
 * second reads it back and emits terminationRequested.
 */
#include "UnixSignalWatcher.h"

#include "QuitDeadline.h"

#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int signalSockets[2] = {-1, -1};

void handleSignal(int number)
{
    QuitDeadline::signalled(number);
    const char byte = char(number);
    // Only async-signal-safe work here: hand the number to the event loop.
    [[maybe_unused]] auto written = ::write(signalSockets[0], &byte, 1);
}
}

UnixSignalWatcher::UnixSignalWatcher(QObject* parent)
    : QObject(parent)
{
    // The sockets must exist before the handlers that write to them are installed; without them
    // the constructor leaves the signals as they were.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalSockets) != 0)
        return;
    m_notifier = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        if (::read(signalSockets[1], &byte, 1) == 1)
            emit terminationRequested(int(byte));
    });
    struct sigaction action = {};
    action.sa_handler = handleSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(number, &action, nullptr);
}

UnixSignalWatcher::~UnixSignalWatcher()
{
    for (int number : {SIGTERM, SIGINT, SIGHUP})
        std::signal(number, SIG_DFL);
}
