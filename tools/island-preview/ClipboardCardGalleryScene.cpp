/*
 * Fills a real clipboard store with fixture clips and photographs its cards from live Qt Quick
 * windows. prepare() makes the scratch folder, the clips and the store in that order, and render()
 * draws from them, giving an empty list while there is no store. Both QML scenes reach the store
 * through the context property galleryStore, which makeView() sets before the QML is created.
 * Frames depend on time: bindings, timers and animations move on only while pause() runs an event
 * loop, so a changed wait or animation length changes what a picture catches.
 */
#include "ClipboardCardGalleryScene.h"

#include "ClipboardCardFixtures.h"
#include "IslandUi.h"
#include "PreviewItems.h"
#include "features/clipboard/panel/ClipboardPanelViewModel.h"
#include "features/clipboard/store/ClipboardStore.h"
#include "platform/linux/QtScheduler.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

namespace {
// Both widths are written out again as 120 and 196 in cardsSource, so a change here needs the same
// change there. They only size the window: 120 + 6 * 196 + 4 = 1300 px for the six states.
constexpr int labelWidth = 120;
constexpr int columnWidth = 196;

// Waits in a nested event loop, not a sleep, so that animations, timers and the store's own work
// go on meanwhile.
void pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// One kind's card in each state, side by side, on the island's dark fill. The card is the
// Clipboard tab's own card view over the store's presentation; `deleting` flips the delete on so
// its effect can be caught half-way.
const char* const cardsSource = R"(
import QtQuick
import Kalvor
Rectangle {
    id: root
    property string shownKey: ""
    property string kindName: ""
    property bool deleting: false
    property bool reduceMotion: false
    readonly property var cardStates: ["resting", "hovered", "selected", "receded", "copied", "deleting"]
    color: "#0b0c0f"
    ClipboardPanelViewModel { id: cardsViewModel; store: galleryStore; isActive: true; isIslandSettled: true }
    Text {
        x: 14; y: 30
        width: 100
        text: root.kindName
        color: IslandStyle.textSecondary
        font: IslandStyle.systemFont(13, Font.DemiBold)
        wrapMode: Text.Wrap
    }
    Repeater {
        model: root.cardStates
        delegate: Text {
            required property string modelData
            required property int index
            x: 120 + index * 196 + 6; y: 6
            text: modelData
            color: IslandStyle.textSecondary
            font: IslandStyle.systemFont(12, Font.Medium)
        }
    }
    Repeater {
        model: galleryStore.listModel
        delegate: Item {
            id: row
            required property var clipId
            required property string kind
            required property string title
            required property string preview
            required property string previewStyle
            required property bool pinned
            required property bool hasThumbnail
            required property string quickCopyLabel
            readonly property string key: cardsViewModel.keyOf(row.clipId)
            visible: row.key === root.shownKey
            anchors.fill: parent
            Repeater {
                model: row.visible ? root.cardStates : []
                delegate: ClipboardItemCardView {
                    required property string modelData
                    required property int index
                    x: 120 + index * 196; y: 28
                    width: 184; height: 168
                    store: galleryStore
                    viewModel: cardsViewModel
                    clipId: row.clipId
                    kind: row.kind
                    title: row.title
                    preview: row.preview
                    previewStyle: row.previewStyle
                    pinned: row.pinned
                    hasThumbnail: row.hasThumbnail
                    quickCopyLabel: row.quickCopyLabel
                    footer: cardsViewModel.cardFooter(row.clipId, cardsViewModel.relativeTimeGeneration)
                    forcedPointerHover: modelData === "hovered"
                    isSelected: modelData === "selected"
                    isReceded: modelData === "receded"
                    isCopied: modelData === "copied"
                    isDeleting: modelData === "deleting" && root.deleting
                    reduceMotion: root.reduceMotion
                }
            }
        }
    }
}
)";

// The Clipboard tab itself at the island's pane size, for the strip caught while it scrolls.
const char* const stripSource = R"(
import QtQuick
import Kalvor
Rectangle {
    color: "#0b0c0f"
    IslandTabContext { id: context; clipboardStore: galleryStore; isPanelSettled: true }
    ClipboardPanelView { anchors.fill: parent; context: context }
}
)";

std::unique_ptr<QQuickView> makeView(ClipboardStore& store, const char* source, QSize size)
{
    auto view = std::make_unique<QQuickView>();
    // The QML text imports Kalvor, so the engine is prepared before the component is compiled.
    IslandUi::install(*view->engine(), QtScheduler::shared());
    view->rootContext()->setContextProperty(QStringLiteral("galleryStore"), &store);
    view->setColor(QColor(11, 12, 15));
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->resize(size);
    QQmlComponent component(view->engine());
    component.setData(source, QUrl(QStringLiteral("qrc:/preview/ClipboardCardGallery.qml")));
    if (component.isError())
        qWarning("%s", qPrintable(component.errorString()));
    QObject* root = component.create(view->rootContext());
    // The QML comes from a string, so the root is created by hand and given to the view with
    // setContent(); a compile error is only logged.
    if (auto* item = qobject_cast<QQuickItem*>(root))
        view->setContent(component.url(), &component, item);
    return view;
}
} // namespace

ClipboardCardGalleryScene::ClipboardCardGalleryScene() = default;

// Defined here because the header only forward-declares the types its unique_ptr members hold, and
// deleting them needs the full types. Members go in reverse order, so the store is gone before
// QTemporaryDir removes the folder with its history.
ClipboardCardGalleryScene::~ClipboardCardGalleryScene() = default;

// Must keep the names and order of cardStates in cardsSource: the QML draws from its own list,
// while this one sets the window's width.
QStringList ClipboardCardGalleryScene::cardStateNames()
{
    return {QStringLiteral("resting"), QStringLiteral("hovered"), QStringLiteral("selected"), QStringLiteral("receded"),
            QStringLiteral("copied"),
            QStringLiteral("deleting")};
}

bool ClipboardCardGalleryScene::prepare(QString* error)
{
    m_folder = std::make_unique<QTemporaryDir>();
    if (!m_folder->isValid()) {
        *error = QStringLiteral("no scratch folder");
        return false;
    }
    // Asking for as many clips as there are kinds gives one clip of each, since make() takes the
    // kinds in turn.
    m_clips = ClipboardCardFixtures::make(m_folder->filePath(QStringLiteral("files")), QDateTime::currentDateTimeUtc(),
                                          int(ClipboardCardFixtures::kindNames().size()), error);
    if (m_clips.isEmpty())
        return false;
    m_cards = std::make_unique<ClipboardCardFixtureStore>(m_folder->filePath(QStringLiteral("history")));
    if (!m_cards->add(m_clips)) {
        *error = QStringLiteral("the store did not list the fixture clips");
        return false;
    }
    // A late picture is reported but is no failure; the card is then drawn with whatever it has by
    // that time.
    const QStringList late = m_cards->settleCards(m_clips);
    if (!late.isEmpty())
        QTextStream(stderr) << "card gallery: no upgraded picture in time for " << late.join(QStringLiteral(", ")) << "\n";
    return true;
}

QImage ClipboardCardGalleryScene::renderKind(QQuickView& view, const ClipboardCardFixture& clip)
{
    QQuickItem* root = view.rootObject();
    // The last kind's picture left the delete on. It goes off first, so that switching it on below
    // is a real change that starts the effect again.
    root->setProperty("deleting", false);
    root->setProperty("kindName", clip.name);
    // Only the row whose key equals this one gets a card model, so one clip's six cards exist at a
    // time. The wait lets them be built and settle.
    root->setProperty("shownKey", ClipboardPanelViewModel::keyOf(clip.item.id));
    pause(700);
    // The delete fades and shrinks the card over 0.3 s under its 0.34 s dust: caught half-way.
    root->setProperty("deleting", true);
    // 150 ms is half of the 0.3 s fade and a little less than half of the 0.34 s dust.
    pause(150);
    return view.grabWindow();
}

QImage ClipboardCardGalleryScene::renderScrolling()
{
    ClipboardStore& store = m_cards->store();
    std::unique_ptr<QQuickView> view = makeView(store, stripSource, QSize(640, 260));
    view->show();
    pause(900);
    QQuickItem* strip = preview::findItem(view->rootObject(), QStringLiteral("clipboardStrip"));
    if (!strip)
        return {};
    // Three stops along the strip, each reached by moving at a steady 2000 px/s and caught while
    // still moving.
    const double end = strip->property("contentWidth").toDouble() - strip->width();
    // The stops are shares of the scrollable length: content 1840 wide in a strip 640 wide gives
    // 1200, so the stops are 240, 660 and 1140.
    QList<QImage> frames;
    double x = strip->property("contentX").toDouble();
    for (const double target : {end * 0.2, end * 0.55, end * 0.95}) {
        while (x < target) {
            // A step of 33.3 px for each wait of 16 ms comes to roughly 2000 px/s. The min() makes
            // the last step land on the stop itself.
            x = std::min(target, x + 2000.0 / 60.0);
            strip->setProperty("contentX", x);
            pause(16);
        }
        QImage frame = view->grabWindow();
        // Checked straight after the grab, with no wait between, as the scrolling state may end
        // soon after the last move. The frame is kept either way.
        if (!store.isClipboardScrolling())
            QTextStream(stderr) << "card gallery: the strip was not scrolling when grabbed\n";
        frames.append(frame);
    }
    QImage sheet(view->width(), view->height() * int(frames.size()), QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(11, 12, 15));
    QPainter painter(&sheet);
    // Each frame is drawn into a rectangle of the view's logical size, so grabs from a scaled
    // display, which have more pixels, still fit their third of the sheet.
    for (int i = 0; i < frames.size(); ++i)
        painter.drawImage(QRect(0, i * view->height(), view->width(), view->height()), frames.at(i));
    return sheet;
}

QList<std::pair<QString, QImage>> ClipboardCardGalleryScene::render()
{
    QList<std::pair<QString, QImage>> pictures;
    if (!m_cards)
        return pictures;
    std::unique_ptr<QQuickView> view =
        makeView(m_cards->store(), cardsSource, QSize(labelWidth + columnWidth * int(cardStateNames().size()) + 4, 208));
    view->show();
    pause(300);
    for (const bool reduceMotion : {false, true}) {
        view->rootObject()->setProperty("reduceMotion", reduceMotion);
        const QString suffix = reduceMotion ? QStringLiteral("-reduce-motion") : QString();
        for (const ClipboardCardFixture& clip : std::as_const(m_clips))
            pictures.append({QStringLiteral("gallery-") + clip.name + suffix, renderKind(*view, clip)});
    }
    // The card window goes before the strip's window is made, so only one scene at a time is bound
    // to the store.
    view.reset();
    pictures.append({QStringLiteral("gallery-scrolling"), renderScrolling()});
    return pictures;
}
