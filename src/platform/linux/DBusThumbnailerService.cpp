/*
 * Asks the desktop's thumbnailer over the session bus to make a thumbnail, and blocks a worker
 * thread until it is done, fails, is cancelled or runs out of time. What the service offers is
 * queried first and kept after a success. Each request then subscribes to the service's signals,
 * queues one file and runs a local event loop in which the replies are collected. One deadline
 * spans these steps, and shutDown() makes running and later requests return false.
 */
#include "DBusThumbnailerService.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace {
const QString service = QStringLiteral("org.freedesktop.thumbnails.Thumbnailer1");
const QString path = QStringLiteral("/org/freedesktop/thumbnails/Thumbnailer1");
const QString interface = QStringLiteral("org.freedesktop.thumbnails.Thumbnailer1");

// Ties the three signal subscriptions to a scope. It must be declared after the replies object it
// refers to, so that it is destroyed first and disconnects while that object still exists.
struct SignalConnections {
    QDBusConnection bus;
    DBusThumbnailerReplies& replies;
    bool connected = false;

    SignalConnections(QDBusConnection connection, DBusThumbnailerReplies& r)
        : bus(std::move(connection))
        , replies(r)
    {
        // Connecting stops at the first failure and leaves `connected` false; the destructor
        // disconnects all three either way.
        connected = bus.connect(service, path, interface, QStringLiteral("Ready"), &replies, SLOT(ready(uint, QStringList)))
                    && bus.connect(service, path, interface, QStringLiteral("Error"), &replies,
                                   SLOT(error(uint, QStringList, int, QString)))
                    && bus.connect(service, path, interface, QStringLiteral("Finished"), &replies, SLOT(finished(uint)));
    }
    ~SignalConnections()
    {
        bus.disconnect(service, path, interface, QStringLiteral("Ready"), &replies, SLOT(ready(uint, QStringList)));
        bus.disconnect(service, path, interface, QStringLiteral("Error"), &replies, SLOT(error(uint, QStringList, int, QString)));
        bus.disconnect(service, path, interface, QStringLiteral("Finished"), &replies, SLOT(finished(uint)));
    }
};
} // namespace

// Handles are recorded as they come, since the request's own handle is known only once Queue has
// returned.
void DBusThumbnailerReplies::ready(uint h, const QStringList&) { readyHandles.append(h); }

void DBusThumbnailerReplies::error(uint h, const QStringList&, int, const QString&) { failedHandles.append(h); }

void DBusThumbnailerReplies::finished(uint h) { finishedHandles.append(h); }

std::optional<DBusThumbnailerService::Offer> DBusThumbnailerService::offer(const QDBusConnection& bus, int timeoutMs)
{
    // The lock is held across both bus calls, so a thread arriving meanwhile waits and can reuse
    // the answer. Failures are not kept, so the next request asks again.
    QMutexLocker lock(&m_offerLock);
    if (m_offer)
        return m_offer;
    // Asking for the flavours starts an activatable service; no service answers an error.
    const QDBusMessage flavors =
        bus.call(QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("GetFlavors")), QDBus::Block, timeoutMs);
    if (flavors.type() != QDBusMessage::ReplyMessage || flavors.arguments().isEmpty())
        return std::nullopt;
    const QDBusMessage supported =
        bus.call(QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("GetSupported")), QDBus::Block, timeoutMs);
    if (supported.type() != QDBusMessage::ReplyMessage || supported.arguments().size() < 2)
        return std::nullopt;
    // Pairs of (URI scheme, type): only local files are asked for.
    const QStringList schemes = supported.arguments().at(0).toStringList();
    const QStringList types = supported.arguments().at(1).toStringList();
    Offer made{flavors.arguments().constFirst().toStringList(), {}};
    // The two lists are read in parallel, up to the shorter one. Schemes file, http, file with
    // types image/png, image/gif, image/jpeg give image/png and image/jpeg.
    for (qsizetype i = 0; i < std::min(schemes.size(), types.size()); ++i) {
        if (schemes.at(i) == QLatin1String("file"))
            made.mimeTypes.append(types.at(i));
    }
    m_offer = made;
    return m_offer;
}

bool DBusThumbnailerService::makeThumbnail(const QUrl& uri, const QStringList& mimeTypes, int pixelSize,
                                           std::chrono::milliseconds timeout, const std::function<bool()>& cancelled)
{
    // The application's main thread is refused, because the wait below would block it for up to
    // the whole timeout.
    if (m_shutDown.load() || !uri.isValid() || mimeTypes.isEmpty()
        || (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread()))
        return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDeadlineTimer deadline(timeout);
    // Each step gets what is left of the one deadline, but at least 1 ms: with 5000 ms allowed and
    // 4990 used it gets 10, and once time is up it gets 1.
    const auto remainingMs = [&deadline] { return int(std::max<qint64>(1, deadline.remainingTime())); };

    const std::optional<Offer> offered = offer(bus, remainingMs());
    if (!offered)
        return false;
    const QString flavor = flavorFor(offered->flavors, pixelSize);
    const QString mimeType = supportedName(mimeTypes, offered->mimeTypes);
    // Checked again here because the calls behind the offer may have used up the time, or a quit
    // may have come meanwhile.
    if (flavor.isEmpty() || mimeType.isEmpty() || m_shutDown.load() || deadline.hasExpired())
        return false;

    DBusThumbnailerReplies replies;
    // Subscribing comes before Queue is sent, so that a service that finishes quickly cannot
    // signal unheard.
    const SignalConnections connections(bus, replies);
    if (!connections.connected)
        return false;
    QDBusMessage queue = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Queue"));
    // Addresses and types are parallel lists, here with one entry each.
    queue << QStringList{QString::fromUtf8(uri.toEncoded())} << QStringList{mimeType} << flavor << QStringLiteral("default") << uint(0);
    const QDBusMessage queued = bus.call(queue, QDBus::Block, remainingMs());
    if (queued.type() != QDBusMessage::ReplyMessage || queued.arguments().isEmpty())
        return false;
    replies.handle = queued.arguments().constFirst().toUInt();
    replies.handleKnown = true;

    // The answers reach this thread as events: taken in short turns, so that a quit or a
    // cancellation ends the wait.
    QEventLoop loop;
    QTimer turn;
    // The repeating timer wakes the loop every 50 ms. Without it, WaitForMoreEvents could sleep
    // until a signal came, and the deadline, a quit or a cancellation would go unnoticed.
    turn.start(50);
    const auto isCancelled = [&cancelled] { return cancelled && cancelled(); };
    while (!replies.settled() && !deadline.hasExpired() && !m_shutDown.load() && !isCancelled())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    if (!replies.settled()) {
        // Given up on: the service need not make what nobody waits for any more.
        QDBusMessage dequeue = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Dequeue"));
        dequeue << replies.handle;
        // Sent without waiting for a reply, so giving up costs no further time.
        bus.send(dequeue);
        return false;
    }
    // A quit during the wait turns even a finished thumbnail into false.
    return replies.succeeded() && !m_shutDown.load();
}

// The flag is never reset here. A waiting request sees it at its next turn, but a bus call already
// blocking runs to its reply or timeout first.
void DBusThumbnailerService::shutDown() { m_shutDown.store(true); }
