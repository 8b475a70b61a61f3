#include "core/PermissionsOnboardingDefaults.h"
#include "core/SettingsStore.h"
#include "features/notch/KeyboardShortcutManager.h"
#include "features/notch/NotchPanelController.h"
#include "platform/fake/InMemoryKeyValueStore.h"
#include "platform/linux/QtClock.h"
#include "platform/linux/QtScheduler.h"
#include "platform/linux/QtScreenSource.h"
#include "platform/linux/QtWindowKeyTapSource.h"
#include "platform/linux/x11/QuickPanelWindow.h"
#include "platform/linux/x11/X11ActiveWindowTracker.h"
#include "platform/linux/x11/X11GlobalHotKeys.h"
#include "platform/linux/x11/X11KeyTapSource.h"
#include "platform/linux/x11/X11PointerSource.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRasterWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>

// The global shortcuts against the session's X server (Xvfb with openbox): chords sent with
// xdotool reach the real manager through passive grabs, the Alt double-tap through raw XInput 2
// events, and the real controller opens the island.
namespace {
const QString hyper = QStringLiteral("ctrl+alt+shift+super+");

bool xdotool(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

bool xmodmap(const QString& expression)
{
    return QProcess::execute(QStringLiteral("xmodmap"), {QStringLiteral("-e"), expression}) == 0;
}

// Another X client holding a chord on the root window, as a hot-key daemon does.
class ChordHolder {
public:
    explicit ChordHolder(quint32 keysym, quint16 modifiers)
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(m_connection);
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        bool ok = codes && *codes;
        for (xcb_keycode_t* code = codes; code && *code; ++code) {
            auto cookie = xcb_grab_key_checked(m_connection, 1, root, modifiers, *code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
            if (xcb_generic_error_t* error = xcb_request_check(m_connection, cookie)) {
                ok = false;
                free(error);
            }
        }
        free(codes);
        xcb_key_symbols_free(symbols);
        held = ok;
    }
    ~ChordHolder() { release(); }
    void release()
    {
        if (m_connection)
            xcb_disconnect(m_connection);
        m_connection = nullptr;
    }
    bool held = false;

private:
    xcb_connection_t* m_connection;
};

// Hyper on a stock keyboard map: Shift, Control, Mod1 (Alt) and Mod4 (Super).
constexpr quint16 hyperMask = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

struct KeyboardIsland {
    QTemporaryDir folder;
    InMemoryKeyValueStore defaults;
    PermissionsOnboardingDefaults onboarding{defaults, folder.path()};
    SettingsStore settings{defaults, onboarding};
    QtScreenSource screens;
    X11PointerSource pointer;
    X11ActiveWindowTracker focus;
    X11GlobalHotKeys hotKeys;
    X11KeyTapSource keyTap;
    QuickPanelWindow* window = nullptr;
    std::unique_ptr<NotchPanelController> controller;
    std::unique_ptr<KeyboardShortcutManager> manager;
    QList<ShortcutAction> actions;

    KeyboardIsland()
    {
        auto owned = std::make_unique<QuickPanelWindow>();
        window = owned.get();
        controller = std::make_unique<NotchPanelController>(
            NotchPanelController::Dependencies{settings, QtClock::shared(), QtScheduler::shared(), screens, pointer, focus, nullptr, nullptr, false, {}},
            std::move(owned));
        window->loadRootView(QUrl(QStringLiteral("qrc:/kalvor/notch/IslandPlaceholder.qml")),
                             {{QStringLiteral("model"), QVariant::fromValue<QObject*>(controller->model())},
                              {QStringLiteral("controller"), QVariant::fromValue<QObject*>(controller.get())},
                              {QStringLiteral("settings"), QVariant::fromValue<QObject*>(&settings)}});
        manager = std::make_unique<KeyboardShortcutManager>(KeyboardShortcutManager::Dependencies{
            settings, QtClock::shared(), QtScheduler::shared(), &hotKeys, &keyTap, nullptr, {}, {}});
        manager->onAction = [this](const ShortcutAction& action) {
            actions.append(action);
            controller->performShortcutAction(action);
        };
        manager->isPanelOpen = [this] { return controller->isPanelOpen(); };
    }
    ~KeyboardIsland() { manager->unregister(); }

    PanelState state() const { return controller->model()->state(); }
    PanelContentMode content() const { return controller->model()->contentMode(); }
    bool focused() const { return QGuiApplication::focusWindow() == window->captureWindow(); }

    void closeAndWait()
    {
        controller->dismissExplicitly(PanelDismissalContext::KeepCurrentFocus);
        QTRY_COMPARE_WITH_TIMEOUT(state(), PanelState::Collapsed, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 5000);
    }
};

// Two Alt taps as a person makes them: press, a short hold, release, a pause, again; sent by one
// xdotool so that starting programs does not stretch the pauses, while this event loop runs (the
// island hears the keys as they come, not in one batch afterwards).
void xdotoolLive(const QStringList& arguments)
{
    QProcess tapper;
    tapper.start(QStringLiteral("xdotool"), arguments);
    QTRY_VERIFY_WITH_TIMEOUT(tapper.state() == QProcess::NotRunning, 5000);
    QTest::qWait(100);
}

// A plain window that notes the text of the keys it is sent.
class KeyRecorder : public QRasterWindow {
public:
    KeyRecorder() { resize(200, 80); }
    QString typed;

protected:
    void keyPressEvent(QKeyEvent* event) override { typed += event->text(); }
};

void doubleTapAlt()
{
    xdotoolLive({"keydown", "alt", "sleep", "0.08", "keyup", "alt", "sleep", "0.1", "keydown", "alt", "sleep", "0.08",
                 "keyup", "alt"});
}
} // namespace

class SessionKeyboardShortcutsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
        // A window manager menu left open on the desktop (a click on the root window opens one)
        // holds the keyboard, and no passive grab fires while it does: close it first.
        xdotool({"key", "Escape"});
        xdotool({"mousemove", "200", "700"});
        // xdotool maps the modifiers it needs on its first chord; let that happen before any test.
        xdotool({"key", "ctrl+alt+shift+super+F12"});
        QTest::qWait(200);
    }

    void eachChordOpensItsContentWithFocus_data()
    {
        QTest::addColumn<QString>("chord");
        QTest::addColumn<ShortcutAction>("action");
        QTest::addColumn<QString>("content"); // empty: the island does not open on a content
        QTest::newRow("Hyper+L") << hyper + "l" << ShortcutAction::openTab(PanelTab::Live) << "Live";
        QTest::newRow("Hyper+C") << hyper + "c" << ShortcutAction::openTab(PanelTab::Clipboard) << "Clipboard";
        QTest::newRow("Hyper+T") << hyper + "t" << ShortcutAction::openTab(PanelTab::Tasks) << "Tasks";
        QTest::newRow("Hyper+G") << hyper + "g" << ShortcutAction::openSettings() << "Settings";
        QTest::newRow("Hyper+M") << hyper + "m" << ShortcutAction::openMirror() << "Mirror";
        QTest::newRow("Hyper+.") << hyper + "period" << ShortcutAction::showShortcutHelp() << "";
        QTest::newRow("Hyper+Space") << hyper + "space" << ShortcutAction::toggle() << "";
        QTest::newRow("Alt+Super+T") << QStringLiteral("alt+super+t") << ShortcutAction::quickAddTask() << "";
    }
    void eachChordOpensItsContentWithFocus()
    {
        QFETCH(QString, chord);
        QFETCH(ShortcutAction, action);
        QFETCH(QString, content);
        KeyboardIsland island;
        island.manager->start();
        QVERIFY2(island.settings.shortcutRegistrationWarnings().isEmpty(),
                 qPrintable(island.settings.shortcutRegistrationWarnings().join("; ")));
        QVERIFY(xdotool({"key", chord}));
        QTRY_COMPARE(island.actions, QList<ShortcutAction>{action});
        if (action.kind != ShortcutAction::Kind::QuickAddTask) {
            QTRY_COMPARE_WITH_TIMEOUT(island.state(), PanelState::Expanded, 5000);
            QTRY_VERIFY_WITH_TIMEOUT(island.focused(), 5000);
            QVERIFY(island.controller->model()->isCommandModeActive());
        }
        if (!content.isEmpty())
            QCOMPARE(island.content().title(), content);
        if (action.kind == ShortcutAction::Kind::ShowShortcutHelp)
            QVERIFY(island.controller->model()->showsShortcutHelp());
        if (island.window->isVisible())
            island.closeAndWait();
    }

    void aChordHeldByAnotherClientWarnsForThatRowOnly()
    {
        ChordHolder holder(0x63 /* c */, hyperMask);
        QVERIFY(holder.held);
        KeyboardIsland island;
        island.manager->start();
        QCOMPARE(island.settings.shortcutRegistrationWarnings(), QStringList{"Hyper+C could not be registered"});
        QCOMPARE(island.manager->registeredHotKeyIDs(), (QList<quint32>{8, 1, 2, 4, 5, 6, 7}));
        QVERIFY(xdotool({"key", hyper + "t"}));
        QTRY_COMPARE(island.actions, QList<ShortcutAction>{ShortcutAction::openTab(PanelTab::Tasks)});
        island.closeAndWait();

        // Once the other client is gone, registering again takes the chord.
        holder.release();
        island.manager->registerDefaultShortcut();
        QVERIFY(island.settings.shortcutRegistrationWarnings().isEmpty());
        island.actions.clear();
        QVERIFY(xdotool({"key", hyper + "c"}));
        QTRY_COMPARE(island.actions, QList<ShortcutAction>{ShortcutAction::openTab(PanelTab::Clipboard)});
        island.closeAndWait();
    }

    void chordsWorkWithLockKeysOn_data()
    {
        QTest::addColumn<QStringList>("locks");
        QTest::newRow("CapsLock") << QStringList{"Caps_Lock"};
        QTest::newRow("NumLock") << QStringList{"Num_Lock"};
        QTest::newRow("both") << QStringList{"Caps_Lock", "Num_Lock"};
    }
    void chordsWorkWithLockKeysOn()
    {
        QFETCH(QStringList, locks);
        KeyboardIsland island;
        island.manager->start();
        for (const QString& lock : locks)
            QVERIFY(xdotool({"key", lock}));
        QVERIFY(xdotool({"key", hyper + "l"}));
        for (const QString& lock : locks)
            QVERIFY(xdotool({"key", lock}));
        QTRY_COMPARE(island.actions, QList<ShortcutAction>{ShortcutAction::openTab(PanelTab::Live)});
        island.closeAndWait();
    }

    void aHeldChordActsOnceAndLeavesNoGrab()
    {
        {
            KeyboardIsland island;
            island.manager->start();
            QVERIFY(xdotool({"keydown", hyper + "l"}));
            QTest::qWait(1500); // well past the auto-repeat delay
            QVERIFY(xdotool({"keyup", hyper + "l"}));
            QTest::qWait(200);
            QCOMPARE(island.actions, QList<ShortcutAction>{ShortcutAction::openTab(PanelTab::Live)});
            island.closeAndWait();
        }
        // Every chord is free again for other clients.
        ChordHolder after(0x6c /* l */, hyperMask);
        QVERIFY(after.held);
        ChordHolder space(0x20, hyperMask);
        QVERIFY(space.held);
    }

    // A chord that holds the keyboard hands its press on before the hold is taken. A release asked
    // for at once, in the press's own handler, waits for the hold and then passes on every key
    // typed behind the chord, in order, long before the hold's time limit would.
    void aReleaseAtThePressGetsTheKeysTypedBehindTheChord()
    {
        constexpr quint32 id = 7;
        X11GlobalHotKeys hotKeys;
        hotKeys.setHoldsKeyboard(id, true);
        QString error;
        QVERIFY2(hotKeys.installHandler(&error) && hotKeys.registerHotKey(Qt::Key_T, HotKeyModifiers::altSuper(), id, &error),
                 qPrintable(error));
        KeyRecorder target;
        target.show();
        QVERIFY(QTest::qWaitForWindowExposed(&target));
        QElapsedTimer clock;
        int presses = 0;
        connect(&hotKeys, &GlobalHotKeys::pressed, &target, [&](quint32 pressed) {
            if (pressed != id)
                return;
            ++presses;
            hotKeys.releaseHeldKeys(target.winId());
        });
        clock.start();
        // One burst: the letters are already queued in the server behind the chord.
        QVERIFY(xdotool({"key", "--delay", "0", "alt+super+t", "k", "e", "y"}));
        QTRY_COMPARE_WITH_TIMEOUT(target.typed, QStringLiteral("key"), GlobalHotKeys::heldKeysLimitMs - 500);
        QVERIFY2(clock.elapsed() < GlobalHotKeys::heldKeysLimitMs, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(presses, 1);
        QVERIFY(!hotKeys.isHoldingKeys());
        hotKeys.unregisterAll();
    }

    void aRemappedKeyboardStillTriggers()
    {
        KeyboardIsland island;
        island.manager->start();
        QSignalSpy mapping(&island.hotKeys, &GlobalHotKeys::keyboardMappingChanged);
        // The L and X keys swap places; the chord follows the letter to its new key.
        QVERIFY(xmodmap("keysym l = x X"));
        QVERIFY(xmodmap("keycode 53 = l L"));
        QTRY_VERIFY(mapping.count() >= 1);
        QTest::qWait(100);
        QVERIFY(island.settings.shortcutRegistrationWarnings().isEmpty());
        QVERIFY(xdotool({"key", hyper + "l"}));
        QTRY_COMPARE(island.actions, QList<ShortcutAction>{ShortcutAction::openTab(PanelTab::Live)});
        island.closeAndWait();
        QVERIFY(xmodmap("keycode 46 = l L"));
        QVERIFY(xmodmap("keycode 53 = x X"));
        QTest::qWait(100);
    }

    void aBurstOfMappingChangesRegistersOncePerTurn()
    {
        KeyboardIsland island;
        island.manager->start();
        QSignalSpy mapping(&island.hotKeys, &GlobalHotKeys::keyboardMappingChanged);
        // Each change gives L a second key or takes it away again; it ends with two.
        for (int i = 0; i < 11; ++i)
            QVERIFY(xmodmap(i % 2 == 0 ? "keycode 250 = l L" : "keycode 250 = F20"));
        QTRY_VERIFY(mapping.count() >= 1);
        QTest::qWait(200);
        QVERIFY2(mapping.count() < 10, qPrintable(QString::number(mapping.count())));
        QCOMPARE(island.hotKeys.grabCount(), 8);
        island.manager->unregister();
        ChordHolder free(0x6c, hyperMask);
        QVERIFY(free.held);
        free.release();
        QVERIFY(xmodmap("keycode 250 = F20"));
        QTest::qWait(100);
    }

    void altDoubleTapOpensTheCommandSessionAndASectionKeyPicks()
    {
        KeyboardIsland island;
        island.settings.setLastActivePanelTab(PanelTab::Tasks);
        island.manager->start();
        QVERIFY(island.settings.shortcutPermissionGranted());
        QVERIFY(island.manager->optionEventsUseEventTapOnly());
        doubleTapAlt();
        QTRY_COMPARE(island.actions, QList<ShortcutAction>{ShortcutAction::presentCommandSession(true)});
        QTRY_COMPARE_WITH_TIMEOUT(island.state(), PanelState::Expanded, 5000);
        QCOMPARE(island.content(), PanelContentMode::forTab(PanelTab::Tasks));
        QTRY_VERIFY_WITH_TIMEOUT(island.focused(), 5000);
        QVERIFY(xdotool({"key", "c"}));
        QTRY_COMPARE(island.content(), PanelContentMode::forTab(PanelTab::Clipboard));
        // Alt, Alt again closes it.
        QTest::qWait(400);
        doubleTapAlt();
        QTRY_COMPARE(island.actions.last(), ShortcutAction::dismiss());
        QTRY_VERIFY_WITH_TIMEOUT(!island.window->isVisible(), 5000);
    }

    // A new mapping that moves a chord's key has the chords registered again; the double tap
    // typed through it still opens the island.
    void aMappingChangeDuringTheFirstTapKeepsTheDoubleTap()
    {
        KeyboardIsland island;
        island.manager->start();
        QSignalSpy mapping(&island.hotKeys, &GlobalHotKeys::keyboardMappingChanged);
        QVERIFY(xdotool({"keydown", "alt"}));
        QVERIFY(xmodmap("keycode 250 = l L"));
        QTRY_VERIFY(mapping.count() >= 1);
        QTest::qWait(50);
        xdotoolLive({"keyup", "alt", "sleep", "0.1", "keydown", "alt", "sleep", "0.08", "keyup", "alt"});
        QTRY_COMPARE(island.actions, QList<ShortcutAction>{ShortcutAction::presentCommandSession(true)});
        QCOMPARE(island.hotKeys.grabCount(), 8);
        island.closeAndWait();
        QVERIFY(xmodmap("keycode 250 = F20"));
        QTest::qWait(100);
    }

    // The desktop reports a new mapping whenever a key is typed on another keyboard than the last
    // one (a second keyboard, a synthetic one), which is mostly in the middle of a chord. A notice
    // that moves no chord keeps the grabs as they are: were they dropped and taken again, the
    // chord typed meanwhile would reach the focused window as a letter.
    void aMappingNoticeThatMovesNoChordKeepsTheGrabs()
    {
        KeyboardIsland island;
        island.manager->start();
        QSignalSpy mapping(&island.hotKeys, &GlobalHotKeys::keyboardMappingChanged);
        QVERIFY(xmodmap("keycode 250 = F19"));
        QVERIFY(xmodmap("keycode 250 = F20"));
        QTest::qWait(300);
        QCOMPARE(mapping.count(), 0);
        QCOMPARE(island.hotKeys.grabCount(), 8);
        // The chord was never let go: another client still cannot have it.
        ChordHolder other(0x6c /* l */, hyperMask);
        QVERIFY(!other.held);
        QVERIFY(xdotool({"key", hyper + "l"}));
        QTRY_COMPARE(island.actions, QList<ShortcutAction>{ShortcutAction::openTab(PanelTab::Live)});
        island.closeAndWait();
    }

    void altChordsNeverOpenTheIsland_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("Alt+Tab twice") << "tab";
        QTest::newRow("Alt+click twice") << "click";
        QTest::newRow("quick-add chord twice") << "quickadd";
    }
    void altChordsNeverOpenTheIsland()
    {
        QFETCH(QString, kind);
        KeyboardIsland island;
        island.settings.setQuickTasksEnabled(false); // the quick-add chord is then nobody's
        island.manager->start();
        // Each twice, as quickly as a double tap.
        QStringList middle;
        if (kind == "tab")
            middle = QStringList{"key", "Tab"};
        else if (kind == "click")
            middle = QStringList{"click", "1"};
        else
            middle = QStringList{"key", "super+t"};
        QStringList arguments;
        for (int i = 0; i < 2; ++i)
            arguments << "keydown"
                      << "alt"
                      << "sleep"
                      << "0.04" << middle << "sleep"
                      << "0.04"
                      << "keyup"
                      << "alt"
                      << "sleep"
                      << "0.08";
        xdotoolLive(arguments);
        QTest::qWait(300);
        QVERIFY(island.actions.isEmpty());
        QVERIFY(!island.window->isVisible());
    }

    void withoutXInputTheLayerFallsBackAndWarns()
    {
        // Raw key events from a display that cannot give them (this Xvfb cannot switch XInput off,
        // so the source asks a display that is not there); the hot keys use the session's server.
        auto tap = std::make_unique<X11KeyTapSource>(QByteArray(":4711"));
        QVERIFY(!tap->hasRawEvents());
        QVERIFY(!tap->start());

        QTemporaryDir folder;
        InMemoryKeyValueStore defaults;
        PermissionsOnboardingDefaults onboarding{defaults, folder.path()};
        SettingsStore settings{defaults, onboarding};
        X11GlobalHotKeys hotKeys;
        QtWindowKeyTapSource ownWindows;
        KeyboardShortcutManager manager({settings, QtClock::shared(), QtScheduler::shared(), &hotKeys, tap.get(), &ownWindows, {}, {}});
        manager.start();
        QVERIFY(!settings.shortcutPermissionGranted());
        QCOMPARE(settings.fallbackShortcutConflictWarning(),
                 QStringLiteral("Alt double-tap needs Input Monitoring permission. The fallback shortcut remains available"));
        QVERIFY(ownWindows.isListening());
        // The hot keys do not need XInput.
        QVERIFY(settings.shortcutRegistrationWarnings().isEmpty());
        manager.unregister();
    }
};

QTEST_MAIN(SessionKeyboardShortcutsTest)
#include "tst_session_keyboardshortcuts.moc"
