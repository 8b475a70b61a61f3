/*
 * Checks three small calendar types through Qt Test tables: the choice of a current and a next
 * event from a list, the clamping and parsing of colours, and the text form of permission states.
 * A function ending in _data fills a table, and Qt Test then calls the function of the same name
 * without that ending once per row. Events are placed relative to kNow, and snapshot() passes that
 * same moment to CalendarLiveSnapshot::make, so the wall clock plays no part.
 */
#include "CalendarFixtures.h"
#include "features/calendar/CalendarEventColor.h"
#include "features/calendar/CalendarLiveSnapshot.h"
#include "features/calendar/CalendarPermissionStatus.h"

#include <QtTest>
#include <cmath>
#include <limits>

using F = CalendarFixtures;
using Events = QList<CalendarLiveEvent>;

namespace {
// 10:00 UTC. An all-day row from -600 to 800 minutes therefore runs from 00:00 to 23:20 on the
// same UTC day.
const QDateTime kNow = F::utc(2026, 3, 11, 10, 0);
// Offsets are minutes from kNow, negative for the past. The expected titles in the table rely on
// the fixture naming an event "Event " plus its id.
CalendarLiveEvent ev(const char* id, int startMinutes, int endMinutes, bool allDay = false)
{
    return F::event(QString::fromLatin1(id), kNow.addSecs(startMinutes * 60), kNow.addSecs(endMinutes * 60), allDay);
}
}

class CalendarLiveRecordsTest : public QObject {
    Q_OBJECT
private slots:
    void snapshot_data()
    {
        QTest::addColumn<Events>("events");
        QTest::addColumn<QString>("current"); // expected title, empty: none
        QTest::addColumn<QString>("next");
        QTest::newRow("empty") << Events{} << ""
                               << "";
        QTest::newRow("all-day only") << Events{ev("a", -600, 800, true)} << ""
                                      << "";
        // With the next row this pins a half-open interval: the start belongs to the event, the
        // end does not.
        QTest::newRow("starts exactly now is current") << Events{ev("a", 0, 30)} << "Event a"
                                                       << "";
        QTest::newRow("ends exactly now is neither") << Events{ev("a", -30, 0)} << ""
                                                     << "";
        QTest::newRow("ended ones ignored anywhere") << Events{ev("z", 60, 90), ev("old", -90, -30)} << ""
                                                     << "Event z";
        // Event a started 20 minutes ago and wins over b, which comes first in the list. The loser
        // is already running, so it does not become the next event either.
        QTest::newRow("earlier start of two running wins") << Events{ev("b", -10, 30), ev("a", -20, 30)} << "Event a"
                                                           << "";
        QTest::newRow("equal starts keep input order") << Events{ev("b", -10, 30), ev("a", -10, 30)} << "Event b"
                                                       << "";
        // The second "a" starts in 60 minutes and c in 120, yet c is next, because an event with
        // the id of the current one is not offered again.
        QTest::newRow("same id as current passed over")
            << Events{ev("a", -10, 30), F::event("a", kNow.addSecs(3600), kNow.addSecs(7200)), ev("c", 120, 180)} << "Event a"
            << "Event c";
        QTest::newRow("no current: any id is next") << Events{ev("a", 60, 90), ev("b", 120, 180)} << ""
                                                    << "Event a";
        // x would come first if ids broke the tie; equal starts leave the input order in charge.
        QTest::newRow("two at the same future start: first in input")
            << Events{ev("y", 60, 90), ev("x", 60, 120)} << ""
            << "Event y";
        QTest::newRow("all-day today never shows beside timed") << Events{ev("d", -600, 800, true), ev("t", 30, 60)} << ""
                                                                << "Event t";
        QTest::newRow("unsorted input") << Events{ev("late", 300, 360), ev("soon", 30, 60), ev("now", -5, 5)} << "Event now"
                                        << "Event soon";
    }

    void snapshot()
    {
        QFETCH(Events, events);
        QFETCH(QString, current);
        QFETCH(QString, next);
        // Kept to prove that make leaves the caller's list as it was; sorting it in place would
        // fail the last comparison.
        const Events before = events;
        const CalendarLiveSnapshot s = CalendarLiveSnapshot::make(events, kNow);
        // No event and an empty title look the same here, which is why rows use an empty string
        // for none.
        QCOMPARE(s.currentEvent ? s.currentEvent->title : QString(), current);
        QCOMPARE(s.nextEvent ? s.nextEvent->title : QString(), next);
        QCOMPARE(events, before);
    }

    void colorClamps_data()
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        QTest::addColumn<double>("r");
        QTest::addColumn<double>("g");
        QTest::addColumn<double>("b");
        QTest::addColumn<double>("a");
        QTest::addColumn<QList<double>>("expected");
        QTest::newRow("the documented case") << 1.2 << -0.1 << 0.5 << 1.0 << QList<double>{1, 0, 0.5, 1};
        // NaN compares false with both bounds, so a plain min/max clamp can let it through. Alpha
        // follows the same rule, which makes such a colour fully transparent.
        QTest::newRow("NaN becomes 0") << nan << 0.3 << nan << nan << QList<double>{0, 0.3, 0, 0};
        QTest::newRow("infinities") << inf << -inf << 0.0 << 2.0 << QList<double>{1, 0, 0, 1};
    }

    void colorClamps()
    {
        QFETCH(double, r);
        QFETCH(double, g);
        QFETCH(double, b);
        QFETCH(double, a);
        QFETCH(QList<double>, expected);
        const CalendarEventColor c(r, g, b, a);
        // The extra parentheses keep the commas inside the braces from being read as macro
        // arguments.
        QCOMPARE((QList<double>{c.red, c.green, c.blue, c.alpha}), expected);
    }

    void colorText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QList<int>>("rgba"); // 0...255
        QTest::newRow("#RRGGBB") << "#ff8000" << true << QList<int>{255, 128, 0, 255};
        // QColor reads eight digits as #AARRGGBB, which would turn this text into alpha 0, red
        // 255, green 0, blue 128. Here the last pair, 0x80, is the alpha.
        QTest::newRow("#RRGGBBAA is alpha last") << "#00ff0080" << true << QList<int>{0, 255, 0, 128};
        QTest::newRow("css name") << "tomato" << true << QList<int>{255, 99, 71, 255};
        QTest::newRow("padded") << "  #000000\n"
                                << true << QList<int>{0, 0, 0, 255};
        // QColor itself accepts the three-digit form, so handing the text straight to it would
        // break this row.
        QTest::newRow("short hex refused") << "#f00" << false << QList<int>{};
        QTest::newRow("garbage") << "not a colour" << false << QList<int>{};
        QTest::newRow("empty") << "" << false << QList<int>{};
    }

    void colorText()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QList<int>, rgba);
        const auto color = CalendarEventColor::fromText(text);
        // QCOMPARE leaves the function on a mismatch, so the dereferences below run only when a
        // colour exists.
        QCOMPARE(color.has_value(), valid);
        if (valid) {
            // Channels are fractions of 1, so 0x80 is held as 128/255. Rounding brings back 128
            // where truncation could give 127.
            QCOMPARE((QList<int>{int(std::lround(color->red * 255)), int(std::lround(color->green * 255)), int(std::lround(color->blue * 255)),
                                 int(std::lround(color->alpha * 255))}),
                     rgba);
        }
    }

    void permissionRawValues()
    {
        for (auto status : {CalendarPermissionStatus::unknown, CalendarPermissionStatus::notDetermined, CalendarPermissionStatus::denied,
                            CalendarPermissionStatus::authorized})
            QCOMPARE(calendarPermissionStatusFromRawValue(rawValue(status)), status);
        QCOMPARE(rawValue(CalendarPermissionStatus::notDetermined), QStringLiteral("notDetermined"));
        // Matching is case-sensitive: the capital A is enough to get no status.
        QVERIFY(!calendarPermissionStatusFromRawValue(QStringLiteral("Authorized")));
    }
};

// A QCoreApplication is enough, so no display is needed. The moc output is included below because
// the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(CalendarLiveRecordsTest)
#include "tst_calendarliverecords.moc"
