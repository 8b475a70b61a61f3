// Island text fields keep keyboard focus while their owner wants it: the claim counter and the
// coordinator's retry loop, on virtual time against a scripted control.
#include "components/IslandFirstResponderClaim.h"
#include "components/IslandPlainTextCommandPolicy.h"
#include "components/IslandTextFocusCoordinator.h"
#include "platform/fake/VirtualTime.h"

#include <QtTest>

namespace {
// A control whose window grants focus only when told to.
class ScriptedControl final : public IslandFocusTarget {
public:
    // With this false a request is still counted but gives no focus, which lets a test hold the
    // control outside a window and bring it in later.
    bool inWindow = true;
    bool windowGrantsFocus = true;
    bool focused = false;
    // Stays false unless a test sets it, and no test here does, so select-all is exercised for a
    // control without an active editor.
    bool editing = false;
    int requests = 0;
    int selections = 0;
    int releases = 0;
    bool singleLine = true;

    bool hasWindow() const override { return inWindow; }
    // Outside a window this answers with singleLine instead of the real focus, so a single-line
    // control counts as owning focus there and a multiline one does not. holdsFocus() below
    // reports the plain flag in both cases.
    bool ownsFocus() const override { return inWindow ? focused : singleLine; }
    bool holdsFocus() const override { return focused; }
    void requestFocus() override
    {
        // Counted before the window's answer is known, so refused attempts show up in the tally as
        // well.
        ++requests;
        if (inWindow && windowGrantsFocus)
            focused = true;
    }
    void releaseFocus() override
    {
        ++releases;
        focused = false;
    }
    bool hasActiveEditor() const override { return editing; }
    void selectAll() override { ++selections; }
};
} // namespace

// The claim counter is static and shared by the tests, while each test makes its own clock,
// controls and coordinators. Virtual time moves only through advance(), so the retry steps run at
// exact moments and nothing here waits for a real timer.
class TestIslandFocusClaim : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test. A test that left a claim behind would make the next one
    // fail here, which is why the tests below end with sync(false) or destroy their coordinators.
    void init() { QCOMPARE(IslandFirstResponderClaim::count(), 0); }

    // The count goes 0, 0 after the first end, then 1, 2, 1, 0, and stays at 0 after the last,
    // unmatched end. Without the floor at zero, one spare end would cancel the next field's claim.
    void counterNeverGoesBelowZero()
    {
        IslandFirstResponderClaim::end();
        QCOMPARE(IslandFirstResponderClaim::count(), 0);
        QVERIFY(!IslandFirstResponderClaim::prefersOwnedTextField());
        IslandFirstResponderClaim::begin();
        IslandFirstResponderClaim::begin();
        IslandFirstResponderClaim::end();
        QVERIFY(IslandFirstResponderClaim::prefersOwnedTextField());
        IslandFirstResponderClaim::end();
        IslandFirstResponderClaim::end();
        QCOMPARE(IslandFirstResponderClaim::count(), 0);
        QVERIFY(!IslandFirstResponderClaim::prefersOwnedTextField());
    }

    void focusIsTakenAtOnceAndSelectsWithoutAnEditor()
    {
        VirtualTime time;
        // The coordinator gets a plain pointer to this local, so the control is declared first and
        // outlives it.
        ScriptedControl control;
        IslandTextFocusCoordinator coordinator(time, true);
        coordinator.setTarget(&control);
        coordinator.sync(true);
        QVERIFY(control.focused);
        QCOMPARE(control.requests, 1);
        QCOMPARE(control.selections, 1);
        QVERIFY(coordinator.hasClaim());
        QVERIFY(IslandFirstResponderClaim::prefersOwnedTextField());
        // Focus was granted on the first request, so there is nothing left to retry, although the
        // claim stays.
        QVERIFY(!coordinator.isRetryLoopActive());
        coordinator.sync(false);
        QVERIFY(!control.focused);
        QCOMPARE(control.releases, 1);
        QCOMPARE(IslandFirstResponderClaim::count(), 0);
    }

    void aStubbornWindowGetsFortyNineAttempts()
    {
        VirtualTime time;
        ScriptedControl control;
        control.windowGrantsFocus = false;
        IslandTextFocusCoordinator coordinator(time, true);
        coordinator.setTarget(&control);
        coordinator.sync(true);
        QVERIFY(coordinator.isRetryLoopActive());
        // The loop is still running after 0.7 s and has ended by 0.9 s, so the test brackets its
        // end without depending on the exact step length.
        time.advance(0.7);
        QVERIFY(coordinator.isRetryLoopActive());
        time.advance(0.2);
        QCOMPARE(control.requests, 49);
        QVERIFY(!coordinator.isRetryLoopActive());
        // Still wanted: the claim stays until focus is no longer wanted.
        QVERIFY(coordinator.hasClaim());
        // Another second with an unchanged tally shows that no step is still scheduled after the
        // loop gives up.
        time.advance(1);
        QCOMPARE(control.requests, 49);
        // The next update starts a fresh loop.
        control.windowGrantsFocus = true;
        coordinator.sync(true);
        QVERIFY(control.focused);
        coordinator.sync(false);
    }

    void unfocusingRetiresThePendingSteps()
    {
        VirtualTime time;
        ScriptedControl control;
        control.windowGrantsFocus = false;
        IslandTextFocusCoordinator coordinator(time, true);
        coordinator.setTarget(&control);
        coordinator.sync(true);
        time.advance(0.05);
        // Read from the control, not written as a number, because the test is about no further
        // requests after this point and not about how many fit into 0.05 s.
        const int before = control.requests;
        coordinator.sync(false);
        QCOMPARE(IslandFirstResponderClaim::count(), 0);
        // The window would now grant focus, so a step left over from the retired loop would show
        // both in the tally and in focused.
        control.windowGrantsFocus = true;
        time.advance(1);
        QCOMPARE(control.requests, before);
        QVERIFY(!control.focused);
    }

    void stolenFocusIsTakenBackByTheRecheck()
    {
        VirtualTime time;
        ScriptedControl control;
        IslandTextFocusCoordinator coordinator(time, true);
        coordinator.setTarget(&control);
        coordinator.sync(true);
        control.focused = false; // another control took it within 48 ms
        // One millisecond past the 48 ms recheck. The two requests are the one made by sync(true)
        // and the one made by the recheck.
        time.advance(0.049);
        QVERIFY(control.focused);
        QCOMPARE(control.requests, 2);
        coordinator.sync(false);
    }

    void multilineWaitsForItsNextUpdate()
    {
        VirtualTime time;
        ScriptedControl control;
        control.singleLine = false;
        // The second argument matches the control's singleLine. Passing false here means no
        // select-all and no recheck, so a full second passes without the lost focus being taken
        // back until sync(true) is called again.
        IslandTextFocusCoordinator coordinator(time, false);
        coordinator.setTarget(&control);
        coordinator.sync(true);
        QCOMPARE(control.selections, 0);
        control.focused = false;
        time.advance(1);
        QVERIFY(!control.focused);
        coordinator.sync(true);
        QVERIFY(control.focused);
        coordinator.sync(false);
    }

    void attachingClaimsFocusOnceInAWindow()
    {
        VirtualTime time;
        ScriptedControl control;
        control.inWindow = false;
        IslandTextFocusCoordinator coordinator(time, true);
        coordinator.setTarget(&control);
        coordinator.sync(true);
        QCOMPARE(control.requests, 0); // outside a window the field counts as owning focus
        control.inWindow = true;
        // Now inside a window, ownsFocus() reports the real flag, which is false, so the retry
        // makes the request that sync(true) had no reason to make.
        coordinator.retryIfNeeded();
        QVERIFY(control.focused);
        coordinator.sync(false);
    }

    void twoFieldsHoldTwoClaimsAndTeardownReturnsThem()
    {
        VirtualTime time;
        ScriptedControl a, b;
        auto first = std::make_unique<IslandTextFocusCoordinator>(time, true);
        auto second = std::make_unique<IslandTextFocusCoordinator>(time, false);
        first->setTarget(&a);
        second->setTarget(&b);
        first->sync(true);
        second->sync(true);
        QCOMPARE(IslandFirstResponderClaim::count(), 2);
        first->sync(false);
        QCOMPARE(IslandFirstResponderClaim::count(), 1);
        // Destroyed while focus is still wanted, so its destructor has to give the claim back. The
        // first coordinator already returned its claim through sync(false), and destroying it
        // afterwards must not return it twice.
        second.reset();
        QCOMPARE(IslandFirstResponderClaim::count(), 0);
        first.reset();
        QCOMPARE(IslandFirstResponderClaim::count(), 0);
    }

    void tabKeysBecomeCommands_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("command"); // -1: none
        QTest::newRow("tab") << int(Qt::Key_Tab) << int(Qt::NoModifier) << int(IslandPlainTextCommand::MoveFocusForward);
        // Qt usually delivers Shift+Tab as Key_Backtab, but a plain Key_Tab with Shift can arrive
        // too, so both spellings must give the backward command.
        QTest::newRow("backtab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier)
                                 << int(IslandPlainTextCommand::MoveFocusBackward);
        QTest::newRow("shift tab") << int(Qt::Key_Tab) << int(Qt::ShiftModifier)
                                   << int(IslandPlainTextCommand::MoveFocusBackward);
        QTest::newRow("return") << int(Qt::Key_Return) << int(Qt::NoModifier) << -1;
        QTest::newRow("escape") << int(Qt::Key_Escape) << int(Qt::NoModifier) << -1;
    }
    void tabKeysBecomeCommands()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, command);
        const auto result = IslandPlainTextCommandPolicy::command(key, Qt::KeyboardModifiers(modifiers));
        // An empty result is mapped to -1, the value the rows use for keys that the policy leaves
        // to the text field.
        QCOMPARE(result ? int(*result) : -1, command);
    }
};

// No GUI application is needed, since the control is scripted and the clock is virtual.
QTEST_GUILESS_MAIN(TestIslandFocusClaim)
#include "tst_islandfocusclaim.moc"
