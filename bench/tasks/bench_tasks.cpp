// Measures the three things the task store does with the whole list — load the file (read,
// parse, decode, normalise), sort it into the Tasks list's sections for each filter, and save
// it (encode, serialise, atomic write) — for 10 000 tasks, each beside the physical floor
// measured in the same run: reading and writing the same bytes with no decoding.

#include "features/tasks/QuickTaskCoding.h"
#include "features/tasks/QuickTaskFilePersistence.h"
#include "features/tasks/QuickTaskStore.h"
#include "features/tasks/QuickTaskTextPolicy.h"
#include "platform/fake/VirtualTime.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {
constexpr int kTasks = 10'000;
// An odd count gives the sorted samples a single middle one: with 9, index 9 / 2 = 4, the fifth
// smallest.
constexpr int kRounds = 9;

// The fixed seed repeats the same titles, notes and date offsets on each run, in the order the
// draws are made, so adding or moving a draw changes the tasks after it. The ids come from
// createUuid and still differ between runs.
QList<QuickTask> makeTasks(const QDateTime& now)
{
    QRandomGenerator random(20260301);
    const QStringList words{"call", "send", "report", "review", "Jürgen", "invoice", "plan", "trip", "milk", "draft", "fix", "deploy", "🌱"};
    QList<QuickTask> tasks;
    tasks.reserve(kTasks);
    for (int i = 0; i < kTasks; ++i) {
        QuickTask t;
        t.id = QUuid::createUuid();
        QStringList title;
        // bounded(5) yields 0 to 4, so a title has two to six words.
        for (int w = 0, n = 2 + int(random.bounded(5)); w < n; ++w)
            title.append(words.at(int(random.bounded(qsizetype(words.size())))));
        // Titles are stored already normalised because main compares this list with one that went
        // through normalizeTasks; a title changed there would fail that check.
        t.title = *QuickTaskTextPolicy::normalizedTitle(title.join(' '));
        if (random.bounded(3) == 0)
            t.notes = QStringLiteral("Notes for task %1, with a second line\nand some more words").arg(i);
        t.createdAt = now.addSecs(-qint64(random.bounded(90 * 86400)));
        // Three in four tasks get a due date, from 5 days ago to just under 15 days ahead: a draw
        // of 0 gives -432000 s, the largest gives 1727999 - 432000 = 1295999 s.
        if (random.bounded(4) != 0)
            t.dueDate = now.addSecs(qint64(random.bounded(20 * 86400)) - 5 * 86400);
        if (random.bounded(5) == 0)
            t.snoozedUntil = now.addSecs(qint64(random.bounded(3 * 86400)));
        if (random.bounded(3) == 0) {
            t.completedAt = now.addSecs(-qint64(random.bounded(40 * 86400)));
            // An archived task is always a completed one, with both times equal.
            if (random.bounded(2) == 0)
                t.archivedAt = *t.completedAt;
        }
        tasks.append(t);
    }
    return tasks;
}

// Runs the work kRounds times and returns the middle time, so one slow round, such as a cold first
// one, does not shift the figure as it would a mean.
double medianMs(const std::function<void()>& work)
{
    QList<double> samples;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        work();
        samples.append(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(samples.begin(), samples.end());
    return samples.at(samples.size() / 2);
}

void row(const char* what, double ms, const char* floorName, double floorMs)
{
    std::printf("%-34s %9.2f ms   %-22s %8.2f ms   ratio %7.1fx\n", what, ms, floorName, floorMs, ms / floorMs);
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir base;
    VirtualTime time;
    const QList<QuickTask> tasks = makeTasks(time.now());
    QuickTaskFilePersistence persistence(base.path());
    // The wait matters: the file is read back right below and must be complete by then.
    persistence.save(tasks).waitForFinished();

    QFile file(persistence.filePath());
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    file.close();
    // A separate path keeps the raw writes from replacing the file that the load rounds read.
    const QString rawPath = base.path() + QStringLiteral("/raw.json");

    // The floor: the same bytes, read and written (atomically, as the store writes) undecoded.
    const double rawRead = medianMs([&] {
        QFile f(persistence.filePath());
        f.open(QIODevice::ReadOnly);
        // The volatile store keeps the result of the read in use.
        volatile qsizetype size = f.readAll().size();
        (void)size;
    });
    const double rawWrite = medianMs([&] {
        QSaveFile f(rawPath);
        f.open(QIODevice::WriteOnly);
        // QSaveFile writes to a temporary file; the target is replaced only at commit.
        f.write(bytes);
        f.commit();
    });

    QList<QuickTask> loaded;
    const double load = medianMs([&] {
        auto future = persistence.load({});
        future.waitForFinished();
        // Assigned each round; the last result feeds the check below, the sections and the save.
        loaded = QuickTaskTextPolicy::normalizeTasks(future.result()).tasks;
    });
    if (loaded != tasks) {
        std::fprintf(stderr, "loaded list differs from the saved one\n");
        return 1;
    }

    QuickTaskStore store(std::make_shared<QuickTaskFilePersistence>(base.path() + "/unused"), 30, false, time);
    // Fixes time zone and locale, so day boundaries do not follow the machine's settings.
    store.list().setCalendarOverride(QuickTaskCalendar::make("Europe/Berlin", "en_GB"));
    qsizetype rows = 0;
    const double sections = medianMs([&] {
        store.list().replaceWithoutSaving(loaded); // a new revision: every filter rebuilds
        // Reset each round, so the printed count covers one pass over the filters, not nine.
        rows = 0;
        for (QuickTaskFilter filter : {QuickTaskFilter::Upcoming, QuickTaskFilter::Completed, QuickTaskFilter::Today}) {
            store.browser().selectFilter(filter);
            for (const QuickTaskListSection& s : store.browser().listSections())
                rows += s.tasks.size();
        }
    });

    const double save = medianMs([&] { persistence.save(loaded).waitForFinished(); });

    std::printf("%d tasks, %lld bytes, median of %d rounds\n", kTasks, static_cast<long long>(bytes.size()), kRounds);
    row("load (read, parse, decode, limits)", load, "raw read", rawRead);
    row("sections, all three filters", sections, "raw read + write", rawRead + rawWrite);
    row("save (encode, write atomically)", save, "raw atomic write", rawWrite);
    // This is the sum of three separate medians, not the median of whole passes.
    row("load + sections + save", load + sections + save, "raw read + write", rawRead + rawWrite);
    std::printf("(%lld rows listed across the filters)\n", static_cast<long long>(rows));
    return 0;
}
