/*
 * Checks the state of the custom date and time picker: texts and segment order by locale, stepping
 * and typing, choosing a day, and the focus it shares with the composer. A Picker gets a calendar
 * (zone and locale) and then a selected instant; tests act on the state and read the outcome as
 * wall time through local(). Stepping is also tested through the static stepped(), which takes a
 * date and a calendar and returns the new date, so it needs no Picker. Focus is exchanged as
 * strings: the composer's focus goes in, and a signal reports the picker's own.
 */
#include "../tasks/TaskFixtures.h"
#include "views/QuickTaskCustomDateTimePickerState.h"

#include <QSignalSpy>
#include <QtTest>

using F = TaskFixtures;
using Field = QuickTaskDateFieldText::Field;

namespace {
struct Picker {
    QuickTaskCustomDateTimePickerState state;
    // The defaults give a 24-hour clock with two time segments and the date order day, month,
    // year, which the segment indexes in the tests rely on.
    explicit Picker(const QDateTime& at, const char* zone = "Europe/Berlin", const QString& locale = QStringLiteral("en_GB"))
    {
        state.setCalendar(QuickTaskCalendar::make(zone, locale));
        state.setSelection(at);
    }
    // Converts to the calendar's zone first, so that the date and time compared do not depend on
    // the zone the selection is held in or on the machine's.
    QDateTime local() const { return state.selection().toTimeZone(state.calendar().timeZone); }
};
} // namespace

class TaskDateTimePickerTest : public QObject {
    Q_OBJECT
private slots:
    // Texts, field order and the clock are the locale's (ICU is the real formatter).
    void textsFollowTheLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::addColumn<int>("timeSegments");
        // The character before PM is a narrow no-break space, so an ordinary space would not
        // match. The day period is the third time segment.
        QTest::newRow("en_US") << "en_US"
                               << "Mar 11, 2026"
                               << "2:05\u202FPM" << 3;
        QTest::newRow("en_GB") << "en_GB"
                               << "11 Mar 2026"
                               << "14:05" << 2;
        // Qt Test turns these plain literals into QString as UTF-8, which the umlaut here and the
        // Japanese row depend on.
        QTest::newRow("de_DE") << "de_DE"
                               << "11. März 2026"
                               << "14:05" << 2;
        QTest::newRow("ja_JP") << "ja_JP"
                               << "2026年3月11日"
                               << "14:05" << 2;
    }
    void textsFollowTheLocale()
    {
        QFETCH(QString, locale);
        Picker p(F::at("Europe/Berlin", 2026, 3, 11, 14, 5), "Europe/Berlin", locale);
        QTEST(p.state.dateText(), "date");
        QTEST(p.state.timeText(), "time");
        // segments() describes the focused part, so the part has to be chosen before each count.
        p.state.setFocusedPart(QStringLiteral("time"));
        // QTEST needs the exact type of the column, hence the cast from the list's size type to
        // int.
        QTEST(int(p.state.segments().size()), "timeSegments");
        p.state.setFocusedPart(QStringLiteral("date"));
        QCOMPARE(p.state.segments().size(), 3);
    }

    // Stepping wraps within the field's range and keeps the other fields.
    void steppingWrapsWithinTheField_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("delta");
        QTest::addColumn<QDateTime>("result");
        const auto at = [](int y, int mo, int d, int h, int mi) { return F::at("Europe/Berlin", y, mo, d, h, mi); };
        // February 2026 has 28 days, so the day is cut from 31 to 28 and does not spill over into
        // March.
        QTest::newRow("31 January, month up") << at(2026, 1, 31, 9, 0) << int(Field::Month) << 1 << at(2026, 2, 28, 9, 0);
        // Wrapping carries nothing into the next larger field: December 2026 becomes January 2026,
        // and below 9:59 becomes 9:00 and 23:10 becomes 0:10 on the same day.
        QTest::newRow("December, month up wraps") << at(2026, 12, 5, 9, 0) << int(Field::Month) << 1 << at(2026, 1, 5, 9, 0);
        QTest::newRow("day 1, day down wraps") << at(2026, 4, 1, 9, 0) << int(Field::Day) << -1 << at(2026, 4, 30, 9, 0);
        QTest::newRow("minute 59, up wraps") << at(2026, 4, 1, 9, 59) << int(Field::Minute) << 1 << at(2026, 4, 1, 9, 0);
        QTest::newRow("hour 23, up wraps") << at(2026, 4, 1, 23, 10) << int(Field::Hour) << 1 << at(2026, 4, 1, 0, 10);
        // The day period has two values, so a step shifts the time by twelve hours, here from 9:10
        // to 21:10.
        QTest::newRow("day period") << at(2026, 4, 1, 9, 10) << int(Field::DayPeriod) << 1 << at(2026, 4, 1, 21, 10);
        QTest::newRow("year 9999 up wraps to 1") << at(9999, 6, 1, 9, 0) << int(Field::Year) << 1 << at(1, 6, 1, 9, 0);
        // 2029 is no leap year, so the day is cut to 28, as in the month row above.
        QTest::newRow("29 February, year up") << at(2028, 2, 29, 9, 0) << int(Field::Year) << 1 << at(2029, 2, 28, 9, 0);
    }
    void steppingWrapsWithinTheField()
    {
        QFETCH(QDateTime, start);
        QFETCH(int, field);
        QFETCH(int, delta);
        const QuickTaskCalendar calendar = QuickTaskCalendar::make("Europe/Berlin", "en_GB");
        QTEST(QuickTaskCustomDateTimePickerState::stepped(start, Field(field), delta, calendar), "result");
    }

    // Keys on the focused field: arrows step and move, digits type and move on.
    void keysEditTheActiveSegment()
    {
        Picker p(F::at("Europe/Berlin", 2026, 3, 11, 14, 5));
        p.state.setFocusedPart(QStringLiteral("time"));
        QCOMPARE(p.state.segments(), QList<Field>({Field::Hour, Field::Minute}));
        // A newly focused part starts at its first segment, so this steps the hour.
        p.state.stepActiveSegment(1);
        QCOMPARE(p.local().time(), QTime(15, 5));
        p.state.moveActiveSegment(1);
        // Digits build up one number in the segment: 4 and then 2 give minute 42, and the hour
        // stays 15.
        p.state.typeDigit(4);
        p.state.typeDigit(2);
        QCOMPARE(p.local().time(), QTime(15, 42));
        p.state.moveActiveSegment(5); // stops at the last segment
        QCOMPARE(p.state.activeSegment(), 1);

        // The active segment was the last one of the time; changing the part goes back to the
        // first, so the digits below land in the day.
        p.state.setFocusedPart(QStringLiteral("date"));
        QCOMPARE(p.state.segments(), QList<Field>({Field::Day, Field::Month, Field::Year}));
        p.state.typeDigit(2);
        p.state.typeDigit(5);
        QCOMPARE(p.local().date(), QDate(2026, 3, 25));
        // 25 completes the day, and the picker has moved on to the month by itself.
        QCOMPARE(p.state.activeSegment(), 1);
    }
    void aTwelveHourClockTypesHoursInItsPeriod()
    {
        Picker p(F::at("America/New_York", 2026, 3, 11, 14, 5), "America/New_York", QStringLiteral("en_US"));
        p.state.setFocusedPart(QStringLiteral("time"));
        QCOMPARE(p.state.segments(), QList<Field>({Field::Hour, Field::Minute, Field::DayPeriod}));
        // The selection is in the afternoon, so a typed 9 means 9 PM, which is 21:05.
        p.state.typeDigit(9);
        QCOMPARE(p.local().time(), QTime(21, 5));
        // Index 2 is the day period; stepping it turns 21:05 into 9:05.
        p.state.focusSegment(QStringLiteral("time"), 2);
        p.state.stepActiveSegment(1);
        QCOMPARE(p.local().time(), QTime(9, 5));
    }

    // A wall time missing on the spring-forward day is resolved forward, as QDateTime does.
    void aMissingWallTimeIsResolvedForward()
    {
        const QuickTaskCalendar calendar = QuickTaskCalendar::make("Europe/Berlin", "en_GB");
        // On this day Berlin's clocks jump from 2:00 to 3:00, so one hour after 1:30 reads 2:30, a
        // time that does not exist.
        const QDateTime start = F::at("Europe/Berlin", 2026, 3, 29, 1, 30);
        const QDateTime result = QuickTaskCustomDateTimePickerState::stepped(start, Field::Hour, 1, calendar);
        QCOMPARE(result, F::at("Europe/Berlin", 2026, 3, 29, 3, 30));
        // Resolving backward would give 1:30 again and the hour could never be stepped past the
        // gap.
        QVERIFY(result > start);
    }

    // The month grid picks a day and keeps the time of day; years stay within 1 to 9999.
    void choosingADayKeepsTheTime()
    {
        Picker p(F::at("Europe/Berlin", 2026, 3, 11, 14, 5));
        p.state.chooseDay(QDate(2026, 7, 4));
        QCOMPARE(p.local(), QDateTime(QDate(2026, 7, 4), QTime(14, 5), QTimeZone("Europe/Berlin")));
        // A year out of range is refused as a whole: the selection stays on 4 July 2026 and is not
        // pulled to the nearest valid date.
        p.state.chooseDay(QDate(10000, 1, 1));
        QCOMPARE(p.local().date(), QDate(2026, 7, 4));
    }

    // The focus rules: the composer's focus moves the picker's (not on first display), a focused
    // field is reported when the picker reports, and leaving is never reported.
    void focusFollowsTheComposer_data()
    {
        QTest::addColumn<QString>("initial");
        QTest::addColumn<bool>("reports");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("partAtAppear");
        QTest::addColumn<QString>("partAfter");
        QTest::addColumn<QStringList>("reported");
        QTest::newRow("appears on customDate") << "customDate" << true << ""
                                               << "date"
                                               << "date" << QStringList{"customDate"};
        // The due row is not part of the picker, so nothing is focused or reported until the
        // composer moves to the custom time.
        QTest::newRow("appears on due, then customTime") << "due" << true << "customTime"
                                                         << ""
                                                         << "time" << QStringList{"customTime"};
        // The part is cleared when the composer moves to the title, yet the list still holds just
        // the report made on appearing.
        QTest::newRow("on date, then title") << "customDate" << true << "title"
                                             << "date"
                                             << "" << QStringList{"customDate"};
        // With reporting off, the focus moves as before and the list stays empty.
        QTest::newRow("without a callback") << "customDate" << false << "customTime"
                                            << "date"
                                            << "time" << QStringList{};
        QTest::newRow("without a composer focus") << "" << false << ""
                                                  << ""
                                                  << "" << QStringList{};
    }
    void focusFollowsTheComposer()
    {
        QFETCH(QString, initial);
        QFETCH(bool, reports);
        QFETCH(QString, next);
        Picker p(F::at("Europe/Berlin", 2026, 3, 11, 14, 5));
        QStringList reported;
        connect(&p.state, &QuickTaskCustomDateTimePickerState::focusChangeReported, this, [&](const QString& f) { reported.append(f); });
        // Set before appear(), because appearing on the custom date already sends a report.
        p.state.setReportsFocus(reports);
        p.state.setComposerFocus(initial);
        // The composer's focus is stored but has no effect yet; appear() applies it.
        QCOMPARE(p.state.focusedPart(), QString());
        p.state.appear();
        QTEST(p.state.focusedPart(), "partAtAppear");
        if (!next.isEmpty())
            p.state.setComposerFocus(next);
        QTEST(p.state.focusedPart(), "partAfter");
        QTEST(reported, "reported");
    }
    void aClickIntoTheDateReportsIt()
    {
        Picker p(F::at("Europe/Berlin", 2026, 3, 11, 14, 5));
        QSignalSpy reported(&p.state, &QuickTaskCustomDateTimePickerState::focusChangeReported);
        p.state.setReportsFocus(true);
        // The composer is on the notes, so appearing focuses neither part and the one report
        // counted below comes from the click.
        p.state.setComposerFocus(QStringLiteral("notes"));
        p.state.appear();
        // Sets part and segment in one call; index 1 is the month in this locale.
        p.state.focusSegment(QStringLiteral("date"), 1);
        QCOMPARE(reported.count(), 1);
        QCOMPARE(reported.first().first().toString(), QStringLiteral("customDate"));
        QCOMPARE(p.state.activeSegment(), 1);
    }
};

// The picker state, too, is tested without a GUI application.
QTEST_GUILESS_MAIN(TaskDateTimePickerTest)
#include "tst_taskdatetimepicker.moc"
