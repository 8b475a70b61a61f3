// bench_live_calendar: the Live tab's calendar read beside its floor and a peer, in one run.
//
// A deterministic vdir of several thousand events in four collections (a share weekly recurring
// with EXDATEs and moved occurrences, several zones, spread over five years) plus one large
// single-file calendar is generated in a scratch folder. Measured, as medians:
//   - libical's bare parse of every file (the floor);
//   - a cold load of the 7-day window with a fresh service;
//   - a refresh with nothing changed, and one after one file changed;
//   - the GUI thread's CPU time per refresh through the coordinator and the Live store;
//   - khal (a scratch config over the vdir part): `khal list` of the same window with a fresh
//     and with a warm cache, and `khal --version` alone (the interpreter's start).
// Prints each figure and the ratios against the targets. Exit code 0 whatever the figures. The cold
// load spreads its files over a few threads; the bare parse is single-threaded (the output says so).
#include "core/PermissionsOnboardingDefaults.h"
#include "core/SettingsStore.h"
#include "features/calendar/CalendarCoordinator.h"
#include "features/calendar/CalendarService.h"
#include "features/media/LiveActivityStore.h"
#include "platform/fake/InMemoryKeyValueStore.h"
#include "platform/linux/ICalendarFileStore.h"
#include "platform/linux/QtClock.h"
#include "platform/linux/QtScheduler.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFutureWatcher>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <ctime>
#include <functional>
#include <libical/ical.h>
#include <random>

namespace {
// eventText picks an entry with a 0 to 4 draw, so the list and that distribution's upper bound
// have to change together.
const char* kZones[] = {"Europe/Berlin", "America/New_York", "Asia/Tokyo", "Europe/London", "UTC"};
// Lies inside the generated date range (1 June 2023 plus up to 1825 days), so single and recurring
// events can both fall in the window. The khal list uses the same date.
const QDate kWindowStart(2026, 3, 9);

QString stamp(const QDateTime& t)
{
    // The quoted T is literal text, and no offset or Z is written: 9 March 2026 14:30 becomes
    // 20260309T143000. The zone comes only from the TZID parameter the caller puts in front.
    return t.toString(QStringLiteral("yyyyMMdd'T'HHmmss"));
}

// One VEVENT (and its overrides) as text; `seed` decides everything.
QString eventText(std::mt19937& rng, int index, bool forSingleFile)
{
    // Minutes and length count quarter hours, so events last 15 minutes to 2 hours. Each draw
    // advances the shared generator, so adding, dropping or reordering one changes every later
    // event as well.
    std::uniform_int_distribution<int> day(0, 5 * 365), hour(7, 19), minutes(0, 3), zone(0, 4), len(1, 8), pct(0, 99);
    const QDate date = QDate(2023, 6, 1).addDays(day(rng));
    const QTime time(hour(rng), minutes(rng) * 15);
    const QString tz = QString::fromLatin1(kZones[zone(rng)]);
    // The arithmetic runs in the process's local zone and the result is then labelled with tz as
    // plain wall-clock time. Starts between 7:00 and 19:45 end by 21:45 at the latest, or 23:45
    // once moved by two hours, so no event reaches midnight or a night-time clock change.
    const QDateTime start(date, time);
    const QDateTime end = start.addSecs(len(rng) * 15 * 60);
    // Both sets number their events from 0, so the single/vdir part is what keeps their UIDs
    // apart.
    const QString uid = QStringLiteral("bench-%1-%2@kalvor.invalid").arg(forSingleFile ? "single" : "vdir").arg(index);
    QString text;
    QTextStream out(&text);
    // Draws run from 0 to 99, so about 18 in 100 events recur, and separately about 30 in 100
    // carry a link.
    const bool recurring = pct(rng) < 18;
    const bool link = pct(rng) < 30;
    out << "BEGIN:VEVENT\r\nUID:" << uid << "\r\nDTSTAMP:20260101T000000Z\r\n";
    out << "DTSTART;TZID=" << tz << ":" << stamp(start) << "\r\nDTEND;TZID=" << tz << ":" << stamp(end) << "\r\n";
    out << "SUMMARY:Event " << index << "\r\n";
    if (link)
        out << "DESCRIPTION:Join at https://meet.example.org/room-" << index << " or call in\r\n";
    if (recurring) {
        // Gives 40 to 159 occurrences (index 125 gives 45), so the series is always long enough to
        // contain the excluded weeks 5, 10 and 15 and the moved week 3.
        out << "RRULE:FREQ=WEEKLY;COUNT=" << (40 + index % 120) << "\r\n";
        // An EXDATE removes an occurrence only when it equals that occurrence's start, hence whole
        // weeks at the same wall time: 35, 70 and 105 days after the first. None of them is the
        // moved one, at 21 days.
        for (int k = 1; k <= 3; ++k)
            out << "EXDATE;TZID=" << tz << ":" << stamp(start.addDays(7 * (k * 5))) << "\r\n";
    }
    out << "END:VEVENT\r\n";
    if (recurring) {
        // One occurrence moved by two hours.
        const QDateTime moved = start.addDays(7 * 3);
        out << "BEGIN:VEVENT\r\nUID:" << uid << "\r\nDTSTAMP:20260101T000000Z\r\n";
        // RECURRENCE-ID holds the original start and, with the repeated UID, ties this VEVENT to
        // its series. For a series starting 2 March at 10:00 it names 23 March 10:00, while
        // DTSTART says 12:00.
        out << "RECURRENCE-ID;TZID=" << tz << ":" << stamp(moved) << "\r\n";
        out << "DTSTART;TZID=" << tz << ":" << stamp(moved.addSecs(7200)) << "\r\nDTEND;TZID=" << tz << ":"
            << stamp(end.addDays(21).addSecs(7200)) << "\r\n";
        out << "SUMMARY:Event " << index << " (moved)\r\nEND:VEVENT\r\n";
    }
    return text;
}

QString calendarText(const QString& body)
{
    return QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Kalvor//Bench//EN\r\n") + body + QStringLiteral("END:VCALENDAR\r\n");
}

bool writeFile(const QString& path, const QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(text.toUtf8());
    return true;
}

// The order of files matters: the vdir files come first and the single large file is last, so main
// can leave it out with size() - 1. The collections list holds the four vdir folders but not the
// archive folder.
struct Generated {
    QStringList collections;
    QString singleFile;
    QStringList files;
    int events = 0;
};

// Folder names under root/calendars are repeated in freshService, so a collection added or renamed
// here must change there too.
Generated generate(const QString& root, int vdirEvents, int singleFileEvents)
{
    Generated g;
    // A fixed seed makes repeated runs of one build measure the same events.
    std::mt19937 rng(20260309);
    const QStringList names{QStringLiteral("work"), QStringLiteral("home"), QStringLiteral("team"), QStringLiteral("sport")};
    for (const QString& name : names) {
        const QString folder = root + QStringLiteral("/calendars/") + name;
        QDir().mkpath(folder);
        writeFile(folder + QStringLiteral("/displayname"), name);
        writeFile(folder + QStringLiteral("/color"), QStringLiteral("#3a7bd5"));
        g.collections << folder;
    }
    // Deals the events out in turn, one file each: event 5 goes to the second folder, home.
    for (int i = 0; i < vdirEvents; ++i) {
        const QString path = g.collections.at(i % g.collections.size()) + QStringLiteral("/event-%1.ics").arg(i);
        writeFile(path, calendarText(eventText(rng, i, false)));
        g.files << path;
    }
    // Indices start again at 0, but the generator carries on from the vdir events, so these get
    // their own dates and zones.
    QString big;
    for (int i = 0; i < singleFileEvents; ++i)
        big += eventText(rng, i, true);
    const QString singleFolder = root + QStringLiteral("/calendars/archive");
    QDir().mkpath(singleFolder);
    g.singleFile = singleFolder + QStringLiteral("/archive.ics");
    writeFile(g.singleFile, calendarText(big));
    g.files << g.singleFile;
    g.events = vdirEvents + singleFileEvents;
    return g;
}

// Takes the list by value so that sorting leaves the caller's samples in order. Seven samples give
// the fourth smallest; an even count gives the upper of the two middle values, and an empty list
// gives 0.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double timeMs(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

// Counts CPU time of the calling thread alone, so work done by other threads and time spent asleep
// don't show. Both readings of a difference must come from the same thread.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Reading the files is part of the figure, as it is for a cold load. Each component tree is freed
// before the next file, so only one is held at a time; files that can't be opened are skipped.
double bareParseMs(const QStringList& files)
{
    return timeMs([&] {
        for (const QString& path : files) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = file.readAll();
            icalcomponent* component = icalparser_parse_string(bytes.constData());
            if (component)
                icalcomponent_free(component);
        }
    });
}

// Builds a new file store along with the service, so no in-memory state carries over from an
// earlier round. The archive folder is listed too, which makes the service cover the same files as
// the bare parse.
std::unique_ptr<CalendarService> freshService(KeyValueStore& preferences, const QString& home)
{
    ICalendarFileStore::Locations locations{home, home + QStringLiteral("/data"), home + QStringLiteral("/config"), {home + QStringLiteral("/calendars/work"), home + QStringLiteral("/calendars/home"), home + QStringLiteral("/calendars/team"), home + QStringLiteral("/calendars/sport"), home + QStringLiteral("/calendars/archive")}};
    return std::make_unique<CalendarService>(std::make_shared<ICalendarFileStore>(preferences, locations));
}

// Blocks until the future has finished, so timing this call covers the whole read and not just its
// dispatch. Midnight is taken in Berlin, the zone khal is configured with.
QList<CalendarLiveEvent> window(CalendarService& service, int* count = nullptr)
{
    const QDateTime start(kWindowStart, QTime(0, 0), QTimeZone("Europe/Berlin"));
    auto future = service.events(start, start.addDays(7), QTimeZone("Europe/Berlin"));
    future.waitForFinished();
    const auto events = future.result();
    if (count)
        *count = int(events.size());
    return events;
}

struct Khal {
    QString config;
    QString database;
    bool available = false;

    // Wall time from launching the process to its exit, interpreter start included, waiting at
    // most two minutes. The clock is read before the output is decoded; standard error is appended
    // after standard output.
    double run(const QStringList& args, QString* output = nullptr) const
    {
        QProcess process;
        QElapsedTimer timer;
        timer.start();
        process.start(QStringLiteral("khal"), args);
        process.waitForFinished(120000);
        const double ms = timer.nsecsElapsed() / 1e6;
        if (output)
            *output = QString::fromUtf8(process.readAllStandardOutput()) + QString::fromUtf8(process.readAllStandardError());
        return ms;
    }
    // The ISO date has to match the dateformat written by setUpKhal, and 7d has to match the seven
    // days in window().
    double list(QString* output = nullptr) const
    {
        return run({QStringLiteral("-c"), config, QStringLiteral("list"), kWindowStart.toString(Qt::ISODate), QStringLiteral("7d")}, output);
    }
};

// Points khal at its own config and database inside the scratch folder. That lets main delete the
// database to force a cold cache without touching the user's khal data.
Khal setUpKhal(const QString& root, const QStringList& collections)
{
    Khal khal;
    khal.available = !QStandardPaths::findExecutable(QStringLiteral("khal")).isEmpty();
    khal.config = root + QStringLiteral("/khal.conf");
    khal.database = root + QStringLiteral("/khal.db");
    QString text = QStringLiteral("[calendars]\n");
    for (const QString& folder : collections)
        text += QStringLiteral("[[%1]]\npath = %2\ntype = calendar\n").arg(QFileInfo(folder).fileName(), folder);
    text += QStringLiteral("[locale]\ntimeformat = %H:%M\ndateformat = %Y-%m-%d\nlongdateformat = %Y-%m-%d\n"
                           "datetimeformat = %Y-%m-%d %H:%M\nlongdatetimeformat = %Y-%m-%d %H:%M\n"
                           "local_timezone = Europe/Berlin\ndefault_timezone = Europe/Berlin\n");
    text += QStringLiteral("[sqlite]\npath = %1\n").arg(khal.database);
    writeFile(khal.config, text);
    return khal;
}

// The ratio is value over peer, lower being better: 120 ms against 100 ms is 1.200, which passes a
// target of 1.50. A peer of 0 yields ratio 0 instead of a division by zero.
void report(const char* what, double value, const char* against, double peer, double target)
{
    const double ratio = peer > 0 ? value / peer : 0;
    printf("  %-44s %9.2f ms  vs %-28s %9.2f ms  ratio %6.3f  target <= %.2f  %s\n", what, value, against, peer, ratio, target,
           ratio <= target ? "ok" : "OVER");
}
} // namespace

int main(int argc, char** argv)
{
    // Set before anything uses local time, because eventText builds its dates in the process's
    // zone. The khal processes inherit it as well.
    qputenv("TZ", "Europe/Berlin");
    QCoreApplication app(argc, argv);
    const int vdirEvents = argc > 1 ? atoi(argv[1]) : 4000;
    const int singleFileEvents = argc > 2 ? atoi(argv[2]) : 1500;
    const int rounds = 7;

    // Holds the calendars and khal's files, and deletes them when main returns. Being declared
    // first, it outlives the services that read from it.
    QTemporaryDir scratch;
    const QString root = scratch.path();
    const Generated g = generate(root, vdirEvents, singleFileEvents);
    printf("bench_live_calendar: %d events (%d in %d vdir files over 4 collections, %d in one file), window %s + 7 days\n", g.events,
           vdirEvents, int(g.files.size()) - 1, singleFileEvents, qPrintable(kWindowStart.toString(Qt::ISODate)));

    InMemoryKeyValueStore preferences;
    preferences.setValue(ICalendarFileStore::consentKey(), true);

    std::vector<double> bare, cold, unchanged, oneFile, guiCpu;
    int shown = 0;
    // The steps of a round build on each other: the cold load fills the fresh service, the
    // unchanged refresh needs that result, and the last refresh needs both plus the rewritten
    // file.
    for (int r = 0; r < rounds; ++r) {
        bare.push_back(bareParseMs(g.files));
        auto service = freshService(preferences, root);
        cold.push_back(timeMs([&] { window(*service, &shown); }));
        unchanged.push_back(timeMs([&] { window(*service); }));
        // One vdir file rewritten with a new title (a later modification time and size).
        const QString changed = g.files.at(r % (g.files.size() - 1));
        // The replacement covers the moved occurrence's title too and adds 8 bytes per title.
        // Dates stay as they were, so the number of events in the window doesn't change.
        QFile file(changed);
        file.open(QIODevice::ReadOnly);
        QByteArray bytes = file.readAll();
        file.close();
        bytes.replace("SUMMARY:Event", "SUMMARY:Changed event");
        QFile out(changed);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(bytes);
        // Closing flushes the new content, so it is in place before the timed refresh starts.
        out.close();
        oneFile.push_back(timeMs([&] { window(*service); }));
    }

    // GUI-thread CPU per refresh through the coordinator and the Live store (warm cache): the
    // GUI thread only dispatches and writes the store while the worker reads.
    {
        InMemoryKeyValueStore defaults;
        PermissionsOnboardingDefaults onboarding(defaults, QString());
        SettingsStore settings(defaults, onboarding);
        LiveActivityStore store(QtClock::shared());
        auto service = freshService(preferences, root);
        CalendarCoordinator coordinator(*service, store, settings, QtClock::shared(), QtScheduler::shared());
        // One extra round makes up for the dropped first one, leaving seven samples.
        for (int r = 0; r < rounds + 1; ++r) {
            const double before = threadCpuMs();
            QFuture<void> done = coordinator.refresh(false);
            QFutureWatcher<void> watcher;
            QEventLoop loop;
            QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
            watcher.setFuture(done);
            // A future that has already finished needs no loop. If it finishes just after this
            // check, the watcher's signal is still delivered once the loop runs, so the quit isn't
            // lost.
            if (!done.isFinished())
                loop.exec();
            if (r > 0) // the first one also loads the files
                guiCpu.push_back(threadCpuMs() - before);
        }
    }

    Khal khal = setUpKhal(root, QStringList(g.collections));
    std::vector<double> khalCold, khalWarm, khalStart;
    QString khalOutput;
    if (khal.available) {
        for (int r = 0; r < 3; ++r) {
            // Without its database khal has to read the whole vdir again; the next list then finds
            // the cache that run built. khalOutput keeps the text of the last cold run.
            QFile::remove(khal.database);
            khalCold.push_back(khal.list(&khalOutput));
            khalWarm.push_back(khal.list());
            khalStart.push_back(khal.run({QStringLiteral("--version")}));
        }
    }

    const double bareMs = median(bare), coldMs = median(cold), unchangedMs = median(unchanged), oneFileMs = median(oneFile);
    const double guiMs = median(guiCpu);
    printf("  events in the window: %d\n", shown);
    printf("  note: the cold load reads, parses and expands files on the worker and up to %d shared pool threads, off the GUI thread;\n"
           "        the bare parse (the floor) runs on one thread\n",
           ICalendarFileStore::parseThreadCount());
    printf("  note: an unchanged refresh is answered from the previous result while inotify reports no change in the\n"
           "        watched folders (a full check of every file still runs at least every five minutes)\n");
    printf("  bare libical parse of every file (floor):  %9.2f ms\n", bareMs);
    printf("  cold load, fresh service:                  %9.2f ms\n", coldMs);
    printf("  refresh, nothing changed:                  %9.2f ms\n", unchangedMs);
    printf("  refresh, one file changed:                 %9.2f ms\n", oneFileMs);
    printf("  GUI-thread CPU per refresh:                %9.3f ms\n", guiMs);
    // With a bare parse of 200 ms, the cold load may take 300 ms and the unchanged refresh 10 ms.
    report("cold load / bare parse", coldMs, "bare parse", bareMs, 1.5);
    report("unchanged refresh / bare parse", unchangedMs, "bare parse", bareMs, 0.05);
    // Printed directly rather than through report() to show the small CPU figure with three
    // decimals. A tenth of the frame allows 1.67 ms per refresh.
    printf("  %-44s %9.3f ms  vs %-28s %9.2f ms  ratio %6.3f  target <= 0.10  %s\n", "GUI-thread CPU per refresh / frame", guiMs,
           "a 16.7 ms frame", 16.7, guiMs / 16.7, guiMs / 16.7 <= 0.1 ? "ok" : "OVER");
    if (khal.available) {
        const double kCold = median(khalCold), kWarm = median(khalWarm), kStart = median(khalStart);
        printf("  khal list, fresh cache (vdir part):        %9.2f ms\n", kCold);
        printf("  khal list, warm cache:                     %9.2f ms\n", kWarm);
        printf("  khal --version (interpreter start):        %9.2f ms\n", kStart);
        report("cold load / khal cold list", coldMs, "khal list, fresh cache", kCold, 0.2);
        // Subtracting the interpreter's start leaves khal's own work: 450 ms warm less 300 ms
        // start is 150 ms, so the refresh may take 75 ms. The 0.01 minimum keeps the divisor
        // positive when noise makes the difference zero or negative.
        report("one-file refresh / (khal warm - start)", oneFileMs, "khal warm list less start", std::max(0.01, kWarm - kStart), 0.5);
        const int lines = int(khalOutput.count(QLatin1Char('\n')));
        printf("  khal printed %d lines for the window\n", lines);
    } else {
        printf("  khal not installed: peer figures skipped (scripts/install-deps.sh installs it)\n");
    }
    return 0;
}
