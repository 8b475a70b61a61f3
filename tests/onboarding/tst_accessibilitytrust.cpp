/*
 * Tests how the monitor notices that accessibility trust was granted and when it restarts the
 * application to pick it up. The pure policy functions are checked with tables first. The monitor
 * itself then runs in virtual time over scripted answers: an event schedules a short burst of
 * checks, a check reads the trust, and the last one of a burst may relaunch. A relaunch also needs
 * a long enough visit to the settings, and that visit is tracked through the probes made while the
 * settings are in front.
 */
#include "core/PermissionsOnboardingDefaults.h"
#include "features/onboarding/AccessibilityTrustMonitor.h"
#include "features/onboarding/AccessibilityTrustPolicy.h"
#include "features/onboarding/PermissionsOnboardingDiagnostics.h"
#include "platform/fake/FakeApplicationRelauncher.h"
#include "platform/fake/InMemoryKeyValueStore.h"
#include "platform/fake/VirtualTime.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <limits>

namespace {
using Monitor = AccessibilityTrustMonitor;

// The monitor over scripted trust, gate and Settings-frontmost answers.
struct Fixture {
    Fixture()
    {
        // The callbacks capture the fixture and read its fields when called, so a test can change
        // an answer in the middle of a run. The one virtual time fills two dependencies, which
        // keeps the monitor's times and its delayed work in step.
        monitor = std::make_unique<Monitor>(Monitor::Dependencies{
            standard, onboarding, diagnostics, time, time, [this] { ++gateReads; return gateOpen; },
            [this] {
                ++trustReads;
                return trusted;
            },
            [this] { return settingsFrontmost; }, &relauncher, [this] { ++quits; }});
    }
    QTemporaryDir folder;
    InMemoryKeyValueStore standard;
    PermissionsOnboardingDefaults onboarding{standard, folder.path()};
    VirtualTime time;
    PermissionsOnboardingDiagnostics diagnostics{folder.path(), time};
    FakeApplicationRelauncher relauncher;
    bool gateOpen = true;
    bool trusted = false;
    bool settingsFrontmost = false;
    int gateReads = 0;
    // Counts the reads so that a test can prove the trust was not even asked for.
    int trustReads = 0;
    int quits = 0;
    // Declared last and therefore destroyed first, while the stores, the clock and the relauncher
    // it was given still exist.
    std::unique_ptr<Monitor> monitor;

    QStringList lines() const
    {
        QStringList texts;
        // Drops what stands before the first double space of a log line, so that tests compare the
        // message alone.
        for (const QString& line : diagnostics.lines())
            texts << line.section(QStringLiteral("  "), 1);
        return texts;
    }
    // A visit to the settings of `seconds`, polled every 0.75 s by the onboarding, then leaving.
    void visit(double seconds)
    {
        // Probes before each step of 0.25 s and once more at the end: visit(2.5) makes eleven
        // probes, the last of them 2.5 s after the first. No probe follows once the settings are
        // left, so the test decides what notices the return.
        settingsFrontmost = true;
        for (double spent = 0; spent < seconds; spent += 0.25) {
            monitor->probeFromOnboardingPoll();
            time.advance(0.25);
        }
        monitor->probeFromOnboardingPoll();
        settingsFrontmost = false;
    }
};
} // namespace

class TestAccessibilityTrust : public QObject {
    Q_OBJECT

private slots:
    void policies_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<QList<bool>>("inputs");
        QTest::addColumn<bool>("expected");
        // shouldSoftRelaunch(awaiting, attempted, frontmost, dwellMet, trusted)
        QTest::newRow("relaunch") << "relaunch" << QList<bool>{true, false, false, true, false} << true;
        // This row and the four after it change one input of the passing row at a time, showing
        // that a single unmet condition is enough to stop the relaunch.
        QTest::newRow("relaunch: not awaiting") << "relaunch" << QList<bool>{false, false, false, true, false} << false;
        QTest::newRow("relaunch: attempted") << "relaunch" << QList<bool>{true, true, false, true, false} << false;
        QTest::newRow("relaunch: frontmost") << "relaunch" << QList<bool>{true, false, true, true, false} << false;
        QTest::newRow("relaunch: no dwell") << "relaunch" << QList<bool>{true, false, false, false, false} << false;
        QTest::newRow("relaunch: trusted") << "relaunch" << QList<bool>{true, false, false, true, true} << false;
        // shouldRestoreOnboardingFront(newlyGranted, yielded, frontmost, dwellMet)
        QTest::newRow("restore: new grant") << "restore" << QList<bool>{true, false, false, false} << true;
        // Settings in front outweighs everything else, even a new grant with the dwell met.
        QTest::newRow("restore: new grant, frontmost") << "restore" << QList<bool>{true, true, true, true} << false;
        QTest::newRow("restore: yielded with dwell") << "restore" << QList<bool>{false, true, false, true} << true;
        QTest::newRow("restore: yielded, no dwell") << "restore" << QList<bool>{false, true, false, false} << false;
        QTest::newRow("restore: dwell, not yielded") << "restore" << QList<bool>{false, false, false, true} << false;
    }
    void policies()
    {
        QFETCH(QString, function);
        QFETCH(QList<bool>, inputs);
        QFETCH(bool, expected);
        // The two policies take five and four inputs, so a row's list must have the length its
        // function expects.
        const bool result = function == "relaunch"
                                ? AccessibilityTrustPolicy::shouldSoftRelaunch(inputs[0], inputs[1], inputs[2], inputs[3], inputs[4])
                                : AccessibilityTrustPolicy::shouldRestoreOnboardingFront(inputs[0], inputs[1], inputs[2], inputs[3]);
        QCOMPARE(result, expected);
    }

    void settingsVisitDwellBoundary_data()
    {
        QTest::addColumn<double>("elapsed");
        QTest::addColumn<bool>("marked");
        QTest::newRow("1.99 s") << 1.99 << false;
        // The limit is inclusive: 102.0 − 100.0 is exactly 2.0 and counts.
        QTest::newRow("2.0 s") << 2.0 << true;
        QTest::newRow("5 s") << 5.0 << true;
    }
    void settingsVisitDwellBoundary()
    {
        QFETCH(double, elapsed);
        QFETCH(bool, marked);
        QCOMPARE(AccessibilityTrustPolicy::shouldMarkSettingsVisit(true, true, 100.0, 100.0 + elapsed, 2.0), marked);
        // With either flag false, or with no start time, nothing is marked, even in the row of 5
        // s.
        QVERIFY(!AccessibilityTrustPolicy::shouldMarkSettingsVisit(false, true, 100.0, 100.0 + elapsed, 2.0));
        QVERIFY(!AccessibilityTrustPolicy::shouldMarkSettingsVisit(true, false, 100.0, 100.0 + elapsed, 2.0));
        QVERIFY(!AccessibilityTrustPolicy::shouldMarkSettingsVisit(true, true, std::nullopt, 100.0 + elapsed, 2.0));
    }

    void storedVisitStart_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("valid");
        QTest::newRow("a time") << QVariant(900.0) << true;
        QTest::newRow("absent") << QVariant() << false;
        QTest::newRow("NaN") << QVariant(std::nan("")) << false;
        QTest::newRow("infinite") << QVariant(std::numeric_limits<double>::infinity()) << false;
        QTest::newRow("negative") << QVariant(-5.0) << false;
        QTest::newRow("zero") << QVariant(0.0) << false;
        QTest::newRow("in the future") << QVariant(1500.0) << false;
        QTest::newRow("text") << QVariant(QStringLiteral("yesterday")) << false;
    }
    void storedVisitStart()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, valid);
        // The value comes from a store and may be anything. With the current time at 1000, 900 is
        // accepted, while 1500 lies in the future and would give a negative visit length.
        QCOMPARE(Monitor::visitStart(stored, 1000.0).has_value(), valid);
    }

    // A new burst cancels the one still pending instead of adding to it. After the flood the log
    // shows three checks with the newer reason and none with the older, so the first burst was
    // replaced before any of its checks ran.
    void burstsReplaceEachOther()
    {
        Fixture f;
        f.monitor->noteUserOpenedAccessibilitySettings();
        QCOMPARE(f.monitor->pendingRecheckCount(), 3);
        for (int i = 0; i < 500; ++i)
            f.monitor->accessibilityAPIDidChange(); // a flood: still three at most
        QCOMPARE(f.monitor->pendingRecheckCount(), 3);
        f.time.advance(1);
        QCOMPARE(f.monitor->pendingRecheckCount(), 0);
        QCOMPARE(f.lines().filter("a11y evaluate (distributed-notification)").size(), 3);
        QCOMPARE(f.lines().filter("a11y evaluate (awaiting-trust)").size(), 0);
    }

    void onlyTheLastCheckOfABurstMayRelaunch()
    {
        Fixture f;
        f.monitor->start();
        f.monitor->noteUserOpenedAccessibilitySettings();
        // Lets the burst from opening the settings run out, so that the checks counted later
        // belong to later events.
        f.time.advance(1);
        f.visit(2.5);
        // While the settings are in front, the allowed check defers.
        f.settingsFrontmost = true;
        f.monitor->accessibilityAPIDidChange();
        f.time.advance(1);
        // A burst has three checks but logs one deferral: the earlier ones are not allowed to
        // relaunch and so do not get as far as deferring.
        QCOMPARE(f.lines().filter("a11y soft-relaunch deferred (Settings frontmost)").size(), 1);
        QCOMPARE(f.relauncher.starts, 0);
        // Left: the burst's last check relaunches, once.
        f.settingsFrontmost = false;
        f.monitor->recheckAfterReturningFromSettings();
        // Partway through the burst nothing may have started yet; the remaining 0.7 s brings in
        // its last check.
        f.time.advance(0.3);
        QCOMPARE(f.relauncher.starts, 0);
        f.time.advance(0.7);
        QCOMPARE(f.relauncher.starts, 1);
        // The pending mark is already stored while this process is still running, ahead of the
        // quit.
        QVERIFY(f.onboarding.isPending());
        QCOMPARE(f.quits, 0);
        // Quitting waits for a delay after the new process was started, so the count is still 0
        // just before it.
        f.time.advance(Monitor::quitDelay);
        QCOMPARE(f.quits, 1);
        // One relaunch per visit.
        f.monitor->recheckAfterReturningFromSettings();
        f.time.advance(1);
        QCOMPARE(f.relauncher.starts, 1);
        QCOMPARE(f.lines().filter("a11y soft-relaunch skipped (already attempted)").size(), 1);
    }

    void aGlanceDoesNotRelaunch()
    {
        Fixture f;
        f.monitor->noteUserOpenedAccessibilitySettings();
        f.time.advance(1);
        f.visit(1.5);
        f.monitor->recheckAfterReturningFromSettings();
        f.time.advance(1);
        QCOMPARE(f.relauncher.starts, 0);
        // The visit lasted 1.5 s, so the relaunch is put off for lack of dwell, not because the
        // settings are in front.
        QVERIFY(!f.lines().filter("a11y soft-relaunch deferred (Settings dwell not met)").isEmpty());
        // The start of the short visit must be forgotten. If it stayed, a later glance would be
        // measured from it and look like a long visit.
        QVERIFY(!f.standard.contains(Monitor::frontmostStartedAtKey));
    }

    void trustClearsAndAnnounces()
    {
        Fixture f;
        QSignalSpy grant(f.monitor.get(), &Monitor::grantDetected);
        f.monitor->noteUserOpenedAccessibilitySettings();
        QVERIFY(f.monitor->isAwaitingFreshTrust());
        f.trusted = true;
        // The first check of the burst comes within 0.05 s. It sees the trust, announces it once
        // and cancels the other checks, hence the pending count of 0.
        f.time.advance(0.05);
        QCOMPARE(grant.count(), 1);
        QVERIFY(!f.monitor->isAwaitingFreshTrust());
        QCOMPARE(f.monitor->pendingRecheckCount(), 0);
        // A stale visit left by an earlier process is cleared at start when trusted.
        Fixture g;
        // Written straight into the store, as an earlier process would have left it.
        g.standard.setValue(Monitor::awaitingKey, true);
        g.trusted = true;
        g.monitor->start();
        QVERIFY(!g.monitor->isAwaitingFreshTrust());
    }

    void nothingIsReadWhileTheGateIsClosed()
    {
        Fixture f;
        f.gateOpen = false;
        f.standard.setValue(Monitor::awaitingKey, true);
        f.monitor->start();
        f.monitor->noteUserOpenedAccessibilitySettings();
        f.monitor->accessibilityAPIDidChange();
        f.monitor->recheckAfterReturningFromSettings();
        f.monitor->probeFromOnboardingPoll();
        // Longer than a burst, so any check scheduled despite the closed gate would have read the
        // trust by now.
        f.time.advance(2);
        QCOMPARE(f.trustReads, 0);
        QVERIFY(!f.monitor->isObserving());
        // Five calls leave two blocked starts in the log and nothing else, in particular no
        // evaluation.
        QCOMPARE(f.lines(), QStringList{"a11y monitor start blocked (IM not ready)"} + QStringList{"a11y monitor start blocked (IM not ready)"});
    }

    void aRelaunchThatCannotStartKeepsRunning()
    {
        Fixture f;
        f.relauncher.succeeds = false;
        f.monitor->noteUserOpenedAccessibilitySettings();
        f.time.advance(1);
        f.visit(2.5);
        f.monitor->probeFromOnboardingPoll(); // the onboarding poll after leaving the settings
        f.time.advance(1);
        // A failed start counts as the attempt and is not repeated by the later checks of the
        // burst.
        QCOMPARE(f.relauncher.starts, 1);
        // The quit depends on a successful start; otherwise the user would be left with no running
        // application. The pending mark stays set all the same.
        QCOMPARE(f.quits, 0);
        QVERIFY(f.onboarding.isPending());
        QVERIFY(f.lines().contains(QStringLiteral("soft-relaunch open failed: the executable is gone")));
    }
};

QTEST_GUILESS_MAIN(TestAccessibilityTrust)
#include "tst_accessibilitytrust.moc"
