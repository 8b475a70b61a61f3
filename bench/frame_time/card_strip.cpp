// The Clipboard tab's strip of 12 cards of every kind (text, Swift code, a link, a pasted picture,
// an image file, a PDF, a video, a ZIP and an unknown clip, then text, code and a link again),
// built from real presentations: the clips are made from files written at run time and their
// pictures come from the application's renderer, thumbnail helper and presentation cache, and are
// upgraded before timing. The strip is scrolled to its end and back at a steady 1200 px/s, one
// step per frame, for 6 s; the frame intervals' 50th and 99th percentiles are printed beside the
// 16.7 ms budget and beside a peer in the same kind of window: a horizontal ListView of 12 plain
// rounded rectangles of the card's size, the same spacing and margins, scrolled the same way.
// Each side gets one unmeasured pass first (the first frames make textures and glyphs); ours and
// the peer alternate over --rounds rounds and the percentiles are over all their frames.
// Run it in the test session (bench/frame_time/run.sh).
#include "ClipboardCardFixtures.h"
#include "IslandUi.h"
#include "features/clipboard/store/ClipboardStore.h"
#include "platform/linux/QtScheduler.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSGRendererInterface>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "../support/LoadAverage.h"
#include "../support/Percentile.h"
#include "../support/QtWait.h"
#include "../support/QuickItems.h"

namespace {
using bench::wait;
using bench::waitFor;
constexpr double frameBudgetMs = 1000.0 / 60.0;
constexpr QSize paneSize(640, 260);
constexpr int cardCount = 12;
constexpr double scrollSpeed = 1200; // px/s
constexpr int scrollMs = 6000;

const char* const tabSource = R"(
import QtQuick
import Kalvor
Rectangle {
    color: "black"
    IslandTabContext { id: context; clipboardStore: benchStore; isPanelSettled: true }
    ClipboardPanelView { anchors.fill: parent; context: context }
}
)";

// The peer's list is moved to where the tab's strip sits and takes its size, spacing and margins.
const char* const peerSource = R"(
import QtQuick
Rectangle {
    color: "black"
    ListView {
        objectName: "clipboardStrip"
        orientation: ListView.Horizontal
        spacing: 10
        leftMargin: 4; rightMargin: 4
        clip: true
        cacheBuffer: 184
        boundsBehavior: Flickable.StopAtBounds
        model: 12
        // The tab's card size (set from its strip); a card's slot is 2 px wider on each side.
        property real cardWidth: 184
        property real cardHeight: 168
        delegate: Item {
            width: ListView.view.cardWidth + 4; height: ListView.view.cardHeight + 6
            Rectangle {
                x: 2; y: 6; width: parent.width - 4; height: parent.height - 6; radius: 16
                color: "#1c1c1e"; border.color: "#33ffffff"
            }
        }
    }
}
)";

std::unique_ptr<QQuickView> makeView(const char* source, ClipboardStore* store)
{
    auto view = std::make_unique<QQuickView>();
    IslandUi::install(*view->engine(), QtScheduler::shared());
    view->rootContext()->setContextProperty(QStringLiteral("benchStore"), store);
    view->setColor(Qt::black);
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->resize(paneSize);
    QQmlComponent component(view->engine());
    component.setData(source, QUrl(QStringLiteral("qrc:/bench/CardStrip.qml")));
    if (component.isError())
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
    if (auto* root = qobject_cast<QQuickItem*>(component.create(view->rootContext())))
        view->setContent(component.url(), &component, root);
    view->show();
    return view;
}

// Scrolls the list to its end and back at a steady speed, one step per frame, for `ms`; the frame
// intervals.
std::vector<double> scroll(QQuickWindow& window, QQuickItem* list, int ms)
{
    std::vector<double> frames;
    const double range = std::max(1.0, list->property("contentWidth").toDouble() - list->width());
    const double origin = list->property("originX").toDouble();
    QElapsedTimer clock;
    clock.start();
    double lastSwap = -1;
    QEventLoop loop;
    const auto connection = QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window,
        [&] {
            const double now = double(clock.nsecsElapsed()) / 1e6;
            if (lastSwap >= 0)
                frames.push_back(now - lastSwap);
            lastSwap = now;
            if (now >= ms) {
                loop.quit();
                return;
            }
            // There and back: a triangle over the strip's range.
            const double travelled = std::fmod(scrollSpeed * now / 1000.0, 2 * range);
            list->setProperty("contentX", origin + (travelled <= range ? travelled : 2 * range - travelled));
            window.requestUpdate();
        },
        Qt::QueuedConnection);
    list->setProperty("contentX", origin);
    window.requestUpdate();
    QTimer::singleShot(ms + 3000, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(connection);
    return frames;
}

struct Side {
    std::unique_ptr<QQuickView> view;
    QQuickItem* strip = nullptr;
    std::vector<double> frames;
};
} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    int rounds = 3;
    const QStringList arguments = app.arguments();
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--rounds")); at >= 0 && at + 1 < arguments.size())
        rounds = std::max(1, arguments.at(at + 1).toInt());

    QTemporaryDir folder;
    QString error;
    const QList<ClipboardCardFixture> clips =
        ClipboardCardFixtures::make(folder.filePath(QStringLiteral("files")), QDateTime::currentDateTimeUtc(), cardCount, &error);
    if (clips.isEmpty()) {
        std::fprintf(stderr, "card strip: %s\n", qPrintable(error));
        return 1;
    }
    ClipboardCardFixtureStore cards(folder.filePath(QStringLiteral("history")));
    if (!cards.add(clips)) {
        std::fprintf(stderr, "card strip: the store did not list the clips\n");
        return 1;
    }
    const QStringList late = cards.settleCards(clips);

    Side ours;
    ours.view = makeView(tabSource, &cards.store());
    waitFor([&] {
        ours.strip = bench::findItem(ours.view->rootObject(), QStringLiteral("clipboardStrip"));
        return ours.strip && ours.strip->property("count").toInt() == cardCount;
    });
    Side peer;
    peer.view = makeView(peerSource, nullptr);
    peer.strip = bench::findItem(peer.view->rootObject(), QStringLiteral("clipboardStrip"));
    if (!ours.strip || !peer.strip || ours.strip->property("count").toInt() != cardCount) {
        std::fprintf(stderr, "card strip: no strip of %d cards\n", cardCount);
        return 1;
    }
    // The cards re-read their pictures as they come into view; let them settle. The peer's list
    // takes the tab strip's place and size in its window; then both are warmed.
    wait(1500);
    const QRectF place = ours.strip->mapRectToScene(QRectF(0, 0, ours.strip->width(), ours.strip->height()));
    peer.strip->setPosition(place.topLeft());
    peer.strip->setSize(place.size());
    for (const char* property : {"spacing", "leftMargin", "rightMargin"})
        peer.strip->setProperty(property, ours.strip->property(property));
    QQuickItem* card = bench::findItem(ours.strip, QStringLiteral("clipboardItemCard"));
    if (!card) {
        std::fprintf(stderr, "card strip: no card in the strip\n");
        return 1;
    }
    // Cards are made and dropped as the strip scrolls: their size is kept, not the card.
    const QSizeF cardSize = card->size();
    peer.strip->setProperty("cardWidth", cardSize.width());
    peer.strip->setProperty("cardHeight", cardSize.height());
    wait(100);
    for (Side* side : {&ours, &peer}) {
        side->view->raise();
        wait(300);
        scroll(*side->view, side->strip, int(2 * (side->strip->property("contentWidth").toDouble() - side->strip->width()) / scrollSpeed * 1000));
        wait(600);
    }
    const double ourWidth = ours.strip->property("contentWidth").toDouble();
    const double peerWidth = peer.strip->property("contentWidth").toDouble();
    for (int round = 0; round < rounds; ++round) {
        for (Side* side : {&ours, &peer}) {
            side->view->raise();
            wait(300);
            const std::vector<double> frames = scroll(*side->view, side->strip, scrollMs);
            side->frames.insert(side->frames.end(), frames.begin(), frames.end());
            wait(600); // the store's card work after the strip settles, outside the measured window
        }
    }

    const QSGRendererInterface* renderer = ours.view->rendererInterface();
    const bool software = renderer && renderer->graphicsApi() == QSGRendererInterface::Software;
    const double p50 = bench::interpolatedPercentile(ours.frames, 50);
    const double p99 = bench::interpolatedPercentile(ours.frames, 99);
    const double peerP50 = bench::interpolatedPercentile(peer.frames, 50);
    const double peerP99 = bench::interpolatedPercentile(peer.frames, 99);
    std::printf("card strip of %d cards of every kind (%s renderer, load %s)%s%s\n", cardCount, software ? "software" : "opengl",
                bench::loadAverage().c_str(), late.isEmpty() ? "" : ", cards without their upgraded picture: ",
                qPrintable(late.join(QStringLiteral(", "))));
    std::printf("  cards %.0f x %.0f, scrolled at %.0f px/s over %.0f px (peer %.0f px, strip %.0f x %.0f), %d rounds of %d ms: frames %zu, peer %zu\n",
                cardSize.width(), cardSize.height(), scrollSpeed,
                ourWidth - ours.strip->width(), peerWidth - peer.strip->width(),
                ours.strip->width(), ours.strip->height(), rounds, scrollMs, ours.frames.size(), peer.frames.size());
    std::printf("  p50 %.2f ms, budget %.1f ms: %.2fx (target <= 1.0)\n", p50, frameBudgetMs, p50 / frameBudgetMs);
    std::printf("  p99 %.2f ms, budget %.1f ms: %.2fx\n", p99, frameBudgetMs, p99 / frameBudgetMs);
    std::printf("  plain rounded rectangles p50 %.2f ms, p99 %.2f ms; p99 / plain p99 %.2fx (target <= 1.25)\n", peerP50, peerP99,
                p99 / std::max(peerP99, 1e-9));
    return 0;
}
