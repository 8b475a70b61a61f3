/*
 * Exercises ICalendarFileStore against real files: tests write .ics collections below a temporary
 * directory, open a store over it and compare the answers with expected text. Events are flattened
 * to one UTC line apiece, so an expected list pins titles, times, order and the all-day mark at
 * once. The temporary directory and the in-memory preferences are shared by the tests and emptied
 * before each run. Consent lives in those preferences, so it has to be set before a store counts
 * as connected without asking. The store's parse count and reuse flag describe its latest query,
 * so they are read before that store is queried again.
 */
#include "CalendarFixtures.h"
#include "platform/fake/InMemoryKeyValueStore.h"
#include "platform/linux/ICalendarFileStore.h"
#include "support/LogCapture.h"

#include <QtTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using F = CalendarFixtures;

namespace {
// Berlin is UTC+1 until 29 March 2026 and UTC+2 after it. A window edge at midnight on 11 March is
// therefore 2026-03-10T23:00Z, and a local 10:00 on 25 March is 09:00Z.
const QTimeZone kBerlin("Europe/Berlin");

// One line per occurrence: title|start|end in UTC, plus "|all-day" for all-day ones.
QStringList lines(const QList<CalendarStoreEvent>& events)
{
    QStringList out;
    for (const CalendarStoreEvent& e : events) {
        // A missing title prints as "-", but both dates are dereferenced directly and must be set.
        // Converting to UTC makes the text independent of the zone the store used for the event.
        QString line = e.title.value_or(QStringLiteral("-")) + QLatin1Char('|') + e.startDate->toUTC().toString(Qt::ISODate) + QLatin1Char('|')
                       + e.endDate->toUTC().toString(Qt::ISODate);
        // The mark matters because an all-day event otherwise looks like a timed one: 12 March in
        // Berlin prints as 2026-03-11T23:00:00Z to 2026-03-12T23:00:00Z.
        if (e.isAllDay)
            line += QStringLiteral("|all-day");
        out << line;
    }
    return out;
}

// Wraps bare property lines in a VEVENT. The newline is added only when the fields lack one, so
// END:VEVENT starts its own line and no blank line appears when the fields were built in a loop
// that ends with a newline.
QByteArray vevent(const QByteArray& fields)
{
    return "BEGIN:VEVENT\n" + fields + (fields.endsWith('\n') ? "" : "\n") + "END:VEVENT\n";
}
}

// Qt Test runs the private slots as tests, apart from two kinds: init() runs before each test and
// each data row, and a slot ending in _data supplies the rows for the test it is named after.
class ICalendarFileStoreTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Outlives the stores built on it, which is how a second store in the same test can read
    // consent that an earlier one committed.
    InMemoryKeyValueStore m_preferences;

    QString data() const { return m_dir.filePath(QStringLiteral("data")); }
    // One folder below data/calendars is one calendar, and its name serves as the title when
    // nothing else gives one.
    QString collection(const char* name) const { return data() + QStringLiteral("/calendars/") + QString::fromLatin1(name); }
    ICalendarFileStore::Locations locations() const
    {
        // The parts are the home, data and config folders, then the extra folders, which are empty
        // by default. Home does not contain data here, so messages print the data path in full.
        return {m_dir.filePath(QStringLiteral("home")), data(), m_dir.filePath(QStringLiteral("config")), {}};
    }
    // Sets the consent before the store is built, so tests that only query can skip
    // requestFullAccess(). Each call returns a new store with nothing parsed yet, which later
    // tests use as a reference for one that has answered queries before.
    std::unique_ptr<ICalendarFileStore> connectedStore()
    {
        m_preferences.setValue(ICalendarFileStore::consentKey(), true);
        return std::make_unique<ICalendarFileStore>(m_preferences, locations());
    }
    // Queries from local midnight to local midnight, by default 2026-03-10T23:00Z to
    // 2026-03-17T23:00Z. The days are added to the date and not as multiples of 24 hours, so the
    // end stays at midnight when the clocks change in between.
    QStringList week(ICalendarFileStore& store, QDate from = QDate(2026, 3, 11), int days = 7)
    {
        return lines(store.events(from.startOfDay(kBerlin), from.addDays(days).startOfDay(kBerlin), kBerlin));
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // Removes the directory itself and makes it again under the same path, because m_dir is
        // created once for the whole test object and its path has to stay valid.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
        // Drops consent left by an earlier test, which connectWithoutAnySource() depends on to see
        // an undecided status.
        m_preferences = InMemoryKeyValueStore();
    }

    void timedAllDayAndMultiDayEvents()
    {
        // DTEND is exclusive for dates, so Trip covers 13, 14 and 15 March. A date without an end
        // lasts one day, and a time without an end has no length. Outside starts on 20 March,
        // after the window closes.
        QVERIFY(F::write(collection("work") + "/a.ics",
                         F::calendar(vevent("UID:t1\nSUMMARY:Timed\nDTSTART:20260311T090000Z\nDTEND:20260311T100000Z")
                                     + vevent("UID:d1\nSUMMARY:All day\nDTSTART;VALUE=DATE:20260312\nDTEND;VALUE=DATE:20260313")
                                     + vevent("UID:m1\nSUMMARY:Trip\nDTSTART;VALUE=DATE:20260313\nDTEND;VALUE=DATE:20260316")
                                     + vevent("UID:n1\nSUMMARY:Date without end\nDTSTART;VALUE=DATE:20260314")
                                     + vevent("UID:i1\nSUMMARY:Instant\nDTSTART:20260311T120000Z")
                                     + vevent("UID:o1\nSUMMARY:Outside\nDTSTART:20260320T120000Z\nDTEND:20260320T130000Z"))));
        auto store = connectedStore();
        // The order is by start time and not by place in the file: Instant is written fifth but
        // comes second.
        QCOMPARE(week(*store), (QStringList{
                                   "Timed|2026-03-11T09:00:00Z|2026-03-11T10:00:00Z",
                                   "Instant|2026-03-11T12:00:00Z|2026-03-11T12:00:00Z",
                                   "All day|2026-03-11T23:00:00Z|2026-03-12T23:00:00Z|all-day",
                                   "Trip|2026-03-12T23:00:00Z|2026-03-15T23:00:00Z|all-day",
                                   "Date without end|2026-03-13T23:00:00Z|2026-03-14T23:00:00Z|all-day",
                               }));
    }

    void weeklyWithExdateAndOverrides()
    {
        // The series falls on Wednesdays from 25 February at 10:00 Berlin time. An override shares
        // the UID and names the slot it replaces in RECURRENCE-ID, so one can bring an occurrence
        // into the window from 4 March while the other takes the 11 March one out to 1 April.
        QVERIFY(F::write(collection("work") + "/w.ics",
                         F::calendar(vevent("UID:w1\nSUMMARY:Weekly\nDTSTART;TZID=Europe/Berlin:20260225T100000\n"
                                            "DTEND;TZID=Europe/Berlin:20260225T110000\nRRULE:FREQ=WEEKLY\n"
                                            "EXDATE;TZID=Europe/Berlin:20260318T100000")
                                     + vevent("UID:w1\nRECURRENCE-ID;TZID=Europe/Berlin:20260304T100000\nSUMMARY:Moved in\n"
                                              "DTSTART;TZID=Europe/Berlin:20260312T150000\nDTEND;TZID=Europe/Berlin:20260312T160000")
                                     + vevent("UID:w1\nRECURRENCE-ID;TZID=Europe/Berlin:20260311T100000\nSUMMARY:Moved out\n"
                                              "DTSTART;TZID=Europe/Berlin:20260401T100000\nDTEND;TZID=Europe/Berlin:20260401T110000"))));
        auto store = connectedStore();
        // 11 March moved out, 18 March excluded, 4 March moved in; 25 March is past the window.
        QCOMPARE(week(*store, QDate(2026, 3, 11), 8), (QStringList{"Moved in|2026-03-12T14:00:00Z|2026-03-12T15:00:00Z"}));
        // An untouched occurrence shows that the rule goes on past the excluded and moved ones. At
        // 10:00 in UTC+1 it prints as 09:00Z.
        QCOMPARE(week(*store, QDate(2026, 3, 24), 2), (QStringList{"Weekly|2026-03-25T09:00:00Z|2026-03-25T10:00:00Z"}));
        const QList<CalendarStoreEvent> events = store->events(QDate(2026, 3, 11).startOfDay(kBerlin), QDate(2026, 3, 19).startOfDay(kBerlin), kBerlin);
        // The only event in this window is the moved one, so this checks that an override carries
        // the UID of its series as identifier.
        QCOMPARE(events.first().eventIdentifier, QStringLiteral("w1"));
    }

    void countUntilRdateAndDuration()
    {
        // COUNT includes occurrences before the window: four from 9 March end on 12 March, leaving
        // two to show. UNTIL is inclusive, so the occurrence at exactly 13 March 07:00Z remains.
        // The RDATE has no end of its own and takes the 15 minutes of the main event.
        QVERIFY(F::write(collection("work") + "/r.ics",
                         F::calendar(vevent("UID:c1\nSUMMARY:Count\nDTSTART:20260309T080000Z\nDURATION:PT30M\nRRULE:FREQ=DAILY;COUNT=4")
                                     + vevent("UID:u1\nSUMMARY:Until\nDTSTART:20260310T070000Z\nDTEND:20260310T073000Z\n"
                                              "RRULE:FREQ=DAILY;UNTIL=20260313T070000Z")
                                     + vevent("UID:r1\nSUMMARY:Rdate\nDTSTART:20260311T060000Z\nDTEND:20260311T061500Z\nRDATE:20260315T060000Z"))));
        auto store = connectedStore();
        QCOMPARE(week(*store), (QStringList{
                                   "Rdate|2026-03-11T06:00:00Z|2026-03-11T06:15:00Z",
                                   "Until|2026-03-11T07:00:00Z|2026-03-11T07:30:00Z",
                                   "Count|2026-03-11T08:00:00Z|2026-03-11T08:30:00Z",
                                   "Until|2026-03-12T07:00:00Z|2026-03-12T07:30:00Z",
                                   "Count|2026-03-12T08:00:00Z|2026-03-12T08:30:00Z",
                                   "Until|2026-03-13T07:00:00Z|2026-03-13T07:30:00Z",
                                   "Rdate|2026-03-15T06:00:00Z|2026-03-15T06:15:00Z",
                               }));
    }

    void zones()
    {
        // A zone defined only by the file, at a fixed +05:30, so 12:00 local becomes 06:30Z.
        const QByteArray customZone = "BEGIN:VTIMEZONE\nTZID:Custom/Zone\nBEGIN:STANDARD\nDTSTART:19700101T000000\n"
                                      "TZOFFSETFROM:+0530\nTZOFFSETTO:+0530\nEND:STANDARD\nEND:VTIMEZONE\n";
        // New York is already on daylight time on 11 March, so 08:00 there is 12:00Z. The zone
        // that cannot be resolved is expected to be read like a floating time: 15:00 in Berlin, or
        // 14:00Z, and the event is kept.
        QVERIFY(F::write(collection("work") + "/z.ics",
                         F::calendar(customZone
                                     + vevent("UID:z1\nSUMMARY:Own zone\nDTSTART;TZID=Custom/Zone:20260311T120000\nDTEND;TZID=Custom/Zone:20260311T130000")
                                     + vevent("UID:z2\nSUMMARY:System zone\nDTSTART;TZID=America/New_York:20260311T080000\n"
                                              "DTEND;TZID=America/New_York:20260311T090000")
                                     + vevent("UID:z3\nSUMMARY:Floating\nDTSTART:20260311T120000\nDTEND:20260311T130000")
                                     + vevent("UID:z4\nSUMMARY:Unknown zone\nDTSTART;TZID=Nowhere/Land:20260311T150000\n"
                                              "DTEND;TZID=Nowhere/Land:20260311T160000"))));
        auto store = connectedStore();
        // Starts before the first query, since that is the one expected to report the unknown
        // zone.
        LogCapture logs;
        QCOMPARE(week(*store), (QStringList{
                                   "Own zone|2026-03-11T06:30:00Z|2026-03-11T07:30:00Z",
                                   "Floating|2026-03-11T11:00:00Z|2026-03-11T12:00:00Z",
                                   "System zone|2026-03-11T12:00:00Z|2026-03-11T13:00:00Z",
                                   "Unknown zone|2026-03-11T14:00:00Z|2026-03-11T15:00:00Z",
                               }));
        // Asked again only for its log output: the message about the unknown zone must still have
        // appeared just once after two queries.
        week(*store);
        QCOMPARE(logs.messagesContaining(QStringLiteral("Nowhere/Land")).size(), 1);
        // Floating times follow the user's zone.
        const auto tokyo = lines(store->events(F::utc(2026, 3, 10, 0, 0), F::utc(2026, 3, 12, 0, 0), QTimeZone("Asia/Tokyo")));
        // The same floating 12:00 is 03:00Z in Tokyo at UTC+9, against 11:00Z in the Berlin query,
        // although the store has already answered for Berlin.
        QVERIFY(tokyo.contains(QStringLiteral("Floating|2026-03-11T03:00:00Z|2026-03-11T04:00:00Z")));
    }

    void eventsOverlappingTheWindowStart()
    {
        // An event belongs to the window if it ends after the window starts, even if it began
        // earlier. Ended before stops at exactly midnight on 11 March, which is the window's
        // start, so it is left out.
        QVERIFY(F::write(collection("work") + "/o.ics",
                         F::calendar(vevent("UID:l1\nSUMMARY:Late night\nDTSTART;TZID=Europe/Berlin:20260310T230000\n"
                                            "DTEND;TZID=Europe/Berlin:20260311T010000")
                                     + vevent("UID:l2\nSUMMARY:Weekly late\nDTSTART;TZID=Europe/Berlin:20260303T233000\n"
                                              "DTEND;TZID=Europe/Berlin:20260304T013000\nRRULE:FREQ=WEEKLY")
                                     + vevent("UID:l3\nSUMMARY:Ended before\nDTSTART;TZID=Europe/Berlin:20260310T220000\n"
                                              "DTEND;TZID=Europe/Berlin:20260311T000000"))));
        auto store = connectedStore();
        // Starts are not clipped to the window. Weekly late comes from the 10 March occurrence, so
        // expansion has to look back before the window by at least the event's length.
        QCOMPARE(week(*store, QDate(2026, 3, 11), 1), (QStringList{
                                                          "Late night|2026-03-10T22:00:00Z|2026-03-11T00:00:00Z",
                                                          "Weekly late|2026-03-10T22:30:00Z|2026-03-11T00:30:00Z",
                                                      }));
    }

    void weekWithDaylightSavingChange()
    {
        // The series repeats by wall clock. 09:00 is 08:00Z on 28 March and 07:00Z from 29 March,
        // when Berlin goes to UTC+2; adding 24 hours to the previous start would drift by an hour.
        QVERIFY(F::write(collection("work") + "/d.ics",
                         F::calendar(vevent("UID:s1\nSUMMARY:Standup\nDTSTART;TZID=Europe/Berlin:20260301T090000\n"
                                            "DTEND;TZID=Europe/Berlin:20260301T091500\nRRULE:FREQ=DAILY"))));
        auto store = connectedStore();
        const QStringList got = week(*store, QDate(2026, 3, 28), 3);
        QCOMPARE(got, (QStringList{
                          "Standup|2026-03-28T08:00:00Z|2026-03-28T08:15:00Z",
                          "Standup|2026-03-29T07:00:00Z|2026-03-29T07:15:00Z",
                          "Standup|2026-03-30T07:00:00Z|2026-03-30T07:15:00Z",
                      }));
    }

    void cancelledOccurrencesAreLeftOut()
    {
        // A cancelled override removes only the slot it names, and a cancelled event without a
        // rule vanishes whole. The cancelled 12 March still uses up one of the three counts, so
        // nothing appears on 14 March.
        QVERIFY(F::write(collection("work") + "/c.ics",
                         F::calendar(vevent("UID:k1\nSUMMARY:Daily\nDTSTART:20260311T100000Z\nDTEND:20260311T110000Z\nRRULE:FREQ=DAILY;COUNT=3")
                                     + vevent("UID:k1\nRECURRENCE-ID:20260312T100000Z\nSTATUS:CANCELLED\nSUMMARY:Daily\n"
                                              "DTSTART:20260312T100000Z\nDTEND:20260312T110000Z")
                                     + vevent("UID:k2\nSTATUS:CANCELLED\nSUMMARY:Called off\nDTSTART:20260311T120000Z\nDTEND:20260311T130000Z"))));
        auto store = connectedStore();
        QCOMPARE(week(*store), (QStringList{
                                   "Daily|2026-03-11T10:00:00Z|2026-03-11T11:00:00Z",
                                   "Daily|2026-03-13T10:00:00Z|2026-03-13T11:00:00Z",
                               }));
    }

    void calendarNamesAndColours()
    {
        // The same UID goes into three collections, so the event check further down also shows
        // that equal UIDs in different calendars are not merged.
        const QByteArray one = vevent("UID:n1\nSUMMARY:One\nDTSTART:20260311T100000Z\nDTEND:20260311T110000Z");
        // This collection has both kinds of metadata. The displayname and color files beside the
        // .ics file win over X-WR-CALNAME and COLOR inside it.
        QVERIFY(F::write(collection("a-team") + "/1.ics", F::calendar(one, "X-WR-CALNAME:Ignored\nCOLOR:red\n")));
        QVERIFY(F::write(collection("a-team") + "/displayname", "Team\n"));
        // The alpha comes last here, giving red 0x11, green 0x22, blue 0x33 and alpha 0x80.
        // QColor's own parsing of eight hex digits takes the alpha first and would give another
        // colour. The trailing newline must not spoil the value.
        QVERIFY(F::write(collection("a-team") + "/color", "#11223380\n"));
        // Without metadata files the name and colour come from the calendar itself. COLOR holds a
        // CSS colour name, and tomato is 255, 99, 71.
        QVERIFY(F::write(collection("b-family") + "/1.ics", F::calendar(one, "X-WR-CALNAME:Family\nCOLOR:tomato\n")));
        // With no metadata at all the folder name becomes the title and the colour stays unset,
        // not a default.
        QVERIFY(F::write(collection("c-plain") + "/1.ics", F::calendar(one)));
        auto store = connectedStore();
        const QList<CalendarStoreCalendar> calendars = store->calendars();
        QCOMPARE(calendars.size(), 3);
        QCOMPARE(calendars[0].title, QStringLiteral("Team"));
        QCOMPARE(*calendars[0].color, QColor(0x11, 0x22, 0x33, 0x80));
        QCOMPARE(calendars[1].title, QStringLiteral("Family"));
        QCOMPARE(*calendars[1].color, QColor(255, 99, 71));
        QCOMPARE(calendars[2].title, QStringLiteral("c-plain"));
        QVERIFY(!calendars[2].color);

        const QList<CalendarStoreEvent> events = store->events(F::utc(2026, 3, 11, 0, 0), F::utc(2026, 3, 12, 0, 0), kBerlin);
        QCOMPARE(events.size(), 3);
        // Equal starts keep the source order.
        QCOMPARE(events[0].calendarTitle, QStringLiteral("Team"));
        QCOMPARE(events[1].calendarTitle, QStringLiteral("Family"));
        QCOMPARE(events[2].calendarTitle, QStringLiteral("c-plain"));
    }

    void desktopServiceLocalCalendar()
    {
        // This calendar lives outside data/calendars, and its title and colour come from a key
        // file in the config folder, spread over two groups: DisplayName in the first, Color in
        // the second.
        QVERIFY(F::write(data() + "/evolution/calendar/system/calendar.ics",
                         F::calendar(vevent("UID:e1\nSUMMARY:Dentist\nDTSTART:20260311T100000Z\nDTEND:20260311T110000Z"))));
        QVERIFY(F::write(m_dir.filePath("config/evolution/sources/system-calendar.source"),
                         "[Data Source]\nDisplayName=Personal stuff\nEnabled=true\n\n[Calendar]\nColor=#336699\n"));
        auto store = connectedStore();
        const QList<CalendarStoreEvent> events = store->events(F::utc(2026, 3, 11, 0, 0), F::utc(2026, 3, 12, 0, 0), kBerlin);
        QCOMPARE(events.size(), 1);
        QCOMPARE(events[0].calendarTitle, QStringLiteral("Personal stuff"));
        QCOMPARE(*events[0].calendarColor, QColor(0x33, 0x66, 0x99));
        // The folder has to be among the watched ones, or whoever relies on that list would miss
        // edits to this calendar.
        QVERIFY(store->watchedFolders().contains(data() + "/evolution/calendar/system"));
    }

    void extraFoldersFromThePreference_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("folders");
        QTest::newRow("two") << "/a/b:/c" << QStringList{"/a/b", "/c"};
        // Splitting at colons gives "rel/x", "/ok" and an empty piece after the last colon. Only
        // the absolute path survives.
        QTest::newRow("relative ignored") << "rel/x:/ok:" << QStringList{"/ok"};
        QTest::newRow("empty") << "" << QStringList{};
    }

    void extraFoldersFromThePreference()
    {
        QFETCH(QString, value);
        QFETCH(QStringList, folders);
        QCOMPARE(ICalendarFileStore::foldersFromPreference(value), folders);
    }

    void extraFolderIsOneCollection()
    {
        // An extra folder holds its .ics files directly and forms one calendar, titled "mine"
        // after its last path part. A folder below data/calendars would need one more level.
        const QString folder = m_dir.filePath("elsewhere/mine");
        QVERIFY(F::write(folder + "/x.ics", F::calendar(vevent("UID:x\nSUMMARY:Mine\nDTSTART:20260311T100000Z\nDTEND:20260311T110000Z"))));
        // connectedStore() would use the default locations, so consent is set by hand and the
        // store is built with the changed copy.
        m_preferences.setValue(ICalendarFileStore::consentKey(), true);
        auto where = locations();
        where.extraFolders = {folder};
        ICalendarFileStore store(m_preferences, where);
        QCOMPARE(week(store), (QStringList{"Mine|2026-03-11T10:00:00Z|2026-03-11T11:00:00Z"}));
        QCOMPARE(store.events(F::utc(2026, 3, 11, 0, 0), F::utc(2026, 3, 12, 0, 0), kBerlin).first().calendarTitle, QStringLiteral("mine"));
    }

    void connectWithoutAnySource()
    {
        // Neither consent nor a calendar file exists, so asking for access has nothing to connect
        // to.
        ICalendarFileStore store(m_preferences, locations());
        QCOMPARE(store.authorizationStatus(), CalendarStoreAuthorization::notDetermined);
        const CalendarStoreAccessReply reply = store.requestFullAccess();
        // The refusal leaves the status undecided, not denied, and writes no consent, so nothing
        // from the failed attempt carries over to a later one.
        QVERIFY(!reply.granted);
        // The message says where calendars go, the home folder written as "~".
        QCOMPARE(reply.errorMessage, QStringLiteral("Put .ics files in a folder under ") + data() + QStringLiteral("/calendars"));
        QCOMPARE(store.authorizationStatus(), CalendarStoreAuthorization::notDetermined);
        QVERIFY(!m_preferences.contains(ICalendarFileStore::consentKey()));
        // Here the home folder is the temporary directory itself, so data lies below it and its
        // path is shortened to "~/data".
        ICalendarFileStore inHome(m_preferences, {m_dir.path(), data(), m_dir.filePath(QStringLiteral("config")), {}});
        QCOMPARE(inHome.requestFullAccess().errorMessage, QStringLiteral("Put .ics files in a folder under ~/data/calendars"));
    }

    void connectWithASource()
    {
        // An event with only a UID and a start is enough; what counts for the request is that a
        // calendar file is there.
        QVERIFY(F::write(collection("work") + "/a.ics", F::calendar(vevent("UID:a\nDTSTART:20260311T100000Z"))));
        ICalendarFileStore store(m_preferences, locations());
        const CalendarStoreAccessReply reply = store.requestFullAccess();
        QVERIFY(reply.granted);
        QVERIFY(!reply.errorMessage);
        QCOMPARE(store.authorizationStatus(), CalendarStoreAuthorization::fullAccess);
        // Access already holds in this store before the commit. The commit is followed by the
        // check that the consent is in the preferences, where another store can find it.
        store.commitAccessGrant();
        QCOMPARE(m_preferences.boolValue(ICalendarFileStore::consentKey()), true);
        // A new run reads the consent back.
        QCOMPARE(ICalendarFileStore(m_preferences, locations()).authorizationStatus(), CalendarStoreAuthorization::fullAccess);
    }

    void unreadableFolderIsDenied()
    {
        // Root can read the folder whatever its mode bits say, so the status would never become
        // denied.
        if (::geteuid() == 0)
            QSKIP("file permissions do not bind the superuser");
        QVERIFY(F::write(collection("work") + "/a.ics", F::calendar(vevent("UID:a\nDTSTART:20260311T100000Z"))));
        auto store = connectedStore();
        QCOMPARE(store->authorizationStatus(), CalendarStoreAuthorization::fullAccess);
        // An empty permission set takes away reading and entering the folder. The status is
        // checked only after another query, which is when the store meets the folder again.
        QVERIFY(QFile::setPermissions(collection("work"), QFileDevice::Permissions()));
        week(*store);
        QCOMPARE(store->authorizationStatus(), CalendarStoreAuthorization::denied);
        // Giving the rights back tests that denial is not permanent, and lets init() delete the
        // folder's contents before the next test.
        QFile::setPermissions(collection("work"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        week(*store);
        QCOMPARE(store->authorizationStatus(), CalendarStoreAuthorization::fullAccess);
    }

    void onlyChangedFilesAreParsedAgain()
    {
        const QByteArray body = vevent("UID:a\nSUMMARY:A\nDTSTART:20260311T100000Z\nDTEND:20260311T110000Z");
        QVERIFY(F::write(collection("work") + "/a.ics", F::calendar(body)));
        QVERIFY(F::write(collection("work") + "/b.ics", F::calendar(vevent("UID:b\nSUMMARY:B\nDTSTART:20260311T120000Z"))));
        auto store = connectedStore();
        week(*store);
        QCOMPARE(store->lastParsedFileCount(), 2);
        week(*store);
        // Zero means the second query used what the first had parsed. The count is per query and
        // does not add up.
        QCOMPARE(store->lastParsedFileCount(), 0);
        // Only a.ics changes, so exactly one file is parsed again while b.ics is answered from
        // memory.
        QVERIFY(F::write(collection("work") + "/a.ics", F::calendar(vevent("UID:a\nSUMMARY:A2\nDTSTART:20260311T100000Z\nDTEND:20260311T110000Z"))));
        const QStringList after = week(*store);
        QCOMPARE(store->lastParsedFileCount(), 1);
        QVERIFY(after.contains(QStringLiteral("A2|2026-03-11T10:00:00Z|2026-03-11T11:00:00Z")));
        QFile::remove(collection("work") + "/a.ics");
        // The events of a deleted file must go too, leaving only B.
        QCOMPARE(week(*store).size(), 1);
    }

    // A second query with nothing changed is answered from the first; each kind of change is seen
    // by the query after it.
    void changesBetweenQueriesAreSeen_data()
    {
        // The kind picks the change made in the test, and the expected list is the complete answer
        // after it. The changes touch file contents, directory entries, folders that did not exist
        // at the first query, and permissions.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("expected");
        const QString alpha = QStringLiteral("Alpha|2026-03-11T10:00:00Z|2026-03-11T11:00:00Z");
        QTest::newRow("rewritten in place, same size and time") << "inPlace" << QStringList{"Omega|2026-03-11T10:00:00Z|2026-03-11T11:00:00Z"};
        QTest::newRow("replaced by rename") << "rename" << QStringList{"Renamed|2026-03-11T12:00:00Z|2026-03-11T13:00:00Z"};
        QTest::newRow("removed") << "remove" << QStringList{};
        QTest::newRow("file added") << "add" << QStringList{alpha, "Added|2026-03-12T10:00:00Z|2026-03-12T11:00:00Z"};
        QTest::newRow("new collection") << "collection" << QStringList{alpha, "Home|2026-03-12T10:00:00Z|2026-03-12T11:00:00Z"};
        QTest::newRow("desktop calendar appears") << "desktop" << QStringList{alpha, "Desk|2026-03-12T10:00:00Z|2026-03-12T11:00:00Z"};
        // A file that can no longer be read loses its event, even though the store had parsed it
        // before.
        QTest::newRow("permissions changed") << "chmod" << QStringList{};
    }

    void changesBetweenQueriesAreSeen()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, expected);
        const QString file = collection("work") + "/a.ics";
        // Builds a calendar with one UTC event from bare digits: day "20260311" and time "100000"
        // give DTSTART:20260311T100000Z. Starting from a QByteArray makes the additions join text
        // instead of adding pointers.
        const auto timed = [](const char* uid, const char* title, const char* day, const char* from, const char* to) {
            return F::calendar(vevent(QByteArray("UID:") + uid + "\nSUMMARY:" + title + "\nDTSTART:" + day + "T" + from + "Z\nDTEND:" + day + "T" + to
                                      + "Z"));
        };
        QVERIFY(F::write(file, timed("a", "Alpha", "20260311", "100000", "110000")));
        auto store = connectedStore();
        const QStringList first = week(*store);
        QCOMPARE(first, QStringList{"Alpha|2026-03-11T10:00:00Z|2026-03-11T11:00:00Z"});
        // Asks twice before anything changes. Without proof that this store reuses answers, seeing
        // the change afterwards would say nothing about noticing it.
        QCOMPARE(week(*store), first);
        QVERIFY(store->lastQueryReusedResult());
        QCOMPARE(store->lastParsedFileCount(), 0);

        if (kind == "inPlace") {
            // Same length, and the old times put back to the nanosecond: only the change notice
            // tells.
            struct stat before { };
            // The times are taken before the file is opened, since both reading and writing can
            // move them.
            QCOMPARE(::stat(QFile::encodeName(file).constData(), &before), 0);
            QFile out(file);
            QVERIFY(out.open(QIODevice::ReadWrite));
            QByteArray bytes = out.readAll();
            bytes.replace("Alpha", "Omega");
            // readAll() leaves the position at the end, so writing without the seek would append.
            // As Alpha and Omega have the same length, writing from the start replaces the content
            // and keeps the size.
            QVERIFY(out.seek(0));
            QCOMPARE(out.write(bytes), bytes.size());
            // Closing flushes the write before the times are restored. A flush after utimensat()
            // would set a new modification time.
            out.close();
            const timespec times[2] = {before.st_atim, before.st_mtim};
            QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0), 0);
        } else if (kind == "rename") {
            const QString temporary = collection("work") + "/.a.ics.tmp";
            QVERIFY(F::write(temporary, timed("a", "Renamed", "20260311", "120000", "130000")));
            // The C call replaces an existing target in one step, whereas QFile::rename() refuses
            // to overwrite one. The temporary file is in the same folder, hence on the same file
            // system, as rename needs.
            QCOMPARE(::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(file).constData()), 0);
        } else if (kind == "remove") {
            QVERIFY(QFile::remove(file));
        } else if (kind == "add") {
            QVERIFY(F::write(collection("work") + "/b.ics", timed("b", "Added", "20260312", "100000", "110000")));
        } else if (kind == "collection") {
            QVERIFY(F::write(collection("home") + "/h.ics", timed("h", "Home", "20260312", "100000", "110000")));
        } else if (kind == "desktop") {
            // None of these folders existed when the store first answered, so it has to notice a
            // source appearing where there was none.
            QVERIFY(F::write(data() + "/evolution/calendar/system/calendar.ics", timed("d", "Desk", "20260312", "100000", "110000")));
        } else if (kind == "chmod") {
            if (::geteuid() == 0)
                QSKIP("file permissions do not bind the superuser");
            // Leaves the file in place but write-only, so only its mode changes and not its
            // content.
            QVERIFY(QFile::setPermissions(file, QFileDevice::WriteOwner));
        }
        QCOMPARE(week(*store), expected);
        // Read straight after the query it judges: the answer must have been worked out anew, not
        // merely happen to match.
        QVERIFY(!store->lastQueryReusedResult());
        // The answer matches what a fresh store reads.
        QCOMPARE(week(*connectedStore()), expected);
    }

    // Occurrences are kept for some days past the window asked for; a later window inside that
    // span is answered by filtering them, one past it is expanded again, and a window in another
    // zone is never answered from one in the first.
    void movingWindowAndZone()
    {
        // The daily series is floating and the weekly one is tied to Berlin, so only the first
        // moves when the query zone changes. Sixty counts from 1 March end on 29 April.
        QVERIFY(F::write(collection("work") + "/d.ics",
                         F::calendar(vevent("UID:d\nSUMMARY:Daily\nDTSTART:20260301T120000\nDTEND:20260301T130000\nRRULE:FREQ=DAILY;COUNT=60")
                                     + vevent("UID:w\nSUMMARY:Weekly\nDTSTART;TZID=Europe/Berlin:20260302T090000\n"
                                              "DTEND;TZID=Europe/Berlin:20260302T100000\nRRULE:FREQ=WEEKLY"))));
        auto store = connectedStore();
        const QTimeZone tokyo("Asia/Tokyo");
        struct Ask {
            QDate from;
            int days;
            QTimeZone zone;
        };
        // The order matters, as each window is judged against what the earlier ones left in the
        // store. The second reaches one day past the first, the third lies inside it, the fourth
        // is well past it and crosses the clock change, the fifth repeats those dates in Tokyo,
        // and the last catches the end of the daily count.
        const QList<Ask> asks{{QDate(2026, 3, 11), 7, kBerlin}, {QDate(2026, 3, 12), 7, kBerlin}, {QDate(2026, 3, 15), 3, kBerlin}, {QDate(2026, 3, 27), 7, kBerlin}, {QDate(2026, 3, 27), 7, tokyo}, {QDate(2026, 4, 28), 7, kBerlin}};
        for (const Ask& ask : asks) {
            const QDateTime start = ask.from.startOfDay(ask.zone);
            const QDateTime end = ask.from.addDays(ask.days).startOfDay(ask.zone);
            const QStringList got = lines(store->events(start, end, ask.zone));
            // The loop variable refers into the list, so comparing addresses picks out the first
            // query. That one parses the file; later windows and zones need only expansion or
            // filtering.
            QCOMPARE(store->lastParsedFileCount(), &ask == &asks.first() ? 1 : 0);
            // Expected false even for 15 to 18 March, which lies inside the first window, so
            // drawing on kept occurrences does not count as reusing a result.
            QVERIFY(!store->lastQueryReusedResult());
            QVERIFY(!got.isEmpty());
            // A new store has no kept occurrences, so any difference would come from the ones
            // carried over between windows.
            QCOMPARE(got, lines(connectedStore()->events(start, end, ask.zone)));
        }
    }

    // A daily or weekly rule with a count steps straight to the window; what it finds equals what
    // libical's own expansion of the same rule finds (a BYMONTH naming every month keeps the rule
    // the same while sending it through libical).
    void countedRulesMatchLibical_data()
    {
        // The fields hold the start, the end or duration and any exclusions; the rule is kept
        // apart so the test can extend it. The date opens a seven-day window.
        QTest::addColumn<QByteArray>("fields");
        QTest::addColumn<QByteArray>("rule");
        QTest::addColumn<QDate>("from");
        // The window holds Friday 6 March 2026, the 114th of 150 occurrences: 113 weeks after 5
        // January 2024.
        QTest::newRow("weekly, system zone") << QByteArray("DTSTART;TZID=America/New_York:20240105T090000\nDTEND;TZID=America/New_York:20240105T093000")
                                             << QByteArray("FREQ=WEEKLY;COUNT=150") << QDate(2026, 3, 5);
        // Counting in threes from 1 December lands on 10 March, 99 days on. That occurrence runs
        // from 23:30 to 00:30 and reaches into the window, so stepping must not begin at the
        // window's start.
        QTest::newRow("daily every third day, floating") << QByteArray("DTSTART:20251201T233000\nDTEND:20251202T003000")
                                                         << QByteArray("FREQ=DAILY;INTERVAL=3;COUNT=60") << QDate(2026, 3, 11);
        // Occurrences fall on 2 and 16 March, so 9 March is in an off week. A step that ignored
        // the interval would report it.
        QTest::newRow("weekly every other week, all day") << QByteArray("DTSTART;VALUE=DATE:20250106\nDTEND;VALUE=DATE:20250108")
                                                          << QByteArray("FREQ=WEEKLY;INTERVAL=2;COUNT=100") << QDate(2026, 3, 9);
        // The window spans 29 March, so 08:30 in Berlin moves from 07:30Z to 06:30Z partway
        // through.
        QTest::newRow("daily across a daylight-saving change")
            << QByteArray("DTSTART;TZID=Europe/Berlin:20260101T083000\nDTEND;TZID=Europe/Berlin:20260101T090000") << QByteArray("FREQ=DAILY;COUNT=120")
            << QDate(2026, 3, 26);
        // Thirteen days from 1 March end on 13 March, so the count runs out inside the window
        // after 11, 12 and 13 March.
        QTest::newRow("daily, last occurrences at the window") << QByteArray("DTSTART:20260301T100000Z\nDURATION:PT2H")
                                                               << QByteArray("FREQ=DAILY;COUNT=13") << QDate(2026, 3, 11);
        // Ten weeks from 1 March 2025 end on 3 May 2025, so a jump to the window must see that the
        // count is already spent.
        QTest::newRow("weekly, over before the window") << QByteArray("DTSTART:20250301T100000Z\nDTEND:20250301T110000Z")
                                                        << QByteArray("FREQ=WEEKLY;COUNT=10") << QDate(2026, 3, 11);
        QTest::newRow("weekly, own zone with exdate and override")
            << QByteArray("DTSTART;TZID=Custom:20260105T100000\nDTEND;TZID=Custom:20260105T110000\nEXDATE;TZID=Custom:20260316T100000")
            << QByteArray("FREQ=WEEKLY;COUNT=20") << QDate(2026, 3, 9);
    }

    void countedRulesMatchLibical()
    {
        QFETCH(QByteArray, fields);
        QFETCH(QByteArray, rule);
        QFETCH(QDate, from);
        const QByteArray zone = "BEGIN:VTIMEZONE\nTZID:Custom\nBEGIN:STANDARD\nDTSTART:19700101T000000\nTZOFFSETFROM:+0300\nTZOFFSETTO:+0300\n"
                                "END:STANDARD\nEND:VTIMEZONE\n";
        // Written for each row, but it matches an occurrence only in the Custom row, where 9 March
        // at 10:00 moves to 10 March at 15:00. Both collections get it, so it affects both sides
        // of the comparison alike.
        const QByteArray moved = "RECURRENCE-ID;TZID=Custom:20260309T100000\nDTSTART;TZID=Custom:20260310T150000\nDTEND;TZID=Custom:20260310T160000";
        const auto write = [&](const char* name, const QByteArray& fullRule) {
            return F::write(collection(name) + "/r.ics",
                            F::calendar(zone + vevent("UID:r\nSUMMARY:R\n" + fields + "\nRRULE:" + fullRule) + vevent("UID:r\nSUMMARY:Moved\n" + moved)));
        };
        QVERIFY(write("plain", rule));
        // The two variants go into separate collections so that one query expands both and the
        // calendar title tells them apart.
        QVERIFY(write("stepwise", rule + ";BYMONTH=1,2,3,4,5,6,7,8,9,10,11,12"));
        const QList<CalendarStoreEvent> events = connectedStore()->events(from.startOfDay(kBerlin), from.addDays(7).startOfDay(kBerlin), kBerlin);
        QStringList plain, stepwise;
        // The query returns both collections mixed by start time. Splitting by title keeps the
        // order within each, so the two lists can be compared directly.
        for (const CalendarStoreEvent& event : events)
            (event.calendarTitle == QStringLiteral("plain") ? plain : stepwise) << lines({event});
        QCOMPARE(plain, stepwise);
    }

    // A wall time that a daylight-saving change skips is read with the offset before it, and the
    // series goes on after it.
    void occurrenceInADaylightSavingGap()
    {
        QVERIFY(F::write(collection("work") + "/g.ics",
                         F::calendar(vevent("UID:g\nSUMMARY:Night\nDTSTART;TZID=Europe/Berlin:20260301T023000\n"
                                            "DTEND;TZID=Europe/Berlin:20260301T030000\nRRULE:FREQ=DAILY"))));
        auto store = connectedStore();
        // On 29 March 02:30 does not exist in Berlin; at UTC+1 it becomes 01:30Z. The end keeps
        // the half-hour length and is 02:00Z, because 03:00 read at UTC+2 would be 01:00Z, before
        // the start. From 30 March, 02:30 is 00:30Z.
        QCOMPARE(week(*store, QDate(2026, 3, 28), 3), (QStringList{
                                                          "Night|2026-03-28T01:30:00Z|2026-03-28T02:00:00Z",
                                                          "Night|2026-03-29T01:30:00Z|2026-03-29T02:00:00Z",
                                                          "Night|2026-03-30T00:30:00Z|2026-03-30T01:00:00Z",
                                                      }));
    }

    // A folder over the file bound is read in part, with one log line; its name still comes from
    // its displayname file wherever that sits among the entries.
    void aFolderOverTheFileBoundIsReadInPart()
    {
        const QString folder = collection("big");
        // Calendars without events keep the expected answer empty whichever file is left out.
        const QByteArray empty = F::calendar({});
        // The loop includes the bound itself, so it writes exactly one file too many.
        for (int i = 0; i <= ICalendarFileStore::maxFilesPerFolder; ++i)
            QVERIFY(F::write(folder + QStringLiteral("/e%1.ics").arg(i), empty));
        QVERIFY(F::write(folder + "/displayname", "Big"));
        auto store = connectedStore();
        // Capturing begins before the first query, which is the one that reads the folder and
        // reports the bound.
        LogCapture logs;
        QVERIFY(week(*store).isEmpty());
        QCOMPARE(logs.messagesContaining(QStringLiteral("more than %1 files").arg(ICalendarFileStore::maxFilesPerFolder)).size(), 1);
        const auto calendars = store->calendars();
        QCOMPARE(calendars.size(), 1);
        QCOMPARE(calendars.first().title, QStringLiteral("Big"));
    }

    void eventsWithoutUidGetAStableId()
    {
        const QByteArray body = vevent("SUMMARY:One\nDTSTART:20260311T100000Z\nDTEND:20260311T110000Z")
                                + vevent("SUMMARY:Two\nDTSTART:20260311T120000Z\nDTEND:20260311T130000Z");
        QVERIFY(F::write(collection("work") + "/n.ics", F::calendar(body)));
        auto store = connectedStore();
        const auto first = store->events(F::utc(2026, 3, 11, 0, 0), F::utc(2026, 3, 12, 0, 0), kBerlin);
        // A second store starts from the same files with nothing in memory, so an identifier drawn
        // from a counter or address in the first store would not match.
        const auto again = ICalendarFileStore(m_preferences, locations()).events(F::utc(2026, 3, 11, 0, 0), F::utc(2026, 3, 12, 0, 0), kBerlin);
        QCOMPARE(first.size(), 2);
        // The missing UID is reported as missing, while the item identifier is still filled in and
        // differs between two events of one file.
        QVERIFY(!first[0].eventIdentifier);
        QVERIFY(!first[0].calendarItemIdentifier.isEmpty());
        QVERIFY(first[0].calendarItemIdentifier != first[1].calendarItemIdentifier);
        QCOMPARE(first[0].calendarItemIdentifier, again[0].calendarItemIdentifier);
    }

    // Every bad input is skipped with a log line; the good event beside it still shows.
    void badInputLosesNothingElse_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("not iCalendar") << "garbage";
        QTest::newRow("invalid UTF-8") << "utf8";
        QTest::newRow("deep nesting") << "nesting";
        QTest::newRow("over the size bound") << "huge";
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("symlink to /dev/zero") << "zero";
        QTest::newRow("symlink loop") << "loop";
        QTest::newRow("end before start") << "backwards";
        QTest::newRow("no start") << "nostart";
        QTest::newRow("secondly without end") << "secondly";
        QTest::newRow("count of billions") << "billions";
        QTest::newRow("rule from year 1") << "year1";
        QTest::newRow("until 9999") << "until9999";
        QTest::newRow("thousands of exdates") << "exdates";
        QTest::newRow("absurd zone offsets") << "offsets";
        QTest::newRow("megabyte description with links") << "description";
    }

    void badInputLosesNothingElse()
    {
        QFETCH(QString, kind);
        const QString folder = collection("work");
        QVERIFY(F::write(folder + "/good.ics", F::calendar(vevent("UID:good\nSUMMARY:Good\nDTSTART:20260311T100000Z\nDTEND:20260311T110000Z"))));
        const QString bad = folder + "/bad.ics";
        const QByteArray path = bad.toLocal8Bit();
        // Stays empty for the kinds that create the file, pipe or link themselves, and the write
        // further down is then skipped. Writing to the pipe or through the link would not give the
        // case wanted.
        QByteArray content;
        if (kind == "garbage") {
            content = "this is not a calendar\x01\x02";
        } else if (kind == "utf8") {
            // The bytes 0xff and 0xfe never occur in valid UTF-8.
            content = F::calendar(vevent("UID:u\nSUMMARY:Bad \xff\xfe bytes\nDTSTART:20260311T120000Z"));
        } else if (kind == "nesting") {
            // A parser that recurses per component would go 100,000 levels deep here and could run
            // out of stack.
            content = "BEGIN:VCALENDAR\n" + QByteArray("BEGIN:X\n").repeated(100000) + QByteArray("END:X\n").repeated(100000) + "END:VCALENDAR\n";
        } else if (kind == "huge") {
            QFile file(bad);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Sets the length to one byte over the bound without writing the data.
            QVERIFY(file.resize(ICalendarFileStore::maxFileBytes + 1));
        } else if (kind == "fifo") {
            // Opening a FIFO for reading normally blocks until a writer appears, and none ever
            // does, so a plain open would hang the query.
            QCOMPARE(::mkfifo(path.constData(), 0600), 0);
        } else if (kind == "zero") {
            // The device reports no size yet never reaches its end, so a check of the file size
            // alone does not stop the read.
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), bad));
        } else if (kind == "loop") {
            // Each link names the other, so resolving either path fails. A link may be made before
            // its target exists.
            QVERIFY(QFile::link(folder + "/loop2.ics", bad));
            QVERIFY(QFile::link(bad, folder + "/loop2.ics"));
        } else if (kind == "backwards") {
            content = F::calendar(vevent("UID:b\nSUMMARY:Backwards\nDTSTART:20260311T120000Z\nDTEND:20260311T080000Z"));
        } else if (kind == "nostart") {
            content = F::calendar(vevent("UID:n\nSUMMARY:No start\nDTEND:20260311T080000Z"));
        } else if (kind == "secondly") {
            // One occurrence per second gives 604,800 in the seven-day window, so the limit per
            // event has to cut it short.
            content = F::calendar(vevent("UID:s\nSUMMARY:Tick\nDTSTART:20260301T000000Z\nRRULE:FREQ=SECONDLY"));
        } else if (kind == "billions") {
            // About 29.5 million minutes lie between 1970 and the window, so walking the rule from
            // its start would be very slow, and the window itself holds 10,080 more.
            content = F::calendar(vevent("UID:s\nSUMMARY:Many\nDTSTART:19700101T000000Z\nDTEND:19700101T000001Z\nRRULE:FREQ=MINUTELY;COUNT=2000000000"));
        } else if (kind == "year1") {
            // Daily steps from year 1 need about 740,000 repeats to get to the window.
            content = F::calendar(vevent("UID:y\nSUMMARY:Old\nDTSTART:00010101T000000Z\nDTEND:00010101T010000Z\nRRULE:FREQ=DAILY"));
        } else if (kind == "until9999") {
            content = F::calendar(vevent("UID:y\nSUMMARY:Forever\nDTSTART:20260101T000000Z\nDTEND:20260101T010000Z\nRRULE:FREQ=HOURLY;UNTIL=99991231T235959Z"));
        } else if (kind == "exdates") {
            QByteArray ex;
            // 5000 days from 1 January 2020 run into 2033, so the exclusions cover the window and
            // this series adds nothing to it.
            for (int i = 0; i < 5000; ++i)
                ex += "EXDATE:" + QDateTime(QDate(2020, 1, 1), QTime(9, 0), QTimeZone::utc()).addDays(i).toString("yyyyMMddTHHmmssZ").toLatin1() + "\n";
            content = F::calendar(vevent("UID:e\nSUMMARY:Daily\nDTSTART:20200101T090000Z\nDTEND:20200101T100000Z\nRRULE:FREQ=DAILY\n" + ex));
        } else if (kind == "offsets") {
            // The offsets mean 99 hours 59 minutes either way, several days away from UTC, which
            // no real zone comes near.
            content = F::calendar("BEGIN:VTIMEZONE\nTZID:Odd\nBEGIN:STANDARD\nDTSTART:19700101T000000\nTZOFFSETFROM:+9959\nTZOFFSETTO:-9959\n"
                                  "END:STANDARD\nEND:VTIMEZONE\n"
                                  + vevent("UID:o\nSUMMARY:Odd\nDTSTART;TZID=Odd:20260311T120000\nDTEND;TZID=Odd:20260311T130000"));
        } else if (kind == "description") {
            QByteArray description;
            // The size ends the loop and the index only makes the links differ. The description
            // ends up as one unfolded line of over a mebibyte.
            for (int i = 0; description.size() < 1024 * 1024; ++i)
                description += "https://example.com/" + QByteArray::number(i) + " ";
            content = F::calendar(vevent("UID:d\nSUMMARY:Long\nDTSTART:20260311T120000Z\nDESCRIPTION:" + description));
        }
        if (!content.isEmpty())
            QVERIFY(F::write(bad, content));

        auto store = connectedStore();
        LogCapture logs;
        const QStringList got = week(*store);
        QVERIFY2(got.contains(QStringLiteral("Good|2026-03-11T10:00:00Z|2026-03-11T11:00:00Z")), qPrintable(got.join(", ")));
        // The extra one is the good event; the bad file may add at most its per-event limit. This
        // is what catches an unbounded expansion.
        QVERIFY(got.size() <= ICalendarFileStore::maxInstancesPerEvent + 1);
        // Asking again logs nothing new about the same bad file.
        logs.clear();
        week(*store);
        QCOMPARE(logs.messagesContaining(QStringLiteral("bad.ics")).size(), 0);
        // A single bad file is not a permission problem, so the store stays connected, unlike with
        // the unreadable folder.
        QCOMPARE(store->authorizationStatus(), CalendarStoreAuthorization::fullAccess);
    }
};

// Runs with a core application only, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(ICalendarFileStoreTest)
#include "tst_icalendarfilestore.moc"
