/*
 * Finds MPRIS media players on the D-Bus session bus, reads their properties, calls their methods
 * and passes their signals on to subscribers. startTrackingPlayers connects to owner changes,
 * ensurePlayerNamesRead then adds the players that were already there, and playerNames returns the
 * result. The name set, both tracking flags and the generation are shared between threads under
 * m_mutex. The handler map and the connected flags have no lock, so subscribing, unsubscribing and
 * starting or stopping tracking belong on the thread that receives the signals.
 */
#include "MprisSessionBus.h"

#include "utilities/Logger.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QMutexLocker>

KALVOR_DECLARE_LOGGER(log, "MprisSessionBus")

namespace {
const QString mprisPrefix = QStringLiteral("org.mpris.MediaPlayer2.");
const QString objectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString busService = QStringLiteral("org.freedesktop.DBus");
const QString busPath = QStringLiteral("/org/freedesktop/DBus");
const QString busInterface = QStringLiteral("org.freedesktop.DBus");

// Sorts a finished call into an outcome and an error text. The arguments are left alone, so a
// caller that needs them reads them from the message itself.
MediaPlayerReply replyFrom(const QDBusMessage& message)
{
    MediaPlayerReply reply;
    if (message.type() == QDBusMessage::ErrorMessage) {
        reply.error = message.errorName();
        // A refusal by the bus is kept apart from other errors so that callers can tell it from a
        // player that failed.
        reply.outcome = message.errorName() == QLatin1String("org.freedesktop.DBus.Error.AccessDenied")
                            ? MediaPlayerReply::Outcome::AccessDenied
                            : MediaPlayerReply::Outcome::Failed;
        return reply;
    }
    if (message.type() != QDBusMessage::ReplyMessage) {
        reply.error = QStringLiteral("no reply");
        return reply;
    }
    reply.outcome = MediaPlayerReply::Outcome::Answered;
    return reply;
}
} // namespace

MprisSessionBus::MprisSessionBus(QDBusConnection connection, QObject* parent)
    : QObject(parent)
    , m_connection(std::move(connection))
{ }

MprisSessionBus::~MprisSessionBus()
{
    // With the handlers gone first, the updateConnections call inside stopTrackingPlayers finds
    // nothing wanted and drops every signal connection.
    m_handlers.clear();
    stopTrackingPlayers();
}

QStringList MprisSessionBus::playerNames() const
{
    QMutexLocker lock(&m_mutex);
    QStringList names(m_names.cbegin(), m_names.cend());
    // A QSet has no stable order; sorting gives callers the same list for the same players.
    names.sort();
    return names;
}

void MprisSessionBus::startTrackingPlayers()
{
    {
        QMutexLocker lock(&m_mutex);
        // A second start keeps the names collected so far.
        if (m_tracking)
            return;
        m_tracking = true;
        m_namesRead = false;
        ++m_trackingGeneration;
        m_names.clear();
    }
    // Called after the lock is released, because updateConnections takes the same non-recursive
    // mutex and would deadlock.
    updateConnections();
}

void MprisSessionBus::stopTrackingPlayers()
{
    {
        QMutexLocker lock(&m_mutex);
        m_tracking = false;
        m_namesRead = false;
        // Makes a ListNames answer still on its way recognisable as stale. A read begun in
        // generation 1 that returns after a stop (2) and a new start (3) sees 1 != 3 and is
        // dropped.
        ++m_trackingGeneration;
        m_names.clear();
    }
    updateConnections();
}

// Blocks for at most the timeout, and does nothing when tracking is off or the names are already
// read. On an error m_namesRead stays false, so the next call tries again.
void MprisSessionBus::ensurePlayerNamesRead(int timeoutMs)
{
    quint64 generation = 0;
    {
        QMutexLocker lock(&m_mutex);
        if (!m_tracking || m_namesRead)
            return;
        generation = m_trackingGeneration;
    }
    // The mutex is not held from here until the answer is in, so playerNames and the owner slot
    // are not held up by a slow bus.
    const QDBusMessage request = QDBusMessage::createMethodCall(busService, busPath, busInterface, QStringLiteral("ListNames"));
    QDBusPendingReply<QStringList> pending = m_connection.asyncCall(request, timeoutMs);
    pending.waitForFinished();
    if (pending.isError()) {
        log().debug(QStringLiteral("Could not list the bus names: %1").arg(pending.error().name()));
        return;
    }
    QSet<QString> names;
    for (const QString& name : pending.value()) {
        // ListNames returns every name on the bus, including unique ones such as ":1.42";
        // "org.mpris.MediaPlayer2.foo" passes this test.
        if (name.startsWith(mprisPrefix))
            names.insert(name);
    }
    QMutexLocker lock(&m_mutex);
    if (generation != m_trackingGeneration)
        return;
    // Owners that changed while the list was on its way are already in the set: keep them.
    m_names.unite(names);
    m_namesRead = true;
}

// Fetches all properties of one interface with a single GetAll. The properties are filled in only
// for an Answered outcome; a reply of another shape is turned into Failed.
MediaPlayerReply MprisSessionBus::readProperties(const QString& busName, const QString& interface, int timeoutMs)
{
    QDBusMessage request = QDBusMessage::createMethodCall(busName, objectPath, propertiesInterface, QStringLiteral("GetAll"));
    request << interface;
    QDBusPendingCall pending = m_connection.asyncCall(request, timeoutMs);
    pending.waitForFinished();
    const QDBusMessage message = pending.reply();
    MediaPlayerReply reply = replyFrom(message);
    if (reply.outcome != MediaPlayerReply::Outcome::Answered)
        return reply;
    const QList<QVariant> arguments = message.arguments();
    // QtDBus hands over a dictionary as an undecoded QDBusArgument, so it must go through
    // plainValue before its type can be checked.
    const QVariant value = arguments.isEmpty() ? QVariant() : plainValue(arguments.first());
    if (arguments.size() != 1 || value.userType() != QMetaType::QVariantMap) {
        reply.outcome = MediaPlayerReply::Outcome::Failed;
        reply.error = QStringLiteral("wrong shape");
        return reply;
    }
    reply.properties = value.toMap();
    return reply;
}

// Reports whether the method was answered; values the method returns are not passed on.
MediaPlayerReply MprisSessionBus::call(const QString& busName, const QString& interface, const QString& method, int timeoutMs)
{
    const QDBusMessage request = QDBusMessage::createMethodCall(busName, objectPath, interface, method);
    QDBusPendingCall pending = m_connection.asyncCall(request, timeoutMs);
    pending.waitForFinished();
    return replyFrom(pending.reply());
}

int MprisSessionBus::subscribe(Signal signal, std::function<void()> handler)
{
    // Tokens count up from 1 and are not reused after unsubscribe, so an old token cannot remove a
    // newer handler.
    const int token = m_nextToken++;
    m_handlers.emplace(token, std::make_pair(signal, std::move(handler)));
    updateConnections();
    return token;
}

void MprisSessionBus::unsubscribe(int token)
{
    // An unknown or already removed token erases nothing and leaves the connections as they are.
    if (m_handlers.erase(token))
        updateConnections();
}

// Runs the handlers of one signal in the order they subscribed, since the map is sorted by token.
// Because of the copy, a handler removed during the round still runs in it, and one added waits
// for the next signal.
void MprisSessionBus::deliver(Signal signal)
{
    // A handler may unsubscribe (or subscribe) while it runs: call a copy.
    std::vector<std::function<void()>> handlers;
    for (const auto& [token, entry] : m_handlers) {
        if (entry.first == signal)
            handlers.push_back(entry.second);
    }
    for (const auto& handler : handlers)
        handler();
}

// Compares what the handlers and tracking need with what is connected, and changes only the
// difference. A failed connect leaves its flag false and a failed disconnect leaves it true, so
// the next call tries again.
void MprisSessionBus::updateConnections()
{
    bool wantsProperties = false, wantsSeeked = false, wantsOwners = false;
    for (const auto& [token, entry] : m_handlers) {
        wantsProperties |= entry.first == Signal::PlayerPropertiesChanged;
        wantsSeeked |= entry.first == Signal::Seeked;
        wantsOwners |= entry.first == Signal::PlayerNameOwnerChanged;
    }
    {
        QMutexLocker lock(&m_mutex);
        // Tracking needs owner changes even when nobody has subscribed to them.
        wantsOwners |= m_tracking;
    }
    // No service is named, so the signal is taken from any player. The extra argument makes the
    // bus match on the first signal argument, leaving out changes of other interfaces.
    // Disconnecting must repeat the same arguments to find the match.
    if (wantsProperties != m_propertiesConnected) {
        if (wantsProperties)
            m_propertiesConnected = m_connection.connect(QString(), objectPath, propertiesInterface, QStringLiteral("PropertiesChanged"),
                                                         {playerInterface}, QString(), this,
                                                         SLOT(onPropertiesChanged(QString, QVariantMap, QStringList)));
        else
            m_propertiesConnected = !m_connection.disconnect(QString(), objectPath, propertiesInterface,
                                                             QStringLiteral("PropertiesChanged"), {playerInterface}, QString(),
                                                             this, SLOT(onPropertiesChanged(QString, QVariantMap, QStringList)));
    }
    if (wantsSeeked != m_seekedConnected) {
        if (wantsSeeked)
            m_seekedConnected = m_connection.connect(QString(), objectPath, playerInterface, QStringLiteral("Seeked"), this,
                                                     SLOT(onSeeked(qlonglong)));
        else
            m_seekedConnected = !m_connection.disconnect(QString(), objectPath, playerInterface, QStringLiteral("Seeked"), this,
                                                         SLOT(onSeeked(qlonglong)));
    }
    if (wantsOwners != m_ownersConnected) {
        if (wantsOwners)
            m_ownersConnected = m_connection.connect(busService, busPath, busInterface, QStringLiteral("NameOwnerChanged"), this,
                                                     SLOT(onNameOwnerChanged(QString, QString, QString)));
        else
            m_ownersConnected = !m_connection.disconnect(busService, busPath, busInterface, QStringLiteral("NameOwnerChanged"),
                                                         this, SLOT(onNameOwnerChanged(QString, QString, QString)));
    }
}

// The changed values are not passed on: handlers learn only that something changed and have to
// read the properties again.
void MprisSessionBus::onPropertiesChanged(const QString& interface, const QVariantMap&, const QStringList&)
{
    if (interface == playerInterface)
        deliver(Signal::PlayerPropertiesChanged);
}

void MprisSessionBus::onSeeked(qlonglong)
{
    deliver(Signal::Seeked);
}

void MprisSessionBus::onNameOwnerChanged(const QString& name, const QString&, const QString& newOwner)
{
    if (!name.startsWith(mprisPrefix))
        return;
    {
        QMutexLocker lock(&m_mutex);
        if (m_tracking) {
            // An empty new owner means the name was given up. A name that passes from one owner to
            // another is inserted again, which changes nothing in the set.
            if (newOwner.isEmpty())
                m_names.remove(name);
            else
                m_names.insert(name);
        }
    }
    // Delivered after the set is updated and the lock released, so a handler can call playerNames
    // and see the new state without deadlocking.
    deliver(Signal::PlayerNameOwnerChanged);
}

QVariant MprisSessionBus::plainValue(const QVariant& value, int maxEntries, int maxDepth)
{
    if (value.userType() == qMetaTypeId<QDBusVariant>())
        return plainValue(value.value<QDBusVariant>().variant(), maxEntries, maxDepth);
    if (value.userType() == qMetaTypeId<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    if (value.userType() != qMetaTypeId<QDBusArgument>())
        return value;
    // Each container uses up one level. With maxDepth 1 a map keeps its strings, but an array
    // inside it arrives here with 0 and becomes an invalid value under its key.
    if (maxDepth <= 0)
        return {};
    // Must be const: QDBusArgument overloads beginMap, beginArray and their counterparts, and the
    // const versions are the ones that read.
    const QDBusArgument argument = value.value<QDBusArgument>();
    switch (argument.currentType()) {
    case QDBusArgument::MapType: {
        QVariantMap map;
        int entries = 0;
        argument.beginMap();
        while (!argument.atEnd()) {
            argument.beginMapEntry();
            // Key and value are read even past maxEntries, because reading is what moves the
            // argument forward; skipping them would keep atEnd from becoming true.
            const QVariant key = argument.asVariant();
            const QVariant entry = argument.asVariant();
            argument.endMapEntry();
            if (entries++ < maxEntries && key.canConvert<QString>())
                map.insert(key.toString(), plainValue(entry, maxEntries, maxDepth - 1));
        }
        argument.endMap();
        return map;
    }
    case QDBusArgument::ArrayType: {
        QVariantList list;
        argument.beginArray();
        while (!argument.atEnd()) {
            const QVariant entry = argument.asVariant();
            if (list.size() < maxEntries)
                list.append(plainValue(entry, maxEntries, maxDepth - 1));
        }
        argument.endArray();
        return list;
    }
    // Structures and other types end up here as an invalid value.
    default:
        return {};
    }
}
