/*
 * Pins down the onboarding rules as plain functions: Booleans, a step or a permission snapshot go
 * in, and a decision, a next step or a text comes out. No files, clock or settings are involved,
 * so the tests can run in any order. For the larger rules a _data function fills a table, and Qt
 * Test runs the function of the same name once per row. The values in a row must follow the order
 * in which its columns were added.
 */
#include "features/onboarding/InputMonitoringAccessPolicy.h"
#include "features/onboarding/PermissionsOnboardingPolicy.h"

#include <QtTest>

using Step = PermissionsOnboardingStep;

class TestOnboardingPolicies : public QObject {
    Q_OBJECT

private slots:
    void shouldPresent_data()
    {
        QTest::addColumn<bool>("completed");
        QTest::addColumn<bool>("pending");
        QTest::addColumn<bool>("tests");
        QTest::addColumn<bool>("regression");
        QTest::addColumn<bool>("skip");
        QTest::addColumn<bool>("present");
        // A fresh start presents the flow, and the pending row shows that an unfinished one does
        // so as well.
        QTest::newRow("fresh") << false << false << false << false << false << true;
        QTest::newRow("pending") << false << true << false << false << false << true;
        // Completion wins over pending: with both set, nothing is presented.
        QTest::newRow("completed and pending") << true << true << false << false << false << false;
        // In this row and the two after it, a single flag is enough to hold back a flow that a
        // fresh start would otherwise show.
        QTest::newRow("running tests") << false << false << true << false << false << false;
        QTest::newRow("regression host") << false << false << false << true << false << false;
        QTest::newRow("local debug skip") << false << false << false << false << true << false;
    }
    void shouldPresent()
    {
        QFETCH(bool, completed);
        QFETCH(bool, pending);
        QFETCH(bool, tests);
        QFETCH(bool, regression);
        QFETCH(bool, skip);
        // QTEST compares with the value in the named column of the current row, so the expected
        // result needs no QFETCH.
        QTEST(PermissionsOnboardingPolicy::shouldPresent(completed, pending, tests, regression, skip), "present");
    }

    // The rows agree with: touched, or requested, or completed while not pending. The first two
    // count even during a pending flow.
    void mayUseAccessibilityAPIs_data()
    {
        QTest::addColumn<bool>("touched");
        QTest::addColumn<bool>("requested");
        QTest::addColumn<bool>("completed");
        QTest::addColumn<bool>("pending");
        QTest::addColumn<bool>("may");
        QTest::newRow("nothing") << false << false << false << false << false;
        QTest::newRow("touched") << true << false << false << true << true;
        QTest::newRow("requested") << false << true << false << true << true;
        QTest::newRow("completed") << false << false << true << false << true;
        // Pending cancels what completion would allow. Compare the row above, where the same
        // completion without pending gives true.
        QTest::newRow("completed but pending") << false << false << true << true << false;
    }
    void mayUseAccessibilityAPIs()
    {
        QFETCH(bool, touched);
        QFETCH(bool, requested);
        QFETCH(bool, completed);
        QFETCH(bool, pending);
        QTEST(PermissionsOnboardingPolicy::mayUseAccessibilityAPIs(touched, requested, completed, pending), "may");
    }

    void steps()
    {
        // Welcome is the start just when nothing is granted; either permission alone moves the
        // start on to essentials.
        QCOMPARE(PermissionsOnboardingPolicy::initialStep({false, false}), Step::welcome);
        QCOMPARE(PermissionsOnboardingPolicy::initialStep({false, true}), Step::essentials);
        QCOMPARE(PermissionsOnboardingPolicy::initialStep({true, false}), Step::essentials);
        QCOMPARE(PermissionsOnboardingPolicy::step(Step::welcome), Step::essentials);
        QCOMPARE(PermissionsOnboardingPolicy::step(Step::essentials), Step::ready);
        // Ready is the end of the chain: advancing from it stays there instead of wrapping round
        // or failing.
        QCOMPARE(PermissionsOnboardingPolicy::step(Step::ready), Step::ready);
        QCOMPARE(PermissionsOnboardingSteps::rawValue(Step::essentials), QStringLiteral("essentials"));
        QVERIFY(PermissionsOnboardingPolicy::shouldPersistCompletion(true));
        QVERIFY(!PermissionsOnboardingPolicy::shouldPersistCompletion(false));
    }

    void texts()
    {
        // The text depends on the first member of the snapshot. With it granted the shortcut is
        // announced; with just the second granted, the user is told that shortcuts still need
        // enabling.
        QCOMPARE(PermissionsOnboardingPolicy::readyCopy({true, false}),
                 std::make_pair(QStringLiteral("You're ready"),
                                QStringLiteral("Double-tap Alt to open Kalvor, or move the cursor into the notch")));
        QCOMPARE(PermissionsOnboardingPolicy::readyCopy({false, true}).second,
                 QStringLiteral("You can keep going now. Open Permissions in Settings anytime to finish enabling shortcuts"));
        QCOMPARE(PermissionsOnboardingPolicy::statusLabel(true), QStringLiteral("Granted"));
        QCOMPARE(PermissionsOnboardingPolicy::statusLabel(false), QStringLiteral("Needed"));
        QCOMPARE(PermissionsOnboardingPolicy::enableButtonTitle(false), std::optional(QStringLiteral("Enable")));
        // An empty optional means there is no button at all, which differs from a button with an
        // empty title.
        QCOMPARE(PermissionsOnboardingPolicy::enableButtonTitle(true), std::optional<QString>());
        QCOMPARE(PermissionsOnboardingPolicy::primaryActionTitle(Step::welcome), QStringLiteral("Continue"));
        QCOMPARE(PermissionsOnboardingPolicy::primaryActionTitle(Step::ready), QStringLiteral("Get started"));
        QCOMPARE(PermissionsOnboardingPolicy::secondaryActionTitle(Step::welcome), std::optional(QStringLiteral("Not now")));
        QCOMPARE(PermissionsOnboardingPolicy::secondaryActionTitle(Step::essentials),
                 std::optional(QStringLiteral("Skip for now")));
        // The last step has nothing left to skip, so it offers no secondary action.
        QCOMPARE(PermissionsOnboardingPolicy::secondaryActionTitle(Step::ready), std::optional<QString>());
    }

    void inputMonitoringDecisions_data()
    {
        // a, b, c, d: the decision's four (or two) Booleans in order.
        QTest::addColumn<QString>("decision");
        // A list lets one table serve functions that take two or four inputs. The test indexes it
        // without checking its length, so a row must supply as many values as its function takes.
        QTest::addColumn<QList<bool>>("inputs");
        QTest::addColumn<bool>("result");
        QTest::newRow("granted needs both") << "granted" << QList<bool>{true, false} << false;
        QTest::newRow("granted") << "granted" << QList<bool>{true, true} << true;
        // The rows fit this rule: clear when a holds and either d is false or both b and c are
        // false. Here b and c are true, so d = false alone decides.
        QTest::newRow("stale: preflight false") << "stale" << QList<bool>{true, true, true, false} << true;
        QTest::newRow("stale: neither completed nor attempted") << "stale" << QList<bool>{true, false, false, true} << true;
        // One of the two middle inputs is enough to keep the confirmation: c is true here, and d
        // does not object.
        QTest::newRow("not stale") << "stale" << QList<bool>{true, false, true, true} << false;
        // With nothing confirmed there is nothing to clear, although the other three inputs would
        // all call for it.
        QTest::newRow("unconfirmed is never stale") << "stale" << QList<bool>{false, false, false, false} << false;
        // The pair is a before and an after value. A change from false to true confirms; a value
        // that was already true proves nothing about the attempt.
        QTest::newRow("enable transition") << "enable" << QList<bool>{false, true} << true;
        QTest::newRow("enable, already true") << "enable" << QList<bool>{true, true} << false;
        // For "return" and "keydown" the last two inputs stay false, true in all the rows, so the
        // rows differ in a and b alone. Here b = false is shown to block the confirmation.
        QTest::newRow("settings return") << "return" << QList<bool>{true, true, false, true} << true;
        QTest::newRow("settings return unseen") << "return" << QList<bool>{true, false, false, true} << false;
        QTest::newRow("key-down transition") << "keydown" << QList<bool>{true, true, false, true} << true;
        // For this decision it is a = false that blocks, with the other three inputs unchanged.
        QTest::newRow("key-down not awaiting") << "keydown" << QList<bool>{false, true, false, true} << false;
    }
    void inputMonitoringDecisions()
    {
        QFETCH(QString, decision);
        QFETCH(QList<bool>, inputs);
        bool result = false;
        // The final branch takes whatever name is left, which in this table is "keydown". A new
        // decision needs its own branch ahead of it.
        if (decision == "granted")
            result = InputMonitoringAccessPolicy::isGranted(inputs[0], inputs[1]);
        else if (decision == "stale")
            result = InputMonitoringAccessPolicy::shouldClearStaleConfirmation(inputs[0], inputs[1], inputs[2], inputs[3]);
        else if (decision == "enable")
            result = InputMonitoringAccessPolicy::shouldConfirmAfterEnableAttempt(inputs[0], inputs[1]);
        else if (decision == "return")
            result = InputMonitoringAccessPolicy::shouldConfirmAfterSettingsReturn(inputs[0], inputs[1], inputs[2], inputs[3]);
        else
            result = InputMonitoringAccessPolicy::shouldConfirmAfterKeyDownTapTransition(inputs[0], inputs[1], inputs[2], inputs[3]);
        QTEST(result, "result");
    }
};

QTEST_GUILESS_MAIN(TestOnboardingPolicies)
#include "tst_onboardingpolicies.moc"
