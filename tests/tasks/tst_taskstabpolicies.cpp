/*
 * Checks the Tasks tab's small value rules with table-driven Qt tests: stepping round the due
 * presets, the delays and motion values with and without reduced motion, the detail's backdrop
 * colour, and what each list key does. Most tests come as a pair, in which the _data function
 * fills rows and its partner fetches them and compares one or more policy results. The policies
 * are called without an object and the test class has no fields, so the rows can be read and
 * changed one at a time.
 */
#include "features/tasks/LiveTaskDetailTransition.h"
#include "features/tasks/QuickTaskCompletionAnimationPolicy.h"
#include "features/tasks/QuickTaskDuePresetPillPolicy.h"
#include "features/tasks/QuickTaskListKeyPolicy.h"
#include "features/tasks/TaskDetailPanelTransition.h"

#include <QtTest>
#include <limits>

using P = QuickTaskDuePreset;
using K = QuickTaskListKeyPolicy;

// The action is a test column below and so must be known to Qt's meta-type system.
Q_DECLARE_METATYPE(K::Action)

class TasksTabPoliciesTest : public QObject {
    Q_OBJECT
private slots:
    void neighboringPresetWraps_data()
    {
        QTest::addColumn<QuickTaskDuePreset>("from");
        // A 64-bit step lets the last two rows try the extremes of the type; the literals need
        // their LL suffix to match the column.
        QTest::addColumn<qlonglong>("delta");
        QTest::addColumn<QuickTaskDuePreset>("to");
        // The presets form a ring of six: twenty minutes at index 0, one hour at 1, and tomorrow,
        // none and custom at 3, 4 and 5. One step back from 0 therefore gives 5.
        QTest::newRow("20m back") << P::TwentyMinutes << -1LL << P::Custom;
        QTest::newRow("custom on") << P::Custom << 1LL << P::TwentyMinutes;
        QTest::newRow("tomorrow on") << P::Tomorrow << 1LL << P::None;
        QTest::newRow("none on") << P::None << 1LL << P::Custom;
        QTest::newRow("none back") << P::None << -1LL << P::Tomorrow;
        QTest::newRow("six") << P::OneHour << 6LL << P::OneHour;
        QTest::newRow("minus six") << P::OneHour << -6LL << P::OneHour;
        // More than one full turn backwards: -7 is one turn and one step, which again ends on
        // custom.
        QTest::newRow("minus seven") << P::TwentyMinutes << -7LL << P::Custom;
        // The largest value is 2^63 - 1, which leaves 1 when divided by 6, so the step from index
        // 0 ends on one hour. The step has to be reduced to the ring before it is used as an
        // index.
        QTest::newRow("huge") << P::TwentyMinutes << std::numeric_limits<qlonglong>::max() << P::OneHour;
        // The lowest value, -2^63, leaves -2 in C++ division by 6. Adding 6 gives index 4, none.
        // Taking its absolute value first would overflow, so the remainder has to come before any
        // change of sign.
        QTest::newRow("most negative") << P::TwentyMinutes << std::numeric_limits<qlonglong>::min() << P::None;
    }
    void neighboringPresetWraps()
    {
        QFETCH(QuickTaskDuePreset, from);
        QFETCH(qlonglong, delta);
        QFETCH(QuickTaskDuePreset, to);
        QCOMPARE(QuickTaskDuePresetPillPolicy::neighboringPreset(from, delta), to);
    }

    // The transition, animation and delay values of the Tasks tab and the Live detail.
    void motionValues_data()
    {
        QTest::addColumn<bool>("reduceMotion");
        QTest::addColumn<int>("listReturn");
        QTest::addColumn<int>("liveReveal");
        // This column is in seconds while the other delays are in milliseconds: 0.16 is 160 ms,
        // inside the 180 ms before the list returns, and with reduced motion 0.12 equals the 120
        // ms exactly.
        QTest::addColumn<double>("fadeOut");
        QTest::addColumn<int>("exit");
        QTest::addColumn<int>("reopen");
        QTest::newRow("normal") << false << 180 << 180 << 0.16 << 320 << 180;
        // The two list delays are alike in the normal row, so only this row, with 120 against 100,
        // would notice them being swapped.
        QTest::newRow("reduce motion") << true << 120 << 100 << 0.12 << 100 << 48;
    }
    void motionValues()
    {
        QFETCH(bool, reduceMotion);
        QFETCH(int, listReturn);
        QFETCH(int, liveReveal);
        QFETCH(double, fadeOut);
        QFETCH(int, exit);
        QFETCH(int, reopen);
        QCOMPARE(TaskDetailPanelTransition::listNavigationDeferMilliseconds(reduceMotion), listReturn);
        QCOMPARE(LiveTaskDetailTransition::listRevealDeferMilliseconds(reduceMotion), liveReveal);
        QCOMPARE(TaskDetailPanelTransition::fadeOutSeconds(reduceMotion), fadeOut);
        QCOMPARE(QuickTaskCompletionAnimationPolicy::exitDelayMilliseconds(reduceMotion), exit);
        QCOMPARE(QuickTaskCompletionAnimationPolicy::reopenDelayMilliseconds(reduceMotion), reopen);
        const auto live = LiveTaskDetailTransition::transition(reduceMotion);
        // With reduced motion nothing moves or grows: no spring, a scale of 1.0 and an offset of
        // 0.
        QCOMPARE(live.usesSpring, !reduceMotion);
        QCOMPARE(live.insertionScale, reduceMotion ? 1.0 : 0.985);
        QCOMPARE(live.removalOffsetY, reduceMotion ? 0.0 : -3.0);
    }

    void detailBackdropIsTheDocumentedColour()
    {
        const QColor c = TaskDetailPanelTransition::backdropColor();
        // QColor stores channels as rounded integers, so the test compares thousandths. They are
        // still fine enough to notice a colour built from 8-bit channels: 0.040 would become
        // 10/255, which rounds to 39.
        QCOMPARE(qRound(c.redF() * 1000), 40);
        QCOMPARE(qRound(c.greenF() * 1000), 45);
        QCOMPARE(qRound(c.blueF() * 1000), 55);
    }

    // The list's keys: repeats, a covered list, a focused search field and held modifiers are
    // not the list's; Space needs a task to act on.
    void listKeys_data()
    {
        QTest::addColumn<int>("key");
        // Modifiers are passed as an int here, so rows have to convert the Qt flags explicitly.
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<bool>("surfaceActive");
        QTest::addColumn<bool>("searchFocused");
        QTest::addColumn<bool>("hasTask");
        QTest::addColumn<K::Action>("action");
        QTest::newRow("up") << int(Qt::Key_Up) << 0 << false << true << false << true << K::Action::MoveSelectionUp;
        QTest::newRow("down") << int(Qt::Key_Down) << 0 << false << true << false << true << K::Action::MoveSelectionDown;
        QTest::newRow("left") << int(Qt::Key_Left) << 0 << false << true << false << true << K::Action::PreviousFilter;
        QTest::newRow("right") << int(Qt::Key_Right) << 0 << false << true << false << true << K::Action::NextFilter;
        QTest::newRow("return") << int(Qt::Key_Return) << 0 << false << true << false << true << K::Action::OpenDetail;
        // The keypad flag comes with this key and is not a held modifier, so it does not make the
        // list ignore Enter.
        QTest::newRow("enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false << true << false << true << K::Action::OpenDetail;
        QTest::newRow("space") << int(Qt::Key_Space) << 0 << false << true << false << true << K::Action::ToggleCompletion;
        // Only completion is tied to a task here; the row differs from the one above in that
        // single value.
        QTest::newRow("space, no task") << int(Qt::Key_Space) << 0 << false << true << false << false << K::Action::Ignore;
        // From here to the super row, each case takes a key that works above and changes one
        // condition, so the Ignore can only come from that condition.
        QTest::newRow("repeat") << int(Qt::Key_Down) << 0 << true << true << false << true << K::Action::Ignore;
        QTest::newRow("covered") << int(Qt::Key_Down) << 0 << false << false << false << true << K::Action::Ignore;
        QTest::newRow("search") << int(Qt::Key_Space) << 0 << false << true << true << true << K::Action::Ignore;
        QTest::newRow("shift") << int(Qt::Key_Up) << int(Qt::ShiftModifier) << false << true << false << true << K::Action::Ignore;
        QTest::newRow("ctrl") << int(Qt::Key_Return) << int(Qt::ControlModifier) << false << true << false << true << K::Action::Ignore;
        QTest::newRow("alt") << int(Qt::Key_Space) << int(Qt::AltModifier) << false << true << false << true << K::Action::Ignore;
        QTest::newRow("super") << int(Qt::Key_Left) << int(Qt::MetaModifier) << false << true << false << true << K::Action::Ignore;
        // A key outside the list's set is ignored even when every other condition is met.
        QTest::newRow("other") << int(Qt::Key_X) << 0 << false << true << false << true << K::Action::Ignore;
    }
    void listKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, repeat);
        QFETCH(bool, surfaceActive);
        QFETCH(bool, searchFocused);
        QFETCH(bool, hasTask);
        QFETCH(K::Action, action);
        QCOMPARE(K::action(key, modifiers, repeat, surfaceActive, searchFocused, hasTask), action);
    }
};

QTEST_GUILESS_MAIN(TasksTabPoliciesTest)
#include "tst_taskstabpolicies.moc"
