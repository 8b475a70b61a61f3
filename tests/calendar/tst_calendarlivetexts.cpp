/*
 * Pins the words shown for a calendar event and the decisions tied to them: time left, time until
 * the start, the subtitle, the urgency flags, and whether its meeting link may be opened and under
 * which help text. The moment "now" is an argument throughout, and time zone and locale come from
 * the UserCalendar handed in, so the expected strings do not follow the machine's own settings.
 * Most cases are table rows read back by the function that shares the table's name.
 */
#include "CalendarFixtures.h"
#include "features/calendar/CalendarEventAction.h"
#include "features/calendar/CalendarEventUrgency.h"
#include "features/calendar/CalendarLiveFormatter.h"

#include <QtTest>

using F = CalendarFixtures;
using OptEvent = std::optional<CalendarLiveEvent>;
// Lets a table column hold an optional event, since Qt Test stores cells by their meta type.
Q_DECLARE_METATYPE(OptEvent)

namespace {
// On 11 March 2026 Berlin is at UTC+1 while New York is already on summer time at UTC-4, so the
// two are five hours apart and not the usual six.
UserCalendar berlin() { return UserCalendar::make("Europe/Berlin", "en_GB"); }
UserCalendar newYork() { return UserCalendar::make("America/New_York", "en_US"); }
}

class CalendarLiveTextsTest : public QObject {
    Q_OBJECT
private slots:
    void remaining_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("expected");
        // Nothing below one minute is shown: 0, 30 and 60 seconds all read as 1.
        QTest::newRow("0") << 0.0 << "1 min left";
        QTest::newRow("30") << 30.0 << "1 min left";
        QTest::newRow("60") << 60.0 << "1 min left";
        // Minutes round up: 61 / 60 is just over 1 and becomes 2, which also switches to the
        // plural.
        QTest::newRow("61") << 61.0 << "2 mins left";
        QTest::newRow("1500") << 1500.0 << "25 mins left";
        QTest::newRow("3540") << 3540.0 << "59 mins left";
        // Rounding up gives 60 minutes here, and the minute form is kept until the full 3600
        // seconds. The upcoming phrase changes to hours earlier, at this same value.
        QTest::newRow("3541") << 3541.0 << "60 mins left";
        QTest::newRow("3600") << 3600.0 << "1h left";
        // Hours round to the nearest whole and drop the minutes: 5399 / 3600 is just under 1.5 and
        // gives 1, while 5400 is exactly 1.5 and gives 2.
        QTest::newRow("5399") << 5399.0 << "1h left";
        QTest::newRow("5400 rounds half away") << 5400.0 << "2h left";
        QTest::newRow("7200") << 7200.0 << "2h left";
    }

    void remaining()
    {
        QFETCH(double, seconds);
        QFETCH(QString, expected);
        QCOMPARE(CalendarLiveFormatter::remainingPhrase(seconds), expected);
    }

    void upcoming_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("target");
        QTest::addColumn<QString>("expected");
        const QDateTime noon = F::at("Europe/Berlin", 2026, 3, 11, 12, 0); // a Wednesday
        QTest::newRow("59 s") << noon << noon.addSecs(59) << "now";
        // A start two minutes in the past gives no negative count; whatever is under 60 seconds
        // away reads as now.
        QTest::newRow("passed start reads now") << noon << noon.addSecs(-120) << "now";
        QTest::newRow("60 s") << noon << noon.addSecs(60) << "in 1 min";
        QTest::newRow("61 s") << noon << noon.addSecs(61) << "in 2 mins";
        QTest::newRow("3540 s") << noon << noon.addSecs(3540) << "in 59 mins";
        // 3541 seconds round up to 60 minutes, and at 60 the phrase moves on to hours. 3540
        // seconds are exactly 59 minutes and still use the minute form.
        QTest::newRow("3541 s same day") << noon << noon.addSecs(3541) << "in 1h";
        QTest::newRow("3 h") << noon << noon.addSecs(3 * 3600) << "in 3h";
        // Only 90 minutes away, but the date changes, so the day word wins over an hour count.
        QTest::newRow("00:30 tomorrow at 23:00") << F::at("Europe/Berlin", 2026, 3, 11, 23, 0) << F::at("Europe/Berlin", 2026, 3, 12, 0, 30)
                                                 << "tomorrow";
        // The minute form is decided before the date is looked at, so midnight does not turn 40
        // minutes into "tomorrow".
        QTest::newRow("40 min across midnight") << F::at("Europe/Berlin", 2026, 3, 11, 23, 40) << F::at("Europe/Berlin", 2026, 3, 12, 0, 20)
                                                << "in 40 mins";
        QTest::newRow("two days: weekday") << noon << F::at("Europe/Berlin", 2026, 3, 13, 9, 0) << "Friday";
        // Dates are counted, not spans of 24 hours: from Wednesday noon to Tuesday 09:00 is less
        // than six full days, yet it is six dates on.
        QTest::newRow("six days: weekday") << noon << F::at("Europe/Berlin", 2026, 3, 17, 9, 0) << "Tuesday";
        // Seven dates on is a Wednesday again, the same weekday as today, so a bare weekday name
        // would be ambiguous and the date is shown.
        QTest::newRow("seven days: short date") << noon << F::at("Europe/Berlin", 2026, 3, 18, 9, 0) << "18 Mar";
        // Berlin skips an hour that night, so 22:00 to 09:00 lasts 10 hours rather than 11. The
        // date still moves by exactly one.
        QTest::newRow("tomorrow across the spring change") << F::at("Europe/Berlin", 2026, 3, 28, 22, 0)
                                                           << F::at("Europe/Berlin", 2026, 3, 29, 9, 0) << "tomorrow";
        // Days are counted in the calendar's zone: 23:30 UTC is already the next day in Berlin.
        QTest::newRow("day count in the calendar zone") << F::utc(2026, 3, 11, 10, 0) << F::utc(2026, 3, 11, 23, 30) << "tomorrow";
    }

    void upcoming()
    {
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, target);
        QFETCH(QString, expected);
        QCOMPARE(CalendarLiveFormatter::relativePhrase(now, target, CalendarLiveEventRole::next, berlin()), expected);
    }

    void subtitle()
    {
        const CalendarLiveEvent e = F::event("a", F::at("Europe/Berlin", 2026, 3, 11, 10, 0), F::at("Europe/Berlin", 2026, 3, 11, 11, 0));
        const QDateTime now = F::at("Europe/Berlin", 2026, 3, 11, 10, 35);
        // 25 minutes is the time from 10:35 to the end at 11:00; the current role counts towards
        // the end of the event.
        QCOMPARE(CalendarLiveFormatter::subtitle(e, now, CalendarLiveEventRole::current, berlin()), QStringLiteral("10:00-11:00 (25 mins left)"));
        // 3 h 35 min before 10:35 is 07:00, three hours ahead of the start; the next role counts
        // towards the start.
        QCOMPARE(CalendarLiveFormatter::subtitle(e, now.addSecs(-3 * 3600 - 35 * 60), CalendarLiveEventRole::next, berlin()),
                 QStringLiteral("10:00-11:00 (in 3h)"));
        const QString us = CalendarLiveFormatter::subtitle(e, now, CalendarLiveEventRole::current, newYork());
        // 10:00 in Berlin is 05:00 in New York. The text is checked in parts because the kind of
        // space before AM depends on the locale data in use.
        QVERIFY2(us.startsWith(QStringLiteral("5:00")) && us.contains(QStringLiteral("AM")), qPrintable(us));
        // The C locale (LANG=C.UTF-8) writes hours and minutes, never seconds.
        const UserCalendar posix = UserCalendar::make("Europe/Berlin", "C");
        QCOMPARE(CalendarLiveFormatter::subtitle(e, now, CalendarLiveEventRole::current, posix), QStringLiteral("10:00-11:00 (25 mins left)"));
        // The weekday follows the calendar's locale, not the language of the surrounding phrases,
        // which stay English.
        QCOMPARE(CalendarLiveFormatter::weekdayName(e.startDate, UserCalendar::make("Europe/Berlin", "de_DE")), QStringLiteral("Mittwoch"));
        // The en_US order puts the month first, where en_GB gives "18 Mar" in the table above.
        QCOMPARE(CalendarLiveFormatter::shortDate(e.startDate, newYork()), QStringLiteral("Mar 11"));
    }

    void urgency_data()
    {
        QTest::addColumn<OptEvent>("event");
        QTest::addColumn<int>("offset"); // seconds from the start at which it is asked
        QTest::addColumn<bool>("current");
        QTest::addColumn<bool>("soon");
        const QDateTime start = F::utc(2026, 3, 11, 10, 0);
        const OptEvent e = F::event("a", start, start.addSecs(1800));
        QTest::newRow("no event") << OptEvent() << 0 << false << false;
        // The soon window is closed at both ends, from 300 seconds before the start to the start
        // itself, so 301 is just outside.
        QTest::newRow("301 s before") << e << -301 << false << false;
        QTest::newRow("300 s before") << e << -300 << false << true;
        // The one moment at which both flags hold: the event has begun, and the soon window still
        // includes its start.
        QTest::newRow("at the start") << e << 0 << true << true;
        QTest::newRow("1 s after the start") << e << 1 << true << false;
        // The end is excluded, so back-to-back events are not both current at the moment they
        // meet.
        QTest::newRow("at the end") << e << 1800 << false << false;
    }

    void urgency()
    {
        QFETCH(OptEvent, event);
        QFETCH(int, offset);
        QFETCH(bool, current);
        QFETCH(bool, soon);
        // Must stay equal to the start used in the data function, because offset is measured from
        // it.
        const QDateTime now = F::utc(2026, 3, 11, 10, 0).addSecs(offset);
        QCOMPARE(CalendarEventUrgency::isCurrentEvent(event, now), current);
        QCOMPARE(CalendarEventUrgency::startsSoon(event, now), soon);
    }

    void actionAndHelp_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("help");
        // Without a link the provider name has no effect: nothing to open and no help text.
        QTest::newRow("no url, with a provider") << ""
                                                 << "Zoom"
                                                 << ""
                                                 << "";
        QTest::newRow("zoom") << "https://zoom.us/j/1"
                              << "Zoom"
                              << "https://zoom.us/j/1"
                              << "Open Zoom";
        QTest::newRow("generic") << "https://x.example/"
                                 << "Meeting"
                                 << "https://x.example/"
                                 << "Open Meeting";
        // The fallback uses a lower-case "meeting", which sets it apart from the row above, where
        // the provider is itself called "Meeting".
        QTest::newRow("no provider name") << "https://x.example/"
                                          << ""
                                          << "https://x.example/"
                                          << "Open meeting";
        // A refused scheme takes away both the action and its help text, so no hint is offered for
        // a link that will not open.
        QTest::newRow("file refused") << "file:///etc/passwd"
                                      << "Meeting"
                                      << ""
                                      << "";
        QTest::newRow("javascript refused") << "javascript:alert(1)"
                                            << "Meeting"
                                            << ""
                                            << "";
        QTest::newRow("data refused") << "data:text/html,hi"
                                      << "Meeting"
                                      << ""
                                      << "";
        QTest::newRow("desktop file refused") << "file:///usr/share/applications/x.desktop"
                                              << "Meeting"
                                              << ""
                                              << "";
        // App schemes pass as well as https; accepting web links alone would break joining through
        // the installed app.
        QTest::newRow("meeting app scheme") << "zoommtg://zoom.us/join?confno=1"
                                            << "Zoom"
                                            << "zoommtg://zoom.us/join?confno=1"
                                            << "Open Zoom";
    }

    void actionAndHelp()
    {
        QFETCH(QString, url);
        QFETCH(QString, provider);
        QFETCH(QString, opened);
        QFETCH(QString, help);
        CalendarLiveEvent e = F::event("a", F::utc(2026, 3, 11, 10, 0), F::utc(2026, 3, 11, 11, 0));
        // Empty cells leave the event's fields unset instead of storing an empty URL or name.
        if (!url.isEmpty())
            e.meetingURL = QUrl(url);
        if (!provider.isEmpty())
            e.meetingProviderName = provider;
        const auto action = CalendarEventAction::urlToOpen(e);
        // A refused link and an absent one both come out as an empty string, the form the table
        // uses for nothing to open.
        QCOMPARE(action ? action->toString() : QString(), opened);
        QCOMPARE(CalendarEventAction::helpText(e).value_or(QString()), help);
        QVERIFY(!CalendarEventAction::urlToOpen(std::nullopt));
    }
};

QTEST_GUILESS_MAIN(CalendarLiveTextsTest)
#include "tst_calendarlivetexts.moc"
