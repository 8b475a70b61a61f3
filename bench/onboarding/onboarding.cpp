// The permissions setup window (run it with bench/onboarding/run.sh inside the test session).
// Every figure is printed beside a peer measured in the same run:
//  1. opening: the application's controller presenting the window (forced, as "Permissions
//     Setup…" does) to its first frame, in this process with the application's own window and
//     page, beside a bare window of the same size on the same engine showing a static page of as
//     many items;
//  2. the ready step's pulse on the real kalvor (`--permissions-setup`, Continue clicked): CPU time
//     and frames per wall second, beside a bare window running one equivalent endless animation on
//     two items; after the window closes, kalvor's frames and CPU per second beside a kalvor that
//     never showed it;
//  3. wake-ups per second while the window shows, beside that kalvor without the window: the
//     permission poll's and nothing more, and none added after the close.
// `--pulse-peer X Y` runs the bare animated window (the peer of 2) at X, Y on the screen;
// `--opening-only` measures 1 alone (for profiling it).
//
// Frames are counted from outside, as X Damage on each process's windows. Without a compositor a
// window has no pixels of its own where another covers it: a draw there is clipped away and
// damages nothing. So the peer is placed beside the setup window, never under it, and both
// windows are checked to be wholly on screen and apart before anything is counted.
#include "../support/BenchProcess.h"
#include "../support/DamageWatch.h"

#include "IslandUi.h"
#include "app/OnboardingWindow.h"
#include "core/PermissionsOnboardingDefaults.h"
#include "core/SettingsStore.h"
#include "features/onboarding/PermissionAccess.h"
#include "features/onboarding/PermissionsOnboardingController.h"
#include "features/onboarding/PermissionsOnboardingDiagnostics.h"
#include "platform/fake/FakePermissionProbe.h"
#include "platform/fake/InMemoryKeyValueStore.h"
#include "platform/linux/QtClock.h"
#include "platform/linux/QtScheduler.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "../support/QtWait.h"

namespace {
using bench::wait;
using bench::waitFor;

constexpr int rounds = 15;
constexpr double phaseMs = 8000;

int itemCount(const QQuickItem* item)
{
    int count = 1;
    for (const QQuickItem* child : item->childItems())
        count += itemCount(child);
    return count;
}

// Shows `window` and returns the milliseconds from `start` to its first swapped frame (-1: none).
double firstFrame(QQuickWindow* window, double start)
{
    double at = -1;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&at] {
        if (at < 0)
            at = bench::nowMs();
    });
    if (!window->isVisible())
        window->show();
    waitFor([&at] { return at >= 0; }, 5000);
    return at < 0 ? -1 : at - start;
}

// 1. In process: the application's controller, window factory and page, over a completed setup
// (the path a user takes from the tray), beside a bare window of as many items.
void opening()
{
    QQmlEngine engine;
    IslandUi::install(engine, QtScheduler::shared());
    QTemporaryDir folder;
    InMemoryKeyValueStore standard;
    PermissionsOnboardingDefaults defaults{standard, folder.path()};
    SettingsStore settings{standard, defaults};
    settings.markPermissionsOnboardingCompleted();
    QtClock clock;
    PermissionsOnboardingDiagnostics diagnostics{folder.path(), clock};
    FakePermissionProbe probe; // X11 grants both, authoritatively
    PermissionAccess access{{probe, standard, defaults, diagnostics, clock, QtScheduler::shared()}};
    PermissionsOnboardingController::Dependencies deps{access, defaults, &diagnostics, &settings, QtScheduler::shared(), clock};
    deps.makeWindow = [&engine](PermissionsOnboardingSession& session) -> QWindow* { return makeOnboardingWindow(engine, session, false); };
    deps.dataFolder = folder.path();
    PermissionsOnboardingController controller(std::move(deps));

    // The first window of the process pays for the graphics context and shaders; neither side should.
    {
        QQuickView warm(&engine, nullptr);
        warm.resize(64, 64);
        firstFrame(&warm, bench::nowMs());
    }
    bench::Latencies app, floor;
    int items = 0;
    QTemporaryDir pages;
    const QString pagePath = pages.filePath(QStringLiteral("Page.qml"));
    for (int round = 0; round < rounds; ++round) {
        const double t0 = bench::nowMs();
        controller.present(true);
        auto* window = qobject_cast<QQuickWindow*>(controller.window());
        const double took = window ? firstFrame(window, t0) : -1;
        app.add(0, took);
        if (round == 0 && window) {
            if (auto* view = qobject_cast<QQuickView*>(window); view && view->rootObject())
                items = itemCount(view->rootObject());
            QFile page(pagePath);
            if (page.open(QIODevice::WriteOnly))
                page.write(QStringLiteral("import QtQuick\nRectangle { color: \"#121212\"\n"
                                          "  Column { anchors.fill: parent; anchors.margins: 28; spacing: 2\n"
                                          "    Repeater { model: %1; Text { text: \"Row \" + index; color: \"white\"; font.pixelSize: 9 } } } }\n")
                               .arg(std::max(1, items - 2))
                               .toUtf8());
        }
        controller.handleWindowClose();
        waitFor([&controller] { return !controller.isPresented(); });
        wait(150);

        const double f0 = bench::nowMs();
        auto* bare = new QQuickView(&engine, nullptr);
        bare->setColor(QColor::fromRgbF(0.07f, 0.07f, 0.07f));
        bare->setResizeMode(QQuickView::SizeRootObjectToView);
        bare->setSource(QUrl::fromLocalFile(pagePath));
        bare->resize(PermissionsOnboardingController::windowSize);
        floor.add(0, bare->status() == QQuickView::Ready ? firstFrame(bare, f0) : -1);
        delete bare;
        wait(150);
    }
    std::printf("1. Opening the window to its first frame (%d rounds; the page has %d items)\n", rounds, items);
    std::printf("%s\n", bench::latencyRow("in-process: controller present(force)", app, "opens").c_str());
    std::printf("%s\n", bench::latencyRow("floor: bare window, static page", floor, "opens").c_str());
    std::printf("  ratio median %s  p95 %s   (target <= 1.3)\n", bench::ratio(app.median(), floor.median()).c_str(),
                bench::ratio(bench::percentile(app.values, 0.95), bench::percentile(floor.values, 0.95)).c_str());
    if (!app.values.empty())
        std::printf("  first open in the process %s ms beside the floor's first %s ms\n", bench::fixed(app.values.front()).c_str(),
                    bench::fixed(floor.values.empty() ? -1 : floor.values.front()).c_str());
}

// The bare peer of 2: one endless animation on two items, the pulse's shape and timing.
int pulsePeer(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QQuickView view;
    view.setColor(QColor::fromRgbF(0.07f, 0.07f, 0.07f));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Peer.qml"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write("import QtQuick\nItem {\n  property real pulse: 0\n"
               "  SequentialAnimation on pulse { loops: Animation.Infinite\n"
               "    NumberAnimation { from: 0; to: 1; duration: 900; easing.type: Easing.InOutQuad }\n"
               "    NumberAnimation { from: 1; to: 0; duration: 900; easing.type: Easing.InOutQuad } }\n"
               "  Rectangle { x: 60; y: 420; width: 28; height: 28; radius: 14; color: \"#4cc2ff\"; scale: 1 + 0.08 * parent.pulse; opacity: 0.7 + 0.3 * parent.pulse }\n"
               "  Rectangle { x: 350; y: 420; width: 28; height: 28; radius: 14; color: \"#4cc2ff\"; scale: 1 + 0.08 * parent.pulse; opacity: 0.7 + 0.3 * parent.pulse }\n"
               "}\n");
    file.close();
    view.setSource(QUrl::fromLocalFile(path));
    view.setTitle(QStringLiteral("Pulse peer"));
    view.resize(PermissionsOnboardingController::windowSize);
    if (argc > 3)
        view.setPosition(std::atoi(argv[2]), std::atoi(argv[3]));
    view.show();
    std::printf("peer shown\n");
    std::fflush(stdout);
    return app.exec();
}

struct WindowGeometry {
    xcb_window_t id = 0;
    int x = 0, y = 0, width = 0, height = 0;
};

// The viewable window of `pid` titled `title`, with its place on the screen.
WindowGeometry findWindow(pid_t pid, const char* title)
{
    WindowGeometry found;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return found;
    auto atom = [c](const char* name) {
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(r);
        return a;
    };
    const xcb_atom_t pidAtom = atom("_NET_WM_PID");
    const xcb_atom_t nameAtom = atom("_NET_WM_NAME");
    const xcb_atom_t utf8 = atom("UTF8_STRING");
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    QList<xcb_window_t> pending{root};
    while (!pending.isEmpty() && !found.id) {
        const xcb_window_t w = pending.takeFirst();
        if (xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr)) {
            const xcb_window_t* children = xcb_query_tree_children(tree);
            for (int i = 0; i < xcb_query_tree_children_length(tree); ++i)
                pending << children[i];
            free(tree);
        }
        xcb_get_property_reply_t* p = xcb_get_property_reply(c, xcb_get_property(c, 0, w, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        const bool ours = p && xcb_get_property_value_length(p) == 4 && *static_cast<const uint32_t*>(xcb_get_property_value(p)) == uint32_t(pid);
        free(p);
        if (!ours)
            continue;
        xcb_get_property_reply_t* n = xcb_get_property_reply(c, xcb_get_property(c, 0, w, nameAtom, utf8, 0, 64), nullptr);
        const std::string name = n ? std::string(static_cast<const char*>(xcb_get_property_value(n)), size_t(xcb_get_property_value_length(n))) : "";
        free(n);
        xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
        const bool viewable = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
        free(a);
        if (name != title || !viewable)
            continue;
        xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
        xcb_translate_coordinates_reply_t* t = xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, root, 0, 0), nullptr);
        if (g && t)
            found = {w, t->dst_x, t->dst_y, g->width, g->height};
        free(g);
        free(t);
    }
    xcb_disconnect(c);
    return found;
}

// The X screen's area (no Qt application runs in this part of the bench).
QRect rootArea()
{
    QRect area;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (!xcb_connection_has_error(c)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        area = QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels);
    }
    xcb_disconnect(c);
    return area;
}

void click(bench::XTestInput& input, int x, int y)
{
    input.moveTo(x, y);
    input.sync();
    bench::sleepMs(80);
    input.button(1, true);
    input.sync();
    bench::sleepMs(40);
    input.button(1, false);
    input.sync();
}

struct Phase {
    double cpuMsPerSecond = 0;
    double wakeupsPerSecond = 0;
    double framesPerSecond = 0;
};

// CPU, wake-ups and frames of each process over one phase of `phaseMs`.
std::vector<Phase> measure(const std::vector<pid_t>& pids, const std::vector<bench::DamageWatch*>& frames, std::vector<bench::Child*> drain)
{
    std::vector<bench::CpuSample> before;
    for (pid_t pid : pids)
        before.push_back(bench::cpuOf(pid));
    const double t0 = bench::nowMs();
    const double frameFrom = bench::nowMs();
    while (bench::nowMs() - t0 < phaseMs) {
        bench::sleepMs(250);
        for (bench::Child* child : drain)
            child->output.drain();
    }
    const double seconds = (bench::nowMs() - t0) / 1000.0;
    std::vector<Phase> phases;
    for (size_t i = 0; i < pids.size(); ++i) {
        const bench::CpuUse use = bench::cpuOf(pids[i]) - before[i];
        Phase phase;
        phase.cpuMsPerSecond = use.cpuNs / 1e6 / seconds;
        phase.wakeupsPerSecond = use.wakeups / seconds;
        phase.framesPerSecond = frames[i] ? double(frames[i]->framesSince(frameFrom).size()) / seconds : -1;
        phases.push_back(phase);
    }
    return phases;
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

// 2 and 3 on the real kalvor.
int realApplication(const char* self)
{
    QTemporaryDir shownHome, closedHome;
    bench::Child shown({KALVOR_BINARY, "--permissions-setup"}, scratchHome(shownHome));
    bench::Child closed({KALVOR_BINARY}, scratchHome(closedHome));
    if (shown.output.waitForLine("Kalvor launched", 30000) < 0 || closed.output.waitForLine("Kalvor launched", 30000) < 0) {
        std::printf("a program did not start\n");
        return 1;
    }
    WindowGeometry window;
    for (int i = 0; i < 100 && !window.id; ++i) {
        window = findWindow(shown.pid(), "Welcome to Kalvor");
        if (!window.id)
            bench::sleepMs(100);
    }
    if (!window.id) {
        std::printf("the permissions setup window did not appear\n");
        return 1;
    }
    // The peer beside the setup window, on whichever side has room for it.
    const QRect screenArea = rootArea();
    const QSize peerSize = PermissionsOnboardingController::windowSize;
    const int gap = 40;
    const int peerX = window.x + window.width + gap + peerSize.width() <= screenArea.right() ? window.x + window.width + gap
                                                                                             : std::max(0, window.x - gap - peerSize.width());
    bench::Child peer({self, "--pulse-peer", std::to_string(peerX), std::to_string(window.y)});
    if (peer.output.waitForLine("peer shown", 30000) < 0) {
        std::printf("the peer did not start\n");
        return 1;
    }
    WindowGeometry peerWindow;
    for (int i = 0; i < 100 && !peerWindow.id; ++i) {
        peerWindow = findWindow(peer.pid(), "Pulse peer");
        if (!peerWindow.id)
            bench::sleepMs(100);
    }
    const QRect setupRect(window.x, window.y, window.width, window.height);
    const QRect peerRect(peerWindow.x, peerWindow.y, peerWindow.width, peerWindow.height);
    const bool apart = peerWindow.id && !setupRect.intersects(peerRect) && screenArea.contains(setupRect) && screenArea.contains(peerRect);
    std::printf("  setup window at %d,%d %dx%d; peer at %d,%d %dx%d: %s\n", setupRect.x(), setupRect.y(), setupRect.width(), setupRect.height(),
                peerRect.x(), peerRect.y(), peerRect.width(), peerRect.height(),
                apart ? "apart, both wholly on screen" : "OVERLAPPING OR OFF SCREEN: frames drawn under another window are not counted");
    bench::sleepMs(15000); // start-up work (the highlighter warms a few seconds in) is not the window's
    std::vector<bench::Child*> drain{&shown, &closed, &peer};

    // 3, while the essentials step shows (nothing animates there).
    bench::DamageWatch essentialsFrames(shown.pid());
    const std::vector<Phase> essentials = measure({shown.pid(), closed.pid()}, {&essentialsFrames, nullptr}, drain);

    // 2, the ready step: Continue sits at the footer's right.
    bench::XTestInput input;
    click(input, window.x + window.width - 70, window.y + window.height - 42);
    // The ready demo (the island shown for its duration, then closing) is not the pulse's.
    bench::sleepMs(PermissionsOnboardingController::readyDemoDuration * 1000 + 2500);
    bench::DamageWatch shownFrames(shown.pid());
    bench::DamageWatch peerFrames(peer.pid());
    bench::DamageWatch closedFrames(closed.pid());
    const std::vector<Phase> ready = measure({shown.pid(), peer.pid()}, {&shownFrames, &peerFrames}, drain);

    // After the close ("Get started" in the same place).
    click(input, window.x + window.width - 70, window.y + window.height - 42);
    bool gone = false;
    for (int i = 0; i < 50 && !gone; ++i) {
        gone = !findWindow(shown.pid(), "Welcome to Kalvor").id;
        bench::sleepMs(100);
    }
    bench::sleepMs(2500); // the ready demo's island has come and gone
    const std::vector<Phase> after = measure({shown.pid(), closed.pid()}, {&shownFrames, &closedFrames}, drain);

    std::printf("2. The ready step's pulse on the real kalvor (%.0f s phases)\n", phaseMs / 1000);
    std::printf("  kalvor, ready step: %s ms CPU/s, %s frames/s\n", bench::fixed(ready[0].cpuMsPerSecond).c_str(),
                bench::fixed(ready[0].framesPerSecond, 1).c_str());
    std::printf("  peer, two items animated: %s ms CPU/s, %s frames/s\n", bench::fixed(ready[1].cpuMsPerSecond).c_str(),
                bench::fixed(ready[1].framesPerSecond, 1).c_str());
    std::printf("  ratio CPU %s  frames %s   (target <= 1.2)\n", bench::ratio(ready[0].cpuMsPerSecond, ready[1].cpuMsPerSecond).c_str(),
                bench::ratio(ready[0].framesPerSecond, ready[1].framesPerSecond).c_str());
    std::printf("  after the close (window %s): kalvor %s frames/s, %s ms CPU/s beside the kalvor that never showed it %s ms CPU/s: "
                "ratio %s   (target 0 frames, 1.0)\n",
                gone ? "gone" : "STILL SHOWN", bench::fixed(after[0].framesPerSecond, 1).c_str(), bench::fixed(after[0].cpuMsPerSecond, 3).c_str(),
                bench::fixed(after[1].cpuMsPerSecond, 3).c_str(), after[0].cpuMsPerSecond < 0.001 && after[1].cpuMsPerSecond < 0.001 ? "1.00 (both idle)" : bench::ratio(after[0].cpuMsPerSecond, after[1].cpuMsPerSecond).c_str());
    std::printf("3. Wake-ups per second\n");
    std::printf("  window shown (essentials): %s  beside kalvor without it: %s  added %s  (the poll's: %s; frames drawn %s/s)\n",
                bench::fixed(essentials[0].wakeupsPerSecond).c_str(), bench::fixed(essentials[1].wakeupsPerSecond).c_str(),
                bench::fixed(essentials[0].wakeupsPerSecond - essentials[1].wakeupsPerSecond).c_str(),
                bench::fixed(1.0 / PermissionsOnboardingController::pollInterval).c_str(), bench::fixed(essentials[0].framesPerSecond, 2).c_str());
    std::printf("  after the close: %s  beside %s  added %s  (target 0)\n", bench::fixed(after[0].wakeupsPerSecond).c_str(),
                bench::fixed(after[1].wakeupsPerSecond).c_str(), bench::fixed(after[0].wakeupsPerSecond - after[1].wakeupsPerSecond).c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--pulse-peer") == 0)
        return pulsePeer(argc, argv);
    setvbuf(stdout, nullptr, _IOLBF, 0);
    std::printf("bench/onboarding, load average %s\n", bench::loadAverage().c_str());
    {
        QApplication app(argc, argv);
        opening();
    }
    if (argc > 1 && std::strcmp(argv[1], "--opening-only") == 0)
        return 0;
    return realApplication(argv[0]);
}
