/*
 * Drives a LiveRevealController through openings, closings and setting changes, then checks the
 * section count and flags it leaves in the panel model, the status in the Live store and the calls
 * logged by the calendar and media fakes. A test seeds the shared Fixture first, builds the
 * controller with make(), and then calls appear() to set it going. Delays run on the fixture's
 * virtual clock, so a test moves time forward itself and can check the instant just before and at
 * a deadline. Assertions that wait with QTRY_VERIFY also let the Qt event loop run.
 */
#include "LiveSourceFakes.h"

#include "core/PermissionsOnboardingDefaults.h"
#include "core/SettingsStore.h"
#include "features/live/LiveRevealController.h"
#include "features/media/LiveActivityStore.h"
#include "features/notch/NotchPanelModel.h"
#include "platform/fake/FakeEnvironment.h"
#include "platform/fake/InMemoryKeyValueStore.h"
#include "platform/fake/VirtualTime.h"

#include <QtTest>

using Status = CalendarPermissionStatus;

namespace {
// Member order matters here: onboarding is built from defaults, settings from both, and the store
// from time, so each must be declared after what it uses.
struct Fixture {
    VirtualTime time;
    InMemoryKeyValueStore defaults;
    PermissionsOnboardingDefaults onboarding{defaults, QString()};
    SettingsStore settings{defaults, onboarding};
    LiveActivityStore store{time};
    NotchPanelModel model;
    RecordingCalendarSource calendar;
    RecordingMediaSource media;
    FakeEnvironment environment;
    // Declared last so that it is destroyed first, while the objects handed to its constructor
    // still exist. It stays null until make() runs, which lets a test seed the store, model or
    // environment beforehand.
    std::unique_ptr<LiveRevealController> controller;

    explicit Fixture(bool showsCalendar = true, bool showsMedia = true, bool showsTasks = true)
    {
        settings.setCalendarIntegrationEnabled(showsCalendar);
        settings.setNowPlayingIntegrationEnabled(showsMedia);
        settings.setShowUpcomingTasksInLive(showsTasks);
        // The Live tab shows in an open island unless a test closes it.
        model.setState(PanelState::Expanded);
    }
    // Builds the controller and sets its inputs, but leaves appear() to the caller. A second call
    // replaces the controller while model, store and settings keep their state; references
    // returned earlier then dangle.
    LiveRevealController& make(bool eligible, bool settled, bool forced = false, bool reduceMotion = false)
    {
        controller = std::make_unique<LiveRevealController>(model, settings, store, calendar, media, environment, time);
        controller->setLiveSectionRevealEligible(eligible);
        controller->setPanelSettled(settled);
        controller->setForcesInstantLiveSectionReveal(forced);
        controller->setReduceMotion(reduceMotion);
        return *controller;
    }
    int count() const { return model.liveSectionRevealCount(); }
};
} // namespace

// The staged reveal and the data priming around it, on virtual time with a real panel model, a
// real Live store and recording sources.
class LiveRevealControllerTest : public QObject {
    Q_OBJECT
private slots:
    // The counter over time, sampled at fixed instants after the tab shows. At 0.5 s the calendar
    // status may change (a backend answering late).
    void timeline_data()
    {
        // The letters become the three Fixture switches, so "mt" builds a fixture with the
        // calendar off and "cm" one with tasks off. The number of letters is also the highest
        // count the row can reach.
        QTest::addColumn<QString>("visible"); // "cmt" letters of the shown sections
        QTest::addColumn<bool>("settled");
        QTest::addColumn<bool>("forced");
        QTest::addColumn<bool>("reduceMotion");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("inFlight");
        // The sentinel works because timeline() applies the change only for values of zero or
        // more.
        QTest::addColumn<int>("statusAtHalfSecond"); // -1: no change
        QTest::addColumn<QList<int>>("counts");      // at 0, 0.04, 0.08, 0.5, 0.54, 0.999, 1.0, 1.04, 1.08
        QTest::addColumn<bool>("usedInstant");
        const int none = -1;
        // An unsettled panel doesn't wait for the calendar: the status is unknown, yet the count
        // is 1 at 0 s, 2 at 0.04 s and 3 at 0.08 s. This path also sets the instant-reveal flag,
        // which the settled rows expect to stay false.
        QTest::newRow("opening: 1 at once, then 40 ms steps")
            << "cmt" << false << false << false << int(Status::unknown) << false << none << QList<int>{1, 2, 3, 3, 3, 3, 3, 3, 3} << true;
        QTest::newRow("settled, calendar ready") << "cmt" << true << false << false << int(Status::authorized) << false << none
                                                 << QList<int>{1, 2, 3, 3, 3, 3, 3, 3, 3} << false;
        // The count is still 0 at 0.999 s. The cap then starts the same 40 ms stagger, giving 1 at
        // 1.0 s, 2 at 1.04 s and 3 at 1.08 s.
        QTest::newRow("settled, calendar stuck at unknown: reveals after the 1 s cap")
            << "cmt" << true << false << false << int(Status::unknown) << false << none << QList<int>{0, 0, 0, 0, 0, 0, 1, 2, 3} << false;
        // The 1 at 0.5 s is read right after the status is set, with no time passing in between,
        // so the store change itself must trigger the first step. The next step follows at 0.54 s.
        QTest::newRow("settled, status arrives before the cap")
            << "cmt" << true << false << false << int(Status::unknown) << false << int(Status::authorized)
            << QList<int>{0, 0, 0, 1, 2, 3, 3, 3, 3} << false;
        QTest::newRow("connect request running holds the reveal")
            << "cmt" << true << false << false << int(Status::notDetermined) << true << none << QList<int>{0, 0, 0, 0, 0, 0, 1, 2, 3}
            << false;
        // The calendar status is unknown here too, but with that section off it must not hold back
        // the other two.
        QTest::newRow("calendar hidden: no wait") << "mt" << true << false << false << int(Status::unknown) << false << none
                                                  << QList<int>{1, 2, 2, 2, 2, 2, 2, 2, 2} << false;
        QTest::newRow("forced: everything at once") << "cmt" << false << true << false << int(Status::unknown) << false << none
                                                    << QList<int>{3, 3, 3, 3, 3, 3, 3, 3, 3} << true;
        QTest::newRow("reduce motion, ready: all at once") << "cmt" << true << false << true << int(Status::authorized) << false << none
                                                           << QList<int>{3, 3, 3, 3, 3, 3, 3, 3, 3} << false;
        // Only two sections are on, so the count jumps from 0 straight to 2 at the cap, without
        // passing through 1.
        QTest::newRow("reduce motion, stuck: all after the cap") << "cm" << true << false << true << int(Status::unknown) << false << none
                                                                 << QList<int>{0, 0, 0, 0, 0, 0, 2, 2, 2} << false;
    }
    void timeline()
    {
        QFETCH(QString, visible);
        QFETCH(bool, settled);
        QFETCH(bool, forced);
        QFETCH(bool, reduceMotion);
        QFETCH(int, status);
        QFETCH(bool, inFlight);
        QFETCH(int, statusAtHalfSecond);
        QFETCH(QList<int>, counts);
        Fixture f(visible.contains('c'), visible.contains('m'), visible.contains('t'));
        // Status and request flag go in before appear(), so the controller's first decision
        // already sees the row's values.
        f.store.setCalendarPermissionStatus(Status(status));
        f.store.setIsCalendarRequestInFlight(inFlight);
        f.make(true, settled, forced, reduceMotion).appear();
        const QList<double> at{0, 0.04, 0.08, 0.5, 0.54, 0.999, 1.0, 1.04, 1.08};
        double now = 0;
        for (int i = 0; i < at.size(); ++i) {
            // advance() takes a step, not an absolute time, hence the subtraction of the previous
            // sample.
            f.time.advance(at[i] - now);
            now = at[i];
            // Index 3 is the 0.5 s sample. The change comes after the clock has moved and before
            // the count is compared.
            if (i == 3 && statusAtHalfSecond >= 0)
                f.store.setCalendarPermissionStatus(Status(statusAtHalfSecond));
            QVERIFY2(f.count() == counts[i], qPrintable(QStringLiteral("at %1 s: %2, expected %3").arg(at[i]).arg(f.count()).arg(counts[i])));
        }
        QTEST(f.model.usedInstantFirstLiveReveal(), "usedInstant");
        // The last sample is at 1.08 s, past the cap, so even the rows that waited must have
        // stopped waiting.
        QVERIFY(!f.controller->isWaitingForCalendar());
    }

    // Every step that reveals the calendar restarts its loop and refreshes; revealed media starts.
    void revealStartsTheRevealedSources()
    {
        Fixture f;
        f.store.setCalendarPermissionStatus(Status::authorized);
        f.make(true, false).appear();
        QVERIFY(f.calendar.count(QStringLiteral("start")) >= 1);
        // Media may or may not have been started by the first step; if anything was called, a
        // start must be among the calls.
        QVERIFY(f.media.calls.isEmpty() || f.media.calls.contains(QStringLiteral("startIfNeeded")));
        // 0.1 s covers the steps at 0.04 s and 0.08 s, so all three sections are revealed by now.
        f.time.advance(0.1);
        QVERIFY(f.media.calls.contains(QStringLiteral("startIfNeeded")));
        QVERIFY(!f.media.calls.contains(QStringLiteral("stop")));
    }

    // One opening asks the calendar once: the reveal's steps, the priming and the settled refresh
    // share one refresh, and the loop restarts once (after the refresh, so its first pass joins
    // it). A new opening asks again.
    void oneCalendarRefreshPerOpening()
    {
        Fixture f;
        f.store.setCalendarPermissionStatus(Status::authorized);
        // Keeps the first refresh pending, so the later reveal steps and the settling at 0.3 s all
        // fall while it is still running and have to share it.
        f.calendar.holdRefreshes = true;
        auto& c = f.make(true, false);
        c.appear();
        f.time.advance(0.3);
        c.setPanelSettled(true);
        f.calendar.finishRefreshes();
        f.time.advance(0.5);
        QCOMPARE(f.count(), 3);
        QTRY_VERIFY(f.model.didPrimeLiveLaunchContent());
        const QStringList once{QStringLiteral("refresh(false)"), QStringLiteral("start")};
        // Comparing the whole list checks number and order together: a second refresh, a second
        // start or a start before the refresh would fail.
        QCOMPARE(f.calendar.calls, once);

        f.calendar.calls.clear();
        // Turning eligibility off and on again is enough to begin a new opening; appear() isn't
        // called a second time.
        c.setLiveSectionRevealEligible(false);
        c.setLiveSectionRevealEligible(true);
        f.time.advance(0.5);
        QCOMPARE(f.count(), 3);
        QCOMPARE(f.calendar.calls, once);
    }

    void eligibilityEndingResetsTheSession()
    {
        Fixture f;
        // Each field gets a value different from its reset state before the controller exists, so
        // the checks below can tell a real reset from a field that was never touched.
        f.model.setLiveSectionRevealCount(2);
        f.model.setDidPrimeLiveLaunchContent(true);
        f.model.setUsedInstantFirstLiveReveal(true);
        f.model.setLiveMediaHasRevealedPresence(true);
        f.model.setLiveMediaTrackedRevealID(QStringLiteral("track"));
        f.model.setLiveMediaPresenceRevealLatched(true);
        f.model.setLiveMediaDisplayedArtworkData(QByteArray("png"));
        f.model.setLiveMediaArtworkDisplayLatched(true);
        auto& c = f.make(true, true);
        c.appear();
        c.setLiveSectionRevealEligible(false);
        QCOMPARE(f.count(), 0);
        QVERIFY(!f.model.didPrimeLiveLaunchContent() && !f.model.usedInstantFirstLiveReveal());
        QVERIFY(!f.model.liveMediaHasRevealedPresence() && !f.model.liveMediaTrackedRevealID());
        QVERIFY(!f.model.liveMediaPresenceRevealLatched() && !f.model.liveMediaDisplayedArtworkData());
        QVERIFY(!f.model.liveMediaArtworkDisplayLatched());
        // A reveal task left running could raise the count again after the reset.
        QVERIFY(!c.hasRevealTask());
    }

    void sectionsSwitchedOnCatchUpAndOffKeepTheCount()
    {
        Fixture f(true, true, false);
        f.store.setCalendarPermissionStatus(Status::authorized);
        f.make(true, true).appear();
        f.time.advance(0.1);
        QCOMPARE(f.count(), 2);
        // Two sections are already revealed, and no time passes before the next check.
        f.settings.setShowUpcomingTasksInLive(true);
        QCOMPARE(f.count(), 3); // at once, no stagger
        // Two sections remain switched on, yet the count stays at 3: switching one off must not
        // lower it.
        f.settings.setNowPlayingIntegrationEnabled(false);
        QCOMPARE(f.count(), 3);
    }

    void tokens()
    {
        Fixture f(true, true, false);
        auto& c = f.make(true, false);
        // Tasks are the one setting switched off, and they show as the false at the end. All three
        // checks compare whole strings, so the order of the parts and the separator count as well.
        QCOMPARE(c.liveSectionConfigurationToken(), QStringLiteral("true-true-false"));
        QCOMPARE(c.launchContentPrimeToken(), QStringLiteral("true-true-true"));
        QCOMPARE(c.liveRefreshToken(), QStringLiteral("false-true-true-false-true"));
    }

    // Priming runs once per opening; its last steps run even when a token change cancelled it
    // during its calendar refresh.
    void primingOncePerOpening()
    {
        Fixture f;
        f.store.setCalendarPermissionStatus(Status::authorized);
        f.calendar.holdRefreshes = true;
        auto& c = f.make(true, false);
        c.appear();
        // Priming can't be finished while its calendar refresh is held.
        QVERIFY(!f.model.didPrimeLiveLaunchContent());
        f.settings.setNowPlayingIntegrationEnabled(false); // changes the priming token: restart
        f.settings.setNowPlayingIntegrationEnabled(true);
        f.calendar.finishRefreshes();
        QTRY_VERIFY(f.model.didPrimeLiveLaunchContent());
        QVERIFY(f.media.calls.contains(QStringLiteral("startIfNeeded")));
        // A later showing of the same opening primes nothing again.
        c.disappear();
        f.calendar.calls.clear();
        f.calendar.holdRefreshes = false;
        // The new controller shares the old one's model, where the primed flag is still set. That
        // flag is what has to prevent a second priming.
        f.make(true, false).appear();
        // Each loop start should be matched by one refresh; an extra refresh from priming would
        // make the two counts differ.
        QCOMPARE(f.calendar.count(QStringLiteral("refresh(false)")), f.calendar.count(QStringLiteral("start")));
    }

    void settledRefreshBeforeAndAfterPriming_data()
    {
        QTest::addColumn<bool>("primed");
        QTest::addColumn<bool>("calendarOn");
        QTest::addColumn<QStringList>("calendarCalls");
        QTest::addColumn<bool>("clearsCalendar");
        QTest::newRow("before priming: 120 ms, then a refresh") << false << true << QStringList{QStringLiteral("refresh(false)")} << false;
        QTest::newRow("before priming, calendar off: cleared") << false << false << QStringList{} << true;
        QTest::newRow("after priming: media only") << true << true << QStringList{} << false;
    }
    void settledRefreshBeforeAndAfterPriming()
    {
        QFETCH(bool, primed);
        QFETCH(bool, calendarOn);
        Fixture f(calendarOn, true, true);
        // Not eligible: no reveal and no priming, only the settled refresh acts.
        auto& c = f.make(false, false);
        c.appear();
        // Set after appear() and before settling, so the settled refresh is what meets this value.
        f.model.setDidPrimeLiveLaunchContent(primed);
        f.store.setCalendarPermissionStatus(Status::authorized);
        // Drops whatever appear() caused, leaving the logs to show the settled refresh alone.
        f.calendar.calls.clear();
        f.media.calls.clear();
        c.setPanelSettled(true);
        // Stops 1 ms short of the 120 ms delay; the next advance of 0.001 s completes it.
        f.time.advance(0.119);
        if (!primed)
            QVERIFY(f.calendar.calls.isEmpty());
        f.time.advance(0.001);
        QTEST(f.calendar.calls, "calendarCalls");
        // The status was set to authorized above, so finding unknown here means the controller
        // cleared it.
        QTEST(f.store.calendarPermissionStatus() == Status::unknown, "clearsCalendar");
        QCOMPARE(f.media.calls, QStringList{QStringLiteral("startIfNeeded")});
    }

    // The Live view made inside the closed island at launch leaves the players alone: only an
    // open island polls them.
    void aClosedIslandNeverStartsTheMediaSource()
    {
        Fixture f;
        // Overrides the open state set by the Fixture constructor, and must come before appear().
        f.model.setState(PanelState::Collapsed);
        auto& c = f.make(false, false);
        c.appear();
        // Two seconds outlasts both the 120 ms settle delay and the 1 s calendar cap, so a delayed
        // start would be caught too.
        f.time.advance(2);
        QVERIFY(!f.media.calls.contains(QStringLiteral("startIfNeeded")));
    }

    void stagedMediaVariable_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("call");
        QTest::newRow("1 keeps media stopped") << "1"
                                               << "stop";
        QTest::newRow("true is not 1") << "true"
                                       << "startIfNeeded";
        QTest::newRow("empty") << ""
                               << "startIfNeeded";
    }
    void stagedMediaVariable()
    {
        QFETCH(QString, value);
        Fixture f;
        f.environment.set(QStringLiteral("KALVOR_STAGED_MEDIA_REGRESSION"), value);
        // Forcing reveals every section at once, so the media calls are made without advancing the
        // clock.
        auto& c = f.make(true, true, true);
        c.appear();
        // Without this check an empty log would let the loop below pass without comparing
        // anything.
        QVERIFY(!f.media.calls.isEmpty());
        QFETCH(QString, call);
        for (const QString& made : f.media.calls)
            QCOMPARE(made, call);
    }

    void removalStopsOnlyTheCalendarLoop()
    {
        Fixture f;
        // An unknown status on a settled panel puts the controller in its calendar wait, so the
        // removal happens in the middle of it.
        f.store.setCalendarPermissionStatus(Status::unknown);
        auto& c = f.make(true, true);
        c.appear();
        QVERIFY(c.isWaitingForCalendar());
        f.media.calls.clear();
        c.disappear();
        QCOMPARE(f.calendar.calls.last(), QStringLiteral("stop"));
        QVERIFY(f.media.calls.isEmpty());
        QVERIFY(!c.isWaitingForCalendar());
        // Runs past the 1 s cap to show that the cancelled wait doesn't reveal anything later.
        f.time.advance(2);
        QCOMPARE(f.count(), 0);
    }
};

// Supplies a main() with a core application and no GUI. The moc include after it is needed because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(LiveRevealControllerTest)
#include "tst_liverevealcontroller.moc"
