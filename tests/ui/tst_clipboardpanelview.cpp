// The Clipboard tab loaded offscreen over a real clipboard store: code cards drawn from the
// highlighting engine's runs, the preview image zoomed by a double click and panned by the wheel
// (which passes on when the image is not zoomed), audio and video files playing in the preview,
// and card ages that follow the time; the preview's code colours beyond the card's part, text
// files, PDF pages made in the helper process, and the details view of files it cannot show.
#include "../clipboard/tst_clipboard_fixtures.h"
#include "IslandUi.h"
#include "components/IslandGlassSurface.h"
#include "features/clipboard/ClipboardHighlightService.h"
#include "features/clipboard/panel/ClipboardPanelViewModel.h"
#include "features/clipboard/panel/ClipboardPreviewMediaState.h"
#include "features/clipboard/panel/ClipboardPreviewPdfDocument.h"
#include "features/clipboard/panel/ClipboardPreviewZoomState.h"
#include "features/clipboard/store/ClipboardCardMetrics.h"
#include "features/clipboard/store/ClipboardPreviewZoomPolicy.h"
#include "platform/linux/HelperProcessFileThumbnailRenderer.h"
#include "platform/linux/QtScheduler.h"
#include "support/MediaTestMain.h"
#include "views/ClipboardCardCodeText.h"
#include "views/ClipboardCardMediaPreviewModel.h"
#include "views/ClipboardCardThumbnail.h"
#include "views/ClipboardPreviewCodeHighlighter.h"
#include "views/ClipboardPreviewPdfPage.h"

#include <QGuiApplication>
#include <QHash>
#include <QMediaPlayer>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QQuickView>
#include <QStandardPaths>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QWheelEvent>
#include <QtTest>
#include <algorithm>
#include <sys/stat.h>
#include <tuple>

using namespace ClipboardFixtures;

namespace {
const char* hostSource = R"(
import QtQuick
import Kalvor

Item {
    id: host
    required property ClipboardStore store
    width: 640; height: 260
    IslandTabContext {
        id: context
        objectName: "context"
        clipboardStore: host.store
        isPanelSettled: true
    }
    ClipboardPanelView {
        objectName: "clipboardPanel"
        anchors.fill: parent
        context: context
    }
}
)";

ClipboardItem codeClip(int n, const QString& code)
{
    ClipboardItem item = copiedText(n, code);
    item.previewStyle = ClipboardItem::PreviewStyle::Code;
    item.detectedLanguage = ClipboardCodeLanguage::Python;
    return item;
}
} // namespace

class ClipboardPanelViewTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<StoreHarness> m_harness;
    std::unique_ptr<QQuickView> m_view;

    QQuickItem* find(const QString& name) const { return m_view->rootObject()->findChild<QQuickItem*>(name); }
    // Delegates are items of the list's content, not QObject children: searched through the items.
    template<typename T>
    static T* findItem(QQuickItem* item)
    {
        if (!item)
            return nullptr;
        if (T* found = qobject_cast<T*>(item))
            return found;
        for (QQuickItem* child : item->childItems()) {
            if (T* found = findItem<T>(child))
                return found;
        }
        return nullptr;
    }
    ClipboardStore& store() const { return *m_harness->store; }

    // The tab over `clips` in a window of `paneSize`, shown unless `show` is false.
    void load(const QList<ClipboardItem>& clips, QSize paneSize = QSize(640, 260), bool show = true)
    {
        m_harness = std::make_unique<StoreHarness>();
        m_harness->useHighlights(ClipboardHighlightService::shared());
        m_harness->build();
        for (const ClipboardItem& clip : clips)
            store().add(clip);
        m_harness->settle();
        const QString path = m_dir.filePath(QStringLiteral("ClipboardHost.qml"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(hostSource);
        file.close();
        m_view = std::make_unique<QQuickView>();
        IslandUi::install(*m_view->engine(), QtScheduler::shared());
        m_view->setInitialProperties({{QStringLiteral("store"), QVariant::fromValue(m_harness->store.get())}});
        m_view->setResizeMode(QQuickView::SizeRootObjectToView);
        m_view->resize(paneSize);
        m_view->setSource(QUrl::fromLocalFile(path));
        QVERIFY2(m_view->status() == QQuickView::Ready,
                 qPrintable(m_view->errors().isEmpty() ? QString() : m_view->errors().first().toString()));
        if (!show)
            return;
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    }

    bool sendWheel(QQuickItem* over, QPoint angleDelta)
    {
        const QPointF local(over->width() / 2, over->height() / 2);
        const QPointF scenePoint = over->mapToScene(local);
        QWheelEvent event(scenePoint, m_view->mapToGlobal(scenePoint.toPoint()), QPoint(), angleDelta, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        event.setAccepted(false);
        QCoreApplication::sendEvent(m_view.get(), &event);
        return event.isAccepted();
    }

    // A few seconds of test picture and tone, made by GStreamer's own tools.
    QString makeMedia(const QString& name, const QStringList& pipeline)
    {
        const QString gst = QStandardPaths::findExecutable(QStringLiteral("gst-launch-1.0"));
        if (gst.isEmpty())
            return QString();
        const QString path = m_dir.filePath(name);
        QProcess make;
        make.start(gst, QStringList{QStringLiteral("-q")} + pipeline + QStringList{QStringLiteral("!"), QStringLiteral("filesink"), QStringLiteral("location=") + path});
        if (!make.waitForFinished(60000) || make.exitCode() != 0)
            return QString();
        return path;
    }

    // Items made by a Repeater are reached through the item tree.
    static QQuickItem* findNamed(QQuickItem* item, const QString& name)
    {
        if (!item || item->objectName() == name)
            return item;
        for (QQuickItem* child : item->childItems()) {
            if (QQuickItem* found = findNamed(child, name))
                return found;
        }
        return nullptr;
    }

    static void collectNamed(QQuickItem* item, const QString& name, QList<QQuickItem*>& found)
    {
        if (!item)
            return;
        if (item->objectName() == name)
            found.append(item);
        for (QQuickItem* child : item->childItems())
            collectNamed(child, name, found);
    }
    static void collectToolTipOwners(QQuickItem* item, QList<QQuickItem*>& found)
    {
        if (!item)
            return;
        if (item->property("toolTipText").isValid())
            found.append(item);
        for (QQuickItem* child : item->childItems())
            collectToolTipOwners(child, found);
    }
    // The pointer enters the card from outside the window's content (a window made at the
    // pointer's last position would see no movement).
    void hoverCard(QQuickItem* card)
    {
        QTest::mouseMove(m_view.get(), QPoint(1, 1));
        QTest::mouseMove(m_view.get(), card->mapToScene(QPointF(card->width() / 2, card->height() / 2)).toPoint());
    }
    QList<QQuickItem*> cardSlots() const
    {
        QList<QQuickItem*> found;
        collectNamed(m_view->rootObject(), QStringLiteral("clipboardItemCardSlot"), found);
        return found;
    }

    // The tab over twelve clips, alpha 12 (the newest) down to beta 1, alternating; its
    // view-model.
    ClipboardPanelViewModel* loadAlphasAndBetas()
    {
        QList<ClipboardItem> clips;
        for (int n = 1; n <= 12; ++n)
            clips.append(copiedText(n, n % 2 ? QStringLiteral("beta %1").arg(n) : QStringLiteral("alpha %1").arg(n)));
        load(clips);
        return m_view && m_view->rootObject() ? m_view->rootObject()->findChild<ClipboardPanelViewModel*>() : nullptr;
    }

    // The tab over `count` numbered texts, once its first cards are made; its strip.
    QQuickItem* loadNumberedTexts(int count)
    {
        QList<ClipboardItem> clips;
        for (int n = 1; n <= count; ++n)
            clips.append(copiedText(n));
        load(clips);
        QQuickItem* strip = find(QStringLiteral("clipboardStrip"));
        if (strip && !QTest::qWaitFor([this] { return !cardSlots().isEmpty(); }))
            return nullptr;
        return strip;
    }

    ClipboardPanelViewModel* panelModel() const
    {
        return m_view && m_view->rootObject() ? m_view->rootObject()->findChild<ClipboardPanelViewModel*>() : nullptr;
    }

    // The slot showing the clip `id`, if one does.
    QQuickItem* slotShowing(const QUuid& id) const
    {
        for (QQuickItem* slot : cardSlots()) {
            if (slot->property("clipId").value<QUuid>() == id)
                return slot;
        }
        return nullptr;
    }

    QMediaPlayer* previewPlayer() const
    {
        QQuickItem* media = findNamed(m_view->rootObject(), QStringLiteral("clipboardPreviewMedia"));
        auto* state = media ? media->findChild<ClipboardPreviewMediaState*>() : nullptr;
        return state ? state->player() : nullptr;
    }

    void doubleClick(QQuickItem* item)
    {
        const QPoint point = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        QTest::mouseDClick(m_view.get(), Qt::LeftButton, {}, point);
    }

    QQuickItem* previewText() const { return findNamed(m_view->rootObject(), QStringLiteral("clipboardPreviewText")); }
    QTextDocument* previewDocument() const
    {
        QQuickItem* text = previewText();
        auto* document = text ? text->property("textDocument").value<QQuickTextDocument*>() : nullptr;
        return document ? document->textDocument() : nullptr;
    }
    bool isShown(const QString& name) const
    {
        QQuickItem* item = findNamed(m_view->rootObject(), name);
        return item && item->isVisible();
    }

private slots:
    void cleanup()
    {
        m_view.reset();
        m_harness.reset();
    }

    // A code card shows its text plain at once and its presentation's styled runs once they are
    // made: the card draws what the presentation holds and makes none of its own.
    void codeCardsDrawTheHighlightedRuns()
    {
        const ClipboardItem clip = codeClip(1, QStringLiteral("def area(r):\n    return 3.14159 * r * r  # circle\n"));
        load({clip});
        QTRY_VERIFY(findItem<ClipboardCardCodeText>(m_view->rootObject()));
        ClipboardCardCodeText* code = findItem<ClipboardCardCodeText>(m_view->rootObject());
        QVERIFY(code->isVisible());
        QVERIFY(code->code().text.startsWith(QStringLiteral("def area")));
        QTRY_VERIFY_WITH_TIMEOUT(code->isHighlighted(), 60000);
        QCOMPARE(std::optional(code->code()), store().presentation(*store().resolvedItem(clip.id)).highlightedCode);
        QVERIFY(code->runCount() > 2);
        QSet<QRgb> colours;
        for (const ClipboardHighlightedCode::Run& run : code->code().runs)
            colours.insert(run.color.value_or(QColor()).rgba());
        QVERIFY(colours.size() > 1);
    }

    // The preview's source badge: the source application's icon when the clip has one, else the
    // dashed app symbol for a named source, else no badge.
    void thePreviewShowsTheSourceIcon()
    {
        ClipboardItem withIcon = copiedText(1, QStringLiteral("from an editor"));
        withIcon.sourceAppName = QStringLiteral("Editor");
        withIcon.sourceIconData = pngOf(QSize(32, 32), Qt::green);
        ClipboardItem named = copiedText(2, QStringLiteral("from a terminal"));
        named.sourceAppName = QStringLiteral("Terminal");
        named.sourceIconData.reset();
        ClipboardItem anonymous = copiedText(3, QStringLiteral("from nowhere"));
        anonymous.sourceAppName.reset();
        anonymous.sourceIconData.reset();
        load({withIcon, named, anonymous});
        auto* model = m_view->rootObject()->findChild<ClipboardPanelViewModel*>();

        store().openPreview(idFor(1));
        m_harness->settle();
        QTRY_COMPARE(model->previewSourceBadge(), QStringLiteral("icon"));
        QTRY_VERIFY(isShown(QStringLiteral("clipboardPreviewSourceIcon")));
        auto* icon = qobject_cast<ClipboardCardThumbnail*>(findNamed(m_view->rootObject(), QStringLiteral("clipboardPreviewSourceIcon")));
        QVERIFY(icon && icon->hasImage());
        QCOMPARE(icon->imageSize(), QSize(32, 32));

        store().openPreview(idFor(2));
        m_harness->settle();
        QTRY_COMPARE(model->previewSourceBadge(), QStringLiteral("appDashed"));
        QTRY_VERIFY(!isShown(QStringLiteral("clipboardPreviewSourceIcon")));

        store().openPreview(idFor(3));
        m_harness->settle();
        QTRY_COMPARE(model->previewSourceBadge(), QStringLiteral("none"));
        QVERIFY(!isShown(QStringLiteral("clipboardPreviewSourceBadge")));
    }

    // The preview shows the whole code text plain at once, then coloured by the same engine as
    // the card, far beyond the card's 600 characters; text past the preview's bound stays plain.
    void thePreviewColoursTheWholeCode_data()
    {
        QTest::addColumn<int>("length");
        QTest::newRow("laid out at once") << 4000;
        QTest::newRow("laid out in parts") << 40000;
    }
    void thePreviewColoursTheWholeCode()
    {
        QFETCH(int, length);
        QString code;
        for (int n = 0; code.size() < length; ++n)
            code += QStringLiteral("def step_%1(value):\n    return value * %1  # scale\n").arg(n);
        // After another clip's preview, as when the user goes from card to card.
        load({codeClip(1, code), copiedText(2, QStringLiteral("before"))});
        store().openPreview(idFor(2));
        m_harness->settle();
        QTRY_VERIFY(previewDocument() && previewDocument()->toPlainText() == QStringLiteral("before"));
        store().openPreview(idFor(1));
        QTRY_VERIFY(previewDocument()->toPlainText() == code);
        auto* highlighter = m_view->rootObject()->findChild<ClipboardPreviewCodeHighlighter*>();
        QVERIFY(highlighter && highlighter->isActive());
        QTRY_VERIFY_WITH_TIMEOUT(highlighter->isHighlighted(), 60000);
        QVERIFY(highlighter->appliedRunCount() > 100);
        // Colours in the last lines, far past the card's part: keyword, name and comment differ.
        QSet<QRgb> tailColours;
        for (QTextBlock block = previewDocument()->lastBlock().previous(); tailColours.size() < 2 && block.isValid() && block.position() > length - 1000;
             block = block.previous()) {
            for (auto it = block.begin(); !it.atEnd(); ++it)
                tailColours.insert(it.fragment().charFormat().foreground().color().rgba());
        }
        QVERIFY(tailColours.size() > 1);
        QVERIFY(previewDocument()->toPlainText() == code); // styled, never changed
    }

    // A long preview's first screenful is highlighted ahead of the whole and coloured while the
    // whole is still being made; where the two answers part, the document ends exactly as the
    // whole colours it. The engine here is a script of the test's own: a head is all comment
    // (grey, italic), a whole all string and slow to come.
    void aLongPreviewIsColouredHeadFirst()
    {
        QTemporaryFile script;
        QVERIFY(script.open());
        script.write(QStringLiteral(R"JS(
            var hljs = {
                listLanguages: function () { return []; },
                getLanguage: function () { return {}; },
                configure: function () {},
                highlight: function (code) {
                    var scope = 'hljs-comment';
                    if (code.length > %1) {
                        for (var until = Date.now() + 400; Date.now() < until;) {}
                        scope = 'hljs-string';
                    }
                    // A result's tree, written as the application's run records.
                    var runs = 'o' + scope.length + ':' + scope + 't' + code.length + ':' + code + 'c';
                    return { _emitter: { toHTML: function () { return runs; } } };
                }
            };)JS")
                         .arg(ClipboardHighlightService::previewHeadCharacters)
                         .toUtf8());
        script.close();
        ClipboardHighlightService service(nullptr, script.fileName());
        QString code;
        for (int n = 0; code.size() < 9000; ++n)
            code += QStringLiteral("def step_%1(value):\n    return value * %1\n").arg(n);
        const qsizetype headSize = ClipboardHighlightService::previewHighlightedPart(code, ClipboardHighlightService::previewHeadCharacters).size();

        // Asked head first, the head comes first.
        QString order;
        std::optional<ClipboardHighlightedCode> whole;
        service.highlightPreviewHead(code, ClipboardCodeLanguage::Python, this, [&](auto result) {
            order += QLatin1Char('h');
            QVERIFY(result && result->text.size() == headSize);
        });
        service.highlightForPreview(code, ClipboardCodeLanguage::Python, this, [&](auto result) {
            order += QLatin1Char('w');
            whole = result;
        });
        QTRY_COMPARE_WITH_TIMEOUT(order, QStringLiteral("hw"), 60000);
        // No head for a text within its bound, for a language left to detection, or once the
        // whole is known.
        for (const auto& [text, language] : {std::pair(code.left(2000), ClipboardCodeLanguage::Python), std::pair(code, ClipboardCodeLanguage::Unknown),
                                             std::pair(code, ClipboardCodeLanguage::Python)}) {
            std::optional<std::optional<ClipboardHighlightedCode>> answer;
            service.highlightPreviewHead(text, language, this, [&](auto result) { answer = result; });
            QVERIFY(answer.has_value() && !answer->has_value());
        }

        // The view, with a second text so nothing is cached.
        const QString shown = code + QStringLiteral("x = 1\n");
        load({codeClip(1, shown)});
        store().openPreview(idFor(1));
        m_harness->settle();
        QTRY_VERIFY(previewDocument() && previewDocument()->toPlainText() == shown);
        auto* highlighter = m_view->rootObject()->findChild<ClipboardPreviewCodeHighlighter*>();
        highlighter->setHighlightService(&service);
        const auto formatAt = [&](int position) {
            QTextCursor cursor(previewDocument());
            cursor.setPosition(position + 1);
            return cursor.charFormat();
        };
        QTRY_VERIFY_WITH_TIMEOUT(highlighter->appliedRunCount() > 0, 60000);
        QVERIFY(!highlighter->isHighlighted());
        QVERIFY(formatAt(0).fontItalic());
        QTRY_VERIFY_WITH_TIMEOUT(highlighter->isHighlighted(), 60000);
        QVERIFY(whole && whole->runs.size() == 1 && whole->runs[0].color);
        const QColor string = *whole->runs[0].color;
        for (const int position : {0, int(headSize) / 2, int(headSize) - 1, int(headSize), int(shown.size()) - 2}) {
            const QTextCharFormat format = formatAt(position);
            QCOMPARE(format.foreground().color(), string);
            QVERIFY2(!format.fontItalic(), qPrintable(QString::number(position)));
        }
    }

    // The overlay made on the first open does not know the clip's body yet and starts with the
    // "Preview unavailable" one; when the code body replaces it, that view is hidden at once, not
    // drawn over the code until the event loop comes round to deleting it.
    void theFirstCodePreviewDrawsNoStaleUnavailableBody()
    {
        load({codeClip(1, QStringLiteral("def f(x):\n    return x\n"))});
        store().openPreview(idFor(1));
        QVERIFY(previewText() && previewText()->isVisible());
        QVERIFY(!isShown(QStringLiteral("clipboardPreviewUnavailable")));
        m_harness->settle();
        QTRY_VERIFY(!findNamed(m_view->rootObject(), QStringLiteral("clipboardPreviewUnavailable")));
    }

    // The preview's highlighting has a cache of its own: previews never push a card's entry
    // out, and a preview's answer is not announced to the cards.
    void previewHighlightsLeaveTheCardCacheAlone()
    {
        ClipboardHighlightService service;
        std::optional<ClipboardHighlightedCode> card;
        service.highlight(QStringLiteral("x = 1\n"), ClipboardCodeLanguage::Python, this, [&](auto result) { card = result; });
        QTRY_VERIFY_WITH_TIMEOUT(card.has_value(), 60000);
        QSignalSpy announced(&service, &ClipboardHighlightService::highlightReady);
        int answers = 0;
        for (int n = 0; n < ClipboardHighlightService::previewCacheLimit + 3; ++n)
            service.highlightForPreview(QStringLiteral("y = %1\n").arg(n).repeated(200), ClipboardCodeLanguage::Python, this,
                                        [&](auto result) { answers += result && result->text.size() > 600 ? 1 : 0; });
        QTRY_COMPARE_WITH_TIMEOUT(answers, ClipboardHighlightService::previewCacheLimit + 3, 60000);
        QCOMPARE(announced.count(), 0);
        QVERIFY(service.highlightedPreview(QStringLiteral("x = 1\n"), ClipboardCodeLanguage::Python).has_value());
    }

    // A long text goes into the preview a part per event-loop turn, each ending after a line
    // break, so opening it does not hold the island still while all of it is laid out; the
    // whole text is there in the end, and a shorter one opened meanwhile replaces it.
    void aLongTextPreviewIsLaidOutInParts()
    {
        QString longText;
        for (int n = 0; longText.size() < 300000; ++n)
            longText += QStringLiteral("line %1 of a long log, with some words after the number\n").arg(n);
        load({copiedText(1, QStringLiteral("short")), copiedText(2, longText), copiedText(3, QStringLiteral("after"))});
        store().openPreview(idFor(1));
        m_harness->settle();
        QTRY_VERIFY(previewDocument() && previewDocument()->toPlainText() == QStringLiteral("short"));
        QList<int> added;
        connect(previewDocument(), &QTextDocument::contentsChange, this, [&](int, int, int count) {
            if (count > 0)
                added.append(count);
        });

        store().openPreview(idFor(2));
        QTRY_VERIFY(previewDocument()->toPlainText() == longText);
        QVERIFY2(added.size() >= 300000 / 32768, qPrintable(QString::number(added.size())));
        for (int count : std::as_const(added))
            QVERIFY(count <= 32768);

        // Replaced before it is whole: only the new text stays.
        store().closePreview();
        store().openPreview(idFor(2));
        QTRY_VERIFY(previewDocument()->toPlainText().size() > 0);
        store().openPreview(idFor(3));
        QTRY_COMPARE(previewDocument()->toPlainText(), QStringLiteral("after"));
        QTest::qWait(100);
        QCOMPARE(previewDocument()->toPlainText(), QStringLiteral("after"));
    }

    // A text or source file shows its first part as UTF-8 (bad bytes as replacement characters),
    // read off the GUI thread; a long one ends in an ellipsis line. A name that is no regular
    // file shows the details view.
    void textFilesShowTheirStart()
    {
        const QString notes = m_dir.filePath(QStringLiteral("notes.txt"));
        QVERIFY(writeAll(notes, QByteArray("Gr\xc3\xbc\xc3\x9f", 6) + QByteArray("e\xff!\n")));
        const QString big = m_dir.filePath(QStringLiteral("one-line.log"));
        QVERIFY(writeAll(big, QByteArray(ClipboardPanelViewModel::previewFileTextLimit * 2, 'a')));
        const QString fifo = m_dir.filePath(QStringLiteral("pipe.txt"));
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        load({file(1, notes), file(2, big), file(3, fifo)});
        auto* model = m_view->rootObject()->findChild<ClipboardPanelViewModel*>();

        store().openPreview(idFor(1));
        m_harness->settle();
        QTRY_COMPARE(model->previewFileTextState(), QStringLiteral("ready"));
        QTRY_VERIFY(previewDocument() && previewDocument()->toPlainText() == QStringLiteral("Grüße\uFFFD!\n"));
        QVERIFY(previewText()->isVisible());

        store().openPreview(idFor(2));
        m_harness->settle();
        QTRY_VERIFY(previewDocument() && previewDocument()->toPlainText().endsWith(QStringLiteral("\n\u2026")));
        QCOMPARE(previewDocument()->toPlainText().size(), ClipboardPanelViewModel::previewFileTextLimit + 2);

        store().openPreview(idFor(3));
        m_harness->settle();
        QTRY_COMPARE(model->previewFileTextState(), QStringLiteral("unavailable"));
        QTRY_VERIFY(isShown(QStringLiteral("clipboardPreviewFileDetails")));
        QVERIFY(!previewText()->isVisible());
        QCOMPARE(model->previewFileName(), QStringLiteral("pipe.txt"));
    }

    // A text file's first bytes as text: bad bytes become replacement characters, a character
    // the bound cut in two is dropped (not shown as garbage), and a cut file ends in an ellipsis
    // line. The preview's highlighted part ends at a line end.
    void fileTextAndHighlightBounds_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("cut");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole UTF-8") << QByteArray("caf\xc3\xa9\n") << false << QStringLiteral("café\n");
        QTest::newRow("invalid byte") << QByteArray("a\xff"
                                                    "b")
                                      << false << QStringLiteral("a\uFFFDb");
        QTest::newRow("cut inside a character") << QByteArray("ab\xe2\x82") << true << QStringLiteral("ab\n\u2026");
        QTest::newRow("cut after a whole character") << QByteArray("ab\xe2\x82\xac") << true << QStringLiteral("ab\u20AC\n\u2026");
        QTest::newRow("cut at a line end") << QByteArray("line\n") << true << QStringLiteral("line\n\u2026");
        QTest::newRow("empty") << QByteArray() << false << QString();
    }
    void fileTextAndHighlightBounds()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, cut);
        QFETCH(QString, expected);
        QCOMPARE(ClipboardPanelViewModel::decodedFileText(bytes, cut), expected);
        QCOMPARE(ClipboardHighlightService::previewHighlightedPart(QStringLiteral("ab\ncd\nef"), 6), QStringLiteral("ab\ncd\n"));
        QCOMPARE(ClipboardHighlightService::previewHighlightedPart(QStringLiteral("abcdefgh"), 4), QStringLiteral("abcd"));
        QCOMPARE(ClipboardHighlightService::previewHighlightedPart(QStringLiteral("ab\ncd"), 64), QStringLiteral("ab\ncd"));
    }

    // A PDF's pages are made in the helper process as the list reaches them, the first for the
    // page count and a later one when scrolled to; a file that is no PDF shows the details view.
    void pdfPagesAreMadeInTheHelperAsTheyShow()
    {
        const QString pdf = m_dir.filePath(QStringLiteral("pages.pdf"));
        {
            QPdfWriter writer(pdf);
            writer.setPageSize(QPageSize(QPageSize::A4));
            QPainter painter(&writer);
            for (int page = 0; page < 6; ++page) {
                if (page > 0)
                    writer.newPage();
                painter.fillRect(QRect(0, 0, writer.width(), writer.height() / 4), page == 5 ? Qt::darkRed : Qt::darkBlue);
            }
        }
        const QString broken = m_dir.filePath(QStringLiteral("broken.pdf"));
        QVERIFY(writeAll(broken, QByteArray(4096, 'x')));
        load({file(1, pdf), file(2, broken)});
        HelperProcessFileThumbnailRenderer::Limits limits;
        limits.timeoutMs = 15000; // a sanitizer build's start-up
        HelperProcessFileThumbnailRenderer helper(QStringLiteral(KALVOR_THUMBNAILER), limits);

        store().openPreview(idFor(1));
        m_harness->settle();
        QTRY_VERIFY(m_view->rootObject()->findChild<ClipboardPreviewPdfDocument*>());
        QPointer<ClipboardPreviewPdfDocument> document = m_view->rootObject()->findChild<ClipboardPreviewPdfDocument*>();
        document->setRenderPage([&helper](const QString& path, int page, QSize box) { return helper.renderPdfPage(path, page, box); });
        QTRY_COMPARE_WITH_TIMEOUT(document->state(), QStringLiteral("ready"), 30000);
        QCOMPARE(document->pageCount(), 6);
        QVERIFY(std::abs(document->firstPageAspect() - 297.0 / 210.0) < 0.02);
        QTRY_VERIFY(isShown(QStringLiteral("clipboardPreviewPdfPages")));
        QVERIFY(document->pageImage(0).width() <= document->pixelWidth());
        QVERIFY(document->pageImage(5).isNull()); // not near the viewport: not made

        auto* pages = qobject_cast<QQuickItem*>(findNamed(m_view->rootObject(), QStringLiteral("clipboardPreviewPdfPages")));
        QMetaObject::invokeMethod(pages, "positionViewAtEnd");
        QTRY_VERIFY_WITH_TIMEOUT(!document->pageImage(5).isNull(), 30000);
        const QImage last = document->pageImage(5);
        const QColor band = last.pixelColor(last.width() / 2, last.height() / 8); // page six's band is red
        QVERIFY2(band.red() > 100 && band.blue() < 60, qPrintable(band.name()));
        QVERIFY(document->renderCount() < 6); // only pages near the viewport are made

        store().openPreview(idFor(2));
        m_harness->settle();
        QTRY_VERIFY(m_view->rootObject()->findChild<ClipboardPreviewPdfDocument*>());
        QPointer<ClipboardPreviewPdfDocument> second = m_view->rootObject()->findChild<ClipboardPreviewPdfDocument*>();
        second->setRenderPage([&helper](const QString& path, int page, QSize box) { return helper.renderPdfPage(path, page, box); });
        QTRY_COMPARE_WITH_TIMEOUT(second->state(), QStringLiteral("unavailable"), 30000);
        QTRY_VERIFY(isShown(QStringLiteral("clipboardPreviewFileDetails")));
        QVERIFY(!isShown(QStringLiteral("clipboardPreviewPdfPages")));
    }

    // The search key's request gives the search field the keyboard: letters typed next are the
    // query.
    // The strip lays out from the metrics of the pane it is given, each card padded 2 pt; a pane
    // offered too narrow lays out as the expanded island's.
    void theStripLaysOutFromThePanesMetrics()
    {
        load({copiedText(1), copiedText(2), copiedText(3), copiedText(4)});
        QQuickItem* strip = find(QStringLiteral("clipboardStrip"));
        QVERIFY(strip);
        QTRY_VERIFY(findNamed(m_view->rootObject(), QStringLiteral("clipboardItemCard")));
        QQuickItem* card = findNamed(m_view->rootObject(), QStringLiteral("clipboardItemCard"));
        const ClipboardCardMetrics wide = ClipboardCardMetrics::make(640, 260);
        QCOMPARE(strip->height(), wide.cardHeight + 2 * wide.scrollVerticalInset);
        QCOMPARE(card->width(), wide.cardWidth);
        QCOMPARE(card->height(), wide.cardHeight);
        QCOMPARE(card->parentItem()->width(), wide.cardWidth + 4);

        m_view->resize(520, 260);
        QTRY_COMPARE(card->width(), ClipboardCardMetrics::make(520, 260).cardWidth);
        m_view->resize(150, 260);
        QTRY_COMPARE(card->width(), ClipboardCardMetrics::standard().cardWidth);
    }

    // The tab's glass (its cards, the search row and the key strip) is painted while the tab is
    // made, before any frame: a tab made ahead while the island is closed opens without painting
    // it. The pane's width is this test's own, so its search row and key strip are looks no other
    // test has painted.
    void theGlassIsPaintedBeforeTheFirstFrame()
    {
        const int before = IslandGlassSurface::picturesPainted();
        load({copiedText(1), copiedText(2), copiedText(3)}, QSize(604, 260), false);
        if (QTest::currentTestFailed())
            return;
        // Painted with no frame drawn: the window is not even shown.
        QTRY_VERIFY(IslandGlassSurface::picturesPainted() >= before + 2);
        // The painters are done once the count holds still.
        int painted = IslandGlassSurface::picturesPainted();
        for (int quiet = 0; quiet < 3;) {
            QTest::qWait(100);
            const int now = IslandGlassSurface::picturesPainted();
            quiet = now == painted ? quiet + 1 : 0;
            painted = now;
        }
        bool drawn = false;
        connect(m_view.get(), &QQuickWindow::frameSwapped, this, [&] { drawn = true; });
        // Away from the pointer: a card under it would be drawn hovered, a look not made ahead.
        m_view->setPosition(0, 0);
        QCursor::setPos(m_view->screen()->geometry().bottomRight());
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        QTRY_VERIFY(drawn);
        QTRY_COMPARE(cardSlots().size(), 3);
        QCOMPARE(IslandGlassSurface::picturesPainted(), painted);
    }

    // A whole new list put in after the strip was scrolled to its end shows its selected first
    // card whole, not cut off at the left where the old scroll position left it.
    void aNewListAfterAScrolledOneShowsItsSelectionWhole()
    {
        QQuickItem* strip = loadNumberedTexts(20);
        QVERIFY(strip);
        store().moveSelection(19);
        QTRY_VERIFY(strip->property("contentX").toDouble() > 1000);

        QList<ClipboardItem> second;
        for (int n = 101; n <= 105; ++n)
            second.append(copiedText(n));
        store().replaceHistoryInMemory(second); // selects the new list's first clip
        QTRY_VERIFY2(strip->property("contentX").toDouble() <= strip->property("originX").toDouble() + 0.5,
                     qPrintable(QString::number(strip->property("contentX").toDouble())));
        QTest::qWait(50);
        QVERIFY(strip->property("contentX").toDouble() <= strip->property("originX").toDouble() + 0.5);
    }

    // A search shows the selection in the new list. Scrolled away by hand, the strip comes back
    // to its start when the selection moves to the first match, and the keys move on from there
    // (the clips that left before the cards on show moved the list's origin, not the cards); a
    // selection that stays listed past the second card is brought to the middle.
    void aSearchBringsTheSelectionIntoView()
    {
        QList<ClipboardItem> clips;
        for (int n = 1; n <= 30; ++n)
            clips.append(copiedText(n, n % 3 ? QStringLiteral("alpha %1").arg(n) : QStringLiteral("beta %1").arg(n)));
        load(clips);
        QQuickItem* strip = find(QStringLiteral("clipboardStrip"));
        QVERIFY(strip);
        QTRY_VERIFY(cardSlots().size() > 0);
        auto* model = m_view->rootObject()->findChild<ClipboardPanelViewModel*>();
        QVERIFY(model);
        const auto scrollTo = [&](double x) {
            strip->setProperty("contentX", x);
            QTRY_VERIFY(!store().isClipboardScrolling());
        };
        const auto atStart = [&] { return strip->property("contentX").toDouble() <= strip->property("originX").toDouble() + 0.5; };
        const auto selectedCardCentre = [&]() -> double {
            QQuickItem* slot = store().selectedItemID() ? slotShowing(*store().selectedItemID()) : nullptr;
            return slot && slot->isVisible() ? slot->mapToItem(strip, QPointF(slot->width() / 2, 0)).x() : -1;
        };

        model->select(store().filteredItemAt(0)->id); // "beta 30", the newest
        scrollTo(strip->property("contentWidth").toDouble() - strip->width());
        model->setSearchQuery(QStringLiteral("alpha"));
        QTRY_COMPARE(store().listModel()->count(), 20);
        QCOMPARE(store().selectedItemID(), store().filteredItemAt(0)->id);
        QTRY_VERIFY(atStart());
        QVERIFY(!model->selectionScrollAwaitsRows());
        QVERIFY(!store().shouldScrollToSelection());

        for (int press = 0; press < 40 && store().selectedVisibleIndex() < 12; ++press) {
            model->moveSelection(1);
            QTest::qWait(20);
        }
        QCOMPARE(store().selectedVisibleIndex(), std::optional<qsizetype>(12));
        QTRY_VERIFY(!store().isClipboardScrolling());
        scrollTo(strip->property("originX").toDouble());
        model->setSearchQuery(QStringLiteral("alph")); // the same clips: the selection stays
        QTRY_VERIFY(!model->selectionScrollAwaitsRows());
        QCOMPARE(store().selectedVisibleIndex(), std::optional<qsizetype>(12));
        QTRY_VERIFY(std::abs(selectedCardCentre() - strip->width() / 2) < 2);
    }

    // A key that moves the selection off screen scrolls the strip; once the card is in view the
    // store hears that its selection scroll ended, so the strip no longer counts as scrolling
    // and the cards' thumbnail work goes on. The same when a key first brings back a selection
    // the user scrolled away from.
    void aSelectionScrollEndsOnceTheCardIsInView()
    {
        QQuickItem* strip = loadNumberedTexts(20);
        QVERIFY(strip);
        auto* model = panelModel();
        QSignalSpy scrolling(&store(), &ClipboardStore::isClipboardScrollingChanged);
        for (int press = 0; press < 5; ++press) {
            model->moveSelection(1);
            QTest::qWait(20);
        }
        QTRY_VERIFY(strip->property("contentX").toDouble() > 100);
        QVERIFY(!scrolling.isEmpty());
        QTRY_VERIFY(!store().isClipboardScrolling());
        QVERIFY(!store().isProgrammaticSelectionScroll());

        // Scrolled away by hand, then a key: the selection comes back into view first.
        strip->setProperty("contentX", strip->property("contentWidth").toDouble() - strip->width());
        QTRY_VERIFY(!store().isClipboardScrolling());
        scrolling.clear();
        model->moveSelection(1);
        QTRY_VERIFY(!scrolling.isEmpty());
        QTRY_VERIFY(!store().isClipboardScrolling());
        QVERIFY(!store().isProgrammaticSelectionScroll());
    }

    // A pin moves the selected card among the pinned ones at the front of the strip: the strip
    // goes after it, to its start for the first two places and to the middle beyond them.
    void aPinnedCardIsFollowedIntoView()
    {
        QQuickItem* strip = loadNumberedTexts(20);
        QVERIFY(strip);
        auto* model = panelModel();
        QVERIFY(model);
        const auto selectedCardLeft = [&]() -> double {
            QQuickItem* slot = store().selectedItemID() ? slotShowing(*store().selectedItemID()) : nullptr;
            return slot && slot->isVisible() ? slot->mapToItem(strip, QPointF(0, 0)).x() : -1e9;
        };
        const double cardWidth = cardSlots().first()->width();
        const auto selectedCardWhollyShown = [&] {
            const double left = selectedCardLeft();
            return left >= -0.5 && left + cardWidth <= strip->width() + 0.5;
        };
        const auto atStart = [&] { return strip->property("contentX").toDouble() <= strip->property("originX").toDouble() + 0.5; };
        const QUuid oldest = store().filteredItemAt(19)->id;

        model->select(oldest);
        QTRY_VERIFY(strip->property("contentX").toDouble() > 1000);
        QTRY_VERIFY(!store().isClipboardScrolling());
        model->togglePinned(oldest); // to the first place
        QCOMPARE(store().selectedVisibleIndex(), std::optional<qsizetype>(0));
        QTRY_VERIFY(atStart());
        QVERIFY(selectedCardWhollyShown());

        model->togglePinned(oldest); // and back to the end
        QCOMPARE(store().selectedVisibleIndex(), std::optional<qsizetype>(19));
        QTRY_VERIFY(selectedCardWhollyShown());

        // Two newer clips pinned ahead of it: pinned again, it is the third card, in the middle.
        model->togglePinned(store().filteredItemAt(0)->id);
        model->togglePinned(store().filteredItemAt(1)->id);
        QTRY_VERIFY(!store().isClipboardScrolling());
        QTRY_VERIFY(selectedCardWhollyShown());
        model->togglePinned(oldest);
        QCOMPARE(store().selectedVisibleIndex(), std::optional<qsizetype>(2));
        QTRY_VERIFY(std::abs(selectedCardLeft() + cardWidth / 2 - strip->width() / 2) < 2);
        QVERIFY(!model->selectionScrollAwaitsRows());
        QVERIFY(!store().shouldScrollToSelection());
    }

    // A new thumbnail announced for one clip re-reads that clip's card alone; an announcement
    // without an id, or for a clip not shown, changes no card.
    void aThumbnailAnnouncementRereadsOneCard()
    {
        load({copiedText(1), copiedText(2), copiedText(3)});
        QTRY_COMPARE(cardSlots().size(), 3);
        const QList<QQuickItem*> shown = cardSlots();
        const QUuid target = shown.at(1)->property("clipId").value<QUuid>();
        QVERIFY(!target.isNull());
        emit store().cardThumbnailDidUpdate(target);
        emit store().cardThumbnailDidUpdate(QUuid());
        emit store().cardThumbnailDidUpdate(QUuid::createUuid());
        QTRY_COMPARE(shown.at(1)->property("thumbnailRefreshToken").toInt(), 1);
        for (QQuickItem* slot : shown) {
            const bool isTarget = slot->property("clipId").value<QUuid>() == target;
            QCOMPARE(slot->property("thumbnailRefreshToken").toInt(), isTarget ? 1 : 0);
        }
    }

    // The hover fixture shows one card as under the pointer, and clearing it leaves none so.
    void aSimulatedHoverShowsOnItsCardAlone()
    {
        load({copiedText(1), copiedText(2), copiedText(3)});
        QTRY_COMPARE(cardSlots().size(), 3);
        const QList<QQuickItem*> shown = cardSlots();
        const QUuid target = shown.at(1)->property("clipId").value<QUuid>();
        const auto hovered = [](QQuickItem* slot) {
            auto* card = slot->findChild<QQuickItem*>(QStringLiteral("clipboardItemCard"));
            return card && card->property("isHovered").toBool();
        };
        // The pointer rests beside the cards: only the simulated hover may show.
        QTest::mouseMove(m_view.get(), QPoint(1, 1));
        store().setRegressionPointerHoverItemID(target);
        for (QQuickItem* slot : shown)
            QCOMPARE(hovered(slot), slot == shown.at(1));
        store().setRegressionPointerHoverItemID(std::nullopt);
        for (QQuickItem* slot : shown)
            QVERIFY(!hovered(slot));
    }

    // The key strip names the configured delete key and, when narrow, shortens "Press" before any
    // command. Under the preview it fades with the search row, while the strip of cards stays
    // drawn and takes nothing.
    void theKeyStripAndTheChromeUnderThePreview()
    {
        load({copiedText(1), copiedText(2)});
        QQuickItem* keys = find(QStringLiteral("clipboardCommandStrip"));
        QVERIFY(keys);
        QCOMPARE(keys->property("deleteKey").toString(), QStringLiteral("⌫"));
        QQuickItem* press = findNamed(keys, QStringLiteral("clipboardCommandStripPress"));
        QQuickItem* commands = findNamed(keys, QStringLiteral("clipboardCommandStripCommands"));
        QVERIFY(press && commands);
        const double pressWidth = press->implicitWidth();
        QCOMPARE(press->width(), pressWidth);
        const double commandsWidth = commands->width();
        m_view->resize(int(20 + commandsWidth + 6 + pressWidth / 2), 260);
        QTRY_VERIFY(press->width() < pressWidth);
        QVERIFY(press->width() > 0);
        QCOMPARE(commands->width(), commandsWidth);
        m_view->resize(640, 260);

        QQuickItem* strip = find(QStringLiteral("clipboardStrip"));
        store().openPreview(store().filteredItemAt(0)->id);
        QTRY_COMPARE(keys->opacity(), 0.0);
        QVERIFY(!strip->isEnabled());
        QCOMPARE(strip->opacity(), 1.0);
        store().closePreview();
        QTRY_COMPARE(keys->opacity(), 1.0);
        QVERIFY(strip->isEnabled());

        // Another delete key chosen in Settings remakes the commands without a complaint.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".+")));
        keys->setProperty("deleteKey", QStringLiteral("⌦"));
        QCOMPARE(keys->property("deleteKeyName").toString(), QStringLiteral("⌦"));
        QTest::qWait(50);
    }

    // The preview overlay is not made with the tab: a preview opened at once gets it there and
    // then, one opened later finds its type already loaded; either way it is made once.
    void thePreviewOverlayIsMadeOnTheFirstOpen_data()
    {
        QTest::addColumn<int>("waitBeforeOpening");
        QTest::newRow("at once") << 0;
        QTest::newRow("after the strip has drawn") << 800;
    }
    void thePreviewOverlayIsMadeOnTheFirstOpen()
    {
        QFETCH(int, waitBeforeOpening);
        load({copiedText(1), copiedText(2)});
        if (waitBeforeOpening > 0)
            QTest::qWait(waitBeforeOpening);
        QVERIFY(!previewText());
        store().openPreview(store().filteredItemAt(0)->id);
        QQuickItem* text = previewText();
        QVERIFY(text);
        QTRY_VERIFY(text->isVisible());
        store().closePreview();
        QTRY_VERIFY(!text->isVisible());
        store().openPreview(store().filteredItemAt(1)->id);
        QCOMPARE(previewText(), text);
    }

    // The tooltip `owner` made for itself, once it has made one (on its first hover).
    static QObject* toolTipOf(QQuickItem* owner)
    {
        for (QObject* child : owner->findChildren<QObject*>()) {
            if (child->inherits("QQuickToolTip"))
                return child;
        }
        return nullptr;
    }

    // The card's control whose tooltip reads `text`, once it shows (the controls show on hover).
    static QQuickItem* visibleCardControl(QQuickItem* card, const QString& text)
    {
        QList<QQuickItem*> found;
        collectToolTipOwners(card, found);
        for (QQuickItem* item : found) {
            if (item->property("toolTipText").toString() == text && item->isVisible())
                return item;
        }
        return nullptr;
    }

    // A click on a card's delete or pin control is that control's alone: the card under it does
    // not copy the clip as well (a copy would close the island and take its undo toast away).
    void aCardControlClickDoesNotCopyTheCard_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("delete") << QStringLiteral("Delete");
        QTest::newRow("pin") << QStringLiteral("Pin");
        QTest::newRow("preview chip") << QStringLiteral("Preview");
    }
    void aCardControlClickDoesNotCopyTheCard()
    {
        QFETCH(QString, control);
        load({copiedText(1), copiedText(2)});
        QTRY_COMPARE(cardSlots().size(), 2);
        QQuickItem* card = cardSlots().first()->findChild<QQuickItem*>(QStringLiteral("clipboardItemCard"));
        QVERIFY(card);
        const QUuid clip = card->property("clipId").value<QUuid>();
        auto* model = m_view->rootObject()->findChild<ClipboardPanelViewModel*>();
        QVERIFY(model);
        hoverCard(card);
        QTRY_VERIFY(card->property("isHovered").toBool());
        QQuickItem* button = nullptr;
        QTRY_VERIFY((button = visibleCardControl(card, control)));
        const QPoint point = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
        QTest::mouseMove(m_view.get(), point);
        QSignalSpy copies(model, &ClipboardPanelViewModel::copied);
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, point);
        if (control == QStringLiteral("Preview")) {
            QTRY_VERIFY(model->isPreviewOpen());
            QCOMPARE(store().previewOverlayItem()->id, clip);
        } else if (control == QStringLiteral("Delete")) {
            QTRY_VERIFY(!model->deletingKey().isEmpty());
            // The delete plays the dust effect over the card.
            QTRY_VERIFY(findNamed(card, QStringLiteral("clipboardCardDust")));
        } else {
            QTRY_VERIFY(store().resolvedItem(clip) && store().resolvedItem(clip)->isPinned);
        }
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);
        QCOMPARE(copies.size(), 0);
    }

    // A card's footer lies on the scrim its clip calls for, its rows at the card's bottom: text on
    // the standard scrim, a picture on the enhanced one, a document file with its name on the
    // document one, which takes the footer's whole height. The badge names the card's shortcut and
    // widens to fit it; the source icon is the clip's own, else the dashed outline.
    void theFooterFollowsTheClip()
    {
        const QString notes = m_dir.filePath(QStringLiteral("notes.txt"));
        QFile text(notes);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("minutes of the meeting\n");
        text.close();
        ClipboardItem document = file(1, notes);
        document.thumbnailData = pngOf(QSize(120, 160), Qt::darkCyan);
        document.thumbnailUTI = QStringLiteral("public.png");
        document.sourceAppName = QStringLiteral("Editor");
        document.sourceIconData = pngOf(QSize(32, 32), Qt::green);
        ClipboardItem picture = image(2, QSize(200, 150));
        picture.sourceIconData.reset();
        ClipboardItem words = copiedText(3);
        words.sourceAppName = QStringLiteral("Terminal");
        words.sourceIconData.reset();
        load({document, picture, words});
        QTRY_COMPARE(cardSlots().size(), 3);

        // scrim height (top padding, rows and padding), a file name row, the clip's own icon
        const QHash<QUuid, std::tuple<double, bool, bool>> expected{
            {idFor(1), {38 + 16 + 5 + 14 + 5 + 32 + 10, true, true}},
            {idFor(2), {30 + 16 + 5 + 5 + 32 + 10, false, false}},
            {idFor(3), {18 + 16 + 5 + 5 + 32 + 10, false, false}},
        };
        for (QQuickItem* slot : cardSlots()) {
            const QUuid id = slot->property("clipId").value<QUuid>();
            QVERIFY(expected.contains(id));
            const auto [scrimHeight, named, ownIcon] = expected.value(id);
            QQuickItem* footer = findNamed(slot, QStringLiteral("clipboardCardFooter"));
            QVERIFY(footer);
            QCOMPARE(footer->height(), 120.0);
            QTRY_COMPARE(findNamed(footer, QStringLiteral("clipboardCardFooterScrim"))->height(), scrimHeight);
            QCOMPARE(findNamed(footer, QStringLiteral("clipboardCardFilename"))->isVisible(), named);
            QTRY_COMPARE(findNamed(footer, QStringLiteral("clipboardCardSourceIcon"))->property("hasImage").toBool(), ownIcon);
            QQuickItem* badge = findNamed(footer, QStringLiteral("clipboardCardQuickCopyBadge"));
            QVERIFY(badge->isVisible());
            QVERIFY(badge->width() > badge->height());
        }
    }

    // A card's body is made from its preview value alone: hovering, selecting and receding cards
    // neither make their text, code or picture again nor lay it out again.
    void hoverAndSelectionLeaveTheCardBodiesAlone()
    {
        load({copiedText(1, QStringLiteral("a note to keep")), codeClip(2, QStringLiteral("def f():\n    return 1\n")), image(3, QSize(200, 150))});
        QTRY_COMPARE(cardSlots().size(), 3);
        auto* model = m_view->rootObject()->findChild<ClipboardPanelViewModel*>();
        QVERIFY(model);
        const QStringList bodies{QStringLiteral("clipboardCardText"), QStringLiteral("clipboardCardCode"), QStringLiteral("clipboardCardPicture")};
        QList<QPointer<QQuickItem>> made;
        for (const QString& name : bodies) {
            QQuickItem* body = nullptr;
            QTRY_VERIFY((body = findNamed(m_view->rootObject(), name)) && body->isVisible());
            made.append(body);
        }
        // Once the code's colours have come, nothing else is on its way.
        QTRY_VERIFY_WITH_TIMEOUT(made.at(1)->property("isHighlighted").toBool(), 60000);
        m_harness->settle();
        QList<std::shared_ptr<QSignalSpy>> changes;
        changes.append(std::make_shared<QSignalSpy>(made.at(0), SIGNAL(textChanged())));
        changes.append(std::make_shared<QSignalSpy>(made.at(0), SIGNAL(contentSizeChanged())));
        changes.append(std::make_shared<QSignalSpy>(made.at(1), SIGNAL(codeChanged())));
        changes.append(std::make_shared<QSignalSpy>(made.at(2), SIGNAL(hasImageChanged())));
        for (QQuickItem* slot : cardSlots()) {
            auto* value = slot->findChild<ClipboardCardMediaPreviewModel*>();
            QVERIFY(value);
            changes.append(std::make_shared<QSignalSpy>(value, &ClipboardCardMediaPreviewModel::previewChanged));
        }
        for (QQuickItem* slot : cardSlots()) {
            QQuickItem* card = slot->findChild<QQuickItem*>(QStringLiteral("clipboardItemCard"));
            hoverCard(card);
            QTRY_VERIFY(card->property("isHovered").toBool());
            model->moveSelection(1);
        }
        QTest::mouseMove(m_view.get(), QPoint(1, 1));
        QTest::qWait(100);
        for (int i = 0; i < bodies.size(); ++i)
            QCOMPARE(findNamed(m_view->rootObject(), bodies.at(i)), made.at(i).data());
        for (const auto& spy : changes)
            QCOMPARE(spy->size(), 0);
    }

    // While the strip scrolls, the pointer's hover does not count: the cards passing under a
    // resting pointer do not light up one after another. Once the strip is still, the card under
    // the pointer shows its hover again. Pictures are drawn unsmoothed while the strip moves.
    void aCardUnderThePointerIsNotHoveredWhileTheStripScrolls()
    {
        QList<ClipboardItem> clips;
        for (int n = 1; n <= 12; ++n)
            clips.append(copiedText(n));
        clips.append(image(13, QSize(200, 150)));
        load(clips);
        QQuickItem* picture = nullptr;
        QTRY_VERIFY((picture = findNamed(m_view->rootObject(), QStringLiteral("clipboardCardPicture"))));
        QVERIFY(picture->smooth());
        QTRY_VERIFY(cardSlots().size() > 2);
        QQuickItem* strip = find(QStringLiteral("clipboardStrip"));
        QVERIFY(strip);
        QQuickItem* card = cardSlots().first()->findChild<QQuickItem*>(QStringLiteral("clipboardItemCard"));
        QVERIFY(card);
        hoverCard(card);
        QTRY_VERIFY(card->property("isHovered").toBool());

        // A few pixels at a time, as a wheel moves it: the card stays under the pointer.
        const double start = strip->property("contentX").toDouble();
        for (int step = 1; step <= 4; ++step) {
            strip->setProperty("contentX", start + 4 * step);
            QVERIFY(store().isClipboardScrolling());
            QVERIFY(!card->property("isHovered").toBool());
            QVERIFY(!picture->smooth());
            QTest::qWait(30);
        }
        QTRY_VERIFY(!store().isClipboardScrolling());
        QTRY_VERIFY(card->property("isHovered").toBool());
        QVERIFY(picture->smooth());
    }

    // While the strip scrolls, the cards may be drawn as pictures that move with it. A scrolling
    // strip drawn so looks as one drawn card by card: the hero's glow and larger scale, the
    // receded cards, the picture and the texts are all inside the pictures.
    void cardsDrawnAsPicturesLookAsCardsDrawnDirectly()
    {
        QList<ClipboardItem> clips;
        clips.append(copiedText(1));
        clips.append(image(2, QSize(200, 150)));
        for (int n = 3; n <= 8; ++n)
            clips.append(copiedText(n));
        load(clips);
        auto* model = m_view->rootObject()->findChild<ClipboardPanelViewModel*>();
        QVERIFY(model);
        auto* panel = findNamed(m_view->rootObject(), QStringLiteral("clipboardPanel"));
        QVERIFY(panel);
        QTRY_VERIFY(cardSlots().size() >= 4);
        QTest::mouseMove(m_view.get(), QPoint(1, 1));
        // The picture card is the hero: it glows and stands larger than the receded cards beside it.
        const QUuid hero = idFor(2);
        QVERIFY(store().filteredItemAt(0)->id != hero);
        model->select(hero);
        QQuickItem* heroSlot = slotShowing(hero);
        QVERIFY(heroSlot);
        QQuickItem* heroCard = heroSlot->findChild<QQuickItem*>(QStringLiteral("clipboardItemCard"));
        QTRY_COMPARE(heroCard->scale(), 1.028);
        QTRY_VERIFY(findNamed(heroCard, QStringLiteral("clipboardCardPicture")));
        QTest::qWait(300);

        store().beginClipboardScrolling();
        const auto layerOf = [](QQuickItem* slot) {
            return slot->findChild<QQuickItem*>(QStringLiteral("clipboardItemCardSurface"))->property("layer").value<QObject*>();
        };
        panel->setProperty("drawsCardsAsPicturesWhileScrolling", false);
        QTRY_VERIFY(!layerOf(heroSlot)->property("enabled").toBool());
        const QImage direct = m_view->grabWindow().convertToFormat(QImage::Format_ARGB32);
        panel->setProperty("drawsCardsAsPicturesWhileScrolling", true);
        for (QQuickItem* slot : cardSlots())
            QTRY_VERIFY(layerOf(slot)->property("enabled").toBool());
        QTest::qWait(200);
        const QImage pictures = m_view->grabWindow().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(pictures.size(), direct.size());
        // Texts and edges may land a shade apart; a cut glow or a shifted card differs by far more.
        int differing = 0;
        int worst = 0;
        for (int y = 0; y < direct.height(); ++y) {
            for (int x = 0; x < direct.width(); ++x) {
                const QRgb a = direct.pixel(x, y);
                const QRgb b = pictures.pixel(x, y);
                const int delta = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
                worst = std::max(worst, delta);
                if (delta > 24)
                    ++differing;
            }
        }
        QVERIFY2(differing <= direct.width() * direct.height() / 1000,
                 qPrintable(QStringLiteral("%1 pixels differ, by up to %2").arg(differing).arg(worst)));

        // Still again, the cards are drawn as they are and take the pointer's hover.
        store().endClipboardScrolling();
        for (QQuickItem* slot : cardSlots())
            QTRY_VERIFY(!layerOf(slot)->property("enabled").toBool());
        hoverCard(heroCard);
        QTRY_VERIFY(heroCard->property("isHovered").toBool());
    }

    // The selected card is the strip's hero: above its neighbours, larger, the others receded. A
    // change of selection clears the hover of the card under the pointer, and it stays cleared
    // until the pointer leaves the card and enters it again.
    void theSpotlightFollowsTheSelectionAndASelectionChangeClearsTheHover()
    {
        load({copiedText(1), copiedText(2), copiedText(3)});
        QTRY_COMPARE(cardSlots().size(), 3);
        auto* model = m_view->rootObject()->findChild<ClipboardPanelViewModel*>();
        QVERIFY(model);
        const auto slotOf = [this](qsizetype position) { return slotShowing(store().filteredItemAt(position)->id); };
        const auto cardOf = [&](qsizetype position) {
            return slotOf(position)->findChild<QQuickItem*>(QStringLiteral("clipboardItemCard"));
        };
        // The outline's gradient border is made for the selected card alone.
        const auto ringBorders = [](QQuickItem* card) {
            QList<QQuickItem*> found;
            collectNamed(card, QStringLiteral("clipboardCardRingBorder"), found);
            return std::count_if(found.cbegin(), found.cend(), [](QQuickItem* border) { return border->isVisible(); });
        };
        QTest::mouseMove(m_view.get(), QPoint(1, 1));
        model->select(store().filteredItemAt(1)->id);
        QTRY_VERIFY(cardOf(1)->property("isSelected").toBool());
        QCOMPARE(slotOf(1)->z(), 1.0);
        QTRY_COMPARE(ringBorders(cardOf(1)), 1);
        QTRY_COMPARE(ringBorders(cardOf(0)) + ringBorders(cardOf(2)), 0);
        QTRY_COMPARE(cardOf(1)->scale(), 1.028);
        for (qsizetype other : {0, 2}) {
            QVERIFY(cardOf(other)->property("isReceded").toBool());
            QTRY_COMPARE(cardOf(other)->opacity(), 0.64);
            QCOMPARE(slotOf(other)->z(), 0.0);
        }

        hoverCard(cardOf(1));
        QTRY_VERIFY(cardOf(1)->property("isHovered").toBool());
        QTRY_COMPARE(cardOf(1)->scale(), 1.028 * 1.006);
        model->select(store().filteredItemAt(0)->id);
        QTRY_VERIFY(cardOf(1)->property("isReceded").toBool());
        QVERIFY(!cardOf(1)->property("isHovered").toBool());
        QTRY_COMPARE(cardOf(1)->opacity(), 0.64);
        QTRY_COMPARE(cardOf(1)->scale(), 0.968);
        // The pointer still rests on it, moving a little: no new entry, no hover.
        const QPointF centre = cardOf(1)->mapToScene(QPointF(cardOf(1)->width() / 2, cardOf(1)->height() / 2));
        QTest::mouseMove(m_view.get(), (centre + QPointF(3, 2)).toPoint());
        QTest::qWait(100);
        QVERIFY(!cardOf(1)->property("isHovered").toBool());
        hoverCard(cardOf(1));
        QTRY_VERIFY(cardOf(1)->property("isHovered").toBool());
        QTRY_COMPARE(cardOf(1)->opacity(), 1.0);
        QTRY_COMPARE(cardOf(1)->scale(), 1.014);
    }

    // A search hands the cards of the clips it hides to the clips it brings into view. Such a card
    // shows its new clip's spotlight at once: it does not spring from the hero it was.
    void aCardHandedToAnotherClipTakesItsLookAtOnce()
    {
        ClipboardPanelViewModel* model = loadAlphasAndBetas();
        QVERIFY(model);
        QTRY_VERIFY(cardSlots().size() >= 4);
        // The first card (an alpha clip) is the hero; every other card recedes.
        QTest::mouseMove(m_view.get(), QPoint(1, 1));
        const QUuid hero = store().filteredItemAt(0)->id;
        QVERIFY(store().filteredItemAt(0)->preview->startsWith(QStringLiteral("alpha")));
        model->select(hero);
        QHash<QQuickItem*, QUuid> shown;
        for (QQuickItem* slot : cardSlots())
            shown.insert(slot, slot->property("clipId").value<QUuid>());
        QQuickItem* heroSlot = slotShowing(hero);
        QVERIFY(heroSlot);
        QQuickItem* heroCard = heroSlot->findChild<QQuickItem*>(QStringLiteral("clipboardItemCard"));
        QTRY_COMPARE(heroCard->scale(), 1.028);

        model->setSearchQuery(QStringLiteral("beta"));
        QTRY_COMPARE(store().filteredCount(), qsizetype(6));
        // Every card on show holds a beta clip.
        QSet<QUuid> found;
        for (const ClipboardItem& item : store().filteredItems())
            found.insert(item.id);
        QTRY_VERIFY(std::ranges::all_of(cardSlots(), [&found](QQuickItem* slot) {
            return !slot->isVisible() || found.contains(slot->property("clipId").value<QUuid>());
        }));
        QList<QQuickItem*> handedOver;
        for (QQuickItem* slot : cardSlots()) {
            if (slot->isVisible() && shown.contains(slot) && shown.value(slot) != slot->property("clipId").value<QUuid>())
                handedOver.append(slot->findChild<QQuickItem*>(QStringLiteral("clipboardItemCard")));
        }
        QVERIFY(!handedOver.isEmpty());
        QList<std::pair<double, double>> first;
        for (QQuickItem* card : handedOver)
            first.append({card->scale(), card->opacity()});
        QTest::qWait(600); // past the spotlight's spring
        for (qsizetype i = 0; i < handedOver.size(); ++i) {
            QCOMPARE(handedOver.at(i)->scale(), first.at(i).first);
            QCOMPARE(handedOver.at(i)->opacity(), first.at(i).second);
        }
    }

    // A search that swaps every clip on show hands the cards to the clips that come in: the
    // strip makes no new card.
    void aSearchThatSwapsEveryClipKeepsTheCards()
    {
        ClipboardPanelViewModel* model = loadAlphasAndBetas();
        QVERIFY(model);
        // The cards in the strip (a card waiting in the strip's pool shows nothing).
        const auto visibleSlots = [this] {
            QList<QQuickItem*> shown;
            for (QQuickItem* slot : cardSlots()) {
                if (slot->isVisible() && !slot->property("isPooled").toBool())
                    shown.append(slot);
            }
            return shown;
        };
        const auto showsTheList = [&] {
            const QList<QQuickItem*> shown = visibleSlots();
            return shown.size() >= 4 && std::ranges::all_of(shown, [this](QQuickItem* slot) {
                       return store().visibleIndex(slot->property("clipId").value<QUuid>()).has_value();
                   });
        };
        QQuickItem* strip = findNamed(m_view->rootObject(), QStringLiteral("clipboardStrip"));
        QVERIFY(strip);
        // Each query's list shares no clip with the one before.
        const QStringList queries{QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("alpha")};
        for (const QString& query : queries) {
            model->setSearchQuery(query);
            QTRY_COMPARE(store().listModel()->count(), int(store().filteredCount()));
            QTRY_VERIFY(showsTheList());
            if (query == queries.first()) {
                // The cards on show from here on, with the strip a little past its start.
                for (QQuickItem* slot : cardSlots())
                    slot->setProperty("madeBeforeTheSwap", true);
                strip->setProperty("contentX", 6.0);
                continue;
            }
            for (QQuickItem* slot : visibleSlots())
                QVERIFY2(slot->property("madeBeforeTheSwap").toBool(), qPrintable(QStringLiteral("a new card for \"%1\"").arg(query)));
            // The selection moved to the new list's first clip, and the strip to its start.
            QVERIFY(strip->property("contentX").toDouble() <= strip->property("originX").toDouble() + 0.5);
        }
    }

    // A card's controls explain themselves when the pointer rests on them: the tooltip is made
    // from its own file on the first hover.
    void aCardButtonShowsItsToolTip()
    {
        load({copiedText(1)});
        QTRY_COMPARE(cardSlots().size(), 1);
        QQuickItem* card = cardSlots().first()->findChild<QQuickItem*>(QStringLiteral("clipboardItemCard"));
        QVERIFY(card);
        hoverCard(card);
        QTRY_VERIFY(card->property("isHovered").toBool());
        QQuickItem* button = nullptr;
        QTRY_VERIFY((button = visibleCardControl(card, QStringLiteral("Delete"))));
        QTest::mouseMove(m_view.get(), button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
        QObject* tip = nullptr;
        QTRY_VERIFY((tip = toolTipOf(button)));
        QCOMPARE(tip->property("text").toString(), QStringLiteral("Delete"));
        QTRY_VERIFY(tip->property("visible").toBool());
    }

    // A tooltip under the preview goes with the strip it belongs to: the pointer resting on a
    // card's source icon when the preview opens leaves no "Source app" over the preview.
    void aCardToolTipHidesUnderThePreview()
    {
        load({copiedText(1), copiedText(2)});
        QTRY_COMPARE(cardSlots().size(), 2);
        QQuickItem* icon = findNamed(cardSlots().first(), QStringLiteral("clipboardCardSourceIcon"));
        QVERIFY(icon);
        QTest::mouseMove(m_view.get(), QPoint(1, 1));
        QTest::mouseMove(m_view.get(), icon->mapToScene(QPointF(icon->width() / 2, icon->height() / 2)).toPoint());
        QObject* tip = nullptr;
        QTRY_VERIFY((tip = toolTipOf(icon)));
        QTRY_VERIFY(tip->property("visible").toBool());
        store().openPreview(store().filteredItemAt(1)->id);
        QTRY_VERIFY(!find(QStringLiteral("clipboardStrip"))->isEnabled());
        QVERIFY(!tip->property("visible").toBool());
        store().closePreview();
        QTRY_VERIFY(tip->property("visible").toBool());
    }

    // The body follows the clip's presentation: a title holding markup shows as written, a link
    // shows its card, a clip with nothing to show says so. The overlay made at the first open is
    // the one every later open shows again.
    void theBodyFollowsThePresentationAndTheOverlayIsKept()
    {
        ClipboardItem markup = copiedText(1, QStringLiteral("<b>bold</b> <img src=\"http://127.0.0.1:9/x.png\">"));
        ClipboardItem link = copiedText(2, QStringLiteral("https://example.org/a"));
        link.kind = ClipboardItem::Kind::Link;
        link.subtitle = QStringLiteral("Example page");
        ClipboardItem nothing = image(3);
        nothing.thumbnailData.reset();
        nothing.pasteboardRepresentation.reset();
        load({markup, link, nothing});

        store().openPreview(idFor(1));
        m_harness->settle();
        QTRY_VERIFY(previewDocument() && previewDocument()->toPlainText() == *markup.preview);
        QVERIFY(previewText()->isVisible());
        QPointer<QQuickItem> overlay = find(QStringLiteral("clipboardPreviewImageArea"));
        QVERIFY(overlay);
        store().closePreview();
        m_harness->settle();
        QTRY_VERIFY(!previewText()->isVisible());

        store().openPreview(idFor(2));
        m_harness->settle();
        QTRY_VERIFY(isShown(QStringLiteral("clipboardPreviewLink")));
        QCOMPARE(findNamed(m_view->rootObject(), QStringLiteral("clipboardPreviewLinkText"))->property("text").toString(),
                 QStringLiteral("https://example.org/a"));
        QVERIFY(!previewText()->isVisible());
        QCOMPARE(find(QStringLiteral("clipboardPreviewImageArea")), overlay.data()); // the same overlay, shown again

        store().openPreview(idFor(3));
        m_harness->settle();
        QTRY_VERIFY(isShown(QStringLiteral("clipboardPreviewUnavailable")));
        QTRY_VERIFY(!isShown(QStringLiteral("clipboardPreviewLink")));
    }

    void aSearchRequestFocusesTheSearchField()
    {
        load({copiedText(1), copiedText(2)});
        m_view->requestActivate();
        QTRY_VERIFY(m_view->isActive());
        store().requestSearchFocus();
        QTRY_VERIFY(store().isSearchFocused());
        QTRY_VERIFY(find(QStringLiteral("clipboardSearchField"))->property("editor").value<QQuickItem*>()->hasActiveFocus());
        for (char letter : {'t', 'l', 'c'})
            QTest::keyClick(m_view.get(), letter);
        QTRY_COMPARE(store().searchQuery(), QStringLiteral("tlc"));
    }

    // A double click zooms the preview image; the wheel then pans it and is taken. At rest the
    // wheel passes on, and the strip under the overlay never moves.
    void thePreviewImageZoomsAndPans()
    {
        QList<ClipboardItem> clips;
        for (int n = 1; n <= 12; ++n)
            clips.append(n == 12 ? image(n, QSize(400, 300)) : copiedText(n));
        load(clips);
        auto* strip = qobject_cast<QQuickItem*>(find(QStringLiteral("clipboardStrip")));
        QVERIFY(strip);
        store().openPreview(idFor(12));
        m_harness->settle();
        QTRY_VERIFY(find(QStringLiteral("clipboardPreviewImageArea")) && find(QStringLiteral("clipboardPreviewImageArea"))->isVisible());
        QQuickItem* area = find(QStringLiteral("clipboardPreviewImageArea"));
        auto* zoom = m_view->rootObject()->findChild<ClipboardPreviewZoomState*>();
        QVERIFY(zoom);
        QVERIFY(zoom->allowsZoom());
        const double contentX = strip->property("contentX").toDouble();

        QVERIFY(!sendWheel(area, QPoint(0, -120))); // at rest: passed on
        QCOMPARE(zoom->offset(), QPointF());
        QCOMPARE(strip->property("contentX").toDouble(), contentX);

        doubleClick(area);
        QTRY_COMPARE(zoom->zoomScale(), ClipboardPreviewZoomPolicy::doubleClickZoomScale);
        QVERIFY(find(QStringLiteral("clipboardPreviewResetChip"))->isVisible());
        QVERIFY(sendWheel(area, QPoint(0, -120))); // zoomed: taken as a pan
        QVERIFY(zoom->offset().y() < 0);
        QCOMPARE(strip->property("contentX").toDouble(), contentX);

        doubleClick(area);
        QTRY_COMPARE(zoom->zoomScale(), 1.0);
        QCOMPARE(zoom->offset(), QPointF());
    }

    // A zoomed picture shows the detail its image holds. A thumbnail of one-pixel stripes, fitted
    // at half its size (where the stripes blend to grey), is drawn from a finer texture once
    // zoomed, so the stripes stand out on screen instead of the grey of an enlarged fitted copy.
    void aZoomedPictureShowsItsOwnPixels()
    {
        load({image(1)});
        store().openPreview(idFor(1));
        m_harness->settle();
        QTRY_VERIFY(find(QStringLiteral("clipboardPreviewImageArea")) && find(QStringLiteral("clipboardPreviewImageArea"))->isVisible());
        QQuickItem* area = find(QStringLiteral("clipboardPreviewImageArea"));
        const int fittedHeight = int(area->height());
        QVERIFY(fittedHeight > 0 && int(area->width()) % 2 == 0);

        QImage stripes(4 * fittedHeight, 2 * fittedHeight, QImage::Format_RGB32);
        for (int x = 0; x < stripes.width(); ++x) {
            for (int y = 0; y < stripes.height(); ++y)
                stripes.setPixel(x, y, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        }
        ClipboardItem clip = image(2);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        stripes.save(&buffer, "PNG");
        clip.thumbnailData = png;
        store().add(clip);
        store().openPreview(idFor(2));
        m_harness->settle();
        auto* picture = qobject_cast<QQuickItem*>(find(QStringLiteral("clipboardPreviewImage")));
        QVERIFY(picture);
        QTRY_COMPARE(picture->property("imageSize").toSize(), stripes.size());

        // The range of greys along the middle row of the area.
        const auto range = [&] {
            const QImage frame = m_view->grabWindow();
            const QPointF centre = area->mapToScene(QPointF(area->width() / 2, area->height() / 2));
            const qreal ratio = frame.devicePixelRatio();
            const int y = qRound(centre.y() * ratio);
            int darkest = 255;
            int lightest = 0;
            for (int x = qRound((centre.x() - 40) * ratio); x < qRound((centre.x() + 40) * ratio); ++x) {
                darkest = std::min(darkest, qGray(frame.pixel(x, y)));
                lightest = std::max(lightest, qGray(frame.pixel(x, y)));
            }
            return lightest - darkest;
        };
        doubleClick(area);
        auto* zoom = m_view->rootObject()->findChild<ClipboardPreviewZoomState*>();
        QTRY_COMPARE(zoom->zoomScale(), ClipboardPreviewZoomPolicy::doubleClickZoomScale);
        QTRY_COMPARE_WITH_TIMEOUT(picture->scale(), ClipboardPreviewZoomPolicy::doubleClickZoomScale, 3000);
        QTRY_VERIFY2(range() > 160, qPrintable(QStringLiteral("grey range %1").arg(range())));
    }

    // A video and an audio file play as soon as their preview shows, on the session's sound
    // server; the position moves and the bar seeks. The player ends with the preview, with a
    // switch to another clip, and when the island starts to close.
    void previewedMediaPlaysAndEndsWithThePreview()
    {
        const QString video = makeMedia(QStringLiteral("clip.webm"),
                                        {QStringLiteral("videotestsrc"), QStringLiteral("num-buffers=150"), QStringLiteral("!"),
                                         QStringLiteral("video/x-raw,width=320,height=180,framerate=30/1"), QStringLiteral("!"),
                                         QStringLiteral("vp8enc"), QStringLiteral("!"), QStringLiteral("webmmux")});
        const QString audio = makeMedia(QStringLiteral("tone.ogg"),
                                        {QStringLiteral("audiotestsrc"), QStringLiteral("num-buffers=200"), QStringLiteral("!"),
                                         QStringLiteral("audioconvert"), QStringLiteral("!"), QStringLiteral("vorbisenc"), QStringLiteral("!"),
                                         QStringLiteral("oggmux")});
        QVERIFY2(!video.isEmpty() && !audio.isEmpty(), "gst-launch-1.0 (gstreamer1.0-tools) is needed to make the fixtures");
        // The video's stored picture is a real landscape frame, the audio's a square type icon:
        // only a frame shows behind the player.
        const auto withThumbnail = [](ClipboardItem item, QSize size) {
            item.thumbnailData = pngOf(size);
            item.thumbnailUTI = QStringLiteral("public.png");
            return item;
        };
        load({withThumbnail(file(1, video), QSize(320, 180)), withThumbnail(file(2, audio), QSize(380, 380)), copiedText(3)});

        store().openPreview(idFor(1));
        m_harness->settle();
        auto* model = m_view->rootObject()->findChild<ClipboardPanelViewModel*>();
        QVERIFY(model);
        QTRY_COMPARE(model->previewMediaSource(), QUrl::fromLocalFile(video));
        QTRY_VERIFY(previewPlayer());
        QPointer<QMediaPlayer> player = previewPlayer();
        QTRY_COMPARE_WITH_TIMEOUT(player->playbackState(), QMediaPlayer::PlayingState, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(player->position() > 300, 20000);
        QVERIFY(player->hasVideo());
        QTRY_VERIFY(find(QStringLiteral("clipboardPreviewImageArea"))->isVisible()); // the frame as the poster
        QVERIFY(findNamed(m_view->rootObject(), QStringLiteral("clipboardPreviewMediaBar"))->isVisible());

        // The play/pause control pauses, and takes no keyboard focus.
        QQuickItem* playPause = findNamed(m_view->rootObject(), QStringLiteral("clipboardPreviewPlayPause"));
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, playPause->mapToScene(QPointF(playPause->width() / 2, playPause->height() / 2)).toPoint());
        QTRY_COMPARE(player->playbackState(), QMediaPlayer::PausedState);
        auto* state = findNamed(m_view->rootObject(), QStringLiteral("clipboardPreviewMedia"))->findChild<ClipboardPreviewMediaState*>();
        QTRY_VERIFY(player->duration() > 0);
        state->seekToFraction(0.5); // the position line seeks
        QTRY_VERIFY(std::abs(player->position() - player->duration() / 2) < player->duration() / 5);
        QVERIFY(state->timeLabel().endsWith(QStringLiteral(" / 0:05")));
        QVERIFY(!m_view->activeFocusItem() || !m_view->activeFocusItem()->objectName().startsWith(QLatin1String("clipboardPreview")));

        // Another clip: a new player, for the audio file.
        store().openPreview(idFor(2));
        m_harness->settle();
        QTRY_VERIFY(player.isNull() && previewPlayer());
        QMediaPlayer* audioPlayer = previewPlayer();
        QTRY_COMPARE_WITH_TIMEOUT(audioPlayer->playbackState(), QMediaPlayer::PlayingState, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(audioPlayer->position() > 300, 20000);
        QVERIFY(!audioPlayer->hasVideo());
        QVERIFY(!find(QStringLiteral("clipboardPreviewImageArea"))->isVisible()); // the icon gives way to the backdrop

        // The island starting to close ends it; settling again starts a fresh one.
        QObject* context = m_view->rootObject()->findChild<QObject*>(QStringLiteral("context"));
        QVERIFY(context);
        context->setProperty("isPanelSettled", false);
        QTRY_VERIFY(!previewPlayer());
        context->setProperty("isPanelSettled", true);
        QTRY_VERIFY(previewPlayer());

        // A file that is no media: the bar says so and the poster stays.
        {
            const QString garbage = m_dir.filePath(QStringLiteral("broken.mp4"));
            QVERIFY(writeAll(garbage, QByteArray(64 * 1024, 'x')));
            ClipboardPreviewMediaState broken;
            broken.setSource(QUrl::fromLocalFile(garbage));
            broken.classBegin();
            broken.componentComplete();
            QTRY_VERIFY_WITH_TIMEOUT(broken.hasFailed(), 20000);
            QVERIFY(!broken.isPlaying());
            QCOMPARE(broken.timeLabel(), QStringLiteral("Preview unavailable"));
        }

        // Closing the preview ends it; a text clip has no player.
        store().closePreview();
        m_harness->settle();
        QTRY_VERIFY(!previewPlayer());
        store().openPreview(idFor(3));
        m_harness->settle();
        QTest::qWait(50);
        QVERIFY(!previewPlayer());
    }
};

KALVOR_MEDIA_TEST_MAIN(ClipboardPanelViewTest)
#include "tst_clipboardpanelview.moc"
