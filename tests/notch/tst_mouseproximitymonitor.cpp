#include "../support/LogCapture.h"
#include "core/PermissionsOnboardingDefaults.h"
#include "core/SettingsStore.h"
#include "features/notch/HoverZonePolicy.h"
#include "features/notch/MouseProximityMonitor.h"
#include "platform/fake/FakePointerSource.h"
#include "platform/fake/FakeScreenSource.h"
#include "platform/fake/InMemoryKeyValueStore.h"
#include "platform/fake/VirtualTime.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {
constexpr double tick = MouseProximityMonitor::sampleInterval;

ScreenDescription notchedScreen()
{
    // Notch 210 × 38 at (651, 944); with the default paddings the hover rect spans
    // x 639…873, y 936…990, plus an 8 pt strip along the top edge.
    ScreenDescription screen;
    screen.name = QStringLiteral("built-in");
    screen.frame = {0, 0, 1512, 982};
    screen.visibleFrame = {0, 0, 1512, 945};
    screen.safeAreaInsets.top = 38;
    return screen;
}

ScreenDescription plainScreen(double x = 0, double panel = 25)
{
    // Activation band: x 800…1120 (320 wide), y 1072…1080 (8 high); approach zone 380 × 56.
    ScreenDescription screen;
    screen.name = QStringLiteral("monitor-%1").arg(x);
    screen.frame = {x, 0, 1920, 1080};
    screen.visibleFrame = {x, 0, 1920, 1080 - panel};
    return screen;
}

const QPointF insideNotch(756, 960);
const QPointF awayFromNotch(756, 500);
const QPointF insideBand(960, 1076);
const QPointF inApproachZone(960, 1040);
const QPointF farAway(200, 200);

// A monitor over the real settings store, a scripted pointer and screens, on virtual time.
struct Fixture {
    QTemporaryDir folder;
    InMemoryKeyValueStore defaults;
    PermissionsOnboardingDefaults onboarding{defaults, folder.path()};
    SettingsStore settings{defaults, onboarding};
    VirtualTime time;
    FakePointerSource pointer;
    FakeScreenSource screens;
    MouseProximityMonitor monitor{settings, pointer, screens, time, time};
    // "near:1@0.100", "approach:0@0.400": every report with the uptime it arrived at.
    QStringList events;
    std::optional<ScreenRect> panel;

    explicit Fixture(QList<ScreenDescription> screenList = {notchedScreen()})
    {
        screens.setScreens(screenList);
        QObject::connect(&monitor, &MouseProximityMonitor::proximityChanged, [this](bool near) {
            events << QStringLiteral("near:%1@%2").arg(int(near)).arg(time.uptime(), 0, 'f', 3);
        });
        QObject::connect(&monitor, &MouseProximityMonitor::approachChanged, [this](bool approaching) {
            events << QStringLiteral("approach:%1@%2").arg(int(approaching)).arg(time.uptime(), 0, 'f', 3);
        });
        monitor.setActivePanelRectProvider([this] { return panel; });
    }

    // Moves the pointer the way a mouse does and lets the coalesced evaluation run.
    void moveTo(QPointF p)
    {
        pointer.move(p);
        time.runPending();
    }
    QStringList kinds() const
    {
        QStringList result;
        for (const QString& e : events)
            result << e.section('@', 0, 0);
        return result;
    }
    double timeOf(const QString& kind) const
    {
        for (const QString& e : events) {
            if (e.startsWith(kind + '@'))
                return e.section('@', 1).toDouble();
        }
        return -1;
    }
};
} // namespace

class MouseProximityMonitorTest : public QObject {
    Q_OBJECT
private slots:
    void timerSamplesDwellBeforeEntering()
    {
        Fixture f;
        f.pointer.place(insideNotch);
        f.monitor.start();
        QVERIFY(f.pointer.isReportingMotion());
        f.time.advance(tick); // first sample inside: the dwell starts here
        const double firstInside = f.time.uptime();
        f.time.advance(0.07);
        QVERIFY(!f.monitor.isNear());
        f.time.advance(0.05);
        QCOMPARE(f.kinds(), QStringList({"near:1"}));
        const double entered = f.timeOf("near:1");
        QVERIFY2(entered >= firstInside + 0.08 - 1e-9 && entered < firstInside + 0.08 + tick + 1e-9,
                 qPrintable(f.events.join(' ')));
    }

    void motionIntoTheNotchEntersAtOnce()
    {
        Fixture f;
        f.pointer.place(awayFromNotch);
        f.monitor.start();
        f.time.advance(0.5);
        f.moveTo(insideNotch);
        QCOMPARE(f.kinds(), QStringList({"near:1"}));
        QCOMPARE(f.timeOf("near:1"), 0.5);
    }

    void motionDoesNotShortenADwellTheTimerStarted()
    {
        Fixture f;
        f.pointer.place(insideNotch);
        f.monitor.start();
        f.time.advance(tick);
        f.moveTo(insideNotch + QPointF(3, 0));
        QVERIFY(!f.monitor.isNear());
        f.time.advance(0.1);
        QVERIFY(f.monitor.isNear());
    }

    void manyMotionsMakeOneEvaluation()
    {
        Fixture f;
        f.pointer.place(awayFromNotch);
        f.monitor.start();
        const int before = f.pointer.queryCount();
        for (int i = 0; i < 50; ++i)
            f.pointer.move(awayFromNotch + QPointF(i, 0));
        f.time.runPending();
        QCOMPARE(f.pointer.queryCount(), before + 1);
    }

    void leavingAndReturningWithinTheGraceReportsNothing()
    {
        Fixture f;
        f.monitor.start();
        f.moveTo(insideNotch);
        f.moveTo(awayFromNotch);
        f.time.advance(0.15); // grace is 0.2 s
        f.moveTo(insideNotch);
        f.time.advance(0.15);
        f.moveTo(awayFromNotch);
        f.time.advance(0.15);
        QCOMPARE(f.kinds(), QStringList({"near:1"}));
        f.time.advance(0.1);
        QCOMPARE(f.kinds(), QStringList({"near:1", "near:0"}));
        // The exit came a full grace period after the last leave.
        QVERIFY(f.timeOf("near:0") >= 0.5 - 1e-9);
    }

    void exitToleranceWhileHovered_data()
    {
        QTest::addColumn<double>("beyondSide");
        QTest::addColumn<bool>("staysNear");
        QTest::newRow("9 pt beyond the side") << 9.0 << true;
        QTest::newRow("11 pt beyond the side") << 11.0 << false;
    }
    void exitToleranceWhileHovered()
    {
        QFETCH(double, beyondSide);
        QFETCH(bool, staysNear);
        Fixture f;
        f.monitor.start();
        // Outside the plain hover rect, so this only counts with the tolerance of a hovered notch.
        const QPointF beside(873 + beyondSide, 950);
        f.moveTo(beside);
        QVERIFY(!f.monitor.isNear());
        f.moveTo(insideNotch);
        QVERIFY(f.monitor.isNear());
        f.moveTo(beside);
        f.time.advance(1);
        QCOMPARE(f.monitor.isNear(), staysNear);
    }

    void bandOnAScreenWithoutANotch_data()
    {
        QTest::addColumn<double>("hoverHeight");
        QTest::addColumn<double>("y");
        QTest::addColumn<bool>("inside");
        QTest::newRow("pinned at the top edge") << 24.0 << 1080.0 << true;
        QTest::newRow("2 pt above the top") << 24.0 << 1082.0 << true;
        QTest::newRow("band is 8 pt: bottom edge") << 24.0 << 1072.0 << true;
        QTest::newRow("band is 8 pt: just below") << 24.0 << 1071.9 << false;
        QTest::newRow("hover height 5: inside") << 5.0 << 1075.0 << true;
        QTest::newRow("hover height 5: below") << 5.0 << 1074.5 << false;
        QTest::newRow("hover height NaN uses the default") << qQNaN() << 1073.0 << true;
        QTest::newRow("hover height negative is the minimum") << -40.0 << 1078.0 << false;
    }
    void bandOnAScreenWithoutANotch()
    {
        QFETCH(double, hoverHeight);
        QFETCH(double, y);
        QFETCH(bool, inside);
        Fixture f({plainScreen()});
        f.settings.setNonNotchedHoverHeight(hoverHeight);
        f.settings.setExternalTeaserEnabled(false);
        f.monitor.start();
        f.moveTo(QPointF(960, y));
        QCOMPARE(f.monitor.isNear(), inside);
    }

    void approachShorterThanItsDelayIsNotReported()
    {
        Fixture f({plainScreen()});
        f.monitor.start();
        f.moveTo(inApproachZone);
        f.time.advance(0.05);
        f.moveTo(farAway);
        f.time.advance(1);
        QCOMPARE(f.events, QStringList());
        f.moveTo(inApproachZone);
        f.time.advance(0.15);
        QCOMPARE(f.kinds(), QStringList({"approach:1"}));
        f.moveTo(farAway);
        f.time.advance(0.1);
        QCOMPARE(f.kinds(), QStringList({"approach:1"})); // leaving waits 0.18 s
        f.time.advance(0.1);
        QCOMPARE(f.kinds(), QStringList({"approach:1", "approach:0"}));
    }

    void approachEndsBeforeHoverEnters()
    {
        Fixture f({plainScreen()});
        f.monitor.start();
        f.moveTo(inApproachZone);
        f.time.advance(0.2);
        QVERIFY(f.monitor.isApproaching());
        f.moveTo(insideBand);
        QCOMPARE(f.kinds(), QStringList({"approach:1", "approach:0", "near:1"}));
        QVERIFY(!f.monitor.isApproaching());
    }

    void noApproachOnANotchedScreenOrWithTheTeaserOff()
    {
        Fixture notched;
        notched.monitor.start();
        notched.moveTo(QPointF(756, 940));
        notched.time.advance(1);
        QVERIFY(!notched.monitor.isApproaching());

        Fixture off({plainScreen()});
        off.settings.setExternalTeaserEnabled(false);
        off.monitor.start();
        off.moveTo(inApproachZone);
        off.time.advance(1);
        QCOMPARE(off.events, QStringList());
    }

    void aScreenChangeRestartsTheDwell()
    {
        Fixture f;
        f.pointer.place(insideNotch);
        f.monitor.start();
        f.time.advance(0.05);
        f.screens.setScreens({notchedScreen(), plainScreen(1512)});
        const double connected = f.time.uptime();
        f.time.advance(0.06); // would have entered without the new display
        QVERIFY(!f.monitor.isNear());
        f.time.advance(0.1);
        QVERIFY(f.monitor.isNear());
        QVERIFY(f.timeOf("near:1") >= connected + 0.08);
    }

    void dragFromTheOpenPanelKeepsItHoveredUntilRelease()
    {
        Fixture f;
        f.monitor.start();
        f.panel = ScreenRect{400, 500, 700, 482};
        f.moveTo(QPointF(700, 700));
        QVERIFY(f.monitor.isNear());
        f.pointer.setPrimaryButtonPressed(true);
        f.moveTo(QPointF(700, 690));
        f.moveTo(farAway);
        f.time.advance(2);
        QVERIFY(f.monitor.isNear());
        f.pointer.setPrimaryButtonPressed(false);
        const double released = f.time.uptime();
        f.time.advance(0.15);
        QVERIFY(f.monitor.isNear());
        f.time.advance(0.1);
        QCOMPARE(f.kinds(), QStringList({"near:1", "near:0"}));
        QVERIFY(f.timeOf("near:0") >= released + 0.2 - 1e-9);
    }

    void pressOutsideThePanelDoesNotHold()
    {
        Fixture f;
        f.monitor.start();
        f.panel = ScreenRect{400, 500, 700, 482};
        f.pointer.setPrimaryButtonPressed(true);
        f.moveTo(farAway);
        f.time.advance(1);
        QVERIFY(!f.monitor.isNear());
    }

    // The switches in Settings act on a running monitor at once, without a restart.
    void hoverSwitchesActAtOnce()
    {
        Fixture f;
        f.monitor.start();
        f.moveTo(insideNotch);
        QVERIFY(f.monitor.isNear());
        f.settings.setHoverEnabled(false);
        f.time.advance(tick);
        QCOMPARE(f.kinds(), QStringList({"near:1", "near:0"}));
        f.moveTo(awayFromNotch);
        f.moveTo(insideNotch);
        f.time.advance(1);
        QCOMPARE(f.events.size(), 2);
        QVERIFY(f.monitor.isSamplingIdle()); // nothing to watch while hover is off

        f.settings.setHoverEnabled(true);
        f.time.advance(0.05);
        QVERIFY(!f.monitor.isNear()); // the pointer resting there dwells afresh
        f.time.advance(0.1);
        QCOMPARE(f.kinds(), QStringList({"near:1", "near:0", "near:1"}));

        Fixture teaser({plainScreen()});
        teaser.monitor.start();
        teaser.moveTo(inApproachZone);
        teaser.time.advance(0.2);
        QVERIFY(teaser.monitor.isApproaching());
        teaser.settings.setExternalTeaserEnabled(false);
        teaser.time.advance(0.3);
        QCOMPARE(teaser.kinds(), QStringList({"approach:1", "approach:0"}));

        Fixture approaching({plainScreen()});
        approaching.monitor.start();
        approaching.moveTo(inApproachZone);
        approaching.time.advance(0.2);
        approaching.settings.setHoverEnabled(false);
        approaching.time.advance(tick);
        QCOMPARE(approaching.kinds(), QStringList({"approach:1", "approach:0"}));

        Fixture stopped; // a stopped monitor reads the settings when it starts
        stopped.pointer.place(insideNotch);
        stopped.settings.setHoverEnabled(false);
        stopped.time.advance(1);
        stopped.monitor.start();
        stopped.time.advance(1);
        QCOMPARE(stopped.events, QStringList());
    }

    void menuTrackingPausesSampling()
    {
        Fixture f({plainScreen()});
        f.monitor.start();
        f.moveTo(inApproachZone);
        f.time.advance(0.2);
        f.moveTo(insideBand);
        f.events.clear();
        QVERIFY(f.monitor.isNear());
        f.monitor.pauseForMenuTracking();
        f.moveTo(farAway);
        f.time.advance(2);
        QVERIFY(f.monitor.isNear()); // kept, and nothing reported while paused
        QCOMPARE(f.events, QStringList());
        const int queries = f.pointer.queryCount();
        f.monitor.resumeAfterMenuTracking();
        QCOMPARE(f.pointer.queryCount(), queries + 1); // samples at once
        f.time.advance(0.25);
        QCOMPARE(f.kinds(), QStringList({"near:0"}));
    }

    void clearingThePendingHoverMakesItDwellAfresh()
    {
        Fixture f;
        f.pointer.place(insideNotch);
        f.monitor.start();
        f.time.advance(0.06);
        f.monitor.clearPendingProximity();
        const double cleared = f.time.uptime();
        f.time.advance(0.05);
        QVERIFY(!f.monitor.isNear());
        f.time.advance(0.1);
        QVERIFY(f.timeOf("near:1") >= cleared + 0.08);
    }

    void unsafeDurationsAreMadeSafe_data()
    {
        QTest::addColumn<double>("dwell");
        QTest::addColumn<double>("expected");
        QTest::newRow("NaN") << qQNaN() << 0.08;
        QTest::newRow("infinite") << qInf() << 0.08;
        QTest::newRow("negative") << -5.0 << 0.0;
        QTest::newRow("zero") << 0.0 << 0.0;
        QTest::newRow("an hour") << 3600.0 << 10.0;
    }
    void unsafeDurationsAreMadeSafe()
    {
        QFETCH(double, dwell);
        QFETCH(double, expected);
        Fixture f;
        f.settings.setHoverDwellDuration(dwell);
        f.settings.setHoverExitGraceDuration(dwell);
        f.monitor.start();
        QCOMPARE(f.monitor.config().hoverDwellDuration, expected);
        QCOMPARE(f.monitor.config().hoverExitGraceDuration, expected == 0.08 ? 0.2 : expected);
    }

    void noScreensAndChangingScreensDoNotCrash()
    {
        Fixture f(QList<ScreenDescription>{});
        f.monitor.start();
        f.moveTo(QPointF(960, 1080));
        f.time.advance(0.5);
        QVERIFY(!f.monitor.isNear());
        // With no screen at all the open panel still counts.
        f.panel = ScreenRect{0, 0, 100, 100};
        f.moveTo(QPointF(50, 50));
        QVERIFY(f.monitor.isNear());
        f.panel.reset();
        // Screens appearing and vanishing on every sample.
        for (int i = 0; i < 120; ++i) {
            f.screens.setScreens(i % 3 == 0 ? QList<ScreenDescription>{}
                                            : QList<ScreenDescription>{plainScreen(), notchedScreen()});
            f.pointer.move(i % 2 ? insideBand : insideNotch);
            f.time.advance(tick / 2);
        }
        f.monitor.stop();
    }

    void anUnreachablePointerSkipsSamplesAndLogsOnce()
    {
        LogCapture log;
        Fixture f;
        f.pointer.setAvailable(false);
        f.monitor.start();
        f.time.advance(1);
        QCOMPARE(log.messagesContaining(QStringLiteral("Pointer position unavailable")).size(), 1);
        f.pointer.setAvailable(true);
        f.pointer.place(insideNotch);
        f.time.advance(0.2);
        QVERIFY(f.monitor.isNear());
    }

    void stopEndsSamplingAndKeepsTheState()
    {
        Fixture f;
        f.monitor.start();
        f.moveTo(insideNotch);
        f.monitor.stop();
        QVERIFY(!f.pointer.isReportingMotion());
        const int queries = f.pointer.queryCount();
        f.moveTo(farAway);
        f.time.advance(1);
        QCOMPARE(f.pointer.queryCount(), queries);
        QVERIFY(f.monitor.isNear());
        QCOMPARE(f.time.pendingCount(), 0);
    }

    // Nothing can change while the pointer rests away from the island, so sampling stops and
    // nothing is left to wake the process; motion is still evaluated at once.
    void samplingStopsWhileNothingCanHappen()
    {
        Fixture f({plainScreen()});
        f.pointer.place(farAway);
        f.monitor.start();
        f.time.advance(tick);
        QVERIFY(f.monitor.isSamplingIdle());
        QCOMPARE(f.time.pendingCount(), 0);
        int queries = f.pointer.queryCount();
        f.time.advance(60);
        QCOMPARE(f.pointer.queryCount() - queries, 0);

        // Motion towards the island: approach is confirmed by fast samples.
        f.moveTo(inApproachZone);
        QVERIFY(!f.monitor.isSamplingIdle());
        f.time.advance(0.12);
        QCOMPARE(f.kinds(), QStringList({"approach:1"}));
        f.moveTo(insideBand);
        QCOMPARE(f.kinds(), QStringList({"approach:1", "approach:0", "near:1"}));
        // While hovered, and until the exit is reported, sampling stays fast.
        f.moveTo(farAway);
        queries = f.pointer.queryCount();
        f.time.advance(0.1);
        QVERIFY(f.pointer.queryCount() - queries >= 5);
        f.time.advance(0.15);
        QCOMPARE(f.kinds(), QStringList({"approach:1", "approach:0", "near:1", "near:0"}));
        QVERIFY(f.monitor.isSamplingIdle());
    }

    // A warp by another program moves the pointer without motion: nothing samples until the next
    // motion, which then finds the pointer in the notch and follows the usual rules from there.
    void aPointerWarpedIntoTheNotchIsFoundAtTheNextMotion()
    {
        Fixture f;
        f.pointer.place(awayFromNotch);
        f.monitor.start();
        f.time.advance(tick);
        QVERIFY(f.monitor.isSamplingIdle());
        f.pointer.place(insideNotch); // moved without any motion report
        const int queries = f.pointer.queryCount();
        f.time.advance(10);
        QVERIFY(f.kinds().isEmpty());
        QCOMPARE(f.pointer.queryCount(), queries);
        QCOMPARE(f.time.pendingCount(), 0);
        const double moved = f.time.uptime();
        f.moveTo(insideNotch);
        QVERIFY(!f.monitor.isSamplingIdle());
        f.time.advance(0.5);
        QCOMPARE(f.kinds(), QStringList({"near:1"}));
        QVERIFY(f.timeOf("near:1") >= moved);
    }

    void aScreenChangeIsEvaluatedAtOnceWhileIdle()
    {
        Fixture f({plainScreen()});
        f.pointer.place(QPointF(2880, 1076));
        f.monitor.start();
        f.time.advance(tick);
        QVERIFY(f.monitor.isSamplingIdle());
        // A second monitor appears under the resting pointer, its band right there.
        f.screens.setScreens({plainScreen(), plainScreen(1920)});
        f.time.runPending();
        QVERIFY(!f.monitor.isSamplingIdle());
        f.time.advance(0.1);
        QVERIFY(f.monitor.isNear());
    }

    void samplingStaysFastWithoutMotionReportsOrWithAnOpenPanel()
    {
        Fixture noMotion;
        noMotion.pointer.setCanReportMotion(false);
        noMotion.pointer.place(farAway);
        noMotion.monitor.start();
        noMotion.time.advance(1);
        QVERIFY(!noMotion.monitor.isSamplingIdle());
        QVERIFY(noMotion.pointer.queryCount() >= 59);

        Fixture open;
        open.panel = ScreenRect{400, 500, 700, 482};
        open.pointer.place(farAway);
        open.monitor.start();
        open.time.advance(1);
        QVERIFY(!open.monitor.isSamplingIdle());
        open.panel.reset();
        open.time.advance(tick);
        QVERIFY(open.monitor.isSamplingIdle());
    }

    void retentionRect()
    {
        const NotchGeometry notched = NotchGeometry::of(notchedScreen());
        // 2 pt below the top: only the growth around the panel.
        const ScreenRect lowered{456, 590, 600, 390};
        QCOMPARE(HoverZonePolicy::expandedPanelHoverRetentionRect(lowered, notched), (ScreenRect{420, 558, 672, 454}));
        // Flush with the top under a 24 pt menu bar: the band spans the whole width from 34 pt
        // below the top edge to 46 pt above it.
        NotchGeometry slimBar = notched;
        slimBar.visibleFrame = {0, 0, 1512, 958};
        const ScreenRect flush{456, 592, 600, 390};
        const ScreenRect zone = HoverZonePolicy::expandedPanelHoverRetentionRect(flush, slimBar);
        QCOMPARE(zone.minX(), 0.0);
        QCOMPARE(zone.maxX(), 1512.0);
        QCOMPARE(zone.maxY(), 982.0 + 46);
        QCOMPARE(zone.minY(), 560.0);
        QVERIFY(zone.contains(QPointF(10, 982 - 34)));
        // Without a geometry, or on a screen without a notch, only the growth.
        QCOMPARE(HoverZonePolicy::expandedPanelHoverRetentionRect(flush, std::nullopt), flush.insetBy(-36, -32));
        QCOMPARE(HoverZonePolicy::expandedPanelHoverRetentionRect(flush, NotchGeometry::of(plainScreen())),
                 flush.insetBy(-36, -32));
    }

    void screenUnderThePointer()
    {
        const QList<NotchGeometry> screens{NotchGeometry::of(plainScreen(0)), NotchGeometry::of(plainScreen(1920))};
        QCOMPARE(HoverZonePolicy::screenIndexContaining(QPointF(1919.9, 10), screens), qsizetype(0));
        QCOMPARE(HoverZonePolicy::screenIndexContaining(QPointF(1920.2, 10), screens), qsizetype(0)); // 0.5 pt slack
        QCOMPARE(HoverZonePolicy::screenIndexContaining(QPointF(1920.6, 10), screens), qsizetype(1));
        QCOMPARE(HoverZonePolicy::screenIndexContaining(QPointF(100, 1080.4), screens), qsizetype(0));
        QVERIFY(!HoverZonePolicy::screenIndexContaining(QPointF(100, 1081), screens));
        QVERIFY(!HoverZonePolicy::screenIndexContaining(QPointF(0, 0), {}));
    }
};

QTEST_MAIN(MouseProximityMonitorTest)
#include "tst_mouseproximitymonitor.moc"
