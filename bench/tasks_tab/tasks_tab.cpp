// The Tasks tab in a real window (run it under X: scripts/bench.sh tasks_tab) over a real task
// store of 10 000 generated tasks (fixed seed, spread over the three filters and the urgencies).
// The peer, in the same window and run, is a plain ListView over a QStandardItemModel of the same
// row texts, with delegates of the same size drawing the same texts, searched through a
// QSortFilterProxyModel with a fixed-string filter. Printed:
//  1. scrolling the whole Upcoming list at a constant speed: frame interval p50 and p99, beside
//     the 16.7 ms budget and the peer's;
//  2. a chip click to the first frame showing the new filter, beside the peer swapping the same
//     rows into its model;
//  3. typing a word one character at a time: the GUI-thread work per keystroke beside a plain
//     case-folded substring scan of the same titles (the floor), and keystroke to the next frame
//     at p99 beside the proxy-filtered peer and the 16.7 ms budget.
// A change is timed to the first frame synchronised after it, on both sides: a frame already under
// way when the change was made cannot show it.
// `--only scroll`, `--only chip` or `--only typing` runs that figure alone (for a profiler).
#include "IslandUi.h"
#include "core/PermissionsOnboardingDefaults.h"
#include "core/SettingsStore.h"
#include "features/tasks/QuickTaskFilePersistence.h"
#include "features/tasks/QuickTaskListModel.h"
#include "features/tasks/QuickTaskStore.h"
#include "platform/fake/InMemoryKeyValueStore.h"
#include "platform/linux/QtClock.h"
#include "platform/linux/QtScheduler.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSGRendererInterface>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "../support/Percentile.h"
#include "../support/QtWait.h"
#include "../support/QuickItems.h"

namespace {
using bench::wait;
using bench::waitFor;
constexpr int taskCount = 10000;
constexpr double budgetMs = 1000.0 / 60;
// Points the list moves per frame while scrolling.
constexpr double scrollStep = 40;

// Titles made of a few everyday words, so a typed word narrows the list step by step.
QList<QuickTask> makeTasks(const QDateTime& now)
{
    static const char* verbs[] = {"Review", "Call", "Email", "Draft", "Plan", "Fix", "Book", "Send", "Check", "Pay"};
    static const char* things[] = {"the quarterly report", "invoice", "dentist", "team offsite", "garden hose",
                                   "project budget", "train tickets", "insurance claim", "birthday gift", "server backups",
                                   "quarterly taxes", "library books"};
    std::mt19937 random(20261213);
    QList<QuickTask> tasks;
    tasks.reserve(taskCount);
    for (int n = 1; n <= taskCount; ++n) {
        QuickTask task;
        task.id = QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
        task.title = QStringLiteral("%1 %2 %3").arg(QLatin1String(verbs[random() % 10]), QLatin1String(things[random() % 12])).arg(n);
        task.createdAt = now.addDays(-40).addSecs(n);
        const int kind = int(random() % 10);
        if (kind < 3) {
            // Today: overdue, due soon, due later today (or no due date).
            const int urgency = int(random() % 4);
            if (urgency == 0)
                task.dueDate = now.addSecs(-3600 * qint64(1 + random() % 72));
            else if (urgency == 1)
                task.dueDate = now.addSecs(60 * qint64(5 + random() % 50));
            else if (urgency == 2)
                task.dueDate = now.addSecs(60 * qint64(60 + random() % 120));
        } else if (kind < 7) {
            // Upcoming: due over the next two months.
            task.dueDate = now.addDays(2 + qint64(random() % 60)).addSecs(qint64(random() % 3600));
        } else {
            // Completed over the last few days, some with a due date.
            task.completedAt = now.addSecs(-3600 * qint64(1 + random() % 96));
            if (random() % 2)
                task.dueDate = task.completedAt->addDays(-1);
        }
        tasks.append(task);
    }
    return tasks;
}

const char* hostSource = R"(
import QtQuick
import Kalvor
Item {
    id: host
    required property QuickTaskStore store
    required property SettingsStore settings
    required property var peerModel
    property bool showsPeer: false
    width: 640; height: 380
    Rectangle { anchors.fill: parent; color: "black" }
    IslandTabContext { id: context; settings: host.settings; quickTaskStore: host.store; isPanelSettled: true }
    TasksPanelView { objectName: "tab"; anchors.fill: parent; context: context; visible: !host.showsPeer }
    // The peer: a search field over a plain list of the same rows.
    Item {
        anchors.fill: parent
        visible: host.showsPeer
        TextInput {
            objectName: "peerSearch"
            x: 12; y: 8; width: parent.width - 24; height: 22
            color: "white"
            font.pixelSize: 13
            onTextChanged: host.peerModel.setFilterFixedString(text)
        }
        ListView {
            objectName: "peerList"
            x: 12; y: 76; width: parent.width - 24; height: parent.height - 120
            clip: true
            spacing: 2
            cacheBuffer: 120
            boundsBehavior: Flickable.StopAtBounds
            model: host.peerModel
            delegate: Item {
                required property string display
                required property string accessory
                width: ListView.view.width
                height: 26
                Text { x: 34; anchors.verticalCenter: parent.verticalCenter; width: parent.width - 140; elide: Text.ElideRight; text: parent.display; color: "white"; font.pixelSize: 13; textFormat: Text.PlainText }
                Text { anchors.right: parent.right; anchors.rightMargin: 8; anchors.verticalCenter: parent.verticalCenter; text: parent.accessory; color: "#a0a0a0"; font.pixelSize: 11; textFormat: Text.PlainText }
            }
        }
    }
}
)";

constexpr int accessoryRole = Qt::UserRole + 1;

class PeerModel final : public QStandardItemModel {
public:
    QHash<int, QByteArray> roleNames() const override
    {
        auto names = QStandardItemModel::roleNames();
        names.insert(accessoryRole, "accessory");
        return names;
    }
};

struct Row {
    QString title;
    QString accessory;
};

// The rows the tab shows for the store's current filter (headers included), read from its model.
std::vector<Row> currentRows(QuickTaskListModel& model)
{
    std::vector<Row> rows;
    rows.reserve(size_t(model.rowCount()));
    for (int i = 0; i < model.rowCount(); ++i) {
        const QModelIndex index = model.index(i);
        rows.push_back({index.data(QuickTaskListModel::TitleRole).toString(), index.data(QuickTaskListModel::AccessoryTextRole).toString()});
    }
    return rows;
}

// Replaces the peer's rows in one insertion (what a plain model does when its data is swapped).
void fillPeer(PeerModel& model, const std::vector<Row>& rows)
{
    model.clear();
    QList<QStandardItem*> items;
    items.reserve(qsizetype(rows.size()));
    for (const Row& row : rows) {
        auto* item = new QStandardItem(row.title);
        item->setData(row.accessory, accessoryRole);
        items.append(item);
    }
    model.appendColumn(items);
}

// Counts the frames the window has swapped, from the render thread, with the time of the last,
// and the scene synchronisations, so a wait can ask for a frame made from the scene as it is now:
// a frame synchronised before a change was made cannot show it. (A window that is animating
// anyway, as a ListView does when it moves its default highlight to a new current row, always has
// such a frame in flight; counting it would time a frame that does not answer the change.)
class FrameCounter {
public:
    explicit FrameCounter(QQuickWindow& window)
    {
        m_clock.start();
        QObject::connect(
            &window, &QQuickWindow::beforeSynchronizing, &m_receiver, [this] { ++m_syncs; }, Qt::DirectConnection);
        QObject::connect(
            &window, &QQuickWindow::frameSwapped, &m_receiver,
            [this] {
                m_lastNs = m_clock.nsecsElapsed();
                m_lastSwappedSync = m_syncs.load();
                ++m_frames;
            },
            Qt::DirectConnection);
    }
    int frames() const { return m_frames.load(); }
    // The synchronisations so far: a frame swapped with a later one shows the scene as it is now.
    int syncs() const { return m_syncs.load(); }
    qint64 nowNs() const { return m_clock.nsecsElapsed(); }
    qint64 lastFrameNs() const { return m_lastNs.load(); }
    // Whether a frame synchronised after `syncs` has been swapped.
    bool hasFrameSyncedAfter(int syncs) const { return m_lastSwappedSync.load() > syncs; }

    // Runs the event loop until a frame synchronised after `syncs` has been swapped; its time in
    // ns, or -1.
    qint64 waitForFrameSyncedAfter(int syncs, QQuickWindow& window, int timeoutMs = 3000)
    {
        QElapsedTimer timer;
        timer.start();
        window.update();
        while (!hasFrameSyncedAfter(syncs)) {
            if (timer.elapsed() > timeoutMs)
                return -1;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        return m_lastNs.load();
    }

private:
    QObject m_receiver;
    QElapsedTimer m_clock;
    std::atomic<qint64> m_lastNs{0};
    std::atomic<int> m_frames{0};
    std::atomic<int> m_syncs{0};
    std::atomic<int> m_lastSwappedSync{0};
};

// Frame intervals (ms) while `list` scrolls from its top to its end by `scrollStep` per frame.
std::vector<double> scrollWholeList(QQuickWindow& window, QQuickItem* list)
{
    std::vector<double> frames;
    list->setProperty("contentY", list->property("originY").toDouble() - list->property("topMargin").toDouble());
    wait(300);
    QElapsedTimer clock;
    clock.start();
    double last = -1;
    QEventLoop loop;
    QObject receiver;
    QObject::connect(
        &window, &QQuickWindow::frameSwapped, &receiver,
        [&] {
            const double now = double(clock.nsecsElapsed()) / 1e6;
            if (last >= 0)
                frames.push_back(now - last);
            last = now;
            if (list->property("atYEnd").toBool()) {
                loop.quit();
                return;
            }
            list->setProperty("contentY", list->property("contentY").toDouble() + scrollStep);
        },
        Qt::QueuedConnection);
    list->setProperty("contentY", list->property("contentY").toDouble() + scrollStep);
    QTimer::singleShot(180000, &loop, &QEventLoop::quit);
    loop.exec();
    return frames;
}

QString filterName(QuickTaskFilter filter)
{
    switch (filter) {
    case QuickTaskFilter::Today:
        return QStringLiteral("Today");
    case QuickTaskFilter::Upcoming:
        return QStringLiteral("Upcoming");
    case QuickTaskFilter::Completed:
        break;
    }
    return QStringLiteral("Completed");
}

void clearField(QQuickView& view)
{
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_Backspace);
    wait(300);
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
    auto persistence = std::make_shared<QuickTaskFilePersistence>(folder.path());
    const QList<QuickTask> tasks = makeTasks(now);
    persistence->save(tasks).waitForFinished();
    QuickTaskStore store(persistence, 30, true, QtClock::shared());
    if (!waitFor([&] { return store.list().isLoaded() && store.list().taskCount() == taskCount; })) {
        QTextStream(stderr) << "the store did not load the tasks\n";
        return 1;
    }
    QTextStream out(stdout);
    out.setRealNumberNotation(QTextStream::FixedNotation);
    out.setRealNumberPrecision(3);

    PeerModel peerRows;
    QSortFilterProxyModel peer;
    peer.setSourceModel(&peerRows);
    peer.setFilterCaseSensitivity(Qt::CaseInsensitive);

    const QString path = QDir(folder.path()).filePath(QStringLiteral("TasksTabHost.qml"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(hostSource);
    file.close();
    QQuickView view;
    IslandUi::install(*view.engine(), QtScheduler::shared());
    view.setInitialProperties({{QStringLiteral("store"), QVariant::fromValue(&store)},
                               {QStringLiteral("settings"), QVariant::fromValue(&settings)},
                               {QStringLiteral("peerModel"), QVariant::fromValue(static_cast<QObject*>(&peer))}});
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setSource(QUrl::fromLocalFile(path));
    if (view.status() != QQuickView::Ready) {
        for (const QQmlError& error : view.errors())
            QTextStream(stderr) << error.toString() << "\n";
        return 1;
    }
    view.show();
    view.requestActivate();
    QQuickItem* root = view.rootObject();
    QQuickItem* list = nullptr;
    QQuickItem* peerList = bench::findItem(root, QStringLiteral("peerList"));
    QQuickItem* peerSearch = bench::findItem(root, QStringLiteral("peerSearch"));
    QQuickItem* searchField = nullptr;
    waitFor([&] {
        list = bench::findItem(root, QStringLiteral("tasksList"));
        searchField = bench::findItem(root, QStringLiteral("tasksSearchField"));
        return list && searchField && view.isExposed();
    });
    if (!list || !searchField || !peerList || !peerSearch) {
        QTextStream(stderr) << "the tab's list or search field was not found\n";
        return 1;
    }
    wait(800);
    FrameCounter counter(view);
    const QSGRendererInterface* renderer = view.rendererInterface();
    const bool software = renderer && renderer->graphicsApi() == QSGRendererInterface::Software;
    out << "renderer: " << (software ? "software" : "opengl") << ", " << taskCount << " tasks, window 640 x 380\n";

    // --- 1. Scrolling the whole Upcoming list ---
    if (runs("scroll")) {
        store.browser().setFilter(QuickTaskFilter::Upcoming);
        wait(500);
        const std::vector<Row> upcoming = currentRows(store.listModel());
        const std::vector<double> tabFrames = scrollWholeList(view, list);
        fillPeer(peerRows, upcoming);
        root->setProperty("showsPeer", true);
        wait(500);
        const std::vector<double> peerFrames = scrollWholeList(view, peerList);
        root->setProperty("showsPeer", false);
        wait(300);
        const double tabP50 = bench::interpolatedPercentile(tabFrames, 50);
        const double tabP99 = bench::interpolatedPercentile(tabFrames, 99);
        const double peerP99 = bench::interpolatedPercentile(peerFrames, 99);
        out << "1. scrolling the whole Upcoming list (" << upcoming.size() << " rows, " << scrollStep << " pt a frame): frame interval p50 "
            << tabP50 << " ms, p99 " << tabP99 << " ms over " << tabFrames.size() << " frames; p99 / 16.7 ms budget " << tabP99 / budgetMs
            << "; peer p50 " << bench::interpolatedPercentile(peerFrames, 50) << " ms, p99 " << peerP99 << " ms over " << peerFrames.size()
            << " frames; ratio p99 " << tabP99 / std::max(1e-9, peerP99) << ", target <= 1.15\n";
    }

    // --- 2. A chip click to the first frame showing the new filter ---
    const QuickTaskFilter order[] = {QuickTaskFilter::Today, QuickTaskFilter::Completed, QuickTaskFilter::Upcoming};
    std::vector<Row> rowsOf[3];
    for (int i = 0; i < 3; ++i) {
        store.browser().setFilter(order[i]);
        wait(200);
        rowsOf[i] = currentRows(store.listModel());
    }
    if (runs("chip")) {
        wait(500);
        std::vector<double> chipTimes;
        std::vector<double> peerSwapTimes;
        constexpr int rounds = 4;
        for (int round = 0; round < rounds; ++round) {
            for (int i = 0; i < 3; ++i) {
                QQuickItem* chip = bench::findItem(root, QStringLiteral("filterChip_") + filterName(order[i]));
                if (!chip)
                    continue;
                const QPoint centre = chip->mapToScene(QPointF(chip->width() / 2, chip->height() / 2)).toPoint();
                const qint64 start = counter.nowNs();
                QTest::mouseClick(&view, Qt::LeftButton, {}, centre);
                // The first frame synchronised once the store shows the chosen filter.
                int seen = counter.syncs();
                qint64 shown = -1;
                QElapsedTimer timeout;
                timeout.start();
                while (shown < 0 && timeout.elapsed() < 3000) {
                    if (store.browser().filter() == order[i]) {
                        if (counter.hasFrameSyncedAfter(seen)) {
                            shown = counter.lastFrameNs();
                            break;
                        }
                    } else {
                        seen = counter.syncs();
                    }
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
                }
                if (shown > 0)
                    chipTimes.push_back(double(shown - start) / 1e6);
                wait(400);
            }
        }
        root->setProperty("showsPeer", true);
        wait(400);
        for (int round = 0; round < rounds; ++round) {
            for (int i = 0; i < 3; ++i) {
                const qint64 start = counter.nowNs();
                fillPeer(peerRows, rowsOf[i]);
                const qint64 shown = counter.waitForFrameSyncedAfter(counter.syncs(), view);
                if (shown > 0)
                    peerSwapTimes.push_back(double(shown - start) / 1e6);
                wait(400);
            }
        }
        root->setProperty("showsPeer", false);
        wait(400);
        const double chipMedian = bench::interpolatedPercentile(chipTimes, 50);
        const double peerSwapMedian = bench::interpolatedPercentile(peerSwapTimes, 50);
        out << "2. a chip click to the first frame of the new filter: median " << chipMedian << " ms, p99 " << bench::interpolatedPercentile(chipTimes, 99)
            << " ms over " << chipTimes.size() << "; peer swapping the same rows " << peerSwapMedian << " ms, p99 "
            << bench::interpolatedPercentile(peerSwapTimes, 99) << " ms; ratio (medians) " << chipMedian / std::max(1e-9, peerSwapMedian)
            << ", target <= 1.2\n";
    }

    // --- 3. Typing a word ---
    if (runs("typing")) {
        const QString word = QStringLiteral("quarterly");
        // 180 keystrokes a side: a p99 of fewer is little more than the one slowest key.
        constexpr int repeats = 20;
        std::vector<QString> titles;
        titles.reserve(size_t(tasks.size()));
        for (const QuickTask& task : tasks)
            titles.push_back(task.title);
        store.browser().setFilter(QuickTaskFilter::Upcoming);
        wait(400);
        QQuickItem* editor = searchField->property("editor").value<QQuickItem*>();
        if (!editor)
            editor = searchField;
        std::vector<double> workTimes;
        std::vector<double> floorTimes;
        std::vector<double> tabToFrame;
        std::vector<double> peerToFrame;
        int floorMatches = 0;
        // Types the word into `field` `repeats` times: after each key is handled, `typed(i, start)`
        // with the key's index and the time it was sent; `frameTimes` gets each key's time to the
        // next frame; then `shown(i)`, outside the timed span.
        const auto typeWord = [&](QQuickItem* field, std::vector<double>& frameTimes,
                                  const std::function<void(int, qint64)>& typed, const std::function<void(int)>& shown) {
            for (int repeat = 0; repeat < repeats; ++repeat) {
                field->forceActiveFocus();
                wait(400);
                for (int i = 0; i < word.size(); ++i) {
                    const qint64 start = counter.nowNs();
                    QTest::keyClick(&view, word.at(i).toLatin1());
                    // The key is handled (no frame is synchronised meanwhile): the next frame
                    // synchronised shows it.
                    const int syncs = counter.syncs();
                    QCoreApplication::processEvents();
                    typed(i, start);
                    const qint64 frameAt = counter.waitForFrameSyncedAfter(syncs, view);
                    if (frameAt > 0)
                        frameTimes.push_back(double(frameAt - start) / 1e6);
                    shown(i);
                    wait(60);
                }
                clearField(view);
            }
        };
        typeWord(
            editor, tabToFrame, [&](int, qint64 start) { workTimes.push_back(double(counter.nowNs() - start) / 1e6); },
            [&](int i) {
                // The floor: the same titles scanned for the same text, case-folded. It runs once the
                // key's frame was shown, so the frame figure holds no work the peer does not do.
                QElapsedTimer scan;
                scan.start();
                const QString query = word.left(i + 1).toCaseFolded();
                int matches = 0;
                for (const QString& title : titles)
                    matches += title.toCaseFolded().contains(query) ? 1 : 0;
                floorTimes.push_back(double(scan.nsecsElapsed()) / 1e6);
                floorMatches = matches;
            });
        root->setProperty("showsPeer", true);
        fillPeer(peerRows, rowsOf[2]);
        wait(400);
        typeWord(
            peerSearch, peerToFrame, [](int, qint64) {}, [](int) {});
        root->setProperty("showsPeer", false);
        const double workMean = [&] {
            double sum = 0;
            for (double v : workTimes)
                sum += v;
            return workTimes.empty() ? 0 : sum / double(workTimes.size());
        }();
        const double floorMean = [&] {
            double sum = 0;
            for (double v : floorTimes)
                sum += v;
            return floorTimes.empty() ? 0 : sum / double(floorTimes.size());
        }();
        const double tabFrameP99 = bench::interpolatedPercentile(tabToFrame, 99);
        const double peerFrameP99 = bench::interpolatedPercentile(peerToFrame, 99);
        out << "3. typing \"" << word << "\" " << repeats << " times (" << floorMatches << " titles match the whole word)\n";
        out << "   GUI-thread work per keystroke mean " << workMean << " ms, p99 " << bench::interpolatedPercentile(workTimes, 99)
            << " ms; case-folded substring scan of the titles mean " << floorMean << " ms; ratio (means) "
            << workMean / std::max(1e-9, floorMean) << ", target <= 2.0\n";
        out << "   keystroke to the next frame p99 " << tabFrameP99 << " ms (p50 " << bench::interpolatedPercentile(tabToFrame, 50) << "); peer p99 "
            << peerFrameP99 << " ms (p50 " << bench::interpolatedPercentile(peerToFrame, 50) << "); ratio p99 " << tabFrameP99 / std::max(1e-9, peerFrameP99)
            << ", target <= 1.0; p99 / 16.7 ms budget " << tabFrameP99 / budgetMs << "\n";
    }
    return 0;
}
