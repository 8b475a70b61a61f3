// The task detail and the composer in a real window (run it under X: scripts/bench.sh
// task_detail), over a real task store of 10 000 tasks writing quick-tasks.json in a temporary
// folder. Each figure is printed beside a peer measured in the same run:
//  - typing: GUI-thread time per keystroke sent through the window to the detail's title and
//    notes, beside the same keystrokes into a bare TextInput in the same window (means, and
//    medians, which preempted keystrokes on a loaded machine hardly move); and the saves
//    the store writes per burst of typing (one per pause is the aim);
//  - the delete effect: the 99th percentile frame time of the detail during the dust effect,
//    beside the same detail drawn again on each frame of an animation for as long without it
//    (both runs paced by the animation driver); the render time alone of both; and the frames
//    rendered after the effect ended (none is the aim);
//  - opening the composer: from the store's create request to the first frame with the title
//    focused, beside an empty panel of the same size shown by the same kind of request; and, for
//    both, where the time goes (the request's work, the wait for the frame, the frame's GUI side,
//    drawing, the swap).
// `--only typing`, `--only effect` or `--only composer` runs that figure alone (for a profiler).
#include "IslandUi.h"
#include "core/PermissionsOnboardingDefaults.h"
#include "core/SettingsStore.h"
#include "features/tasks/QuickTaskFilePersistence.h"
#include "features/tasks/QuickTaskStore.h"
#include "platform/fake/InMemoryKeyValueStore.h"
#include "platform/linux/QtClock.h"
#include "platform/linux/QtScheduler.h"
#include "views/TaskDeleteDustOverlay.h"
#include "views/TasksPanelViewModel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMutex>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSGRendererInterface>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <deque>
#include <functional>
#include <vector>

#include "../support/Percentile.h"
#include "../support/QtWait.h"
#include "../support/QuickItems.h"

namespace {
using bench::wait;
using bench::waitFor;
constexpr int taskCount = 10000;
constexpr int keystrokes = 200;
constexpr int burstLength = 20;
constexpr int pauseMs = 500;

double mean(const std::vector<double>& values)
{
    double sum = 0;
    for (double v : values)
        sum += v;
    return values.empty() ? 0 : sum / double(values.size());
}

// The real file persistence, counting the saves it is asked for.
class CountingPersistence final : public QuickTaskPersistence {
public:
    explicit CountingPersistence(const QString& base)
        : m_file(base)
    {
    }
    QFuture<QList<QuickTask>> load(QList<QuickTask> defaultValue) override { return m_file.load(std::move(defaultValue)); }
    QFuture<void> save(QList<QuickTask> tasks) override
    {
        ++saves;
        return m_file.save(std::move(tasks));
    }
    std::atomic<int> saves{0};

private:
    QuickTaskFilePersistence m_file;
};

QString idFor(int n)
{
    return QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
}

QList<QuickTask> makeTasks(const QDateTime& now)
{
    QList<QuickTask> tasks;
    tasks.reserve(taskCount);
    for (int n = 1; n <= taskCount; ++n) {
        QuickTask task;
        task.id = QUuid(idFor(n));
        task.title = QStringLiteral("Task %1 about the quarterly plan").arg(n);
        if (n % 3 == 0)
            task.notes = QStringLiteral("Notes for task %1").arg(n);
        task.createdAt = now.addSecs(-86400 - n);
        task.dueDate = now.addSecs(3600 * (n % 200) - 7200);
        tasks.append(task);
    }
    return tasks;
}

const char* detailHost = R"(
import QtQuick
import Kalvor
Item {
    id: host
    required property QuickTaskStore store
    required property SettingsStore settings
    property string taskID: ""
    property bool repaintProbe: false
    // The run without the effect redraws the detail on the frames of an animation, as the effect's
    // own frame animation paces the run with it: both runs draw at the animation driver's pace.
    property alias repaintsOnFrames: repaintClock.running
    FrameAnimation {
        id: repaintClock
        onTriggered: host.repaintProbe = !host.repaintProbe
    }
    width: 640; height: 420
    Rectangle { anchors.fill: parent; color: "black" }
    TaskDetailOverlay {
        objectName: "overlay"
        width: 640; height: 380
        store: host.store
        settings: host.settings
        taskID: host.taskID
    }
    // Flipped each frame of the run without the effect: an invisible change over the whole
    // detail, so every renderer draws the detail again (the software renderer draws only what
    // changed, and a bare update() changes nothing).
    Rectangle {
        width: 640; height: 380
        color: host.repaintProbe ? "#02000000" : "#01000000"
    }
    TextInput {
        objectName: "bareInput"
        y: 390; width: 640; height: 24
        color: "white"
        font.pixelSize: 17
    }
}
)";

const char* tabHost = R"(
import QtQuick
import Kalvor
Item {
    id: host
    required property QuickTaskStore store
    required property SettingsStore settings
    property bool showsPeer: false
    width: 640; height: 380
    Rectangle { anchors.fill: parent; color: "black" }
    IslandTabContext { id: context; settings: host.settings; quickTaskStore: host.store; isPanelSettled: true }
    TasksPanelView { objectName: "tab"; anchors.fill: parent; context: context; visible: !host.showsPeer }
    Loader {
        objectName: "peer"
        anchors.fill: parent
        active: host.showsPeer
        sourceComponent: Rectangle { color: "#101114"; radius: 16 }
    }
}
)";

std::unique_ptr<QQuickView> makeView(const QString& folder, const char* source, QuickTaskStore& store, SettingsStore& settings)
{
    const QString path = QDir(folder).filePath(QStringLiteral("Host%1.qml").arg(qHash(QByteArray(source))));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(source);
    file.close();
    auto view = std::make_unique<QQuickView>();
    IslandUi::install(*view->engine(), QtScheduler::shared());
    view->setInitialProperties({{QStringLiteral("store"), QVariant::fromValue(&store)}, {QStringLiteral("settings"), QVariant::fromValue(&settings)}});
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->setSource(QUrl::fromLocalFile(path));
    if (view->status() != QQuickView::Ready) {
        for (const QQmlError& error : view->errors())
            QTextStream(stderr) << error.toString() << "\n";
        return nullptr;
    }
    view->show();
    view->requestActivate();
    return view;
}

// Sends `count` characters to the focused item in bursts and returns the time of each keystroke
// (press, release and the events they cause, until the GUI thread is idle again).
std::vector<double> typeInBursts(QQuickView& view, int count, const std::function<void()>& afterBurst = {})
{
    std::vector<double> times;
    QElapsedTimer timer;
    for (int i = 0; i < count; ++i) {
        const char c = char('a' + i % 26);
        // Each burst starts by selecting what is there, so every burst changes the text (the
        // fields stop growing at their length bounds). The selection is not one of the keystrokes
        // and is made outside the timed part: a select-all in the multi-line notes also takes the
        // X11 primary selection (about 2 ms under load), which the one-line peer does not do.
        if (i % burstLength == 0) {
            QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
            QCoreApplication::processEvents();
        }
        timer.start();
        QTest::keyClick(&view, c);
        QCoreApplication::processEvents();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        if ((i + 1) % burstLength == 0) {
            wait(pauseMs);
            if (afterBurst)
                afterBurst();
        }
    }
    return times;
}

// Frame intervals (ms) while `running` holds; `repaint` (if given) makes each frame draw again.
std::vector<double> frameIntervals(QQuickView& view, const std::function<bool()>& running, const std::function<void()>& repaint)
{
    std::vector<double> frames;
    QElapsedTimer clock;
    clock.start();
    double last = -1;
    QEventLoop loop;
    // Frames are announced from the render thread; a receiver that ends with this function drops
    // the announcements still queued when it returns.
    QObject receiver;
    QObject::connect(
        &view, &QQuickWindow::frameSwapped, &receiver, [&] {
            const double now = double(clock.nsecsElapsed()) / 1e6;
            if (last >= 0)
                frames.push_back(now - last);
            last = now;
            if (!running()) {
                loop.quit();
                return;
            }
            if (repaint)
                repaint();
        },
        Qt::QueuedConnection);
    if (repaint)
        repaint();
    else
        view.update();
    QTimer::singleShot(3000, &loop, &QEventLoop::quit);
    loop.exec();
    return frames;
}
// Runs `measure` and collects the time of each scene graph render in between (ms). Renders are
// announced on the render thread, so what they write is shared and locked.
template<typename Measure>
auto renderTimes(QQuickView& view, std::vector<double>& renders, Measure measure)
{
    struct Shared {
        QElapsedTimer clock;
        QMutex lock;
        qint64 started = 0;
        std::vector<double> rendered;
    };
    auto shared = std::make_shared<Shared>();
    shared->clock.start();
    QObject receiver;
    QObject::connect(
        &view, &QQuickWindow::beforeRendering, &receiver,
        [shared] {
            QMutexLocker locked(&shared->lock);
            shared->started = shared->clock.nsecsElapsed();
        },
        Qt::DirectConnection);
    QObject::connect(
        &view, &QQuickWindow::afterRendering, &receiver,
        [shared] {
            QMutexLocker locked(&shared->lock);
            shared->rendered.push_back(double(shared->clock.nsecsElapsed() - shared->started) / 1e6);
        },
        Qt::DirectConnection);
    auto result = measure();
    QObject::disconnect(&view, nullptr, &receiver, nullptr);
    QMutexLocker locked(&shared->lock);
    renders.insert(renders.end(), shared->rendered.begin(), shared->rendered.end());
    return result;
}

// Where one opening's time goes, in ms from the request: the request's own work on the GUI
// thread, the wait for the frame (the window's update timer), the frame's GUI side up to the
// scene graph's sync, drawing (recording, or painting under the software renderer) and the
// swap with its hand-back to the GUI thread. The first frame's marks only; the render-thread
// marks are written from that thread, hence atomics.
struct FramePhases {
    double requestDone = -1;
    std::atomic<qint64> animated{-1}, rendering{-1}, rendered{-1};
    double swapped = -1;

    // Marks the first frame after `timer` started; the connections go with `receiver`.
    void watch(QQuickWindow& window, QObject* receiver, const QElapsedTimer& timer)
    {
        const auto mark = [&timer](std::atomic<qint64>& slot) {
            qint64 unset = -1;
            slot.compare_exchange_strong(unset, timer.nsecsElapsed());
        };
        QObject::connect(
            &window, &QQuickWindow::afterAnimating, receiver, [this, mark] { mark(animated); }, Qt::DirectConnection);
        QObject::connect(
            &window, &QQuickWindow::beforeRendering, receiver, [this, mark] { mark(rendering); }, Qt::DirectConnection);
        QObject::connect(
            &window, &QQuickWindow::afterRendering, receiver, [this, mark] { mark(rendered); }, Qt::DirectConnection);
    }
    bool complete() const { return requestDone >= 0 && animated >= 0 && rendering >= 0 && rendered >= 0 && swapped >= 0; }
};

// The medians of each phase over `phases`, as one line.
QString phaseLine(const std::deque<FramePhases>& phases)
{
    std::vector<double> request, wait, frame, draw, swap;
    for (const FramePhases& p : phases) {
        if (!p.complete())
            continue;
        request.push_back(p.requestDone);
        wait.push_back(double(p.animated) / 1e6 - p.requestDone);
        frame.push_back(double(p.rendering - p.animated) / 1e6);
        draw.push_back(double(p.rendered - p.rendering) / 1e6);
        swap.push_back(p.swapped - double(p.rendered) / 1e6);
    }
    const auto median = [](std::vector<double>& v) { return QString::number(bench::interpolatedPercentile(v, 50), 'f', 3); };
    return QStringLiteral("request %1, wait for the frame %2, frame to drawing %3, drawing %4, swap %5 ms")
        .arg(median(request), median(wait), median(frame), median(draw), median(swap));
}
} // namespace

int main(int argc, char** argv)
{
    // A QApplication: the test library's key simulation expects one where widgets are linked.
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const qsizetype onlyAt = arguments.indexOf(QStringLiteral("--only"));
    const QString only = onlyAt >= 0 && onlyAt + 1 < arguments.size() ? arguments.at(onlyAt + 1) : QString();
    const auto runs = [&](const char* figure) { return only.isEmpty() || only == QLatin1String(figure); };
    QTemporaryDir folder;
    InMemoryKeyValueStore defaults;
    PermissionsOnboardingDefaults onboarding(defaults, folder.path());
    SettingsStore settings(defaults, onboarding);
    const QDateTime now = QtClock::shared().now();
    auto persistence = std::make_shared<CountingPersistence>(folder.path());
    persistence->save(makeTasks(now)).waitForFinished();
    persistence->saves = 0;
    QuickTaskStore store(persistence, 30, true, QtClock::shared());
    if (!waitFor([&] { return store.list().isLoaded() && store.list().taskCount() == taskCount; })) {
        QTextStream(stderr) << "the store did not load the tasks\n";
        return 1;
    }
    QTextStream out(stdout);
    out.setRealNumberNotation(QTextStream::FixedNotation);
    out.setRealNumberPrecision(3);

    // --- Typing ---
    auto detailView = makeView(folder.path(), detailHost, store, settings);
    if (!detailView)
        return 1;
    QQuickView& view = *detailView;
    view.rootObject()->setProperty("taskID", idFor(5000));
    QQuickItem* title = nullptr;
    QQuickItem* notes = nullptr;
    waitFor([&] {
        title = bench::findItem(view.rootObject(), QStringLiteral("detailTitleField"));
        notes = bench::findItem(view.rootObject(), QStringLiteral("detailNotesField"));
        return title && notes && view.isExposed();
    });
    if (!title || !notes) {
        QTextStream(stderr) << "the detail's fields were not found\n";
        return 1;
    }
    wait(500);
    const auto focusEditor = [](QQuickItem* field) {
        auto* editor = field->property("editor").value<QQuickItem*>();
        (editor ? editor : field)->forceActiveFocus();
    };
    if (runs("typing")) {
        int bursts = 0;
        const int savesBefore = persistence->saves;
        focusEditor(title);
        std::vector<double> detailTimes = typeInBursts(view, keystrokes / 2, [&] { ++bursts; });
        focusEditor(notes);
        const auto notesTimes = typeInBursts(view, keystrokes / 2, [&] { ++bursts; });
        detailTimes.insert(detailTimes.end(), notesTimes.begin(), notesTimes.end());
        wait(pauseMs);
        const int saves = persistence->saves - savesBefore;
        focusEditor(bench::findItem(view.rootObject(), QStringLiteral("bareInput")));
        const auto peerTimes = typeInBursts(view, keystrokes);
        out << "typing: " << keystrokes << " keystrokes with " << taskCount << " tasks in the store\n";
        out << "  detail mean " << mean(detailTimes) << " ms, p99 " << bench::interpolatedPercentile(detailTimes, 99) << " ms per keystroke; bare TextInput mean "
            << mean(peerTimes) << " ms, p99 " << bench::interpolatedPercentile(peerTimes, 99) << " ms; ratio (means) " << mean(detailTimes) / std::max(1e-9, mean(peerTimes))
            << ", target <= 1.3\n";
        // The median keystroke beside the peer's: on a loaded machine a few preempted keystrokes
        // move the means by more than the detail's own work, the medians hardly.
        const double detailMedian = bench::interpolatedPercentile(detailTimes, 50);
        const double peerMedian = bench::interpolatedPercentile(peerTimes, 50);
        out << "  detail median " << detailMedian << " ms, bare TextInput median " << peerMedian << " ms; ratio (medians) "
            << detailMedian / std::max(1e-9, peerMedian) << "\n";
        out << "  saves " << saves << " over " << bursts << " bursts: " << double(saves) / std::max(1, bursts) << " per burst, target 1\n";
    }

    // --- The delete effect ---
    if (runs("effect")) {
        // The bare TextInput gives its focus back first: its blinking cursor would draw frames of its
        // own while the frames after the effect are counted.
        bench::findItem(view.rootObject(), QStringLiteral("bareInput"))->setFocus(false);
        std::vector<double> effectFrames;
        std::vector<double> plainFrames;
        std::vector<double> effectRenderTimes;
        std::vector<double> plainRenderTimes;
        int framesAfterEffect = 0;
        constexpr int deletions = 10;
        for (int run = 0; run < deletions; ++run) {
            view.rootObject()->setProperty("taskID", idFor(100 + run));
            QQuickItem* del = nullptr;
            TaskDeleteDustOverlay* dust = nullptr;
            waitFor([&] {
                del = bench::findItem(view.rootObject(), QStringLiteral("detailDeleteButton"));
                dust = qobject_cast<TaskDeleteDustOverlay*>(bench::findItem(view.rootObject(), QStringLiteral("detailDeleteDust")));
                return del && dust && del->isEnabled();
            });
            if (!del || !dust) {
                QTextStream(stderr) << "the detail's delete button was not found\n";
                return 1;
            }
            wait(200);
            // The same detail repainted for as long as the effect lasts, without it. A frame animation
            // asks for each frame, as the effect's does: frames asked for back to back (the next one
            // on the last one's swap) come at another pace than an animation's on the software
            // renderer, and the intervals would compare the pacing rather than the drawing.
            QElapsedTimer plainClock;
            plainClock.start();
            view.rootObject()->setProperty("repaintsOnFrames", true);
            std::vector<double> plainRenders;
            const auto plain = renderTimes(view, plainRenders, [&] {
                return frameIntervals(view, [&] { return plainClock.elapsed() < 340; }, {});
            });
            view.rootObject()->setProperty("repaintsOnFrames", false);
            plainFrames.insert(plainFrames.end(), plain.begin(), plain.end());
            plainRenderTimes.insert(plainRenderTimes.end(), plainRenders.begin(), plainRenders.end());
            wait(100);
            const QPoint centre = del->mapToScene(QPointF(del->width() / 2, del->height() / 2)).toPoint();
            QTest::mouseClick(&view, Qt::LeftButton, {}, centre);
            waitFor([&] { return dust->isVisible(); }, 2000);
            std::vector<double> renders;
            const auto frames = renderTimes(view, renders, [&] {
                return frameIntervals(view, [&] { return dust->progress() < 1.0; }, {});
            });
            effectFrames.insert(effectFrames.end(), frames.begin(), frames.end());
            effectRenderTimes.insert(effectRenderTimes.end(), renders.begin(), renders.end());
            wait(400); // the last frame of the effect and the change of the deleted task land
            int count = 0;
            {
                QObject receiver;
                QObject::connect(&view, &QQuickWindow::frameSwapped, &receiver, [&] { ++count; });
                wait(500);
            }
            framesAfterEffect += count;
        }
        const QSGRendererInterface* renderer = view.rendererInterface();
        const bool software = renderer && renderer->graphicsApi() == QSGRendererInterface::Software;
        const double effectP99 = bench::interpolatedPercentile(effectFrames, 99);
        const double plainP99 = bench::interpolatedPercentile(plainFrames, 99);
        out << "delete effect (" << (software ? "software" : "opengl") << " renderer), " << deletions << " deletions\n";
        out << "  frame p99 with the effect " << effectP99 << " ms over " << effectFrames.size() << " frames, without it " << plainP99
            << " ms; ratio " << effectP99 / std::max(1e-9, plainP99) << ", target <= 1.15\n";
        out << "  render time p99 (drawing alone) with the effect " << bench::interpolatedPercentile(effectRenderTimes, 99) << " ms, without it "
            << bench::interpolatedPercentile(plainRenderTimes, 99) << " ms\n";
        out << "  frames rendered 0.4 to 0.9 s after each effect ended " << framesAfterEffect << ", target 0\n";
    }
    detailView.reset();

    if (runs("composer")) {
        // --- Opening the composer ---
        auto tabView = makeView(folder.path(), tabHost, store, settings);
        if (!tabView)
            return 1;
        QQuickView& tab = *tabView;
        waitFor([&] { return bench::findItem(tab.rootObject(), QStringLiteral("tasksPanelView")) != nullptr; });
        wait(800);
        std::vector<double> composerTimes;
        std::vector<double> peerPanelTimes;
        // Deque: the render thread writes into an element while later ones are added.
        std::deque<FramePhases> composerPhases;
        std::deque<FramePhases> peerPhases;
        constexpr int openings = 10;
        for (int run = 0; run < openings; ++run) {
            // The composer: the store's request, then frames until one shows the title focused.
            QElapsedTimer timer;
            auto receiver = std::make_unique<QObject>();
            FramePhases& phases = composerPhases.emplace_back();
            phases.watch(tab, receiver.get(), timer);
            timer.start();
            store.composer().requestCreateTask(std::nullopt);
            phases.requestDone = double(timer.nsecsElapsed()) / 1e6;
            double composerMs = -1;
            QEventLoop loop;
            QObject::connect(&tab, &QQuickWindow::frameSwapped, receiver.get(), [&] {
                if (phases.swapped < 0)
                    phases.swapped = double(timer.nsecsElapsed()) / 1e6;
                // The focused item is the title's editor: no walk over the whole tab each frame.
                QQuickItem* focused = tab.activeFocusItem();
                QQuickItem* field = focused ? focused->parentItem() : nullptr;
                if (field && field->objectName() == QLatin1String("composerTitleField")) {
                    composerMs = double(timer.nsecsElapsed()) / 1e6;
                    loop.quit();
                } else {
                    tab.update();
                }
            });
            QTimer::singleShot(5000, &loop, &QEventLoop::quit);
            loop.exec();
            receiver.reset();
            if (composerMs >= 0)
                composerTimes.push_back(composerMs);
            store.composer().requestCloseCreate();
            waitFor([&] { return !store.composer().isTaskCreateOpen(); });
            wait(600);

            // The peer: an empty panel of the same size shown by a property change, to its first frame.
            receiver = std::make_unique<QObject>();
            FramePhases& peer = peerPhases.emplace_back();
            peer.watch(tab, receiver.get(), timer);
            timer.start();
            tab.rootObject()->setProperty("showsPeer", true);
            peer.requestDone = double(timer.nsecsElapsed()) / 1e6;
            double peerMs = -1;
            QEventLoop peerLoop;
            QObject::connect(&tab, &QQuickWindow::frameSwapped, receiver.get(), [&] {
                peerMs = double(timer.nsecsElapsed()) / 1e6;
                peer.swapped = peerMs;
                peerLoop.quit();
            });
            QTimer::singleShot(5000, &peerLoop, &QEventLoop::quit);
            peerLoop.exec();
            receiver.reset();
            if (peerMs >= 0)
                peerPanelTimes.push_back(peerMs);
            tab.rootObject()->setProperty("showsPeer", false);
            wait(600);
        }
        const double composerMedian = bench::interpolatedPercentile(composerTimes, 50);
        const double peerMedian = bench::interpolatedPercentile(peerPanelTimes, 50);
        out << "opening the composer: request to the first frame with the title focused, median " << composerMedian << " ms over "
            << composerTimes.size() << " of " << openings << " openings; empty panel to its first frame " << peerMedian << " ms; ratio "
            << composerMedian / std::max(1e-9, peerMedian) << ", target <= 1.2\n";
        out << "  composer, medians: " << phaseLine(composerPhases) << "\n";
        out << "  empty panel, medians: " << phaseLine(peerPhases) << "\n";
    }
    return 0;
}
