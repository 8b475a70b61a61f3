// The settings window and panes (run it with bench/settings/run.sh inside the test session). Every
// figure is printed beside a peer measured in the same run:
//  1. opening: the application's controller opening the window (its own factory and page) to the
//     first frame with General drawn, for the first open of a process (each in a fresh process)
//     and for reopens after a close (the window the controller made ahead after the close), beside
//     a bare window of the same size on the same engine whose page holds as many plain Fusion rows;
//  2. pane switch: a click on a sidebar row (XTest) to the first frame showing the new pane's
//     rows, for every pane in both styles, beside a Loader switching between static panes of the
//     same row counts in a window of the same size;
//  3. hover: the pointer swept across the Tasks pane's rows, the 99th percentile frame time (from
//     the frame's animation step to its swap) beside the 16.7 ms budget, island style beside the
//     window style;
//  4. idle: wake-ups per second of the real kalvor with the window open on General and on
//     Permissions, beside a kalvor with the window closed.
// `--first-open app|floor` is the child of 1; `--in-process-only` skips 4; `--hover-only` runs 3
// alone.
#include "../support/BenchProcess.h"
#include "../support/QtWait.h"

#include "IslandUi.h"
#include "app/SettingsWindow.h"
#include "core/PermissionsOnboardingDefaults.h"
#include "core/SettingsStore.h"
#include "features/settings/SettingsServices.h"
#include "features/settings/SettingsSplitModel.h"
#include "features/settings/SettingsWindowController.h"
#include "platform/fake/InMemoryKeyValueStore.h"
#include "platform/linux/QtClock.h"
#include "platform/linux/QtScheduler.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <atomic>
#include <cstdio>
#include <mutex>

namespace {
using bench::wait;
using bench::waitFor;

constexpr int firstOpenRounds = 5;
constexpr int reopenRounds = 15;
constexpr int switchPasses = 3;
constexpr double phaseMs = 8000;
const QSize windowSize(596, 416);
const QSize islandPaneSize(580, 330);

// The settings over an in-memory store, as the application holds them.
struct Settings {
    QTemporaryDir folder;
    InMemoryKeyValueStore standard;
    PermissionsOnboardingDefaults defaults{standard, folder.path()};
    SettingsStore store{standard, defaults};
    QtClock clock;
    SettingsServices services{store, clock, QtScheduler::shared()};
};

// Each section's title and the number of rows its pane shows.
QList<QPair<QString, int>> paneRows(SettingsServices& services)
{
    SettingsSplitModel model;
    model.setServices(&services);
    QList<QPair<QString, int>> panes;
    for (const QString& title : model.sectionTitles()) {
        model.selectSection(title);
        panes.append({title, model.rows()->rowCount()});
    }
    return panes;
}

// `count` plain Fusion rows: a text and a switch, slider or button in turn.
QString fusionRows(int count)
{
    QString rows;
    for (int i = 0; i < count; ++i) {
        static const char* controls[] = {"Switch { }", "Slider { Layout.preferredWidth: 160 }", "Button { text: \"Open\" }"};
        rows += QStringLiteral("      RowLayout { Layout.fillWidth: true; spacing: 12\n"
                               "        Text { text: \"Setting %1\"; color: palette.windowText; Layout.fillWidth: true }\n"
                               "        %2 }\n")
                    .arg(i)
                    .arg(QLatin1String(controls[i % 3]));
    }
    return rows;
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QString& text)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text.toUtf8());
    return path;
}

// The floor of 1: the window's size, one column of as many plain rows as General shows.
QString openingFloorPage(const QTemporaryDir& dir, int rows)
{
    return writeFile(dir, QStringLiteral("OpenFloor.qml"),
                     QStringLiteral("import QtQuick\nimport QtQuick.Layouts\nimport QtQuick.Controls.Fusion\n"
                                    "Rectangle { width: 596; height: 416; color: palette.window\n"
                                    "  ColumnLayout { anchors.fill: parent; anchors.margins: 24; spacing: 16\n%1"
                                    "    Item { Layout.fillHeight: true } } }\n")
                         .arg(fusionRows(rows)));
}

// The floor of 2 and 3: a sidebar of as many rows as sections beside a Loader showing a static pane
// of the section's row count; `shown` names the pane on screen.
QString switchingFloorPage(const QTemporaryDir& dir, const QList<QPair<QString, int>>& panes)
{
    QString components, sidebar;
    for (int i = 0; i < panes.size(); ++i) {
        components += QStringLiteral("  Component { id: pane%1\n    ColumnLayout { spacing: 16\n"
                                     "      Text { text: \"%2\"; font.pointSize: 15; color: palette.windowText }\n%3    } }\n")
                          .arg(i)
                          .arg(panes[i].first)
                          .arg(fusionRows(panes[i].second));
        sidebar += QStringLiteral("      Rectangle { objectName: \"floorRow_%1\"; width: 140; height: 26; radius: 7\n"
                                  "        color: root.shown === \"%1\" ? Qt.rgba(0.2, 0.4, 0.9, 0.16) : \"transparent\"\n"
                                  "        Text { x: 10; anchors.verticalCenter: parent.verticalCenter; text: \"%1\"; color: palette.windowText }\n"
                                  "        MouseArea { anchors.fill: parent; onClicked: { root.shown = \"%1\"; loader.sourceComponent = pane%2 } } }\n")
                       .arg(panes[i].first)
                       .arg(i);
    }
    return writeFile(dir, QStringLiteral("SwitchFloor.qml"),
                     QStringLiteral("import QtQuick\nimport QtQuick.Layouts\nimport QtQuick.Controls.Fusion\n"
                                    "Rectangle { id: root; width: 596; height: 416; color: palette.window\n"
                                    "  property string shown: \"%1\"\n%2"
                                    "  Row { anchors.fill: parent; anchors.margins: 18\n"
                                    "    Column { width: 160; spacing: 4\n%3    }\n"
                                    "    Flickable { width: parent.width - 160; height: parent.height; clip: true; contentHeight: loader.height\n"
                                    "      Loader { id: loader; x: 22; y: 18; width: parent.width - 44; sourceComponent: pane0 } } } }\n")
                         .arg(panes.value(0).first, components, sidebar));
}

// The island style's panes as the island holds them, in a window of the panel's content size.
QString islandPage(const QTemporaryDir& dir)
{
    return writeFile(dir, QStringLiteral("IslandSettings.qml"),
                     QStringLiteral("import QtQuick\nimport Kalvor\n"
                                    "Rectangle { id: root; color: \"black\"; width: %1; height: %2\n"
                                    "  required property SettingsServices services\n"
                                    "  SettingsSplitModel { id: splitModel; services: root.services; island: true; showing: true }\n"
                                    "  SettingsSplitView { anchors.fill: parent; anchors.margins: 4; splitModel: splitModel } }\n")
                         .arg(islandPaneSize.width())
                         .arg(islandPaneSize.height()));
}

QList<QQuickItem*> descendants(QQuickItem* root)
{
    QList<QQuickItem*> all;
    for (QQuickItem* child : root->childItems()) {
        all << child;
        all << descendants(child);
    }
    return all;
}

QQuickItem* findNamed(QQuickItem* root, const QString& name)
{
    for (QQuickItem* item : descendants(root)) {
        if (item->objectName() == name && item->isVisible())
            return item;
    }
    return nullptr;
}

// The frames of one window: when each started (its animation step, or its sync when none) and
// when it was swapped, and whether its sync saw `shows()` true. Stamped where Qt emits them (the
// render thread for OpenGL), so no queued hop is counted.
class FrameLog {
public:
    struct Frame {
        double start = 0, swapped = 0;
        bool shows = false;
    };

    FrameLog(QQuickWindow* window, std::function<bool()> shows = {})
        : m_shows(std::move(shows))
    {
        m_connections[0] = QObject::connect(
            window, &QQuickWindow::afterAnimating, window, [this] { m_animated = bench::nowMs(); }, Qt::DirectConnection);
        m_connections[1] = QObject::connect(
            window, &QQuickWindow::beforeSynchronizing, window,
            [this] {
                // The GUI thread waits while a frame syncs, so its items may be read here.
                const double now = bench::nowMs();
                const double animated = m_animated.exchange(-1);
                m_pending.start = animated >= 0 ? animated : now;
                m_pending.shows = m_shows && m_shows();
            },
            Qt::DirectConnection);
        m_connections[2] = QObject::connect(
            window, &QQuickWindow::frameSwapped, window,
            [this] {
                std::lock_guard lock(m_mutex);
                Frame frame = m_pending;
                frame.swapped = bench::nowMs();
                m_frames.push_back(frame);
            },
            Qt::DirectConnection);
    }

    ~FrameLog()
    {
        for (const QMetaObject::Connection& connection : m_connections)
            QObject::disconnect(connection);
    }
    FrameLog(const FrameLog&) = delete;
    FrameLog& operator=(const FrameLog&) = delete;

    std::vector<Frame> frames() const
    {
        std::lock_guard lock(m_mutex);
        return m_frames;
    }
    // The first frame swapped after `since` whose sync saw `shows()`; -1: none yet.
    double firstShowing(double since) const
    {
        std::lock_guard lock(m_mutex);
        for (const Frame& frame : m_frames)
            if (frame.swapped >= since && frame.shows)
                return frame.swapped;
        return -1;
    }
    double firstSwap(double since) const
    {
        std::lock_guard lock(m_mutex);
        for (const Frame& frame : m_frames)
            if (frame.swapped >= since)
                return frame.swapped;
        return -1;
    }

private:
    std::function<bool()> m_shows;
    QMetaObject::Connection m_connections[3];
    std::atomic<double> m_animated{-1};
    Frame m_pending;
    mutable std::mutex m_mutex;
    std::vector<Frame> m_frames;
};

void warmGraphics(QQmlEngine& engine)
{
    QQuickView warm(&engine, nullptr);
    warm.resize(64, 64);
    FrameLog log(&warm);
    warm.show();
    waitFor([&log] { return !log.frames().empty(); }, 5000);
}

// 1, one first open in this process: the application's window through its controller, or the
// floor's page. Prints "first <ms>".
int firstOpen(int argc, char** argv, bool app)
{
    QApplication application(argc, argv);
    Settings settings;
    QTemporaryDir pages;
    const int rows = paneRows(settings.services).value(0).second;
    const QString floorPath = openingFloorPage(pages, rows);
    QQmlEngine warmEngine;
    warmGraphics(warmEngine);
    std::unique_ptr<QQmlEngine> engine;
    SettingsWindowController controller({QtScheduler::shared(), settings.services.notifier(), nullptr, [&engine, &settings]() -> QWindow* {
                                             // The application makes the settings' engine at the first open.
                                             if (!engine) {
                                                 engine = std::make_unique<QQmlEngine>();
                                                 IslandUi::install(*engine, QtScheduler::shared());
                                             }
                                             return makeSettingsWindow(*engine, settings.services, false); }, [](QWindow& window) {
                                             window.show();
                                             window.raise();
                                             window.requestActivate(); }, {}, {}, {}});
    double took = -1;
    if (app) {
        const double t0 = bench::nowMs();
        controller.open();
        auto* window = qobject_cast<QQuickWindow*>(controller.window());
        if (window) {
            FrameLog log(window);
            waitFor([&] { return log.firstSwap(t0) >= 0; }, 10000);
            took = log.firstSwap(t0) - t0;
        }
    } else {
        const double t0 = bench::nowMs();
        QQmlEngine floorEngine;
        QQuickView view(&floorEngine, nullptr);
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.setSource(QUrl::fromLocalFile(floorPath));
        view.resize(windowSize);
        FrameLog log(&view);
        view.show();
        waitFor([&] { return log.firstSwap(t0) >= 0; }, 10000);
        took = view.status() == QQuickView::Ready ? log.firstSwap(t0) - t0 : -1;
    }
    std::printf("first %.3f\n", took);
    return 0;
}

void opening(const char* self, Settings& settings, const QList<QPair<QString, int>>& panes)
{
    bench::Latencies firstApp, firstFloor;
    for (int round = 0; round < firstOpenRounds; ++round) {
        for (bool app : {true, false}) {
            bench::Child child({self, "--first-open", app ? "app" : "floor"});
            std::string line;
            const double at = child.output.waitForLine("first ", 30000, &line);
            const double ms = at < 0 ? -1 : std::atof(line.substr(line.find("first ") + 6).c_str());
            (app ? firstApp : firstFloor).add(0, ms);
        }
    }

    QQmlEngine engine;
    IslandUi::install(engine, QtScheduler::shared());
    SettingsWindowController controller({QtScheduler::shared(), settings.services.notifier(), nullptr, [&]() -> QWindow* { return makeSettingsWindow(engine, settings.services, false); }, [](QWindow& window) {
                                             window.show();
                                             window.raise();
                                             window.requestActivate(); }, {}, {}, [](QWindow& window) {
                                             if (auto* view = qobject_cast<QQuickView*>(&window))
                                                 prepareSettingsWindow(*view, false); }});
    QTemporaryDir pages;
    const QString floorPath = openingFloorPage(pages, panes.value(0).second);
    QQmlEngine floorEngine;
    bench::Latencies reopenApp, reopenFloor;
    for (int round = 0; round <= reopenRounds; ++round) {
        const double t0 = bench::nowMs();
        controller.open();
        auto* window = qobject_cast<QQuickWindow*>(controller.window());
        double took = -1;
        if (window) {
            FrameLog log(window);
            waitFor([&] { return log.firstSwap(t0) >= 0; }, 10000);
            took = log.firstSwap(t0) - t0;
            window->close(); // the window manager's close: the controller forgets the window
        }
        // The controller makes the next window a moment after a close; that work belongs to
        // neither side's timing, so the floor is timed after it.
        wait(150 + int(SettingsWindowController::kSpareDelay * 1000));

        const double f0 = bench::nowMs();
        auto* view = new QQuickView(&floorEngine, nullptr);
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->setSource(QUrl::fromLocalFile(floorPath));
        view->resize(windowSize);
        double floorTook = -1;
        {
            FrameLog log(view);
            view->show();
            waitFor([&] { return log.firstSwap(f0) >= 0; }, 10000);
            floorTook = view->status() == QQuickView::Ready ? log.firstSwap(f0) - f0 : -1;
        }
        delete view;
        wait(150);
        if (round == 0)
            continue; // the in-process engines' first compilations belong to neither side's reopen
        reopenApp.add(0, took);
        reopenFloor.add(0, floorTook);
    }
    std::printf("1. Opening to the first frame with General drawn (General has %d rows)\n", panes.value(0).second);
    std::printf("%s\n", bench::latencyRow("first open (fresh process): controller", firstApp, "opens").c_str());
    std::printf("%s\n", bench::latencyRow("first open (fresh process): floor", firstFloor, "opens").c_str());
    std::printf("  ratio median %s  p95 %s   (target <= 1.5)\n", bench::ratio(firstApp.median(), firstFloor.median()).c_str(),
                bench::ratio(bench::percentile(firstApp.values, 0.95), bench::percentile(firstFloor.values, 0.95)).c_str());
    std::printf("%s\n", bench::latencyRow("reopen: controller, a new window", reopenApp, "opens").c_str());
    std::printf("%s\n", bench::latencyRow("reopen: floor", reopenFloor, "opens").c_str());
    std::printf("  ratio median %s  p95 %s   (target <= 1.3)\n", bench::ratio(reopenApp.median(), reopenFloor.median()).c_str(),
                bench::ratio(bench::percentile(reopenApp.values, 0.95), bench::percentile(reopenFloor.values, 0.95)).c_str());
}

// A window under test with its clickable sidebar rows and what tells that a pane is on screen.
struct Surface {
    QQuickView* view = nullptr;
    std::function<QQuickItem*(const QString& section)> row;
    std::function<QString()> shownSection;
};

void click(bench::XTestInput& input, QPoint at)
{
    input.moveTo(at.x(), at.y());
    input.sync();
    bench::sleepMs(30);
    input.button(1, true);
    input.button(1, false);
    input.sync();
}

QPoint centreOf(QQuickItem* item)
{
    return item->mapToGlobal(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

// Clicks through every section `switchPasses` times; the milliseconds from each click to the
// first frame showing the new pane.
bench::Latencies paneSwitches(bench::XTestInput& input, Surface& surface, const QList<QPair<QString, int>>& panes)
{
    bench::Latencies latencies;
    QString target;
    std::mutex targetMutex;
    FrameLog log(surface.view, [&] {
        std::lock_guard lock(targetMutex);
        return !target.isEmpty() && surface.shownSection() == target;
    });
    for (int pass = 0; pass < switchPasses; ++pass) {
        for (int i = 1; i <= panes.size(); ++i) {
            const QString section = panes[i % panes.size()].first; // ends where it started
            QQuickItem* row = surface.row(section);
            if (!row) {
                latencies.add(0, -1);
                continue;
            }
            const QPoint at = centreOf(row);
            {
                std::lock_guard lock(targetMutex);
                target = section;
            }
            wait(120);
            const double t0 = bench::nowMs();
            click(input, at);
            waitFor([&] { return log.firstShowing(t0) >= 0; }, 3000);
            const double shown = log.firstShowing(t0);
            latencies.add(t0, shown);
            wait(250); // the swap's fade ends
        }
    }
    return latencies;
}

// Sweeps the pointer down and up over `area` (global) in 10 ms steps; the frame times of the frames
// drawn meanwhile.
std::vector<double> sweep(bench::XTestInput& input, QQuickWindow* window, QRect area)
{
    FrameLog log(window);
    const double t0 = bench::nowMs();
    for (int pass = 0; pass < 6; ++pass) {
        for (int step = 0; step <= 60; ++step) {
            const int y = pass % 2 ? area.bottom() - area.height() * step / 60 : area.top() + area.height() * step / 60;
            input.moveTo(area.left() + area.width() / 2 + (step % 7) * 3, y);
            input.flush();
            const double until = bench::nowMs() + 10;
            waitFor([until] { return bench::nowMs() >= until; }, 100);
        }
    }
    wait(300);
    std::vector<double> times;
    for (const FrameLog::Frame& frame : log.frames())
        if (frame.swapped >= t0)
            times.push_back(frame.swapped - frame.start);
    return times;
}

QRect rowsArea(QQuickView* view)
{
    QQuickItem* pane = findNamed(view->rootObject(), QStringLiteral("settingsPane"));
    if (!pane)
        return {};
    const QPoint topLeft = pane->mapToGlobal(QPointF(0, 40)).toPoint();
    return QRect(topLeft, QSize(int(pane->width()) - 40, int(pane->height()) - 50));
}

void switchingAndHover(Settings& settings, const QList<QPair<QString, int>>& panes, bool switching)
{
    bench::XTestInput input;
    QQmlEngine engine;
    IslandUi::install(engine, QtScheduler::shared());
    QTemporaryDir pages;

    auto sidebarRow = [](QQuickView* view) {
        return [view](const QString& section) { return findNamed(view->rootObject(), QStringLiteral("settingsSidebarRow_") + section); };
    };
    // Read while a frame syncs: the title item is found once.
    auto paneTitle = [](QQuickView* view) {
        QPointer<QQuickItem> title = findNamed(view->rootObject(), QStringLiteral("settingsPaneTitle"));
        return [title] { return title ? title->property("text").toString() : QString(); };
    };
    auto show = [](QQuickView* view, QPoint at) {
        view->setPosition(at);
        view->show();
        waitFor([view] { return view->isExposed(); }, 5000);
        wait(600); // placed by the window manager, first frames drawn
    };

    std::unique_ptr<QQuickView> windowStyle(makeSettingsWindow(engine, settings.services, false));
    std::unique_ptr<QQuickView> islandStyle(new QQuickView(&engine, nullptr));
    islandStyle->setInitialProperties({{QStringLiteral("services"), QVariant::fromValue(&settings.services)}});
    islandStyle->setResizeMode(QQuickView::SizeRootObjectToView);
    islandStyle->setSource(QUrl::fromLocalFile(islandPage(pages)));
    islandStyle->resize(islandPaneSize);
    QQmlEngine floorEngine;
    std::unique_ptr<QQuickView> floor(new QQuickView(&floorEngine, nullptr));
    floor->setResizeMode(QQuickView::SizeRootObjectToView);
    floor->setSource(QUrl::fromLocalFile(switchingFloorPage(pages, panes)));
    floor->resize(windowSize);
    if (!windowStyle || islandStyle->status() != QQuickView::Ready || floor->status() != QQuickView::Ready) {
        std::printf("2. a window could not be made\n");
        return;
    }

    if (switching) {
        std::printf("2. Pane switch: click to the first frame showing the new pane (%d panes x %d passes)\n", int(panes.size()),
                    switchPasses);
        bench::Latencies floorTimes;
        {
            show(floor.get(), QPoint(100, 100));
            Surface surface{floor.get(), [&](const QString& s) { return findNamed(floor->rootObject(), QStringLiteral("floorRow_") + s); },
                            [&] { return floor->rootObject()->property("shown").toString(); }};
            floorTimes = paneSwitches(input, surface, panes);
            floor->hide();
        }
        std::printf("%s\n", bench::latencyRow("floor: Loader between static panes", floorTimes, "clicks").c_str());
        for (auto [name, view] : {std::pair{"window style", windowStyle.get()}, std::pair{"island style", islandStyle.get()}}) {
            show(view, QPoint(100, 100));
            Surface surface{view, sidebarRow(view), paneTitle(view)};
            const bench::Latencies times = paneSwitches(input, surface, panes);
            std::printf("%s\n", bench::latencyRow(std::string(name) + ": settings panes", times, "clicks").c_str());
            std::printf("  ratio median %s  p99 %s   (target <= 1.5)\n", bench::ratio(times.median(), floorTimes.median()).c_str(),
                        bench::ratio(times.p99(), floorTimes.p99()).c_str());
            view->hide();
        }
    }

    std::printf("3. Hover: the pointer swept over the Tasks pane's rows (frame: animation step to swap)\n");
    double windowP99 = -1;
    for (auto [name, view] : {std::pair{"window style", windowStyle.get()}, std::pair{"island style", islandStyle.get()}}) {
        show(view, QPoint(100, 100));
        if (QQuickItem* row = sidebarRow(view)(QStringLiteral("Tasks")))
            click(input, centreOf(row));
        waitFor([&] { return paneTitle(view)() == QLatin1String("Tasks"); }, 3000);
        wait(400);
        const std::vector<double> times = sweep(input, view, rowsArea(view));
        const double p99 = bench::percentile(times, 0.99);
        if (view == windowStyle.get())
            windowP99 = p99;
        std::printf("  %-14s %zu frames, median %s ms, p99 %s ms: p99 / 16.7 ms = %s   (target <= 1.0)\n", name, times.size(),
                    bench::fixed(bench::percentile(times, 0.5), 3).c_str(), bench::fixed(p99, 3).c_str(), bench::ratio(p99, 1000.0 / 60).c_str());
        if (view == islandStyle.get())
            std::printf("  island p99 / window p99 = %s   (target <= 1.5)\n", bench::ratio(p99, windowP99).c_str());
        view->hide();
    }
}

std::map<std::string, std::string> scratchHome(const QTemporaryDir& home)
{
    const std::string path = home.path().toStdString();
    return {{"HOME", path},
            {"XDG_CONFIG_HOME", path + "/.config"},
            {"XDG_DATA_HOME", path + "/.local/share"},
            {"XDG_CACHE_HOME", path + "/.cache"},
            {"QT_QPA_PLATFORM", "xcb"}};
}

int idleCost()
{
    QTemporaryDir generalHome, permissionsHome, closedHome;
    bench::Child general({KALVOR_BINARY, "--settings"}, scratchHome(generalHome));
    bench::Child permissions({KALVOR_BINARY, "--settings-section", "Permissions"}, scratchHome(permissionsHome));
    bench::Child closed({KALVOR_BINARY}, scratchHome(closedHome));
    for (bench::Child* child : {&general, &permissions, &closed}) {
        if (child->output.waitForLine("Kalvor launched", 30000) < 0) {
            std::printf("4. kalvor did not start\n");
            return 1;
        }
    }
    bench::sleepMs(15000); // start-up work (the highlighter warms a few seconds in) is not the window's
    const std::vector<pid_t> pids{general.pid(), permissions.pid(), closed.pid()};
    std::vector<bench::CpuSample> before;
    for (pid_t pid : pids)
        before.push_back(bench::cpuOf(pid));
    const double t0 = bench::nowMs();
    while (bench::nowMs() - t0 < phaseMs) {
        bench::sleepMs(250);
        for (bench::Child* child : {&general, &permissions, &closed})
            child->output.drain();
    }
    const double seconds = (bench::nowMs() - t0) / 1000.0;
    std::vector<double> wakeups, cpu;
    for (size_t i = 0; i < pids.size(); ++i) {
        const bench::CpuUse use = bench::cpuOf(pids[i]) - before[i];
        wakeups.push_back(use.wakeups / seconds);
        cpu.push_back(use.cpuNs / 1e6 / seconds);
    }
    std::printf("4. Idle, wake-ups per second over %.0f s (CPU ms/s)\n", phaseMs / 1000);
    std::printf("  window closed: %s (%s)\n", bench::fixed(wakeups[2]).c_str(), bench::fixed(cpu[2], 3).c_str());
    std::printf("  window on General: %s (%s), added %s   (target 0)\n", bench::fixed(wakeups[0]).c_str(), bench::fixed(cpu[0], 3).c_str(),
                bench::fixed(std::max(0.0, wakeups[0] - wakeups[2])).c_str());
    std::printf("  window on Permissions: %s (%s), added %s   (target: the poll's %s)\n", bench::fixed(wakeups[1]).c_str(),
                bench::fixed(cpu[1], 3).c_str(), bench::fixed(std::max(0.0, wakeups[1] - wakeups[2])).c_str(),
                bench::fixed(1.0 / SettingsSplitModel::kPermissionPollInterval).c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 2 && std::strcmp(argv[1], "--first-open") == 0)
        return firstOpen(argc, argv, std::strcmp(argv[2], "app") == 0);
    setvbuf(stdout, nullptr, _IOLBF, 0);
    const bool inProcessOnly = argc > 1 && std::strcmp(argv[1], "--in-process-only") == 0;
    const bool hoverOnly = argc > 1 && std::strcmp(argv[1], "--hover-only") == 0;
    std::printf("bench/settings, load average %s\n", bench::loadAverage().c_str());
    {
        QApplication app(argc, argv);
        Settings settings;
        const QList<QPair<QString, int>> panes = paneRows(settings.services);
        if (!hoverOnly)
            opening(argv[0], settings, panes);
        switchingAndHover(settings, panes, !hoverOnly);
    }
    std::printf("load average %s\n", bench::loadAverage().c_str());
    return inProcessOnly || hoverOnly ? 0 : idleCost();
}
