/*
 * Pins the colours, opacities, sizes, scales and delays that the task list's style and policy
 * functions return, as exact values. The slots come in pairs: a _data slot fills a table, and Qt
 * Test runs the slot of the same name once for each of its rows, reading the columns through
 * QFETCH. The functions are called directly with plain values, with no store, view-model or clock,
 * and no pair leaves state behind for another.
 */
#include "components/IslandColor.h"
#include "components/IslandSystemColor.h"
#include "components/QuickTaskUrgencyChromeStyle.h"
#include "features/tasks/QuickTaskCompletionAnimationPolicy.h"
#include "views/QuickTaskRowAppearancePolicy.h"
#include "views/TasksTabStyle.h"

#include <QtTest>

using P = QuickTaskRowAppearancePolicy;
using C = IslandSystemColor;
using U = QuickTaskUrgency;

// Qt Test finds the slots and their _data partners by name through the meta-object. Renaming one
// of a pair without the other leaves the check without its table.
class TasksRowAppearanceTest : public QObject {
    Q_OBJECT
private slots:
    // The row's fill and outline: the first rule that holds, over the urgency tints.
    void rowColours_data()
    {
        // Values streamed into a row fill the columns in the order declared here. Four bools
        // follow one another, so swapping two still compiles and tests another state. QFETCH then
        // looks a column up by name and needs the same type.
        QTest::addColumn<QuickTaskUrgency>("urgency");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("hovered");
        QTest::addColumn<bool>("completing");
        QTest::addColumn<bool>("highlighted");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("outline");
        const QColor amber = QuickTaskUrgencyChromeStyle::dueSoonAccent();
        // Hovering strengthens a tint without changing its hue: for an overdue row the fill goes
        // from 0.045 to 0.08 and the outline from 0.16 to 0.28.
        QTest::newRow("overdue resting") << U::Overdue << false << false << false << false << C::withOpacity(C::orange(), 0.045)
                                         << C::withOpacity(C::orange(), 0.16);
        QTest::newRow("overdue hovered") << U::Overdue << false << true << false << false << C::withOpacity(C::orange(), 0.08)
                                         << C::withOpacity(C::orange(), 0.28);
        QTest::newRow("due soon resting") << U::DueSoon << false << false << false << false << C::withOpacity(amber, 0.04)
                                          << C::withOpacity(amber, 0.14);
        QTest::newRow("due soon hovered") << U::DueSoon << false << true << false << false << C::withOpacity(amber, 0.07)
                                          << C::withOpacity(amber, 0.24);
        QTest::newRow("due today resting") << U::DueToday << false << false << false << false << C::withOpacity(C::mint(), 0.025)
                                           << C::withOpacity(C::mint(), 0.08);
        QTest::newRow("due today hovered") << U::DueToday << false << true << false << false << C::withOpacity(C::mint(), 0.05)
                                           << C::withOpacity(C::mint(), 0.18);
        // An upcoming row has no tint of its own, so it is clear at rest and hover gives it
        // neutral white, the same as a completed row.
        QTest::newRow("upcoming resting") << U::Upcoming << false << false << false << false << C::clear() << C::clear();
        QTest::newRow("upcoming hovered") << U::Upcoming << false << true << false << false << C::whiteAt(0.06) << C::whiteAt(0.12);
        QTest::newRow("completed hovered") << U::Completed << false << true << false << false << C::whiteAt(0.06) << C::whiteAt(0.12);
        // Selection beats both hover and urgency: without it this row would be orange at 0.08 and
        // 0.28, as in "overdue hovered".
        QTest::newRow("selected and hovered") << U::Overdue << true << true << false << false << C::withOpacity(C::mint(), 0.10)
                                              << C::withOpacity(C::mint(), 0.30);
        // A highlight lifts the fill of a selected row from 0.10 to 0.14 but leaves its outline at
        // the selection's 0.30.
        QTest::newRow("selected and highlighted") << U::Upcoming << true << false << false << true << C::withOpacity(C::mint(), 0.14)
                                                  << C::withOpacity(C::mint(), 0.30);
        // Fill and outline are decided separately. Completing turns the fill mint, while the
        // outline stays the orange 0.16 of a resting overdue row.
        QTest::newRow("completing") << U::Overdue << false << false << true << false << C::withOpacity(C::mint(), 0.14)
                                    << C::withOpacity(C::orange(), 0.16);
    }
    void rowColours()
    {
        QFETCH(QuickTaskUrgency, urgency);
        QFETCH(bool, selected);
        QFETCH(bool, hovered);
        QFETCH(bool, completing);
        QFETCH(bool, highlighted);
        QFETCH(QColor, fill);
        QFETCH(QColor, outline);
        // The members are filled by position, so reordering RowState's bools would still compile
        // here and check the wrong states. The filter and the bool after it stay fixed, as this
        // table does not vary them.
        const P::RowState row{urgency, QuickTaskFilter::Today, false, selected, hovered, completing, highlighted};
        QCOMPARE(P::rowBackground(row), fill);
        QCOMPARE(P::rowBorder(row), outline);
    }

    void textColours_data()
    {
        QTest::addColumn<QuickTaskFilter>("filter");
        QTest::addColumn<bool>("archived");
        QTest::addColumn<QuickTaskUrgency>("urgency");
        QTest::addColumn<QColor>("title");
        QTest::addColumn<QColor>("accessory");
        QTest::newRow("today overdue") << QuickTaskFilter::Today << false << U::Overdue << IslandColor::textPrimary() << C::orange();
        QTest::newRow("today due today") << QuickTaskFilter::Today << false << U::DueToday << IslandColor::textPrimary()
                                         << C::withOpacity(C::mint(), 0.92);
        QTest::newRow("upcoming") << QuickTaskFilter::Upcoming << false << U::Upcoming << IslandColor::textPrimary()
                                  << IslandColor::textSecondary();
        QTest::newRow("completed") << QuickTaskFilter::Completed << false << U::Completed << IslandColor::textSecondary()
                                   << IslandColor::textSecondary();
        QTest::newRow("archived") << QuickTaskFilter::Completed << true << U::Completed << IslandColor::textTertiary()
                                  << IslandColor::textTertiary();
        // Archiving dims the text only under the Completed filter. Under Today an archived overdue
        // row keeps the primary title and orange accessory of "today overdue".
        QTest::newRow("archived outside completed") << QuickTaskFilter::Today << true << U::Overdue << IslandColor::textPrimary()
                                                    << C::orange();
    }
    void textColours()
    {
        QFETCH(QuickTaskFilter, filter);
        QFETCH(bool, archived);
        QFETCH(QuickTaskUrgency, urgency);
        QFETCH(QColor, title);
        QFETCH(QColor, accessory);
        P::RowState row;
        row.filter = filter;
        row.isArchived = archived;
        row.urgency = urgency;
        QCOMPARE(P::titleColor(row), title);
        QCOMPARE(P::accessoryColor(row), accessory);
    }

    void checkbox_data()
    {
        QTest::addColumn<bool>("record");
        QTest::addColumn<bool>("completed");
        QTest::addColumn<bool>("hovered");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("outline");
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("checkmark");
        QTest::newRow("open") << false << false << false << C::whiteAt(0) << C::whiteAt(0.24) << 2.0 << false;
        QTest::newRow("open hovered") << false << false << true << C::whiteAt(0.08) << C::whiteAt(0.48) << 2.0 << false;
        QTest::newRow("completed") << false << true << false << C::green() << C::withOpacity(C::green(), 0.9) << 2.0 << true;
        // The record style shows its checkmark whatever the completed flag says: the flag is false
        // here and true in the next row, and both expect the mark.
        QTest::newRow("record") << true << false << false << C::withOpacity(C::green(), 0.14) << C::withOpacity(C::green(), 0.28) << 1.0
                                << true;
        QTest::newRow("record hovered") << true << true << true << C::withOpacity(C::green(), 0.22) << C::withOpacity(C::green(), 0.42)
                                        << 1.0 << true;
    }
    void checkbox()
    {
        QFETCH(bool, record);
        QFETCH(bool, completed);
        QFETCH(bool, hovered);
        QFETCH(QColor, fill);
        QFETCH(QColor, outline);
        QFETCH(double, width);
        QFETCH(bool, checkmark);
        const auto look = P::checkbox(record ? P::CheckboxStyle::CompletedRecord : P::CheckboxStyle::Interactive, completed, hovered);
        // QColor equality compares the stored components, not the look, so two fully transparent
        // colours with different red, green or blue are unequal. The open box must therefore match
        // whiteAt(0) itself.
        QCOMPARE(look.fill, fill);
        QCOMPARE(look.outline, outline);
        QCOMPARE(look.outlineWidth, width);
        QCOMPARE(look.showsCheckmark, checkmark);
    }

    // The checkbox's scale and the waits of a completion, with and without Reduce Motion.
    void completionMotion_data()
    {
        QTest::addColumn<bool>("completing");
        QTest::addColumn<bool>("reopening");
        QTest::addColumn<bool>("reduceMotion");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("offset");
        QTest::newRow("idle") << false << false << false << 1.0 << 0.0;
        QTest::newRow("completing") << true << false << false << 1.12 << 18.0;
        QTest::newRow("reopening") << false << true << false << 0.92 << 0.0;
        // When both flags are up, completing wins: the scale is 1.12 rather than 0.92, and the row
        // still moves by 18.
        QTest::newRow("both") << true << true << false << 1.12 << 18.0;
        QTest::newRow("completing, reduce motion") << true << false << true << 1.0 << 0.0;
        QTest::newRow("reopening, reduce motion") << false << true << true << 1.0 << 0.0;
    }
    void completionMotion()
    {
        QFETCH(bool, completing);
        QFETCH(bool, reopening);
        QFETCH(bool, reduceMotion);
        QFETCH(double, scale);
        QFETCH(double, offset);
        using A = QuickTaskCompletionAnimationPolicy;
        // QCOMPARE allows doubles a tiny relative rounding error, but an expected 0.0 is matched
        // only by zero.
        QCOMPARE(A::checkboxScale(completing, reopening, reduceMotion), scale);
        QCOMPARE(A::rowExitOffset(completing, reduceMotion), offset);
        // The waits depend on Reduce Motion alone, so rows that share that flag repeat the same
        // check. TasksPanelViewModelTest expects a completion to be stored after the same 320 and
        // 100 ms.
        QCOMPARE(A::exitDelayMilliseconds(reduceMotion), reduceMotion ? 100 : 320);
        QCOMPARE(A::reopenDelayMilliseconds(reduceMotion), reduceMotion ? 48 : 180);
        // Reduce Motion removes the checkbox animation altogether, but for the row this only
        // requires that it is no spring.
        QCOMPARE(A::checkboxAnimation(reduceMotion).isNone(), reduceMotion);
        QCOMPARE(A::rowAnimation(reduceMotion).isSpring, !reduceMotion);
    }

    void emptyStateSymbolAndIconSize_data()
    {
        QTest::addColumn<double>("side");
        QTest::addColumn<double>("points");
        // Each step includes its lower bound: 66 gives 34 points and 65.9 drops to 26, 48 still
        // gives 26 and 47.9 drops to 20.
        QTest::newRow("66") << 66.0 << 34.0;
        QTest::newRow("65.9") << 65.9 << 26.0;
        QTest::newRow("48") << 48.0 << 26.0;
        QTest::newRow("47.9") << 47.9 << 20.0;
        QTest::newRow("32") << 32.0 << 20.0;
    }
    void emptyStateSymbolAndIconSize()
    {
        QFETCH(double, side);
        QFETCH(double, points);
        QCOMPARE(TasksTabStyle::emptyIconPointSizeFor(side), points);
        // The first flag outranks the second, which alone would give checkmark.circle. These
        // symbol checks do not use the table, so they repeat unchanged for each size.
        QCOMPARE(TasksTabStyle::emptySymbolFor(true, true), QStringLiteral("magnifyingglass"));
        QCOMPARE(TasksTabStyle::emptySymbolFor(false, true), QStringLiteral("checkmark.circle"));
        QCOMPARE(TasksTabStyle::emptySymbolFor(false, false), QStringLiteral("checklist.checked"));
        TasksTabStyle style;
        // The text form must agree with both flags false, so a second argument of nothing but
        // spaces counts as blank.
        QCOMPARE(style.emptySymbol(QStringLiteral("Today"), QStringLiteral("   ")), QStringLiteral("checklist.checked"));
    }
};

// The guiless main creates no GUI application, so the test runs without a display. That is enough
// for QColor, a plain value type.
QTEST_GUILESS_MAIN(TasksRowAppearanceTest)
#include "tst_tasksrowappearance.moc"
