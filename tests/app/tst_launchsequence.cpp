/*
 * Plays application launches against fakes on a virtual clock and checks the launch policy and
 * container rules they depend on. Qt Test pairs each method ending in _data with the method of the
 * same name and runs that one once per row. A launch case seeds the settings and environment,
 * builds the delegate, calls applicationDidFinishLaunching() and then moves the clock, because the
 * callback queues its work instead of doing it. The outcome is read from the recorded activation
 * calls, the fullRuntimeDidStart signal and the delegate's getters.
 */
#include "app/AppDelegate.h"
#include "app/LaunchPolicy.h"
#include "platform/AppFolder.h"
#include "platform/fake/FakeApplicationActivation.h"
#include "platform/fake/FakeEnvironment.h"
#include "platform/fake/FakePermissionProbe.h"
#include "platform/fake/FakeStatusItem.h"
#include "platform/fake/InMemoryKeyValueStore.h"
#include "platform/fake/VirtualTime.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class LaunchSequenceTest : public QObject {
    Q_OBJECT
private slots:
    void archivePreviewPhase_data()
    {
        QTest::addColumn<QString>("value"); // "<unset>" for a missing variable
        QTest::addColumn<QString>("phase"); // empty: none
        QTest::newRow("missing") << "<unset>"
                                 << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("1") << "1"
                           << "archive-notes-list";
        QTest::newRow("list") << "list"
                              << "archive-notes-list";
        QTest::newRow("detail") << "detail"
                                << "archived-notes-detail";
        QTest::newRow("long detail") << "archived-notes-detail"
                                     << "archived-notes-detail";
        // The short forms match case-sensitively: "detail" is expanded, while "Detail" is not
        // recognised and comes back unchanged.
        QTest::newRow("other") << "Detail"
                               << "Detail";
    }
    void archivePreviewPhase()
    {
        QFETCH(QString, value);
        QFETCH(QString, phase);
        FakeEnvironment environment;
        if (value != "<unset>")
            environment.set(LaunchPolicy::archivePreviewVariable, value);
        // A missing optional becomes a null QString, which compares equal to the "" in the rows.
        QCOMPARE(LaunchPolicy::archivePreviewPhase(environment).value_or(QString()), phase);
    }

    // The launch table: test host, regression channel, onboarding completed and pending.
    void launchTable_data()
    {
        QTest::addColumn<bool>("testHost");
        QTest::addColumn<QString>("regression");
        QTest::addColumn<bool>("completed");
        QTest::addColumn<bool>("pending");
        QTest::addColumn<QStringList>("activationCalls");
        QTest::addColumn<double>("runtimeStartsAt"); // -1: never
        QTest::addColumn<bool>("needsSetup");
        QTest::addColumn<bool>("statusItem");
        QTest::newRow("test host") << true << "" << false << false << QStringList{} << -1.0 << false << false;
        // The regression channel outranks the test host: the row above expects no launch at all,
        // this one a full start.
        QTest::newRow("test host driven by regression") << true << "1" << true << false << QStringList{"accessory"} << 0.0 << false << true;
        QTest::newRow("regression, not pending") << false << "1" << false << false << QStringList{"accessory"} << 0.0 << false << true;
        // A pending onboarding first brings the app forward as a regular one and holds the runtime
        // back 1.5 s. Under regression it then drops to accessory and needs no setup; the "pending
        // after relaunch" row has the same delay but stays regular and asks for setup.
        QTest::newRow("regression, pending") << false << "1" << false << true
                                             << QStringList{"regular", "activate", "accessory"} << 1.5 << false << true;
        QTest::newRow("completed") << false << "" << true << false << QStringList{"accessory"} << 0.0 << false << true;
        QTest::newRow("fresh") << false << "" << false << false << QStringList{"regular", "activate"} << 0.0 << true << true;
        QTest::newRow("pending after relaunch") << false << "" << false << true << QStringList{"regular", "activate"} << 1.5 << true << true;
        QTest::newRow("regression value other than 1") << false << "true" << true << false << QStringList{"accessory"} << 0.0 << false << true;
    }
    void launchTable()
    {
        QFETCH(bool, testHost);
        QFETCH(QString, regression);
        QFETCH(bool, completed);
        QFETCH(bool, pending);
        QFETCH(QStringList, activationCalls);
        QFETCH(double, runtimeStartsAt);
        QFETCH(bool, needsSetup);
        QFETCH(bool, statusItem);

        QTemporaryDir data;
        VirtualTime time;
        InMemoryKeyValueStore defaults;
        // Both flags are written in every row, so "fresh" here means stored as false, not absent
        // from the store.
        defaults.setValue("kalvor.hasCompletedPermissionsOnboarding", completed);
        defaults.setValue("kalvor.permissionsOnboardingPending", pending);
        FakeEnvironment environment;
        if (testHost)
            environment.set(LaunchPolicy::testHostVariable, "/tmp/x");
        if (!regression.isEmpty())
            environment.set(LaunchPolicy::regressionVariable, regression);
        FakeApplicationActivation activation;
        FakePermissionProbe permissions;
        permissions.granted = false; // a session without the grants keeps the setup step
        AppDelegate::Platform platform{environment, activation, permissions};
        platform.makeStatusItem = [] { return std::make_unique<FakeStatusItem>(); };
        // The same VirtualTime fills two of the dependencies, so one advance() serves both. The
        // fakes are declared before the delegate and are therefore destroyed after it.
        AppDelegate delegate({defaults, time, time, data.path()}, platform);
        // The spy has to be connected before the launch begins, or a start at time zero would go
        // uncounted.
        QSignalSpy started(&delegate, &AppDelegate::fullRuntimeDidStart);

        delegate.applicationDidFinishLaunching();
        QVERIFY(!delegate.fullRuntimeStarted()); // the callback itself only queues
        time.runPending();
        if (runtimeStartsAt == 0.0) {
            QCOMPARE(started.count(), 1);
        } else {
            // Rows with 1.5 are checked on both sides of the delay: nothing after 1.49 s, one
            // start after a further 0.01 s. Rows with -1 take this branch too and expect zero
            // starts throughout.
            QCOMPARE(started.count(), 0);
            time.advance(1.49);
            QCOMPARE(started.count(), 0);
            time.advance(0.01);
            QCOMPARE(started.count(), runtimeStartsAt < 0 ? 0 : 1);
        }
        time.advance(10);
        QCOMPARE(started.count(), runtimeStartsAt < 0 ? 0 : 1); // once per process
        if (!started.isEmpty())
            QCOMPARE(started.first().first().toBool(), needsSetup);
        QCOMPARE(activation.calls, activationCalls);
        QCOMPARE(delegate.statusItemConfigured(), statusItem);
    }

    // Unlike launchTable(), this leaves the probe's grant flag at its default and stores no
    // onboarding flags. The launch itself has to write the completed flag, and it goes straight to
    // accessory where the "fresh" row shows a regular, activated app.
    void grantedSessionCompletesTheSetupAtLaunch()
    {
        QTemporaryDir data;
        VirtualTime time;
        InMemoryKeyValueStore defaults;
        FakeEnvironment environment;
        FakeApplicationActivation activation;
        FakePermissionProbe permissions;
        AppDelegate delegate({defaults, time, time, data.path()}, {environment, activation, permissions});
        delegate.applicationDidFinishLaunching();
        time.runPending();
        QVERIFY(delegate.fullRuntimeStarted());
        QVERIFY(!delegate.lastNeedsPermissionsSetup());
        QCOMPARE(defaults.value("kalvor.hasCompletedPermissionsOnboarding"), QVariant(true));
        QVERIFY(delegate.container().allowsTaskReminders());
        QCOMPARE(activation.calls, QStringList{"accessory"});
    }

    void containerRules()
    {
        // Fractions are dropped, not rounded: 30.9 gives 30 and 0.5 gives 0. NaN falls back to 30
        // and 1e300 is capped at 36500; both need handling before the conversion, since C++ leaves
        // converting such values to an integer undefined.
        QCOMPARE(AppContainer::autoArchiveDays(30.9), 30LL);
        QCOMPARE(AppContainer::autoArchiveDays(0.5), 0LL);
        QCOMPARE(AppContainer::autoArchiveDays(std::nan("")), 30LL);
        QCOMPARE(AppContainer::autoArchiveDays(1e300), 36500LL);

        QTemporaryDir data;
        VirtualTime time;
        InMemoryKeyValueStore defaults;
        AppContainer container({defaults, time, time, data.path()});
        QVERIFY(!container.notchPanel());
        QVERIFY(!container.callCanCheckForUpdates());
        container.callCheckForUpdates(); // not installed: nothing happens
        int first = 0, second = 0;
        container.setCheckForUpdates([&] { ++first; });
        // Installing a second callback replaces the first, so the one call below raises second to
        // 1 and leaves first at 0.
        container.setCheckForUpdates([&] { ++second; });
        container.callCheckForUpdates();
        QCOMPARE(first, 0);
        QCOMPARE(second, 1);
        {
            // The inner scope destroys the panel while the container lives on, which lets the
            // check after it see the pointer cleared.
            QObject panel;
            container.setNotchPanel(&panel);
            QCOMPARE(container.notchPanel(), &panel);
        }
        QVERIFY(!container.notchPanel()); // weak: gone with the controller

        // The flags are read at call time: the same container changes its answer as the store
        // changes. Completed alone allows reminders, and pending overrides it.
        defaults.setValue("kalvor.hasCompletedPermissionsOnboarding", true);
        QVERIFY(container.allowsTaskReminders());
        defaults.setValue("kalvor.permissionsOnboardingPending", true);
        QVERIFY(!container.allowsTaskReminders());
    }
};

// A class with Q_OBJECT in a .cpp file needs its generated .moc included after the class, or its
// meta-object code is not built in.
QTEST_MAIN(LaunchSequenceTest)
#include "tst_launchsequence.moc"
