// Quitting ends by its deadline even when something below the services blocks, and a second
// termination signal ends a quit that hangs at once. Each case runs in a child process (this
// test program started again), since the deadline ends the whole process.
#include "platform/linux/QuitDeadline.h"
#include "platform/linux/UnixSignalWatcher.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QtTest>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

// The child: arms the deadline as the quit path does, then blocks as a hung pipeline would.
int runChild(const QString& mode)
{
    UnixSignalWatcher watcher;
    if (mode == QLatin1String("busy")) {
        // The GUI thread is busy when the signal comes and only begins quitting after the signal's
        // own bound; the flush still gets its whole bound from there.
        QuitDeadline::armOnSignal(400);
        QObject::connect(&watcher, &UnixSignalWatcher::terminationRequested, [] {
            ::usleep(300 * 1000);
            QuitDeadline::arm(1000);
            ::usleep(500 * 1000);
            QuitDeadline::markFlushed();
            for (;;)
                ::pause();
        });
        std::fputs("armed\n", stdout);
        std::fflush(stdout);
        return QCoreApplication::exec();
    }
    if (mode == QLatin1String("flushed"))
        QuitDeadline::markFlushed();
    if (mode == QLatin1String("frozen"))
        QuitDeadline::armOnSignal(300); // the event loop never turns: only the signal starts the clock
    else
        QuitDeadline::arm(mode == QLatin1String("signal") ? 60000 : 300);
    std::fputs("armed\n", stdout);
    std::fflush(stdout);
    for (;;)
        ::pause();
}

} // namespace

class TestQuitDeadline : public QObject {
    Q_OBJECT

private slots:
    void aHungQuitEndsAtItsDeadline_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("sendsSignal");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("saves not flushed") << "hang" << false << 1;
        QTest::newRow("saves flushed") << "flushed" << false << 0;
        QTest::newRow("a second SIGTERM") << "signal" << true << 128 + SIGTERM;
        QTest::newRow("SIGTERM with the GUI thread stuck") << "frozen" << true << 1;
        QTest::newRow("SIGTERM with the GUI thread busy") << "busy" << true << 0;
    }
    void aHungQuitEndsAtItsDeadline()
    {
        QFETCH(QString, mode);
        QFETCH(bool, sendsSignal);
        QFETCH(int, exitCode);
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--quit-deadline-child"), mode});
        QVERIFY(child.waitForStarted());
        QVERIFY(child.waitForReadyRead(10000));
        QVERIFY(child.readAllStandardOutput().contains("armed"));
        if (sendsSignal)
            ::kill(pid_t(child.processId()), SIGTERM);
        QVERIFY2(child.waitForFinished(10000), "the child still runs");
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), exitCode);
        if (exitCode < 128)
            QVERIFY(child.readAllStandardError().contains("did not finish in time"));
    }
};

int main(int argc, char** argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--quit-deadline-child") == 0) {
        QCoreApplication app(argc, argv);
        return runChild(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    TestQuitDeadline test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_quitdeadline.moc"
