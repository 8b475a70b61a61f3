#include "platform/linux/QtScheduler.h"

#include <QElapsedTimer>
#include <QtTest>

class QtSchedulerTest : public QObject {
    Q_OBJECT
private slots:
    // A restarted single shot runs once, the new delay after the restart; a finished or repeating
    // task is not restarted.
    void aRestartMovesAWaitingShot()
    {
        QtScheduler scheduler;
        int runs = 0;
        QElapsedTimer clock;
        qint64 ranAt = -1;
        clock.start();
        auto task = scheduler.after(0.05, nullptr, [&] {
            ++runs;
            ranAt = clock.elapsed();
        });
        QVERIFY(task.restart(0.3));
        QTRY_COMPARE_WITH_TIMEOUT(runs, 1, 5000);
        // A coarse timer may fire up to 5 % early; unmoved, it would have run at 50 ms.
        QVERIFY2(ranAt >= 280, qPrintable(QString::number(ranAt)));
        QVERIFY(!task.isActive());
        QVERIFY(!task.restart(0.1));
        auto repeating = scheduler.every(10, nullptr, [] {});
        QVERIFY(!repeating.restart(0.01));
        QTest::qWait(50);
        QCOMPARE(runs, 1);
    }
};

QTEST_GUILESS_MAIN(QtSchedulerTest)
#include "tst_qtscheduler.moc"
