// Crash consistency of the paged clipboard history: a worker process applies random batches
// (captures, re-copies, pins, deletes, undos, trims) to a real history and is killed with SIGKILL
// at a random moment; a fresh load must give exactly the state before or after the batch that
// was under way, with the content of every listed clip readable. Each seed kills the worker
// twice on the same folder (the second run starts from what the first one left).

#include "paged_crash_trial.h"

#include <QTemporaryDir>
#include <QtTest>

class PagedCrashesTest : public QObject {
    Q_OBJECT

private slots:
    void killedAtAnyMomentLeavesAnAcknowledgedState_data()
    {
        QTest::addColumn<quint32>("seed");
        // A fixed list: a failure names its seed and replays the same batches (the moment of the
        // kill varies with the machine's speed).
        const quint32 seeds[] = {11, 29, 47, 101, 163, 271, 389, 433, 557, 613, 761, 887, 919, 1031, 1153, 1291, 1409, 1523};
        for (const quint32 seed : seeds)
            QTest::addRow("seed %u", seed) << seed;
    }
    void killedAtAnyMomentLeavesAnAcknowledgedState()
    {
        QFETCH(quint32, seed);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QRandomGenerator random(seed);
        for (int round = 0; round < 2; ++round) {
            const int killAfter = int(random.bounded(200));
            const PagedCrashTrial::Outcome outcome = PagedCrashTrial::runRound(QStringLiteral(KALVOR_PAGED_CRASH_WORKER), dir.path(), seed + round, killAfter);
            QVERIFY2(outcome.ok, qPrintable(outcome.failure));
        }
    }

    void batchesThatFinishAreAllThere()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const PagedCrashTrial::Outcome outcome = PagedCrashTrial::runRound(QStringLiteral(KALVOR_PAGED_CRASH_WORKER), dir.path(), 7, -1, 40);
        QVERIFY2(outcome.ok, qPrintable(outcome.failure));
        QVERIFY(!outcome.killedMidBatch);
    }

    void journalNamesTheStatesBeforeAndAfterTheBatchUnderWay_data()
    {
        QTest::addColumn<QByteArray>("journal");
        QTest::addColumn<QStringList>("states");
        QTest::newRow("nothing yet") << QByteArray() << QStringList{""};
        QTest::newRow("first full save under way") << QByteArray("B 0 3 2 1\n") << QStringList{"", "3 2 1"};
        QTest::newRow("loaded") << QByteArray("B 0 3 2 1\nA 0\n") << QStringList{"3 2 1"};
        QTest::newRow("batch under way") << QByteArray("B 0 3 2 1\nA 0\nB 1 4 3 2* 1\n") << QStringList{"3 2 1", "4 3 2* 1"};
        QTest::newRow("batch stored") << QByteArray("B 0 3\nA 0\nB 1 4 3\nA 1\n") << QStringList{"4 3"};
    }
    void journalNamesTheStatesBeforeAndAfterTheBatchUnderWay()
    {
        QFETCH(QByteArray, journal);
        QFETCH(QStringList, states);
        QCOMPARE(PagedCrashTrial::acceptableStates(journal), states);
    }
};

QTEST_GUILESS_MAIN(PagedCrashesTest)
#include "tst_paged_crashes.moc"
