/*
 * Checks the task composer's rules with Qt Test: which keys it takes and what they do, how Tab
 * moves the focus, and a set of fixed names, delays, opacities and heights. A function ending in
 * _data fills a table, and Qt Test runs the function of the same name once for each row. QFETCH
 * finds a column by its name, so names and types have to agree in both functions. The test class
 * has no fields, so no row depends on an earlier one.
 */
#include "features/tasks/TaskCreateComposerFocusPolicy.h"
#include "features/tasks/TaskCreateComposerKeyboardPolicy.h"
#include "features/tasks/TaskCreateComposerLayoutBudget.h"
#include "features/tasks/TaskCreateConfirmationPolicy.h"
#include "features/tasks/TaskDetailLandingPolicy.h"

#include <QtTest>

using Policy = TaskCreateComposerKeyboardPolicy;
using Focus = TaskCreateComposerFocus;
using Action = TaskCreateComposerKeyboardAction;
using Preset = QuickTaskDuePreset;

// Test columns carry their values as Qt meta-types, so the optional action is declared at global
// scope ahead of its use in addColumn and QFETCH.
Q_DECLARE_METATYPE(std::optional<TaskCreateComposerKeyboardAction>)

class TaskComposerPoliciesTest : public QObject {
    Q_OBJECT
private slots:
    void keys_data()
    {
        // These are raw key codes, not Qt::Key values. As the row names show, 36 is Return, 76
        // keypad Enter, 48 Tab, 53 Escape, and 123 to 126 are Left, Right, Down and Up.
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<Focus>("focus");
        QTest::addColumn<bool>("validTitle");
        QTest::addColumn<Preset>("preset");
        // Interception and action are separate answers: a key can be taken and do nothing, or be
        // left alone although resolve names an action for it.
        QTest::addColumn<bool>("intercepted");
        QTest::addColumn<std::optional<Action>>("action");
        const Qt::KeyboardModifiers none;
        const std::optional<Action> nothing;
        // A value must have exactly its column's type, which is why actions are wrapped in
        // std::optional and single modifiers in Qt::KeyboardModifiers.
        QTest::newRow("Return submits") << 36 << none << Focus::Title << true << Preset::None << true << std::optional(Action::Submit);
        QTest::newRow("keypad Enter submits") << 76 << none << Focus::Due << true << Preset::None << true << std::optional(Action::Submit);
        // The blank title removes the action but not the interception; shouldInterceptKey is not
        // even told whether the title is valid.
        QTest::newRow("Return with a blank title") << 36 << none << Focus::Title << false << Preset::None << true << nothing;
        // Shift changes Return only by focus: with Notes focused it gives a new line, while the
        // next row still submits from the title.
        QTest::newRow("Shift-Return in notes") << 36 << Qt::KeyboardModifiers(Qt::ShiftModifier) << Focus::Notes << true << Preset::None << true
                                               << std::optional(Action::InsertNewlineInNotes);
        QTest::newRow("Shift-Return in title submits") << 36 << Qt::KeyboardModifiers(Qt::ShiftModifier) << Focus::Title << true << Preset::None
                                                       << true << std::optional(Action::Submit);
        // resolve answers Submit even with Ctrl held, so it does not screen this modifier out. A
        // caller has to ask shouldInterceptKey first and act only on true.
        QTest::newRow("Ctrl-Return not taken") << 36 << Qt::KeyboardModifiers(Qt::ControlModifier) << Focus::Title << true << Preset::None
                                               << false << std::optional(Action::Submit);
        QTest::newRow("keypad flag ignored") << 76 << Qt::KeyboardModifiers(Qt::KeypadModifier) << Focus::Title << true << Preset::None << true
                                             << std::optional(Action::Submit);
        QTest::newRow("Super-Tab not taken") << 48 << Qt::KeyboardModifiers(Qt::MetaModifier) << Focus::Title << true << Preset::None << false
                                             << std::optional(Action::FocusNotes);
        // Closing works with an invalid title, unlike submitting.
        QTest::newRow("Escape closes") << 53 << none << Focus::Notes << false << Preset::None << true << std::optional(Action::Close);
        QTest::newRow("Shift-Escape not taken") << 53 << Qt::KeyboardModifiers(Qt::ShiftModifier) << Focus::Notes << false << Preset::None
                                                << false << std::optional(Action::Close);
        QTest::newRow("arrow in the title") << 123 << none << Focus::Title << true << Preset::None << false << nothing;
        QTest::newRow("Left on due") << 123 << none << Focus::Due << true << Preset::None << true << std::optional(Action::SelectPreviousDuePreset);
        QTest::newRow("Up on due") << 126 << none << Focus::Due << true << Preset::None << true << std::optional(Action::SelectPreviousDuePreset);
        QTest::newRow("Down on due") << 125 << none << Focus::Due << true << Preset::None << true << std::optional(Action::SelectNextDuePreset);
        // Here resolve itself gives no action for the modified arrow, in contrast to the
        // Ctrl-Return row.
        QTest::newRow("Alt-Right on due") << 124 << Qt::KeyboardModifiers(Qt::AltModifier) << Focus::Due << true << Preset::None << false << nothing;
        QTest::newRow("a letter") << 0 << none << Focus::Title << true << Preset::None << false << nothing;
    }

    void keys()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(Focus, focus);
        QFETCH(bool, validTitle);
        QFETCH(Preset, preset);
        QFETCH(bool, intercepted);
        QFETCH(std::optional<Action>, action);
        // The column is an int so that plain literals fit it; the policy is given the code as
        // quint16.
        QCOMPARE(Policy::shouldInterceptKey(quint16(key), modifiers, focus), intercepted);
        QCOMPARE(Policy::resolve(quint16(key), modifiers, focus, validTitle, preset), action);
    }

    void tabOrder_data()
    {
        QTest::addColumn<Focus>("focus");
        QTest::addColumn<Preset>("preset");
        QTest::addColumn<Action>("tab");
        QTest::addColumn<Action>("shiftTab");
        // The rows form a ring: title, notes, due, then back to the title. The Custom preset puts
        // custom date and custom time between due and title, so Shift-Tab from the title lands on
        // due normally and on custom time with Custom. A new field needs both its neighbours' rows
        // changed.
        QTest::newRow("title") << Focus::Title << Preset::OneHour << Action::FocusNotes << Action::FocusDue;
        QTest::newRow("title, custom") << Focus::Title << Preset::Custom << Action::FocusNotes << Action::FocusCustomTime;
        QTest::newRow("notes") << Focus::Notes << Preset::None << Action::FocusDue << Action::FocusTitle;
        QTest::newRow("due") << Focus::Due << Preset::Tomorrow << Action::FocusTitle << Action::FocusNotes;
        QTest::newRow("due, custom") << Focus::Due << Preset::Custom << Action::FocusCustomDate << Action::FocusNotes;
        QTest::newRow("custom date") << Focus::CustomDate << Preset::Custom << Action::FocusCustomTime << Action::FocusDue;
        QTest::newRow("custom time") << Focus::CustomTime << Preset::Custom << Action::FocusTitle << Action::FocusCustomDate;
    }

    void tabOrder()
    {
        QFETCH(Focus, focus);
        QFETCH(Preset, preset);
        QFETCH(Action, tab);
        QFETCH(Action, shiftTab);
        QCOMPARE(Policy::tabAction(focus, preset, false), tab);
        QCOMPARE(Policy::tabAction(focus, preset, true), shiftTab);
    }

    void namesTimingsAndBudget()
    {
        QCOMPARE(TaskCreateComposerKeyboardActions::fromRawValue("submit"), std::optional(Action::Submit));
        // Raw names are matched with their case, so a capital S finds nothing.
        QVERIFY(!TaskCreateComposerKeyboardActions::fromRawValue("Submit"));
        // Goes through the whole list, so a new action whose name does not convert back to itself
        // fails here.
        for (Action a : TaskCreateComposerKeyboardActions::all)
            QCOMPARE(TaskCreateComposerKeyboardActions::fromRawValue(TaskCreateComposerKeyboardActions::rawValue(a)), std::optional(a));
        QCOMPARE(TaskCreateComposerFocuses::fromRawValue("customTime"), std::optional(Focus::CustomTime));

        QVERIFY(TaskCreateComposerFocusPolicy::shouldApplyTitleFocusHandoff(Focus::Title));
        QVERIFY(!TaskCreateComposerFocusPolicy::shouldApplyTitleFocusHandoff(Focus::Notes));
        QVERIFY(!TaskCreateComposerFocusPolicy::establishesTitleFocusOnComposerAppear(true, false));
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(TaskCreateComposerFocusPolicy::titleFocusAttemptDelaysMilliseconds(true, true, true), (QList<int>{48, 120}));
        QCOMPARE(TaskCreateComposerFocusPolicy::titleFocusAttemptDelaysMilliseconds(false, false, false), (QList<int>{0, 48}));

        for (bool reduce : {false, true})
            QCOMPARE(TaskCreateConfirmationPolicy::displayDurationMilliseconds(reduce),
                     reduce ? 160 : 660);
        QCOMPARE(TaskDetailLandingPolicy::focusRingOpacity(TaskDetailLandingSource::Keyboard), 0.52);
        QCOMPARE(TaskDetailLandingPolicy::focusRingOpacity(TaskDetailLandingSource::ListSelection), 0.28);

        // The boundary is inclusive: 315 is required with this flag, and the last check shows that
        // a height of exactly 315 does not scroll yet.
        QCOMPARE(TaskCreateComposerLayoutBudget::minimumRequiredHeight(true), 315.0);
        QVERIFY(TaskCreateComposerLayoutBudget::needsScroll(TaskCreateComposerLayoutBudget::defaultPanelContentHeight, true));
        QVERIFY(!TaskCreateComposerLayoutBudget::needsScroll(TaskCreateComposerLayoutBudget::defaultPanelContentHeight, false));
        QVERIFY(!TaskCreateComposerLayoutBudget::needsScroll(315, true));
    }
};

QTEST_GUILESS_MAIN(TaskComposerPoliciesTest)
#include "tst_taskcomposerpolicies.moc"
