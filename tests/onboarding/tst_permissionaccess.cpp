/*
 * Drives the permission logic through a fake probe, an in-memory key-value store and virtual time,
 * and checks its answers, the flags it stores and the lines it logs. An authoritative probe is
 * believed as it stands; with any other, a positive preflight counts only together with a
 * confirmation. That confirmation comes from a request, a return from the settings, a recovery on
 * reading, or the user. Reading the grant is therefore not passive: it may set or clear flags and
 * write log lines, so the order of calls in a test matters.
 */
#include "core/PermissionsOnboardingDefaults.h"
#include "features/onboarding/PermissionAccess.h"
#include "features/onboarding/PermissionsOnboardingDiagnostics.h"
#include "platform/fake/FakePermissionProbe.h"
#include "platform/fake/InMemoryKeyValueStore.h"
#include "platform/fake/VirtualTime.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
using Kind = OnboardingPermissionKind;

// Members are built in this order, and it matters: the defaults and the diagnostics take the
// folder's path, and access takes the objects built before it. Each test makes its own Fixture, so
// no flag or log line carries over.
struct Fixture {
    QTemporaryDir folder;
    InMemoryKeyValueStore standard;
    PermissionsOnboardingDefaults onboarding{standard, folder.path()};
    VirtualTime time;
    PermissionsOnboardingDiagnostics diagnostics{folder.path(), time};
    FakePermissionProbe probe;
    PermissionAccess access{{probe, standard, onboarding, diagnostics, time, time}};

    // The log's texts without their time stamps.
    QStringList lines() const
    {
        QStringList texts;
        // Section 1 onwards starts after the first double space, so a text that itself holds
        // double spaces stays whole.
        for (const QString& line : diagnostics.lines())
            texts << line.section(QStringLiteral("  "), 1);
        return texts;
    }
    bool flag(const char* key) const { return standard.value(QString::fromLatin1(key)).toBool(); }
    void set(const char* key, bool value) { standard.setValue(QString::fromLatin1(key), value); }
};
} // namespace

class TestPermissionAccess : public QObject {
    Q_OBJECT

private slots:
    void authoritativeProbeIsTheAnswer()
    {
        Fixture f;
        QVERIFY(f.access.isInputMonitoringGranted());
        f.probe.granted = false;
        QVERIFY(!f.access.isInputMonitoringGranted());
        QVERIFY(f.lines().isEmpty());
    }

    // The refused request still marks onboarding as pending. Once settingsOpenDelay has passed,
    // the attempt to open the settings is found in openedSettings, although it is also logged as
    // failed.
    void authoritativeRequestOpensNothing()
    {
        Fixture f;
        f.probe.granted = false;
        QVERIFY(!f.access.requestInputMonitoring());
        QCOMPARE(f.probe.requestCount, 1);
        QVERIFY(f.onboarding.isPending());
        f.time.advance(PermissionAccess::settingsOpenDelay);
        QCOMPARE(f.probe.openedSettings, QStringList{"inputMonitoring"});
        QVERIFY(f.lines().contains(QStringLiteral("Failed to open Settings for inputMonitoring")));
        QVERIFY(f.lines().contains(QStringLiteral("IM Enable: opening Settings (no immediate grant)")));
    }

    void notAuthoritative_preflightAloneIsNotEnough()
    {
        Fixture f;
        f.probe.authoritative = false;
        QVERIFY(!f.access.isInputMonitoringGranted());
        // A confirmation without onboarding completed or an enable attempted is stale.
        f.set(PermissionAccess::confirmedKey, true);
        // The read itself clears the stale flag and logs it. The log then holds exactly one line,
        // so the first read, with nothing to clear, wrote none.
        QVERIFY(!f.access.isInputMonitoringGranted());
        QVERIFY(!f.flag(PermissionAccess::confirmedKey));
        QCOMPARE(f.lines(), QStringList{"IM confirmation cleared (stale / revoked)"});
    }

    // Here an attempt does stand behind the confirmation, but the preflight is negative, and that
    // is enough to drop it.
    void notAuthoritative_revokedConfirmationIsCleared()
    {
        Fixture f;
        f.probe.authoritative = false;
        f.probe.granted = false;
        f.set(PermissionAccess::confirmedKey, true);
        f.set(PermissionAccess::enableAttemptedKey, true);
        QVERIFY(!f.access.isInputMonitoringGranted());
        QVERIFY(!f.flag(PermissionAccess::confirmedKey));
    }

    // The probe turns from refused to granted during the request. That change is the proof a bare
    // positive preflight lacks, so the confirmation is stored at once, and neither a tap nor a
    // delayed opening of the settings is left over.
    void enableTransitionConfirmsAtOnce()
    {
        Fixture f;
        f.probe.authoritative = false;
        f.probe.granted = false;
        f.probe.grantOnRequest = true;
        QVERIFY(f.access.requestInputMonitoring());
        QVERIFY(f.flag(PermissionAccess::confirmedKey));
        QVERIFY(!f.access.hasRegistrationTap());
        QVERIFY(!f.access.hasPendingSettingsOpen());
        const QStringList lines = f.lines();
        QVERIFY(lines.contains(QStringLiteral("IM confirmed after Enable preflight transition")));
        QVERIFY(lines.contains(QStringLiteral("IM Enable request=true second=true axTouched=false team=none preflight false→true listen 0→1")));
    }

    void secondRequestWithinASecondIsIgnored_data()
    {
        QTest::addColumn<double>("gap");
        QTest::addColumn<int>("requests");
        QTest::newRow("0.5 s") << 0.5 << 1;
        QTest::newRow("1.5 s") << 1.5 << 2;
    }
    void secondRequestWithinASecondIsIgnored()
    {
        QFETCH(double, gap);
        Fixture f;
        f.probe.authoritative = false;
        f.probe.granted = false;
        f.access.requestInputMonitoring();
        f.time.advance(gap);
        f.access.requestInputMonitoring();
        // QTEST compares with the row's requests column: after 0.5 s the second call does not
        // reach the probe and the count stays 1, after 1.5 s it becomes 2.
        QTEST(f.probe.requestCount, "requests");
        QCOMPARE(f.lines().contains(QStringLiteral("IM Enable ignored (duplicate tap)")), gap < 1);
    }

    void completedOnboardingNeverAsks()
    {
        Fixture f;
        f.probe.authoritative = false;
        f.probe.granted = false;
        f.onboarding.markCompleted();
        QVERIFY(!f.access.requestInputMonitoring());
        QCOMPARE(f.probe.requestCount, 0);
        QVERIFY(f.lines().contains(QStringLiteral("IM Enable ignored (setup already completed)")));
    }

    // Both rows end with a positive preflight. They differ in whether the key-down probe turned on
    // too, and if it did, its line is the one logged.
    void settingsReturnConfirms_data()
    {
        QTest::addColumn<bool>("keyDownTurnedOn");
        QTest::addColumn<QString>("line");
        QTest::newRow("preflight") << false << "IM confirmed after Settings preflight transition";
        QTest::newRow("key-down probe") << true << "IM confirmed after Settings keyDown tap transition";
    }
    void settingsReturnConfirms()
    {
        QFETCH(bool, keyDownTurnedOn);
        QFETCH(QString, line);
        Fixture f;
        f.probe.authoritative = false;
        f.probe.granted = false;
        f.probe.keyDownListen = false;
        f.access.requestInputMonitoring();
        // Runs the delayed opening of the settings. By then awaitingKey is set and both probes are
        // logged as false, the state against which the later change shows.
        f.time.advance(PermissionAccess::settingsOpenDelay);
        QVERIFY(f.flag(PermissionAccess::awaitingKey));
        QVERIFY(f.lines().contains(QStringLiteral("IM awaiting Settings confirmation (preflightAtOpen=false keyDownAtOpen=false)")));
        // Not yet seen in the settings: nothing is confirmed.
        f.probe.granted = true;
        f.access.evaluateInputMonitoringSettingsReturn();
        QVERIFY(!f.flag(PermissionAccess::confirmedKey));
        // Seeing the settings in front is what was missing: the preflight was already positive at
        // the previous evaluation, which confirmed nothing.
        f.probe.settingsFrontmost = true;
        f.probe.keyDownListen = keyDownTurnedOn;
        f.access.evaluateInputMonitoringSettingsReturn();
        QVERIFY(f.flag(PermissionAccess::confirmedKey));
        QVERIFY(!f.flag(PermissionAccess::awaitingKey));
        QCOMPARE(f.lines().last(), line);
    }

    void relaunchRecovery()
    {
        Fixture f;
        f.probe.authoritative = false;
        // These flags stand for an earlier run that asked while the preflight was negative. It is
        // positive now, so the change came in between and counts as a confirmation.
        f.set(PermissionAccess::enableAttemptedKey, true);
        f.set(PermissionAccess::preflightAtEnableKey, false);
        QVERIFY(f.access.isInputMonitoringGranted());
        QVERIFY(f.lines().contains(QStringLiteral("IM confirmed via relaunch recovery")));
    }

    // Reading the grant migrates an older completed setup and recovers a confirmation lost to a
    // relaunch, each only where it applies; a confirmation no longer backed by anything is dropped.
    void migrationAndRecovery_data()
    {
        QTest::addColumn<bool>("completed");
        QTest::addColumn<bool>("pendingFlag"); // a re-run of a completed setup left its flag
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<bool>("enableAttempted");
        QTest::addColumn<bool>("preflightAtEnable");
        QTest::addColumn<bool>("preflightNow");
        QTest::addColumn<bool>("granted");
        QTest::addColumn<QString>("line"); // the line that says what happened, or empty: nothing written
        const QString migration = QStringLiteral("IM confirmed via completed-onboarding migration");
        const QString recovery = QStringLiteral("IM confirmed via relaunch recovery");
        const QString cleared = QStringLiteral("IM confirmation cleared (stale / revoked)");
        QTest::newRow("completed before confirmations existed") << true << false << false << false << false << true << true << migration;
        QTest::newRow("completed, listening refused") << true << false << false << false << false << false << false << QString();
        // Differs from the row "confirmed with nothing behind it" only in completed: the completed
        // setup is what keeps the confirmation valid.
        QTest::newRow("completed, already confirmed") << true << false << true << false << false << true << true << QString();
        // This row also looks like a relaunch recovery: attempted, negative then and positive now.
        // The migration line must still be the last one written.
        QTest::newRow("completed re-run with an attempt: migration first") << true << true << false << true << false << true << true << migration;
        QTest::newRow("first run relaunched after enabling") << false << false << false << true << false << true << true << recovery;
        // Positive at the attempt and positive now shows no change, so nothing is recovered.
        QTest::newRow("first run, listening already allowed at the attempt") << false << false << false << true << true << true << false << QString();
        QTest::newRow("first run, never attempted") << false << false << false << false << false << true << false << QString();
        QTest::newRow("first run, attempted, still refused") << false << false << false << true << false << false << false << QString();
        QTest::newRow("confirmed with nothing behind it") << false << false << true << false << false << true << false << cleared;
        QTest::newRow("confirmed, listening since revoked") << true << false << true << false << false << false << false << cleared;
    }
    void migrationAndRecovery()
    {
        QFETCH(bool, completed);
        QFETCH(bool, pendingFlag);
        QFETCH(bool, confirmed);
        QFETCH(bool, enableAttempted);
        QFETCH(bool, preflightAtEnable);
        QFETCH(bool, preflightNow);
        QFETCH(bool, granted);
        QFETCH(QString, line);
        Fixture f;
        f.probe.authoritative = false;
        f.probe.granted = preflightNow;
        if (completed)
            f.onboarding.markCompleted();
        // Written straight to the store after markCompleted(), so the row has both marks whatever
        // that call does to the flag.
        if (pendingFlag)
            f.set(PermissionsOnboardingDefaults::pendingKey, true);
        f.set(PermissionAccess::confirmedKey, confirmed);
        f.set(PermissionAccess::enableAttemptedKey, enableAttempted);
        f.set(PermissionAccess::preflightAtEnableKey, preflightAtEnable);
        const int before = int(f.lines().size());

        QCOMPARE(f.access.isInputMonitoringGranted(), granted);
        const QStringList written = f.lines().mid(before);
        if (line.isEmpty())
            QCOMPARE(written, QStringList());
        else
            QCOMPARE(written.isEmpty() ? QString() : written.last(), line);
        // What was settled stays settled: a second read writes nothing more.
        QCOMPARE(f.access.isInputMonitoringGranted(), granted);
        QCOMPARE(f.lines().size(), before + written.size());
    }

    void userConfirmation()
    {
        Fixture f;
        f.probe.authoritative = false;
        f.access.confirmInputMonitoringFromUser();
        QVERIFY(f.access.isInputMonitoringGranted());
        QCOMPARE(f.lines().last(), QStringLiteral("IM confirmed by user (I've enabled Kalvor)"));
    }

    // While onboarding is pending the query answers no without touching the accessibility API, as
    // hasTouchedAccessibilityAPI() shows. After the explicit request the same query answers yes.
    void accessibilityGate()
    {
        Fixture f;
        f.onboarding.markPending();
        QVERIFY(!f.access.mayUseAccessibilityAPIs());
        QVERIFY(!f.access.isAccessibilityGranted());
        QVERIFY(!f.access.hasTouchedAccessibilityAPI());
        QVERIFY(f.access.requestAccessibility());
        QVERIFY(f.access.hasTouchedAccessibilityAPI());
        QVERIFY(f.access.isAccessibilityGranted());
        QVERIFY(f.lines().contains(QStringLiteral("AX Enable attempted (persisted)")));
    }

    // The grant is already there, so no request is made, and the settings open without any advance
    // of the time.
    void revealWhenGrantedOpensSettingsOnly()
    {
        Fixture f;
        f.access.requestOrRevealInSettings(Kind::inputMonitoring);
        QCOMPARE(f.probe.requestCount, 0);
        QCOMPARE(f.probe.openedSettings, QStringList{"inputMonitoring"});
    }

    // Three calls give two lines, since the second finds the same state as the first. The
    // comparison takes in the whole log, so a line from elsewhere would fail it too.
    void snapshotLogsOnlyChanges()
    {
        Fixture f;
        f.onboarding.markCompleted();
        f.access.snapshotAndLogIfChanged();
        f.access.snapshotAndLogIfChanged();
        f.probe.granted = false;
        f.access.snapshotAndLogIfChanged();
        QStringList grants;
        for (const QString& line : f.lines())
            grants << line.section(QStringLiteral(" cd="), 0, 0);
        QCOMPARE(grants, (QStringList{"snapshot IM=true AX=true", "snapshot IM=false AX=false"}));
    }

    void diagnosticsLogIsPrivateAndBounded()
    {
        Fixture f;
        f.diagnostics.log(QStringLiteral("first"));
        QFile file(f.diagnostics.filePath());
        QCOMPARE(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
        const QString line(1000, QLatin1Char('x'));
        // 1100 lines of 1000 characters come to at least 1,100,000 bytes. The 2048 bytes of slack
        // below leave room for a line that runs past the bound.
        for (int i = 0; i < 1100; ++i) // past the bound: rolled over once
            f.diagnostics.log(line);
        QVERIFY(QFileInfo(file).size() <= PermissionsOnboardingDiagnostics::maximumBytes + 2048);
        QVERIFY(!f.lines().contains(QStringLiteral("first")));
    }

    void diagnosticsPathThatIsNotAFileIsLeftAlone()
    {
        Fixture f;
        // mkdir fails on an existing name, so this also shows that building the diagnostics left
        // no file there. From here on the log's path is a folder, which log() must leave in place
        // and lines() must read as empty.
        QVERIFY(QDir(f.folder.path()).mkdir(QString::fromLatin1(PermissionsOnboardingDiagnostics::fileName)));
        f.diagnostics.log(QStringLiteral("line"));
        QVERIFY(f.diagnostics.lines().isEmpty());
        QVERIFY(QFileInfo(f.diagnostics.filePath()).isDir());
    }
};

QTEST_GUILESS_MAIN(TestPermissionAccess)
#include "tst_permissionaccess.moc"
