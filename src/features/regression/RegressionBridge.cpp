/*
 * Takes regression commands from the session bus and runs them one at a time on the bridge's
 * thread. Signals arrive at receive() directly and method calls through CallTarget; receive()
 * parses them, has the sender's user id checked once and queues them. drain() starts the command
 * at the head, run() calls its handler, and finish() publishes the state file, answers the caller
 * and schedules the next drain. A generation number ties each completion to its run, so one that
 * arrives after a timeout, a restart or a close is ignored. Nothing is accepted before install()
 * or after uninstall().
 */
#include "RegressionBridge.h"

#include "RegressionCommandParser.h"
#include "RegressionSnapshotWriter.h"
#include "RegressionTrace.h"
#include "platform/AppFolder.h"
#include "platform/Clock.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVirtualObject>
#include <QWindow>
#include <unistd.h>

namespace {
constexpr int refusalsLoggedPerWindow = 10;
constexpr double refusalWindowSeconds = 1;
// Unique connection names are never reused while the bus runs, so an answer stays true; the
// table is only bounded so that a stream of short-lived senders cannot grow it.
constexpr int sendersRemembered = 64;
const QString refusedError = QStringLiteral("kalvor.regression.Error.Refused");
}

// The object the method calls reach; it hands them to the bridge, which answers them.
class RegressionBridge::CallTarget final : public QDBusVirtualObject {
public:
    explicit CallTarget(RegressionBridge& bridge)
        : m_bridge(bridge)
    { }

    QString introspect(const QString&) const override
    {
        return QStringLiteral("<interface name=\"%1\"><method name=\"%2\"><arg name=\"command\" type=\"a{sv}\" "
                              "direction=\"in\"/></method></interface>")
            .arg(QLatin1String(interfaceName), QLatin1String(memberName));
    }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override
    {
        // Returning false leaves the message to QtDBus.
        if (message.type() != QDBusMessage::MethodCallMessage || message.interface() != QLatin1String(interfaceName)
            || message.member() != QLatin1String(memberName))
            return false;
        // Called on the bus's own thread: the bridge takes the call on its thread.
        RegressionTrace::mark("bus-received");
        // Without this QtDBus would send its own reply as soon as the handler returns, before the
        // command has run.
        message.setDelayedReply(true);
        // Queued with the bridge as context, so the call moves to the bridge's thread and is
        // dropped if the bridge is destroyed first.
        QMetaObject::invokeMethod(
            &m_bridge, [bridge = &m_bridge, message] { bridge->receive(message); },
            Qt::QueuedConnection);
        return true;
    }

private:
    RegressionBridge& m_bridge;
};

// Process 1234 gets the shared name followed by ".p1234"; the letter is needed because an element
// of a bus name may not begin with a digit.
QString RegressionBridge::serviceName(qint64 pid)
{
    return QStringLiteral("%1.p%2").arg(QLatin1String(sharedServiceName)).arg(pid);
}

RegressionBridge::RegressionBridge(Options options, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_acceptedUserId(m_options.acceptedUserId.value_or(uint(::getuid())))
    , m_capture(m_options.scheduler)
    , m_callTarget(std::make_unique<CallTarget>(*this))
{
    // Capturing finishes later through its callback, hence the asynchronous form. LeaveSnapshot
    // makes finish() answer without writing the state file again.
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
    // The connection holds a plain pointer to m_callTarget, so the object must be unregistered
    // before the members are destroyed.
    disconnectFromBus();
}

// May be called again to restart the channel: it first leaves the bus, answers what was waiting
// and moves the generation on, so a handler still at work from before cannot finish a new command.
// Folder trouble is only logged. The result tells whether the signal subscription succeeded, not
// whether the object or the names were registered.
bool RegressionBridge::install()
{
    disconnectFromBus();
    answerQueued(QStringLiteral("the channel was restarted"));
    ++m_generation;
    m_running = false;
    m_options.folders.clearArtifacts();
    QString error;
    if (!AppFolder::ensurePrivateFolder(m_options.folders.supportDirectory, &error)
        || !AppFolder::ensurePrivateFolder(m_options.folders.mediaDirectory, &error))
        m_log.warning(QStringLiteral("Regression folders not ready: %1").arg(error));

    // Empty service and path match any sender and any path, so only the interface and member
    // select the signal; who sent it is checked in receive().
    m_listening = m_options.connection.isConnected()
                  && m_options.connection.connect(QString(), QString(), QString::fromLatin1(interfaceName),
                                                  QString::fromLatin1(memberName), this, SLOT(receive(QDBusMessage)));
    if (!m_listening)
        m_log.error(QStringLiteral("Regression channel cannot listen on the session bus: %1")
                        .arg(m_options.connection.lastError().message()));
    else
        m_log.info(QStringLiteral("Regression channel listening for %1.%2").arg(QLatin1String(interfaceName), QLatin1String(memberName)));
    if (m_options.connection.isConnected()) {
        // Registered before the names, so a caller that waits for a name to appear does not get
        // ahead of the object.
        m_objectRegistered = m_options.connection.registerVirtualObject(QString::fromLatin1(objectPath),
                                                                        m_callTarget.get());
        if (!m_objectRegistered)
            m_log.error(QStringLiteral("Regression channel cannot answer calls at %1: the path is taken")
                            .arg(QLatin1String(objectPath)));
        // The shared name is a convenience for a single instance; the per-process one always works.
        for (const QString& name : {serviceName(::getpid()), QString::fromLatin1(sharedServiceName)}) {
            // A name that is taken is not waited for, and only names really obtained are
            // remembered, so disconnectFromBus() releases no others.
            if (m_options.connection.interface()->registerService(name, QDBusConnectionInterface::DontQueueService,
                                                                  QDBusConnectionInterface::DontAllowReplacement)
                    .value()
                == QDBusConnectionInterface::ServiceRegistered)
                m_ownedNames << name;
        }
    }
    // Must be set before publish(), which does nothing while the channel is not installed.
    m_installed = true;
    publish();
    return m_listening;
}

void RegressionBridge::uninstall()
{
    // Leaving the bus comes first so that no new command arrives. Calls already posted to this
    // thread still reach receive(), which then finds m_installed false and answers that the
    // channel is closed.
    disconnectFromBus();
    m_installed = false;
    answerQueued(QStringLiteral("the channel was closed"));
    ++m_generation;
    m_running = false;
    m_timeout.cancel();
    m_options.folders.clearArtifacts();
}

// Each part is undone only if it was set up, so this may run repeatedly or after an install that
// partly failed.
void RegressionBridge::disconnectFromBus()
{
    for (const QString& name : std::as_const(m_ownedNames))
        m_options.connection.interface()->unregisterService(name);
    m_ownedNames.clear();
    if (m_objectRegistered) {
        m_options.connection.unregisterObject(QString::fromLatin1(objectPath));
        m_objectRegistered = false;
    }
    if (!m_listening)
        return;
    m_options.connection.disconnect(QString(), QString(), QString::fromLatin1(interfaceName),
                                    QString::fromLatin1(memberName), this, SLOT(receive(QDBusMessage)));
    m_listening = false;
}

void RegressionBridge::setCommandHandler(RegressionCommand command, Handler handler)
{
    // A command has one handler, in one of the two tables, and the last one set wins. Left in
    // place, an old asynchronous handler would hide the new one, because run() looks there first.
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
    // Providers run in the order they were added, all on the same snapshot.
    for (const auto& provider : m_providers)
        provider->fill(snapshot, context);
    // Milliseconds become seconds with a fraction: 1700000000500 gives 1700000000.5.
    snapshot.updatedAt = double(m_options.clock.now().toMSecsSinceEpoch()) / 1000.0;
    return snapshot;
}

void RegressionBridge::publish(const RegressionPublishContext& context)
{
    if (!m_installed)
        return;
    QString error;
    const RegressionSnapshot snapshot = gather(context);
    RegressionTrace::mark("gathered");
    if (m_snapshotWriter.write(snapshot, m_options.folders.stateFile, &error)) {
        RegressionTrace::mark("published");
        // Cleared on success, so the same problem is logged again if it returns after a good
        // write.
        m_lastWriteError.clear();
        return;
    }
    // Every step publishes; say it once per distinct problem rather than at every step.
    if (error != m_lastWriteError)
        m_log.warning(QStringLiteral("Failed to write the regression state: %1").arg(error));
    m_lastWriteError = error;
}

// Passes a command through its checks in order: channel open, message well formed, sender present
// and not already refused, room in the queue. Each failure answers the caller at once, and only a
// command that passes them all is queued.
void RegressionBridge::receive(const QDBusMessage& message)
{
    RegressionTrace::mark("gui-received");
    // Stays empty for a signal, which makes every later answer() for it do nothing.
    std::optional<QDBusMessage> call;
    if (message.type() == QDBusMessage::MethodCallMessage) {
        message.setDelayedReply(true);
        call = message;
    }
    if (!m_installed) {
        answer(call, QStringLiteral("the channel is closed"));
        return;
    }
    const RegressionCommandParser::Result parsed = RegressionCommandParser::parse(message);
    if (!parsed.request) {
        refuse(parsed.refusal);
        answer(call, parsed.refusal);
        return;
    }
    const QString sender = message.service();
    if (sender.isEmpty()) {
        refuse(QStringLiteral("a command without a sender"));
        answer(call, QStringLiteral("a command without a sender"));
        return;
    }
    const auto known = m_senders.constFind(sender);
    if (known != m_senders.constEnd() && *known == SenderState::Refused) {
        answer(call, QStringLiteral("the sender's user is not this user or cannot be verified"));
        return; // logged once when the sender was identified
    }
    // The running command has already left the queue and does not count. With a limit of 3, three
    // may wait beside it and a fourth is refused.
    if (int(m_queue.size()) >= m_options.queueLimit) {
        const QString reason = QStringLiteral("%1: %2 commands are already waiting")
                                   .arg(RegressionCommands::rawValue(parsed.request->command))
                                   .arg(m_queue.size());
        refuse(reason);
        answer(call, reason);
        return;
    }
    m_queue.push_back({*parsed.request, sender, call});
    // The first command of a sender starts the user check, and its result drains the queue. Later
    // commands that arrive meanwhile just queue up behind it.
    if (known == m_senders.constEnd())
        lookUpSender(sender);
    else if (!m_running && !m_drainPosted && m_queue.size() == 1)
        drain(); // nothing ahead of it: it already waited its turn to reach this thread
    else
        scheduleDrain();
}

// An empty refusal sends a normal reply, any other text an error reply. Signals and calls marked
// as needing no reply get nothing.
void RegressionBridge::answer(const std::optional<QDBusMessage>& call, const QString& refusal)
{
    if (!call || call->isReplyRequired() == false)
        return;
    m_options.connection.send(refusal.isEmpty() ? call->createReply() : call->createErrorReply(refusedError, refusal));
}

void RegressionBridge::answerQueued(const QString& refusal)
{
    // The queue is emptied before any answer is sent.
    std::deque<Queued> queued;
    queued.swap(m_queue);
    for (const Queued& entry : queued)
        answer(entry.call, refusal);
    // Resetting the running call keeps it from being answered a second time.
    if (m_runningCall) {
        answer(m_runningCall, refusal);
        m_runningCall.reset();
    }
}

namespace {
// Asks the bus itself, not the sender, which Unix user owns the connection.
QDBusMessage unixUserQuery(const QString& name)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                       QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"),
                                                       QStringLiteral("GetConnectionUnixUser"));
    call << name;
    return call;
}
}

void RegressionBridge::lookUpSender(const QString& sender)
{
    if (m_senders.size() >= sendersRemembered) {
        for (auto it = m_senders.begin(); it != m_senders.end();) {
            // Entries still being checked stay, because drain() waits at them until their lookup
            // ends.
            if (*it != SenderState::Checking)
                it = m_senders.erase(it);
            else
                ++it;
        }
    }
    m_senders.insert(sender, SenderState::Checking);
    // The timeout is held in seconds and the call wants milliseconds: 0.5 becomes 500.
    auto* watcher = new QDBusPendingCallWatcher(
        m_options.connection.asyncCall(unixUserQuery(sender), int(m_options.senderLookupTimeout * 1000)), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, sender](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<uint> reply = *call;
        // Starts as refused, so a departed sender, a failed lookup and a foreign user all end that
        // way; only a matching user id changes it.
        SenderState state = SenderState::Refused;
        const bool departed = reply.isError() && reply.error().name() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner");
        if (departed) {
            m_log.warning(QStringLiteral("Ignored commands from %1: it left the bus before its user could be "
                                         "verified (send commands as a method call, which stays until answered)")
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
        // Needed after a refusal too, since drain() is what answers and removes the refused
        // sender's waiting commands.
        scheduleDrain();
    });
}

void RegressionBridge::scheduleDrain()
{
    if (m_drainPosted)
        return;
    m_drainPosted = true;
    m_options.scheduler.post(this, [this] {
        // Cleared before draining: a handler that finishes at once calls scheduleDrain() from
        // inside drain(), and with the flag still set that request would be lost and the rest of
        // the queue would stall.
        m_drainPosted = false;
        drain();
    });
}

// One command per event-loop turn, so a long queue never starves painting and input.
void RegressionBridge::drain()
{
    if (m_running || !m_installed)
        return;
    // Goes past refused commands in the same turn but stops after starting one. A head whose
    // sender is still being checked holds back everything behind it, which keeps the commands in
    // arrival order.
    while (!m_queue.empty()) {
        const Queued head = m_queue.front();
        const SenderState state = m_senders.value(head.sender, SenderState::Refused);
        if (state == SenderState::Checking)
            return; // the lookup's answer drains again
        m_queue.pop_front();
        if (state == SenderState::Refused) {
            answer(head.call, QStringLiteral("the sender's user is not this user or cannot be verified"));
            continue;
        }
        m_runningCall = head.call;
        run(head.request);
        return;
    }
}

void RegressionBridge::run(const RegressionCommandRequest& request)
{
    RegressionTrace::mark("run");
    m_running = true;
    m_runningCommand = request.command;
    // If run 5 times out and run 6 begins, a late completion of 5 no longer matches and finish()
    // drops it, so it cannot end run 6.
    const quint64 generation = ++m_generation;
    // Armed before the handler is called, because a handler may complete immediately and finish()
    // must then have a timer to cancel.
    m_timeout = m_options.scheduler.after(m_options.commandTimeout, this, [this, generation] {
        m_log.warning(QStringLiteral("Gave up waiting for %1 after %2 s")
                          .arg(RegressionCommands::rawValue(m_runningCommand))
                          .arg(m_options.commandTimeout));
        finish(generation, RegressionCommandOutcome::LeaveSnapshot);
    });
    const int key = int(request.command);
    if (const auto it = m_asyncHandlers.constFind(key); it != m_asyncHandlers.constEnd()) {
        const AsyncHandler handler = *it; // the handler may replace itself while it runs
        // The handler may keep the completion longer than the bridge lives; the pointer then turns
        // the call into nothing.
        QPointer<RegressionBridge> self(this);
        handler(request.parameters, [self, generation](RegressionCommandOutcome outcome) {
            if (self)
                self->finish(generation, outcome);
        });
        return;
    }
    // A command without a handler still publishes and is answered.
    RegressionCommandOutcome outcome = RegressionCommandOutcome::Publish;
    if (const auto it = m_handlers.constFind(key); it != m_handlers.constEnd()) {
        const Handler handler = *it;
        outcome = handler(request.parameters);
    }
    finish(generation, outcome);
}

void RegressionBridge::finish(quint64 generation, RegressionCommandOutcome outcome)
{
    // Lets only the first completion of the current run through; a second one finds m_running
    // false or a newer generation.
    if (!m_running || generation != m_generation)
        return;
    RegressionTrace::mark("handled");
    m_running = false;
    m_timeout.cancel();
    // The state file is written before the answer goes out, so a caller that has its reply can
    // read the result of its command.
    if (outcome == RegressionCommandOutcome::Publish)
        publish();
    answer(m_runningCall);
    RegressionTrace::mark("answered");
    m_runningCall.reset();
    emit commandFinished(m_runningCommand, outcome);
    scheduleDrain();
}

// Limits log lines, not refusals. The first refusal opens a window of one second: of 25 within it,
// 10 are logged one by one, and at its end a single line reports the other 15. The next refusal
// after that opens a new window.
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
