/*
 * Checks the settings store from startup to later changes: how stored values become properties,
 * which properties are written back and when signals fire. Most tests build the store over
 * in-memory maps through a fixture, and put stored values in before building it so that the
 * startup rules meet them. Settings are often reached by name through Qt's meta-object system,
 * driven by the store's own descriptor table. One test uses a real file and a second store to
 * imitate a restart.
 */
#include "core/PermissionsOnboardingDefaults.h"
#include "core/SettingsStore.h"
#include "platform/fake/InMemoryKeyValueStore.h"
#include "platform/linux/SettingsFileStore.h"

#include <QMetaProperty>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <memory>

namespace {
// A settings store over an in-memory preferences map and a scratch onboarding folder.
struct Fixture {
    // Declaration order matters: `onboarding` is built from `standard` and the folder's path, so
    // both must come before it. Destruction runs in reverse, so the store goes before the objects
    // it was given.
    QTemporaryDir folder;
    InMemoryKeyValueStore defaults;
    InMemoryKeyValueStore standard;
    PermissionsOnboardingDefaults onboarding{standard, folder.path()};
    // Empty until make() runs, which gives a test time to fill the maps first.
    std::unique_ptr<SettingsStore> store;

    // Builds the store over whatever the maps hold now. A second call destroys the earlier store,
    // so a reference from the first call would dangle.
    SettingsStore& make()
    {
        store = std::make_unique<SettingsStore>(defaults, onboarding);
        return *store;
    }
};

// An unknown name gives index -1 and so an invalid QMetaProperty, which the table test catches
// with isValid().
QMetaProperty propertyNamed(const QObject& object, const QString& name)
{
    const QMetaObject* meta = object.metaObject();
    return meta->property(meta->indexOfProperty(name.toLatin1().constData()));
}

// A value of the property's kind that differs from `current`.
QVariant differentValue(const QString& type, const QVariant& current)
{
    if (type == "bool")
        return !current.toBool();
    if (type == "double")
        return current.toDouble() + 0.125;
    // The suffix holds a non-ASCII character and a comma, so the restart test also shows that both
    // survive the trip through the file.
    if (type == "string")
        return current.toString() + QString::fromUtf8("✓,x");
    // This differs from `current` only while another tab is selected; with nothing stored the tab
    // is Live.
    if (type == "panelTab")
        return QVariant::fromValue(PanelTab::Tasks);
    // A type without a branch above gives an invalid QVariant, so a new kind of setting needs its
    // own branch here.
    return {};
}
}

class SettingsStoreTest : public QObject {
    Q_OBJECT
private slots:
    void tableHasSixtySettingsOfWhichFortyThreeArePersisted()
    {
        // The counts are exact, so adding or dropping a setting means changing them here too.
        QCOMPARE(SettingsStoreBase::settingCount, 60);
        QCOMPARE(SettingsStoreBase::persistedCount, 43);
        Fixture f;
        SettingsStore& s = f.make();
        // Each descriptor must name a real property with a setter and a change signal, because
        // other tests read and write settings by that name.
        for (const SettingDescriptor& d : SettingsStoreBase::descriptors()) {
            const QMetaProperty p = propertyNamed(s, d.property);
            QVERIFY2(p.isValid() && p.hasNotifySignal() && p.isWritable(), qPrintable(d.property));
        }
    }

    void emptyPreferencesGiveDefaultsAndOnlySixKeys()
    {
        Fixture f;
        SettingsStore& s = f.make();
        QCOMPARE(s.hoverEnabled(), true);
        QCOMPARE(s.keepWindowOpen(), false);
        QCOMPARE(s.autoArchiveCompletedTasksAfterDays(), 30.0);
        QCOMPARE(s.hoverDwellDuration(), 0.08);
        QCOMPARE(s.hoverExitGraceDuration(), 0.2);
        QCOMPARE(s.completeTaskShortcutKey(), QString::fromUtf8("↩"));
        QCOMPARE(s.lastActivePanelTab(), PanelTab::Live);
        // Null is tested rather than empty, because a missing warning and an empty one count as
        // different values.
        QVERIFY(s.fallbackShortcutConflictWarning().isNull());
        QVERIFY(s.shortcutRegistrationWarnings().isEmpty());
        // Six keys exist although no setter was called: starting the store writes these even when
        // nothing was stored. The other defaults leave no key behind. Sorting keeps the comparison
        // independent of the map's own order.
        QStringList keys = f.defaults.keys();
        keys.sort();
        QCOMPARE(keys, (QStringList{"kalvor.alwaysDisplayCommandStrip", "kalvor.hasCompletedPermissionsOnboarding",
                                    "kalvor.hasShownCommandStripGuideTip", "kalvor.hasShownCommandStripHint",
                                    "kalvor.keepWindowOpen", "kalvor.permissionsOnboardingPending"}));
    }

    void everyPersistedSettingSurvivesARestartThroughTheIniFile()
    {
        QTemporaryDir dir;
        InMemoryKeyValueStore standard;
        PermissionsOnboardingDefaults onboarding(standard, dir.path());
        const QString file = dir.filePath("Kalvor.conf");
        QVariantMap written;
        {
            // The inner scope ends the first store and its file object before a second pair opens
            // the same path, as a program exit would.
            SettingsFileStore prefs(file);
            SettingsStore s(prefs, onboarding);
            for (const SettingDescriptor& d : SettingsStoreBase::descriptors()) {
                // Onboarding settings are skipped because they follow the standard preferences
                // instead, and the two types because differentValue() has no changed value for
                // them.
                if (d.startupMode == SettingStartupMode::onboarding || d.type == "stringList" || d.type == "optionalString")
                    continue;
                const QMetaProperty p = propertyNamed(s, d.property);
                QVariant value = differentValue(d.type, p.read(&s));
                if (d.property == "mirrorShortcutKey")
                    value = QStringLiteral("J"); // a key that cannot collide with Live
                QVERIFY(p.write(&s, value));
                // The property is read back instead of storing `value`, so that a setter which
                // adjusts its input is compared with what it really kept.
                written.insert(d.property, p.read(&s));
            }
            prefs.sync();
        }
        SettingsFileStore prefs(file);
        SettingsStore s(prefs, onboarding);
        for (const SettingDescriptor& d : SettingsStoreBase::descriptors()) {
            if (!written.contains(d.property))
                continue;
            const QVariant now = propertyNamed(s, d.property).read(&s);
            // A persisted setting must come back as written. A memory-only one must be at its
            // starting value again, which shows as a difference from the changed value kept in
            // `written`.
            if (d.persisted)
                QVERIFY2(now == written.value(d.property), qPrintable(d.property));
            else
                QVERIFY2(now != written.value(d.property), qPrintable(d.property + " is memory-only"));
        }
    }

    void startupRules_data()
    {
        QTest::addColumn<QVariantMap>("stored");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("expected");
        QTest::addColumn<QVariant>("storedAfter"); // value under the property's key afterwards

        // The two stored values disagree. Now playing wins, and the corrected audio value is also
        // written back to the map.
        QTest::newRow("now playing on forces audio output on")
            << QVariantMap{{"kalvor.nowPlayingIntegrationEnabled", true}, {"kalvor.audioOutputIntegrationEnabled", false}}
            << "audioOutputIntegrationEnabled" << QVariant(true) << QVariant(true);
        // The rule above needs a stored now-playing key; without one, the stored false is kept.
        QTest::newRow("audio output off stays off without a now-playing key")
            << QVariantMap{{"kalvor.audioOutputIntegrationEnabled", false}}
            << "audioOutputIntegrationEnabled" << QVariant(false) << QVariant(false);
        // Live has its default key L here, and the stored key is a small l, so the collision check
        // ignores case. M replaces it both in the property and in the map.
        QTest::newRow("mirror key colliding with Live becomes M")
            << QVariantMap{{"kalvor.mirrorShortcutKey", "l"}} << "mirrorShortcutKey" << QVariant("M") << QVariant("M");
        // The name must match with its capital letter. "tasks" is not recognised, so the property
        // falls back to Live, but the stored text is left as it was.
        QTest::newRow("unknown tab name keeps Live and the old text")
            << QVariantMap{{"kalvor.lastActivePanelTab", "tasks"}} << "lastActivePanelTab"
            << QVariant::fromValue(PanelTab::Live) << QVariant("tasks");
        QTest::newRow("known tab name is restored")
            << QVariantMap{{"kalvor.lastActivePanelTab", "Clipboard"}} << "lastActivePanelTab"
            << QVariant::fromValue(PanelTab::Clipboard) << QVariant("Clipboard");
        // Zero must not be mistaken for a missing value, which would give the default 0.08.
        QTest::newRow("zero dwell is kept as stored")
            << QVariantMap{{"kalvor.hoverDwellDuration", 0.0}} << "hoverDwellDuration" << QVariant(0.0) << QVariant(0.0);
        QTest::newRow("wrong kind for a switch reads as missing")
            << QVariantMap{{"kalvor.hoverEnabled", "maybe"}} << "hoverEnabled" << QVariant(true) << QVariant("maybe");
        QTest::newRow("wrong kind for a number reads as missing")
            << QVariantMap{{"kalvor.hoverExitGraceDuration", QStringList{"a", "b"}}} << "hoverExitGraceDuration"
            << QVariant(0.2) << QVariant(QStringList{"a", "b"});
        // keepWindowOpen is one of the six keys written at startup, so the unreadable text is
        // replaced by false. In the hoverEnabled row above, the unreadable text stays in the map.
        QTest::newRow("always-mode switch with wrong kind reads false")
            << QVariantMap{{"kalvor.keepWindowOpen", "on"}} << "keepWindowOpen" << QVariant(false) << QVariant(false);
        // The blanks around the letter survive, so loading does not trim a shortcut key.
        QTest::newRow("text setting taken verbatim")
            << QVariantMap{{"kalvor.snoozeTaskShortcutKey", " s "}} << "snoozeTaskShortcutKey" << QVariant(" s ") << QVariant(" s ");
    }
    void startupRules()
    {
        QFETCH(QVariantMap, stored);
        QFETCH(QString, property);
        QFETCH(QVariant, expected);
        QFETCH(QVariant, storedAfter);
        Fixture f;
        // This must come before make(), or the startup rules would run on an empty map.
        for (auto it = stored.begin(); it != stored.end(); ++it)
            f.defaults.setValue(it.key(), it.value());
        SettingsStore& s = f.make();
        QCOMPARE(propertyNamed(s, property).read(&s), expected);
        // The key is the property name behind a fixed prefix, so one column serves both lookups.
        QCOMPARE(f.defaults.value("kalvor." + property), storedAfter);
    }

    void onboardingSettingsFollowTheStandardPreferences()
    {
        Fixture f;
        // The two maps disagree on purpose. The standard one wins, and its value then replaces the
        // one in the settings map.
        f.standard.setValue("kalvor.hasCompletedPermissionsOnboarding", true);
        f.defaults.setValue("kalvor.hasCompletedPermissionsOnboarding", false);
        SettingsStore& s = f.make();
        QVERIFY(s.hasCompletedPermissionsOnboarding());
        QCOMPARE(f.defaults.value("kalvor.hasCompletedPermissionsOnboarding"), QVariant(true));
    }

    void assignmentWritesAlwaysButNotifiesOnlyOnChange()
    {
        Fixture f;
        SettingsStore& s = f.make();
        // Drops the writes made during startup, so the counts below come from the setters alone.
        f.defaults.resetWriteCounts();
        QSignalSpy hover(&s, &SettingsStore::hoverEnabledChanged);
        // The value is true already, so no signal fires, yet the key is written once. A choice
        // that equals the default is still stored.
        s.setHoverEnabled(true);
        QCOMPARE(hover.count(), 0);
        QCOMPARE(f.defaults.writeCount("kalvor.hoverEnabled"), 1);
        s.setHoverEnabled(false);
        QCOMPARE(hover.count(), 1);
        QCOMPARE(f.defaults.value("kalvor.hoverEnabled"), QVariant(false));

        QSignalSpy width(&s, &SettingsStore::panelWidthChanged);
        // The width is memory-only: its change is announced, but no key appears.
        s.setPanelWidth(600);
        QCOMPARE(width.count(), 1);
        QVERIFY(!f.defaults.contains("kalvor.panelWidth"));

        QSignalSpy dwell(&s, &SettingsStore::hoverDwellDurationChanged);
        s.setHoverDwellDuration(std::nan(""));
        s.setHoverDwellDuration(std::nan(""));
        QCOMPARE(dwell.count(), 2); // NaN never equals itself

        QSignalSpy key(&s, &SettingsStore::tasksShortcutKeyChanged);
        // The first text is a letter plus a combining accent, the second one composed character. A
        // plain QString comparison would see two different strings and give two signals.
        s.setTasksShortcutKey(QString::fromUtf8("e\u0301"));
        s.setTasksShortcutKey(QString::fromUtf8("\u00e9")); // canonically the same text
        QCOMPARE(key.count(), 1);

        QSignalSpy warning(&s, &SettingsStore::fallbackShortcutConflictWarningChanged);
        s.setFallbackShortcutConflictWarning(QString(""));
        QCOMPARE(warning.count(), 1); // absent -> empty text is a change
    }

    void liveSectionSwitches_data()
    {
        QTest::addColumn<bool>("calendar");
        QTest::addColumn<bool>("nowPlaying");
        QTest::addColumn<bool>("quickTasks");
        QTest::addColumn<bool>("upcomingInLive");
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("accepted");
        // Calendar is the only section left, since now playing is off and tasks are not shown in
        // Live, so switching it off is refused.
        QTest::newRow("last section: calendar refused") << true << false << true << false << "calendar-off" << false;
        // Tasks are set to show in Live, but that counts only while quick tasks are on. Calendar
        // is again the last section.
        QTest::newRow("tasks hidden because quick tasks off") << true << false << false << true << "calendar-off" << false;
        QTest::newRow("calendar off with media on") << true << true << true << false << "calendar-off" << true;
        QTest::newRow("now playing off with tasks shown") << false << true << true << true << "nowplaying-off" << true;
        // Tasks are not really visible here, as quick tasks are off, but the change is still
        // refused because it would leave no section switched on.
        QTest::newRow("hiding tasks with both others off") << false << false << false << true << "tasks-off" << false;
        // The rule guards only switching off. Even from a state with no section at all, switching
        // one on is accepted.
        QTest::newRow("turning a section on is never refused") << false << false << false << false << "calendar-on" << true;
    }
    void liveSectionSwitches()
    {
        QFETCH(bool, calendar);
        QFETCH(bool, nowPlaying);
        QFETCH(bool, quickTasks);
        QFETCH(bool, upcomingInLive);
        QFETCH(QString, change);
        QFETCH(bool, accepted);
        Fixture f;
        SettingsStore& s = f.make();
        // The assign calls let a row start from a state with no section on, which the checked
        // setters further down would refuse to produce.
        s.assignCalendarIntegrationEnabled(calendar);
        s.assignNowPlayingIntegrationEnabled(nowPlaying);
        s.setQuickTasksEnabled(quickTasks);
        s.assignShowUpcomingTasksInLive(upcomingInLive);
        f.defaults.resetWriteCounts();
        // An unknown change name leaves this false, so a misspelt row that expects acceptance
        // fails.
        bool result = false;
        if (change == "calendar-off")
            result = s.setCalendarIntegrationEnabled(false);
        else if (change == "calendar-on")
            result = s.setCalendarIntegrationEnabled(true);
        else if (change == "nowplaying-off")
            result = s.setNowPlayingIntegrationEnabled(false);
        else if (change == "tasks-off")
            result = s.setShowUpcomingTasksInLive(false);
        QCOMPARE(result, accepted);
        // After a refusal the calendar key must not have been written since the reset above.
        if (!accepted)
            QVERIFY(f.defaults.keys().isEmpty() || f.defaults.writeCount("kalvor.calendarIntegrationEnabled") == 0);
    }

    void turningNowPlayingOnTurnsAudioOutputOnAndUnblocksCalendar()
    {
        Fixture f;
        SettingsStore& s = f.make();
        s.assignNowPlayingIntegrationEnabled(false);
        s.setAudioOutputIntegrationEnabled(false);
        s.assignShowUpcomingTasksInLive(false);
        QVERIFY(!s.setCalendarIntegrationEnabled(false));
        // This raises audio output, which was set to false above, and gives Live another section.
        // The calendar call that was refused one line earlier is therefore accepted at the end.
        QVERIFY(s.setNowPlayingIntegrationEnabled(true));
        QVERIFY(s.audioOutputIntegrationEnabled());
        QVERIFY(s.setCalendarIntegrationEnabled(false));
    }

    void snoozePresets_data()
    {
        QTest::addColumn<QStringList>("enabledBefore");
        QTest::addColumn<QString>("defaultBefore");
        QTest::addColumn<QString>("option");
        QTest::addColumn<bool>("enable");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("defaultAfter");
        // The order counts: when the default has to move, it goes to the first preset in this
        // order that is still enabled.
        const QStringList all{"20m", "1h", "2h", "Tomorrow"};
        // At least one preset must stay enabled, so disabling the only one is refused and the
        // default is kept.
        QTest::newRow("last preset cannot go") << QStringList{"2h"} << "2h"
                                               << "2h" << false << false << "2h";
        QTest::newRow("enabling another is fine") << QStringList{"2h"} << "2h"
                                                  << "Tomorrow" << true << true << "2h";
        // With 1h gone, 20m, 2h and Tomorrow remain, and the first of them becomes the default.
        QTest::newRow("disabling the default moves it") << all << "1h"
                                                        << "1h" << false << true << "20m";
        // Starts from the state in which the row above ends: 20m goes too, so 2h is next.
        QTest::newRow("then the next") << QStringList{"20m", "2h", "Tomorrow"} << "20m"
                                       << "20m" << false << true << "2h";
        // The default is checked after enabling as well. Custom is not one of the four presets
        // with a switch, so 20m takes its place.
        QTest::newRow("custom default is replaced") << all << "Custom"
                                                    << "Tomorrow" << true << true << "20m";
        // The text 5m counts as 1h, which is still enabled after 2h goes, so the default need not
        // move and its text is kept.
        QTest::newRow("unknown default reads as 1h and stays") << all << "5m"
                                                               << "2h" << false << true << "5m";
        QTest::newRow("custom has no switch") << all << "1h"
                                              << "Custom" << true << false << "1h";
    }
    void snoozePresets()
    {
        QFETCH(QStringList, enabledBefore);
        QFETCH(QString, defaultBefore);
        QFETCH(QString, option);
        QFETCH(bool, enable);
        QFETCH(bool, accepted);
        QFETCH(QString, defaultAfter);
        Fixture f;
        SettingsStore& s = f.make();
        s.setTaskSnoozeTwentyMinutesEnabled(enabledBefore.contains("20m"));
        s.setTaskSnoozeOneHourEnabled(enabledBefore.contains("1h"));
        s.setTaskSnoozeTwoHoursEnabled(enabledBefore.contains("2h"));
        s.setTaskSnoozeTomorrowEnabled(enabledBefore.contains("Tomorrow"));
        // Set after the four switches, so the default under test is the last thing written before
        // the preset call.
        s.setDefaultTaskSnoozeOptionRawValue(defaultBefore);
        QCOMPARE(s.setSnoozePresetEnabled(option, enable), accepted);
        QCOMPARE(s.defaultTaskSnoozeOptionRawValue(), defaultAfter);
        if (!accepted)
            QCOMPARE(s.enabledSnoozePresets(), enabledBefore);
    }

    void commandStripMarksWriteOnlyOnce()
    {
        Fixture f;
        SettingsStore& s = f.make();
        QVERIFY(s.shouldShowCommandStripHint());
        f.defaults.resetWriteCounts();
        // The second call finds the mark already set and writes nothing, unlike the ordinary
        // setters, which write even an unchanged value.
        s.markCommandStripHintShown();
        s.markCommandStripHintShown();
        QCOMPARE(f.defaults.writeCount("kalvor.hasShownCommandStripHint"), 1);
        QVERIFY(!s.shouldShowCommandStripHint());
        // Switching the strip to permanent display makes the hint due again, although it was
        // marked as shown.
        s.setAlwaysDisplayCommandStrip(true);
        QVERIFY(s.shouldShowCommandStripHint());
    }

    void onboardingFlags()
    {
        Fixture f;
        SettingsStore& s = f.make();
        // The pending state lives in two places, the setting and a flag file in the onboarding
        // folder, and the two must change together.
        s.markPermissionsOnboardingPending();
        QVERIFY(s.permissionsOnboardingPending());
        QVERIFY(QFileInfo::exists(f.onboarding.flagFilePath()));
        // Completing sets one flag, clears the other and removes the file, so that no pending
        // state is left behind.
        s.markPermissionsOnboardingCompleted();
        QVERIFY(s.hasCompletedPermissionsOnboarding());
        QVERIFY(!s.permissionsOnboardingPending());
        QVERIFY(!QFileInfo::exists(f.onboarding.flagFilePath()));
        s.markPermissionsOnboardingPending(); // completed: nothing happens
        QVERIFY(!s.permissionsOnboardingPending());
        QVERIFY(!QFileInfo::exists(f.onboarding.flagFilePath()));
    }

    void shortcutTokenFollowsEveryShortcutSetting()
    {
        Fixture f;
        SettingsStore& s = f.make();
        // The token joins the shortcut settings with bars. The whole string is compared, so a
        // changed default, a new setting or a different order shows up here.
        QCOMPARE(s.shortcutSettingsToken(), QString::fromUtf8("1|1|1|1|L|C|T|G|M|.|Space|T|↩|S|Delete"));
        QSignalSpy token(&s, &SettingsStore::shortcutSettingsTokenChanged);
        // Only the tenth field changes, from a dot to a slash, and the signal fires once.
        s.setShortcutHelpKey("/");
        QCOMPARE(s.shortcutSettingsToken(), QString::fromUtf8("1|1|1|1|L|C|T|G|M|/|Space|T|↩|S|Delete"));
        QCOMPARE(token.count(), 1);
        // This setting does change, but it is not part of the token, so the count stays at 1.
        s.setHoverEnabled(false);
        QCOMPARE(token.count(), 1);
    }
};

QTEST_GUILESS_MAIN(SettingsStoreTest)
#include "tst_settingsstore.moc"
