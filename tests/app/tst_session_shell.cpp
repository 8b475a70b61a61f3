/*
 * Runs the built executable as a child process and judges it from outside: by its merged output,
 * its tray item on the session bus, the state file it writes and the files left under a temporary
 * home. Tests launch it through startApp or in a process of their own, poll until the expected
 * sign shows, then act on it by menu click, signal or a lost display. The home folder, the process
 * object, the log buffer and the tray watcher are shared, so files written by one test are still
 * there for the next. The watcher is published once for the whole run, so a test that gives up its
 * bus name has to register it again before it ends.
 */
#include "support/KalvorTestEnvironment.h"
#include "support/TrayHost.h"
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <list>

// The real application in the test session: its tray item over D-Bus with its tooltip and menu,
// the menu's entries run from the host's side, and quitting (from the menu and by signal) with
// changes still pending leaves them on disk.
class SessionShellTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    // One process object serves test after test, so the previous run must have ended before
    // startApp is called again; cleanup sees to that.
    QProcess m_app;
    // Everything read since the last startApp. Reading drains the process buffer, so without this
    // copy a text seen by one poll would be gone for the next check.
    QString m_log;
    TrayWatcher m_watcher;
    // An X11 selection is served by the program that owns it, so each xclip has to stay alive
    // while its text may still be asked for. A list is used because QProcess can be neither copied
    // nor moved, and references to its elements stay valid as it grows.
    std::list<QProcess> m_owners;

    QString log()
    {
        m_log += QString::fromLocal8Bit(m_app.readAll());
        return m_log;
    }

    void startApp(bool regression, const QString& program = QStringLiteral(KALVOR_EXECUTABLE))
    {
        // Output of an earlier run must not count: an old "Kalvor launched" would end the wait
        // below at once.
        m_log.clear();
        QProcessEnvironment environment = KalvorTestEnvironment::forHome(m_home.path(), regression ? KalvorTestEnvironment::Channel::On : KalvorTestEnvironment::Channel::Off);
        environment.insert("QT_LOGGING_RULES", "kalvor.ClipboardService.debug=true");
        m_app.setProcessEnvironment(environment);
        // Qt logs to standard error by default, while readAll reads one channel; merging brings
        // both streams into log().
        m_app.setProcessChannelMode(QProcess::MergedChannels);
        m_app.start(program, {});
        QVERIFY2(m_app.waitForStarted(10000), qPrintable(m_app.errorString()));
        // The second condition ends the wait early when the process dies, instead of spending the
        // full minute. The check after it tells the two outcomes apart and prints the log.
        QTRY_VERIFY_WITH_TIMEOUT(log().contains("Kalvor launched") || m_app.state() != QProcess::Running, 60000);
        QVERIFY2(m_app.state() == QProcess::Running, qPrintable(log()));
    }

    void stopApp()
    {
        if (m_app.state() == QProcess::NotRunning)
            return;
        // Sends SIGTERM first, leaving 20 seconds for an orderly end; a process still running
        // after that is killed, so the next test can start its own.
        m_app.terminate();
        if (!m_app.waitForFinished(20000)) {
            m_app.kill();
            m_app.waitForFinished();
        }
    }

    bool copyWithXclip(const QByteArray& text)
    {
        // Stored before it is started, so that cleanup also reaches an owner whose start failed or
        // whose test stopped halfway.
        QProcess& owner = m_owners.emplace_back();
        // With -quiet xclip stays in the foreground, so this process is itself the selection's
        // owner and killing it ends the ownership.
        owner.start(QStringLiteral("xclip"), {QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                              QStringLiteral("-t"), QStringLiteral("UTF8_STRING"), QStringLiteral("-i")});
        if (!owner.waitForStarted(5000))
            return false;
        owner.write(text);
        // xclip reads its input to the end before it offers the text, so the channel has to be
        // closed. A true result means only that xclip started and the text was queued; callers
        // wait for the log to report the capture.
        owner.closeWriteChannel();
        return true;
    }

    // Whether any file below the home folder holds `marker`.
    bool onDisk(const QByteArray& marker) const
    {
        // The Hidden flag also lets the search descend into dot folders such as .local, where the
        // application's data lies.
        QDirIterator it(m_home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            // Files of 64 MiB or more are passed over to bound what is read into memory, as are
            // files that cannot be opened. The marker is found only where it stands as plain,
            // unbroken bytes.
            if (file.size() < 64 * 1024 * 1024 && file.open(QIODevice::ReadOnly) && file.readAll().contains(marker))
                return true;
        }
        return false;
    }

    QString panelState() const
    {
        // A file that is missing, not yet valid JSON or without the key gives an empty string, so
        // callers can poll this from the moment the application starts.
        QFile file(m_home.path() + "/.local/share/Kalvor/regression-state.json");
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object().value("panelState").toString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QVERIFY(m_watcher.publish());
    }

    void cleanup()
    {
        // Runs after every test and every data row, failed ones included; a test that already
        // ended the application makes this a no-op.
        stopApp();
        for (QProcess& owner : m_owners) {
            owner.kill();
            owner.waitForFinished(5000);
        }
        m_owners.clear();
    }

    void cleanupTestCase() { m_watcher.unpublish(); }

    void trayMenuOverDBusTogglesTheIslandAndQuits()
    {
        startApp(/*regression*/ true);
        QTRY_VERIFY_WITH_TIMEOUT(!m_watcher.registered.isEmpty(), 20000);
        const QString service = m_watcher.lastItemService();

        const QDBusArgument toolTip = TrayHost::itemProperty(service, "ToolTip").value<QDBusArgument>();
        QString icon, title, description;
        toolTip.beginStructure();
        toolTip >> icon;
        toolTip.beginArray();
        // A QDBusArgument is read strictly in order, so the icon images have to be walked through,
        // though unused, to reach the two texts behind them.
        while (!toolTip.atEnd()) {
            int width = 0, height = 0;
            QByteArray pixels;
            toolTip.beginStructure();
            toolTip >> width >> height >> pixels;
            toolTip.endStructure();
        }
        toolTip.endArray();
        toolTip >> title >> description;
        toolTip.endStructure();
        // The texts are joined so that the name may stand in either one, as long as the other is
        // empty.
        QCOMPARE(title + description, QStringLiteral("Kalvor"));

        const QString menuPath = TrayHost::itemProperty(service, "Menu").value<QDBusObjectPath>().path();
        QVERIFY(!menuPath.isEmpty());
        const QList<TrayHost::MenuNode> nodes = TrayHost::menu(service, menuPath);
        QStringList labels;
        // Separators keep their place as "-", so an index in the labels is also an index in the
        // nodes: 0 is the toggle, 4 the update check and 7 Quit. The comparison below therefore
        // also guards the nodes.at() calls.
        for (const TrayHost::MenuNode& node : nodes)
            labels.append(node.type == "separator" ? QStringLiteral("-") : node.label);
        QCOMPARE(labels, (QStringList{"Toggle Kalvor", "Settings…", "Permissions Setup…", "-", "Check for Updates…", "-",
                                      "About Kalvor…", "Quit Kalvor"}));
        // With the regression channel on, this build never checks for updates.
        QVERIFY(!nodes.at(4).enabled);

        // The collapsed state has to be seen first; only then does "expanded" prove that the click
        // changed something.
        QTRY_COMPARE_WITH_TIMEOUT(panelState(), QStringLiteral("collapsed"), 20000);
        TrayHost::click(service, menuPath, nodes.at(0).id);
        QTRY_COMPARE_WITH_TIMEOUT(panelState(), QStringLiteral("expanded"), 20000);

        // A clip still waiting to be written when "Quit Kalvor" runs reaches the disk.
        const QByteArray marker = "tray-quit-" + QByteArray::number(QDateTime::currentMSecsSinceEpoch());
        QVERIFY(copyWithXclip(marker));
        // Quitting before the capture is logged would test nothing, as the application might not
        // yet hold the clip.
        QTRY_VERIFY_WITH_TIMEOUT(log().contains("Captured clipboard item"), 20000);
        TrayHost::click(service, menuPath, nodes.at(7).id);
        QVERIFY(m_app.waitForFinished(20000));
        QCOMPARE(m_app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_app.exitCode(), 0);
        QVERIFY2(onDisk(marker), qPrintable(log()));
        // Looks for sanitizer reports separately, because an undefined-behaviour report can be
        // printed by a process that still exits with code 0.
        QVERIFY2(!log().contains("AddressSanitizer") && !log().contains("runtime error"), qPrintable(log()));
    }

    void signalsFlushPendingClipsBeforeTheEnd_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << 15;
        QTest::newRow("SIGINT") << 2;
        QTest::newRow("SIGHUP") << 1;
    }
    void signalsFlushPendingClipsBeforeTheEnd()
    {
        QFETCH(int, signalNumber);
        startApp(/*regression*/ false);
        // The signal number and the time in milliseconds keep the rows apart, as they share one
        // home folder: a clip saved for SIGTERM cannot satisfy the search for SIGINT.
        const QByteArray marker = "signal-" + QByteArray::number(signalNumber) + '-'
                                  + QByteArray::number(QDateTime::currentMSecsSinceEpoch());
        QVERIFY(copyWithXclip(marker));
        QTRY_VERIFY_WITH_TIMEOUT(log().contains("Captured clipboard item"), 20000);
        QVERIFY(::kill(pid_t(m_app.processId()), signalNumber) == 0);
        QVERIFY(m_app.waitForFinished(20000));
        // NormalExit means the process handled the signal and exited by itself; death by the
        // signal's default action would be reported as CrashExit.
        QCOMPARE(m_app.exitStatus(), QProcess::NormalExit);
        QVERIFY2(onDisk(marker), qPrintable(log()));
    }

    // The X server going away (logout) ends the process from inside the toolkit; pending clips are
    // written first all the same.
    void brokenXConnectionFlushesPendingClips()
    {
        QProcess server;
        // Xvfb picks a free display and writes its number to standard output once it is ready.
        // Keeping the channels apart stops warnings on standard error from being read as that
        // number.
        server.setProcessChannelMode(QProcess::SeparateChannels);
        server.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
        QVERIFY(server.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(server.canReadLine(), 20000);
        // A line "99" with its newline becomes ":99".
        const QString display = u':' + QString::fromLatin1(server.readLine().trimmed());
        const QByteArray previous = qgetenv("DISPLAY");
        // Set in the test's own environment because xclip inherits it; the copy reaches the
        // application only if both use this display.
        qputenv("DISPLAY", display.toLatin1());
        startApp(/*regression*/ false);
        const QByteArray marker = "x-gone-" + QByteArray::number(QDateTime::currentMSecsSinceEpoch());
        QVERIFY(copyWithXclip(marker));
        // Both children have already received their environment, so restoring the value here
        // leaves them on the private display and returns later tests to the usual one.
        qputenv("DISPLAY", previous);
        QTRY_VERIFY_WITH_TIMEOUT(log().contains("Captured clipboard item"), 20000);
        server.terminate();
        QVERIFY(server.waitForFinished(10000));
        QVERIFY(m_app.waitForFinished(20000));
        QCOMPARE(m_app.exitStatus(), QProcess::NormalExit);
        QVERIFY2(onDisk(marker), qPrintable(log()));
    }

    void runsOnWithoutATrayHost()
    {
        QDBusConnection::sessionBus().unregisterService("org.kde.StatusNotifierWatcher");
        startApp(/*regression*/ true);
        // The wait also runs the event loop, which lets QProcess notice an exit before the state
        // is checked.
        QTest::qWait(1000);
        QVERIFY2(m_app.state() == QProcess::Running, qPrintable(log()));
        QVERIFY(QDBusConnection::sessionBus().registerService("org.kde.StatusNotifierWatcher"));
    }

    // With no tray host at start, the item docks in an XEmbed tray (trayer) started afterwards.
    void aTrayHostStartedLaterDocksTheItem()
    {
        QDBusConnection::sessionBus().unregisterService("org.kde.StatusNotifierWatcher");
        startApp(/*regression*/ true);
        // The tray is started only after the application has reported finding none, so the docking
        // seen later is a reaction to its arrival.
        QTRY_VERIFY_WITH_TIMEOUT(log().contains("No tray host is running"), 20000);
        QProcess tray;
        tray.start(QStringLiteral("trayer"), {"--edge", "bottom", "--align", "right", "--widthtype", "pixel", "--width", "160",
                                              "--height", "32"});
        QVERIFY(tray.waitForStarted(10000));
        // The item's window sits below the tray's in the window tree.
        const auto dockedInTray = [] {
            QProcess tree;
            tree.start(QStringLiteral("xwininfo"), {"-root", "-tree"});
            if (!tree.waitForFinished(10000))
                return false;
            const QStringList lines = QString::fromLocal8Bit(tree.readAllStandardOutput()).split(u'\n');
            // xwininfo indents a child window deeper than its parent. This holds the indent of the
            // tray's line while its subtree is being read, and -1 outside it. With "trayer" at 5,
            // a "kalvor" line at 8 counts as docked; another line at 5 closes the subtree first,
            // so "kalvor" there does not count.
            qsizetype trayIndent = -1;
            for (const QString& line : lines) {
                const qsizetype indent = line.size() - line.trimmed().size();
                // Done before the name checks, so that the line closing one tray subtree can
                // itself open another.
                if (trayIndent >= 0 && indent <= trayIndent && !line.trimmed().isEmpty())
                    trayIndent = -1;
                if (trayIndent < 0 && line.contains(QStringLiteral("\"trayer\""), Qt::CaseInsensitive))
                    trayIndent = indent;
                else if (trayIndent >= 0 && line.contains(QStringLiteral("\"kalvor\""), Qt::CaseInsensitive))
                    return true;
            }
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(dockedInTray(), 20000);
        QVERIFY2(m_app.state() == QProcess::Running, qPrintable(log()));
        tray.terminate();
        tray.waitForFinished(10000);
        QVERIFY(QDBusConnection::sessionBus().registerService("org.kde.StatusNotifierWatcher"));
    }

    // The island's module is opened once the launch is over, from beside the executable or from
    // ../lib/kalvor/ of an installed tree. `--exit-after-launch` reports whether it was found;
    // without it (missing, or a file that is no module) the tray and the menu run on, the island
    // stays hidden and Quit still ends the process cleanly.
    void islandModuleIsFoundOrItsAbsenceIsSurvived_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<bool>("loads");
        // An empty layout runs the executable where it was built; the other rows run a copy in a
        // temporary tree.
        QTest::newRow("build folder") << QString() << true;
        QTest::newRow("installed tree") << QStringLiteral("installed") << true;
        QTest::newRow("missing") << QStringLiteral("missing") << false;
        QTest::newRow("broken") << QStringLiteral("broken") << false;
    }
    void islandModuleIsFoundOrItsAbsenceIsSurvived()
    {
        QFETCH(QString, layout);
        QFETCH(bool, loads);
        const QFileInfo built(QStringLiteral(KALVOR_EXECUTABLE));
        QString program = built.absoluteFilePath();
        QTemporaryDir tree;
        if (!layout.isEmpty()) {
            // Both folders exist in each copied layout, so "missing" differs from "installed" only
            // by the module file itself.
            QVERIFY(QDir(tree.path()).mkpath("bin") && QDir(tree.path()).mkpath("lib/kalvor"));
            program = tree.filePath("bin/kalvor");
            // QFile::copy carries the permissions over, so the copy can be executed.
            QVERIFY(QFile::copy(built.absoluteFilePath(), program));
            const QString module = built.dir().filePath("kalvor-island.so");
            if (layout == "installed")
                QVERIFY(QFile::copy(module, tree.filePath("lib/kalvor/kalvor-island.so")));
            if (layout == "broken") {
                QFile garbage(tree.filePath("bin/kalvor-island.so"));
                QVERIFY(garbage.open(QIODevice::WriteOnly));
                // The file is found under the right name but has no ELF header, so loading it must
                // fail. It is closed, and so flushed, at the end of this block, before the program
                // starts.
                garbage.write(QByteArray(4096, 'x'));
            }
        }
        QProcess check;
        check.setProcessEnvironment(KalvorTestEnvironment::forHome(m_home.path(), KalvorTestEnvironment::Channel::On));
        check.setProcessChannelMode(QProcess::MergedChannels);
        check.start(program, {QStringLiteral("--exit-after-launch")});
        QVERIFY(check.waitForFinished(60000));
        const QString checkLog = QString::fromLocal8Bit(check.readAll());
        QCOMPARE(check.exitStatus(), QProcess::NormalExit);
        QVERIFY2(check.exitCode() == (loads ? 0 : 1), qPrintable(checkLog));
        QVERIFY2(checkLog.contains(loads ? "Island module loaded" : "The island cannot be shown"), qPrintable(checkLog));
        // The rows with a module are done; what follows checks a full session without the island.
        if (loads)
            return;

        // The watcher's list still holds items from earlier runs, so the test waits for it to
        // grow; otherwise lastItemService() could name an item that is gone.
        const qsizetype itemsBefore = m_watcher.registered.size();
        startApp(/*regression*/ true, program);
        QTRY_VERIFY_WITH_TIMEOUT(log().contains("The island cannot be shown"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(m_watcher.registered.size() > itemsBefore, 20000);
        const QString service = m_watcher.lastItemService();
        const QString menuPath = TrayHost::itemProperty(service, "Menu").value<QDBusObjectPath>().path();
        const QList<TrayHost::MenuNode> nodes = TrayHost::menu(service, menuPath);
        // The menu must keep all eight entries without the island, which also makes indexes 0 and
        // 7 below valid.
        QCOMPARE(nodes.size(), 8);
        TrayHost::click(service, menuPath, nodes.at(0).id); // Toggle Kalvor: nothing to show
        QTest::qWait(500);
        QVERIFY2(m_app.state() == QProcess::Running, qPrintable(log()));
        TrayHost::click(service, menuPath, nodes.at(7).id);
        QVERIFY(m_app.waitForFinished(20000));
        QCOMPARE(m_app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_app.exitCode(), 0);
        // Counted after the exit, so it covers the whole session: the toggle click must not log
        // the sentence a second time.
        QCOMPARE(log().count("The island cannot be shown"), 1);
    }

    // A second launch over the same data folder does not run beside the first (both would keep
    // and save the tasks and the clips): it hands its request to the first and ends. A first
    // instance that died leaves a lock the next launch takes over.
    void aSecondLaunchHandsItsRequestToTheFirst()
    {
        startApp(/*regression*/ true);
        QTRY_COMPARE_WITH_TIMEOUT(panelState(), QStringLiteral("collapsed"), 20000);
        // Runs one more launch over the same home to its end and returns its exit code and output.
        // A launch that stays running is killed after 30 seconds, so it cannot outlive the test.
        const auto launchAgain = [this](const QStringList& arguments) {
            QProcess second;
            second.setProcessEnvironment(KalvorTestEnvironment::forHome(m_home.path(), KalvorTestEnvironment::Channel::On));
            second.setProcessChannelMode(QProcess::MergedChannels);
            second.start(QStringLiteral(KALVOR_EXECUTABLE), arguments);
            if (!second.waitForFinished(30000)) {
                second.kill();
                second.waitForFinished();
            }
            return std::pair(second.exitCode(), QString::fromLocal8Bit(second.readAll()));
        };
        auto [status, output] = launchAgain({QStringLiteral("--settings-section"), QStringLiteral("About")});
        QVERIFY2(status == 0 && output.contains("already running"), qPrintable(output));
        QTRY_VERIFY_WITH_TIMEOUT(log().contains("A later launch asked for settings"), 20000);
        // A launch without arguments asks the first instance to show itself, seen as the change
        // from collapsed to expanded.
        std::tie(status, output) = launchAgain({});
        QVERIFY2(status == 0, qPrintable(output));
        QTRY_COMPARE_WITH_TIMEOUT(panelState(), QStringLiteral("expanded"), 20000);
        QVERIFY2(m_app.state() == QProcess::Running, qPrintable(log()));

        // SIGKILL leaves the first instance no chance to release its lock, which is the state the
        // next launch has to cope with.
        m_app.kill();
        m_app.waitForFinished();
        startApp(/*regression*/ true);
        QVERIFY2(!log().contains("already running"), qPrintable(log()));
    }

    void noDisplayEndsWithOneSentence()
    {
        QProcess app;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A display number at which no server is expected to answer.
        environment.insert("DISPLAY", ":987");
        environment.insert("HOME", m_home.path());
        app.setProcessEnvironment(environment);
        app.setProcessChannelMode(QProcess::MergedChannels);
        app.start(QStringLiteral(KALVOR_EXECUTABLE), {});
        QVERIFY(app.waitForFinished(20000));
        // An abort inside the toolkit would be a CrashExit; the application has to end by itself
        // with code 1.
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 1);
        const QString output = QString::fromLocal8Bit(app.readAll());
        QVERIFY2(output.contains("no X display can be reached"), qPrintable(output));
    }
};

// The test runs on a QCoreApplication, so it needs no display connection itself and can change
// DISPLAY for its children.
QTEST_GUILESS_MAIN(SessionShellTest)
#include "tst_session_shell.moc"
