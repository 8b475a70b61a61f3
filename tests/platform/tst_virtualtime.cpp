/*
 * Exercises the simulated clock, which moves only when a test advances it, so timers run without
 * real waiting and at exact times. Work is scheduled first, then advance runs what has come due,
 * setting the clock to each due time on the way and to the end of the span afterwards. The
 * returned handles own their tasks: a task lives no longer than its handle.
 */
#include "platform/fake/VirtualTime.h"

#include <QtTest>

class VirtualTimeTest : public QObject {
    Q_OBJECT
private slots:
    void runsDueCallbacksInTimeOrderWithClockAtDueTime()
    {
        VirtualTime time;
        QList<QPair<QString, double>> fired;
        auto late = time.after(0.5, nullptr, [&] { fired.append({"late", time.uptime()}); });
        auto early = time.after(0.2, nullptr, [&] { fired.append({"early", time.uptime()}); });
        time.advance(0.3);
        QCOMPARE(fired.size(), 1);
        QCOMPARE(fired[0].first, QString("early"));
        QCOMPARE(fired[0].second, 0.2);
        time.advance(1.0);
        QCOMPARE(fired.size(), 2);
        // The span runs from 0.3 to 1.3, yet the callback sees 0.5, its own due time.
        QCOMPARE(fired[1].second, 0.5);
        QCOMPARE(time.uptime(), 1.3);
        QVERIFY(!late.isActive());
    }

    void repeatingTimerTicksEachIntervalAndStopsWhenHandleGoes()
    {
        VirtualTime time;
        int ticks = 0;
        {
            auto task = time.every(0.2, nullptr, [&] { ++ticks; });
            time.advance(0.1);
            QCOMPARE(ticks, 0); // first tick one interval after start
            time.advance(0.5);
            // The clock is at 0.6 and ticks ran at 0.2, 0.4 and 0.6: one due exactly at the end of
            // the span is included.
            QCOMPARE(ticks, 3);
        }
        time.advance(1.0);
        QCOMPARE(ticks, 3);
    }

    void droppedContextAndCancelledTasksNeverRun()
    {
        VirtualTime time;
        int runs = 0;
        auto* context = new QObject;
        time.post(context, [&] { ++runs; });
        auto cancelled = time.after(0.1, nullptr, [&] { ++runs; });
        cancelled.cancel();
        // The post is still queued here; deleting its context must drop it.
        delete context;
        time.advance(1);
        QCOMPARE(runs, 0);
        QCOMPARE(time.pendingCount(), 0);
    }

    void callbacksMayScheduleMoreWorkWithinTheSameAdvance()
    {
        VirtualTime time;
        QList<double> at;
        // Declared outside the callback, since a local handle would cancel the task on leaving it.
        ScheduledTask second;
        auto first = time.after(0.1, nullptr, [&] {
            at.append(time.uptime());
            second = time.after(0.1, nullptr, [&] { at.append(time.uptime()); });
        });
        time.advance(0.25);
        QCOMPARE(at, (QList<double>{0.1, 0.2}));
    }

    // A restart moves a waiting single shot as if it had been scheduled anew: to the new time,
    // after work scheduled earlier for that time. A repeating, finished or cancelled task stays.
    void aRestartMovesAWaitingShotAsIfScheduledAnew()
    {
        VirtualTime time;
        QStringList fired;
        auto moved = time.after(0.1, nullptr, [&] { fired.append("moved"); });
        auto other = time.after(0.3, nullptr, [&] { fired.append("other"); });
        time.advance(0.05);
        // Counted from now: 0.05 + 0.25 = 0.3, the same time as the other task.
        QVERIFY(moved.restart(0.25));
        time.advance(0.2);
        // The clock is at 0.25, past the old due time of 0.1.
        QVERIFY(fired.isEmpty());
        time.advance(0.05);
        QCOMPARE(fired, (QStringList{"other", "moved"}));
        QVERIFY(!moved.restart(0.1));
        auto repeating = time.every(0.1, nullptr, [&] { fired.append("tick"); });
        QVERIFY(!repeating.restart(1));
        auto cancelled = time.after(0.1, nullptr, [&] { fired.append("cancelled"); });
        cancelled.cancel();
        QVERIFY(!cancelled.restart(0.1));
        time.advance(0.15);
        // From 0.3 to 0.45 the repeating task ticks once, at 0.4.
        QCOMPARE(fired, (QStringList{"other", "moved", "tick"}));
    }

    void wallClockFollowsUptime()
    {
        VirtualTime time(QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC));
        time.advance(90);
        QCOMPARE(time.now(), QDateTime(QDate(2026, 1, 1), QTime(0, 1, 30), Qt::UTC));
    }
};

QTEST_GUILESS_MAIN(VirtualTimeTest)
#include "tst_virtualtime.moc"
