#pragma once

#include "RegressionCapture.h"
#include "RegressionCommandOutcome.h"
#include "RegressionCommandRequest.h"
#include "RegressionFolders.h"
#include "RegressionSnapshotProvider.h"
#include "platform/Scheduler.h"
#include "utilities/Logger.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class Clock;
class QDBusMessage;
class QWindow;

// The regression channel. Only built while KALVOR_REGRESSION_CONTROL is "1" (RegressionFolders::
// isEnabled); otherwise nothing listens and nothing is written.
//
// A harness sends commands as the D-Bus signal "command" of the interface "kalvor.regression" on
// the session bus, with one a{sv} argument:
//   gdbus emit --session --object-path /kalvor/regression
//     --signal kalvor.regression.command "{'command': <'toggleExpanded'>}"
// and reads the result from the state snapshot file (RegressionFolders::stateFile), which is
// rewritten after almost every command.
//
// What a command does is registered from outside (RegressionWiring, src/app): a command without
// a handler is accepted and only rewrites the snapshot, so commands of subsystems that are not
// built yet already answer. The capture command is built in.
//
// Safety: the bus is shared by every process of the session, so each sender's Unix user is asked
// of the bus (asynchronously, once per connection) and commands from any other user are dropped.
// A one-shot sender (`gdbus emit`) has often left the bus before it can be asked; its command is
// accepted only when the bus daemon itself runs as our user (such a bus admits no other user
// unless its configuration explicitly allows one) and refused otherwise.
// Commands run one at a time in arrival order on the GUI thread; a command that arrives while one
// runs (also from inside a handler that spins the event loop) waits in a bounded queue, and what
// does not fit is refused with a log line. A handler that never completes is given up after a
// time limit so the channel cannot wedge.
class RegressionBridge final : public QObject {
    Q_OBJECT
public:
    static constexpr const char* interfaceName = "kalvor.regression";
    static constexpr const char* memberName = "command";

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
    enum class SenderState { Checking, Accepted, Refused };
    struct Queued {
        RegressionCommandRequest request;
        QString sender;
    };

    void lookUpSender(const QString& sender);
    void lookUpBusOwner();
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

    std::deque<Queued> m_queue;
    QHash<QString, SenderState> m_senders;
    // Whether the bus daemon runs as the accepted user; none until the bus has answered.
    std::optional<bool> m_busRunsAsAcceptedUser;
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
