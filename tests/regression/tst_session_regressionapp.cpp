#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The whole application driven from outside, as a harness does it: Kalvor is started with the
// switch in its environment, commands go over the test session's bus, and the results are read
// from the snapshot file.
class RegressionAppTest : public QObject {
    Q_OBJECT
private:
    struct App {
        QTemporaryDir home;
        QProcess process;
        QString stateFile() const { return QDir(home.path()).filePath(".local/share/Kalvor/regression-state.json"); }
        QString userSettings() const { return QDir(home.path()).filePath(".config/Kalvor/Kalvor.conf"); }
        QString scratch() const { return QDir(home.path()).filePath(".local/share/Kalvor/regression-scratch"); }
    };

    static void start(App& app, const std::optional<QString>& switchValue)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", app.home.path());
        environment.insert("XDG_DATA_HOME", app.home.path() + "/.local/share");
        environment.insert("XDG_CONFIG_HOME", app.home.path() + "/.config");
        environment.insert("XDG_CACHE_HOME", app.home.path() + "/.cache");
        environment.remove("KALVOR_TEST_HOST");
        environment.remove("KALVOR_REGRESSION_CAPTURE_DIR");
        if (switchValue)
            environment.insert("KALVOR_REGRESSION_CONTROL", *switchValue);
        else
            environment.remove("KALVOR_REGRESSION_CONTROL");
        app.process.setProcessEnvironment(environment);
        app.process.setProcessChannelMode(QProcess::MergedChannels);
        app.process.start(QStringLiteral(KALVOR_EXECUTABLE), {});
        QVERIFY2(app.process.waitForStarted(10000), qPrintable(app.process.errorString()));
    }

    static void stop(App& app)
    {
        if (app.process.state() == QProcess::NotRunning)
            return;
        app.process.terminate();
        if (!app.process.waitForFinished(20000)) {
            app.process.kill();
            app.process.waitForFinished();
        }
    }

    static QJsonObject read(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    static double stamp(const App& app) { return read(app.stateFile()).value("updatedAt").toDouble(); }

    static void send(const QVariantMap& dictionary)
    {
        QDBusMessage signal = QDBusMessage::createSignal("/kalvor/regression", "kalvor.regression", "command");
        signal << dictionary;
        QVERIFY(QDBusConnection::sessionBus().send(signal));
    }

    static QString output(App& app) { return QString::fromLocal8Bit(app.process.readAll()); }

private slots:
    // With the switch on, the first snapshot exists right after launch, the stores and settings
    // live in the scratch folder, a command sent with the documented gdbus call rewrites the
    // snapshot, and an orderly quit removes it.
    void drivenFromAShell()
    {
        App app;
        start(app, QStringLiteral("1"));
        QTRY_VERIFY_WITH_TIMEOUT(stamp(app) > 0, 60000);
        QVERIFY(QFileInfo(app.scratch()).isDir());
        QVERIFY2(!QFile::exists(app.userSettings()), "the user's own settings were written");

        const double first = stamp(app);
        QProcess gdbus;
        gdbus.start("gdbus", {"call", "--session", "--dest", QStringLiteral("kalvor.regression.p%1").arg(app.process.processId()),
                              "--object-path", "/kalvor/regression", "--method", "kalvor.regression.command",
                              "{'command': <'prepareClipboardRegression'>}"});
        QVERIFY(gdbus.waitForFinished(20000));
        QCOMPARE(gdbus.exitCode(), 0);
        // Answered once the command has finished: the snapshot is already rewritten.
        QVERIFY(stamp(app) > first);

        stop(app);
        QCOMPARE(app.process.exitStatus(), QProcess::NormalExit);
        QVERIFY(!QFile::exists(app.stateFile()));
    }

    // Unknown commands and malformed parameters leave the snapshot as it was; the refusals are
    // in the log and the channel goes on working.
    void refusedCommandsLeaveTheSnapshotUntouched()
    {
        App app;
        start(app, QStringLiteral("1"));
        QTRY_VERIFY_WITH_TIMEOUT(stamp(app) > 0, 60000);
        QFile file(app.stateFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();

        send({{"command", "noSuchCommand"}});
        send({{"command", "typeCreateComposerTextRegression"}, {"title", QString(100000, 'x')}});
        send({{"command", "moveClipboardSelection"}, {"delta", qlonglong(1) << 40}});
        QTest::qWait(1000);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        file.close();

        const double unchanged = stamp(app);
        send({{"command", "showTeaser"}});
        QTRY_VERIFY_WITH_TIMEOUT(stamp(app) > unchanged, 10000);
        stop(app);
        const QString log = output(app);
        QVERIFY2(log.contains("unknown command \"noSuchCommand\""), qPrintable(log));
        QVERIFY(log.contains("\"title\" has 100000 characters"));
        QVERIFY(log.contains("\"delta\" is outside"));
    }

    // A flood of commands: the island keeps answering and says what it refused.
    void floodOfCommands()
    {
        App app;
        start(app, QStringLiteral("1"));
        QTRY_VERIFY_WITH_TIMEOUT(stamp(app) > 0, 60000);
        for (int i = 0; i < 1000; ++i)
            send({{"command", i % 2 ? "showTeaser" : "hideTeaser"}, {"title", QString(2000, 'y')}});
        // Wait until the snapshot stops changing: the flood has been worked through.
        QElapsedTimer settling;
        settling.start();
        double previous = -1;
        double settled = stamp(app);
        while (settled != previous && settling.elapsed() < 30000) {
            previous = settled;
            QTest::qWait(500);
            settled = stamp(app);
        }
        QCOMPARE(settled, previous);
        send({{"command", "dismissHover"}});
        QTRY_VERIFY_WITH_TIMEOUT(stamp(app) > settled, 20000);
        QCOMPARE(app.process.state(), QProcess::Running);
        stop(app);
    }

    // With the switch off (unset, or anything but exactly "1") nothing listens and nothing is
    // written, and a quit removes a snapshot an earlier run may have left.
    void switchOffListensToNothing_data()
    {
        QTest::addColumn<QString>("value"); // "<unset>": missing
        QTest::newRow("unset") << "<unset>";
        QTest::newRow("0") << "0";
        QTest::newRow("true") << "true";
        QTest::newRow(" 1") << " 1";
    }
    void switchOffListensToNothing()
    {
        QFETCH(QString, value);
        App app;
        QVERIFY(QDir().mkpath(QFileInfo(app.stateFile()).path()));
        start(app, value == "<unset>" ? std::nullopt : std::optional(value));
        QTRY_VERIFY_WITH_TIMEOUT(app.process.peek(1 << 20).contains("Kalvor launched"), 60000);
        const QString leftover = QFileInfo(app.stateFile()).path() + "/regression-state.json";
        send({{"command", "toggleExpanded"}});
        send({{"command", "captureClipboardRegression"}});
        QTest::qWait(1000);
        QVERIFY(!QFile::exists(app.stateFile()));
        QVERIFY(!QFile::exists(QFileInfo(app.stateFile()).path() + "/regression-captures"));
        QVERIFY(!QFile::exists(app.scratch()));
        QFile stale(leftover);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();
        stop(app);
        QVERIFY(!QFile::exists(leftover));
    }
};

QTEST_GUILESS_MAIN(RegressionAppTest)
#include "tst_session_regressionapp.moc"
