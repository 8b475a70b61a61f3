/*
 * Drives the state behind the task-creation composer and checks its focus moves, due presets,
 * placeholder timing and text limits. Each test builds a Composer, which joins a
 * TaskCreateViewState to a QuickTaskStore and a clock moved by hand, shows it with appear(), then
 * acts on the state or the store and reads back the result. Focus makes a round trip: the state
 * emits a raw focus string, the host lambda writes it into the store, and tests compare both
 * sides. Keyboard actions arrive either straight at the state or as a request left in the store,
 * which the state takes out when it runs it.
 */
#include "../tasks/TaskStoreFixture.h"
#include "features/tasks/QuickTaskTextPolicy.h"
#include "views/TaskCreateViewState.h"

#include <QSignalSpy>
#include <QtTest>

using Focus = TaskCreateComposerFocus;
using Action = TaskCreateComposerKeyboardAction;
using Preset = QuickTaskDuePreset;

namespace {
// The composer over a real store on virtual time, with a host that records its callbacks and
// keeps the store's focus as the Tasks tab does.
struct Composer {
    // Declared before `state` and so destroyed after it: the state is handed a pointer to this
    // fixture's clock.
    TaskStoreFixture f;
    QuickTaskStore* store = nullptr;
    std::unique_ptr<TaskCreateViewState> state;
    // Counts since the last focusOn(); the three counters below run from construction.
    int focusReports = 0;
    int cancels = 0;
    int creates = 0;
    int draftChanges = 0;

    // Stops short of appear(), so a test can still set a preset, queue an action or raise the
    // handoff flag before the composer shows.
    explicit Composer(bool reduceMotion = false)
    {
        store = &f.make();
        store->composer().setTaskCreateOpen(true);
        state = std::make_unique<TaskCreateViewState>();
        state->setScheduler(&f.time);
        state->setReduceMotion(reduceMotion);
        state->setStore(store);
        // The lambdas capture `this`, so a Composer has to stay at the address where it was built.
        QObject::connect(state.get(), &TaskCreateViewState::composerFocusChangeRequested, [this](const QString& raw) {
            ++focusReports;
            // The parsed value is dereferenced without a test, which relies on the state emitting
            // raw values that fromRawValue() knows.
            store->composer().setCreateComposerFocus(*TaskCreateComposerFocuses::fromRawValue(raw));
        });
        QObject::connect(state.get(), &TaskCreateViewState::cancelRequested, [this] { ++cancels; });
        QObject::connect(state.get(), &TaskCreateViewState::createRequested, [this] { ++creates; });
        QObject::connect(state.get(), &TaskCreateViewState::draftChanged, [this] { ++draftChanges; });
    }
    void appear() { state->appear(); }
    // Puts the composer's focus on `focus` as a key would, then forgets the reports so far.
    void focusOn(Focus focus)
    {
        // With no default case, a compiler that warns about unhandled enum values points here when
        // a focus is added.
        switch (focus) {
        case Focus::Title:
            state->applyComposerKeyboardAction(Action::FocusTitle);
            break;
        case Focus::Notes:
            state->applyComposerKeyboardAction(Action::FocusNotes);
            break;
        case Focus::Due:
            state->applyComposerKeyboardAction(Action::FocusDue);
            break;
        case Focus::CustomDate:
            state->applyComposerKeyboardAction(Action::FocusCustomDate);
            break;
        case Focus::CustomTime:
            state->applyComposerKeyboardAction(Action::FocusCustomTime);
            break;
        }
        // The setup move is itself reported: going from the title to the notes counts one, so the
        // row "notes, focusDue" would read 2 instead of 1 without this reset.
        focusReports = 0;
    }
    // Takes the way through the store's pending slot, unlike applyComposerKeyboardAction(), which
    // hands the action to the state directly.
    void request(Action action) { store->composer().requestCreateComposerKeyboardAction(action); }
    Focus storedFocus() const { return store->composer().createComposerFocus(); }
    // The clock counts in seconds; dividing by 1000.0 and not 1000 keeps 379 ms as 0.379 instead
    // of cutting it to 0.
    void advanceMs(int ms) { f.time.advance(ms / 1000.0); }
};
} // namespace

// Qt Test runs the private slots. A slot ending in _data fills a table for the slot named without
// that ending, which then runs once per row with a fresh Composer.
class TaskCreateViewStateTest : public QObject {
    Q_OBJECT
private slots:
    // Every action from each focus: the focus afterwards, the field flags, the host's callbacks.
    void keyboardActionsMoveTheFocusAndReachTheHost_data()
    {
        QTest::addColumn<Focus>("from");
        QTest::addColumn<Action>("action");
        QTest::addColumn<Focus>("focus");
        // The two flags cover the text fields; with the focus on the due row, the custom date or
        // the custom time, both are false.
        QTest::addColumn<bool>("titleFocused");
        QTest::addColumn<bool>("notesFocused");
        QTest::addColumn<int>("focusReports");
        QTest::addColumn<int>("creates");
        QTest::addColumn<int>("cancels");
        QTest::newRow("title, focusNotes") << Focus::Title << Action::FocusNotes << Focus::Notes << false << true << 1 << 0 << 0;
        QTest::newRow("notes, focusDue") << Focus::Notes << Action::FocusDue << Focus::Due << false << false << 1 << 0 << 0;
        QTest::newRow("due, focusCustomDate") << Focus::Due << Action::FocusCustomDate << Focus::CustomDate << false << false << 1 << 0 << 0;
        QTest::newRow("customDate, focusCustomTime")
            << Focus::CustomDate << Action::FocusCustomTime << Focus::CustomTime << false << false << 1 << 0 << 0;
        QTest::newRow("customTime, focusTitle") << Focus::CustomTime << Action::FocusTitle << Focus::Title << true << false << 1 << 0 << 0;
        // Asking for the focus already held gives no report, hence 0 in the focusReports column.
        QTest::newRow("title, focusTitle again") << Focus::Title << Action::FocusTitle << Focus::Title << true << false << 0 << 0 << 0;
        // Changing the preset by key pulls the focus to the due row. From the notes that is one
        // move and one report; from the due row, in the next row, it is none.
        QTest::newRow("notes, next preset") << Focus::Notes << Action::SelectNextDuePreset << Focus::Due << false << false << 1 << 0 << 0;
        QTest::newRow("due, previous preset") << Focus::Due << Action::SelectPreviousDuePreset << Focus::Due << false << false << 0 << 0 << 0;
        // Submit and Close reach the host without moving the focus, so the field flags stay as
        // they were.
        QTest::newRow("title, submit") << Focus::Title << Action::Submit << Focus::Title << true << false << 0 << 1 << 0;
        QTest::newRow("notes, close") << Focus::Notes << Action::Close << Focus::Notes << false << true << 0 << 0 << 1;
        QTest::newRow("notes, newline") << Focus::Notes << Action::InsertNewlineInNotes << Focus::Notes << false << true << 0 << 0 << 0;
    }
    void keyboardActionsMoveTheFocusAndReachTheHost()
    {
        QFETCH(Focus, from);
        QFETCH(Action, action);
        Composer c;
        c.appear();
        c.focusOn(from);
        c.state->applyComposerKeyboardAction(action);
        QTEST(c.state->activeComposerFocus(), "focus");
        // The same column checks state and store, so a focus change that fails to reach the store
        // fails here even when the state is right.
        QTEST(c.storedFocus(), "focus");
        QTEST(c.state->isTitleFocused(), "titleFocused");
        QTEST(c.state->isNotesFocused(), "notesFocused");
        QTEST(c.focusReports, "focusReports");
        QTEST(c.creates, "creates");
        QTEST(c.cancels, "cancels");
    }

    // Tab and Shift+Tab typed in the fields follow the composer's Tab table, Custom included.
    void fieldCommandsFollowTheTabTable_data()
    {
        QTest::addColumn<bool>("fromTitle");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<Preset>("preset");
        QTest::addColumn<Focus>("focus");
        QTest::newRow("title, Tab") << true << true << Preset::None << Focus::Notes;
        // Shift+Tab from the title goes round to the last stop. With a fixed preset that is the
        // due row; under Custom the date and time fields come after it, so the next row ends on
        // the custom time.
        QTest::newRow("title, Shift+Tab") << true << false << Preset::OneHour << Focus::Due;
        QTest::newRow("title, Shift+Tab under Custom") << true << false << Preset::Custom << Focus::CustomTime;
        // Even under Custom, Tab from the notes stops at the due row before the custom fields.
        QTest::newRow("notes, Tab") << false << true << Preset::Custom << Focus::Due;
        QTest::newRow("notes, Shift+Tab") << false << false << Preset::None << Focus::Title;
    }
    void fieldCommandsFollowTheTabTable()
    {
        QFETCH(bool, fromTitle);
        QFETCH(bool, forward);
        QFETCH(Preset, preset);
        Composer c;
        c.state->setDuePreset(preset);
        c.appear();
        c.focusOn(fromTitle ? Focus::Title : Focus::Notes);
        if (fromTitle)
            c.state->titleCommand(forward);
        else
            c.state->notesCommand(forward);
        QTEST(c.storedFocus(), "focus");
    }

    // The arrows on the due row wrap at both ends, keep the store's preset in step and leave the
    // focus on the due row.
    void cyclingThePresetWrapsAndKeepsTheDueFocus_data()
    {
        QTest::addColumn<Preset>("start");
        QTest::addColumn<int>("delta");
        QTest::addColumn<Preset>("result");
        // Together the rows fix both ends of the ring: 20m comes first, and Tomorrow, None, Custom
        // come last in that order.
        QTest::newRow("Custom, next wraps to 20m") << Preset::Custom << 1 << Preset::TwentyMinutes;
        QTest::newRow("20m, previous wraps to Custom") << Preset::TwentyMinutes << -1 << Preset::Custom;
        QTest::newRow("Custom, previous") << Preset::Custom << -1 << Preset::None;
        QTest::newRow("Tomorrow, next") << Preset::Tomorrow << 1 << Preset::None;
    }
    void cyclingThePresetWrapsAndKeepsTheDueFocus()
    {
        QFETCH(Preset, start);
        QFETCH(int, delta);
        Composer c;
        c.state->setDuePreset(start);
        c.appear();
        // Starts on the notes, so the Due focus checked below must come from cycling itself.
        c.focusOn(Focus::Notes);
        c.state->cycleDuePreset(delta);
        QTEST(c.state->duePreset(), "result");
        QTEST(c.store->composer().createComposerDuePreset(), "result");
        QCOMPARE(c.storedFocus(), Focus::Due);
        QCOMPARE(c.state->isNotesFocused(), false);
    }

    // A pill clicked with the mouse changes the preset, never the focus.
    void aPillClickKeepsTheFocus()
    {
        Composer c;
        c.appear();
        c.focusOn(Focus::Notes);
        // Takes the pill's text and leaves the focus alone, where cycleDuePreset() moves it to the
        // due row.
        c.state->choosePreset(QStringLiteral("Custom"));
        QCOMPARE(c.state->duePreset(), Preset::Custom);
        QCOMPARE(c.store->composer().createComposerDuePreset(), Preset::Custom);
        QCOMPARE(c.storedFocus(), Focus::Notes);
        QCOMPARE(c.focusReports, 0);
    }

    // A focus loss reported by the title while the composer still means the title is ignored.
    void aTitleFocusLossIsIgnoredWhileTheComposerMeansTheTitle_data()
    {
        QTest::addColumn<Focus>("stored");
        QTest::addColumn<bool>("titleFocusedAfter");
        QTest::newRow("store on title") << Focus::Title << true;
        QTest::newRow("store on due") << Focus::Due << false;
    }
    void aTitleFocusLossIsIgnoredWhileTheComposerMeansTheTitle()
    {
        QFETCH(Focus, stored);
        Composer c;
        c.appear();
        QCOMPARE(c.state->isTitleFocused(), true);
        // Moves the store's focus behind the state's back. The loss reported next is judged by it:
        // on Title the flag stays true, on Due it drops to false.
        c.store->composer().setCreateComposerFocus(stored);
        c.state->titleFocusChanged(false);
        QTEST(c.state->isTitleFocused(), "titleFocusedAfter");
    }

    // Each action takes effect once, wherever it comes from.
    void anActionRequestedBeforeTheComposerAppearsRunsOnceWhenItAppears()
    {
        Composer c;
        // Nothing is on screen yet, so the request waits in the store; appear() carries it out and
        // empties the slot.
        c.request(Action::FocusNotes);
        QCOMPARE(c.state->isNotesFocused(), false);
        c.appear();
        QCOMPARE(c.storedFocus(), Focus::Notes);
        QCOMPARE(c.store->composer().pendingCreateComposerKeyboardAction(), std::nullopt);
        // Appearing again finds the slot already empty.
        c.state->appear();
        QCOMPARE(c.creates, 0);
    }
    void anActionRequestedOnScreenRunsOnceAndLeavesNothingPending()
    {
        Composer c;
        c.appear();
        c.request(Action::Submit);
        // The count is right without moving the clock or running an event loop: the request is
        // carried out inside the call.
        QCOMPARE(c.creates, 1);
        QCOMPARE(c.store->composer().pendingCreateComposerKeyboardAction(), std::nullopt);
    }
    void aConsumedOrReplacedActionIsDropped()
    {
        Composer c;
        c.appear();
        // Passing true ties the action to the store's pending slot, so with an empty slot Submit
        // does not reach the host.
        c.state->handleComposerKeyboardAction(Action::Submit, true); // nothing pending
        QCOMPARE(c.creates, 0);
        c.store->composer().requestCreateComposerKeyboardAction(Action::Close);
        QCOMPARE(c.cancels, 1);
        // A copy of Close that arrives late finds nothing pending.
        c.state->handleComposerKeyboardAction(Action::Close, true);
        QCOMPARE(c.cancels, 1);
    }
    void everyActionIsDroppedWhileConfirming()
    {
        Composer c;
        c.appear();
        c.state->setConfirming(true);
        c.state->handleComposerKeyboardAction(Action::Submit, false);
        c.state->handleComposerKeyboardAction(Action::Close, false);
        // The counters never go down, so a sum of 0 means that neither callback ran.
        QCOMPARE(c.creates + c.cancels, 0);
    }

    // The title placeholder is held after the composer appears, then fades; typing or the notes
    // end the hold early.
    void thePlaceholderIsHeldThenFades_data()
    {
        QTest::addColumn<bool>("reduceMotion");
        QTest::addColumn<int>("holdMs");
        QTest::addColumn<double>("fade");
        QTest::newRow("normal") << false << 380 << 0.28;
        QTest::newRow("reduce motion") << true << 80 << 0.0;
    }
    void thePlaceholderIsHeldThenFades()
    {
        QFETCH(bool, reduceMotion);
        QFETCH(int, holdMs);
        Composer c(reduceMotion);
        c.appear();
        QCOMPARE(c.state->titlePlaceholderOpacity(), 1.0);
        // Checks both sides of the limit: at 379 ms the placeholder is still held, and the single
        // millisecond below brings it to 380 and ends the hold.
        c.advanceMs(holdMs - 1);
        QCOMPARE(c.state->holdsInitialTitlePlaceholder(), true);
        QCOMPARE(c.state->titlePlaceholderOpacity(), 1.0);
        c.advanceMs(1);
        QCOMPARE(c.state->holdsInitialTitlePlaceholder(), false);
        // The opacity is the target value and jumps to 0 at once; the fade length is a separate
        // number, 0.28 s or none under reduced motion.
        QCOMPARE(c.state->titlePlaceholderOpacity(), 0.0);
        QTEST(c.state->titlePlaceholderFadeSeconds(), "fade");
    }
    void typingOrTheNotesEndTheHoldEarly()
    {
        Composer typing;
        typing.appear();
        typing.state->setTitle(QStringLiteral("M"));
        QCOMPARE(typing.state->holdsInitialTitlePlaceholder(), false);
        QCOMPARE(typing.state->titlePlaceholderOpacity(), 0.0);

        // A second composer, because typing has already used up the first one's hold.
        Composer notes;
        notes.appear();
        notes.state->notesFocusChanged(true);
        QCOMPARE(notes.state->holdsInitialTitlePlaceholder(), false);
        // The empty title is no longer focused: its placeholder stays.
        QCOMPARE(notes.state->titlePlaceholderOpacity(), 1.0);
    }
    void aTitleOfSpacesHidesThePlaceholderButIsNoValidTitle()
    {
        Composer c;
        c.appear();
        // The placeholder goes by whether there is any text, validity by whether there is more
        // than blanks.
        c.state->setTitle(QStringLiteral("   "));
        QCOMPARE(c.state->titlePlaceholderOpacity(), 0.0);
        QCOMPARE(c.state->hasValidTitle(), false);
    }

    // The clamps keep whole user-perceived characters: a ZWJ family at the 48th and a flag at the
    // 49th; notes stop at 110.
    void theTextsAreClampedInGraphemeClusters()
    {
        Composer c;
        c.appear();
        const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
        const QString flag = QStringLiteral("\U0001F1E9\U0001F1EA");
        // 47 letters, 8 UTF-16 units of family and 4 of flag make 59 units but 49 characters.
        // Clamping to 48 keeps 55 units; counting units instead would cut through the first emoji
        // of the family.
        const QString title = QString(47, QLatin1Char('a')) + family + flag;
        c.state->setTitle(title);
        QCOMPARE(c.state->title(), QString(47, QLatin1Char('a')) + family);
        QCOMPARE(QuickTaskTextPolicy::characterCount(c.state->title()), 48);
        c.state->setNotes(QString(200, QLatin1Char('n')));
        QCOMPARE(c.state->notes(), QString(110, QLatin1Char('n')));
        // One announcement at least for each setter; the lower bound leaves room for more.
        QVERIFY(c.draftChanges >= 2);
    }

    void aNewlineIsAppendedAtTheEndOfTheNotes()
    {
        Composer c;
        c.appear();
        c.state->setNotes(QStringLiteral("first"));
        // The newline reaches the notes although the test never moves the focus there.
        c.request(Action::InsertNewlineInNotes);
        QCOMPARE(c.state->notes(), QStringLiteral("first\n"));
    }

    // The panel's title-focus request applies only while the composer means the title.
    void aTitleFocusRequestAppliesOnlyOnTheTitle()
    {
        Composer c;
        // Showing the composer leaves this flag up; the title-focus request below takes it down,
        // as the title still has the focus.
        c.store->composer().setCreateComposerNeedsPanelFocusHandoff(true);
        c.appear();
        QCOMPARE(c.store->composer().createComposerNeedsPanelFocusHandoff(), true);
        c.store->composer().requestCreateComposerTitleFocus();
        QCOMPARE(c.store->composer().createComposerNeedsPanelFocusHandoff(), false);
        c.focusOn(Focus::Due);
        c.store->composer().requestCreateComposerTitleFocus();
        QCOMPARE(c.storedFocus(), Focus::Due);
    }
};

// Runs on a QCoreApplication without a GUI, so nothing here may need a window. The .moc include
// below is needed because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TaskCreateViewStateTest)
#include "tst_taskcreateviewstate.moc"
