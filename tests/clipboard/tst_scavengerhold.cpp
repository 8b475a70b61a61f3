#include "features/clipboard/ClipboardScavengerHold.h"

#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>

namespace {
// A scavenger whose stop waits until the test lets it go, as the allocator's does until its
// sleeping thread wakes.
struct SleepingScavenger {
    std::mutex mutex;
    std::condition_variable wake;
    bool awake = false;
    std::string calls;

    void letGo()
    {
        {
            std::lock_guard lock(mutex);
            awake = true;
        }
        wake.notify_all();
    }
};

SleepingScavenger* s_scavenger = nullptr;

void suspendAfterSleep()
{
    std::unique_lock lock(s_scavenger->mutex);
    s_scavenger->wake.wait(lock, [] { return s_scavenger->awake; });
    s_scavenger->calls += 's';
}

void resume()
{
    std::lock_guard lock(s_scavenger->mutex);
    s_scavenger->calls += 'r';
}

std::string callsSoFar()
{
    std::lock_guard lock(s_scavenger->mutex);
    return s_scavenger->calls;
}
}

class TestScavengerHold : public QObject {
    Q_OBJECT

private slots:
    void init() { s_scavenger = new SleepingScavenger; }
    void cleanup() { delete std::exchange(s_scavenger, nullptr); }

    // The engine thread never waits for the scavenger: hold and release return while its stop is
    // still waiting, and the calls are made in the order asked once it is let go.
    void holdingNeverWaitsForTheScavenger()
    {
        ClipboardScavengerHold hold(suspendAfterSleep, resume);
        hold.hold();
        hold.hold();
        QVERIFY(hold.isHeld());
        hold.release();
        hold.release();
        QVERIFY(!hold.isHeld());
        hold.hold();
        QCOMPARE(callsSoFar(), std::string());

        s_scavenger->letGo();
        QTRY_COMPARE(callsSoFar(), std::string("srs"));
        hold.release();
        QTRY_COMPARE(callsSoFar(), std::string("srsr"));
    }

    // Going away waits for what was asked, so the scavenger is never left stopped by a hold that
    // no longer exists.
    void goingAwayMakesTheCallsAsked()
    {
        {
            ClipboardScavengerHold hold(suspendAfterSleep, resume);
            hold.hold();
            hold.release();
            s_scavenger->letGo();
        }
        QCOMPARE(callsSoFar(), std::string("sr"));
    }

    // A library without the allocator's functions: nothing is held and nothing is called.
    void withoutTheFunctionsNothingIsHeld()
    {
        ClipboardScavengerHold hold(nullptr, resume);
        hold.hold();
        QVERIFY(!hold.isHeld());
        hold.release();
        s_scavenger->letGo();
        QCOMPARE(callsSoFar(), std::string());
    }
};

QTEST_GUILESS_MAIN(TestScavengerHold)
#include "tst_scavengerhold.moc"
