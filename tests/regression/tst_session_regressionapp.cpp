#include "support/KalvorTestEnvironment.h"
#include "support/RegressionChannelCall.h"
#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <QtTest>

#include <functional>

#include "features/regression/RegressionClipboardFixtureSets.h"
#include "features/regression/RegressionLiveFixtureData.h"
#include "features/regression/RegressionTaskFixtureData.h"

// The whole application driven from outside, as a harness does it: Kalvor is started with the
// switch in its environment, commands go over the test session's bus, and the results are read
// from the snapshot file.
namespace {
const QString hyper = QStringLiteral("ctrl+alt+shift+super+");
}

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
        QProcessEnvironment environment = KalvorTestEnvironment::forHome(app.home.path(), KalvorTestEnvironment::Channel::Off);
        if (switchValue)
            environment.insert("KALVOR_REGRESSION_CONTROL", *switchValue);
        else
            environment.remove("KALVOR_REGRESSION_CONTROL");
        // The keyboard fixture's tasks are due later today; late in the evening that is
        // tomorrow, outside the Today filter the test goes back to.
        environment.insert("TZ", KalvorTestEnvironment::middayZone());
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

    // Every file below `folder` (without the channel's own entries) with the hash of its bytes.
    static QMap<QString, QByteArray> checksums(const QString& folder)
    {
        QMap<QString, QByteArray> sums;
        QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            if (path.contains("/regression-"))
                continue;
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                sums.insert(path, QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256));
        }
        return sums;
    }

    static void write(const QString& path, const QByteArray& bytes)
    {
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // The fixture media a harness provides: a short QuickTime movie, a PNG and a small PDF.
    static void makeMedia(const QString& folder)
    {
        QVERIFY(QDir().mkpath(folder));
        QProcess gst;
        gst.start("gst-launch-1.0", {"-q", "videotestsrc", "num-buffers=15", "!", "video/x-raw,width=320,height=180,framerate=15/1", "!",
                                     "jpegenc", "!", "qtmux", "!", "filesink", "location=" + folder + "/kalvor-regression-test.mov"});
        QVERIFY(gst.waitForFinished(30000));
        QCOMPARE(gst.exitCode(), 0);
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(QColor(40, 120, 200));
        QVERIFY(image.save(folder + "/kalvor-regression-test.png"));
        write(folder + "/quarterly-business-review.pdf",
              "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
              "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]>>endobj\ntrailer<</Root 1 0 R>>\n%%EOF\n");
    }

    // One command as a method call, answered when it has finished; the snapshot afterwards.
    static QJsonObject call(App& app, const QString& dictionary)
    {
        regressionChannelCall(app.process.processId(), dictionary);
        return read(app.stateFile());
    }

    static void key(const QString& keys)
    {
        QCOMPARE(QProcess::execute("xdotool", {"key", "--delay", "80", keys}), 0);
    }

    // The snapshot once more without changing anything: the hover is already clear.
    static QJsonObject refresh(App& app) { return call(app, "{'command': <'clearClipboardPointerHoverRegression'>}"); }

    static void capture(App& app, const QString& label, QStringList& labels)
    {
        call(app, QStringLiteral("{'command': <'captureClipboardRegression'>, 'title': <'%1'>}").arg(label));
        labels << label;
    }

    // The task fixtures, then the Tasks tab opened with its global chord and the selected task
    // completed with its key, as a user does.
    static void taskFamily(App& app, QStringList& captures)
    {
        const QDateTime now = QDateTime::currentDateTime();
        QJsonObject s = call(app, "{'command': <'prepareCompletedHistoryRegression'>, 'phase': <'list'>}");
        QCOMPARE(s.value("tasksCount").toInt(), RegressionTaskFixtureData::completedHistory("list", now, QuickTaskCalendar::current()).tasks.size());
        QCOMPARE(s.value("contentMode").toString(), QString("tab(Kalvor.PanelTab.tasks)"));
        capture(app, "completed-history-list", captures);

        const QList<QuickTask> keyboardTasks = RegressionTaskFixtureData::keyboardSearchTasks(now);
        s = call(app, "{'command': <'prepareTasksKeyboardSearchRegression'>, 'phase': <'list'>}");
        QCOMPARE(s.value("tasksCount").toInt(), keyboardTasks.size());
        const QString selected = s.value("selectedTaskTitle").toString();
        QCOMPARE(selected, keyboardTasks.first().title);

        // Hyper+T brings the island forward on the Tasks tab with the keyboard; the tab's
        // completion key completes the selected task. The Completed filter (its digit key) then
        // lists it and selects it; before, it listed none.
        key(hyper + "t");
        QTRY_COMPARE_WITH_TIMEOUT(refresh(app).value("contentMode").toString(), QString("tab(Kalvor.PanelTab.tasks)"), 5000);
        // The filter keys are idempotent: a busy machine may take the first press before the
        // tab has its keys, so press again until the filter shows.
        const auto pressUntil = [&app](const char* name, const std::function<bool(const QJsonObject&)>& done) {
            for (int attempt = 0; attempt < 15; ++attempt) {
                key(name);
                QTest::qWait(300);
                if (done(refresh(app)))
                    return true;
            }
            return false;
        };
        QVERIFY(pressUntil("3", [](const QJsonObject& now) { return !now.contains("selectedTaskTitle"); }));
        QVERIFY(pressUntil("1", [&selected](const QJsonObject& now) { return now.value("selectedTaskTitle").toString() == selected; }));
        key("space");
        QTest::qWait(1000); // the completion's animation
        key("3");
        QTRY_COMPARE_WITH_TIMEOUT(refresh(app).value("selectedTaskTitle").toString(), selected, 5000);
        s = refresh(app);
        QCOMPARE(s.value("tasksCount").toInt(), keyboardTasks.size());
        capture(app, "tasks-after-completion", captures);

        s = call(app, "{'command': <'prepareTaskCreateComposerRegression'>, 'title': <'Fixture composer'>}");
        QCOMPARE(s.value("createComposerDraftTitle").toString(), QString("Fixture composer"));
        capture(app, "task-composer", captures);
        const int listed = s.value("tasksCount").toInt();
        s = call(app, "{'command': <'submitTaskCreateComposerRegression'>}");
        QCOMPARE(s.value("tasksCount").toInt(), listed + 1);
        QVERIFY(!s.value("isTaskCreateOpen").toBool());
    }

    // The clipboard fixtures, then one card deleted with the Clipboard tab's delete key.
    static void clipboardFamily(App& app, QStringList& captures)
    {
        const QList<ClipboardItem> standard = RegressionClipboardFixtureSets::standard(QDateTime::currentDateTime());
        QJsonObject s = call(app, "{'command': <'prepareClipboardRegression'>}");
        QCOMPARE(s.value("clipboardFilteredCount").toInt(), standard.size());
        QCOMPARE(s.value("contentMode").toString(), QString("tab(Kalvor.PanelTab.clipboard)"));
        capture(app, "clipboard-standard", captures);

        key(hyper + "c");
        QTRY_COMPARE_WITH_TIMEOUT(refresh(app).value("contentMode").toString(), QString("tab(Kalvor.PanelTab.clipboard)"), 5000);
        QTest::qWait(300);
        key("BackSpace");
        QTRY_COMPARE_WITH_TIMEOUT(refresh(app).value("clipboardFilteredCount").toInt(), standard.size() - 1, 5000);
        capture(app, "clipboard-after-delete", captures);

        s = call(app, "{'command': <'openClipboardMediaPreviewRegression'>}");
        QCOMPARE(s.value("clipboardPreviewedItemID").toString(), RegressionClipboardFixtureSets::playableMovieId().toString(QUuid::WithoutBraces).toUpper());
        capture(app, "clipboard-media-preview", captures);
        call(app, "{'command': <'closeClipboardPreviewRegression'>}");
    }

    static void liveFamily(App& app, QStringList& captures)
    {
        QJsonObject s = call(app, "{'command': <'prepareLiveLayoutRegression'>, 'tasks': <false>}");
        QCOMPARE(s.value("liveOutputDeviceName").toString(), RegressionLiveFixtureData::audioOutput().deviceName);
        QCOMPARE(s.value("contentMode").toString(), QString("tab(Kalvor.PanelTab.live)"));
        // The shown tab's own refreshes never replace the sample data with the session's devices.
        QTest::qWait(1500);
        QCOMPARE(refresh(app).value("liveOutputDeviceName").toString(), RegressionLiveFixtureData::audioOutput().deviceName);
        capture(app, "live-layout", captures);
        s = call(app, "{'command': <'prepareStagedMediaRevealRegression'>, 'phase': <'placeholder'>}");
        QCOMPARE(s.value("liveOutputDeviceName").toString(), RegressionLiveFixtureData::audioOutput().deviceName);
        capture(app, "live-staged-placeholder", captures);
    }

private slots:
    void initTestCase()
    {
        // A window manager menu left open holds the keyboard; xdotool maps the modifiers it
        // needs on its first chord. Both before any test presses keys.
        QProcess::execute("xdotool", {"key", "Escape"});
        QProcess::execute("xdotool", {"mousemove", "200", "700"});
        QProcess::execute("xdotool", {"key", hyper + "F12"});
        QTest::qWait(200);
    }

    // The fixtures drive the real application and never touch the user's own files: a home with
    // a task file, a clipboard history and settings keeps every byte, while each family of
    // fixtures shows its data in the snapshot and a capture, and keys complete a task and delete
    // a clip meanwhile; the scratch task file never holds a sample task.
    void fixturesLeaveTheUsersFilesAlone_data()
    {
        QTest::addColumn<QString>("order"); // t: tasks, c: clipboard, l: Live
        QTest::newRow("tasks, clipboard, Live") << "tcl";
        QTest::newRow("Live, clipboard, tasks") << "lct";
    }
    void fixturesLeaveTheUsersFilesAlone()
    {
        QFETCH(QString, order);
        App app;
        const QString data = QDir(app.home.path()).filePath(".local/share/Kalvor");
        const QString config = QDir(app.home.path()).filePath(".config/Kalvor");
        write(data + "/quick-tasks.json", R"([{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","title":"My own task","createdAt":1780000000}])");
        write(data + "/ClipboardHistory/manifest.json", R"({"version":1,"items":[]})");
        write(config + "/Kalvor.conf", "[General]\nkalvor.quickTasksEnabled=false\n");
        makeMedia(data + "/regression-media");
        const auto before = checksums(data);
        const auto settingsBefore = checksums(config);
        QCOMPARE(before.size(), 2);
        QCOMPARE(settingsBefore.size(), 1);

        start(app, QStringLiteral("1"));
        QTRY_VERIFY_WITH_TIMEOUT(stamp(app) > 0, 60000);

        QStringList captures;
        for (const QChar family : order) {
            if (family == 't')
                taskFamily(app, captures);
            else if (family == 'c')
                clipboardFamily(app, captures);
            else
                liveFamily(app, captures);
            if (QTest::currentTestFailed())
                break;
        }

        for (const QString& label : std::as_const(captures)) {
            QImageReader reader(data + "/regression-captures/" + label + ".png");
            QCOMPARE(reader.format(), QByteArray("png"));
            const QImage capture = reader.read();
            QVERIFY2(!capture.isNull() && capture.width() > 0 && capture.height() > 0, qPrintable(label));
        }
        stop(app);
        QCOMPARE(app.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(checksums(data), before);
        QCOMPARE(checksums(config), settingsBefore);
        QFile scratchTasks(app.scratch() + "/data/Kalvor/quick-tasks.json");
        if (scratchTasks.open(QIODevice::ReadOnly)) {
            const QByteArray stored = scratchTasks.readAll();
            const QDateTime now = QDateTime::currentDateTime();
            QList<QuickTask> fixtureTasks = RegressionTaskFixtureData::completedHistoryTasks(now, QuickTaskCalendar::current());
            fixtureTasks += RegressionTaskFixtureData::keyboardSearchTasks(now);
            for (const QuickTask& task : std::as_const(fixtureTasks))
                QVERIFY2(!stored.contains(task.title.toUtf8()), stored.constData());
            QVERIFY2(!stored.contains("Fixture composer"), stored.constData());
        }
    }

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
