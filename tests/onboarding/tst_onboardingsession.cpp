/*
 * Drives the onboarding session with a fake permission probe, an in-memory settings store and a
 * virtual clock. Fixture joins these to the defaults, diagnostics and PermissionAccess objects
 * that the session works through. A test sets the probe or the store, calls make(), acts on the
 * session, and then looks at its getters, its signals, the stored flags or the log. Work put off
 * to a later turn happens when the test calls runPending(). The last two tests check the texts and
 * controls of a permission row and need no session.
 */
#include "core/PermissionsOnboardingDefaults.h"
#include "features/onboarding/PermissionAccess.h"
#include "features/onboarding/PermissionsOnboardingDiagnostics.h"
#include "features/onboarding/PermissionsOnboardingSession.h"
#include "platform/fake/FakePermissionProbe.h"
#include "platform/fake/InMemoryKeyValueStore.h"
#include "platform/fake/VirtualTime.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
using Kind = OnboardingPermissionKind;
using Step = PermissionsOnboardingStep;

// Member order matters here. Members are built from top to bottom, so what access is given exists
// before it, and they are destroyed in reverse, so the session goes before the objects it was made
// with.
struct Fixture {
    // The body runs after all members are built, so access already exists when the probe gets its
    // answers. The session does not exist yet and sees them from the start.
    explicit Fixture(bool granted = true, std::optional<bool> accessibility = std::nullopt)
    {
        probe.granted = granted;
        probe.accessibility = accessibility;
    }
    // One folder serves both the defaults and the diagnostics, and it is fresh for every Fixture.
    QTemporaryDir folder;
    InMemoryKeyValueStore standard;
    PermissionsOnboardingDefaults defaults{standard, folder.path()};
    VirtualTime time;
    PermissionsOnboardingDiagnostics diagnostics{folder.path(), time};
    FakePermissionProbe probe;
    // The same virtual clock fills two of the places here, so a single runPending() covers both.
    PermissionAccess access{{probe, standard, defaults, diagnostics, time, time}};
    std::unique_ptr<PermissionsOnboardingSession> session;

    // Kept apart from the constructor so that a test can store values before the session is
    // created. A second call would destroy the earlier session and leave references to it
    // dangling.
    PermissionsOnboardingSession& make()
    {
        session = std::make_unique<PermissionsOnboardingSession>(access, defaults, time);
        return *session;
    }
    int snapshotLines() const
    {
        // Matches the word together with the two spaces that follow the time stamp, so a message
        // that merely mentions a snapshot elsewhere is less likely to be counted.
        int count = 0;
        for (const QString& line : diagnostics.lines())
            count += line.contains(QStringLiteral("  snapshot ")) ? 1 : 0;
        return count;
    }
};
} // namespace

// Lets a step be held in a QVariant, which a test-data column needs. The macro has to stand at
// global scope, outside the unnamed namespace, and before the first use of the type as a column.
Q_DECLARE_METATYPE(PermissionsOnboardingStep)

class TestOnboardingSession : public QObject {
    Q_OBJECT

private slots:
    void preparationChoosesTheFirstStep_data()
    {
        QTest::addColumn<bool>("pending");
        QTest::addColumn<bool>("inputMonitoring");
        QTest::addColumn<bool>("accessibility");
        QTest::addColumn<Step>("expected");
        // Pending overrides the permissions: the next row has the same empty snapshot without it
        // and starts at welcome.
        QTest::newRow("pending, nothing granted") << true << false << false << Step::essentials;
        QTest::newRow("not pending, nothing granted") << false << false << false << Step::welcome;
        // Without pending the permissions decide, and listen access alone is enough to pass over
        // welcome.
        QTest::newRow("not pending, listen access") << false << true << false << Step::essentials;
        QTest::newRow("not pending, both (X11)") << false << true << true << Step::essentials;
    }
    void preparationChoosesTheFirstStep()
    {
        QFETCH(bool, pending);
        QFETCH(bool, inputMonitoring);
        QFETCH(bool, accessibility);
        QFETCH(Step, expected);
        Fixture f(inputMonitoring, accessibility);
        // Accessibility is read only once onboarding is complete (or the gate was opened).
        f.standard.setValue(PermissionsOnboardingDefaults::completedKey, true);
        if (pending)
            f.standard.setValue(PermissionsOnboardingDefaults::pendingKey, true);
        // The stored flags are in place before the session is made, as they would be when an
        // application starts.
        auto& session = f.make();
        // Ready is not expected in any row, so the test fails if preparation leaves the step as it
        // was.
        session.setStep(Step::ready);
        session.prepareForPresentation();
        QCOMPARE(session.currentStep(), expected);
        QVERIFY(!session.isFinished());
        QVERIFY(session.requestedKinds().isEmpty());
    }

    void buttonsMoveThroughTheSteps()
    {
        // Nothing is granted and nothing is pending, so preparation begins at welcome and the
        // whole chain can be walked.
        Fixture f(false);
        auto& session = f.make();
        session.prepareForPresentation();
        QCOMPARE(session.stepName(), QStringLiteral("welcome"));
        QCOMPARE(session.primaryTitle(), QStringLiteral("Continue"));
        QCOMPARE(session.secondaryTitle(), QStringLiteral("Not now"));
        QCOMPARE(session.headline(), QStringLiteral("Your computer's notch, useful"));
        session.continuePrimary();
        QCOMPARE(session.currentStep(), Step::essentials);
        QCOMPARE(session.secondaryTitle(), QStringLiteral("Skip for now"));
        QCOMPARE(session.primaryHint(), QStringLiteral("Continue to the ready tip"));
        // Nothing granted: Continue still moves on.
        session.continuePrimary();
        QCOMPARE(session.currentStep(), Step::ready);
        QCOMPARE(session.headline(), QStringLiteral("You're ready"));
        QCOMPARE(session.primaryTitle(), QStringLiteral("Get started"));
        // The policy gives no title for this step, and the session passes that on as an empty
        // string.
        QCOMPARE(session.secondaryTitle(), QString());
        QVERIFY(!session.isFinished());
        // Arriving at ready does not finish the flow. It takes one more press there, which keeps
        // the step and sets the finished flag.
        session.continuePrimary();
        QCOMPARE(session.currentStep(), Step::ready);
        QVERIFY(session.isFinished());
        // The test hook moves welcome only.
        session.advanceFromWelcomeForQA();
        QCOMPARE(session.currentStep(), Step::ready);
        session.setStep(Step::welcome);
        session.advanceFromWelcomeForQA();
        QCOMPARE(session.currentStep(), Step::essentials);
    }

    void notificationsComeOnlyOnChange()
    {
        Fixture f;
        auto& session = f.make();
        session.prepareForPresentation();
        // The spies are attached after the preparation, so its signals are not part of the counts
        // below.
        QSignalSpy finished(&session, &PermissionsOnboardingSession::isFinishedChanged);
        QSignalSpy snapshot(&session, &PermissionsOnboardingSession::snapshotChanged);
        QSignalSpy step(&session, &PermissionsOnboardingSession::stepChanged);
        QSignalSpy requested(&session, &PermissionsOnboardingSession::requestedKindsChanged);
        QSignalSpy yield(&session, &PermissionsOnboardingSession::yieldCallbackChanged);
        session.skip();
        // The second skip finds the session finished already and must stay silent.
        session.skip();
        QCOMPARE(finished.count(), 1);
        // Earlier calls may already have logged a snapshot, so what is compared is the growth from
        // here on.
        const int linesBefore = f.snapshotLines();
        session.refresh();
        session.refresh();
        QCOMPARE(snapshot.count(), 0);
        QCOMPARE(f.snapshotLines(), linesBefore);
        // A real change in the probe's answer gives exactly one signal and one log line, where the
        // two refreshes before it gave none.
        f.probe.granted = false;
        session.refresh();
        QCOMPARE(snapshot.count(), 1);
        QCOMPARE(f.snapshotLines(), linesBefore + 1);
        session.setStep(session.currentStep());
        QCOMPARE(step.count(), 0);
        // The callback and the request insertions always notify, also with the same value.
        session.setOnYieldForSystemSettings({});
        session.setOnYieldForSystemSettings({});
        QCOMPARE(yield.count(), 2);
        session.enable(Kind::inputMonitoring);
        session.enable(Kind::inputMonitoring);
        // Two signals but a single name below: the insertion notifies both times, while the kinds
        // are kept without duplicates.
        QCOMPARE(requested.count(), 2);
        QCOMPARE(session.requestedKindNames(), QStringList{"inputMonitoring"});
    }

    void enableYieldsEvenWhenGranted()
    {
        // Both permissions are already granted, so enabling has nothing left to obtain. It must
        // still yield, record the request and mark the flow as pending.
        Fixture f(true, true);
        auto& session = f.make();
        int yields = 0;
        session.setOnYieldForSystemSettings([&] { ++yields; });
        session.enable(Kind::accessibility);
        QCOMPARE(yields, 1);
        QVERIFY(session.hasRequested(Kind::accessibility));
        QVERIFY(f.defaults.isPending());
        QVERIFY(session.hasRequestedKind(QStringLiteral("accessibility")));
        // The count of yields stays at 1, which shows that an unknown name stops before the
        // callback.
        session.enableKind(QStringLiteral("camera")); // no such kind: nothing
        QCOMPARE(yields, 1);
    }

    void settingsOpeningRefreshesOneTurnLater()
    {
        Fixture f(false);
        auto& session = f.make();
        session.prepareForPresentation();
        int yields = 0;
        session.setOnYieldForSystemSettings([&] { ++yields; });
        // Yielding and recording the request happen inside the call; just the refresh is left for
        // the next turn.
        session.openSystemSettings(Kind::inputMonitoring);
        QCOMPARE(yields, 1);
        QVERIFY(session.hasRequested(Kind::inputMonitoring));
        // The grant comes between the call and the next turn. A refresh made at once would have
        // missed it, so the two checks around runPending() tell both timings apart.
        f.probe.granted = true;
        QVERIFY(!session.inputMonitoringGranted()); // not before the next turn
        f.time.runPending();
        QVERIFY(session.inputMonitoringGranted());
        // A session gone before its turn is not touched.
        session.openSystemSettings(Kind::inputMonitoring);
        // A refresh is still queued when the session is destroyed. The queued work must notice
        // this; the test passes if the turn runs without touching the dead object. The local
        // reference is invalid from here on.
        f.session.reset();
        f.time.runPending();
    }

    void preparationForgetsEarlierRequests()
    {
        Fixture f(false);
        auto& session = f.make();
        session.enable(Kind::inputMonitoring);
        session.openSystemSettings(Kind::accessibility);
        // Enabling one kind and opening the settings for the other both count as a request, hence
        // two.
        QCOMPARE(session.requestedKinds().size(), 2);
        // The requests belong to one presentation. If they were kept, a row would show its
        // follow-up links before the user had asked for anything.
        session.prepareForPresentation();
        QVERIFY(!session.hasRequested(Kind::inputMonitoring));
        QVERIFY(!session.hasRequested(Kind::accessibility));
    }

    void confirmationMarksPendingAndRefreshes()
    {
        Fixture f(true);
        // The probe says granted, but its answer no longer counts as proof. The first check is
        // therefore false until the user confirms.
        f.probe.authoritative = false;
        auto& session = f.make();
        session.prepareForPresentation();
        QVERIFY(!session.inputMonitoringGranted());
        // The policy treats a confirmation as stale when neither completion nor an attempt is
        // known. Completion is not stored here, so the attempt has to be.
        f.standard.setValue(PermissionAccess::enableAttemptedKey, true);
        session.confirmInputMonitoringEnabled();
        QVERIFY(session.inputMonitoringGranted());
        QVERIFY(f.defaults.isPending());
    }

    void rowFollowsTheStateTable_data()
    {
        // The kind travels as an int and is cast back in the test, which spares it a metatype
        // declaration like the one for the step.
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("inputMonitoring");
        QTest::addColumn<bool>("accessibility");
        QTest::addColumn<bool>("requested");
        // tile symbol, status, then the action column: pill, Enable, settings link, confirm link
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("actions");
        const int im = int(Kind::inputMonitoring);
        const int ax = int(Kind::accessibility);
        // The request flag is set, yet no action is shown: a granted permission hides them all.
        QTest::newRow("granted") << im << true << true << true << "checkmark"
                                 << "Granted"
                                 << "";
        QTest::newRow("accessibility granted") << ax << true << true << false << "checkmark"
                                               << "Granted"
                                               << "";
        // Accessibility depends on Input Monitoring. While that is missing, the row shows an inert
        // pill alone, even though it was requested.
        QTest::newRow("accessibility waits") << ax << false << false << true << "hand.point.up.left.fill"
                                             << "Needed"
                                             << "pill";
        QTest::newRow("input monitoring, not requested") << im << false << false << false << "keyboard.badge.eye"
                                                         << "Needed"
                                                         << "enable";
        // A request adds to the row without taking Enable away, so the user can try again.
        QTest::newRow("input monitoring, requested") << im << false << false << true << "keyboard.badge.eye"
                                                     << "Needed"
                                                     << "enable,settings,confirm";
        QTest::newRow("accessibility, not requested") << ax << true << false << false << "hand.point.up.left.fill"
                                                      << "Needed"
                                                      << "enable";
        // Same state as the row above plus the request. The confirm link stays absent, since it
        // belongs to Input Monitoring.
        QTest::newRow("accessibility, requested") << ax << true << false << true << "hand.point.up.left.fill"
                                                  << "Needed"
                                                  << "enable,settings";
    }
    void rowFollowsTheStateTable()
    {
        QFETCH(int, kind);
        QFETCH(bool, inputMonitoring);
        QFETCH(bool, accessibility);
        QFETCH(bool, requested);
        QFETCH(QString, symbol);
        QFETCH(QString, status);
        QFETCH(QString, actions);
        const auto row = PermissionRowPresentation::make(Kind(kind), {inputMonitoring, accessibility}, requested);
        QCOMPARE(row.tileSymbol, symbol);
        QCOMPARE(row.status, status);
        // Gathers the visible controls in a fixed order, so one comparison catches a missing
        // control as well as an unexpected one.
        QStringList shown;
        if (row.showsInertPill)
            shown << "pill";
        if (row.showsEnableButton)
            shown << "enable";
        if (row.showsSettingsLink)
            shown << "settings";
        if (row.showsConfirmLink)
            shown << "confirm";
        QCOMPARE(shown.join(u','), actions);
        // The column must vanish together with its last control; otherwise a granted row would
        // keep an empty gap.
        QCOMPARE(row.showsActionColumn, !actions.isEmpty());
        QCOMPARE(row.accessibleLabel, row.title + ", " + status);
        // Waiting depends on the kind and on Input Monitoring, and not on whether the row was
        // requested.
        QCOMPARE(row.waitsForInputMonitoring, Kind(kind) == Kind::accessibility && !inputMonitoring);
    }

    void rowTextsNameThisSystem()
    {
        const auto im = PermissionRowPresentation::make(Kind::inputMonitoring, {}, true);
        QCOMPARE(im.enableAccessibleLabel, QStringLiteral("Enable Input Monitoring"));
        // The Input Monitoring hint also names the way out when no prompt appears; the
        // Accessibility hint below has no such sentence.
        QCOMPARE(im.enableHint, QStringLiteral("Asks the system for Input Monitoring. Use Open Settings if no prompt appears."));
        QCOMPARE(im.settingsLinkLabel, QStringLiteral("Open Settings for Input Monitoring"));
        const auto ax = PermissionRowPresentation::make(Kind::accessibility, {}, true);
        QCOMPARE(ax.enableHint, QStringLiteral("Asks the system for Accessibility access"));
        QCOMPARE(ax.subtitle, QStringLiteral("Quick Add can capture text you select in other apps"));
    }
};

// No GUI application is created, so the session and the row texts must work without one.
QTEST_GUILESS_MAIN(TestOnboardingSession)
#include "tst_onboardingsession.moc"
