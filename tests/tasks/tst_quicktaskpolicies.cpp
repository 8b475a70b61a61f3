/*
 * Checks the pure decision rules for quick tasks with fixed moments and fixed calendars: urgency,
 * priority order, overflow labels, list sections, search, empty texts, due presets, snooze
 * settings and text limits. Most checks are table driven: a slot ending in _data fills rows, and
 * QtTest runs the slot of the same name once per row, reading the columns back by name. The tasks
 * come from the fixtures and the moment is passed in as an argument, so results do not depend on
 * the clock or time zone of the machine. No state is carried from one slot to the next.
 */
#include "TaskFixtures.h"
#include "features/tasks/LiveTaskPriorityPolicy.h"
#include "features/tasks/QuickTaskDuePreset.h"
#include "features/tasks/QuickTaskFilterKeyboardPolicy.h"
#include "features/tasks/QuickTaskListEmptyState.h"
#include "features/tasks/QuickTaskListSections.h"
#include "features/tasks/QuickTaskSnoozeConfiguration.h"
#include "features/tasks/QuickTaskTextPolicy.h"

#include <QtTest>

using F = TaskFixtures;
using Urgency = QuickTaskUrgency;

// QTest::addColumn and QFETCH move values through Qt's meta-type system, so the optional and list
// types used as columns are declared to it here, before the class that uses them.
Q_DECLARE_METATYPE(std::optional<QDateTime>)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(QList<QuickTaskSnoozeOption>)
Q_DECLARE_METATYPE(QList<QuickTaskDuePreset>)

namespace {
// Both the zone and the locale matter: the zone decides where a day starts and how long it is, and
// the locale decides the first day of the week, which is Monday for de_DE.
QuickTaskCalendar berlin() { return QuickTaskCalendar::make("Europe/Berlin", "de_DE"); }
QuickTaskCalendar newYork() { return QuickTaskCalendar::make("America/New_York", "en_US"); }

// Flattens each section to "id:title,title" so that one string list comparison covers which
// sections exist, their order, and the order of the tasks inside them. A failure then prints
// readable text instead of nested objects.
QStringList sectionSummary(const QList<QuickTaskListSection>& sections)
{
    QStringList out;
    for (const QuickTaskListSection& s : sections) {
        QStringList titles;
        for (const QuickTask& t : s.tasks)
            titles.append(t.title);
        out.append(s.id + ":" + titles.join(","));
    }
    return out;
}
}

// QtTest finds the tests through the meta-object, so each test has to be a private slot. A helper
// added under the same heading would be run as a test too.
class QuickTaskPoliciesTest : public QObject {
    Q_OBJECT
private slots:
    // ---- Urgency ----
    void urgencyBoundaries_data()
    {
        // The values streamed into each row below must follow the order and the types of these
        // columns, and QFETCH must use the same names.
        QTest::addColumn<QuickTaskCalendar>("calendar");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QuickTask>("task");
        QTest::addColumn<Urgency>("expected");
        const QDateTime now = F::at("Europe/Berlin", 2026, 3, 10, 12, 0);
        const QDateTime created = now.addDays(-1);
        // Builds a task with a varying due time and a fixed creation time one day back, so only
        // the due time separates the rows.
        auto due = [&](const QDateTime& at) { return F::task(1, created, at); };
        // This row and the next two pin both ends of the due-soon window: one second past due is
        // late, zero seconds is still due soon, and exactly 7200 seconds is still due soon.
        QTest::newRow("one second late") << berlin() << now << due(now.addSecs(-1)) << Urgency::Overdue;
        QTest::newRow("due exactly now") << berlin() << now << due(now) << Urgency::DueSoon;
        QTest::newRow("exactly the threshold") << berlin() << now << due(now.addSecs(7200)) << Urgency::DueSoon;
        // 7201 seconds after noon is 14:00:01 on the same day, so the task has just left the
        // due-soon window and the calendar-day test decides.
        QTest::newRow("threshold + 1 s, later today") << berlin() << now << due(now.addSecs(7201)) << Urgency::DueToday;
        QTest::newRow("tomorrow") << berlin() << now << due(now.addDays(1)) << Urgency::Upcoming;
        QTest::newRow("no due date") << berlin() << now << F::task(1, created) << Urgency::Unscheduled;
        // The due time is three days gone, yet completion is decided first. Testing the due time
        // first would report finished work as overdue.
        QTest::newRow("completed and late") << berlin() << now << F::completed(due(now.addDays(-3)), now.addDays(-1)) << Urgency::Completed;
        // The snooze time replaces the due date altogether. Here the later time wins, and in the
        // next row the earlier one does, so the rule is neither a minimum nor a maximum of the
        // two.
        QTest::newRow("snooze wins over an overdue due date")
            << berlin() << now << F::snoozed(due(now.addDays(-2)), now.addDays(2)) << Urgency::Upcoming;
        QTest::newRow("snooze earlier than the due date")
            << berlin() << now << F::snoozed(due(now.addDays(2)), now.addSecs(-60)) << Urgency::Overdue;
        // Only completion takes a task out of the time-based classes; being archived leaves the
        // result to the due time.
        QTest::newRow("archived without completion is classified by its due time")
            << berlin() << now << F::archived(due(now.addSecs(-5)), now) << Urgency::Overdue;

        // The threshold test comes before the calendar-day test.
        const QDateTime lateEvening = F::at("Europe/Berlin", 2026, 3, 10, 23, 0);
        // From 23:00 to 00:30 is 5400 seconds, within the 7200 second window, so the change of
        // date does not matter.
        QTest::newRow("23:00, due 00:30 tomorrow") << berlin() << lateEvening
                                                   << due(F::at("Europe/Berlin", 2026, 3, 11, 0, 30)) << Urgency::DueSoon;
        // From 21:00 to 23:59 is 10740 seconds, outside the window, but the date is the same, so
        // the day test gives DueToday.
        QTest::newRow("21:00, due 23:59 today") << berlin() << F::at("Europe/Berlin", 2026, 3, 10, 21, 0)
                                                << due(F::at("Europe/Berlin", 2026, 3, 10, 23, 59)) << Urgency::DueToday;
        // The moment used is 21:59:59, which leaves 7201 seconds to midnight. That is one second
        // outside the window, and 00:00 already belongs to the next day, so neither test holds.
        QTest::newRow("21:00, due 00:00 tomorrow (just over 2 h)")
            << berlin() << F::at("Europe/Berlin", 2026, 3, 10, 21, 59, 59) << due(F::at("Europe/Berlin", 2026, 3, 11, 0, 0)) << Urgency::Upcoming;

        // "Today" is the calendar's day, not UTC's: 21:00 in New York is already tomorrow in UTC.
        QTest::newRow("New York evening, due later the same local day")
            << newYork() << F::at("America/New_York", 2026, 3, 2, 19, 0) << due(F::at("America/New_York", 2026, 3, 2, 23, 30)) << Urgency::DueToday;
        // 19:00 in New York on 2 March is 00:00 UTC on 3 March, and 07:00 the next morning is
        // 12:00 UTC on that same UTC day. Comparing UTC dates would wrongly give DueToday here.
        QTest::newRow("New York evening, due the next local morning")
            << newYork() << F::at("America/New_York", 2026, 3, 2, 19, 0) << due(F::at("America/New_York", 2026, 3, 3, 7, 0)) << Urgency::Upcoming;

        // Daylight-saving days are 23 and 25 hours long; the day test follows the calendar.
        QTest::newRow("spring-forward day, early morning to late evening")
            << berlin() << F::at("Europe/Berlin", 2026, 3, 29, 0, 30) << due(F::at("Europe/Berlin", 2026, 3, 29, 23, 30)) << Urgency::DueToday;
        // The local day lasts 23 hours. Adding a flat 24 hours to its start would put the end of
        // the day at 01:00 on the 30th and pull this midnight into today.
        QTest::newRow("spring-forward day, due at the next midnight")
            << berlin() << F::at("Europe/Berlin", 2026, 3, 29, 0, 30) << due(F::at("Europe/Berlin", 2026, 3, 30, 0, 0)) << Urgency::Upcoming;
        // The opposite case: 24 hours after the start of this day is only 23:00 local time, so a
        // flat day length would push 23:59 into tomorrow.
        QTest::newRow("fall-back day, 25 hours")
            << berlin() << F::at("Europe/Berlin", 2026, 10, 25, 0, 30) << due(F::at("Europe/Berlin", 2026, 10, 25, 23, 59)) << Urgency::DueToday;

        // Decisions are made for the given moment, never the wall clock.
        const QDateTime past = F::at("Europe/Berlin", 2020, 6, 1, 9, 0);
        // Six hours after 09:00 is 15:00 on the same day. If any step read the current time
        // instead of the argument, this row would come out as Overdue.
        QTest::newRow("a moment years ago") << berlin() << past << due(past.addSecs(6 * 3600)) << Urgency::DueToday;
    }

    void urgencyBoundaries()
    {
        QFETCH(QuickTaskCalendar, calendar);
        QFETCH(QDateTime, now);
        QFETCH(QuickTask, task);
        QFETCH(Urgency, expected);
        // The threshold is an argument of urgency(), and the rows with 7200 and 7201 seconds are
        // written for the value of this constant. Changing the constant means revisiting those
        // rows.
        QCOMPARE(task.urgency(now, calendar, QuickTask::dueSoonThresholdSeconds), expected);
    }

    void overdueRules()
    {
        const QDateTime now = F::utc(2026, 3, 1, 12, 0);
        // Being overdue needs the due time to be strictly earlier than now, which agrees with the
        // "due exactly now" row above.
        QVERIFY(!F::task(1, now, now).isOverdue(now));
        QVERIFY(F::task(1, now, now.addSecs(-1)).isOverdue(now));
        // Completion ends being overdue, a task with no date cannot be overdue, and archiving
        // alone changes nothing, as the three checks from here show in turn.
        QVERIFY(!F::completed(F::task(1, now, now.addDays(-1)), now).isOverdue(now));
        QVERIFY(!F::task(1, now).isOverdue(now));
        QVERIFY(F::archived(F::task(1, now, now.addDays(-1)), now).isOverdue(now));
        // A snooze works without a due date: it becomes the effective due date by itself, and the
        // task turns overdue once that moment has passed.
        const QuickTask onlySnooze = F::snoozed(F::task(1, now), now.addSecs(-1));
        QCOMPARE(onlySnooze.effectiveDueDate(), std::optional(now.addSecs(-1)));
        QVERIFY(onlySnooze.isOverdue(now));
        // Notes that are present but empty differ from no notes at all, and equality has to see
        // that difference. Code that compares tasks to detect a change relies on it.
        QuickTask emptyNotes = F::task(1, now);
        emptyNotes.notes = QString();
        QVERIFY(!(emptyNotes == F::task(1, now)));
        // Raw names are matched exactly, including case. A spelling that is off by one capital
        // gives no value rather than a nearby one.
        QVERIFY(!QuickTaskUrgencies::fromRawValue("DueSoon"));
        QCOMPARE(QuickTaskUrgencies::fromRawValue("dueSoon"), std::optional(Urgency::DueSoon));
    }

    // ---- Live priority and hand-off ----
    void priorityOrderAndTies()
    {
        const QDateTime now = F::utc(2026, 3, 1, 12, 0);
        const QuickTaskCalendar cal = QuickTaskCalendar::make("UTC", "en_GB");
        // The input is deliberately out of order, so that a policy returning the list unchanged
        // would fail.
        const QList<QuickTask> tasks{
            F::task(1, now.addDays(-5)),                                     // unscheduled, older
            F::completed(F::task(2, now.addDays(-9), now.addDays(-2)), now), // completed: last
            F::task(3, now.addDays(-4), now.addSecs(-60)),                   // overdue, fell due last
            F::task(4, now.addDays(-3), now.addSecs(-3600)),                 // overdue, first
            F::task(5, now.addDays(-1)),                                     // unscheduled, newer
            F::task(6, now.addDays(-2), now.addSecs(-60)),                   // overdue, same instant as 3, newer
            F::task(7, now.addDays(-6), now.addSecs(3600)),                  // due soon
            F::task(8, now.addDays(-6), now.addDays(3)),                     // upcoming
            F::task(9, now.addDays(-6), now.addDays(3)),                     // identical keys: input order
        };
        // Overdue tasks come first by due time: 4 is an hour late and leads. Tasks 6 and 3 fell
        // due at the same instant, so the newer one, created 2 days ago rather than 4, goes first.
        // Then follow due soon (7), upcoming (8, 9), unscheduled with the newer first (5, 1) and
        // completed (2). Tasks 8 and 9 tie on every key, so the sort must be stable to keep their
        // input order.
        const QList<QUuid> expected{F::id(4), F::id(6), F::id(3), F::id(7), F::id(8), F::id(9), F::id(5), F::id(1), F::id(2)};
        QCOMPARE(F::ids(LiveTaskPriorityPolicy::prioritizedTasks(tasks, now, cal)), expected);
    }

    void overflowAndHandoff_data()
    {
        // The rows argument says how many tasks the card can show. The other columns after it are
        // the expected answers about the tasks that do not fit.
        QTest::addColumn<QList<QuickTask>>("tasks");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("hidden");
        QTest::addColumn<int>("urgent");
        QTest::addColumn<QString>("compact");
        QTest::addColumn<QString>("expanded");
        QTest::addColumn<std::optional<LiveTaskHandoffPresentation>>("handoff");
        const QDateTime now = F::utc(2026, 3, 1, 12, 0);
        // A larger minutesLate means an earlier due time and so a higher place in the priority
        // order. The rows below pass falling values so that task numbers match that order.
        auto overdue = [&](int n, int minutesLate) { return F::task(n, now.addDays(-1), now.addSecs(-60 * minutesLate)); };
        const QuickTask upcoming = F::task(9, now.addDays(-1), now.addDays(3));

        // Two tasks in two rows leave nothing over. The compact label then offers adding a task,
        // while the expanded label is empty and there is no hand-off.
        QTest::newRow("everything fits") << QList<QuickTask>{overdue(1, 5), upcoming} << 2 << 0 << 0 << "+ Add in Tasks"
                                         << ""
                                         << std::optional<LiveTaskHandoffPresentation>();
        // One task minus five rows would be -4; the hidden count stops at zero.
        QTest::newRow("more rows than tasks") << QList<QuickTask>{upcoming} << 5 << 0 << 0 << "+ Add in Tasks"
                                              << ""
                                              << std::optional<LiveTaskHandoffPresentation>();
        // The order is 1, 2, 3, 4, 9 and three rows show the first three. Hidden are 4 (overdue)
        // and 9 (upcoming): two tasks, one of them urgent. The label names only the urgent one,
        // and because it is the single urgent task hidden, the hand-off opens its detail directly.
        QTest::newRow("four overdue and one upcoming, three rows")
            << QList<QuickTask>{overdue(1, 40), overdue(2, 30), overdue(3, 20), overdue(4, 10), upcoming} << 3 << 2 << 1 << "+1 urgent"
            << "+1 urgent in Tasks" << std::optional(LiveTaskHandoffPresentation::openDetail(F::id(4)));
        // With three urgent tasks hidden there is no single one to open, so the hand-off
        // highlights all of them in the list, in priority order.
        QTest::newRow("five overdue, two rows")
            << QList<QuickTask>{overdue(1, 50), overdue(2, 40), overdue(3, 30), overdue(4, 20), overdue(5, 10)} << 2 << 3 << 3
            << "+3 urgent"
            << "+3 urgent in Tasks"
            << std::optional(LiveTaskHandoffPresentation::highlightList({F::id(3), F::id(4), F::id(5)}));
        // Nothing urgent is hidden, so the label falls back to the total. A lone hidden task that
        // is not urgent is highlighted in the list; its detail is not opened.
        QTest::newRow("one hidden upcoming task") << QList<QuickTask>{overdue(1, 5), upcoming} << 1 << 1 << 0 << "+1 more"
                                                  << "+1 more in Tasks"
                                                  << std::optional(LiveTaskHandoffPresentation::highlightList({F::id(9)}));
        // The count is a plain subtraction, 1 - (-3) = 4, while the hand-off can name only the one
        // task that exists.
        QTest::newRow("negative row count hides everything")
            << QList<QuickTask>{upcoming} << -3 << 4 << 0 << "+4 more"
            << "+4 more in Tasks"
            << std::optional(LiveTaskHandoffPresentation::highlightList({F::id(9)}));
    }

    void overflowAndHandoff()
    {
        QFETCH(QList<QuickTask>, tasks);
        QFETCH(int, rows);
        QFETCH(int, hidden);
        QFETCH(int, urgent);
        QFETCH(QString, compact);
        QFETCH(QString, expanded);
        QFETCH(std::optional<LiveTaskHandoffPresentation>, handoff);
        // This must be the same moment as in the data slot, because the due times in the rows were
        // computed from it.
        const QDateTime now = F::utc(2026, 3, 1, 12, 0);
        const QuickTaskCalendar cal = QuickTaskCalendar::make("UTC", "en_GB");
        // The number of hidden tasks depends only on the list length and the rows, so this call
        // needs neither the moment nor the calendar. The urgent count below needs both, since
        // urgency changes with time.
        QCOMPARE(LiveTaskPriorityPolicy::hiddenTaskCount(tasks, rows), hidden);
        QCOMPARE(LiveTaskPriorityPolicy::hiddenUrgentTaskCount(tasks, rows, now, cal), urgent);
        QCOMPARE(LiveTaskPriorityPolicy::compactOverflowLabel(tasks, rows, now, cal), compact);
        QCOMPARE(LiveTaskPriorityPolicy::expandedOverflowLabel(tasks, rows, now, cal), expanded);
        QCOMPARE(LiveTaskPriorityPolicy::handoffPresentation(tasks, rows, now, cal), handoff);
        // The same answers from the list the Live card has already prioritized, read without a
        // second sort.
        const QList<QuickTask> prioritized = LiveTaskPriorityPolicy::prioritizedTasks(tasks, now, cal);
        // This flag is a promise by the caller that the list is already in priority order; the
        // call just above keeps it. Both routes must give equal results, or the card and its
        // labels would disagree about which tasks are hidden.
        const auto order = LiveTaskPriorityPolicy::Order::Prioritized;
        QCOMPARE(LiveTaskPriorityPolicy::hiddenUrgentTaskCount(prioritized, rows, now, cal, order), urgent);
        QCOMPARE(LiveTaskPriorityPolicy::compactOverflowLabel(prioritized, rows, now, cal, order), compact);
        QCOMPARE(LiveTaskPriorityPolicy::expandedOverflowLabel(prioritized, rows, now, cal, order), expanded);
        QCOMPARE(LiveTaskPriorityPolicy::handoffPresentation(prioritized, rows, now, cal, order), handoff);
    }

    // ---- Filters, sections and empty states ----
    void filtersAndDigitKeys()
    {
        // Filter names start with a capital, unlike the urgency names, and are matched just as
        // strictly.
        QCOMPARE(QuickTaskFilters::fromRawValue("Upcoming"), std::optional(QuickTaskFilter::Upcoming));
        QVERIFY(!QuickTaskFilters::fromRawValue("upcoming"));
        QCOMPARE(QuickTaskFilters::keyboardShortcutLabel(QuickTaskFilter::Completed), QStringLiteral("3"));
        // Only key codes 18 to 20 select a filter. The loop below tries the direct neighbours 17
        // and 21 as well as two codes further away, so a range that is one too wide fails.
        QCOMPARE(QuickTaskFilterKeyboardPolicy::filterForKeyCode(18), std::optional(QuickTaskFilter::Today));
        QCOMPARE(QuickTaskFilterKeyboardPolicy::filterForKeyCode(20), std::optional(QuickTaskFilter::Completed));
        for (quint16 code : {quint16(17), quint16(21), quint16(29), quint16(0)})
            QVERIFY(!QuickTaskFilterKeyboardPolicy::filterForKeyCode(code));
        // The filters are numbered from 1, as the label "3" for Completed shows, so 0 and 4 are
        // the first values outside on either side.
        QVERIFY(!QuickTaskFilterKeyboardPolicy::filter(0));
        QVERIFY(!QuickTaskFilterKeyboardPolicy::filter(4));
    }

    void upcomingDateSections()
    {
        const QuickTaskCalendar cal = berlin();
        const QDateTime now = F::at("Europe/Berlin", 2026, 3, 10, 12, 0);
        const QDateTime c = now.addDays(-10);
        // Task 1 stands before Task 2 although it is due later. The expected result keeps that
        // order, which shows that sectioning groups tasks but does not sort them.
        const QList<QuickTask> tasks{
            F::task(1, c, F::at("Europe/Berlin", 2026, 3, 10, 18, 0)),                  // later today
            F::task(2, c, F::at("Europe/Berlin", 2026, 3, 9, 18, 0)),                   // yesterday: overdue
            F::task(3, c, F::at("Europe/Berlin", 2026, 3, 11, 0, 0)),                   // tomorrow at midnight
            F::task(4, c, F::at("Europe/Berlin", 2026, 3, 12, 9, 0)),                   // day after
            F::task(5, c),                                                              // no due date
            F::completed(F::task(6, c, F::at("Europe/Berlin", 2026, 3, 1, 9, 0)), now), // placed by date only
        };
        const auto sections = QuickTaskListSections::make(QuickTaskFilter::Upcoming, tasks, QString(), now, cal);
        // Today also takes in overdue work, so Task 2 from yesterday lands there. Task 6 was due
        // on 1 March but is completed, hence not overdue, and its date is neither today nor
        // tomorrow, so it falls into the remaining section together with the undated Task 5.
        QCOMPARE(sectionSummary(sections), (QStringList{"today:Task 1,Task 2", "tomorrow:Task 3", "upcoming:Task 4,Task 5,Task 6"}));
        // The number in the heading is the count of tasks in that section.
        QCOMPARE(sections.first().displayTitle(), QStringLiteral("Today (2)"));
    }

    void todaySectionHasNoHeaderAndDisappearsWhenEmpty()
    {
        const QDateTime now = F::utc(2026, 3, 10, 12, 0);
        // Neither task has a due date, yet both are listed below. For this filter the function
        // takes the tasks it is given as the right ones and does not test their dates again.
        const QList<QuickTask> tasks{F::task(1, now), F::task(2, now)};
        const auto sections = QuickTaskListSections::make(QuickTaskFilter::Today, tasks, QString(), now, berlin());
        QCOMPARE(sections.size(), 1);
        QCOMPARE(sections.first().id, QStringLiteral("today-list"));
        // The section has no heading text, so flattening adds no header row: two tasks give
        // exactly two items.
        QCOMPARE(sections.first().displayTitle(), QString());
        const auto items = QuickTaskListSections::flattenedItems(sections);
        QCOMPARE(items.size(), 2);
        // A task row is identified by its UUID without the braces that QUuid::toString() adds by
        // default.
        QCOMPARE(items.first().id(), QStringLiteral("00000000-0000-4000-8000-000000000001"));
        // When the search matches nothing, the section itself is dropped, so callers can test the
        // whole result for emptiness.
        QVERIFY(QuickTaskListSections::make(QuickTaskFilter::Today, tasks, "zzz", now, berlin()).isEmpty());
    }

    void completedSections_data()
    {
        // Both rows run against the same kind of task list; what moves is the current day, and
        // with it the section each completion falls into.
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QStringList>("expected");
        // de_DE weeks start on Monday. 2026-03-11 is a Wednesday, 2026-03-09 a Monday.
        QTest::newRow("midweek") << F::at("Europe/Berlin", 2026, 3, 11, 12, 0)
                                 << QStringList{"completed-today:Task 1", "completed-yesterday:Task 2", "completed-week:Task 3",
                                                "completed-earlier:Task 4,Task 6", "completed-archived:Task 8,Task 7"};
        // On the first day of the week, yesterday lies in the week before: listed once, under
        // Yesterday; nothing is earlier this week.
        QTest::newRow("first day of the week") << F::at("Europe/Berlin", 2026, 3, 10, 12, 0).addDays(-1)
                                               << QStringList{"completed-today:Task 3", "completed-yesterday:Task 4",
                                                              "completed-earlier:Task 6", "completed-archived:Task 8,Task 7"};
    }

    void completedSections()
    {
        QFETCH(QDateTime, now);
        QFETCH(QStringList, expected);
        const QuickTaskCalendar cal = berlin();
        // The creation time is the same for every task, so it cannot influence the order that is
        // checked.
        const QDateTime c = F::utc(2026, 1, 1, 0, 0);
        // Both archived tasks share this time, which leaves the completion time to break the tie:
        // Task 8, completed on 2 March, comes before Task 7 from 1 March.
        const QDateTime archivedAt = F::utc(2026, 3, 9, 6, 0);
        // The completion times sit on the edges of days. For the midweek row, 10 March 23:59 is
        // the last minute of yesterday, 9 March 00:00 is the first moment of the week, and one
        // minute earlier is already the week before. Task 6, with no completion time, counts as
        // earlier.
        const QList<QuickTask> tasks{
            F::completed(F::task(1, c), F::at("Europe/Berlin", 2026, 3, 11, 8, 0)),
            F::completed(F::task(2, c), F::at("Europe/Berlin", 2026, 3, 10, 23, 59)),
            F::completed(F::task(3, c), F::at("Europe/Berlin", 2026, 3, 9, 0, 0)),
            F::completed(F::task(4, c), F::at("Europe/Berlin", 2026, 3, 8, 23, 59)),
            F::completed(F::task(5, c), F::at("Europe/Berlin", 2026, 3, 12, 8, 0)), // after today: nowhere
            F::task(6, c),                                                          // no completion time
            F::archived(F::completed(F::task(7, c), F::utc(2026, 3, 1, 0, 0)), archivedAt),
            F::archived(F::completed(F::task(8, c), F::utc(2026, 3, 2, 0, 0)), archivedAt), // same batch, completed later
        };
        // Seen from Monday 9 March, the first two tasks would be completed in the future, so they
        // are left out. Task 5 stays in both cases and checks that a completion after today is not
        // listed.
        const QList<QuickTask> visible = now.date() == QDate(2026, 3, 9) ? tasks.mid(2) : tasks;
        QCOMPARE(sectionSummary(QuickTaskListSections::make(QuickTaskFilter::Completed, visible, QString(), now, cal)), expected);
    }

    void completedHeaderRowIds()
    {
        const QDateTime now = F::at("Europe/Berlin", 2026, 3, 11, 12, 0);
        // Monday 9 March is in the same week as Wednesday the 11th but is neither today nor
        // yesterday, so exactly one section results: a header and its single task.
        const QList<QuickTask> tasks{F::completed(F::task(3, now), F::at("Europe/Berlin", 2026, 3, 9, 10, 0))};
        const auto items = QuickTaskListSections::flattenedItems(QuickTaskListSections::make(QuickTaskFilter::Completed, tasks, {}, now, berlin()));
        QCOMPARE(items.size(), 2);
        QVERIFY(items.first().isSectionHeader());
        // Header ids carry the prefix "section-" before the section id, which keeps them apart
        // from task rows in the flat list.
        QCOMPARE(items.first().id(), QStringLiteral("section-completed-week"));
    }

    void search_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("matches");
        QTest::newRow("empty keeps all") << ""
                                         << "en_US" << QStringList{"Call Jürgen", "Buy milk", "Straße fegen", "İstanbul trip", "Résumé"};
        // The word is found only in the notes of this task, so the row fails if the search looks
        // at titles alone.
        QTest::newRow("case ignored in notes") << "OAT"
                                               << "en_US" << QStringList{"Buy milk"};
        QTest::newRow("blanks alone are no search") << " "
                                                    << "en_US" << QStringList{"Call Jürgen", "Buy milk", "Straße fegen", "İstanbul trip", "Résumé"};
        // The query is matched as one piece of text and not split into words: "y m" spans the gap
        // in "Buy milk".
        QTest::newRow("a blank inside a query counts") << "y m"
                                                       << "en_US" << QStringList{"Buy milk"};
        // Case is ignored but accents are not, so a plain e does not match é. The next row finds
        // the same title with its accents in place.
        QTest::newRow("accents still count") << "resume"
                                             << "en_US" << QStringList{};
        QTest::newRow("accented query") << "RÉSUMÉ"
                                        << "en_US" << QStringList{"Résumé"};
        QTest::newRow("umlaut upper case") << "JÜRGEN"
                                           << "de_DE" << QStringList{"Call Jürgen"};
        // The query has seven letters and the word in the title six, so comparing letter by letter
        // without regard to case cannot match them. The case conversion has to be able to change
        // the length.
        QTest::newRow("sharp s folds to ss") << "STRASSE"
                                             << "de_DE" << QStringList{"Straße fegen"};
        // Turkish lower-cases İ to a plain i, while the general Unicode rule adds a combining dot.
        // This is why the search takes a locale.
        QTest::newRow("Turkish dotted capital I") << "istanbul"
                                                  << "tr_TR" << QStringList{"İstanbul trip"};
    }

    void search()
    {
        QFETCH(QString, query);
        QFETCH(QString, locale);
        QFETCH(QStringList, matches);
        const QDateTime c = F::utc(2026, 1, 1, 0, 0);
        QList<QuickTask> tasks;
        int n = 0;
        // The titles are given as UTF-8 bytes and replace the fixture titles. Their order is the
        // order in which the matches are expected.
        for (const char* title : {"Call Jürgen", "Buy milk", "Straße fegen", "İstanbul trip", "Résumé"}) {
            QuickTask t = F::task(++n, c);
            t.title = QString::fromUtf8(title);
            tasks.append(t);
        }
        // Index 1 is "Buy milk", the only task with this text in its notes.
        tasks[1].notes = QStringLiteral("and oat milk");
        QStringList found;
        for (const QuickTask& t : QuickTaskListSections::applySearch(tasks, query, QLocale(locale)))
            found.append(t.title);
        QCOMPARE(found, matches);
    }

    void emptyStateTexts_data()
    {
        // The total is the number of tasks overall, separate from what the filter shows; days is
        // the auto-archive delay, with no value meaning that tasks are not archived automatically.
        QTest::addColumn<QuickTaskFilter>("filter");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("query");
        QTest::addColumn<std::optional<qint64>>("days");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        using Fi = QuickTaskFilter;
        // With no tasks and no search, the text invites adding a first one, whichever filter is
        // active. The 30 days given here must have no effect.
        QTest::newRow("no tasks at all") << Fi::Today << 0 << "" << std::optional<qint64>(30) << "No tasks yet"
                                         << "Press Alt+Super+T anywhere to quickly add your first task";
        QTest::newRow("blank query is no search") << Fi::Upcoming << 0 << "   " << std::optional<qint64>() << "No tasks yet"
                                                  << "Press Alt+Super+T anywhere to quickly add your first task";
        QTest::newRow("today, search") << Fi::Today << 3 << "x" << std::optional<qint64>() << "No matches today"
                                       << "Try a different search or clear the query";
        // A real search is considered before the total: even with zero tasks, the text speaks
        // about missing matches.
        QTest::newRow("upcoming, search") << Fi::Upcoming << 0 << "x" << std::optional<qint64>() << "No matches in Upcoming"
                                          << "Try a different search or clear the query";
        QTest::newRow("completed, search") << Fi::Completed << 3 << " x " << std::optional<qint64>() << "No matches in Completed"
                                           << "Try a different search or clear the query";
        QTest::newRow("today") << Fi::Today << 3 << "" << std::optional<qint64>() << "Nothing due today"
                               << "Switch to Upcoming to see later tasks";
        QTest::newRow("upcoming") << Fi::Upcoming << 3 << "" << std::optional<qint64>() << "No upcoming tasks"
                                  << "Press Alt+Super+T anywhere to add a task";
        QTest::newRow("completed, never archived") << Fi::Completed << 3 << "" << std::optional<qint64>() << "No completed tasks"
                                                   << "Completed tasks appear here after you check them off";
        QTest::newRow("completed, one day") << Fi::Completed << 3 << "" << std::optional<qint64>(1) << "No completed tasks"
                                            << "Completed tasks stay here until they auto-archive after 1 days";
        // The number is inserted as plain digits, without a thousands separator.
        QTest::newRow("completed, many days") << Fi::Completed << 3 << "" << std::optional<qint64>(12000) << "No completed tasks"
                                              << "Completed tasks stay here until they auto-archive after 12000 days";
    }

    void emptyStateTexts()
    {
        QFETCH(QuickTaskFilter, filter);
        QFETCH(int, total);
        QFETCH(QString, query);
        QFETCH(std::optional<qint64>, days);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        // Only the subtitle depends on the archive delay, so title() does not take it.
        QCOMPARE(QuickTaskListEmptyState::title(filter, total, query), title);
        QCOMPARE(QuickTaskListEmptyState::subtitle(filter, total, query, days), subtitle);
    }

    // ---- Due presets and snooze settings ----
    void presetDates_data()
    {
        QTest::addColumn<QuickTaskDuePreset>("preset");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<std::optional<QDateTime>>("custom");
        QTest::addColumn<std::optional<QDateTime>>("expected");
        using P = QuickTaskDuePreset;
        // Half an hour before midnight, so the longer presets have to cross into the next day.
        const QDateTime now = F::at("Europe/Berlin", 2026, 3, 10, 23, 30);
        const std::optional<QDateTime> none;
        // A custom date is supplied on purpose: the None preset must ignore it.
        QTest::newRow("none") << P::None << now << std::optional(now) << none;
        QTest::newRow("20m") << P::TwentyMinutes << now << none << std::optional(now.addSecs(1200));
        QTest::newRow("1h") << P::OneHour << now << none << std::optional(now.addSecs(3600));
        // The short presets add elapsed seconds: 23:30 plus 7200 seconds is 01:30 on the 11th.
        QTest::newRow("2h across midnight") << P::TwoHours << now << none << std::optional(now.addSecs(7200));
        QTest::newRow("tomorrow keeps 23:30") << P::Tomorrow << now << none << std::optional(F::at("Europe/Berlin", 2026, 3, 11, 23, 30));
        // Tomorrow keeps the local clock time, not the elapsed time. Adding 24 hours to 09:00
        // would give 10:00 after the clocks go forward and, in the next row, 08:00 after they go
        // back.
        QTest::newRow("tomorrow over spring-forward: 23 h")
            << P::Tomorrow << F::at("Europe/Berlin", 2026, 3, 28, 9, 0) << none << std::optional(F::at("Europe/Berlin", 2026, 3, 29, 9, 0));
        QTest::newRow("tomorrow over fall-back: 25 h")
            << P::Tomorrow << F::at("Europe/Berlin", 2026, 10, 24, 9, 0) << none << std::optional(F::at("Europe/Berlin", 2026, 10, 25, 9, 0));
        // On 29 March the clock jumps from 02:00 to 03:00, so 02:30 does not exist. The time is
        // shifted by the missing hour to 03:30 instead of being rejected or moved back to 01:30.
        QTest::newRow("tomorrow into the gap moves forward by it")
            << P::Tomorrow << F::at("Europe/Berlin", 2026, 3, 28, 2, 30) << none << std::optional(F::at("Europe/Berlin", 2026, 3, 29, 3, 30));
        QTest::newRow("custom with a date") << P::Custom << now << std::optional(now.addDays(9)) << std::optional(now.addDays(9));
        // Custom without a date gives no due date; it does not fall back to the current moment.
        QTest::newRow("custom without a date") << P::Custom << now << none << none;
    }

    void presetDates()
    {
        QFETCH(QuickTaskDuePreset, preset);
        QFETCH(QDateTime, now);
        QFETCH(std::optional<QDateTime>, custom);
        QFETCH(std::optional<QDateTime>, expected);
        QCOMPARE(QuickTaskDuePresets::date(preset, now, berlin(), custom), expected);
        // A second check for Tomorrow that does not rest on the expected value alone: secsTo()
        // measures real elapsed time, and a calendar day is 23 to 25 hours long in the rows used
        // here.
        if (expected && preset == QuickTaskDuePreset::Tomorrow) {
            const qint64 hours = now.secsTo(*expected) / 3600;
            QVERIFY(hours >= 23 && hours <= 25);
        }
    }

    void presetNamesAreExact()
    {
        // The raw value is the text "No due date", not the enum name. It is valid for due presets
        // only, because a snooze always needs a time.
        QCOMPARE(QuickTaskDuePresets::fromRawValue("No due date"), std::optional(QuickTaskDuePreset::None));
        QVERIFY(!QuickTaskSnoozeOptions::fromRawValue("No due date"));
        QVERIFY(!QuickTaskSnoozeOptions::fromRawValue("1H"));
        QCOMPARE(QuickTaskSnoozeOptions::fromRawValue("Tomorrow"), std::optional(QuickTaskSnoozeOption::Tomorrow));
        // A snooze option maps to a due preset, so both can share one date calculation.
        QCOMPARE(QuickTaskSnoozeOptions::duePreset(QuickTaskSnoozeOption::Custom), QuickTaskDuePreset::Custom);
    }

    void snoozeConfiguration_data()
    {
        // The four flags in Settings stand for 20 minutes, 1 hour, 2 hours and tomorrow, in that
        // order, followed by the raw name of the default option.
        QTest::addColumn<QuickTaskSnoozeConfiguration::Settings>("settings");
        QTest::addColumn<QList<QuickTaskSnoozeOption>>("enabled");
        QTest::addColumn<QuickTaskSnoozeOption>("resolved");
        QTest::addColumn<QList<QuickTaskDuePreset>>("detail");
        using O = QuickTaskSnoozeOption;
        using P = QuickTaskDuePreset;
        // Default-built settings enable all four options and resolve to one hour. Custom is not
        // part of the enabled options but closes the detail list in each row.
        QTest::newRow("all on") << QuickTaskSnoozeConfiguration::Settings{} << QList<O>{O::TwentyMinutes, O::OneHour, O::TwoHours, O::Tomorrow}
                                << O::OneHour << QList<P>{P::TwentyMinutes, P::OneHour, P::TwoHours, P::Tomorrow, P::Custom};
        // The wanted default is switched off and one hour is the same option, so the first enabled
        // option is taken.
        QTest::newRow("only tomorrow, default 1h") << QuickTaskSnoozeConfiguration::Settings{false, false, false, true, "1h"}
                                                   << QList<O>{O::Tomorrow} << O::Tomorrow << QList<P>{P::Tomorrow, P::Custom};
        // With nothing enabled there is still an answer, one hour, so a caller has an option to
        // use without handling an empty case.
        QTest::newRow("all off") << QuickTaskSnoozeConfiguration::Settings{false, false, false, false, "2h"} << QList<O>{} << O::OneHour
                                 << QList<P>{P::Custom};
        // An unreadable default leads to one hour when that is enabled, not to the first enabled
        // option, which would be 20 minutes.
        QTest::newRow("misspelled default, 1h on") << QuickTaskSnoozeConfiguration::Settings{true, true, true, true, "1H"}
                                                   << QList<O>{O::TwentyMinutes, O::OneHour, O::TwoHours, O::Tomorrow} << O::OneHour
                                                   << QList<P>{P::TwentyMinutes, P::OneHour, P::TwoHours, P::Tomorrow, P::Custom};
        // With one hour switched off, the next step of the fallback applies: the first enabled
        // option in the fixed order, here two hours.
        QTest::newRow("empty default, 1h off") << QuickTaskSnoozeConfiguration::Settings{false, false, true, true, ""}
                                               << QList<O>{O::TwoHours, O::Tomorrow} << O::TwoHours
                                               << QList<P>{P::TwoHours, P::Tomorrow, P::Custom};
        // "Custom" is a valid option name, but it has no fixed length of time and is not among the
        // enabled options, so it is passed over like a disabled one.
        QTest::newRow("Custom as default never resolves to Custom")
            << QuickTaskSnoozeConfiguration::Settings{true, false, false, false, "Custom"} << QList<O>{O::TwentyMinutes} << O::TwentyMinutes
            << QList<P>{P::TwentyMinutes, P::Custom};
    }

    void snoozeConfiguration()
    {
        QFETCH(QuickTaskSnoozeConfiguration::Settings, settings);
        QFETCH(QList<QuickTaskSnoozeOption>, enabled);
        QFETCH(QuickTaskSnoozeOption, resolved);
        QFETCH(QList<QuickTaskDuePreset>, detail);
        QCOMPARE(QuickTaskSnoozeConfiguration::enabledOptions(settings), enabled);
        QCOMPARE(QuickTaskSnoozeConfiguration::resolvedDefaultSnoozeOption(settings), resolved);
        QCOMPARE(QuickTaskSnoozeConfiguration::detailSnoozePresets(settings), detail);
    }

    // ---- Text limits ----
    void titleNormalisation_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<std::optional<QString>>("expected");
        const QString eAcute = QStringLiteral("e\u0301"); // two code points, one character
        // Four emoji held together by three zero-width joiners: 11 UTF-16 units that a reader sees
        // as one character.
        const QString family = QString::fromUtf8("👨‍👩‍👧‍👦");
        const QString thumbs = QString::fromUtf8("👍🏽");
        // No-break space, line separator and next-line control all count as white space. Each run
        // becomes a single blank, and runs at the ends vanish.
        QTest::newRow("white space collapsed") << "\t\n  Buy \u00A0 milk \r\n and\u2028eggs  \u0085" << std::optional<QString>("Buy milk and eggs");
        // A title with nothing visible gives no value rather than an empty string, so the caller
        // can tell that there is no usable title.
        QTest::newRow("only white space") << " \t\n\u2029\u3000 " << std::optional<QString>();
        QTest::newRow("empty") << "" << std::optional<QString>();
        QTest::newRow("48 stays") << QString(48, 'a') << std::optional(QString(48, 'a'));
        QTest::newRow("49 cut") << QString(49, 'a') << std::optional(QString(48, 'a'));
        // The ends are trimmed before the cut, not after it. 47 letters and the blank make 48
        // characters, so the blank stays as the last one.
        QTest::newRow("cut keeps the blank after the 47th") << QString(47, 'a') + " bcd" << std::optional(QString(47, 'a') + " ");
        QTest::newRow("combining marks count once") << eAcute.repeated(50) << std::optional(eAcute.repeated(48));
        // 48 families are 528 UTF-16 units. A limit counted in units or code points would cut far
        // too early and could split a family.
        QTest::newRow("ZWJ family counts once") << family.repeated(49) << std::optional(family.repeated(48));
        QTest::newRow("skin-tone emoji counts once") << thumbs.repeated(60) << std::optional(thumbs.repeated(48));
        QTest::newRow("flags are pairs") << QString::fromUtf8("🇩🇪").repeated(49) << std::optional(QString::fromUtf8("🇩🇪").repeated(48));
        // The line breaks turn into blanks and the last one is trimmed, leaving 99 characters. The
        // first 48 are four groups of ten and then eight letters.
        QTest::newRow("100 chars with line breaks become one line")
            << QString("abcdefghi\n").repeated(10) << std::optional(QString("abcdefghi ").repeated(4) + "abcdefgh");
        // A character far longer than its neighbours: the cut still takes whole characters.
        const QString zalgo = "a" + QString(4000, QChar(0x0301));
        // One letter with 4000 combining marks is a single character, so this title has two
        // characters and passes untouched in spite of its 4002 units.
        QTest::newRow("one very long character") << zalgo + "b" << std::optional(zalgo + "b");
        // The leading blanks must go before the limit is applied. Cutting first would keep 48
        // blanks and lose the x.
        QTest::newRow("megabytes of leading blanks") << QString(3'000'000, ' ') + "x" << std::optional<QString>("x");
    }

    void titleNormalisation()
    {
        QFETCH(QString, input);
        QFETCH(std::optional<QString>, expected);
        QCOMPARE(QuickTaskTextPolicy::normalizedTitle(input), expected);
    }

    void notesAndClamps()
    {
        QCOMPARE(QuickTaskTextPolicy::normalizedNotes(std::nullopt), std::optional<QString>());
        // Notes of white space alone become no notes, so stored tasks do not carry blank notes
        // that would compare unequal to missing ones.
        QCOMPARE(QuickTaskTextPolicy::normalizedNotes(QString(" \n\t ")), std::optional<QString>());
        // Unlike titles, notes keep their inner line breaks and blanks; only the ends are trimmed.
        QCOMPARE(QuickTaskTextPolicy::normalizedNotes(QString("  a\n\n b  ")), std::optional<QString>("a\n\n b"));
        QCOMPARE(QuickTaskTextPolicy::normalizedNotes(QString(110, 'n')), std::optional(QString(110, 'n')));
        // Notes are limited to 110 characters, counted as the reader sees them like the title:
        // each thumb below is 4 units but one character.
        QCOMPARE(QuickTaskTextPolicy::normalizedNotes(QString(111, 'n')), std::optional(QString(110, 'n')));
        const QString thumbs = QString::fromUtf8("👍🏿");
        QCOMPARE(QuickTaskTextPolicy::normalizedNotes(thumbs.repeated(200)), std::optional(thumbs.repeated(110)));
        // Typing clamps cut only; nothing is trimmed or collapsed.
        QCOMPARE(QuickTaskTextPolicy::clampedTitleInput("  a  "), QStringLiteral("  a  "));
        // Blanks count towards the limit while typing. Trimming here would remove a blank just
        // typed before the next word.
        QCOMPARE(QuickTaskTextPolicy::clampedTitleInput(QString(60, ' ')), QString(48, ' '));
        QCOMPARE(QuickTaskTextPolicy::clampedNotesInput(thumbs.repeated(111)), thumbs.repeated(110));
    }

    // An edit past the limit loses what it inserted beyond the room left, never text typed before
    // it, wherever the cursor was.
    void editOverflow_data()
    {
        using Overflow = QuickTaskTextPolicy::Overflow;
        // The expected value is the range to remove from the after text, given as string
        // positions, while the limit counts visible characters. A default-built value means that
        // nothing has to go.
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("limit");
        QTest::addColumn<Overflow>("expected");
        const QString full = QString(10, 'x');
        const QString thumbs = QString::fromUtf8("👍🏿");
        QTest::newRow("within the limit") << QString("abc") << QString("abcd") << 10 << Overflow{};
        QTest::newRow("typed at the end of a full text") << full << full + "y" << 10 << Overflow{10, 11};
        QTest::newRow("typed at the start of a full text") << full << "y" + full << 10 << Overflow{0, 1};
        // Comparing before and after from both ends isolates the y at position 5, so exactly that
        // letter goes and the x on either side stay.
        QTest::newRow("typed in the middle") << full << "xxxxxyxxxxx" << 10 << Overflow{5, 6};
        // The text has 22 characters, 12 too many. The a and b from before take two of the ten
        // places, leaving room for 8 pasted letters at positions 1 to 8, so 9 up to 21 is removed.
        QTest::newRow("paste longer than the room") << QString("ab") << "a" + QString(20, 'p') + "b" << 10 << Overflow{9, 21};
        // "ab" and "ij" are unchanged and 8 characters replaced the selection. With 12 characters
        // in total, the last two of the replacement go.
        QTest::newRow("paste over a selection") << QString("abcdefghij") << QString("abXYZWQQQQij") << 10 << Overflow{8, 10};
        // Each emoji takes 4 positions, so the fifth one lies at 16 to 20. The range has to start
        // and end on whole characters.
        QTest::newRow("a cluster is kept whole") << thumbs.repeated(3) << thumbs.repeated(5) << 4 << Overflow{16, 20};
        // Nothing in the text tells which a is new; the last one is taken as the inserted letter.
        QTest::newRow("the same letter typed again") << QString("aaaa") << QString("aaaaa") << 4 << Overflow{4, 5};
        // The text was already 2 over the limit, so removing the one new letter is not enough for
        // an excess of 3. The cut then runs from the limit to the end.
        QTest::newRow("untouched text already past the limit") << QString(12, 'z') << QString(13, 'z') << 10 << Overflow{10, 13};
        // Nothing was inserted, but 13 characters are still 3 too many, so the same cut at the
        // limit applies.
        QTest::newRow("a deletion that still leaves too much") << QString(14, 'z') << QString(13, 'z') << 10 << Overflow{10, 13};
    }

    void editOverflow()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, limit);
        QFETCH(QuickTaskTextPolicy::Overflow, expected);
        const QuickTaskTextPolicy::Overflow overflow = QuickTaskTextPolicy::overflowOfEdit(before, after, limit);
        QCOMPARE(overflow, expected);
        // Applies the range the way an editor would, then checks the result independently of the
        // expected numbers. For an empty range this removes nothing.
        const QString kept = QString(after).remove(overflow.start, overflow.end - overflow.start);
        QVERIFY(QuickTaskTextPolicy::characterCount(kept) <= limit);
    }

    void storedTasksAreNormalisedOnce()
    {
        const QDateTime c = F::utc(2026, 1, 1, 0, 0);
        QuickTask blankTitle = F::task(1, c);
        blankTitle.title = QStringLiteral("   ");
        QuickTask messy = F::task(2, c);
        messy.title = QStringLiteral("  two \n words ");
        messy.notes = QStringLiteral("   ");
        QuickTask clean = F::task(3, c);
        clean.notes = QStringLiteral("fine");

        const auto first = QuickTaskTextPolicy::normalizeTasks({blankTitle, messy, clean});
        QVERIFY(first.didChange);
        // A blank title has no normalised form, and a task must have a title, so the stored text
        // is left as it is.
        QCOMPARE(first.tasks.at(0).title, QStringLiteral("   "));
        QCOMPARE(first.tasks.at(1).title, QStringLiteral("two words"));
        QCOMPARE(first.tasks.at(1).notes, std::optional<QString>());
        // A task that needs no change must come back equal in every compared field.
        QCOMPARE(first.tasks.at(2), clean);
        // Running the result through again must report no change, even with the blank title still
        // in the list. Otherwise a caller that saves whenever didChange is set would save on every
        // pass.
        const auto second = QuickTaskTextPolicy::normalizeTasks(first.tasks);
        QVERIFY(!second.didChange);
        QCOMPARE(second.tasks, first.tasks);
    }
};

// The guiless main creates a QCoreApplication, so the tests run without a display. The class is
// defined in a source file, so the moc output has to be included after it for its meta-object to
// be compiled.
QTEST_GUILESS_MAIN(QuickTaskPoliciesTest)
#include "tst_quicktaskpolicies.moc"
