/*
 * Checks the wording QuickTaskDueFormatter gives a task in its short label, detail line, list row
 * and plain date. Qt Test runs a slot that has a matching _data slot once per table row, and
 * QFETCH reads the columns by the names and types declared there. The current time and the
 * calendar are passed into the formatter, so the expected strings depend on kNow and calendar(),
 * or on the values a test uses in their place.
 */
#include "TaskFixtures.h"
#include "features/tasks/QuickTaskDueFormatter.h"

#include <QtTest>

using F = TaskFixtures;

namespace {
// Pinned: British English in Berlin time (24-hour clock, day before month).
QuickTaskCalendar calendar() { return QuickTaskCalendar::make("Europe/Berlin", "en_GB"); }
// Berlin is at UTC+1 throughout the weeks the tables reach from here, so adding seconds or days to
// this moment crosses no clock change.
const QDateTime kNow = F::at("Europe/Berlin", 2026, 3, 11, 10, 0); // a Wednesday
}

class QuickTaskDueTextsTest : public QObject {
    Q_OBJECT
private slots:
    void shortLabel_data()
    {
        QTest::addColumn<QuickTask>("task");
        QTest::addColumn<QString>("expected");
        const QDateTime c = kNow.addDays(-20);
        // Seconds are signed, negative meaning already due. Creation lies twenty days back, so
        // even the row due ten days ago is due after its creation.
        auto due = [&](qint64 seconds) { return F::task(1, c, kNow.addSecs(seconds)); };
        QTest::newRow("no due date") << F::task(1, c) << "No due date";
        // Without a due date the completion does not show; with one, as in the next row, it
        // replaces the two hours of lateness.
        QTest::newRow("completed without due date") << F::completed(F::task(1, c), kNow) << "No due date";
        QTest::newRow("completed") << F::completed(due(-7200), kNow) << "Completed";
        QTest::newRow("exactly now") << due(0) << "now";
        QTest::newRow("30 s ahead") << due(30) << "now";
        QTest::newRow("30 s past") << due(-30) << "Due now";
        // 89 s is 1.48 minutes and rounds to 1, while 90 s is 1.5 and rounds to 2. The late side
        // rounds by size in the same way.
        QTest::newRow("89 s ahead") << due(89) << "in 1m";
        QTest::newRow("90 s ahead rounds half away") << due(90) << "in 2m";
        QTest::newRow("90 s late") << due(-90) << "2m late";
        QTest::newRow("59 min 20 s") << due(59 * 60 + 20) << "in 59m";
        // 3580 s is 59.67 minutes, which rounds to 60 and must carry into hours instead of reading
        // 60m.
        QTest::newRow("59 min 40 s") << due(59 * 60 + 40) << "in 1h";
        QTest::newRow("5 h late") << due(-5 * 3600) << "5h late";
        QTest::newRow("23 h 29 min ahead") << due(23 * 3600 + 29 * 60) << "in 23h";
        QTest::newRow("30 h late") << due(-30 * 3600) << "Overdue";
        QTest::newRow("30 h ahead, tomorrow") << F::task(1, c, F::at("Europe/Berlin", 2026, 3, 12, 16, 0)) << "tomorrow";
        QTest::newRow("three days ahead") << F::task(1, c, F::at("Europe/Berlin", 2026, 3, 14, 16, 5)) << "14 Mar, 16:05";
        // The due date alone would read Overdue; the snooze end 300 s ahead is measured instead.
        QTest::newRow("snooze time wins") << F::snoozed(due(-10 * 24 * 3600), kNow.addSecs(300)) << "in 5m";
    }

    void shortLabel()
    {
        QFETCH(QuickTask, task);
        QFETCH(QString, expected);
        QCOMPARE(QuickTaskDueFormatter::displayText(task, kNow, calendar()), expected);
    }

    // "today" is reachable only past 23.5 hours, so it needs a 25-hour day: the fall-back day.
    void todayOnTheLongDay()
    {
        // The wall clock moves 23 h 40 min from 00:10 to 23:50, but the hour from 02:00 to 03:00
        // runs twice, so 24 h 40 min pass within one calendar day.
        const QDateTime now = F::at("Europe/Berlin", 2026, 10, 25, 0, 10);
        const QuickTask task = F::task(1, now, F::at("Europe/Berlin", 2026, 10, 25, 23, 50));
        QCOMPARE(QuickTaskDueFormatter::displayText(task, now, calendar()), QStringLiteral("today"));
    }

    void detailLine_data()
    {
        QTest::addColumn<QuickTask>("task");
        QTest::addColumn<QString>("expected");
        const QDateTime c = kNow.addDays(-20);
        const QuickTask done = F::completed(F::task(1, c, kNow), F::at("Europe/Berlin", 2026, 3, 10, 18, 45));
        QTest::newRow("archived wins") << F::archived(done, F::at("Europe/Berlin", 2026, 3, 11, 8, 5)) << "Archived · Wed, 11 Mar, 08:05";
        QTest::newRow("completed") << done << "Completed · Tue, 10 Mar, 18:45";
        QTest::newRow("no due date") << F::task(1, c) << "No due date";
        QTest::newRow("due") << F::task(1, c, kNow.addSecs(3 * 3600)) << "in 3h · Wed, 11 Mar, 13:00";
        // Both halves use the snooze end, 10:00 plus 600 s, and not the due date on 8 March.
        QTest::newRow("snoozed") << F::snoozed(F::task(1, c, kNow.addDays(-3)), kNow.addSecs(600)) << "in 10m · Wed, 11 Mar, 10:10";
    }

    void detailLine()
    {
        QFETCH(QuickTask, task);
        QFETCH(QString, expected);
        QCOMPARE(QuickTaskDueFormatter::detailText(task, kNow, calendar()), expected);
    }

    void completedListTimestamps_data()
    {
        QTest::addColumn<QDateTime>("completedAt");
        QTest::addColumn<QString>("expected");
        QTest::newRow("earlier today") << F::at("Europe/Berlin", 2026, 3, 11, 0, 5) << "00:05";
        QTest::newRow("yesterday") << F::at("Europe/Berlin", 2026, 3, 10, 23, 59) << "Yesterday";
        QTest::newRow("this week") << F::at("Europe/Berlin", 2026, 3, 9, 9, 0) << "Mon";
        // 8 March is a Sunday only three days back, but the week starts on Monday, so it gets a
        // date and not a weekday.
        QTest::newRow("last week") << F::at("Europe/Berlin", 2026, 3, 8, 9, 0) << "8 Mar";
    }

    void completedListTimestamps()
    {
        QFETCH(QDateTime, completedAt);
        QFETCH(QString, expected);
        const QuickTask task = F::completed(F::task(1, kNow.addDays(-30), kNow.addDays(-1)), completedAt);
        QCOMPARE(QuickTaskDueFormatter::listAccessoryText(task, QuickTaskFilter::Completed, kNow, calendar()), expected);
        // Outside the completed list the row shows the short label.
        QCOMPARE(QuickTaskDueFormatter::listAccessoryText(task, QuickTaskFilter::Upcoming, kNow, calendar()), QStringLiteral("Completed"));
        // Archived: the archive moment is shown.
        const QuickTask archived = F::archived(task, F::at("Europe/Berlin", 2026, 3, 11, 9, 30));
        QCOMPARE(QuickTaskDueFormatter::listAccessoryText(archived, QuickTaskFilter::Completed, kNow, calendar()), QStringLiteral("09:30"));
    }

    // The locale decides order, words and clock; the zone decides the wall time.
    void datesFollowTheCalendar_data()
    {
        QTest::addColumn<QuickTaskCalendar>("cal");
        QTest::addColumn<QString>("expected");
        QTest::newRow("German, Berlin") << QuickTaskCalendar::make("Europe/Berlin", "de_DE") << "Sa., 14. März, 16:05";
        // 16:05 in Berlin is 15:05 UTC. New York already has summer time, UTC-4, while Berlin is
        // still at UTC+1.
        QTest::newRow("British, New York") << QuickTaskCalendar::make("America/New_York", "en_GB") << "Sat, 14 Mar, 11:05";
        QTest::newRow("British, offset-only zone") << QuickTaskCalendar{QTimeZone(3600 * 5), QLocale("en_GB"), Qt::Monday}
                                                   << "Sat, 14 Mar, 20:05";
    }

    void datesFollowTheCalendar()
    {
        QFETCH(QuickTaskCalendar, cal);
        QFETCH(QString, expected);
        QCOMPARE(QuickTaskDueFormatter::formatDate(F::at("Europe/Berlin", 2026, 3, 14, 16, 5), QuickTaskDueFormatter::DateFormat::Full, cal),
                 expected);
    }

    void showsDueDate()
    {
        const QDateTime c = kNow;
        QVERIFY(!QuickTaskDueFormatter::showsDueDate(F::task(1, c)));
        QVERIFY(!QuickTaskDueFormatter::showsDueDate(F::completed(F::task(1, c), c)));
        // A snooze end is enough on its own, without a due date.
        QVERIFY(QuickTaskDueFormatter::showsDueDate(F::snoozed(F::task(1, c), c)));
    }
};

QTEST_GUILESS_MAIN(QuickTaskDueTextsTest)
#include "tst_quicktaskduetexts.moc"
