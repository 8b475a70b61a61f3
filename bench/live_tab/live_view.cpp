// The Live tab's opening, its calendar refreshes and its outline, each beside a peer measured in
// the same run (run by run.sh in the test session, once per renderer):
//   1. the opening on Live with all three sections, from the first frame drawn after the tab
//      became eligible to the first frame with the last card fully revealed (opaque and in place),
//      beside the designed timeline: (n - 1) x 40 ms plus the reveal spring's settling time
//      (target <= 1.1);
//   2. the GUI thread's CPU spent in calendar refreshes during one opening (the opening with the
//      real coordinator minus the same opening with a calendar source that does nothing), beside
//      one unchanged refresh through the same coordinator (target <= 2.0);
//   3. the frames while the "Now" tile's outline runs (p50 and p99 of each frame's time from its
//      animation step to its swap, beside the 16.7 ms budget) and the process's CPU per wall
//      second, beside the same tab with the outline stopped and one small rectangle's opacity
//      animated at the display's rate instead (the floor of any frame-driven animation in this
//      window; targets p99 <= 1.15, CPU <= 1.3).
// Fixtures: a vdir of 320 events over four calendars (fixed seed) with a current event and one
// starting in forty minutes, 40 open tasks in a real task store, and a playing track with a cover in
// the real Live store.
//   bench_live_tab_view [seconds per outline row]
#include "../support/LoadAverage.h"
#include "IslandUi.h"
#include "components/LiveSectionRevealStyle.h"
#include "core/PermissionsOnboardingDefaults.h"
#include "core/SettingsStore.h"
#include "features/calendar/CalendarCoordinator.h"
#include "features/calendar/CalendarService.h"
#include "features/live/CoordinatorLiveSources.h"
#include "features/live/LiveActivitiesViewModel.h"
#include "features/media/LiveActivityStore.h"
#include "features/notch/NotchPanelModel.h"
#include "features/tasks/QuickTaskStore.h"
#include "platform/fake/InMemoryKeyValueStore.h"
#include "platform/linux/ICalendarFileStore.h"
#include "platform/linux/QtClock.h"
#include "platform/linux/QtScheduler.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPromise>
#include <QQmlEngine>
#include <QQmlListReference>
#include <QQuickItem>
#include <QQuickView>
#include <QSGRendererInterface>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <mutex>
#include <random>
#include <vector>

#include "../support/NoTaskPersistence.h"
#include "../support/Percentile.h"
#include "../support/QuickItems.h"

namespace {
// At 60 Hz a frame has about 16.67 ms. Section 3 divides its percentiles by this, so a p99 of 20
// ms prints as 1.200 x budget, whatever rate the display really runs at.
constexpr double frameBudgetMs = 1000.0 / 60.0;

// Forwards to the real coordinator (or to nothing) and counts what the tab asks.
class CountingCalendarSource final : public LiveCalendarSource {
public:
    // A null coordinator selects the do-nothing mode. m_real is built in both modes, so each
    // forwarding method must test m_forwards before it touches m_real.
    explicit CountingCalendarSource(CalendarCoordinator* coordinator)
        : m_real(coordinator)
        , m_forwards(coordinator != nullptr)
    {
    }
    void start() override
    {
        ++starts;
        if (m_forwards)
            m_real.start();
    }
    void stop() override
    {
        if (m_forwards)
            m_real.stop();
    }
    // Keeps a copy of each real refresh's future in `pending`, so that allFinished() can tell when
    // the work the tab asked for is over, not merely requested.
    QFuture<void> refresh(bool requestAccessIfNeeded) override
    {
        ++refreshes;
        if (m_forwards) {
            QFuture<void> done = m_real.refresh(requestAccessIfNeeded);
            pending.push_back(done);
            return done;
        }
        // The do-nothing refresh hands back a future that is already finished, so the tab carries
        // on at once. A promise destroyed without finish() would leave its future cancelled
        // instead.
        QPromise<void> promise;
        promise.start();
        promise.finish();
        return promise.future();
    }
    // True when nothing is pending, so with the do-nothing source the waits in section 2 depend on
    // their other conditions alone. Finished futures stay in the list, which lasts for one
    // opening.
    bool allFinished() const
    {
        return std::all_of(pending.begin(), pending.end(), [](const QFuture<void>& f) { return f.isFinished(); });
    }
    int starts = 0;
    int refreshes = 0;
    std::vector<QFuture<void>> pending;

private:
    CalendarCoordinatorLiveSource m_real;
    bool m_forwards;
};

// CPU time of the calling thread only. Time spent asleep in an event loop, or work done by other
// threads, adds nothing, so section 2 can spin through fixed delays without charging them to the
// refreshes.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// CPU time of all the process's threads together, so rendering on a thread of its own is included.
// Section 3 uses this one, and its result can exceed 1000 ms per wall second.
double processCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Takes its values by copy because it sorts them. With an even count it returns the upper of the
// two middle values, not their mean: {3, 5} gives 5. An empty list gives 0.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Waits in a nested event loop instead of sleeping, so timers, animations and finished futures are
// still delivered to this thread meanwhile.
void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Tests the condition before waiting, so one that already holds costs no turn of the loop. After
// that it is polled about every 2 ms, with events running in between, and false means the time ran
// out.
bool spinUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(2, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// The iCalendar UTC form. The quotes in the pattern keep T and Z as literal letters, so 10:30 at
// UTC+2 comes out as T083000Z.
QString stamp(const QDateTime& t)
{
    return t.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(bytes) == bytes.size();
}

// A vdir of `count` events over four collections around `now`, the same every run, plus the
// current event (started ten minutes ago, with an https link) and the next (in forty minutes,
// so only the "Now" tile's outline runs).
QStringList writeVdir(const QString& root, const QDateTime& now, int count)
{
    // The order counts: event i goes to folder i % 4, so event 5 lands in "home", while the
    // current event goes to "work" and the next one to "home".
    const QStringList names{QStringLiteral("work"), QStringLiteral("home"), QStringLiteral("team"), QStringLiteral("sport")};
    QStringList folders;
    for (const QString& name : names) {
        const QString folder = root + QStringLiteral("/calendars/") + name;
        // The folder has to exist before the writes below, as opening a file for writing does not
        // create its parents. mkpath also makes the missing "calendars" level.
        QDir().mkpath(folder);
        writeFile(folder + QStringLiteral("/displayname"), name.toUtf8());
        writeFile(folder + QStringLiteral("/color"), "#3a7bd5");
        folders << folder;
    }
    // Builds one whole calendar object per file. iCalendar lines end in CRLF, hence the explicit
    // \r\n, and DTSTAMP is fixed so that it does not vary with the time of the run.
    const auto event = [](const QString& uid, const QString& title, const QDateTime& start, const QDateTime& end, bool link) {
        QString text;
        QTextStream out(&text);
        out << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Kalvor//Bench//EN\r\nBEGIN:VEVENT\r\nUID:" << uid
            << "\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:" << stamp(start) << "\r\nDTEND:" << stamp(end) << "\r\nSUMMARY:" << title << "\r\n";
        if (link)
            out << "URL:https://meet.example.org/" << uid << "\r\n";
        out << "END:VEVENT\r\nEND:VCALENDAR\r\n";
        return text.toUtf8();
    };
    // With a fixed seed, each event must take the same four draws in the same order: day, quarter,
    // length, link. Adding or skipping a draw would change all the events after it.
    std::mt19937 rng(20261214);
    // Quarters are counted from midnight, so 28 to 76 means starts from 07:00 to 19:00. Lengths of
    // 1 to 8 quarters give 15 minutes to 2 hours, and a pct below 30 gives roughly three events in
    // ten a link.
    std::uniform_int_distribution<int> day(-20, 20), quarter(7 * 4, 19 * 4), length(1, 8), pct(0, 99);
    const QDateTime midnight(now.date(), QTime(0, 0));
    for (int i = 0; i < count; ++i) {
        // A quarter of 30 is 30 x 900 = 27000 s after midnight, that is 07:30.
        QDateTime start = midnight.addDays(day(rng)).addSecs(qint64(quarter(rng)) * 900);
        // Keep the fixture's own current and next events the only ones near now.
        if (std::abs(start.secsTo(now)) < 4 * 3600)
            start = start.addDays(2);
        // Worked out after the possible two-day shift, so the event keeps its length. An event
        // left in the past started at least 4 hours ago and lasts 2 hours at most, so it cannot
        // still be running now.
        const QDateTime end = start.addSecs(qint64(length(rng)) * 900);
        writeFile(folders.at(i % folders.size()) + QStringLiteral("/event-%1.ics").arg(i),
                  event(QStringLiteral("bench-%1@kalvor.invalid").arg(i), QStringLiteral("Event %1").arg(i), start, end, pct(rng) < 30));
    }
    // Runs from 10 minutes ago to 50 minutes ahead, so the event stays current for the benchmark
    // as long as the whole run takes less than 50 minutes.
    writeFile(folders.at(0) + QStringLiteral("/now.ics"),
              event(QStringLiteral("bench-now@kalvor.invalid"), QStringLiteral("Design review"), now.addSecs(-600), now.addSecs(3000), true));
    writeFile(folders.at(1) + QStringLiteral("/next.ics"),
              event(QStringLiteral("bench-next@kalvor.invalid"), QStringLiteral("Stand-up"), now.addSecs(2400), now.addSecs(3300), false));
    return folders;
}

// Draws the cover in memory so that no image file is needed, yet the store still receives real PNG
// bytes to decode. The gradient fills the whole rectangle, which matters because a new QImage
// starts with undefined pixels.
QByteArray coverPng()
{
    QImage image(320, 320, QImage::Format_ARGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 320, 320);
    gradient.setColorAt(0, QColor(40, 110, 220));
    gradient.setColorAt(1, QColor(220, 60, 40));
    painter.fillRect(image.rect(), gradient);
    // The painter has to let go of the image before it is encoded below.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

NowPlayingState playingTrack(const QDateTime& now)
{
    NowPlayingCapabilities capabilities;
    capabilities.supportsPlaybackControls = true;
    return NowPlayingState::make(QStringLiteral("bench-track"), NowPlayingProvider::Music, QStringLiteral("Kalvor Bench Tone"),
                                 QStringLiteral("Kalvor"), std::nullopt, coverPng(), std::nullopt, std::nullopt, std::nullopt, 600, 30,
                                 NowPlayingState::PlaybackState::Playing, now, capabilities);
}

// Walks the visual tree depth first and goes on below a match, so nested matches are found too. It
// compares only the start of the class name because the QML engine adds a generated suffix to the
// names of types defined in QML. A null root adds nothing.
void findAll(QQuickItem* item, const char* className, QList<QQuickItem*>& out)
{
    if (!item)
        return;
    if (QByteArray(item->metaObject()->className()).startsWith(className))
        out << item;
    for (QQuickItem* child : item->childItems())
        findAll(child, className, out);
}

// The required properties have to be supplied when the object is created, through
// setInitialProperties(). The three booleans are the controls main() works from outside:
// `eligible` and `settled` replay an opening, and `floorAnimates` switches the comparison
// rectangle on.
const char* hostQml = R"(import QtQuick
import Kalvor
Item {
    id: host
    required property LiveActivityStore store
    required property SettingsStore settings
    required property NotchPanelModel panelModel
    required property QuickTaskStore taskStore
    required property CalendarCoordinator calendarCoordinator
    property bool eligible: false
    property bool settled: false
    property bool floorAnimates: false
    width: 576; height: 330
    Rectangle { anchors.fill: parent; color: "black" }
    IslandTabContext {
        id: tabContext
        liveActivities: host.store
        settings: host.settings
        model: host.panelModel
        quickTaskStore: host.taskStore
        calendarCoordinator: host.calendarCoordinator
        isPanelSettled: host.settled
        isLiveSectionRevealEligible: host.eligible
    }
    LiveActivitiesView { anchors.fill: parent; context: tabContext }
    // The floor of any frame-driven animation in this window: one small rectangle's opacity.
    Rectangle {
        objectName: "floorRectangle"
        x: 4; y: 4; width: 12; height: 12; radius: 3
        color: "white"
        visible: host.floorAnimates
        NumberAnimation on opacity { from: 0.2; to: 1; duration: 1000; loops: Animation.Infinite; running: host.floorAnimates }
    }
}
)";

// Frame times of the window, from each frame's animation step to its swap (as kalvor's frame trace
// takes them), counted from `start` on.
struct FrameRecorder {
    using Clock = std::chrono::steady_clock;
    // Start of the frame now in progress, or -1 when there is none. It is atomic because, under a
    // threaded render loop, the animation step happens on the GUI thread and the swap on the
    // render thread.
    std::atomic<Clock::rep> begun{-1};
    // Guards `times`, `swaps` and `recording`, which the swap handler and main() may use from
    // different threads.
    std::mutex lock;
    std::vector<double> times;
    std::vector<Clock::time_point> swaps;
    bool recording = false;

    // Both connections are direct so that the handlers run at the moment of the signal, on the
    // thread that emits it. A queued call would include the event loop's delay in the frame time.
    void attach(QQuickWindow& window)
    {
        QObject::connect(
            &window, &QQuickWindow::afterAnimating, &window, [this] { begun.store(Clock::now().time_since_epoch().count()); },
            Qt::DirectConnection);
        QObject::connect(
            &window, &QQuickWindow::frameSwapped, &window,
            [this] {
                // Read before taking the lock, so that waiting for the lock is not counted as
                // frame time.
                const Clock::time_point now = Clock::now();
                // Takes the stamp and clears it in one step, even when not recording, so no stamp
                // is used twice or left over for a later frame. A swap without a new animation
                // step is listed in `swaps` but adds no time.
                const Clock::rep start = begun.exchange(-1);
                std::lock_guard guard(lock);
                if (!recording)
                    return;
                swaps.push_back(now);
                if (start >= 0)
                    times.push_back(std::chrono::duration<double, std::milli>(now - Clock::time_point(Clock::duration(start))).count());
            },
            Qt::DirectConnection);
    }
    // Drops the previous row's samples. A frame already in progress is counted if its swap comes
    // after this call.
    void begin()
    {
        std::lock_guard guard(lock);
        times.clear();
        swaps.clear();
        recording = true;
    }
    // Stops collecting but keeps the samples, which measure() reads afterwards.
    void end()
    {
        std::lock_guard guard(lock);
        recording = false;
    }
};

} // namespace

// Builds the fixtures, warms the calendar cache, runs section 2 without a window, then shows the
// tab and runs sections 1 and 3 in it. The view is declared after the stores and services it is
// given by pointer, so it is destroyed before them. A host that fails to load, a missing tasks
// card or an outline that is not running ends the run with 1.
int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    // Text that is not a number reads as 0 and is raised to 1 second.
    const int outlineSeconds = argc > 1 ? std::max(1, atoi(argv[1])) : 6;

    QTemporaryDir scratch;
    QtClock& clock = QtClock::shared();
    QtScheduler& scheduler = QtScheduler::shared();
    // Read once, so that the events, the track and the tasks are all placed around the same
    // instant.
    const QDateTime now = clock.now();
    const QStringList folders = writeVdir(scratch.path(), now, 320);

    // Settings live in memory only, so a run neither reads nor changes the user's own.
    InMemoryKeyValueStore defaults;
    defaults.setValue(ICalendarFileStore::consentKey(), true);
    PermissionsOnboardingDefaults onboarding(defaults, QString());
    SettingsStore settings(defaults, onboarding);
    // All three integrations are needed: section 2 waits until three sections have been revealed,
    // and would otherwise sit out its 5 s limit.
    settings.setCalendarIntegrationEnabled(true);
    settings.setNowPlayingIntegrationEnabled(true);
    settings.setShowUpcomingTasksInLive(true);
    LiveActivityStore store(clock);
    store.setNowPlayingState(playingTrack(now));
    NotchPanelModel panel;
    QuickTaskStore tasks(std::make_shared<bench::NoTaskPersistence>(), std::nullopt, false, clock);
    // The first time given runs from 3 hours before now (i = 0) through now itself (i = 3) to 36
    // hours ahead (i = 39). The second is a day back and one second earlier for each task, so no
    // two are equal.
    for (int i = 0; i < 40; ++i)
        tasks.list().add(QStringLiteral("Task %1").arg(i), std::nullopt, now.addSecs(qint64(i - 3) * 3600), now.addSecs(-86400 - i));

    const QString root = scratch.path();
    CalendarService service(std::make_shared<ICalendarFileStore>(
        defaults, ICalendarFileStore::Locations{root, root + QStringLiteral("/data"), root + QStringLiteral("/config"), folders}));
    CalendarCoordinator coordinator(service, store, settings, clock, scheduler);

    // A first refresh loads the files and caches them: what the tab finds on a later opening.
    {
        QFutureWatcher<void> watcher;
        QEventLoop loop;
        // Connected before setFuture() so that the finish cannot be missed. The isFinished() test
        // covers a refresh that is done on return, for which there is no need to wait.
        QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
        watcher.setFuture(coordinator.refresh(false));
        if (!watcher.isFinished())
            loop.exec();
    }
    std::printf("bench_live_tab_view: %d events in %d calendars, current \"%s\", %d open tasks, a playing track; load %.2f\n", 322,
                int(folders.size()), qPrintable(store.currentCalendarEvent() ? store.currentCalendarEvent()->title : QStringLiteral("(none)")),
                int(tasks.list().upcomingTasks().size()), bench::loadAverageOneMinute());

    // ---- 2. GUI-thread CPU in calendar refreshes during one opening (no window: the reveal's
    // own timers and the refreshes are all the GUI thread does). The floor is one unchanged
    // refresh asked of the same coordinator while the same tab listens to the store. ----
    {
        // Charges this thread's CPU from the request until the future finishes. Waiting for work
        // on other threads is free here, which makes the figure comparable with `spent` below.
        const auto refreshOnce = [&] {
            const double before = threadCpuMs();
            QFutureWatcher<void> watcher;
            QEventLoop loop;
            QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
            watcher.setFuture(coordinator.refresh(false));
            if (!watcher.isFinished())
                loop.exec();
            return threadCpuMs() - before;
        };
        struct Opening {
            double spent = 0;
            double floor = 0;
            int starts = 0;
            int refreshes = 0;
        };
        // Each opening gets a new source, model and view model, so no reveal state carries over,
        // while the store, tasks, settings and coordinator are shared. The view model is declared
        // after the source and the panel model it points to, so it is destroyed first.
        const auto opening = [&](bool realCalendar) {
            CountingCalendarSource source(realCalendar ? &coordinator : nullptr);
            NotchPanelModel model;
            LiveActivitiesViewModel vm;
            LiveActivitiesViewModel::Services services;
            services.clock = &clock;
            services.scheduler = &scheduler;
            services.calendarSource = &source;
            vm.setServices(services);
            vm.setStore(&store);
            vm.setTaskStore(&tasks);
            vm.setSettings(&settings);
            vm.setPanelModel(&model);
            vm.setAvailableHeight(330);
            vm.setOnScreen(true);
            vm.appear();
            Opening result;
            // Read after the setup and appear(), so their direct cost is left out of the opening.
            const double before = threadCpuMs();
            // The island grows (eligible, not settled), then comes to rest 300 ms later.
            vm.setLiveSectionRevealEligible(true);
            spin(300);
            vm.setPanelSettled(true);
            // Both conditions are needed: the cards may be in place while a refresh is still on
            // its way, and the other way round.
            spinUntil([&] { return model.liveSectionRevealCount() >= 3 && source.allFinished(); }, 5000);
            spin(400); // the settled refresh's delay and anything it starts
            // A refresh started during the 400 ms above may still be running, and its remaining
            // work belongs to this opening.
            spinUntil([&] { return source.allFinished(); }, 5000);
            result.spent = threadCpuMs() - before;
            spin(100);
            // Measured before disappear(), so the view model is still attached to the store and
            // its reaction to the refresh is part of the floor too.
            result.floor = refreshOnce();
            vm.disappear();
            // The coordinator outlives this opening. It is stopped directly so that a loop started
            // here does not run on into the next opening, whose do-nothing measurement must be
            // free of calendar work.
            coordinator.stop();
            result.starts = source.starts;
            result.refreshes = source.refreshes;
            return result;
        };
        std::vector<double> real, idle, floor;
        Opening last;
        // Real and do-nothing openings alternate, so a drift in the machine's load touches both
        // series alike. Eleven is odd, which gives a true middle value.
        for (int r = 0; r < 11; ++r) {
            last = opening(true);
            real.push_back(last.spent);
            floor.push_back(last.floor);
            idle.push_back(opening(false).spent);
        }
        // What the two openings share cancels out: 5.0 ms with the calendar and 3.2 ms without
        // leaves 1.8 ms, and over a floor of 1.2 ms that prints 1.50. Noise can make the
        // difference negative, hence the clamp at 0.
        const double refreshMs = std::max(0.0, median(real) - median(idle));
        const double floorMs = median(floor);
        std::printf("== calendar refreshes during one opening (GUI thread CPU, medians of 11 openings)\n");
        std::printf("  the tab asked: %d loop starts, %d refreshes\n", last.starts, last.refreshes);
        std::printf("  opening with the calendar %.3f ms, the same opening with a calendar that does nothing %.3f ms\n", median(real),
                    median(idle));
        std::printf("  refreshes during one opening %.3f ms, one unchanged refresh with the tab listening (floor) %.3f ms; ratio %.2f "
                    "(target <= 2.0)\n",
                    refreshMs, floorMs, floorMs > 0 ? refreshMs / floorMs : 0.0);
    }

    // ---- The tab in a window ----
    QTemporaryDir hostDir;
    const QString hostPath = hostDir.filePath(QStringLiteral("LiveBenchHost.qml"));
    writeFile(hostPath, hostQml);
    QQuickView view;
    // The engine is prepared before setSource(), because loading the host file resolves its
    // imports.
    IslandUi::install(*view.engine(), scheduler);
    // These must be set before setSource() creates the root object. A required property left
    // without a value makes the creation fail, and the status check below would end the run.
    view.setInitialProperties({{QStringLiteral("store"), QVariant::fromValue(&store)},
                               {QStringLiteral("settings"), QVariant::fromValue(&settings)},
                               {QStringLiteral("panelModel"), QVariant::fromValue(&panel)},
                               {QStringLiteral("taskStore"), QVariant::fromValue(&tasks)},
                               {QStringLiteral("calendarCoordinator"), QVariant::fromValue(&coordinator)}});
    view.setSource(QUrl::fromLocalFile(hostPath));
    if (view.status() != QQuickView::Ready) {
        for (const QQmlError& error : view.errors())
            std::fprintf(stderr, "%s\n", qPrintable(error.toString()));
        return 1;
    }
    FrameRecorder recorder;
    recorder.attach(view);
    view.show();
    // Gives the window time to appear and draw its first frames, so that start-up work stays out
    // of the measurements.
    spin(1500);
    QQuickItem* host = view.rootObject();
    // Asked only after the window has been shown, when its renderer is in place. Every API other
    // than Software is labelled OpenGL.
    const char* renderer = view.rendererInterface()->graphicsApi() == QSGRendererInterface::Software ? "software" : "OpenGL";
    std::printf("== the tab in a window, %s renderer\n", renderer);

    // ---- 1. The opening ----
    {
        QQuickItem* tasksReveal = bench::findItem(host, QStringLiteral("liveTasksReveal"));
        // The reveal's first child is the item whose opacity and offset are watched, and the tasks
        // card stands for the last of the three.
        QQuickItem* holder = tasksReveal && !tasksReveal->childItems().isEmpty() ? tasksReveal->childItems().first() : nullptr;
        if (!holder) {
            std::printf("  the tasks card's reveal was not found\n");
            return 1;
        }
        // Needs full opacity and a vertical offset of practically zero in the first transform.
        // With no transform the offset counts as 0 and opacity alone decides.
        const auto fullyRevealed = [holder] {
            const auto transforms = holder->property("transform").value<QQmlListReference>();
            double y = 0;
            if (transforms.isValid() && transforms.count() > 0)
                y = transforms.at(0)->property("y").toDouble();
            return holder->opacity() >= 1.0 && std::abs(y) < 1e-9;
        };
        const int n = 3;
        // Three cards leave two gaps of 40 ms, so 80 ms come before the spring: a spring of 500 ms
        // would make the designed timeline 580 ms.
        const double timelineMs = (n - 1) * 40.0 + LiveSectionRevealStyle::animation(false).logicalDuration() * 1000.0;
        std::vector<double> openings;
        for (int r = 0; r < 7; ++r) {
            // Both flags go back to false and the tab gets 400 ms to hide its cards, so each round
            // starts from a closed state.
            host->setProperty("eligible", false);
            host->setProperty("settled", false);
            spin(400);
            // The frame whose animation step first sees the last card in place; its swap ends the count.
            std::atomic<long> stepped{0}, swapped{0}, fullAt{-1};
            using Clock = std::chrono::steady_clock;
            // A default time point means "not reached yet". The wait below and the final check
            // both rely on that.
            Clock::time_point firstSwap{}, fullSwap{};
            std::mutex lock;
            auto a = QObject::connect(
                &view, &QQuickWindow::afterAnimating, &view, [&] {
                    // Steps and swaps are numbered separately from 1 and matched by number: if the
                    // card is first in place at step 40, the 40th swap ends the count. Only the
                    // first such step is kept.
                    const long index = ++stepped;
                    if (fullAt.load() < 0 && fullyRevealed())
                        fullAt.store(index);
                },
                Qt::DirectConnection);
            auto s = QObject::connect(
                &view, &QQuickWindow::frameSwapped, &view, [&] {
                    const long index = ++swapped;
                    std::lock_guard guard(lock);
                    if (index == 1)
                        firstSwap = Clock::now();
                    if (index == fullAt.load())
                        fullSwap = Clock::now();
                },
                Qt::DirectConnection);
            host->setProperty("eligible", true);
            // The same 300 ms of growth as in section 2. With `host` as the context object, the
            // call is dropped if the host is gone by then.
            QTimer::singleShot(300, host, [host] { host->setProperty("settled", true); });
            spinUntil([&] {
                std::lock_guard guard(lock);
                return fullSwap != Clock::time_point{};
            },
                      5000);
            // The handlers hold references to this round's locals, so they must be disconnected
            // before the round ends.
            QObject::disconnect(a);
            QObject::disconnect(s);
            // A round that timed out has no fullSwap and adds nothing, so the count printed with
            // the median can be below 7.
            std::lock_guard guard(lock);
            if (fullSwap != Clock::time_point{})
                openings.push_back(std::chrono::duration<double, std::milli>(fullSwap - firstSwap).count());
        }
        const double measured = median(openings);
        std::printf("  opening: first frame to the last card fully revealed %.1f ms (median of %d), designed timeline %.1f ms; ratio %.2f "
                    "(target <= 1.1)\n",
                    measured, int(openings.size()), timelineMs, measured / timelineMs);
    }

    // ---- 3. The outline beside one animated rectangle ----
    {
        QList<QQuickItem*> all;
        findAll(host, "CalendarEventMotionBorder", all);
        // Only the borders already running are switched on and off below; forcing the others into
        // "current" would measure more outlines than the tab shows.
        QList<QQuickItem*> running;
        for (QQuickItem* item : all)
            if (item->property("isRunning").toBool())
                running << item;
        if (running.isEmpty()) {
            std::printf("  no outline runs (the current event is not shown)\n");
            return 1;
        }
        // Half a second passes first so that the change of animation settles. Frames, CPU and wall
        // time then cover the same stretch: 360 frames in 6 s print as 60.0 frames/s, and 300 ms
        // of CPU as 50.0 ms/s.
        const auto measure = [&](const char* name) {
            spin(500);
            recorder.begin();
            const double cpu0 = processCpuMs();
            QElapsedTimer wall;
            wall.start();
            spin(outlineSeconds * 1000);
            const double cpu = processCpuMs() - cpu0;
            const double wallMs = double(wall.nsecsElapsed()) / 1e6;
            recorder.end();
            // Taken only after end() has returned, as that call locks the same non-recursive
            // mutex.
            std::lock_guard guard(recorder.lock);
            const double p50 = bench::interpolatedPercentile(recorder.times, 50), p99 = bench::interpolatedPercentile(recorder.times, 99);
            std::printf("  %-34s %5.1f frames/s, p50 %.2f ms (%.3f x budget), p99 %.2f ms (%.3f x budget), CPU %.1f ms/s\n", name,
                        double(recorder.times.size()) / (wallMs / 1000.0), p50, p50 / frameBudgetMs, p99, p99 / frameBudgetMs,
                        cpu / wallMs * 1000.0);
            return std::array<double, 3>{p50, p99, cpu / wallMs * 1000.0};
        };
        std::vector<std::array<double, 3>> outline, floor;
        // The two kinds of row alternate, and each one's animation is switched off before the
        // other starts, so neither figure contains the other's work.
        for (int r = 0; r < 2; ++r) {
            host->setProperty("floorAnimates", false);
            for (QQuickItem* item : running)
                item->setProperty("mode", QStringLiteral("current"));
            outline.push_back(measure("the \"Now\" outline"));
            for (QQuickItem* item : running)
                item->setProperty("mode", QString());
            host->setProperty("floorAnimates", true);
            floor.push_back(measure("one rectangle's opacity (floor)"));
        }
        host->setProperty("floorAnimates", false);
        // Column 1 is p99 and column 2 the CPU rate. With two rows, median() returns the larger,
        // so each ratio compares the slower outline row with the slower floor row.
        const auto pick = [](const std::vector<std::array<double, 3>>& rows, int i) {
            std::vector<double> v;
            for (const auto& row : rows)
                v.push_back(row[size_t(i)]);
            return median(v);
        };
        std::printf("  outline / floor: p99 %.2f (target <= 1.15), CPU %.2f (target <= 1.3)\n", pick(outline, 1) / pick(floor, 1),
                    pick(outline, 2) / pick(floor, 2));
    }
    std::printf("load average %.2f\n", bench::loadAverageOneMinute());
    return 0;
}
