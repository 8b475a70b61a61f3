// The island's keys: the chain of composer, Tasks and command-mode keys with the Clipboard keys,
// the application-wide filter, the focus claims and the clipboard copy and delete, on a fake
// window, virtual time and real in-memory stores.
#include "../clipboard/tst_clipboard_fixtures.h"
#include "../tasks/TaskStoreFixture.h"
#include "core/PermissionsOnboardingDefaults.h"
#include "core/SettingsStore.h"
#include "features/clipboard/store/ClipboardCardClickAction.h"
#include "features/notch/CommandStripTeachingPolicy.h"
#include "features/notch/NotchPanelController.h"
#include "features/notch/PanelWait.h"
#include "platform/fake/FakeActiveWindowTracker.h"
#include "platform/fake/FakePanelWindow.h"
#include "platform/fake/FakePointerSource.h"
#include "platform/fake/FakeReduceMotionSetting.h"
#include "platform/fake/FakeScreenSource.h"
#include "platform/fake/InMemoryKeyValueStore.h"

#include <QKeyEvent>
#include <QTemporaryDir>
#include <QtTest>

using namespace ClipboardFixtures;

namespace {
constexpr qint64 ownPid = 4242;
const ActiveWindow editor{0x400001, 777, QStringLiteral("Editor")};

// The visible frame is 25 units shorter than the full frame (1080 against 1055), so code that
// mixes up the two gets a different result.
ScreenDescription plainScreen()
{
    ScreenDescription screen;
    screen.name = QStringLiteral("screen");
    screen.frame = {0, 0, 1920, 1080};
    screen.visibleFrame = {0, 0, 1920, 1055};
    return screen;
}

// Counts the key presses that reach an object, and keeps their texts.
class KeyRecorder final : public QObject {
public:
    int presses = 0;
    QString typed;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            ++presses;
            // A key without text, such as Down, raises the count but adds nothing here. That is
            // why presses and typed can differ in length.
            typed += static_cast<QKeyEvent*>(event)->text();
        }
        // The base filter returns false, so recording a press does not stop it from reaching the
        // window.
        return QObject::eventFilter(watched, event);
    }
};

// One island with a task store (three tasks) and a clipboard history (three clips, clip 3 first),
// everything on the clipboard harness's virtual time.
struct Keys {
    QTemporaryDir folder;
    InMemoryKeyValueStore defaults;
    PermissionsOnboardingDefaults onboarding{defaults, folder.path()};
    SettingsStore settings{defaults, onboarding};
    StoreHarness clip;
    TaskStoreFixture tasks;
    FakeScreenSource screens;
    FakePointerSource pointer;
    FakeActiveWindowTracker focus{ownPid};
    FakeReduceMotionSetting reduceMotion;
    // Borrowed: the controller is given the window in makeController(). After controller.reset()
    // this pointer must not be used.
    FakePanelWindow* window = nullptr;
    std::unique_ptr<NotchPanelController> controller;
    // Ids of the clips that reached the pasteboard, in the order they were written. Failed writes
    // are not listed.
    QList<QUuid> written;
    // The writer reads this flag on each call, so a test can switch it off after the fixture has
    // been built.
    bool pasteboardWorks = true;
    // Names of the neighbour hooks that ran, one entry per call, so a test can count repeated
    // calls as well.
    QStringList hooks;

    Keys()
    {
        // Screen, pointer and active window are set before the controller exists, so it finds a
        // complete environment when it is constructed.
        screens.setScreens({plainScreen()});
        pointer.place({960, 500});
        focus.focus(editor);
        ClipboardStore& store = clip.build();
        // Each new clip goes to the front, so the list reads 3, 2, 1: index 0 is clip 3 and index
        // 1 is clip 2.
        for (int n = 1; n <= 3; ++n)
            store.add(copiedText(n));
        clip.settle();
        // Replaces the real pasteboard. The result tells the store whether the copy worked, and
        // the id is recorded on success only.
        store.setPasteboardWriter([this](const ClipboardItem& item) {
            if (!pasteboardWorks)
                return false;
            written.append(item.id);
            return true;
        });
        // Three tasks due later today (the Today filter).
        const QDateTime created = tasks.now().addSecs(-3600);
        // The tasks fall due 30, 60 and 90 minutes from now and were created an hour ago, which
        // gives the list a definite order with none of them overdue.
        tasks.make({TaskFixtures::task(1, created, tasks.now().addSecs(1800)),
                    TaskFixtures::task(2, created, tasks.now().addSecs(3600)),
                    TaskFixtures::task(3, created, tasks.now().addSecs(5400))});
        makeController();
    }

    void makeController()
    {
        auto owned = std::make_unique<FakePanelWindow>();
        // Take the raw pointer before the unique_ptr is moved into the controller; afterwards
        // owned is empty.
        window = owned.get();
        controller = std::make_unique<NotchPanelController>(
            NotchPanelController::Dependencies{settings, time(), time(), screens, pointer, focus, &reduceMotion, nullptr, false, {}},
            std::move(owned));
        // The neighbours are filled in after construction, so the controller has no stores or
        // hooks while its constructor runs. The two hooks just record their names; no view or
        // camera is involved.
        NotchPanelNeighbours& n = controller->neighbours;
        n.taskStore = tasks.store.get();
        n.clipboardStore = clip.store.get();
        n.focusTasksList = [this] { hooks << QStringLiteral("focusTasksList"); };
        n.stopCameraMirror = [this] { hooks << QStringLiteral("stopCamera"); };
    }

    VirtualTime& time() { return clip.time; }
    ClipboardStore& clipboard() { return *clip.store; }
    QuickTaskStore& taskStore() { return *tasks.store; }
    NotchPanelModel& model() { return *controller->model(); }

    // Brings the island to rest in the given mode: choose the content, present, then let one
    // virtual second pass so that the opening has finished. A failed check here records the
    // failure but returns from this helper only, and the calling test goes on.
    void open(PanelContentMode mode, PanelPresentationReason reason = PanelPresentationReason::Explicit)
    {
        controller->selectContentMode(mode, false, false, false);
        controller->present(reason);
        time().advance(1.0);
        QVERIFY(model().state() == PanelState::Expanded);
    }
    // Calls the chain directly, past the application-wide filter. The result says whether the
    // chain took the key; false means that it would go on to its receiver. Tests of the filter
    // itself send real events instead.
    bool press(int qtKey, Qt::KeyboardModifiers modifiers = {}, quint32 scanCode = 0)
    {
        return controller->keyChain().handleKeyDown(PanelKeyEvent::from(qtKey, modifiers, scanCode));
    }
};
} // namespace

// Qt Test runs each private slot as a test, once per row where a slot of the same name ending in
// _data fills a table. Each test that needs an island builds its own Keys, so no settings, clips
// or pending waits carry over.
class PanelKeyChainTest : public QObject {
    Q_OBJECT

private slots:
    // --- Command-mode keys ------------------------------------------------------------------------

    void focusedKeys_data()
    {
        // "setup" names the situation that focusedKeys() prepares before the press: hover,
        // explicit, quickAdd, help, editing or clipboard. The remaining columns are the key and
        // what must hold afterwards.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("handled");
        QTest::addColumn<QString>("mode");    // the content mode after the press
        QTest::addColumn<QString>("outcome"); // "open", "help", "dismissing"
        const Qt::KeyboardModifiers none;
        const auto shift = Qt::KeyboardModifiers(Qt::ShiftModifier);
        const auto ctrl = Qt::KeyboardModifiers(Qt::ControlModifier);
        QTest::newRow("hover: no command mode, L passes") << "hover" << int(Qt::Key_L) << none << false << "Live"
                                                          << "open";
        QTest::newRow("hover: Escape passes") << "hover" << int(Qt::Key_Escape) << none << false << "Live"
                                              << "open";
        // Escape is taken here but does not dismiss: during a quick add it belongs to the Tasks
        // tab, so the island stays open.
        QTest::newRow("quick add runs: Escape is the Tasks tab's") << "quickAdd" << int(Qt::Key_Escape) << none << true
                                                                   << "Tasks"
                                                                   << "open";
        // The composer is open, so the letter is text for its field and not the key that shows the
        // Clipboard tab.
        QTest::newRow("quick add runs: C passes") << "quickAdd" << int(Qt::Key_C) << none << false << "Tasks"
                                                  << "open";
        QTest::newRow("help: Escape hides it") << "help" << int(Qt::Key_Escape) << none << true << "Live"
                                               << "open";
        QTest::newRow("help: the help key hides it") << "help" << int(Qt::Key_Period) << none << true << "Live"
                                                     << "open";
        QTest::newRow("the help key shows it") << "explicit" << int(Qt::Key_Period) << none << true << "Live"
                                               << "help";
        QTest::newRow("Escape dismisses") << "explicit" << int(Qt::Key_Escape) << none << true << "Live"
                                          << "dismissing";
        QTest::newRow("C opens the Clipboard") << "explicit" << int(Qt::Key_C) << none << true << "Clipboard"
                                               << "open";
        QTest::newRow("Shift+T opens Tasks") << "explicit" << int(Qt::Key_T) << shift << true << "Tasks"
                                             << "open";
        // A modifier does not stop a section key from matching. Only because the Clipboard keys
        // have no use for Ctrl+L does it get as far as the sections.
        QTest::newRow("Ctrl+L opens Live from Clipboard") << "clipboard" << int(Qt::Key_L) << ctrl << true << "Live"
                                                          << "open";
        QTest::newRow("G opens the settings") << "explicit" << int(Qt::Key_G) << none << true << "Settings"
                                              << "open";
        QTest::newRow("M opens the mirror") << "explicit" << int(Qt::Key_M) << none << true << "Mirror"
                                            << "open";
        // The refusal matters because S does have a meaning on the Tasks tab, where it snoozes a
        // task. On Live it must pass through.
        QTest::newRow("S names no section") << "explicit" << int(Qt::Key_S) << none << false << "Live"
                                            << "open";
        QTest::newRow("an unnamed key passes") << "explicit" << int(Qt::Key_Q) << none << false << "Live"
                                               << "open";
        QTest::newRow("a key with no code passes") << "explicit" << int(Qt::Key_F5) << none << false << "Live"
                                                   << "open";
        QTest::newRow("text editing: C goes to the field") << "editing" << int(Qt::Key_C) << none << false << "Live"
                                                           << "open";
        // While a text field edits, letters are left to it but Escape is not, so the user can
        // still close the island from the keyboard.
        QTest::newRow("text editing: Escape still dismisses") << "editing" << int(Qt::Key_Escape) << none << true
                                                              << "Live"
                                                              << "dismissing";
        // C is also the section key for this tab. The Clipboard keys have to be asked before the
        // section keys, or Ctrl+C would select the tab that is already shown and copy nothing.
        QTest::newRow("Clipboard first: Ctrl+C copies, stays") << "clipboard" << int(Qt::Key_C) << ctrl << true
                                                               << "Clipboard"
                                                               << "open";
        QTest::newRow("Clipboard first: Return copies") << "clipboard" << int(Qt::Key_Return) << none << true
                                                        << "Clipboard"
                                                        << "open";
    }

    void focusedKeys()
    {
        QFETCH(QString, setup);
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, handled);
        QFETCH(QString, mode);
        QFETCH(QString, outcome);
        Keys keys;
        const bool onClipboard = setup == QStringLiteral("clipboard");
        // The clipboard rows open on the Clipboard tab and the others on Live. The quickAdd rows
        // reach Tasks through performQuickAddTask(), which is why they expect that mode.
        keys.open(PanelContentMode::forTab(onClipboard ? PanelTab::Clipboard : PanelTab::Live),
                  setup == QStringLiteral("hover") ? PanelPresentationReason::Hover : PanelPresentationReason::Explicit);
        if (setup == QStringLiteral("hover"))
            keys.controller->configureFocusMode(false);
        if (setup == QStringLiteral("quickAdd")) {
            keys.controller->performQuickAddTask();
            QVERIFY(keys.controller->hasActiveQuickAddSession());
        }
        if (setup == QStringLiteral("help"))
            keys.controller->presentShortcutHelp();
        if (setup == QStringLiteral("editing"))
            keys.window->textEditingFocus = true;

        QCOMPARE(keys.press(key, modifiers), handled);
        QCOMPARE(keys.model().contentMode().title(), mode);
        if (outcome == QStringLiteral("dismissing")) {
            QCOMPARE(keys.model().state(), PanelState::Dismissing);
            // Dismissing has to drop the pin as well as change the state.
            QVERIFY(!keys.model().isPinnedOpen());
        } else {
            QCOMPARE(keys.model().state(), PanelState::Expanded);
            // Compared for all rows that stay open, so the "open" rows also prove that the help
            // sheet is hidden.
            QCOMPARE(keys.model().showsShortcutHelp(), outcome == QStringLiteral("help"));
        }
    }

    void tabKeysRememberTheTabSettingsAndMirrorDoNot()
    {
        Keys keys;
        keys.open(PanelContentMode::forTab(PanelTab::Live));
        QVERIFY(keys.press(Qt::Key_C));
        QCOMPARE(keys.settings.lastActivePanelTab(), PanelTab::Clipboard);
        // Settings and Mirror are shown, but they are no tabs to come back to, so the remembered
        // tab stays Clipboard through both presses.
        QVERIFY(keys.press(Qt::Key_G));
        QVERIFY(keys.press(Qt::Key_M));
        QCOMPARE(keys.settings.lastActivePanelTab(), PanelTab::Clipboard);
        // Leaving the mirror stops the camera.
        QVERIFY(keys.press(Qt::Key_T));
        QVERIFY(keys.hooks.contains(QStringLiteral("stopCamera")));
        QCOMPARE(keys.settings.lastActivePanelTab(), PanelTab::Tasks);
    }

    void anInIslandDialogTakesEveryKey()
    {
        Keys keys;
        keys.open(PanelContentMode::forTab(PanelTab::Tasks));
        // Stands for a dialog inside the island that wants all keys. The chain must give way
        // before it looks at any key, or Escape would dismiss the island and C would switch to the
        // Clipboard.
        keys.window->focusTakesEveryKey = true;
        QVERIFY(!keys.press(Qt::Key_Escape));
        QVERIFY(!keys.press(Qt::Key_C));
        QVERIFY(!keys.press(Qt::Key_Backspace));
        QCOMPARE(keys.model().state(), PanelState::Expanded);
        QCOMPARE(keys.model().contentMode(), PanelContentMode::forTab(PanelTab::Tasks));
    }

    void hugeOrOddSectionSettingsMatchNoKey()
    {
        Keys keys;
        // About a million letters (1 << 20) instead of one. A match on the first letter alone
        // would wrongly accept C.
        keys.settings.setClipboardShortcutKey(QString(1 << 20, QLatin1Char('C')));
        keys.settings.setLiveShortcutKey(QStringLiteral("\x01"));
        keys.settings.setTasksShortcutKey(QStringLiteral("t")); // lower case still matches
        keys.open(PanelContentMode::forTab(PanelTab::Live));
        // Refused although C is the usual key: an unusable setting leaves the section without a
        // key rather than falling back to the default. The same goes for L below.
        QVERIFY(!keys.press(Qt::Key_C));
        QVERIFY(keys.press(Qt::Key_T));
        QCOMPARE(keys.model().contentMode(), PanelContentMode::forTab(PanelTab::Tasks));
        QVERIFY(!keys.press(Qt::Key_L));
    }

    void aBurstOfPressesLeavesNoBacklog()
    {
        Keys keys;
        keys.open(PanelContentMode::forTab(PanelTab::Clipboard));
        // Even steps press Left and odd ones Right, with no virtual time passing in between. If
        // each press queued its own work, 10,000 entries would be waiting at the end; fewer than
        // ten may be.
        for (int i = 0; i < 10000; ++i)
            keys.press(i % 2 ? Qt::Key_Right : Qt::Key_Left, {}, 0);
        QCOMPARE(keys.time().pendingCount() < 10, true);
        QCOMPARE(keys.model().state(), PanelState::Expanded);
    }

    // --- The filter -------------------------------------------------------------------------------

    void theFilterTakesAShortcutOverrideOnceAndThePressWithoutActingAgain()
    {
        Keys keys;
        keys.open(PanelContentMode::forTab(PanelTab::Live));
        // A bare window serves as receiver. Events sent to it pass through the application object,
        // where the chain's filter sits, whereas press() would go around that filter.
        QWindow target;
        // Qt offers a key as ShortcutOverride before it delivers the KeyPress, so one keystroke
        // reaches the filter twice.
        QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_C, Qt::NoModifier, QStringLiteral("c"));
        // Override and press carry the same timestamp, 42, like the two halves of one keystroke.
        // The unrelated key further down uses 43.
        override.setTimestamp(42);
        // Start from "not accepted", so that the check below can succeed only through the handling
        // of the event.
        override.ignore();
        QVERIFY(QCoreApplication::sendEvent(&target, &override));
        QVERIFY(override.isAccepted());
        QCOMPARE(keys.model().contentMode(), PanelContentMode::forTab(PanelTab::Clipboard));

        // The press that follows is consumed, but does not act a second time (C on the Clipboard
        // tab would copy).
        QKeyEvent press(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier, QStringLiteral("c"));
        press.setTimestamp(42);
        QVERIFY(QCoreApplication::sendEvent(&target, &press));
        // By now the island is on the Clipboard tab. Had the chain acted on the second event too,
        // clip 3 would have been written.
        QVERIFY(keys.written.isEmpty());

        // A key the chain does not take reaches its receiver.
        QKeyEvent other(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, QStringLiteral("q"));
        other.setTimestamp(43);
        QCoreApplication::sendEvent(&target, &other);
        QCOMPARE(keys.model().state(), PanelState::Expanded);
    }

    void theFilterPassesEverythingWhileTheIslandIsHiddenAndGoesWithTheController()
    {
        Keys keys;
        QVERIFY(keys.controller->keyChain().isInstalled());
        QWindow target;
        KeyRecorder recorder;
        target.installEventFilter(&recorder);
        // Command mode alone must not make the filter take keys. The island is still collapsed, so
        // Escape has to reach the window, which raises the count to 1.
        keys.controller->configureFocusMode(true); // command mode, but nothing shown
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&target, &escape);
        QCOMPARE(recorder.presses, 1);
        QCOMPARE(keys.model().state(), PanelState::Collapsed);

        // Shown: the chain takes Escape before the window sees it.
        keys.open(PanelContentMode::forTab(PanelTab::Live));
        QKeyEvent taken(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&target, &taken);
        // Still 1: the application-wide filter runs before the window's own one, so the recorder
        // never saw the press that dismissed the island.
        QCOMPARE(recorder.presses, 1);
        QCOMPARE(keys.model().state(), PanelState::Dismissing);

        // Destroying the controller must remove the filter from the application. A filter left
        // behind would be called on the next event with its chain gone.
        keys.controller.reset();
        QVERIFY(!keys.controller);
        QKeyEvent later(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&target, &later); // no controller, no filter
        QCOMPARE(recorder.presses, 2);
    }

    // A picker's menu open over the island has the keyboard: Escape closes the menu, not the
    // island, and the letters that switch tabs reach the menu. Once it is gone the chain acts again.
    void anOpenMenuKeepsItsKeys()
    {
        Keys keys;
        keys.open(PanelContentMode::settings());
        QWindow menu;
        // The popup flag marks this window as a menu, and it has to be visible for the chain to
        // give way to it.
        menu.setFlags(Qt::Popup);
        menu.resize(120, 160);
        KeyRecorder recorder;
        menu.installEventFilter(&recorder);
        menu.show();
        // Without the menu these keys would act on the island: Escape would dismiss it and C would
        // leave the settings. All four must reach the recorder instead.
        for (const int key : {int(Qt::Key_Escape), int(Qt::Key_C), int(Qt::Key_Down), int(Qt::Key_Return)}) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QCoreApplication::sendEvent(&menu, &press);
        }
        QCOMPARE(recorder.presses, 4);
        QCOMPARE(keys.model().state(), PanelState::Expanded);
        QCOMPARE(keys.model().contentMode(), PanelContentMode::settings());
        // Hiding the menu is enough; it need not be destroyed. The next Escape, sent to an
        // ordinary window, dismisses the island again.
        menu.hide();
        QWindow island;
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&island, &escape);
        QCOMPARE(keys.model().state(), PanelState::Dismissing);
    }

    // --- Clipboard keys ---------------------------------------------------------------------------

    void returnCopiesTheSelectedClipAndClosesAfterTheDelay()
    {
        Keys keys;
        keys.open(PanelContentMode::forTab(PanelTab::Clipboard));
        // Index 1 is clip 2, because the newest clip comes first. Choosing one that is not at the
        // front shows that Return copies the selection and not simply the latest clip.
        keys.clipboard().select(*keys.clipboard().filteredItemAt(1));
        QVERIFY(keys.press(Qt::Key_Return));
        keys.clip.settle();
        QCOMPARE(keys.written, QList<QUuid>{idFor(2)});
        QCOMPARE(keys.clipboard().copiedItemID(), std::optional<QUuid>(idFor(2)));
        QCOMPARE(keys.model().state(), PanelState::Expanded);
        // The setting is in milliseconds while virtual time counts in seconds.
        const double delay = double(ClipboardCardClickAction::copyDismissDelayMilliseconds()) / 1000.0;
        // Checks both sides of the deadline: 10 ms before it the island is still open, and 10 ms
        // after it the island is closing.
        keys.time().advance(delay - 0.01);
        QCOMPARE(keys.model().state(), PanelState::Expanded);
        keys.time().advance(0.02);
        QCOMPARE(keys.model().state(), PanelState::Dismissing);
    }

    void aClipThatCannotBeWrittenLeavesTheIslandOpen()
    {
        Keys keys;
        keys.pasteboardWorks = false;
        keys.open(PanelContentMode::forTab(PanelTab::Clipboard));
        // The key counts as handled even though the write fails. What must not follow is the
        // copied mark or the delayed close.
        QVERIFY(keys.press(Qt::Key_Return));
        keys.clip.settle();
        keys.time().advance(2);
        QCOMPARE(keys.model().state(), PanelState::Expanded);
        QVERIFY(!keys.clipboard().copiedItemID());
    }

    void ctrlDigitCopiesByPhysicalKey_data()
    {
        QTest::addColumn<int>("qtKey");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<quint32>("scanCode");
        QTest::addColumn<int>("copied"); // clip number, 0: none
        // The digit is found from the scan code: 10 is the first key of the digit row and 11 the
        // second. The digit is a position in the list, so the first key copies clip 3 and the
        // second clip 2.
        QTest::newRow("Ctrl+1") << int(Qt::Key_1) << Qt::KeyboardModifiers(Qt::ControlModifier) << 10u << 3;
        QTest::newRow("Ctrl+Shift+2 by its key") << int(Qt::Key_At)
                                                 << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier) << 11u
                                                 << 2;
        // Here the first digit key yields an ampersand without Shift, so the Qt key says nothing
        // about the digit; scan code 10 still means the first clip.
        QTest::newRow("a layout with shifted digits") << int(Qt::Key_Ampersand) << Qt::KeyboardModifiers(Qt::ControlModifier)
                                                      << 10u << 3;
        // The ninth place is empty with three clips. The key is still taken, so it can't trigger
        // something else, but nothing is copied.
        QTest::newRow("beyond the clips") << int(Qt::Key_9) << Qt::KeyboardModifiers(Qt::ControlModifier) << 18u << 0;
    }

    void ctrlDigitCopiesByPhysicalKey()
    {
        QFETCH(int, qtKey);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(quint32, scanCode);
        QFETCH(int, copied);
        Keys keys;
        keys.open(PanelContentMode::forTab(PanelTab::Clipboard));
        QVERIFY(keys.press(qtKey, modifiers, scanCode));
        keys.clip.settle();
        QCOMPARE(keys.written, copied ? QList<QUuid>{idFor(copied)} : QList<QUuid>{});
    }

    void deleteThenUndoRestoresTheClip()
    {
        Keys keys;
        keys.open(PanelContentMode::forTab(PanelTab::Clipboard));
        QCOMPARE(keys.clipboard().catalogCount(), 3);
        // Nothing was selected by hand, so Backspace applies to the front clip, number 3. It is
        // marked as deleting at once and leaves the catalog only when the effect ends.
        QVERIFY(keys.press(Qt::Key_Backspace));
        QVERIFY(keys.press(Qt::Key_Backspace)); // while the effect plays: ignored
        QCOMPARE(keys.clipboard().deletingItemID(), std::optional<QUuid>(idFor(3)));
        // The removal is due exactly at the end of the effect. The count drops to 2 and not to 1,
        // because the second Backspace was swallowed.
        keys.time().advance(PanelKeyChain::clipboardDeleteEffectDuration);
        QCOMPARE(keys.clipboard().catalogCount(), 2);
        QVERIFY(!keys.clipboard().deletingItemID());
        QVERIFY(keys.press(Qt::Key_Z, Qt::ControlModifier));
        QCOMPARE(keys.clipboard().catalogCount(), 3);
        // With an empty undo history the chain lets Ctrl+Z pass instead of swallowing it.
        QVERIFY(!keys.press(Qt::Key_Z, Qt::ControlModifier)); // nothing left to undo
    }

    void aDeleteFinishesWhenTheControllerGoesAway()
    {
        Keys keys;
        keys.open(PanelContentMode::forTab(PanelTab::Clipboard));
        QVERIFY(keys.press(Qt::Key_Backspace));
        // The controller goes away in the middle of the effect. The deletion must still be
        // completed, or the clip would stay in the catalog, marked as deleting for good.
        keys.controller.reset();
        keys.time().advance(1);
        QCOMPARE(keys.clipboard().catalogCount(), 2);
        QVERIFY(!keys.clipboard().deletingItemID());
    }

    void slashFocusesTheSearchAndTypedLettersStayOut()
    {
        Keys keys;
        keys.open(PanelContentMode::forTab(PanelTab::Clipboard));
        // Each focus request sets a fresh id. Comparing ids shows that a request was made, even
        // when an earlier one is still stored.
        const QUuid before = keys.clipboard().searchFocusRequestID();
        QVERIFY(keys.press(Qt::Key_Slash));
        QVERIFY(keys.clipboard().searchFocusRequestID() != before);
        // The view focuses its field: letters now go there, not to the section keys.
        keys.clipboard().setIsSearchFocused(true);
        keys.window->textEditingFocus = true;
        QVERIFY(!keys.press(Qt::Key_L));
        QVERIFY(!keys.press(Qt::Key_T));
        QCOMPARE(keys.model().contentMode(), PanelContentMode::forTab(PanelTab::Clipboard));
        // An arrow leaves the field first, then moves.
        QVERIFY(keys.press(Qt::Key_Right));
        QVERIFY(!keys.clipboard().isSearchFocused());
        // Escape with a query clears it rather than closing the island.
        keys.clipboard().setSearchQuery(QStringLiteral("clip"));
        QVERIFY(keys.press(Qt::Key_Escape));
        QCOMPARE(keys.model().state(), PanelState::Expanded);
        QVERIFY(keys.clipboard().searchQuery().isEmpty());
    }

    void closingThePreviewGivesTheIslandItsFocusBack()
    {
        Keys keys;
        keys.open(PanelContentMode::forTab(PanelTab::Clipboard));
        QVERIFY(keys.press(Qt::Key_Space));
        QVERIFY(keys.clipboard().previewedItemID());
        QVERIFY(keys.press(Qt::Key_Up)); // swallowed while the preview shows
        // Opening the island may already have activated the window, so the test compares with this
        // count rather than with zero.
        const int activations = keys.window->count(QStringLiteral("activate"));
        QVERIFY(keys.press(Qt::Key_Escape));
        QVERIFY(!keys.clipboard().previewedItemID());
        // Exactly one activation more: closing the preview has to hand the keyboard back to the
        // island, and without that step later keys would go elsewhere.
        QCOMPARE(keys.window->count(QStringLiteral("activate")), activations + 1);
        QCOMPARE(keys.model().state(), PanelState::Expanded);
    }

    // --- Tasks keys -------------------------------------------------------------------------------

    void tasksKeysActOnTheStore()
    {
        Keys keys;
        keys.open(PanelContentMode::forTab(PanelTab::Tasks));
        QuickTaskBrowserState& browser = keys.taskStore().browser();
        // Plays the Tasks view: the list is on screen and keyboard navigation has started, which
        // selects a task. Without a selection Down and the snooze key would have nothing to act
        // on.
        browser.setTasksListSurfaceActive(true);
        browser.activateTasksListNavigation();
        const std::optional<QUuid> first = browser.selectedTaskID();
        QVERIFY(first);
        QVERIFY(keys.press(Qt::Key_Down));
        QVERIFY(browser.selectedTaskID() != first);
        // The digit keys choose a filter here instead of copying a clip. Scan code 11 is the
        // second key and gives Upcoming; scan code 10 goes back to the first filter, where the
        // tasks due today are listed.
        QVERIFY(keys.press(Qt::Key_2, {}, 11));
        QCOMPARE(browser.filter(), QuickTaskFilter::Upcoming);
        QVERIFY(keys.press(Qt::Key_1, {}, 10));
        // The snooze key snoozes the keyboard's task by the default option (1 h).
        const QUuid target = browser.taskForKeyboardShortcuts()->id;
        QVERIFY(keys.press(Qt::Key_S));
        // The comparison can be exact because virtual time does not move between the press and
        // this line.
        QCOMPARE(keys.taskStore().list().task(target)->snoozedUntil, std::optional<QDateTime>(keys.time().now().addSecs(3600)));
        // Keys with a modifier are not the list's; Shift+Down goes on (and names no section).
        QVERIFY(!keys.press(Qt::Key_Down, Qt::ShiftModifier));
        // While a text field edits, only Escape is taken.
        keys.window->textEditingFocus = true;
        // The query gives Escape something to clear. Down goes to the field, while Escape empties
        // the search and is not passed on.
        browser.setSearchQuery(QStringLiteral("x"));
        QVERIFY(!keys.press(Qt::Key_Down));
        QVERIFY(keys.press(Qt::Key_Escape));
        QVERIFY(browser.searchQuery().isEmpty());
    }

    // "/" then letters typed in one burst, before the view has focused the search field: the
    // letters are neither list keys (S would snooze, Down would move) nor lost; they reach the
    // field once it has the focus, in order.
    void keysTypedRightAfterSlashWaitForTheSearchField()
    {
        Keys keys;
        keys.open(PanelContentMode::forTab(PanelTab::Tasks));
        QuickTaskBrowserState& browser = keys.taskStore().browser();
        browser.setTasksListSurfaceActive(true);
        browser.activateTasksListNavigation();
        const std::optional<QUuid> selected = browser.selectedTaskID();
        // A copy by value, so the whole task can be compared afterwards and a change to any
        // compared field would show.
        const QuickTask before = *keys.taskStore().list().task(*selected);
        QWindow target;
        target.show();
        KeyRecorder recorder;
        target.installEventFilter(&recorder);
        const QUuid focusRequest = browser.searchFocusRequestID();
        // The chain takes the slash as its own key, and the presses after it are held. None of the
        // four has reached the window when the count is checked.
        QTest::keyClick(&target, Qt::Key_Slash, Qt::NoModifier);
        QTest::keyClick(&target, Qt::Key_S, Qt::NoModifier);
        QTest::keyClick(&target, Qt::Key_Down, Qt::NoModifier);
        QTest::keyClick(&target, Qt::Key_A, Qt::NoModifier);
        QVERIFY(browser.searchFocusRequestID() != focusRequest);
        QVERIFY(keys.controller->keyChain().isHoldingKeys());
        QCOMPARE(recorder.presses, 0);
        QCOMPARE(browser.selectedTaskID(), selected);

        // The view answers the request a turn later: the field has the focus.
        keys.window->textEditingFocus = true;
        browser.setSearchFocused(true);
        keys.time().advance(0.01);
        QVERIFY(!keys.controller->keyChain().isHoldingKeys());
        // S, Down and A are delivered again, three presses. Down carries no text, so the typed
        // text is "sa".
        QCOMPARE(recorder.presses, 3);
        QCOMPARE(recorder.typed, QStringLiteral("sa"));
        // The replayed Down went to the field, so the selection in the list must not have moved.
        QCOMPARE(browser.selectedTaskID(), selected);
        QCOMPARE(*keys.taskStore().list().task(*selected), before); // not snoozed
        // Typing after that goes straight to the field.
        QTest::keyClick(&target, Qt::Key_B, Qt::NoModifier);
        QCOMPARE(recorder.typed, QStringLiteral("sab"));
    }

    // A search field that never takes the focus (the tab went away) holds nothing for long: the
    // presses then go through the chain as typed, in order.
    void heldKeysGoThroughTheChainWhenNoFieldTakesTheFocus()
    {
        Keys keys;
        keys.open(PanelContentMode::forTab(PanelTab::Tasks));
        QuickTaskBrowserState& browser = keys.taskStore().browser();
        browser.setTasksListSurfaceActive(true);
        browser.activateTasksListNavigation();
        const std::optional<QUuid> first = browser.selectedTaskID();
        QWindow target;
        target.show();
        KeyRecorder recorder;
        target.installEventFilter(&recorder);
        QTest::keyClick(&target, Qt::Key_Slash, Qt::NoModifier);
        QTest::keyClick(&target, Qt::Key_Down, Qt::NoModifier);
        QTest::keyClick(&target, Qt::Key_Q, Qt::NoModifier);
        // Half the limit: the presses are still held and the selection is unchanged. The next
        // advance brings the total to one and a half limits, well past the release.
        keys.time().advance(PanelKeyChain::keyHoldLimitSeconds / 2);
        QCOMPARE(browser.selectedTaskID(), first);
        keys.time().advance(PanelKeyChain::keyHoldLimitSeconds);
        QVERIFY(!keys.controller->keyChain().isHoldingKeys());
        QCOMPARE(keys.controller->keyChain().heldKeyCount(), 0);
        // After the time limit the held presses are treated like fresh ones. The chain takes Down
        // as a list key, and Q, which it does not use, goes on to the window.
        QVERIFY(browser.selectedTaskID() != first);    // Down moved the selection
        QCOMPARE(recorder.typed, QStringLiteral("q")); // Q is no Tasks key: it reached the window
        QCOMPARE(keys.model().state(), PanelState::Expanded);
    }

    // The composer opens (quick add, the add button) a moment before its title field has the
    // focus. Presses typed meanwhile are neither section keys ("c" would show the Clipboard tab)
    // nor list keys (Down), nor lost: they reach the window once the field has the focus, in
    // order, and later presses go straight there.
    void keysTypedAsTheComposerOpensWaitForItsField()
    {
        Keys keys;
        keys.open(PanelContentMode::forTab(PanelTab::Tasks));
        QuickTaskBrowserState& browser = keys.taskStore().browser();
        browser.setTasksListSurfaceActive(true);
        browser.activateTasksListNavigation();
        QuickTaskComposerState& composer = keys.taskStore().composer();
        // Two steps open the composer: the request for a new task, then the flag that says it is
        // open. No text field has the focus yet, and that gap is what the test is about.
        composer.requestCreateTask(std::nullopt);
        composer.setTaskCreateOpen(true);
        const std::optional<QUuid> selected = browser.selectedTaskID();
        QWindow target;
        target.show();
        KeyRecorder recorder;
        target.installEventFilter(&recorder);
        QTest::keyClick(&target, 'c');
        QTest::keyClick(&target, 'a');
        QTest::keyClick(&target, 'l');
        QTest::keyClick(&target, Qt::Key_Down, Qt::NoModifier);
        QTest::keyClick(&target, 'l');
        QVERIFY(keys.controller->keyChain().isHoldingKeys());
        // The composer gets its own hold limit, since its field appears only while the island is
        // still growing. At half of it nothing may have been released.
        keys.time().advance(PanelKeyChain::composerKeyHoldLimitSeconds / 2); // the island still grows
        QCOMPARE(recorder.presses, 0);
        QCOMPARE(keys.model().contentMode(), PanelContentMode::forTab(PanelTab::Tasks));

        // For the composer the window's flag is enough to end the hold; the search focus stays
        // unset.
        keys.window->textEditingFocus = true;
        keys.time().advance(0.01);
        QVERIFY(!keys.controller->keyChain().isHoldingKeys());
        // Four letters and Down, all delivered to the window. Had Down been taken as a list key,
        // the selection checked below would have moved.
        QCOMPARE(recorder.presses, 5);
        // remove() edits the recorder's own text, so from here on typed holds just the letters
        // "call". The later comparison with "calls" builds on that.
        QCOMPARE(recorder.typed.remove(QRegularExpression(QStringLiteral("[^a-z]"))), QStringLiteral("call"));
        QCOMPARE(keys.model().contentMode(), PanelContentMode::forTab(PanelTab::Tasks));
        QCOMPARE(browser.selectedTaskID(), selected);
        QTest::keyClick(&target, 's');
        QCOMPARE(recorder.typed, QStringLiteral("calls"));
    }

    // When the composer holds the presses: only while it is open, wants a text field, shows no
    // confirmation and no text field has the focus yet.
    void whenTheComposerHoldsPresses_data()
    {
        // Four conditions decide the outcome. The first two rows hold the press, and each row
        // after them changes one condition of the title row, so a failing row points at the
        // condition that broke.
        QTest::addColumn<bool>("open");
        QTest::addColumn<TaskCreateComposerFocus>("focus");
        QTest::addColumn<bool>("confirming");
        QTest::addColumn<bool>("fieldFocused");
        QTest::addColumn<bool>("holds");
        QTest::newRow("title wanted") << true << TaskCreateComposerFocus::Title << false << false << true;
        QTest::newRow("notes wanted") << true << TaskCreateComposerFocus::Notes << false << false << true;
        // The due preset is no text field, so there is no field to wait for and the press can be
        // handled straight away.
        QTest::newRow("due preset") << true << TaskCreateComposerFocus::Due << false << false << false;
        QTest::newRow("field has the focus") << true << TaskCreateComposerFocus::Title << false << true << false;
        QTest::newRow("confirmation shows") << true << TaskCreateComposerFocus::Title << true << false << false;
        QTest::newRow("closed") << false << TaskCreateComposerFocus::Title << false << false << false;
    }
    void whenTheComposerHoldsPresses()
    {
        QFETCH(bool, open);
        QFETCH(TaskCreateComposerFocus, focus);
        QFETCH(bool, confirming);
        QFETCH(bool, fieldFocused);
        QFETCH(bool, holds);
        Keys keys;
        keys.open(PanelContentMode::forTab(PanelTab::Tasks));
        QuickTaskComposerState& composer = keys.taskStore().composer();
        if (open) {
            composer.requestCreateTask(std::nullopt);
            composer.setTaskCreateOpen(true);
        }
        // Set after the composer was opened, so the row's value is the last one written, whatever
        // opening it has chosen.
        composer.setCreateComposerFocus(focus);
        if (confirming)
            composer.setCreateComposerConfirmationTitle(QStringLiteral("Call the bank"));
        keys.window->textEditingFocus = fieldFocused;
        QWindow target;
        target.show();
        // Q has no action of its own in the chain, so whether it is held depends on the composer's
        // state alone.
        QTest::keyClick(&target, Qt::Key_Q, Qt::NoModifier);
        QCOMPARE(keys.controller->keyChain().isHoldingKeys(), holds);
    }

    // A composer whose field never takes the focus holds the presses no longer than the island's
    // growth; they then go through the chain in order, and the next press is not held again.
    void aComposerFieldThatNeverTakesTheFocusHoldsNothingForLong()
    {
        Keys keys;
        keys.open(PanelContentMode::forTab(PanelTab::Tasks));
        QuickTaskComposerState& composer = keys.taskStore().composer();
        composer.requestCreateTask(std::nullopt);
        composer.setTaskCreateOpen(true);
        QWindow target;
        target.show();
        KeyRecorder recorder;
        target.installEventFilter(&recorder);
        QList<TaskCreateComposerKeyboardAction> requests;
        // The chain does not close the composer itself; it emits a request for the view. Recording
        // these shows what Escape turned into.
        QObject::connect(&composer, &QuickTaskComposerState::createComposerKeyboardActionRequested,
                         [&requests](TaskCreateComposerKeyboardAction action) { requests.append(action); });
        QTest::keyClick(&target, Qt::Key_Q, Qt::NoModifier);
        QTest::keyClick(&target, Qt::Key_Escape, Qt::NoModifier);
        keys.time().advance(PanelKeyChain::composerKeyHoldLimitSeconds / 2);
        QVERIFY(requests.isEmpty());
        // Together with the first half this ends 0.05 s after the limit, so the release is due by
        // now.
        keys.time().advance(PanelKeyChain::composerKeyHoldLimitSeconds / 2 + 0.05);
        QVERIFY(!keys.controller->keyChain().isHoldingKeys());
        QCOMPARE(recorder.typed, QStringLiteral("q"));
        // Released in order: Q goes to the window as text, and Escape becomes a request to close
        // the composer instead of dismissing the island.
        QCOMPARE(requests, QList<TaskCreateComposerKeyboardAction>{TaskCreateComposerKeyboardAction::Close});
        // The request was merely recorded, so the composer is still open and still without focus.
        // Even so W must not start another hold, or each key would lag by the full limit.
        QTest::keyClick(&target, Qt::Key_W, Qt::NoModifier);
        QVERIFY(!keys.controller->keyChain().isHoldingKeys());
    }

    void composerKeysBecomeRequests()
    {
        Keys keys;
        keys.open(PanelContentMode::forTab(PanelTab::Tasks));
        QuickTaskComposerState& composer = keys.taskStore().composer();
        composer.requestCreateTask(std::nullopt);
        composer.setTaskCreateOpen(true);
        QList<TaskCreateComposerKeyboardAction> requests;
        QObject::connect(&composer, &QuickTaskComposerState::createComposerKeyboardActionRequested,
                         [&requests](TaskCreateComposerKeyboardAction action) { requests.append(action); });
        // Nobody answers the requests by moving the focus, so Tab and Backtab both start from the
        // same field: forwards leads to the notes, backwards to the due date.
        QVERIFY(keys.press(Qt::Key_Tab));
        QVERIFY(keys.press(Qt::Key_Backtab));
        QVERIFY(!keys.press(Qt::Key_Return)); // no valid title yet: the field gets it
        // Tab with Alt is not a composer key. It is passed on and adds no request to the list
        // below.
        QVERIFY(!keys.press(Qt::Key_Tab, Qt::AltModifier));
        QVERIFY(keys.press(Qt::Key_Escape));
        QCOMPARE(requests, (QList<TaskCreateComposerKeyboardAction>{TaskCreateComposerKeyboardAction::FocusNotes,
                                                                    TaskCreateComposerKeyboardAction::FocusDue,
                                                                    TaskCreateComposerKeyboardAction::Close}));
        // Escape asked for the composer to close; the island around it stays open.
        QCOMPARE(keys.model().state(), PanelState::Expanded);
    }

    // --- Focus claims -----------------------------------------------------------------------------

    void preserveKeyboardFocus_data()
    {
        QTest::addColumn<bool>("responder");
        QTest::addColumn<bool>("composer");
        QTest::addColumn<bool>("tasksSearch");
        QTest::addColumn<bool>("clipboardSearch");
        QTest::addColumn<bool>("preserve");
        // The result is true as soon as one of the four claims is. Each row sets at most one of
        // them, so each claim is shown to be enough without the others.
        QTest::newRow("nothing") << false << false << false << false << false;
        QTest::newRow("a text field") << true << false << false << false << true;
        QTest::newRow("the composer") << false << true << false << false << true;
        QTest::newRow("the Tasks search") << false << false << true << false << true;
        QTest::newRow("the Clipboard search") << false << false << false << true << true;
    }

    void preserveKeyboardFocus()
    {
        QFETCH(bool, responder);
        QFETCH(bool, composer);
        QFETCH(bool, tasksSearch);
        QFETCH(bool, clipboardSearch);
        QFETCH(bool, preserve);
        QCOMPARE(PanelKeyChain::shouldPreserveKeyboardFocus(responder, composer, tasksSearch, clipboardSearch), preserve);
    }

    void tasksTextFieldEditing()
    {
        Keys keys;
        PanelKeyChain& chain = keys.controller->keyChain();
        QVERIFY(!chain.isTasksTextFieldEditing());
        // One claim at a time: first the search alone, then the open composer alone. The search
        // flag is cleared in between, so it can't hide a failure of the second check.
        keys.taskStore().browser().setSearchFocused(true);
        QVERIFY(chain.isTasksTextFieldEditing());
        keys.taskStore().browser().setSearchFocused(false);
        keys.taskStore().composer().setTaskCreateOpen(true);
        QVERIFY(chain.isTasksTextFieldEditing());
        // The create confirmation: no longer editing, but focus is still preserved.
        keys.taskStore().composer().setCreateComposerConfirmationTitle(QStringLiteral("Done"));
        QVERIFY(!chain.isTasksTextFieldEditing());
        QVERIFY(chain.shouldPreserveKeyboardFocus());
        // A text field reported by the window counts as editing even while the confirmation shows.
        keys.window->textEditingFocus = true;
        QVERIFY(chain.isTasksTextFieldEditing());
    }

    void incidentalFocusIsClearedTwice()
    {
        Keys keys;
        keys.open(PanelContentMode::forTab(PanelTab::Live));
        // Forgets the calls made while the island opened, so the counts below start at 0.
        keys.window->calls.clear();
        keys.controller->keyChain().clearIncidentalKeyboardFocus();
        QCOMPARE(keys.window->count(QStringLiteral("clearFocusItem")), 1);
        // The focus is cleared at once and again on the next turn, so an item that grabs it in
        // between loses it as well.
        keys.time().runPending();
        QCOMPARE(keys.window->count(QStringLiteral("clearFocusItem")), 2);
        // A text field keeps its focus, now and on the next turn.
        keys.window->textEditingFocus = true;
        keys.controller->keyChain().clearIncidentalKeyboardFocus();
        keys.time().runPending();
        // Unchanged at 2: neither the immediate nor the later step touched the focus, so each of
        // them has to respect the text field.
        QCOMPARE(keys.window->count(QStringLiteral("clearFocusItem")), 2);
    }

    void theTasksClaimWaitsWhileOpenAndRechecksTheTab()
    {
        Keys keys;
        keys.open(PanelContentMode::forTab(PanelTab::Live));
        // The last argument is true here, unlike in open(). With the island fully open the list is
        // not focused at once but after tasksFocusClaimDelay.
        keys.controller->selectContentMode(PanelContentMode::forTab(PanelTab::Tasks), false, false, true);
        QVERIFY(!keys.hooks.contains(QStringLiteral("focusTasksList")));
        keys.time().advance(NotchPanelController::tasksFocusClaimDelay);
        QCOMPARE(keys.hooks.count(QStringLiteral("focusTasksList")), 1);

        // Left before the claim runs: it does nothing.
        keys.controller->selectContentMode(PanelContentMode::forTab(PanelTab::Live), false, false, true);
        keys.controller->selectContentMode(PanelContentMode::forTab(PanelTab::Tasks), false, false, true);
        keys.controller->selectContentMode(PanelContentMode::forTab(PanelTab::Live), false, false, true);
        keys.time().advance(1);
        QCOMPARE(keys.hooks.count(QStringLiteral("focusTasksList")), 1);

        // The search field focused during the wait keeps the focus.
        keys.controller->selectContentMode(PanelContentMode::forTab(PanelTab::Tasks), false, false, true);
        // Set after the claim was scheduled, so the claim must ask about the search field when it
        // runs and not when it is made.
        keys.taskStore().browser().setSearchFocused(true);
        keys.time().advance(NotchPanelController::tasksFocusClaimDelay);
        QCOMPARE(keys.hooks.count(QStringLiteral("focusTasksList")), 1);
        keys.taskStore().browser().setSearchFocused(false);

        // Still growing: at once.
        Keys growing;
        // A second island, presented without advancing its time, so it has not finished opening.
        // In this state the list gets its focus without the delay.
        growing.controller->present(PanelPresentationReason::Explicit);
        growing.controller->selectContentMode(PanelContentMode::forTab(PanelTab::Tasks), false, false, true);
        QCOMPARE(growing.hooks.count(QStringLiteral("focusTasksList")), 1);
    }

    void aRefusingWindowManagerLeavesOneLogLine()
    {
        Keys keys;
        keys.window->grantsActivation = false;
        // Has to be registered before the code that logs. Qt Test swallows one matching warning
        // and fails the test if it never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("did not give the island keyboard focus")));
        keys.open(PanelContentMode::forTab(PanelTab::Clipboard));
        // Two rounds of click and check, each with its full delay, while the window keeps refusing
        // the focus. The island has to stay expanded through both.
        keys.controller->enterCommandModeFromClick();
        keys.time().advance(NotchPanelController::focusRefusalCheckDelay);
        keys.controller->enterCommandModeFromClick();
        keys.time().advance(NotchPanelController::focusRefusalCheckDelay);
        // Keys still work with focus elsewhere (the mouse keeps the island usable).
        QCOMPARE(keys.model().state(), PanelState::Expanded);
    }

    void aClickInTheOpenIslandPinsAndPromotes()
    {
        Keys keys;
        keys.open(PanelContentMode::forTab(PanelTab::Live), PanelPresentationReason::Hover);
        // Command mode and the pin are both taken away first, so the three checks below can only
        // be satisfied by the click: it pins the island, enters command mode and makes the window
        // key.
        keys.controller->configureFocusMode(false);
        keys.model().setIsPinnedOpen(false);
        keys.controller->enterCommandModeFromClick();
        QVERIFY(keys.model().isPinnedOpen());
        QVERIFY(keys.model().isCommandModeActive());
        QVERIFY(keys.window->isKey());
    }

    // --- Command strip ----------------------------------------------------------------------------

    void teachingPolicy_data()
    {
        QTest::addColumn<bool>("showingCommands");
        QTest::addColumn<bool>("shownBefore");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<bool>("tip");
        // The tip needs all three: the strip lists its commands, the tip was offered, and it has
        // not been shown before. Each later row breaks one of these conditions.
        QTest::newRow("offered while the strip lists its commands") << true << false << true << true;
        QTest::newRow("not offered") << true << false << false << false;
        QTest::newRow("the strip is not showing its commands") << false << false << true << false;
        QTest::newRow("shown once before") << true << true << true << false;
    }

    void teachingPolicy()
    {
        QFETCH(bool, showingCommands);
        QFETCH(bool, shownBefore);
        QFETCH(bool, offered);
        QFETCH(bool, tip);
        QCOMPARE(CommandStripTeachingPolicy::shouldOfferGuideTip(showingCommands, shownBefore, offered), tip);
        // Hiding the strip by itself depends on the earlier showing alone: a newcomer keeps it on
        // screen, others see it for a while.
        QCOMPARE(CommandStripTeachingPolicy::shouldScheduleAutoHideOnPresent(shownBefore), shownBefore);
    }

    void theStripTeachesOverSeveralSessions()
    {
        Keys keys;
        // The very first session leaves the strip up until a section key is used.
        keys.controller->presentCommandSession(true);
        // Longer than the 2.8 s after which later sessions hide the strip, so this proves that the
        // first session has no such timer.
        keys.time().advance(5);
        QVERIFY(keys.model().showsCommandStrip());
        // The first section key shows the guide tip for 2.4 s and writes both settings keys.
        QVERIFY(keys.press(Qt::Key_C));
        QVERIFY(keys.model().showsCommandStripGuideTip());
        QVERIFY(keys.settings.hasShownCommandStripHint());
        QVERIFY(keys.settings.hasShownCommandStripGuideTip());
        keys.time().advance(2.4);
        QVERIFY(!keys.model().showsCommandStrip());
        QVERIFY(!keys.model().showsCommandStripGuideTip());
        // Later sessions show the strip for 2.8 s; a second session restarts the wait.
        keys.controller->presentCommandSession(true);
        // The first wait would end at 2.8 s. Presenting again after 1 s moves the end to 3.8 s, so
        // the strip must still show at 3.79 s and be gone at 3.81 s.
        keys.time().advance(1);
        keys.controller->presentCommandSession(true);
        keys.time().advance(2.79);
        QVERIFY(keys.model().showsCommandStrip());
        keys.time().advance(0.02);
        QVERIFY(!keys.model().showsCommandStrip());
        // A section key now hides it at once, without a tip.
        keys.controller->presentCommandSession(true);
        QVERIFY(keys.press(Qt::Key_L));
        QVERIFY(!keys.model().showsCommandStrip());
        QVERIFY(!keys.model().showsCommandStripGuideTip());
    }

    void noGuideTipWithoutTheStrip()
    {
        Keys keys;
        keys.controller->presentCommandSession(false);
        keys.time().advance(1);
        // The section key works without the strip and counts as learning the hint. The tip has
        // nothing to point at, so it is neither shown nor marked as shown.
        QVERIFY(keys.press(Qt::Key_C));
        QVERIFY(!keys.model().showsCommandStripGuideTip());
        QVERIFY(!keys.settings.hasShownCommandStripGuideTip());
        QVERIFY(keys.settings.hasShownCommandStripHint());
    }

    void theHelpSheetPinsAndPromotesAnIslandOpenedByHover()
    {
        Keys keys;
        keys.open(PanelContentMode::forTab(PanelTab::Live), PanelPresentationReason::Hover);
        // Back to an island that was merely hovered open: no command mode and no pin. In that
        // state Escape would pass through and could not hide the sheet, so showing the help has to
        // promote the island.
        keys.controller->configureFocusMode(false);
        keys.model().setIsPinnedOpen(false);
        keys.controller->presentShortcutHelp();
        QVERIFY(keys.model().showsShortcutHelp());
        QVERIFY(keys.model().isPinnedOpen());
        QVERIFY(keys.window->isKey());
    }

    // --- Waiting ----------------------------------------------------------------------------------

    void theTwoKindsOfWait()
    {
        VirtualTime time;
        QObject context;
        int ran = 0;
        // The two steps add different amounts, 1 and 10, so the sum tells which of them ran. The
        // later waits add 100 and 1000 for the same reason.
        PanelWait runs = PanelWait::sleep(time, 1, &context, PanelWait::Kind::RunStepOnCancel, [&ran] { ++ran; });
        PanelWait stops = PanelWait::sleep(time, 1, &context, PanelWait::Kind::StopOnCancel, [&ran] { ran += 10; });
        runs.cancel();
        stops.cancel();
        // Cancelling never calls the step from inside cancel(), so a caller can finish its own
        // work first.
        QCOMPARE(ran, 0); // the early step runs on the next turn
        time.runPending();
        QCOMPARE(ran, 1);
        // Passes the original deadline of both waits. The total stays at 1: the step brought
        // forward does not run a second time, and the stopped one does not run at all.
        time.advance(2);
        QCOMPARE(ran, 1);

        // Bound to its context: gone with it.
        auto owner = std::make_unique<QObject>();
        PanelWait bound = PanelWait::sleep(time, 1, owner.get(), PanelWait::Kind::RunStepOnCancel, [&ran] { ran += 100; });
        PanelWait::detached(time, 1, owner.get(), [&ran] { ran += 1000; });
        // The context is destroyed while both waits are pending. Cancelling afterwards is allowed,
        // but it must not bring the step forward, since the object the step belongs to is gone.
        owner.reset();
        bound.cancel();
        time.advance(2);
        QCOMPARE(ran, 1);

        QObject keeper;
        // A detached wait has no handle to cancel it; the life of its context is the one thing
        // that can stop it. Here the context lives on, so the step runs and 1 becomes 1001.
        PanelWait::detached(time, 0.5, &keeper, [&ran] { ran += 1000; });
        time.advance(0.5);
        QCOMPARE(ran, 1001);
        // A finished wait leaves no helper object behind on its context, so a long-lived owner
        // does not collect them.
        QVERIFY(keeper.children().isEmpty());
    }
};

// Creates the GUI application before any test runs. The QWindow targets and the application-wide
// filter both depend on it.
QTEST_MAIN(PanelKeyChainTest)
#include "tst_panelkeychain.moc"
