#include "core/PermissionsOnboardingDefaults.h"
#include "core/SettingsStore.h"
#include "features/notch/KeyboardShortcutManager.h"
#include "platform/fake/FakeGlobalHotKeys.h"
#include "platform/fake/FakeKeyTapSource.h"
#include "platform/fake/InMemoryKeyValueStore.h"
#include "platform/fake/VirtualTime.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {
using Key = KeyTapSource::Key;

struct Fixture {
    QTemporaryDir folder;
    InMemoryKeyValueStore defaults;
    InMemoryKeyValueStore standard;
    PermissionsOnboardingDefaults onboarding{standard, folder.path()};
    SettingsStore settings{defaults, onboarding};
    VirtualTime time;
    FakeGlobalHotKeys hotKeys;
    FakeKeyTapSource keyTap;
    FakeKeyTapSource fallbackTap;
    QList<ShortcutAction> actions;
    bool panelOpen = false;
    std::unique_ptr<KeyboardShortcutManager> manager;

    Fixture()
    {
        manager = std::make_unique<KeyboardShortcutManager>(KeyboardShortcutManager::Dependencies{
            settings, time, time, &hotKeys, &keyTap, &fallbackTap, {}, {}});
        manager->onAction = [this](const ShortcutAction& action) { actions.append(action); };
        manager->isPanelOpen = [this] { return panelOpen; };
    }

    QList<quint32> registeredIDs() const
    {
        QList<quint32> ids;
        for (const auto& registration : hotKeys.registrations)
            ids << registration.id;
        return ids;
    }

    // One Alt tap on the virtual clock: press, release `held` seconds later; each change is
    // drained before the next.
    void tapAlt(quint32 atMs, quint32 heldMs = 60)
    {
        keyTap.key(Key::Alt, true, atMs);
        time.advance(0.02);
        keyTap.key(Key::Alt, false, atMs + heldMs);
        time.advance(0.02);
    }
};
} // namespace

class TestKeyboardShortcutManager : public QObject {
    Q_OBJECT

private slots:
    void defaultsRegisterEightChordsInOrder()
    {
        Fixture f;
        f.manager->start();
        QCOMPARE(f.registeredIDs(), (QList<quint32>{8, 1, 2, 3, 4, 5, 6, 7}));
        QCOMPARE(f.hotKeys.registrations.first().modifiers, HotKeyModifiers::altSuper());
        QCOMPARE(f.hotKeys.registrations.first().qtKey, int(Qt::Key_T));
        QCOMPARE(f.hotKeys.registrations[1].modifiers, HotKeyModifiers::hyper());
        QCOMPARE(f.hotKeys.registrations[1].qtKey, int(Qt::Key_Space));
        QCOMPARE(f.hotKeys.registrations.last().qtKey, int(Qt::Key_Period));
        QVERIFY(f.settings.shortcutRegistrationWarnings().isEmpty());
        QVERIFY(f.settings.shortcutPermissionGranted());
        QVERIFY(f.manager->optionEventsUseEventTapOnly());
    }

    void groupSwitches_data()
    {
        QTest::addColumn<bool>("quickTasks");
        QTest::addColumn<bool>("fallback");
        QTest::addColumn<QList<quint32>>("ids");
        QTest::addColumn<int>("handlerAttempts");
        QTest::newRow("both on") << true << true << QList<quint32>{8, 1, 2, 3, 4, 5, 6, 7} << 1;
        QTest::newRow("quick add only") << true << false << QList<quint32>{8} << 1;
        QTest::newRow("hyper only") << false << true << QList<quint32>{1, 2, 3, 4, 5, 6, 7} << 1;
        QTest::newRow("both off: no handler") << false << false << QList<quint32>{} << 0;
    }
    void groupSwitches()
    {
        QFETCH(bool, quickTasks);
        QFETCH(bool, fallback);
        Fixture f;
        f.settings.setQuickTasksEnabled(quickTasks);
        f.settings.setFallbackShortcutEnabled(fallback);
        f.manager->start();
        QTEST(f.registeredIDs(), "ids");
        QTEST(f.hotKeys.handlerInstallAttempts, "handlerAttempts");
    }

    void startTwiceKeepsOneRegistrationPerRow()
    {
        Fixture f;
        f.hotKeys.refusedKeys = {Qt::Key_M};
        f.manager->start();
        f.hotKeys.refusedKeys.clear();
        f.manager->start();
        QCOMPARE(f.registeredIDs(), (QList<quint32>{8, 1, 2, 3, 4, 5, 6, 7}));
        // The warnings are the second start's only.
        QVERIFY(f.settings.shortcutRegistrationWarnings().isEmpty());
        QVERIFY(f.hotKeys.handlerInstalled);
    }

    void refusedChordWarnsAndOtherRowsRegister()
    {
        Fixture f;
        f.settings.setFallbackShortcutConflictWarning(QStringLiteral("stale"));
        f.hotKeys.refusedKeys = {Qt::Key_L};
        f.manager->start();
        QCOMPARE(f.settings.shortcutRegistrationWarnings(), QStringList{QStringLiteral("Hyper+L could not be registered")});
        QCOMPARE(f.registeredIDs(), (QList<quint32>{8, 1, 3, 4, 5, 6, 7}));
        QVERIFY(f.settings.fallbackShortcutConflictWarning().isEmpty());
    }

    void failedHandlerWarnsOncePerGroup()
    {
        Fixture f;
        f.hotKeys.refuseHandler = true;
        f.manager->start();
        QCOMPARE(f.settings.shortcutRegistrationWarnings(),
                 QStringList(2, QStringLiteral("Global shortcut handler could not be installed")));
        QVERIFY(f.hotKeys.registrations.isEmpty());
        // The Alt layer does not depend on the hot keys.
        QVERIFY(f.manager->isLayerInstalled());
    }

    void keySettings_data()
    {
        QTest::addColumn<QString>("liveKey");
        QTest::addColumn<int>("registeredKey"); // 0: the row is not registered
        QTest::addColumn<QStringList>("warnings");
        QTest::newRow("lower case") << "l" << int(Qt::Key_L) << QStringList{};
        QTest::newRow("space word") << "space" << 0 << QStringList{"Hyper+space could not be registered"};
        QTest::newRow("outside the table") << "K" << 0 << QStringList{"Hyper+K could not be registered"};
        QTest::newRow("empty") << "" << 0 << QStringList{"Hyper+ could not be registered"};
        QTest::newRow("blanks") << " L " << 0 << QStringList{"Hyper+ L  could not be registered"};
        QTest::newRow("several characters") << "LL" << 0 << QStringList{"Hyper+LL could not be registered"};
        QTest::newRow("control character") << "\t" << 0 << QStringList{"Hyper+\t could not be registered"};
        QTest::newRow("emoji") << "🙂" << 0 << QStringList{"Hyper+🙂 could not be registered"};
    }
    void keySettings()
    {
        QFETCH(QString, liveKey);
        QFETCH(int, registeredKey);
        Fixture f;
        f.settings.setLiveShortcutKey(liveKey);
        f.manager->start();
        QTEST(f.settings.shortcutRegistrationWarnings(), "warnings");
        int found = 0;
        for (const auto& registration : f.hotKeys.registrations) {
            if (registration.id == 2)
                found = registration.qtKey;
        }
        QCOMPARE(found, registeredKey);
        // Never grabbed as another key: the toggle keeps Space to itself.
        int spaces = 0;
        for (const auto& registration : f.hotKeys.registrations)
            spaces += registration.qtKey == Qt::Key_Space;
        QCOMPARE(spaces, 1);
    }

    void hugeKeySettingIsCutInItsWarning()
    {
        Fixture f;
        f.settings.setLiveShortcutKey(QString(1 << 20, QLatin1Char('x')));
        f.manager->start();
        const QStringList warnings = f.settings.shortcutRegistrationWarnings();
        QCOMPARE(warnings.size(), 1);
        QVERIFY(warnings.first().size() < 100);
        QVERIFY(warnings.first().endsWith(QStringLiteral("… could not be registered")));
    }

    void suspendedManagerRegistersNothingUntilResumed()
    {
        Fixture f;
        f.manager->start();
        f.manager->suspendForPermissionsFlow();
        QVERIFY(f.hotKeys.registrations.isEmpty());
        QVERIFY(!f.manager->isLayerInstalled());
        f.manager->registerDefaultShortcut();
        f.manager->start();
        QVERIFY(f.hotKeys.registrations.isEmpty());
        f.manager->resumeAfterPermissionsFlow();
        QCOMPARE(f.hotKeys.registrations.size(), 8);
    }

    void pressReachesOnActionOneTurnLater_data()
    {
        QTest::addColumn<quint32>("id");
        QTest::addColumn<QList<ShortcutAction>>("actions");
        QTest::newRow("toggle") << 1u << QList<ShortcutAction>{ShortcutAction::toggle()};
        QTest::newRow("live") << 2u << QList<ShortcutAction>{ShortcutAction::openTab(PanelTab::Live)};
        QTest::newRow("clipboard") << 3u << QList<ShortcutAction>{ShortcutAction::openTab(PanelTab::Clipboard)};
        QTest::newRow("tasks") << 4u << QList<ShortcutAction>{ShortcutAction::openTab(PanelTab::Tasks)};
        QTest::newRow("settings") << 5u << QList<ShortcutAction>{ShortcutAction::openSettings()};
        QTest::newRow("mirror") << 6u << QList<ShortcutAction>{ShortcutAction::openMirror()};
        QTest::newRow("help") << 7u << QList<ShortcutAction>{ShortcutAction::showShortcutHelp()};
        QTest::newRow("quick add") << 8u << QList<ShortcutAction>{ShortcutAction::quickAddTask()};
        QTest::newRow("unknown 9") << 9u << QList<ShortcutAction>{};
        QTest::newRow("unknown 0") << 0u << QList<ShortcutAction>{};
    }
    void pressReachesOnActionOneTurnLater()
    {
        QFETCH(quint32, id);
        Fixture f;
        f.manager->start();
        f.hotKeys.press(id);
        QVERIFY(f.actions.isEmpty());
        f.time.runPending();
        QTEST(f.actions, "actions");
    }

    void mappingChangeRegistersAgain()
    {
        Fixture f;
        f.manager->start();
        emit f.hotKeys.keyboardMappingChanged();
        QCOMPARE(f.hotKeys.registrations.size(), 8);
        QCOMPARE(f.hotKeys.unregisterCount, 1); // the first start had nothing to remove
    }

    // The desktop reports a new mapping when a key is pressed on another keyboard, the first
    // Alt press of a double tap included: the chords move, the tap in progress still counts.
    void mappingChangeMidTapKeepsTheAltLayer()
    {
        Fixture f;
        f.manager->start();
        f.keyTap.key(Key::Alt, true, 1000);
        emit f.hotKeys.keyboardMappingChanged();
        f.time.advance(0.02);
        f.keyTap.key(Key::Alt, false, 1060);
        f.time.advance(0.02);
        f.tapAlt(1250);
        QCOMPARE(f.actions, QList<ShortcutAction>{ShortcutAction::presentCommandSession(true)});
        QCOMPARE(f.keyTap.startCount, 1);
        QVERIFY(f.keyTap.listening);
        QCOMPARE(f.hotKeys.registrations.size(), 8);
    }

    void keyTables_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");
        QTest::newRow("L") << "L" << int(Qt::Key_L);
        QTest::newRow("l") << "l" << int(Qt::Key_L);
        QTest::newRow("c") << "c" << int(Qt::Key_C);
        QTest::newRow("S") << "S" << int(Qt::Key_S);
        QTest::newRow("G") << "G" << int(Qt::Key_G);
        QTest::newRow("M") << "M" << int(Qt::Key_M);
        QTest::newRow("T") << "T" << int(Qt::Key_T);
        QTest::newRow(".") << "." << int(Qt::Key_Period);
        QTest::newRow("space") << "space" << int(Qt::Key_Space);
        QTest::newRow("Space") << "Space" << int(Qt::Key_Space);
        QTest::newRow("K") << "K" << 0;
        QTest::newRow("return glyph") << "↩" << 0;
    }
    void keyTables()
    {
        QFETCH(QString, text);
        QFETCH(int, code);
        QCOMPARE(KeyboardShortcutManager::keyCode(text).value_or(0), code);
    }

    void keyNames()
    {
        QCOMPARE(KeyboardShortcutManager::keyName(Qt::Key_Enter), QStringLiteral("↩"));
        QCOMPARE(KeyboardShortcutManager::keyName(Qt::Key_Return), QStringLiteral("↩"));
        QCOMPARE(KeyboardShortcutManager::keyName(Qt::Key_Space), QStringLiteral("Space"));
        QCOMPARE(KeyboardShortcutManager::keyName(Qt::Key_Period), QStringLiteral("."));
        QVERIFY(!KeyboardShortcutManager::keyName(Qt::Key_X));
    }

    void focusedCommandActions_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<std::optional<ShortcutAction>>("action");
        QTest::newRow("l") << "l" << std::optional(ShortcutAction::openTab(PanelTab::Live));
        QTest::newRow("C") << "C" << std::optional(ShortcutAction::openTab(PanelTab::Clipboard));
        QTest::newRow("t") << "t" << std::optional(ShortcutAction::openTab(PanelTab::Tasks));
        QTest::newRow("g") << "g" << std::optional(ShortcutAction::openSettings());
        QTest::newRow("m") << "m" << std::optional(ShortcutAction::openMirror());
        QTest::newRow(".") << "." << std::optional(ShortcutAction::showShortcutHelp());
        QTest::newRow("x") << "x" << std::optional<ShortcutAction>();
    }
    void focusedCommandActions()
    {
        QFETCH(QString, key);
        Fixture f;
        QTEST(KeyboardShortcutManager::focusedCommandAction(key, f.settings), "action");
    }

    void focusedCommandActionFirstMatchWins()
    {
        Fixture f;
        f.settings.setMirrorShortcutKey(QStringLiteral("g"));
        QCOMPARE(KeyboardShortcutManager::focusedCommandAction(QStringLiteral("G"), f.settings),
                 std::optional(ShortcutAction::openSettings()));
    }

    // --- Alt layer ---

    void doubleTapOpensCommandSession_data()
    {
        QTest::addColumn<quint32>("gapMs"); // release to release
        QTest::addColumn<int>("actions");
        QTest::newRow("0.25 s") << 250u << 1;
        QTest::newRow("0.32 s counts (inclusive)") << 320u << 1;
        QTest::newRow("0.5 s") << 500u << 0;
    }
    void doubleTapOpensCommandSession()
    {
        QFETCH(quint32, gapMs);
        Fixture f;
        f.manager->start();
        f.tapAlt(1000);
        f.tapAlt(1000 + gapMs);
        QTEST(int(f.actions.size()), "actions");
        if (!f.actions.isEmpty()) {
            QCOMPARE(f.actions.first(), ShortcutAction::presentCommandSession(true));
            QVERIFY(f.manager->isLayerTimerActive());
        }
    }

    void doubleTapWhileOpenDismisses()
    {
        Fixture f;
        f.manager->start();
        f.panelOpen = true;
        f.tapAlt(1000);
        f.tapAlt(1200);
        QCOMPARE(f.actions, QList<ShortcutAction>{ShortcutAction::dismiss()});
        QVERIFY(!f.manager->recognizer().isArmed());
        QVERIFY(!f.manager->isLayerTimerActive());
    }

    void chordsNeverTap_data()
    {
        QTest::addColumn<int>("interruption"); // 0 other key, 1 button, 2 super
        QTest::newRow("Alt+Tab") << 0;
        QTest::newRow("Alt+click") << 1;
        QTest::newRow("Alt+Super (quick add)") << 2;
    }
    void chordsNeverTap()
    {
        QFETCH(int, interruption);
        Fixture f;
        f.manager->start();
        for (quint32 t : {1000u, 1200u}) {
            f.keyTap.key(Key::Alt, true, t);
            f.time.advance(0.02);
            if (interruption == 0) {
                f.keyTap.key(Key::Other, true, t + 20);
                f.keyTap.key(Key::Other, false, t + 30);
            } else if (interruption == 1) {
                f.keyTap.button(t + 20);
            } else {
                f.keyTap.key(Key::Super, true, t + 20);
                f.keyTap.key(Key::Other, true, t + 25);
            }
            f.keyTap.key(Key::Alt, false, t + 40);
            f.time.advance(0.02);
            if (interruption == 2) {
                f.keyTap.key(Key::Other, false, t + 45);
                f.keyTap.key(Key::Super, false, t + 50);
            }
        }
        QVERIFY(f.actions.isEmpty());
    }

    void pressAndReleaseInOneDrainPeriodIsNoTap()
    {
        Fixture f;
        f.manager->start();
        f.tapAlt(1000);
        // Second tap entirely within one 1/60 s period: only the release reaches the recognizer.
        f.keyTap.key(Key::Alt, true, 1200);
        f.keyTap.key(Key::Alt, false, 1205);
        f.time.advance(0.02);
        QVERIFY(f.actions.isEmpty());
    }

    void repeatedStateWithin40msIsDropped()
    {
        Fixture f;
        f.manager->start();
        f.manager->noteFlagsChanged(true, false, 1.0);
        f.time.advance(0.02);
        f.manager->noteFlagsChanged(false, false, 1.05);
        f.time.advance(0.02);
        // A release again 0.03 s later would be a repeat; a press then release well after counts.
        f.manager->noteFlagsChanged(false, false, 1.08);
        f.time.advance(0.02);
        f.manager->noteFlagsChanged(true, false, 1.2);
        f.time.advance(0.02);
        f.manager->noteFlagsChanged(false, false, 1.3);
        f.time.advance(0.02);
        QCOMPARE(f.actions, QList<ShortcutAction>{ShortcutAction::presentCommandSession(true)});
    }

    void layerTimerEndsTheSession()
    {
        Fixture f;
        f.settings.setHasShownCommandStripHint(true);
        f.manager->start();
        f.tapAlt(1000);
        f.tapAlt(1200);
        QCOMPARE(f.actions, QList<ShortcutAction>{ShortcutAction::presentCommandSession(false)});
        QVERIFY(f.manager->recognizer().isArmed());
        f.time.advance(1.2);
        QVERIFY(f.manager->recognizer().isArmed());
        f.time.advance(0.05);
        QVERIFY(!f.manager->recognizer().isArmed());
        QVERIFY(!f.manager->isLayerTimerActive());
    }

    void layerOffResetsAndInstallsNothing()
    {
        Fixture f;
        f.settings.setOptionLayerShortcutsEnabled(false);
        f.manager->start();
        QVERIFY(!f.manager->isLayerInstalled());
        QCOMPARE(f.keyTap.startCount, 0);
        QVERIFY(!f.manager->optionEventsUseEventTapOnly());
        f.manager->noteFlagsChanged(true, false, 1.0);
        f.time.advance(0.02);
        QVERIFY(!f.manager->recognizer().optionWasDown);
        QVERIFY(f.actions.isEmpty());
    }

    void withoutRawEventsTheFallbackListensAndWarns()
    {
        Fixture f;
        f.keyTap.available = false;
        f.manager->start();
        QVERIFY(!f.settings.shortcutPermissionGranted());
        QCOMPARE(f.settings.fallbackShortcutConflictWarning(),
                 QStringLiteral("Alt double-tap needs Input Monitoring permission. The fallback shortcut remains available"));
        QVERIFY(!f.manager->optionEventsUseEventTapOnly());
        QVERIFY(f.fallbackTap.isListening());
        f.fallbackTap.key(Key::Alt, true, 1000);
        f.time.advance(0.02);
        f.fallbackTap.key(Key::Alt, false, 1050);
        f.time.advance(0.02);
        f.fallbackTap.key(Key::Alt, true, 1150);
        f.time.advance(0.02);
        f.fallbackTap.key(Key::Alt, false, 1200);
        f.time.advance(0.02);
        QCOMPARE(f.actions, QList<ShortcutAction>{ShortcutAction::presentCommandSession(true)});
    }

    void unregisterStopsListeningAndDrainsNothing()
    {
        Fixture f;
        f.manager->start();
        f.keyTap.key(Key::Alt, true, 1000);
        f.manager->unregister();
        QVERIFY(!f.keyTap.isListening());
        f.time.advance(1);
        QVERIFY(!f.manager->recognizer().optionWasDown);
    }

    void manyKeysTypedElsewhereNeverTap()
    {
        Fixture f;
        f.manager->start();
        quint32 t = 0xFFFF0000u; // runs across the 32-bit wrap-around
        for (int i = 0; i < 10000; ++i) {
            f.keyTap.key(Key::Other, true, t);
            f.keyTap.key(Key::Other, false, t + 5);
            t += 10;
            if (i % 50 == 0)
                f.time.advance(0.02);
        }
        f.time.advance(0.1);
        QVERIFY(f.actions.isEmpty());
        // Taps right after the wrap-around still count.
        f.tapAlt(t);
        f.tapAlt(t + 200);
        QCOMPARE(f.actions.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestKeyboardShortcutManager)
#include "tst_keyboardshortcutmanager.moc"
