/*
 * Checks the two halves of a relaunch handover: predecessor() turns a text argument into the pid
 * of a running earlier instance, or nothing, and waitForExit() waits a limited time for a pid to
 * disappear. Most cases use a scratch process table built once in initTestCase(), in which a
 * process is a numbered folder whose exe link names its program. The last test uses the system's
 * own table.
 */
#include "app/RelaunchWait.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestRelaunchWait : public QObject {
    Q_OBJECT

    QTemporaryDir m_proc;
    QString m_kalvor;
    QString m_other;

private slots:
    void initTestCase()
    {
        // A scratch /proc: 4242 runs our executable, 4343 another one, 4444 is unreadable.
        m_kalvor = m_proc.filePath("bin-kalvor");
        m_other = m_proc.filePath("bin-sleep");
        for (const QString& file : {m_kalvor, m_other}) {
            // Empty files are enough: they are never run, and only give the exe links an existing
            // target.
            QFile made(file);
            QVERIFY(made.open(QIODevice::WriteOnly));
        }
        QVERIFY(QDir(m_proc.path()).mkpath("4242"));
        QVERIFY(QFile::link(m_kalvor, m_proc.filePath("4242/exe")));
        QVERIFY(QDir(m_proc.path()).mkpath("4343"));
        QVERIFY(QFile::link(m_other, m_proc.filePath("4343/exe")));
        QVERIFY(QDir(m_proc.path()).mkpath("4444"));
    }

    void predecessor_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<bool>("waits");
        QTest::newRow("our executable") << "4242" << true;
        QTest::newRow("with blanks") << " 4242 " << true;
        QTest::newRow("another program") << "4343" << false;
        QTest::newRow("unreadable") << "4444" << false;
        QTest::newRow("gone") << "4545" << false;
        QTest::newRow("text") << "kalvor" << false;
        QTest::newRow("negative") << "-4242" << false;
        QTest::newRow("pid 1") << "1" << false;
        // This must equal the own pid that predecessor() is given in the test below, 77.
        QTest::newRow("our own pid") << "77" << false;
        QTest::newRow("empty") << "" << false;
    }
    void predecessor()
    {
        QFETCH(QString, argument);
        QFETCH(bool, waits);
        const auto pid = RelaunchWait::predecessor(argument, 77, m_kalvor, m_proc.path());
        QCOMPARE(pid.has_value(), waits);
    }

    void waitIsBounded()
    {
        // A process still there at the bound: not waited for longer.
        QVERIFY(!RelaunchWait::waitForExit(4242, 0.1, m_proc.path()));
        // No folder 4545 exists, so that process counts as gone and the result is true; folder
        // 4242 stays, so its wait ends at 0.1 s with false.
        QVERIFY(RelaunchWait::waitForExit(4545, 0.1, m_proc.path()));
    }

    void theRealProcessTable()
    {
        // Our own process is never a predecessor; a sleep is not a Kalvor.
        QVERIFY(!RelaunchWait::predecessor(QString::number(QCoreApplication::applicationPid()), QCoreApplication::applicationPid(),
                                           QCoreApplication::applicationFilePath()));
        QProcess sleeper;
        sleeper.start("sleep", {"30"});
        QVERIFY(sleeper.waitForStarted());
        // The own pid is given as 1234, so the refusal has to come from the differing executable
        // and not from the own-pid rule.
        QVERIFY(!RelaunchWait::predecessor(QString::number(sleeper.processId()), 1234, QCoreApplication::applicationFilePath()));
        QVERIFY(!RelaunchWait::waitForExit(sleeper.processId(), 0.1));
        sleeper.kill();
        sleeper.waitForFinished();
        QVERIFY(RelaunchWait::waitForExit(sleeper.processId(), 1));
    }
};

QTEST_GUILESS_MAIN(TestRelaunchWait)
#include "tst_relaunchwait.moc"
