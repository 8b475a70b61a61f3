/*
 * Lets one process at a time use a data folder and gives later launches a way to reach it. claim
 * takes the folder's lock file and only then builds the object, which registers itself and a name
 * derived from the folder on the session bus. When claim fails with a known holder, the caller can
 * use forward, which derives the same name and calls Open there; Open checks the request and emits
 * openRequested. The lock alone decides who owns the folder, so a missing bus costs reachability
 * but does not stop the instance.
 */
#include "SingleInstance.h"

#include "platform/AppFolder.h"

#include <QCryptographicHash>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>

namespace {
// The folder as the same text whichever way it was written (a trailing slash, a link).
QString canonicalFolder(const QString& folder)
{
    // canonicalFilePath is empty for a path that does not exist, and the cleaned absolute path is
    // used then. claim makes sure of the folder before the name is computed, so links are resolved
    // by that time.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return QDir::cleanPath(canonical.isEmpty() ? QDir(folder).absolutePath() : canonical);
}
} // namespace

QString SingleInstance::serviceName(const QString& folder)
{
    const QByteArray digest = QCryptographicHash::hash(canonicalFolder(folder).toUtf8(), QCryptographicHash::Sha256);
    // A bus name's elements may not start with a digit: "f" leads the folder's digest.
    return QStringLiteral("kalvor.instance.f") + QString::fromLatin1(digest.toHex().left(24));
}

QString SingleInstance::requestName(Request request)
{
    // These texts travel between processes: if one changes, a running instance of another build no
    // longer understands it.
    switch (request) {
    case Request::Island:
        return QStringLiteral("island");
    case Request::Settings:
        return QStringLiteral("settings");
    case Request::PermissionsSetup:
        return QStringLiteral("permissions-setup");
    }
    return QStringLiteral("island");
}

std::optional<SingleInstance::Request> SingleInstance::requestNamed(const QString& name)
{
    // A new request must be added to this list too, or Open will ignore it.
    for (const Request request : {Request::Island, Request::Settings, Request::PermissionsSetup}) {
        if (requestName(request) == name)
            return request;
    }
    return std::nullopt;
}

std::unique_ptr<SingleInstance> SingleInstance::claim(const QString& folder, QDBusConnection bus, qint64* holder, QString* error)
{
    // Zero tells the caller that no holder is known, which is also the result when the folder
    // itself cannot be prepared.
    if (holder)
        *holder = 0;
    if (!AppFolder::ensurePrivateFolder(folder, error))
        return nullptr;
    auto lock = std::make_unique<QLockFile>(QDir(folder).filePath(QString::fromLatin1(lockFileName)));
    // Held for the whole run: only a holder that has died makes the lock stale, never its age.
    lock->setStaleLockTime(0);
    // A wait of 0 means a single attempt, so a later launch learns at once that the folder is
    // taken.
    if (!lock->tryLock(0)) {
        qint64 pid = 0;
        QString host;
        QString application;
        lock->getLockInfo(&pid, &host, &application);
        if (holder)
            *holder = pid;
        // LockFailedError means another process holds the lock; the other errors are reported as
        // trouble with the file itself.
        if (error) {
            *error = lock->error() == QLockFile::LockFailedError
                         ? QStringLiteral("Kalvor is already running with this data folder (process %1); two instances "
                                          "must not share it")
                               .arg(pid)
                         : QStringLiteral("the lock file in %1 cannot be written").arg(folder);
        }
        return nullptr;
    }
    AppFolder::makePrivateFile(lock->fileName());
    // The constructor is private, so std::make_unique cannot call it.
    return std::unique_ptr<SingleInstance>(new SingleInstance(std::move(lock), std::move(bus), folder));
}

SingleInstance::SingleInstance(std::unique_ptr<QLockFile> lock, QDBusConnection bus, const QString& folder)
    : m_lock(std::move(lock))
    , m_bus(std::move(bus))
    , m_serviceName(serviceName(folder))
{
    if (!m_bus.isConnected()) {
        m_log.warning(QStringLiteral("No session bus: a later launch cannot reach this one"));
        return;
    }
    // The object is registered before the name, so a caller that finds the name also finds Open
    // behind it.
    if (!m_bus.registerObject(QString::fromLatin1(objectPath), this, QDBusConnection::ExportScriptableSlots)) {
        m_log.warning(QStringLiteral("A later launch cannot reach this one: %1 is taken").arg(QLatin1String(objectPath)));
        return;
    }
    m_ownsName = m_bus.interface()->registerService(m_serviceName, QDBusConnectionInterface::DontQueueService,
                                                    QDBusConnectionInterface::DontAllowReplacement)
                 == QDBusConnectionInterface::ServiceRegistered;
    if (!m_ownsName)
        m_log.warning(QStringLiteral("A later launch cannot reach this one: %1 is taken").arg(m_serviceName));
}

SingleInstance::~SingleInstance()
{
    // This body runs before m_lock is destroyed, so the name is given up while the folder is still
    // locked.
    if (m_bus.isConnected()) {
        if (m_ownsName)
            m_bus.interface()->unregisterService(m_serviceName);
        m_bus.unregisterObject(QString::fromLatin1(objectPath));
    }
}

bool SingleInstance::forward(const QString& folder, QDBusConnection bus, Request request, const QString& section, QString* error,
                             int timeoutMilliseconds)
{
    if (!bus.isConnected()) {
        if (error)
            *error = QStringLiteral("no session bus");
        return false;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(serviceName(folder), QString::fromLatin1(objectPath),
                                                       QString::fromLatin1(interfaceName), QStringLiteral("Open"));
    call << requestName(request) << section;
    // Blocks this thread until the answer or the timeout; a timeout comes back as an error
    // message, not as a reply.
    const QDBusMessage reply = bus.call(call, QDBus::Block, timeoutMilliseconds);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return true;
    if (error)
        *error = reply.errorMessage();
    return false;
}

void SingleInstance::Open(const QString& request, const QString& section)
{
    const std::optional<Request> known = requestNamed(request);
    if (!known) {
        m_log.warning(QStringLiteral("A later launch asked for something unknown; ignored"));
        return;
    }
    m_log.info(QStringLiteral("A later launch asked for %1").arg(requestName(*known)));
    // A settings section is a title of a few words at most.
    emit openRequested(*known, section.left(64));
}
