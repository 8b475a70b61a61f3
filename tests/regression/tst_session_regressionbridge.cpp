#include "features/regression/RegressionBridge.h"
#include "platform/linux/QtClock.h"
#include "platform/linux/QtScheduler.h"
#include "support/LogCapture.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

namespace {
// Counts how often a snapshot was gathered, which is how often the file was rewritten.
class CountingProvider final : public RegressionSnapshotProvider {
public:
    explicit CountingProvider(int& count)
        : m_count(count)
    { }
    void fill(RegressionSnapshot& snapshot, const RegressionPublishContext& context) const override
    {
        ++m_count;
        snapshot.tasksCount = m_count;
        snapshot.launchMorphProgress = context.morphProgressOverride;
    }

private:
    int& m_count;
};
}

// The channel on the real session bus of the test session. The harness side is a second, separate
// bus connection, so commands really travel through the bus daemon and the sender check asks it
// who sent them.
class RegressionBridgeTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_home;
    std::unique_ptr<RegressionBridge> m_bridge;
    int m_publishes = 0;
    QStringList m_ran;
    int m_harnessIndex = 0;
    QDBusConnection m_harness{QString()};

    RegressionFolders folders() const { return RegressionFolders::make(m_home.path(), std::nullopt); }

    RegressionBridge& makeBridge(int queueLimit = 128, double commandTimeout = 5,
                                 std::optional<uint> acceptedUser = std::nullopt)
    {
        m_bridge = std::make_unique<RegressionBridge>(RegressionBridge::Options{.folders = folders(),
                                                                                .clock = QtClock::shared(),
                                                                                .scheduler = QtScheduler::shared(),
                                                                                .acceptedUserId = acceptedUser,
                                                                                .queueLimit = queueLimit,
                                                                                .commandTimeout = commandTimeout});
        m_bridge->addSnapshotProvider(std::make_unique<CountingProvider>(m_publishes));
        for (RegressionCommand command : {RegressionCommand::ShowTeaser, RegressionCommand::HideTeaser,
                                          RegressionCommand::MoveClipboardSelection}) {
            m_bridge->setCommandHandler(command, [this, command](const RegressionCommandParameters& p) {
                m_ran << RegressionCommands::rawValue(command) + (p.moveDelta ? QString::number(*p.moveDelta) : "");
                return RegressionCommandOutcome::Publish;
            });
        }
        return *m_bridge;
    }

    void send(const QVariantMap& dictionary)
    {
        QDBusMessage signal = QDBusMessage::createSignal("/kalvor/regression", "kalvor.regression", "command");
        signal << dictionary;
        QVERIFY(m_harness.send(signal));
    }

    QJsonObject readSnapshot() const
    {
        QFile file(folders().stateFile);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    // Sends a command that is known to run and waits until it did; everything sent before it has
    // been dealt with by then (commands run in arrival order).
    void sendBarrierAndWait()
    {
        const int before = int(m_ran.size());
        send({{"command", "hideTeaser"}});
        QTRY_VERIFY_WITH_TIMEOUT(m_ran.size() > before && m_ran.last() == "hideTeaser", 5000);
    }

private slots:
    void init()
    {
        m_publishes = 0;
        m_ran.clear();
        m_harness = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                  QStringLiteral("harness-%1").arg(++m_harnessIndex));
        QVERIFY(m_harness.isConnected());
    }
    void cleanup()
    {
        if (m_bridge)
            m_bridge->uninstall();
        m_bridge.reset();
        QDBusConnection::disconnectFromBus(m_harness.name());
    }

    void installReplacesAnOldSnapshotAndPublishesTheFirst()
    {
        QVERIFY(QDir().mkpath(folders().supportDirectory));
        QFile stale(folders().stateFile);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("{\"panelState\":\"expanded\"}");
        stale.close();

        QVERIFY(makeBridge().install());
        const QJsonObject snapshot = readSnapshot();
        QCOMPARE(snapshot.value("tasksCount").toInt(), 1);
        QVERIFY(!snapshot.contains("panelState"));
        QVERIFY(snapshot.value("updatedAt").toDouble() > 1.7e9);
        QVERIFY(QFileInfo(folders().mediaDirectory).isDir());

        m_bridge->uninstall();
        QVERIFY(!QFile::exists(folders().stateFile));
    }

    // A command reaches its handler through the bus and ends with a new snapshot; a command no
    // subsystem handles yet only rewrites the snapshot.
    void commandsRunAndRewriteTheSnapshot()
    {
        makeBridge().install();
        send({{"command", "showTeaser"}});
        QTRY_COMPARE(m_ran, QStringList{"showTeaser"});
        QTRY_COMPARE(m_publishes, 2);
        QCOMPARE(readSnapshot().value("tasksCount").toInt(), 2);

        send({{"command", "prepareClipboardRegression"}});
        QTRY_COMPARE(m_publishes, 3);
        QCOMPARE(m_ran, QStringList{"showTeaser"});
    }

    // A mistyped parameter counts as absent: the command runs with its default.
    void mistypedParameterRunsWithTheDefault()
    {
        makeBridge().install();
        send({{"command", "moveClipboardSelection"}, {"delta", "3"}});
        send({{"command", "moveClipboardSelection"}, {"delta", 2}});
        QTRY_COMPARE(m_ran, (QStringList{"moveClipboardSelection", "moveClipboardSelection2"}));
    }

    // Unknown commands, malformed dictionaries and out-of-bounds values run nothing and leave the
    // snapshot as it was; each refusal is logged.
    void refusedCommandsLeaveTheSnapshotUntouched_data()
    {
        QTest::addColumn<QVariantMap>("dictionary");
        QTest::newRow("unknown command") << QVariantMap{{"command", "selfDestruct"}};
        QTest::newRow("no command") << QVariantMap{{"delta", 1}};
        QTest::newRow("command of the wrong type") << QVariantMap{{"command", true}};
        QTest::newRow("huge title") << QVariantMap{{"command", "showTeaser"}, {"title", QString(200000, 'x')}};
        QTest::newRow("delta out of range") << QVariantMap{{"command", "moveClipboardSelection"}, {"delta", 1 << 30}};
        QTest::newRow("zoom not finite")
            << QVariantMap{{"command", "setClipboardPreviewZoomRegression"}, {"zoomScale", qInf()}};
    }
    void refusedCommandsLeaveTheSnapshotUntouched()
    {
        QFETCH(QVariantMap, dictionary);
        LogCapture log;
        makeBridge().install();
        QFile file(folders().stateFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();

        send(dictionary);
        QTRY_VERIFY(!log.messagesContaining("Refused regression command").isEmpty());
        QCOMPARE(m_publishes, 1);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        file.close();
        sendBarrierAndWait();
        QCOMPARE(m_ran, QStringList{"hideTeaser"});
    }

    void signalsThatAreNotOneDictionaryAreRefused()
    {
        LogCapture log;
        makeBridge().install();
        QDBusMessage wrong = QDBusMessage::createSignal("/kalvor/regression", "kalvor.regression", "command");
        wrong << QStringLiteral("showTeaser");
        QVERIFY(m_harness.send(wrong));
        QDBusMessage two = QDBusMessage::createSignal("/kalvor/regression", "kalvor.regression", "command");
        two << QVariantMap{{"command", "showTeaser"}} << QVariantMap{};
        QVERIFY(m_harness.send(two));
        sendBarrierAndWait();
        QCOMPARE(m_ran, QStringList{"hideTeaser"});
        QCOMPARE(log.messagesContaining("not a{sv}").size(), 2);
    }

    // The bus is shared by the whole session: only commands of our own user are run.
    void commandsOfAnotherUserAreIgnored()
    {
        LogCapture log;
        makeBridge(128, 5, uint(::getuid()) + 1).install();
        send({{"command", "showTeaser"}});
        send({{"command", "hideTeaser"}});
        QTRY_COMPARE(log.messagesContaining("not by this user").size(), 1);
        QTest::qWait(200);
        QVERIFY(m_ran.isEmpty());
        QCOMPARE(m_publishes, 1);
    }

    // A one-shot sender (like `gdbus emit`) is usually gone before the bus can be asked who it
    // was: its user cannot be verified, so its commands are refused whoever runs the bus.
    void oneShotSendersAreRefused()
    {
        LogCapture log;
        makeBridge().install();
        for (int i = 0; i < 5; ++i) {
            QDBusConnection oneShot = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                                    QStringLiteral("one-shot-%1").arg(i));
            QDBusMessage signal = QDBusMessage::createSignal("/kalvor/regression", "kalvor.regression", "command");
            signal << QVariantMap{{"command", "moveClipboardSelection"}, {"delta", i}};
            QVERIFY(oneShot.send(signal));
            oneShot.interface(); // flushes the queued signal before the connection goes
            QDBusConnection::disconnectFromBus(oneShot.name());
        }
        QTRY_VERIFY(log.messagesContaining("before its user could be verified").size() >= 1);
        sendBarrierAndWait();
        QCOMPARE(m_ran, QStringList{"hideTeaser"});
    }

    // A method call keeps its sender on the bus until it is answered, so its user is verified; the
    // answer comes when the command has finished, an error answer says why a command was refused.
    void methodCallsAreVerifiedAndAnswered_data()
    {
        QTest::addColumn<QVariantMap>("dictionary");
        QTest::addColumn<bool>("ourUser");
        QTest::addColumn<QString>("ran");
        QTest::addColumn<QString>("error");
        QTest::newRow("runs") << QVariantMap{{"command", "moveClipboardSelection"}, {"delta", 4}} << true
                              << "moveClipboardSelection4" << QString();
        QTest::newRow("unknown command") << QVariantMap{{"command", "selfDestruct"}} << true << QString()
                                         << "unknown command";
        QTest::newRow("unknown keyboard action")
            << QVariantMap{{"command", "applyCreateComposerKeyboardAction"}, {"action", "explode"}} << true << QString()
            << "not a keyboard action";
        QTest::newRow("another user") << QVariantMap{{"command", "showTeaser"}} << false << QString()
                                      << "cannot be verified";
    }
    void methodCallsAreVerifiedAndAnswered()
    {
        QFETCH(QVariantMap, dictionary);
        QFETCH(bool, ourUser);
        QFETCH(QString, ran);
        QFETCH(QString, error);
        makeBridge(128, 5, ourUser ? std::nullopt : std::optional(uint(::getuid()) + 1)).install();
        QDBusMessage call = QDBusMessage::createMethodCall(RegressionBridge::serviceName(::getpid()),
                                                           "/kalvor/regression", "kalvor.regression", "command");
        call << dictionary;
        const QDBusMessage reply = m_harness.call(call, QDBus::BlockWithGui, 10000);
        if (error.isEmpty()) {
            QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
            QCOMPARE(m_ran, QStringList{ran});
            QCOMPARE(m_publishes, 2);
        } else {
            QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
            QVERIFY2(reply.errorMessage().contains(error), qPrintable(reply.errorMessage()));
            QVERIFY(m_ran.isEmpty());
            QCOMPARE(m_publishes, 1);
        }
    }

    // Commands run strictly one after another: a command that finishes later holds back the next
    // ones, also when a handler spins the event loop while more commands arrive.
    void commandsRunOneAtATimeInArrivalOrder()
    {
        RegressionBridge& bridge = makeBridge();
        QStringList trace;
        int depth = 0;
        int deepest = 0;
        RegressionBridge::Completion pending;
        bridge.setAsyncCommandHandler(RegressionCommand::PresentHover,
                                      [&](const RegressionCommandParameters&, RegressionBridge::Completion done) {
                                          trace << "start presentHover";
                                          pending = done;
                                      });
        bridge.setCommandHandler(RegressionCommand::DismissHover, [&](const RegressionCommandParameters&) {
            ++depth;
            deepest = std::max(deepest, depth);
            trace << "start dismissHover";
            QEventLoop nested;
            QTimer::singleShot(150, &nested, &QEventLoop::quit);
            nested.exec(); // later commands arrive meanwhile but must not run in here
            trace << "end dismissHover";
            --depth;
            return RegressionCommandOutcome::Publish;
        });
        bridge.setCommandHandler(RegressionCommand::ToggleExpanded, [&](const RegressionCommandParameters&) {
            ++depth;
            deepest = std::max(deepest, depth);
            trace << "toggleExpanded";
            --depth;
            return RegressionCommandOutcome::Publish;
        });
        bridge.install();

        send({{"command", "presentHover"}});
        send({{"command", "dismissHover"}});
        send({{"command", "toggleExpanded"}});
        QTRY_COMPARE(trace, QStringList{"start presentHover"});
        QTest::qWait(100);
        QCOMPARE(trace, QStringList{"start presentHover"});
        QCOMPARE(bridge.queuedCount(), 2);

        pending(RegressionCommandOutcome::Publish);
        pending(RegressionCommandOutcome::Publish); // a second completion is ignored
        QTRY_COMPARE(trace,
                     (QStringList{"start presentHover", "start dismissHover", "end dismissHover", "toggleExpanded"}));
        QCOMPARE(deepest, 1);
        QCOMPARE(m_publishes, 4);
    }

    // A flood fills the bounded queue; what does not fit is refused and logged, the island keeps
    // answering, and nothing queued is lost.
    void floodIsBoundedAndLogged()
    {
        LogCapture log;
        RegressionBridge& bridge = makeBridge(16);
        RegressionBridge::Completion release;
        bridge.setAsyncCommandHandler(RegressionCommand::PresentHover,
                                      [&](const RegressionCommandParameters&, RegressionBridge::Completion done) { release = done; });
        bridge.install();
        send({{"command", "presentHover"}});
        QTRY_VERIFY(bool(release));
        for (int i = 0; i < 1000; ++i)
            send({{"command", "moveClipboardSelection"}, {"delta", i}});
        QTRY_VERIFY_WITH_TIMEOUT(!log.messagesContaining("more regression commands").isEmpty(), 10000);
        QCOMPARE(bridge.queuedCount(), 16);
        QVERIFY(log.messagesContaining("commands are already waiting").size() >= 1);
        QVERIFY(log.messagesContaining("Refused").size() <= 12);

        release(RegressionCommandOutcome::Publish);
        QTRY_COMPARE(m_ran.size(), 16);
        QCOMPARE(m_ran.first(), QStringLiteral("moveClipboardSelection0"));
        QCOMPARE(m_ran.last(), QStringLiteral("moveClipboardSelection15"));
        sendBarrierAndWait();
    }

    // A handler that never completes is given up after the time limit; the channel goes on.
    void aStuckCommandIsGivenUp()
    {
        LogCapture log;
        RegressionBridge& bridge = makeBridge(128, 0.2);
        bridge.setAsyncCommandHandler(RegressionCommand::PresentHover,
                                      [](const RegressionCommandParameters&, RegressionBridge::Completion) {});
        bridge.install();
        send({{"command", "presentHover"}});
        sendBarrierAndWait();
        QCOMPARE(log.messagesContaining("Gave up waiting for presentHover").size(), 1);
        QCOMPARE(m_publishes, 2); // the stuck command left the snapshot alone
    }

    void installingTwiceListensOnce()
    {
        RegressionBridge& bridge = makeBridge();
        bridge.install();
        bridge.install();
        send({{"command", "showTeaser"}});
        sendBarrierAndWait();
        QCOMPARE(m_ran, (QStringList{"showTeaser", "hideTeaser"}));
    }

    void uninstallStopsListening()
    {
        RegressionBridge& bridge = makeBridge();
        bridge.install();
        bridge.uninstall();
        send({{"command", "showTeaser"}});
        QTest::qWait(300);
        QVERIFY(m_ran.isEmpty());
        QVERIFY(!QFile::exists(folders().stateFile));
    }

    void publishPassesTheMorphOverride()
    {
        RegressionBridge& bridge = makeBridge();
        bridge.install();
        bridge.publish({0.4});
        QCOMPARE(readSnapshot().value("launchMorphProgress").toDouble(), 0.4);
        bridge.publish();
        QVERIFY(!readSnapshot().contains("launchMorphProgress"));
    }
};

QTEST_GUILESS_MAIN(RegressionBridgeTest)
#include "tst_session_regressionbridge.moc"
