#pragma once

#include "RegressionCapture.h"
#include "RegressionCommandOutcome.h"
#include "RegressionCommandRequest.h"
#include "RegressionFolders.h"
#include "RegressionSnapshotProvider.h"
#include "RegressionSnapshotWriter.h"
#include "platform/Scheduler.h"
#include "utilities/Logger.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class Clock;
class QWindow;

// The regression channel. Only built while KALVOR_REGRESSION_CONTROL is "1" (RegressionFolders::
// isEnabled); otherwise nothing listens and nothing is written.
//
// A harness sends commands as the D-Bus method "command" of the interface "kalvor.regression",
// object /kalvor/regression, on the session bus, with one a{sv} argument. The application owns
// the bus name "kalvor.regression.p<pid>" (and "kalvor.regression" while no other instance has it):
//   gdbus call --session --dest kalvor.regression.p<pid> --object-path /kalvor/regression
//     --method kalvor.regression.command "{'command': <'toggleExpanded'>}"
// The call is answered when the command has finished (an error answer names why a command was
// refused). The same dictionary sent as the signal "command" of that interface is still taken from
// a sender that is connected while it is checked. The result is read from the state snapshot file
// (RegressionFolders::stateFile), which is rewritten after almost every command.
//
// What a command does is registered from outside (RegressionWiring, src/app): a command without
// a handler is accepted and only rewrites the snapshot, so commands of subsystems that are not
// built yet already answer. The capture command is built in.
//
// Safety: the bus is shared by every process of the session, so each sender's Unix user is asked
// of the bus (asynchronously, once per connection) and only commands of our own user run. A
// sender whose user cannot be verified (it left the bus before it could be asked, as a one-shot
// `gdbus emit` does) is refused, whatever the bus admits: a method call keeps its sender connected
// until the answer, so it can always be verified.
// Commands run one at a time in arrival order on the GUI thread; a command that arrives while one
// runs (also from inside a handler that spins the event loop) waits in a bounded queue, and what
// does not fit is refused with a log line. A handler that never completes is given up after a
// time limit so the channel cannot wedge.
class RegressionBridge final : public QObject {
    Q_OBJECT
public:
    static constexpr const char* interfaceName = "kalvor.regression";
    static constexpr const char* memberName = "command";
    static constexpr const char* objectPath = "/kalvor/regression";
    static constexpr const char* sharedServiceName = "kalvor.regression";
    // The bus name of the channel of the process `pid`: "kalvor.regression.p<pid>".
    static QString serviceName(qint64 pid);

    struct Options {
        RegressionFolders folders;
        Clock& clock;
        Scheduler& scheduler;
        QDBusConnection connection = QDBusConnection::sessionBus();
        // The user whose commands are accepted; this process's own user unless a test says
        // otherwise.
        std::optional<uint> acceptedUserId = std::nullopt;
        int queueLimit = 128;
        double commandTimeout = 5;
        double senderLookupTimeout = 2;
    };

    using Handler = std::function<RegressionCommandOutcome(const RegressionCommandParameters&)>;
    using Completion = std::function<void(RegressionCommandOutcome)>;
    using AsyncHandler = std::function<void(const RegressionCommandParameters&, Completion)>;

    explicit RegressionBridge(Options options, QObject* parent = nullptr);
    ~RegressionBridge() override;

    // Removes an old snapshot, creates the support and media folders, starts listening (a second
    // install replaces the first, never doubling it) and publishes the first snapshot. False when
    // the session bus cannot be listened to (the snapshot is still written).
    bool install();
    // Stops listening, drops queued commands and removes the snapshot file.
    void uninstall();
    bool isInstalled() const { return m_installed; }

    void setCommandHandler(RegressionCommand command, Handler handler);
    // For a command that finishes later: the handler calls the completion once; later calls and
    // calls after the time limit are ignored.
    void setAsyncCommandHandler(RegressionCommand command, AsyncHandler handler);
    void addSnapshotProvider(std::unique_ptr<RegressionSnapshotProvider> provider);
    // The window the capture command renders (the island panel); may return null.
    void setCaptureWindow(std::function<QWindow*()> window);

    // Gathers a snapshot from every provider and writes it; nothing unless installed.
    void publish(const RegressionPublishContext& context = {});
    RegressionSnapshot gather(const RegressionPublishContext& context = {}) const;

    const RegressionFolders& folders() const { return m_options.folders; }
    int queuedCount() const { return int(m_queue.size()); }
    bool isRunningCommand() const { return m_running; }

signals:
    void commandFinished(RegressionCommand command, RegressionCommandOutcome outcome);

private slots:
    void receive(const QDBusMessage& message);

private:
    class CallTarget;
    enum class SenderState { Checking,
                             Accepted,
                             Refused };
    struct Queued {
        RegressionCommandRequest request;
        QString sender;
        // The method call to answer; a signal has none.
        std::optional<QDBusMessage> call;
    };

    void lookUpSender(const QString& sender);
    void answer(const std::optional<QDBusMessage>& call, const QString& refusal = QString());
    void answerQueued(const QString& refusal);
    void scheduleDrain();
    void drain();
    void run(const RegressionCommandRequest& request);
    void finish(quint64 generation, RegressionCommandOutcome outcome);
    void refuse(const QString& reason);
    void disconnectFromBus();

    Options m_options;
    uint m_acceptedUserId = 0;
    Logger m_log{"RegressionBridge"};
    bool m_installed = false;
    bool m_listening = false;
    QHash<int, Handler> m_handlers;
    QHash<int, AsyncHandler> m_asyncHandlers;
    std::vector<std::unique_ptr<RegressionSnapshotProvider>> m_providers;
    std::function<QWindow*()> m_captureWindow;
    RegressionCapture m_capture;
    RegressionSnapshotWriter m_snapshotWriter;

    std::deque<Queued> m_queue;
    QHash<QString, SenderState> m_senders;
    std::unique_ptr<CallTarget> m_callTarget;
    bool m_objectRegistered = false;
    QStringList m_ownedNames;
    std::optional<QDBusMessage> m_runningCall;
    bool m_drainPosted = false;
    bool m_running = false;
    RegressionCommand m_runningCommand = RegressionCommand::ToggleExpanded;
    quint64 m_generation = 0;
    ScheduledTask m_timeout;

    // Refusals are logged one by one up to a few per second, then summed up.
    int m_refusalsInWindow = 0;
    int m_suppressedRefusals = 0;
    ScheduledTask m_refusalWindow;
    QString m_lastWriteError;
};
