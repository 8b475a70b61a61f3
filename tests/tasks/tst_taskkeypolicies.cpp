// The Tasks tab's key rules (one table: modifiers, Escape, text editing, the list keys, delete,
// the configurable complete and snooze keys) and the quick-add chord's hold on the Alt layer.
#include "core/PanelKeyEvent.h"
#include "features/tasks/QuickAddChordDismissPolicy.h"
#include "features/tasks/TasksKeyboardAction.h"

#include <QtTest>

// Both types travel through test columns as Qt meta-types. The declarations must stand at global
// scope, outside the anonymous namespace below.
Q_DECLARE_METATYPE(std::optional<TasksKeyboardAction>)
Q_DECLARE_METATYPE(TasksKeyboardAction::State)

namespace {
using Kind = TasksKeyboardAction::Kind;
using State = TasksKeyboardAction::State;

// Returns an optional rather than the bare action because the expected column holds optionals, and
// a row value must match its column's type exactly.
std::optional<TasksKeyboardAction> action(Kind kind) { return TasksKeyboardAction::of(kind); }
// The expected result of a key that the table leaves alone.
const std::optional<TasksKeyboardAction> none;

// The starting point of the states in resolve_data: a list that can be navigated, a task to act
// on, and the two configurable keys in the form that normalizedShortcut yields. Changing a value
// here changes the meaning of most rows.
State listState()
{
    State state;
    state.canNavigateList = true;
    state.hasActionableTask = true;
    state.completeShortcut = QStringLiteral("↩");
    state.snoozeShortcut = QStringLiteral("S");
    return state;
}
} // namespace

class TestTaskKeyPolicies : public QObject {
    Q_OBJECT

private slots:
    void resolve_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<State>("state");
        QTest::addColumn<std::optional<TasksKeyboardAction>>("expected");
        const Qt::KeyboardModifiers plain;
        const State list = listState();

        // Each state below is a copy of an earlier one with few changes, so a row that differs
        // from its neighbour in result shows which field decided it.
        State searching = list;
        searching.isSearchActive = true;
        State searchFocused = searching;
        searchFocused.isSearchFocused = true;
        State detail = list;
        detail.canNavigateList = false;
        detail.isDetailVisible = true;
        State create = list;
        create.canNavigateList = false;
        create.isCreateVisible = true;
        State editing = list;
        editing.isTextEditing = true;
        // Has text editing, a query and a detail all at once, to show which of them Escape answers
        // to.
        State editingWithQuery = editing;
        editingWithQuery.isSearchActive = true;
        editingWithQuery.isDetailVisible = true;
        State noTask = list;
        noTask.hasActionableTask = false;
        // Built on noTask, so Space is the configured complete key while there is nothing to
        // complete.
        State spaceCompletes = noTask;
        spaceCompletes.completeShortcut = QStringLiteral("Space");
        // The Return settings are tried on a detail because on the list Return opens the detail
        // and would hide whether the setting matched.
        State lowerReturn = detail;
        lowerReturn.completeShortcut = QStringLiteral("⌘return");
        State commandReturn = detail;
        commandReturn.completeShortcut = QStringLiteral("⌘Return");
        State lowerSnooze = list;
        lowerSnooze.snoozeShortcut = QStringLiteral(" s\n");
        // 1 << 20 is 1,048,576 letters. Even after normalizedShortcut cuts the text, what remains
        // is a run of S and not the single S that would match.
        State hugeSetting = list;
        hugeSetting.snoozeShortcut = QString(1 << 20, QLatin1Char('S'));
        // The hexadecimal escape ends before the S only because S is not a hexadecimal digit. A
        // letter from A to F in its place would be read as part of the escape.
        State controlCharacters = list;
        controlCharacters.snoozeShortcut = QStringLiteral("\x01S\x02");
        State emoji = list;
        emoji.snoozeShortcut = QStringLiteral("😀");
        State empty = detail;
        empty.completeShortcut = QString();
        empty.snoozeShortcut = QString();

        QTest::newRow("any modifier: none") << int(PanelKeyCode::DownArrow) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                            << list << none;
        // Uses the state in which plain Escape dismisses the search, so the held Ctrl alone
        // accounts for the missing action.
        QTest::newRow("Ctrl+Escape: none") << int(PanelKeyCode::Escape) << Qt::KeyboardModifiers(Qt::ControlModifier)
                                           << searching << none;
        QTest::newRow("Escape with a search: dismiss it") << int(PanelKeyCode::Escape) << plain << searching
                                                          << action(Kind::DismissSearch);
        QTest::newRow("Escape on a detail: close it") << int(PanelKeyCode::Escape) << plain << detail
                                                      << action(Kind::CloseDetail);
        QTest::newRow("Escape in the composer: close it") << int(PanelKeyCode::Escape) << plain << create
                                                          << action(Kind::CloseCreate);
        QTest::newRow("Escape on the list: none") << int(PanelKeyCode::Escape) << plain << list << none;
        // Escape is decided before the rule that leaves keys to a text field, and the search goes
        // before the detail: both are present here, and only the search is dismissed. A second
        // Escape would then be free to close the detail.
        QTest::newRow("Escape while editing still counts") << int(PanelKeyCode::Escape) << plain << editingWithQuery
                                                           << action(Kind::DismissSearch);
        // The same key and modifiers move the selection in the plain list state further down; only
        // isTextEditing differs.
        QTest::newRow("editing: arrows go to the field") << int(PanelKeyCode::DownArrow) << plain << editing << none;
        QTest::newRow("focused search: Return goes to it") << int(PanelKeyCode::Return) << plain << searchFocused << none;
        QTest::newRow("slash on the list: focus the search") << int(PanelKeyCode::Slash) << plain << list
                                                             << action(Kind::FocusSearch);
        QTest::newRow("slash on a detail: none") << int(PanelKeyCode::Slash) << plain << detail << none;
        // Return has two meanings. On the list it opens the detail, although the complete key is
        // also set to Return; on a detail, where the list cannot be navigated, it reaches the
        // comparison with the complete key.
        QTest::newRow("Return on the list: open the detail") << int(PanelKeyCode::Return) << plain << list
                                                             << action(Kind::OpenDetail);
        QTest::newRow("Return on a detail matches the complete key") << int(PanelKeyCode::Return) << plain << detail
                                                                     << action(Kind::Complete);
        // Keypad Enter has its own code but matches the same setting as Return.
        QTest::newRow("keypad Enter on a detail also") << int(PanelKeyCode::KeypadEnter) << plain << detail
                                                       << action(Kind::Complete);
        // Space completes on the list although the complete key in this state is Return, so it is
        // a fixed list key and not a configured one.
        QTest::newRow("Space with a task: complete") << int(PanelKeyCode::Space) << plain << list
                                                     << action(Kind::Complete);
        // Without a task neither way to complete applies: not the fixed Space of the list, and not
        // the configured key that is also Space.
        QTest::newRow("Space without a task: none, even as the complete key")
            << int(PanelKeyCode::Space) << plain << spaceCompletes << none;
        // The sign gives the direction: -1 for Left and Up, 1 for Right and Down. The horizontal
        // arrows carry it in moveFilter, the vertical ones in moveSelection.
        QTest::newRow("Left: previous filter") << int(PanelKeyCode::LeftArrow) << plain << list
                                               << std::optional(TasksKeyboardAction::moveFilter(-1));
        QTest::newRow("Right: next filter") << int(PanelKeyCode::RightArrow) << plain << list
                                            << std::optional(TasksKeyboardAction::moveFilter(1));
        QTest::newRow("Down: next task") << int(PanelKeyCode::DownArrow) << plain << list
                                         << std::optional(TasksKeyboardAction::moveSelection(1));
        QTest::newRow("Up: previous task") << int(PanelKeyCode::UpArrow) << plain << list
                                           << std::optional(TasksKeyboardAction::moveSelection(-1));
        QTest::newRow("1: Today") << int(PanelKeyCode::Digit1) << plain << list
                                  << std::optional(TasksKeyboardAction::selectFilter(QuickTaskFilter::Today));
        QTest::newRow("3: Completed") << int(PanelKeyCode::Digit3) << plain << list
                                      << std::optional(TasksKeyboardAction::selectFilter(QuickTaskFilter::Completed));
        // Only digits that stand for a filter act; 4 is past them and falls through to no action
        // even with a task present.
        QTest::newRow("4: no filter, no task key") << int(PanelKeyCode::Digit4) << plain << list << none;
        QTest::newRow("arrows on a detail: none") << int(PanelKeyCode::DownArrow) << plain << detail << none;
        QTest::newRow("Delete: delete") << int(PanelKeyCode::Delete) << plain << list << action(Kind::Delete);
        // Delete does not need a navigable list: the detail state has canNavigateList off and
        // still gets the action.
        QTest::newRow("Forward Delete: delete") << int(PanelKeyCode::ForwardDelete) << plain << detail
                                                << action(Kind::Delete);
        QTest::newRow("Delete without a task: none") << int(PanelKeyCode::Delete) << plain << noTask << none;
        // A query blocks Delete even when the search field is not focused, since searching sets
        // only isSearchActive and keeps its task.
        QTest::newRow("Delete with a query: none") << int(PanelKeyCode::Delete) << plain << searching << none;
        QTest::newRow("S: snooze") << int(PanelKeyCode::S) << plain << list << action(Kind::Snooze);
        QTest::newRow("S without a task: none") << int(PanelKeyCode::S) << plain << noTask << none;
        // The setting is space, s, line break. Trimmed and put in upper case it becomes S, the
        // same as the default.
        QTest::newRow("a lower-case snooze setting with white space") << int(PanelKeyCode::S) << plain << lowerSnooze
                                                                      << action(Kind::Snooze);
        // The lower-case word ends up as RETURN instead of the Return symbol, so it equals no
        // key's name; the next row differs only in its capital R and completes.
        QTest::newRow("the word return in lower case matches nothing")
            << int(PanelKeyCode::Return) << plain << lowerReturn << none;
        QTest::newRow("Command sign and Return match Return") << int(PanelKeyCode::Return) << plain << commandReturn
                                                              << action(Kind::Complete);
        QTest::newRow("a megabyte setting matches nothing") << int(PanelKeyCode::S) << plain << hugeSetting << none;
        // Control characters at the ends are not dropped the way white space is, so the S between
        // them does not match.
        QTest::newRow("control characters match nothing") << int(PanelKeyCode::S) << plain << controlCharacters << none;
        QTest::newRow("an emoji matches nothing") << int(PanelKeyCode::S) << plain << emoji << none;
        QTest::newRow("empty settings match nothing") << int(PanelKeyCode::Return) << plain << empty << none;
        QTest::newRow("a key without a name") << int(PanelKeyCode::Q) << plain << list << none;
        QTest::newRow("an unknown key") << int(PanelKeyEvent::unknownKeyCode) << plain << list << none;
    }

    void resolve()
    {
        QFETCH(int, code);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(State, state);
        QFETCH(std::optional<TasksKeyboardAction>, expected);
        // Compares whole optionals, so a row fails both on a wrong action and on an action where
        // none is expected, and a filter or selection step is checked with its direction.
        QCOMPARE(TasksKeyboardAction::resolve(quint16(code), modifiers, state), expected);
    }

    void normalizedShortcut_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("normalized");
        // The Command sign is dropped and the word Return becomes its symbol, so the result can be
        // compared with the name of a pressed key.
        QTest::newRow("Command sign and Return") << QStringLiteral("⌘Return") << QStringLiteral("↩");
        QTest::newRow("lower case letter") << QStringLiteral("s") << QStringLiteral("S");
        // The word is replaced with regard to case, and before the text is put in upper case. Were
        // the order turned round, Return itself would already be RETURN and the row above would
        // fail.
        QTest::newRow("lower-case word is not replaced") << QStringLiteral("return") << QStringLiteral("RETURN");
        QTest::newRow("white space and line breaks") << QStringLiteral(" \tt\n") << QStringLiteral("T");
        QTest::newRow("the Return symbol stays") << QStringLiteral("↩") << QStringLiteral("↩");
        QTest::newRow("empty") << QString() << QString();
        // Ten letters over the bound are lost, and exactly shortcutSettingBound letters come back
        // in upper case. Using the constant keeps the row right if the bound changes.
        QTest::newRow("a long text is cut first")
            << QString(TasksKeyboardAction::shortcutSettingBound + 10, QLatin1Char('a'))
            << QString(TasksKeyboardAction::shortcutSettingBound, QLatin1Char('A'));
    }

    void normalizedShortcut()
    {
        QFETCH(QString, setting);
        QFETCH(QString, normalized);
        QCOMPARE(TasksKeyboardAction::normalizedShortcut(setting), normalized);
    }

    void unmodifiedListNavigation_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("allowed");
        const Qt::KeyboardModifiers plain;
        QTest::newRow("Return") << int(PanelKeyCode::Return) << plain << true;
        QTest::newRow("Space") << int(PanelKeyCode::Space) << plain << true;
        QTest::newRow("Up") << int(PanelKeyCode::UpArrow) << plain << true;
        QTest::newRow("digit 2") << int(PanelKeyCode::Digit2) << plain << true;
        // The digits stop at the same place as in resolve: 4 selects no filter, so it is not
        // allowed here either.
        QTest::newRow("digit 4") << int(PanelKeyCode::Digit4) << plain << false;
        // Keypad Enter is refused here, although resolve accepts it as the complete key on a
        // detail. The two functions do not cover the same set of keys.
        QTest::newRow("keypad Enter") << int(PanelKeyCode::KeypadEnter) << plain << false;
        QTest::newRow("Shift+Down") << int(PanelKeyCode::DownArrow) << Qt::KeyboardModifiers(Qt::ShiftModifier) << false;
        QTest::newRow("Super+1") << int(PanelKeyCode::Digit1) << Qt::KeyboardModifiers(Qt::MetaModifier) << false;
        // The keypad flag says where a key sits and is not a held modifier, so it must not block
        // Return the way Shift or Super blocks the other rows.
        QTest::newRow("keypad flag does not count") << int(PanelKeyCode::Return)
                                                    << Qt::KeyboardModifiers(Qt::KeypadModifier) << true;
    }

    void unmodifiedListNavigation()
    {
        QFETCH(int, code);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, allowed);
        QCOMPARE(TasksKeyboardAction::allowsUnmodifiedListNavigation(quint16(code), modifiers), allowed);
    }

    void quickAddChordDismissal_data()
    {
        QTest::addColumn<double>("now");
        QTest::addColumn<double>("until");
        QTest::addColumn<bool>("session");
        QTest::addColumn<bool>("suppress");
        // A running session suppresses the dismissal by itself: the time 0.0 is long past at 10.0
        // and the answer is still true.
        QTest::newRow("a session runs") << 10.0 << 0.0 << true << true;
        QTest::newRow("before the time") << 10.0 << 10.5 << false << true;
        // The end is exclusive. At 10.5 against 10.5 the hold is already over, so the comparison
        // has to be a strict less-than.
        QTest::newRow("at the time") << 10.5 << 10.5 << false << false;
        QTest::newRow("after it, no session") << 11.0 << 10.5 << false << false;
    }

    void quickAddChordDismissal()
    {
        QFETCH(double, now);
        QFETCH(double, until);
        QFETCH(bool, session);
        QFETCH(bool, suppress);
        QCOMPARE(QuickAddChordDismissPolicy::shouldSuppressOptionDismiss(now, until, session), suppress);
    }
};

// The guiless main creates only a QCoreApplication, so these rules are tested without a display.
QTEST_GUILESS_MAIN(TestTaskKeyPolicies)
#include "tst_taskkeypolicies.moc"
