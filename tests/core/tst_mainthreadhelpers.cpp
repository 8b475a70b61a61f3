/*
 * Checks small helpers that deliver work on the main thread: a repeating timer sink, a mouse sink
 * and a call that queues work from any thread. The timer tests move a virtual clock by hand, so
 * their ticks are exact and need no real waiting.
 */
#include "app/DismissalMouseSink.h"
#include "core/MainActorUnchecked.h"
#include "core/MainRunLoopTimerSink.h"
#include "platform/fake/VirtualTime.h"

#include <QThread>
#include <QtTest>

class MainThreadHelpersTest : public QObject {
    Q_OBJECT
private slots:
    void restartingTheSinkReplacesItsSchedule()
    {
        VirtualTime time;
        MainRunLoopTimerSink sink(time);
        QList<double> ticks;
        sink.setHandler([&] { ticks.append(time.uptime()); });
        sink.start(0.2);
        sink.start(0.75);
        time.advance(1.6);
        // Ticks fall at 0.75 and 1.5, and the next would be at 2.25, past 1.6. A surviving 0.2
        // schedule would add more.
        QCOMPARE(ticks, (QList<double>{0.75, 1.5}));
    }

    void stopStartAndALateHandler()
    {
        VirtualTime time;
        MainRunLoopTimerSink sink(time);
        sink.stop(); // never started: nothing happens
        sink.start(0.2);
        time.advance(0.5); // no handler: silent ticks
        int calls = 0;
        sink.setHandler([&] { ++calls; });
        // The clock goes from 0.5 to 0.7 and crosses just the tick at 0.6; those at 0.2 and 0.4
        // passed without a handler.
        time.advance(0.2);
        QCOMPARE(calls, 1);
        sink.stop();
        time.advance(1);
        QCOMPARE(calls, 1);
        sink.start(0.2);
        time.advance(0.2);
        QCOMPARE(calls, 2);
    }

    void mouseSinkWithoutHandlerDoesNothing()
    {
        DismissalMouseSink sink;
        sink.noteMouseDown({1, 2});
        QPointF seen;
        sink.setHandler([&](QPointF p) { seen = p; });
        sink.noteMouseDown({3, 4});
        QCOMPARE(seen, QPointF(3, 4));
    }

    void enqueueRunsLaterOnTheGuiThreadFromAnyThread()
    {
        QThread* ranOn = nullptr;
        bool ran = false;
        std::unique_ptr<QThread> worker(QThread::create([&] {
            MainActorUnchecked::enqueue([&] {
                ranOn = QThread::currentThread();
                ran = true;
            });
        }));
        worker->start();
        // Blocks without running the event loop, so queued work cannot have run by the next line;
        // QTRY_VERIFY then processes it.
        worker->wait();
        QVERIFY(!ran); // enqueue returned before the work ran
        QTRY_VERIFY(ran);
        QCOMPARE(ranOn, QCoreApplication::instance()->thread());
    }
};

QTEST_GUILESS_MAIN(MainThreadHelpersTest)
#include "tst_mainthreadhelpers.moc"
