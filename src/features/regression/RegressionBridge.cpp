#include "RegressionBridge.h"

#include "RegressionCommandParser.h"
#include "RegressionSnapshotWriter.h"
#include "platform/AppFolder.h"
#include "platform/Clock.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QWindow>
#include <unistd.h>

namespace {
constexpr int refusalsLoggedPerWindow = 10;
constexpr double refusalWindowSeconds = 1;
// Unique connection names are never reused while the bus runs, so an answer stays true; the
// table is only bounded so that a stream of short-lived senders cannot grow it.
constexpr int sendersRemembered = 64;
}

RegressionBridge::RegressionBridge(Options options, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_acceptedUserId(m_options.acceptedUserId.value_or(uint(::getuid())))
    , m_capture(m_options.scheduler)
{
    setAsyncCommandHandler(RegressionCommand::CaptureClipboardRegression,
        [this](const RegressionCommandParameters& parameters, Completion done) {
            QWindow* window = m_captureWindow ? m_captureWindow() : nullptr;
            m_capture.capture(window, m_options.folders.captureDirectory,
                parameters.draftTitle.value_or(QStringLiteral("capture")),
                [done](bool) { done(RegressionCommandOutcome::LeaveSnapshot); });
        });
}

RegressionBridge::~RegressionBridge()
{
    disconnectFromBus();
}

bool RegressionBridge::install()
{
    disconnectFromBus();
    m_queue.clear();
    ++m_generation;
    m_running = false;
    m_options.folders.clearArtifacts();
    QString error;
    if (!AppFolder::ensurePrivateFolder(m_options.folders.supportDirectory, &error)
        || !AppFolder::ensurePrivateFolder(m_options.folders.mediaDirectory, &error))
        m_log.warning(QStringLiteral("Regression folders not ready: %1").arg(error));

    m_listening = m_options.connection.isConnected()
        && m_options.connection.connect(QString(), QString(), QString::fromLatin1(interfaceName),
            QString::fromLatin1(memberName), this, SLOT(receive(QDBusMessage)));
    if (!m_listening)
        m_log.error(QStringLiteral("Regression channel cannot listen on the session bus: %1")
                        .arg(m_options.connection.lastError().message()));
    else
        m_log.info(QStringLiteral("Regression channel listening for %1.%2").arg(QLatin1String(interfaceName),
            QLatin1String(memberName)));
    m_installed = true;
    if (m_listening)
        lookUpBusOwner();
    publish();
    return m_listening;
}

void RegressionBridge::uninstall()
{
    disconnectFromBus();
    m_installed = false;
    m_queue.clear();
    ++m_generation;
    m_running = false;
    m_timeout.cancel();
    m_options.folders.clearArtifacts();
}

void RegressionBridge::disconnectFromBus()
{
    if (!m_listening)
        return;
    m_options.connection.disconnect(QString(), QString(), QString::fromLatin1(interfaceName),
        QString::fromLatin1(memberName), this, SLOT(receive(QDBusMessage)));
    m_listening = false;
}

void RegressionBridge::setCommandHandler(RegressionCommand command, Handler handler)
{
    m_asyncHandlers.remove(int(command));
    m_handlers.insert(int(command), std::move(handler));
}

void RegressionBridge::setAsyncCommandHandler(RegressionCommand command, AsyncHandler handler)
{
    m_handlers.remove(int(command));
    m_asyncHandlers.insert(int(command), std::move(handler));
}

void RegressionBridge::addSnapshotProvider(std::unique_ptr<RegressionSnapshotProvider> provider)
{
    if (provider)
        m_providers.push_back(std::move(provider));
}

void RegressionBridge::setCaptureWindow(std::function<QWindow*()> window)
{
    m_captureWindow = std::move(window);
}

RegressionSnapshot RegressionBridge::gather(const RegressionPublishContext& context) const
{
    RegressionSnapshot snapshot;
    for (const auto& provider : m_providers)
        provider->fill(snapshot, context);
    snapshot.updatedAt = double(m_options.clock.now().toMSecsSinceEpoch()) / 1000.0;
    return snapshot;
}

void RegressionBridge::publish(const RegressionPublishContext& context)
{
    if (!m_installed)
        return;
    QString error;
    if (RegressionSnapshotWriter::write(gather(context), m_options.folders.stateFile, &error)) {
        m_lastWriteError.clear();
        return;
    }
    // Every step publishes; say it once per distinct problem rather than at every step.
    if (error != m_lastWriteError)
        m_log.warning(QStringLiteral("Failed to write the regression state: %1").arg(error));
    m_lastWriteError = error;
}

void RegressionBridge::receive(const QDBusMessage& message)
{
    if (!m_installed)
        return;
    const RegressionCommandParser::Result parsed = RegressionCommandParser::parse(message);
    if (!parsed.request) {
        refuse(parsed.refusal);
        return;
    }
    const QString sender = message.service();
    if (sender.isEmpty()) {
        refuse(QStringLiteral("a command without a sender"));
        return;
    }
    const auto known = m_senders.constFind(sender);
    if (known != m_senders.constEnd() && *known == SenderState::Refused)
        return; // logged once when the sender was identified
    if (int(m_queue.size()) >= m_options.queueLimit) {
        refuse(QStringLiteral("%1: %2 commands are already waiting")
                   .arg(RegressionCommands::rawValue(parsed.request->command))
                   .arg(m_queue.size()));
        return;
    }
    m_queue.push_back({*parsed.request, sender});
    if (known == m_senders.constEnd())
        lookUpSender(sender);
    else
        scheduleDrain();
}

namespace {
QDBusMessage unixUserQuery(const QString& name)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("GetConnectionUnixUser"));
    call << name;
    return call;
}
}

void RegressionBridge::lookUpBusOwner()
{
    auto* watcher = new QDBusPendingCallWatcher(
        m_options.connection.asyncCall(unixUserQuery(QStringLiteral("org.freedesktop.DBus")),
            int(m_options.senderLookupTimeout * 1000)),
        this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<uint> reply = *call;
        m_busRunsAsAcceptedUser = !reply.isError() && reply.value() == m_acceptedUserId;
    });
}

void RegressionBridge::lookUpSender(const QString& sender)
{
    if (m_senders.size() >= sendersRemembered) {
        for (auto it = m_senders.begin(); it != m_senders.end();) {
            if (*it != SenderState::Checking)
                it = m_senders.erase(it);
            else
                ++it;
        }
    }
    m_senders.insert(sender, SenderState::Checking);
    auto* watcher = new QDBusPendingCallWatcher(
        m_options.connection.asyncCall(unixUserQuery(sender), int(m_options.senderLookupTimeout * 1000)), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, sender](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<uint> reply = *call;
        SenderState state = SenderState::Refused;
        const bool departed = reply.isError() && reply.error().name() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner");
        if (departed && m_busRunsAsAcceptedUser.value_or(false)) {
            state = SenderState::Accepted;
        } else if (departed) {
            m_log.warning(QStringLiteral("Ignored commands from %1: it left the bus before its user could be "
                                         "checked, and the bus may admit other users")
                              .arg(sender));
        } else if (reply.isError()) {
            m_log.warning(QStringLiteral("Ignored commands from %1: its user cannot be identified (%2)")
                              .arg(sender, reply.error().name()));
        } else if (reply.value() != m_acceptedUserId) {
            m_log.warning(QStringLiteral("Ignored commands from %1: sent by user %2, not by this user")
                              .arg(sender)
                              .arg(reply.value()));
        } else {
            state = SenderState::Accepted;
        }
        m_senders.insert(sender, state);
        scheduleDrain();
    });
}

void RegressionBridge::scheduleDrain()
{
    if (m_drainPosted)
        return;
    m_drainPosted = true;
    m_options.scheduler.post(this, [this] {
        m_drainPosted = false;
        drain();
    });
}

// One command per event-loop turn, so a long queue never starves painting and input.
void RegressionBridge::drain()
{
    if (m_running || !m_installed)
        return;
    while (!m_queue.empty()) {
        const Queued head = m_queue.front();
        const SenderState state = m_senders.value(head.sender, SenderState::Refused);
        if (state == SenderState::Checking)
            return; // the lookup's answer drains again
        m_queue.pop_front();
        if (state == SenderState::Refused)
            continue;
        run(head.request);
        return;
    }
}

void RegressionBridge::run(const RegressionCommandRequest& request)
{
    m_running = true;
    m_runningCommand = request.command;
    const quint64 generation = ++m_generation;
    m_timeout = m_options.scheduler.after(m_options.commandTimeout, this, [this, generation] {
        m_log.warning(QStringLiteral("Gave up waiting for %1 after %2 s")
                          .arg(RegressionCommands::rawValue(m_runningCommand))
                          .arg(m_options.commandTimeout));
        finish(generation, RegressionCommandOutcome::LeaveSnapshot);
    });
    const int key = int(request.command);
    if (const auto it = m_asyncHandlers.constFind(key); it != m_asyncHandlers.constEnd()) {
        const AsyncHandler handler = *it; // the handler may replace itself while it runs
        QPointer<RegressionBridge> self(this);
        handler(request.parameters, [self, generation](RegressionCommandOutcome outcome) {
            if (self)
                self->finish(generation, outcome);
        });
        return;
    }
    RegressionCommandOutcome outcome = RegressionCommandOutcome::Publish;
    if (const auto it = m_handlers.constFind(key); it != m_handlers.constEnd()) {
        const Handler handler = *it;
        outcome = handler(request.parameters);
    }
    finish(generation, outcome);
}

void RegressionBridge::finish(quint64 generation, RegressionCommandOutcome outcome)
{
    if (!m_running || generation != m_generation)
        return;
    m_running = false;
    m_timeout.cancel();
    if (outcome == RegressionCommandOutcome::Publish)
        publish();
    emit commandFinished(m_runningCommand, outcome);
    scheduleDrain();
}

void RegressionBridge::refuse(const QString& reason)
{
    if (!m_refusalWindow.isActive()) {
        m_refusalsInWindow = 0;
        m_refusalWindow = m_options.scheduler.after(refusalWindowSeconds, this, [this] {
            if (m_suppressedRefusals > 0)
                m_log.warning(QStringLiteral("Refused %1 more regression commands").arg(m_suppressedRefusals));
            m_suppressedRefusals = 0;
            m_refusalsInWindow = 0;
        });
    }
    if (m_refusalsInWindow < refusalsLoggedPerWindow) {
        ++m_refusalsInWindow;
        m_log.warning(QStringLiteral("Refused regression command: %1").arg(reason));
    } else {
        ++m_suppressedRefusals;
    }
}
