// The Clipboard tab under load, in a real window (run it in the test session: bench/clipboard_tab/
// run.sh). A real ClipboardStore holds a generated history (fixed seed: texts, code, links and a
// share of images with stored thumbnails) and the real ClipboardPanelView is hosted at the
// island's pane size. Each figure is printed beside a peer measured in the same run:
//
// 1. scrolling the strip at a steady speed: frame intervals p50 and p99 beside the 16.7 ms budget
//    and beside a plain horizontal ListView over a QStandardItemModel of the same titles, whose
//    delegate is a rounded rectangle of the card's size drawing the title;
// 2. live card delegates and resident memory with 100 and with 10 000 clips (each in a process of
//    its own, the same program with --rss);
// 3. the tab's first open to the first frame showing cards, beside the peer's (both after a plain
//    window of the process has drawn, as the island's has when the tab opens): the tab made ahead
//    and hidden, as the island keeps it, from the switch that shows it; then the tab made at the
//    switch; and beside CopyQ holding the same texts, from `copyq show` to its window mapped;
// 4. a search keystroke to the next frame, p99, beside the peer filtering through a
//    QSortFilterProxyModel with a fixed string;
// 5. opening the preview of a 5 000-line code clip to the first frame showing its text, beside a
//    bare window reading the same lines from a file into a TextEdit; the time until the colours
//    are on screen beside the engine's own time for the text; the longest GUI-thread stall while
//    they are applied beside applying the same formats in one pass;
// 6. the preview's mount: a short text clip's preview opened first in a fresh tab and again,
//    beside a bare window making a TextEdit for the same text;
// 7. wheel panning of a zoomed 4000 x 3000 image: frame intervals p99 while wheel events pan it,
//    beside the same view with the wheel monitor taken out and the same pans driven by the timer
//    directly; and the monitor's cost for a wheel event elsewhere in the window, beside an event
//    filter that returns at once.
//
// Usage: bench_clipboard_tab [--clips N] [--strip-only | --preview-only | --open-only | --wheel-only]
//        [--grab-preview <png>] | --rss N
#include "../support/LoadAverage.h"
#include "IslandUi.h"
#include "features/clipboard/ClipboardHighlightService.h"
#include "features/clipboard/panel/ClipboardPanelViewModel.h"
#include "features/clipboard/panel/ClipboardPreviewZoomState.h"
#include "features/clipboard/persistence/ClipboardCatalogEntry.h"
#include "features/clipboard/persistence/ClipboardHistoryPersistence.h"
#include "features/clipboard/store/ClipboardPreviewZoomPolicy.h"
#include "features/clipboard/store/ClipboardStore.h"
#include "platform/linux/ProcessEnvironment.h"
#include "platform/linux/QtClock.h"
#include "platform/linux/QtScheduler.h"
#include "views/ClipboardCardCodeText.h"
#include "views/ClipboardPreviewCodeHighlighter.h"
#include "views/ClipboardZoomScrollMonitor.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QQuickView>
#include <QRandomGenerator>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "../support/Percentile.h"
#include "../support/QtWait.h"
#include "../support/QuickItems.h"

namespace {
using bench::wait;
using bench::waitFor;
constexpr double frameBudgetMs = 1000.0 / 60.0;
constexpr QSize paneSize(640, 260);
constexpr double scrollSpeed = 4000; // px/s
constexpr int scrollMs = 6000;

double ratio(double a, double b) { return a / std::max(b, 1e-9); }

qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// A history that answers at once and writes nothing: the figures are the tab's, not the disk's.
class MemoryPersistence final : public ClipboardHistoryPersistence {
public:
    bool defersHeavyPayloads() const override { return true; }
    bool supportsIncrementalChanges() const override { return true; }
    QFuture<QList<ClipboardItem>> load(QList<ClipboardItem> defaultValue) override { return QtFuture::makeReadyFuture(defaultValue); }
    QFuture<QList<ClipboardCatalogEntry>> loadCatalog(QList<ClipboardCatalogEntry> defaultValue) override
    {
        return QtFuture::makeReadyFuture(defaultValue);
    }
    QFuture<void> save(QList<ClipboardItem>) override { return QtFuture::makeReadyFuture(); }
    QFuture<void> applyChange(ClipboardPersistenceChange) override { return QtFuture::makeReadyFuture(); }
    QFuture<std::optional<ClipboardItemPayload>> loadPayload(QUuid) override
    {
        return QtFuture::makeReadyFuture(std::optional<ClipboardItemPayload>());
    }
    QFuture<void> discardRemovedItems(QList<QUuid>) override { return QtFuture::makeReadyFuture(); }
    bool waitForIdle(int) override { return true; }
};

const char* const vocabulary[] = {"meeting", "notes", "release", "build", "deploy", "fix", "user", "report", "invoice", "address",
                                  "review", "draft", "schedule", "budget", "client", "server", "garden", "planet", "window", "station"};

QString words(QRandomGenerator& random, int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(QString::fromLatin1(vocabulary[random.bounded(int(std::size(vocabulary)))]));
    return list.join(QLatin1Char(' '));
}

QByteArray thumbnailPng(QRandomGenerator& random)
{
    QImage image(184, 138, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(random.bounded(360), 160, 200));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

QList<ClipboardItem> makeHistory(int count)
{
    QRandomGenerator random(11);
    const QByteArray png = thumbnailPng(random);
    const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-count);
    QList<ClipboardItem> items;
    items.reserve(count);
    for (int i = 0; i < count; ++i) {
        ClipboardItem item;
        item.id = QUuid::createUuid();
        item.createdAt = start.addSecs(i);
        item.sourceAppName = QStringLiteral("Editor");
        const int kind = random.bounded(10);
        if (kind == 0) {
            item.kind = ClipboardItem::Kind::Image;
            item.title = QStringLiteral("Image %1").arg(i);
            item.thumbnailData = png;
            item.thumbnailUTI = QStringLiteral("public.png");
        } else if (kind == 1) {
            item.kind = ClipboardItem::Kind::Link;
            item.preview = QStringLiteral("https://example.org/%1/%2").arg(words(random, 1)).arg(i);
            item.title = *item.preview;
        } else if (kind == 2) {
            item.kind = ClipboardItem::Kind::Text;
            item.preview = QStringLiteral("def %1(x):\n    return x * %2\n").arg(words(random, 1)).arg(i);
            item.title = item.preview->section(QLatin1Char('\n'), 0, 0);
            item.previewStyle = ClipboardItem::PreviewStyle::Code;
            item.detectedLanguage = ClipboardCodeLanguage::Python;
        } else {
            item.kind = ClipboardItem::Kind::Text;
            item.preview = words(random, 4 + random.bounded(40));
            item.title = item.preview->left(80);
        }
        items.append(item);
    }
    return items;
}

struct Tab {
    MemoryPersistence persistence;
    std::unique_ptr<ClipboardStore> store;

    explicit Tab(int clips)
    {
        ClipboardStore::Dependencies dependencies{persistence, QtClock::shared(), QtScheduler::shared(), ProcessEnvironment::shared()};
        store = std::make_unique<ClipboardStore>(dependencies, false);
        for (const ClipboardItem& item : makeHistory(clips))
            store->add(item);
        waitFor([this] { return !store->isLoading(); }, 60000);
        wait(200);
    }
};

const char* tabSource = R"(
import QtQuick
import Kalvor
Item {
    id: host
    required property ClipboardStore store
    // False while the tab is kept hidden, as the island keeps a tab it made ahead.
    property bool shown: true
    IslandTabContext { id: context; clipboardStore: host.store; isPanelSettled: true }
    ClipboardPanelView { anchors.fill: parent; context: context; visible: host.shown; isShownByHost: host.shown }
}
)";

const char* peerSource = R"(
import QtQuick
ListView {
    objectName: "clipboardStrip"
    orientation: ListView.Horizontal
    spacing: 10
    leftMargin: 4; rightMargin: 4
    clip: true
    cacheBuffer: 184
    boundsBehavior: Flickable.StopAtBounds
    model: peerModel
    delegate: Rectangle {
        required property string display
        y: 38; width: 184; height: 168; radius: 16
        color: "#1c1c1e"; border.color: "#33ffffff"
        Text { anchors.fill: parent; anchors.margins: 12; text: parent.display; color: "white"; wrapMode: Text.Wrap; elide: Text.ElideRight; textFormat: Text.PlainText }
    }
}
)";

// Waits for the next frame the window shows; ms taken, or -1.
double nextFrame(QQuickWindow& window, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    bool swapped = false;
    const auto connection = QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window, [&] { swapped = true; }, Qt::QueuedConnection);
    window.requestUpdate();
    const bool ok = waitFor([&] { return swapped; }, timeoutMs);
    QObject::disconnect(connection);
    return ok ? double(timer.nsecsElapsed()) / 1e6 : -1;
}

// Moves the list's contentX at a steady speed, one step per frame; the frame intervals.
std::vector<double> scroll(QQuickWindow& window, QQuickItem* list, double from)
{
    std::vector<double> frames;
    QElapsedTimer clock;
    clock.start();
    double lastSwap = -1;
    QEventLoop loop;
    const double maxX = list->property("contentWidth").toDouble() - list->width();
    const auto connection = QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window, [&] {
        const double now = double(clock.nsecsElapsed()) / 1e6;
        if (lastSwap >= 0)
            frames.push_back(now - lastSwap);
        lastSwap = now;
        if (now >= scrollMs) {
            loop.quit();
            return;
        }
        list->setProperty("contentX", std::min(maxX, from + scrollSpeed * now / 1000.0));
        window.requestUpdate(); }, Qt::QueuedConnection);
    list->setProperty("contentX", from);
    window.requestUpdate();
    QTimer::singleShot(scrollMs + 3000, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(connection);
    return frames;
}

std::unique_ptr<QQuickView> makeView(QQmlEngine* sharedEngine = nullptr)
{
    auto view = sharedEngine ? std::make_unique<QQuickView>(sharedEngine, nullptr) : std::make_unique<QQuickView>();
    if (!sharedEngine)
        IslandUi::install(*view->engine(), QtScheduler::shared());
    view->setColor(Qt::black);
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->resize(paneSize);
    return view;
}

// Shows the tab over `store` and waits until cards are drawn; ms to the first frame with cards.
double openTab(QQuickView& view, ClipboardStore& store, const QString& file)
{
    QElapsedTimer timer;
    timer.start();
    view.setInitialProperties({{QStringLiteral("store"), QVariant::fromValue(&store)}});
    view.setSource(QUrl::fromLocalFile(file));
    view.show();
    waitFor([&] {
        QQuickItem* strip = bench::findItem(view.rootObject(), QStringLiteral("clipboardStrip"));
        return strip && strip->property("count").toInt() > 0;
    });
    nextFrame(view);
    return double(timer.nsecsElapsed()) / 1e6;
}

// Makes the tab hidden in a window already drawing, lets it rest as the island's does before a
// key, then shows it; ms from the switch to the first frame after it (the cards are on it).
double switchToKeptTab(QQuickView& view, ClipboardStore& store, const QString& file)
{
    view.setInitialProperties({{QStringLiteral("store"), QVariant::fromValue(&store)}, {QStringLiteral("shown"), false}});
    view.setSource(QUrl::fromLocalFile(file));
    view.show();
    nextFrame(view);
    wait(800);
    QQuickItem* strip = bench::findItem(view.rootObject(), QStringLiteral("clipboardStrip"));
    if (!strip || strip->property("count").toInt() == 0)
        return -1;
    QElapsedTimer timer;
    timer.start();
    view.rootObject()->setProperty("shown", true);
    if (nextFrame(view) < 0)
        return -1;
    return double(timer.nsecsElapsed()) / 1e6;
}

int rssMode(int clips, const QString& tabFile)
{
    Tab tab(clips);
    const qint64 before = residentKiB();
    auto view = makeView();
    openTab(*view, *tab.store, tabFile);
    QQuickItem* strip = bench::findItem(view->rootObject(), QStringLiteral("clipboardStrip"));
    if (!strip)
        return 1;
    // Through the strip and back, a frame at a time.
    const double end = strip->property("contentWidth").toDouble() - strip->width();
    for (double x = 0; x < std::min(end, 20000.0); x += 60) {
        strip->setProperty("contentX", x);
        nextFrame(*view, 200);
    }
    wait(500);
    // Every card made has one footer.
    const int delegates = bench::countItems(strip, QStringLiteral("clipboardCardFooter"));
    std::printf("RSS %d clips: delegates %d tab %lld KiB process %lld KiB\n", clips, delegates, residentKiB() - before, residentKiB());
    std::fflush(stdout);
    std::_Exit(0); // the figures are out; nothing to tear down
}

// CopyQ on a scratch home holding `texts`: ms from `copyq show` to its window mapped, or -1 when
// CopyQ, xdotool or the display is missing. The window is looked for with xdotool every few ms
// (its --sync waits half a second between looks).
double copyqFirstShow(const QStringList& texts)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("copyq"));
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (program.isEmpty() || xdotool.isEmpty() || !qEnvironmentVariableIsSet("DISPLAY"))
        return -1;
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local/share")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral(".cache")));
    const auto client = [&](const QStringList& args, int timeoutMs = 20000) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program, args);
        if (!process.waitForFinished(timeoutMs)) {
            process.kill();
            process.waitForFinished(1000);
            return QByteArray();
        }
        return process.exitCode() == 0 ? process.readAllStandardOutput() : QByteArray();
    };
    const auto size = [&] {
        bool ok = false;
        const qint64 value = client({QStringLiteral("size")}).trimmed().toLongLong(&ok);
        return ok ? value : -1;
    };
    const auto waitForSize = [&](qint64 expected, int timeoutMs) {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < timeoutMs) {
            const qint64 value = size();
            if (value >= 0 && (expected < 0 || value == expected))
                return true;
            QThread::msleep(5);
        }
        return false;
    };
    QProcess server;
    server.setProcessEnvironment(environment);
    server.setProgram(program);
    server.setStandardOutputFile(QProcess::nullDevice());
    server.setStandardErrorFile(QProcess::nullDevice());
    server.start();
    double shownMs = -1;
    if (server.waitForStarted(10000) && waitForSize(-1, 20000)) {
        client({QStringLiteral("config"), QStringLiteral("maxitems"), QString::number(texts.size() + 10)});
        client({QStringLiteral("config"), QStringLiteral("check_clipboard"), QStringLiteral("false")});
        client({QStringLiteral("config"), QStringLiteral("check_selection"), QStringLiteral("false")});
        // In batches of 100, percent-encoded: the client reads backslash escapes in its arguments.
        for (qsizetype first = 0; first < texts.size(); first += 100) {
            QStringList batch;
            for (qsizetype i = first; i < std::min(texts.size(), first + 100); ++i)
                batch.append(QLatin1Char('"') + QString::fromLatin1(QUrl::toPercentEncoding(texts.at(i))) + QLatin1Char('"'));
            client({QStringLiteral("eval"), QStringLiteral("add.apply(this, [%1].map(decodeURIComponent));").arg(batch.join(QLatin1Char(',')))}, 120000);
        }
        if (waitForSize(texts.size(), 120000)) {
            QThread::msleep(1000);
            QElapsedTimer timer;
            timer.start();
            QProcess show;
            show.setProcessEnvironment(environment);
            show.start(program, {QStringLiteral("show")});
            while (timer.elapsed() < 20000) {
                QProcess search;
                search.start(xdotool, {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--class"), QStringLiteral("copyq")});
                search.waitForFinished(5000);
                if (search.exitCode() == 0 && !search.readAllStandardOutput().trimmed().isEmpty()) {
                    shownMs = double(timer.nsecsElapsed()) / 1e6;
                    break;
                }
                QThread::msleep(2);
            }
            show.waitForFinished(5000);
        }
    }
    client({QStringLiteral("exit")});
    if (!server.waitForFinished(20000)) {
        server.kill();
        server.waitForFinished(5000);
    }
    return shownMs;
}

struct ScrollFigures {
    std::vector<double> frames;
    double p50() const { return bench::interpolatedPercentile(frames, 50); }
    double p99() const { return bench::interpolatedPercentile(frames, 99); }
};

// An event filter that returns at once: the floor for any filter on the window.
class PassingFilter final : public QObject {
protected:
    bool eventFilter(QObject*, QEvent*) override { return false; }
};

// A wheel event at `scenePoint` of `window`, delivered as the window gets it; true when taken.
bool sendWheel(QQuickWindow& window, QPointF scenePoint, QPoint angleDelta)
{
    QWheelEvent event(scenePoint, window.mapToGlobal(scenePoint.toPoint()), QPoint(), angleDelta, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    event.setAccepted(false);
    QCoreApplication::sendEvent(&window, &event);
    return event.isAccepted();
}

// 7. Wheel panning of a zoomed 4000 x 3000 image in the preview.
//
// Both sides run in the same open, zoomed preview and pan by the same steps (one wheel notch
// every `wheelIntervalMs`, turning back at the pan range's ends) for `panMs`; the frame intervals
// are counted from the window's swaps. Ours: each step is a wheel event sent to the window at the
// image's centre, which the monitor takes and turns into the pan. The peer: the monitor is out of
// the scene (its filter removed) and the timer applies the same pan to the zoom state directly.
// The sides alternate, two rounds each.
//
// Then the monitor's cost for wheel events elsewhere in the window (over the preview's header,
// where it passes them on): the time to deliver a wheel event there with the monitor on the window
// (zoomed, so it looks at every event) beside the same with the monitor out and an event filter
// that returns at once; rounds alternate, medians per event.
int wheelPanning(ClipboardStore& store, const QString& tabFile)
{
    constexpr int wheelIntervalMs = 8;
    constexpr int panMs = 3000;
    ClipboardItem photo;
    photo.id = QUuid::createUuid();
    photo.kind = ClipboardItem::Kind::Image;
    photo.title = QStringLiteral("Photo");
    photo.subtitle = QStringLiteral("4000 x 3000");
    {
        QImage image(4000, 3000, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] = qRgb((x / 8) & 0xff, (y / 6) & 0xff, ((x + y) / 16) & 0xff);
        }
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        photo.thumbnailData = png;
    }
    photo.thumbnailUTI = QStringLiteral("public.png");
    photo.createdAt = QDateTime::currentDateTimeUtc();
    store.add(photo);
    store.closePreview();

    auto view = makeView();
    openTab(*view, store, tabFile);
    wait(300);
    QQuickItem* area = nullptr;
    QQuickItem* image = nullptr;
    const auto imageShown = [&] {
        area = bench::findItem(view->rootObject(), QStringLiteral("clipboardPreviewImageArea"));
        image = bench::findItem(view->rootObject(), QStringLiteral("clipboardPreviewImage"));
        return area && image && area->isVisible() && image->property("hasImage").toBool();
    };
    // The clip is in the history before its preview opens; a preview that opened on a
    // presentation without the picture is opened again.
    waitFor([&] { return store.resolvedItem(photo.id).has_value(); }, 30000);
    bool shown = false;
    for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
        store.closePreview();
        wait(100);
        store.openPreview(photo.id);
        shown = waitFor(imageShown, 10000);
    }
    auto* zoom = view->rootObject()->findChild<ClipboardPreviewZoomState*>();
    auto* monitor = qobject_cast<ClipboardZoomScrollMonitor*>(bench::findItem(view->rootObject(), QStringLiteral("clipboardPreviewWheel")));
    if (!shown || !zoom || !monitor) {
        std::printf("7. wheel panning: not measured (the zoomable image preview did not show: area %d, visible %d, image %d)\n", area != nullptr,
                    area && area->isVisible(), image && image->property("hasImage").toBool());
        return 1;
    }
    wait(500);
    zoom->toggleDoubleTapZoom();
    waitFor([&] { return zoom->isZoomed(); });
    wait(1500); // the zoom spring settles
    const QPointF centre = area->mapToScene(QPointF(area->width() / 2, area->height() / 2));
    const QPoint notch(0, -120);
    const QSizeF step = *ClipboardPreviewZoomPolicy::scrollDelta(QPointF(), QPointF(notch), ClipboardZoomScrollMonitor::platformReportsPixelDeltas());

    // One side's frame intervals; `viaWheel` chooses ours or the peer.
    const auto pan = [&](bool viaWheel) {
        std::vector<double> frames;
        QElapsedTimer clock;
        clock.start();
        double lastSwap = -1;
        int direction = 1;
        int taken = 0;
        // The receiver ends with this side, and with it the swaps still queued for it.
        QObject receiver;
        QObject::connect(
            view.get(), &QQuickWindow::frameSwapped, &receiver, [&] {
                const double now = double(clock.nsecsElapsed()) / 1e6;
                if (lastSwap >= 0)
                    frames.push_back(now - lastSwap);
                lastSwap = now;
            },
            Qt::QueuedConnection);
        QTimer wheel;
        wheel.setTimerType(Qt::PreciseTimer);
        wheel.setInterval(wheelIntervalMs);
        QObject::connect(&wheel, &QTimer::timeout, view.get(), [&] {
            const QPointF before = zoom->offset();
            if (viaWheel)
                taken += sendWheel(*view, centre, notch * direction) ? 1 : 0;
            else
                taken += zoom->applyScrollPan(QPointF(step.width(), -step.height()) * direction) ? 1 : 0;
            if (zoom->offset() == before)
                direction = -direction; // an end of the pan range: back the other way
        });
        wheel.start();
        wait(panMs);
        wheel.stop();
        return std::make_pair(frames, taken);
    };
    std::vector<double> ours;
    std::vector<double> peer;
    int oursTaken = 0;
    int peerTaken = 0;
    for (int round = 0; round < 2; ++round) {
        const auto [frames, taken] = pan(true);
        ours.insert(ours.end(), frames.begin(), frames.end());
        oursTaken += taken;
        monitor->setParentItem(nullptr); // out of the scene: its filter goes
        wait(200);
        const auto [peerFrames, peerTakenNow] = pan(false);
        peer.insert(peer.end(), peerFrames.begin(), peerFrames.end());
        peerTaken += peerTakenNow;
        monitor->setParentItem(area);
        wait(200);
    }
    const double oursP99 = bench::interpolatedPercentile(ours, 99);
    const double peerP99 = bench::interpolatedPercentile(peer, 99);
    std::printf("7. wheel panning a zoomed 4000 x 3000 image (a notch every %d ms): frames %zu, p50 %.2f p99 %.2f ms, %d events taken; "
                "peer without the monitor, offset driven by the timer: frames %zu, p50 %.2f p99 %.2f ms; p99 ratio %.2f (target <= 1.1)\n",
                wheelIntervalMs, ours.size(), bench::interpolatedPercentile(ours, 50), oursP99, oursTaken, peer.size(),
                bench::interpolatedPercentile(peer, 50), peerP99, ratio(oursP99, peerP99));

    // The monitor's cost for a wheel event elsewhere in the window.
    QQuickItem* header = bench::findItem(view->rootObject(), QStringLiteral("clipboardPreviewSubtitle"));
    const QPointF elsewhere = header ? header->mapToScene(QPointF(header->width() / 2, header->height() / 2)) : QPointF(20, 20);
    constexpr int eventsPerRound = 2000;
    PassingFilter passing;
    std::vector<double> withMonitor;
    std::vector<double> withPassing;
    int monitorTook = 0;
    const auto deliver = [&] {
        QElapsedTimer timer;
        timer.start();
        for (int n = 0; n < eventsPerRound; ++n)
            monitorTook += sendWheel(*view, elsewhere, notch) ? 1 : 0;
        return double(timer.nsecsElapsed()) / eventsPerRound;
    };
    deliver(); // warm
    for (int round = 0; round < 15; ++round) {
        withMonitor.push_back(deliver());
        monitor->setParentItem(nullptr);
        view->installEventFilter(&passing);
        withPassing.push_back(deliver());
        view->removeEventFilter(&passing);
        monitor->setParentItem(area);
    }
    const double monitorNs = bench::interpolatedPercentile(withMonitor, 50);
    const double passingNs = bench::interpolatedPercentile(withPassing, 50);
    std::printf("   a wheel event elsewhere in the window (over the header; the monitor on, zoomed): %.0f ns with the monitor, %.0f ns with a "
                "filter returning at once; ratio %.2f (target <= 1.5)%s\n",
                monitorNs, passingNs, ratio(monitorNs, passingNs), monitorTook > 0 ? " [the monitor took events it should pass]" : "");
    store.closePreview();
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    QTemporaryDir dir;
    const QString tabFile = dir.filePath(QStringLiteral("Tab.qml"));
    const QString peerFile = dir.filePath(QStringLiteral("Peer.qml"));
    {
        QFile tabQml(tabFile);
        QFile peerQml(peerFile);
        if (!tabQml.open(QIODevice::WriteOnly) || !peerQml.open(QIODevice::WriteOnly))
            return 1;
        tabQml.write(tabSource);
        peerQml.write(peerSource);
    }
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--rss")); at >= 0 && at + 1 < arguments.size())
        return rssMode(arguments.at(at + 1).toInt(), tabFile);
    int clips = 10000;
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--clips")); at >= 0 && at + 1 < arguments.size())
        clips = arguments.at(at + 1).toInt();
    const bool stripOnly = arguments.contains(QStringLiteral("--strip-only"));
    // Only the code preview's figures (row 5), for looking into them.
    const bool previewOnly = arguments.contains(QStringLiteral("--preview-only"));
    // Only the first open (row 3), for profiling it.
    const bool openOnly = arguments.contains(QStringLiteral("--open-only"));
    // Only the wheel panning of a zoomed image (row 7).
    const bool wheelOnly = arguments.contains(QStringLiteral("--wheel-only"));
    // Only the search keystrokes (row 4), over more rounds, for looking into them.
    const bool searchOnly = arguments.contains(QStringLiteral("--search-only"));

    Tab tab(clips);
    QStandardItemModel peerModel;
    for (qsizetype row = 0; row < tab.store->filteredCount(); ++row)
        peerModel.appendRow(new QStandardItem(tab.store->filteredItemAt(row)->title));
    QSortFilterProxyModel peerFilter;
    peerFilter.setSourceModel(&peerModel);
    peerFilter.setFilterCaseSensitivity(Qt::CaseInsensitive);

    std::printf("Clipboard tab, %d clips, renderer %s, load average %s\n", clips,
                qEnvironmentVariable("QT_QUICK_BACKEND", QStringLiteral("default")).toUtf8().constData(), bench::loadAverage().c_str());

    // 3. First open. In the application the tab opens inside the island's window, which is already
    // up and drawing: a plain window is shown first, so that neither side pays for the first
    // window of the process (its graphics context, the scene graph's shaders, the first fonts).
    {
        const QString warmFile = dir.filePath(QStringLiteral("Warm.qml"));
        QFile warmQml(warmFile);
        if (!warmQml.open(QIODevice::WriteOnly))
            return 1;
        warmQml.write("import QtQuick\nRectangle { color: \"black\"; Text { text: \"Clipboard\"; color: \"white\" } }\n");
        warmQml.close();
        auto warmView = makeView();
        warmView->setSource(QUrl::fromLocalFile(warmFile));
        warmView->show();
        nextFrame(*warmView);
    }
    if (wheelOnly)
        return wheelPanning(*tab.store, tabFile);
    auto tabView = makeView();
    const double tabOpen = openTab(*tabView, *tab.store, tabFile);
    auto peerView = makeView();
    peerView->rootContext()->setContextProperty(QStringLiteral("peerModel"), &peerFilter);
    QElapsedTimer peerOpenTimer;
    peerOpenTimer.start();
    peerView->setSource(QUrl::fromLocalFile(peerFile));
    peerView->show();
    waitFor([&] { return peerView->rootObject() && peerView->rootObject()->property("count").toInt() > 0; });
    nextFrame(*peerView);
    const double peerOpen = double(peerOpenTimer.nsecsElapsed()) / 1e6;
    if (!stripOnly && !searchOnly) {
        // The island makes the tab ahead of its first key (see NotchOpenIsland's kept tabs), so a
        // first open is the kept tab shown; the tab made at the switch, above, is what a key
        // within the first two seconds after launch would find.
        auto keptView = makeView();
        const double keptOpen = switchToKeptTab(*keptView, *tab.store, tabFile);
        keptView.reset();
        std::printf("3. first open to cards, the tab made ahead as the island makes it: switch to its first frame %.1f ms, peer ListView %.1f ms, "
                    "ratio %.2f (target <= 1.5)\n",
                    keptOpen, peerOpen, ratio(keptOpen, peerOpen));
        std::printf("   the tab made at the switch (a key before the island made it ahead): %.1f ms, ratio %.2f\n", tabOpen, ratio(tabOpen, peerOpen));
    }
    if (!stripOnly && !previewOnly && !searchOnly) {
        QStringList texts;
        for (int row = 0; row < peerModel.rowCount(); ++row)
            texts.append(peerModel.item(row)->text());
        if (const double copyq = copyqFirstShow(texts); copyq >= 0)
            std::printf("   beside CopyQ holding the same %lld texts, `copyq show` to its window mapped %.1f ms: ratio %.2f (target <= 1.0)\n",
                        qlonglong(texts.size()), copyq, ratio(tabOpen, copyq));
        else
            std::printf("   beside CopyQ: not measured (CopyQ, xdotool or the display missing, or CopyQ did not show)\n");
    }
    if (openOnly)
        return 0;

    // 1. Scrolling.
    wait(1000);
    if (!previewOnly && !searchOnly) {
        QQuickItem* strip = bench::findItem(tabView->rootObject(), QStringLiteral("clipboardStrip"));
        ScrollFigures ours{scroll(*tabView, strip, 0)};
        ScrollFigures peer{scroll(*peerView, peerView->rootObject(), 0)};
        // And near the end of the history.
        const double farX = strip->property("contentWidth").toDouble() - strip->width() - scrollSpeed * scrollMs / 1000.0 - 10;
        const double peerFarX = peerView->rootObject()->property("contentWidth").toDouble() - peerView->rootObject()->width() - scrollSpeed * scrollMs / 1000.0 - 10;
        for (double frame : scroll(*tabView, strip, std::max(0.0, farX)))
            ours.frames.push_back(frame);
        for (double frame : scroll(*peerView, peerView->rootObject(), std::max(0.0, peerFarX)))
            peer.frames.push_back(frame);
        std::printf("1. card strip scroll at %.0f px/s (start and end of %d clips): frames %zu, p50 %.2f ms p99 %.2f ms (budget %.1f ms: p99 %.2fx); "
                    "peer p50 %.2f p99 %.2f ms; p50 ratio %.2f (target <= 1.0), p99 ratio %.2f (target <= 1.2)\n",
                    scrollSpeed, clips, ours.frames.size(), ours.p50(), ours.p99(), frameBudgetMs, ours.p99() / frameBudgetMs, peer.p50(), peer.p99(),
                    ratio(ours.p50(), peer.p50()), ratio(ours.p99(), peer.p99()));
        if (stripOnly)
            return 0;
    }

    // 4. A search keystroke to the next frame.
    if (!previewOnly) {
        auto* model = tabView->rootObject()->findChild<ClipboardPanelViewModel*>();
        const QString typed = QStringLiteral("release budget");
        std::vector<double> keys;
        std::vector<double> peerKeys;
        // And the query emptied again (every clip back), to the next frame.
        std::vector<double> clears;
        std::vector<double> peerClears;
        // A change to the next frame its window shows, in ms.
        const auto toFrame = [](QQuickWindow& window, const auto& change) {
            QElapsedTimer timer;
            timer.start();
            change();
            nextFrame(window);
            return double(timer.nsecsElapsed()) / 1e6;
        };
        for (int round = 0; round < (searchOnly ? 20 : 3); ++round) {
            for (qsizetype n = 1; n <= typed.size(); ++n) {
                keys.push_back(toFrame(*tabView, [&] { model->setSearchQuery(typed.left(n)); }));
                peerKeys.push_back(toFrame(*peerView, [&] { peerFilter.setFilterFixedString(typed.left(n)); }));
            }
            clears.push_back(toFrame(*tabView, [&] { model->setSearchQuery(QString()); }));
            peerClears.push_back(toFrame(*peerView, [&] { peerFilter.setFilterFixedString(QString()); }));
            wait(300);
        }
        std::printf("4. search keystroke to frame: p50 %.2f p99 %.2f ms; peer proxy filter p50 %.2f p99 %.2f ms; p99 ratio %.2f (target <= 1.0)\n",
                    bench::interpolatedPercentile(keys, 50), bench::interpolatedPercentile(keys, 99), bench::interpolatedPercentile(peerKeys, 50), bench::interpolatedPercentile(peerKeys, 99),
                    ratio(bench::interpolatedPercentile(keys, 99), bench::interpolatedPercentile(peerKeys, 99)));
        std::printf("   the query emptied to frame: p50 %.2f, longest %.2f ms; peer p50 %.2f, longest %.2f ms\n", bench::interpolatedPercentile(clears, 50),
                    *std::max_element(clears.begin(), clears.end()), bench::interpolatedPercentile(peerClears, 50),
                    *std::max_element(peerClears.begin(), peerClears.end()));
        if (searchOnly)
            return 0;
    }

    // 5. The preview of a 5 000-line code clip.
    const QString code = [] {
        QString text;
        for (int n = 0; n < 2500; ++n)
            text += QStringLiteral("def step_%1(value, factor=%1):\n    return value * factor  # scale %1\n").arg(n);
        return text;
    }();
    ClipboardItem codeClip;
    codeClip.id = QUuid::createUuid();
    codeClip.kind = ClipboardItem::Kind::Text;
    codeClip.preview = code;
    codeClip.title = code.section(QLatin1Char('\n'), 0, 0);
    codeClip.previewStyle = ClipboardItem::PreviewStyle::Code;
    codeClip.detectedLanguage = ClipboardCodeLanguage::Python;
    codeClip.createdAt = QDateTime::currentDateTimeUtc();
    tab.store->add(codeClip);
    // The engine is warm, as after the idle warm-up of a running application.
    ClipboardHighlightService::shared().warmUp();
    {
        bool warmed = false;
        ClipboardHighlightService::shared().highlightForPreview(QStringLiteral("def a(b):\n    return b\n"), ClipboardCodeLanguage::Python, &app,
                                                                [&](auto) { warmed = true; });
        waitFor([&] { return warmed; }, 60000);
    }
    wait(500);
    QElapsedTimer previewTimer;
    previewTimer.start();
    tab.store->openPreview(codeClip.id);
    QQuickItem* text = nullptr;
    waitFor([&] {
        text = bench::findItem(tabView->rootObject(), QStringLiteral("clipboardPreviewText"));
        return text && text->isVisible() && text->property("length").toInt() == code.size();
    });
    nextFrame(*tabView);
    const double previewShown = double(previewTimer.nsecsElapsed()) / 1e6;
    auto* highlighter = tabView->rootObject()->findChild<ClipboardPreviewCodeHighlighter*>();
    double firstRuns = -1;
    int slices = 0;
    if (highlighter)
        QObject::connect(highlighter, &ClipboardPreviewCodeHighlighter::progressChanged, highlighter, [&] {
            ++slices;
            if (firstRuns < 0 && highlighter->appliedRunCount() > 0)
                firstRuns = double(previewTimer.nsecsElapsed()) / 1e6;
        });
    waitFor([&] { return highlighter && highlighter->isHighlighted(); }, 60000);
    nextFrame(*tabView);
    const double coloured = double(previewTimer.nsecsElapsed()) / 1e6;
    const double longestSlice = highlighter ? highlighter->longestSliceMicroseconds() / 1000.0 : -1;
    // The coloured preview as drawn, for comparing what it shows across changes.
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--grab-preview")); at >= 0 && at + 1 < arguments.size()) {
        wait(500);
        tabView->grabWindow().save(arguments.at(at + 1));
    }

    // The engine alone on the same text (a service of its own, so nothing is cached).
    double engineMs = 0;
    {
        ClipboardHighlightService engine;
        bool done = false;
        engine.highlightForPreview(QStringLiteral("def a(b):\n    return b\n"), ClipboardCodeLanguage::Python, &app, [&](auto) { done = true; });
        waitFor([&] { return done; }, 60000);
        done = false;
        QElapsedTimer timer;
        timer.start();
        engine.highlightForPreview(code, ClipboardCodeLanguage::Python, &app, [&](auto) { done = true; });
        waitFor([&] { return done; }, 60000);
        engineMs = double(timer.nsecsElapsed()) / 1e6;
    }

    // The peer: a bare window reading the lines from a file into a plain TextEdit; then the same
    // formats applied to its document in one pass.
    const QString codeFile = dir.filePath(QStringLiteral("code.py"));
    {
        QFile file(codeFile);
        file.open(QIODevice::WriteOnly);
        file.write(code.toUtf8());
    }
    QQuickView bare;
    bare.resize(paneSize);
    bare.setColor(Qt::black);
    QQmlComponent editComponent(bare.engine());
    editComponent.setData("import QtQuick\nFlickable { contentHeight: edit.paintedHeight; TextEdit { id: edit; objectName: \"edit\"; width: 600; "
                          "readOnly: true; textFormat: TextEdit.PlainText; wrapMode: TextEdit.WrapAnywhere; color: \"white\" } }",
                          QUrl());
    auto* flick = qobject_cast<QQuickItem*>(editComponent.create());
    flick->setParentItem(bare.contentItem());
    flick->setSize(QSizeF(paneSize));
    bare.show();
    nextFrame(bare);
    wait(300);
    QQuickItem* edit = flick->findChild<QQuickItem*>(QStringLiteral("edit"));
    QElapsedTimer bareTimer;
    bareTimer.start();
    {
        QFile file(codeFile);
        file.open(QIODevice::ReadOnly);
        edit->setProperty("text", QString::fromUtf8(file.readAll()));
    }
    nextFrame(bare);
    const double bareShown = double(bareTimer.nsecsElapsed()) / 1e6;
    double onePass = 0;
    {
        bool ready = false;
        std::optional<ClipboardHighlightedCode> runs;
        ClipboardHighlightService::shared().highlightForPreview(code, ClipboardCodeLanguage::Python, &app, [&](auto result) {
            runs = result;
            ready = true;
        });
        waitFor([&] { return ready; }, 60000);
        QTextDocument* document = edit->property("textDocument").value<QQuickTextDocument*>()->textDocument();
        const QList<QTextLayout::FormatRange> ranges = runs ? ClipboardCardCodeText::formatRanges(*runs, Qt::white) : QList<QTextLayout::FormatRange>{};
        QElapsedTimer timer;
        timer.start();
        QTextCursor cursor(document);
        cursor.beginEditBlock();
        for (const QTextLayout::FormatRange& range : ranges) {
            cursor.setPosition(range.start);
            cursor.setPosition(range.start + range.length, QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(range.format);
        }
        cursor.endEditBlock();
        onePass = double(timer.nsecsElapsed()) / 1e6;
        nextFrame(bare);
    }
    std::printf("5. code preview (%d lines): text on screen %.1f ms, bare TextEdit from file %.1f ms, ratio %.2f (target <= 1.25)\n",
                int(code.count(QLatin1Char('\n'))), previewShown, bareShown, ratio(previewShown, bareShown));
    // The first slice colours the top of the text, which is what the preview shows on opening.
    std::printf("   colours on screen (the top of the text) %.1f ms after opening, engine alone %.1f ms, ratio %.2f (target <= 1.3); "
                "all %d runs applied at %.1f ms in %d slices\n",
                firstRuns, engineMs, ratio(firstRuns, engineMs), highlighter ? highlighter->appliedRunCount() : 0, coloured, slices);
    std::printf("   longest stall applying them %.2f ms, one pass on the peer %.2f ms, ratio %.3f (target <= 0.1)\n", longestSlice, onePass,
                ratio(longestSlice, onePass));

    // 6. The preview's mount: a short text clip's preview opened first in a fresh tab (the
    // overlay is made), then another one (the overlay kept), beside a bare window making a
    // scrolling TextEdit for the same text.
    {
        tabView.reset();
        ClipboardItem shortClips[2];
        for (int n = 0; n < 2; ++n) {
            shortClips[n].id = QUuid::createUuid();
            shortClips[n].kind = ClipboardItem::Kind::Text;
            shortClips[n].preview = QStringLiteral("Short note %1: the meeting moved to Thursday at ten.").arg(n);
            shortClips[n].title = *shortClips[n].preview;
            shortClips[n].createdAt = QDateTime::currentDateTimeUtc();
            tab.store->add(shortClips[n]);
        }
        tab.store->closePreview();
        auto freshView = makeView();
        openTab(*freshView, *tab.store, tabFile);
        wait(500);
        const auto openShort = [&](const ClipboardItem& clip) {
            QElapsedTimer timer;
            timer.start();
            tab.store->openPreview(clip.id);
            waitFor([&] {
                QQuickItem* shown = bench::findItem(freshView->rootObject(), QStringLiteral("clipboardPreviewText"));
                return shown && shown->isVisible() && shown->property("text").toString() == *clip.preview;
            });
            nextFrame(*freshView);
            return double(timer.nsecsElapsed()) / 1e6;
        };
        const double firstOpen = openShort(shortClips[0]);
        tab.store->closePreview();
        nextFrame(*freshView);
        wait(300);
        const double reopen = openShort(shortClips[1]);
        tab.store->closePreview();

        QQuickView bareMount;
        bareMount.resize(paneSize);
        bareMount.setColor(Qt::black);
        bareMount.show();
        nextFrame(bareMount);
        wait(300);
        QElapsedTimer bareTimer;
        bareTimer.start();
        QQmlComponent shortComponent(bareMount.engine());
        shortComponent.setData("import QtQuick\nFlickable { contentHeight: edit.paintedHeight; TextEdit { id: edit; objectName: \"edit\"; width: 600; "
                               "readOnly: true; textFormat: TextEdit.PlainText; wrapMode: TextEdit.WrapAnywhere; color: \"white\" } }",
                               QUrl());
        auto* shortFlick = qobject_cast<QQuickItem*>(shortComponent.create());
        shortFlick->setParentItem(bareMount.contentItem());
        shortFlick->setSize(QSizeF(paneSize));
        shortFlick->findChild<QQuickItem*>(QStringLiteral("edit"))->setProperty("text", *shortClips[0].preview);
        nextFrame(bareMount);
        const double bareMade = double(bareTimer.nsecsElapsed()) / 1e6;
        std::printf("6. preview of a short text: first open %.1f ms, reopen %.1f ms; bare window making a TextEdit %.1f ms; ratios %.2f and %.2f\n",
                    firstOpen, reopen, bareMade, ratio(firstOpen, bareMade), ratio(reopen, bareMade));
        delete shortFlick;
    }

    if (previewOnly)
        return 0;
    // 7. Wheel panning of a zoomed image.
    wheelPanning(*tab.store, tabFile);

    // 2. Delegates and memory, each size in a process of its own.
    double rss[2] = {0, 0};
    int delegates[2] = {0, 0};
    const int sizes[2] = {100, 10000};
    for (int i = 0; i < 2; ++i) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--rss"), QString::number(sizes[i])});
        child.waitForFinished(300000);
        const QString line = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
        std::printf("   %s\n", line.toUtf8().constData());
        const QStringList fields = line.split(QLatin1Char(' '));
        delegates[i] = fields.value(fields.indexOf(QStringLiteral("delegates")) + 1).toInt();
        rss[i] = fields.value(fields.indexOf(QStringLiteral("tab")) + 1).toDouble();
    }
    std::printf("2. live card delegates 100 vs 10 000 clips: %d vs %d, ratio %.2f; tab's resident memory %.0f vs %.0f KiB, ratio %.2f (target <= 1.05)\n",
                delegates[0], delegates[1], ratio(delegates[1], delegates[0]), rss[0], rss[1], ratio(rss[1], rss[0]));
    std::printf("load average after: %s\n", bench::loadAverage().c_str());
    return 0;
}
