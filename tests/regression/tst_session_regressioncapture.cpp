/*
 * Sends capture commands over the session bus and checks the PNG files they leave on disk. Each
 * test opens a channel with startChannel(), which fills a Run with a bridge that renders m_window
 * and a separate bus connection that plays the harness. capture() returns once the bridge has
 * reported the command finished, so the file checks after it need no waiting. The window is made
 * anew for each test and data row, while the home folder and the QML engine are shared by the
 * whole run.
 */
#include "features/regression/RegressionBridge.h"
#include "features/regression/RegressionQuickScene.h"
#include "platform/linux/QtClock.h"
#include "platform/linux/QtScheduler.h"
#include "support/LogCapture.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

// Captures render the island window's own scene into PNG files: a real window on the test
// session's X server, commanded through the real session bus.
class RegressionCaptureTest : public QObject {
    Q_OBJECT
private:
    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QTemporaryDir m_home;
    // Gives each harness connection a new name, because connectToBus returns the existing
    // connection when a name is already taken.
    int m_harnessIndex = 0;

    // The rectangle covers x 10 to 49 and y 10 to 29 on a dark background, so a test can tell both
    // colours apart by sampling one point inside and one outside. The window starts hidden; tests
    // that need pixels show it themselves.
    std::unique_ptr<QQuickWindow> makeWindow(QSize size)
    {
        QQmlComponent component(&m_engine);
        component.setData("import QtQuick\n"
                          "Window { color: \"#030405\"\n"
                          "  Rectangle { x: 10; y: 10; width: 40; height: 20; color: \"#dc481c\" } }",
                          QUrl());
        std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(component.create()));
        if (!window)
            qWarning() << component.errors();
        window->resize(size);
        return window;
    }

    // The commandFinished handler keeps a reference to its Run, so a Run must stay where it is for
    // as long as its bridge lives.
    struct Run {
        std::unique_ptr<RegressionBridge> bridge;
        QDBusConnection harness{QString()};
        int captures = 0;
    };

    // The harness connects only after install() has succeeded, so the bridge is already listening
    // when the first command is sent.
    void startChannel(Run& run, const QString& captureFolder)
    {
        RegressionFolders folders = RegressionFolders::make(m_home.path(), captureFolder);
        run.bridge = std::make_unique<RegressionBridge>(
            RegressionBridge::Options{.folders = folders, .clock = QtClock::shared(), .scheduler = QtScheduler::shared()});
        // Looks the window up on each call instead of fixing a pointer now.
        run.bridge->setCaptureWindow([this] { return m_window.get(); });
        connect(run.bridge.get(), &RegressionBridge::commandFinished, this, [&run](RegressionCommand command) {
            if (command == RegressionCommand::CaptureClipboardRegression)
                ++run.captures;
        });
        QVERIFY(run.bridge->install());
        run.harness = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                    QStringLiteral("capture-harness-%1").arg(++m_harnessIndex));
    }

    // A missing title leaves the key out of the dictionary, while an empty title is sent as an
    // empty string; the two lead to different file names. The wait also ends for a capture that
    // was skipped, so callers must check the file themselves.
    void capture(Run& run, const std::optional<QString>& title)
    {
        QVariantMap dictionary{{"command", "captureClipboardRegression"}};
        if (title)
            dictionary.insert("title", *title);
        QDBusMessage signal = QDBusMessage::createSignal("/kalvor/regression", "kalvor.regression", "command");
        signal << dictionary;
        // Read before sending, so a completion cannot be counted before the wait knows its target.
        const int before = run.captures;
        QVERIFY(run.harness.send(signal));
        QTRY_COMPARE_WITH_TIMEOUT(run.captures, before + 1, 5000);
    }

    // An unreadable file gives an empty array, so two failed reads would compare equal; check that
    // the first result is not empty.
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void initTestCase() { RegressionQuickScene::install(); } // as the island's module does
    void init()
    {
        m_window = makeWindow(QSize(320, 120));
        QVERIFY(m_window);
    }
    // Each test's Run is local and already destroyed here, so no bridge outlives the window it
    // captures.
    void cleanup() { m_window.reset(); }

    // The capture holds the window's own pixels at its size, under the made-safe name, private;
    // and it never rewrites the snapshot.
    void captureWritesThePngOfTheWindow()
    {
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QTemporaryDir shots;
        // None of these three levels exists yet, so the capture has to create the whole path.
        const QString folder = QDir(shots.path()).filePath("not/yet/there");
        Run run;
        startChannel(run, folder);
        const QByteArray snapshotBefore = read(run.bridge->folders().stateFile);
        QVERIFY(!snapshotBefore.isEmpty());

        capture(run, QStringLiteral("clipboard/hero"));
        // The slash in the title became a dash, which keeps the file directly in the capture
        // folder.
        const QString path = QDir(folder).filePath("clipboard-hero.png");
        QImageReader reader(path);
        QCOMPARE(reader.format(), QByteArray("png"));
        const QImage image = reader.read();
        QVERIFY(!image.isNull());
        // Positions and sizes are in logical units, the image in device pixels: at a ratio of 2
        // the image is 640 by 240, and the point (20, 15) inside the rectangle is read at pixel
        // (40, 30).
        const qreal dpr = m_window->devicePixelRatio();
        QCOMPARE(image.size(), (QSize(320, 120) * dpr));
        QCOMPARE(QColor(image.pixel(QPoint(20, 15) * dpr)), QColor("#dc481c"));
        QCOMPARE(QColor(image.pixel(QPoint(300, 100) * dpr)), QColor("#030405"));
        struct stat info { };
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
        QCOMPARE(int(info.st_mode & 0777), 0600);
        QCOMPARE(read(run.bridge->folders().stateFile), snapshotBefore);

        capture(run, std::nullopt);
        QVERIFY(QFile::exists(QDir(folder).filePath("capture.png")));
        // An empty title is kept as it is and gives the bare name ".png". That is a hidden file,
        // so the count below must ask for hidden entries; exactly three also shows that no
        // temporary file stays behind.
        capture(run, QString());
        QVERIFY(QFile::exists(QDir(folder).filePath(".png")));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 3);
    }

    // The default folder is regression-captures in the support folder; an empty variable counts
    // as unset.
    void emptyCaptureVariableUsesTheDefaultFolder()
    {
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        Run run;
        startChannel(run, QString());
        capture(run, QStringLiteral("first"));
        QVERIFY(QFile::exists(QDir(m_home.path()).filePath("Kalvor/regression-captures/first.png")));
    }

    // Nothing to render (the island is collapsed and its window hidden), a capture folder that is a
    // file or cannot be made: no file, a log line, and the channel goes on.
    void badCapturesWriteNothingAndAreLogged_data()
    {
        QTest::addColumn<QString>("problem");
        QTest::newRow("hidden window") << "hidden";
        QTest::newRow("folder is a file") << "file";
        QTest::newRow("folder cannot be made") << "unmakeable";
    }
    void badCapturesWriteNothingAndAreLogged()
    {
        QFETCH(QString, problem);
        LogCapture log;
        QTemporaryDir shots;
        QString folder = QDir(shots.path()).filePath("shots");
        // Only this row hides the window; the other two show it, so that the folder is the one
        // reason left for the capture to fail.
        if (problem == "hidden") {
            m_window->hide();
        } else {
            m_window->show();
            QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        }
        if (problem == "file") {
            // Opening for writing creates an empty file at the folder's path, and it stays there
            // after the QFile closes.
            QFile blocker(folder);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        // The kernel does not let directories be created in /proc, not even by root.
        if (problem == "unmakeable")
            folder = QStringLiteral("/proc/kalvor-captures");
        Run run;
        startChannel(run, folder);
        capture(run, QStringLiteral("nothing"));
        QVERIFY(!QFile::exists(QDir(folder).filePath("nothing.png")));
        QVERIFY(!log.messagesContaining("Capture skipped").isEmpty());

        // Still working afterwards.
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // Only the hidden window can recover by being shown; in the other rows the folder is still
        // unusable.
        if (problem == "hidden") {
            capture(run, QStringLiteral("after"));
            QVERIFY(QFile::exists(QDir(folder).filePath("after.png")));
        }
    }
};

// The tests create real windows, so they need a GUI application.
QTEST_MAIN(RegressionCaptureTest)
#include "tst_session_regressioncapture.moc"
