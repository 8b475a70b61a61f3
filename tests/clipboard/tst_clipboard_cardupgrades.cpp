// A file card's better image (a PDF's first page, a video's frame) through the presentation
// cache and the store, with a scripted file renderer: which cards ask, that an image lands once
// and is announced once, and that cancelled or removed upgrades land nothing.

#include "features/clipboard/store/ClipboardBasicCardPreviewRenderer.h"
#include "features/clipboard/store/ClipboardBasicPresentationCache.h"
#include "platform/fake/FakeFileThumbnailRenderer.h"
#include "tst_clipboard_fixtures.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace ClipboardFixtures;

namespace {
struct Cards {
    FakeFileThumbnailRenderer files;
    ClipboardCardPreviewCache previews;
    ClipboardBasicCardPreviewRenderer renderer{previews, &files};
    ClipboardBasicPresentationCache cache{renderer, previews};
};

QString touchFile(const QTemporaryDir& dir, const QString& name)
{
    const QString path = dir.filePath(name);
    writeAll(path, QByteArray("fixture"));
    return QFileInfo(path).absoluteFilePath();
}
} // namespace

class ClipboardCardUpgradesTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void whichCardsAskForABetterImage_data()
    {
        QTest::addColumn<ClipboardItem>("item");
        QTest::addColumn<QImage>("current");
        QTest::addColumn<bool>("asks");
        const QString pdf = touchFile(m_dir, QStringLiteral("Report.PDF"));
        const QString movie = touchFile(m_dir, QStringLiteral("clip.webm"));
        const QString song = touchFile(m_dir, QStringLiteral("song.mp3"));
        QTest::newRow("PDF without image") << file(1, pdf) << QImage() << true;
        QTest::newRow("PDF with a type icon") << file(1, pdf) << solid(QSize(128, 128)) << true;
        QTest::newRow("PDF with a page already") << file(1, pdf) << solid(QSize(130, 184)) << false;
        QTest::newRow("PDF with a stored type icon") << file(1, pdf) << solid(QSize(380, 380)) << true;
        QTest::newRow("PDF with a large square image") << file(1, pdf) << solid(QSize(1024, 1024)) << false;
        QTest::newRow("video without image") << file(2, movie) << QImage() << true;
        QTest::newRow("audio file") << file(3, song) << QImage() << false;
        QTest::newRow("text clip") << text(4) << QImage() << false;
    }
    void whichCardsAskForABetterImage()
    {
        QFETCH(ClipboardItem, item);
        QFETCH(QImage, current);
        QFETCH(bool, asks);
        Cards cards;
        QCOMPARE(cards.renderer.shouldUpgrade(item, current), asks);
        ClipboardBasicCardPreviewRenderer withoutFiles(cards.previews);
        QVERIFY(!withoutFiles.shouldUpgrade(item, current));
    }

    void renderBoxFollowsTheScale_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("side");
        QTest::newRow("Xvfb") << 1.0 << 184;
        QTest::newRow("double") << 2.0 << 368;
        QTest::newRow("no screen") << double(NAN) << 368;
    }
    void renderBoxFollowsTheScale()
    {
        QFETCH(double, scale);
        QFETCH(int, side);
        QCOMPARE(ClipboardBasicCardPreviewRenderer::renderPixelBox(ClipboardCardMetrics::standard(), scale), QSize(side, side));
    }

    // The page lands once, raises the generation by one and is announced once; the card is not
    // asked again, not even after a failure.
    void aPageLandsOnceAndIsAnnounced()
    {
        StoreHarness h;
        Cards cards;
        const QString pdf = touchFile(m_dir, QStringLiteral("page.pdf"));
        const QImage page = solid(QSize(130, 184), Qt::white);
        cards.files.setImage(pdf, page);
        ClipboardStore::Dependencies dependencies{h.persistence, h.time, h.time, h.environment, &cards.cache, &cards.renderer, &cards.previews, {}, {}};
        ClipboardStore store(dependencies, true);
        store.add(file(1, pdf));
        h.time.runPending();
        QSignalSpy updates(&store, &ClipboardStore::cardThumbnailDidUpdate);
        const ClipboardItem item = *store.resolvedItem(idFor(1));
        store.requestCardThumbnail(item, ClipboardCardMetrics::standard());
        QCOMPARE(cards.files.requests().size(), 1);
        QCOMPARE(cards.files.requests().first().kind, FileThumbnailRenderer::Kind::PdfPage);
        QCOMPARE(updates.count(), 1);
        QCOMPARE(updates.first().first().value<QUuid>(), idFor(1));
        const ClipboardCardPresentation shown = store.presentation(item);
        QCOMPARE(shown.thumbnail.cacheKey(), page.cacheKey());
        QCOMPARE(shown.thumbnailGeneration, quint64(1));
        store.requestCardThumbnail(item, ClipboardCardMetrics::standard());
        QCOMPARE(cards.files.requests().size(), 1);

        const QString broken = touchFile(m_dir, QStringLiteral("broken.pdf")); // the helper gives nothing
        store.add(file(2, broken));
        const ClipboardItem second = *store.resolvedItem(idFor(2));
        store.requestCardThumbnail(second, ClipboardCardMetrics::standard());
        store.requestCardThumbnail(second, ClipboardCardMetrics::standard());
        QCOMPARE(cards.files.requests().size(), 2);
        QCOMPARE(updates.count(), 1);
    }

    // Nothing is asked while scrolling; a cancelled upgrade or one for a clip that left the cache
    // lands nothing and calls nothing.
    void cancelledOrRemovedUpgradesLandNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("cancelled") << "cancel";
        QTest::newRow("not kept") << "keep none";
        QTest::newRow("removed") << "remove";
        QTest::newRow("cleared") << "clear";
    }
    void cancelledOrRemovedUpgradesLandNothing()
    {
        QFETCH(QString, how);
        Cards cards;
        const QString pdf = touchFile(m_dir, QStringLiteral("held.pdf"));
        cards.files.setImage(pdf, solid(QSize(130, 184)));
        cards.files.setHoldAnswers(true);
        const ClipboardItem item = file(1, pdf);
        cards.cache.presentation(item, std::nullopt, at(0));
        int calls = 0;
        const auto onUpdate = [&calls](const QUuid&, const QImage&) { ++calls; };
        cards.cache.scheduleThumbnailUpgradeIfNeeded(item, ClipboardCardMetrics::standard(), /*isScrolling*/ true, onUpdate);
        QCOMPARE(cards.files.requests().size(), 0);
        cards.cache.scheduleThumbnailUpgradeIfNeeded(item, ClipboardCardMetrics::standard(), false, onUpdate);
        QCOMPARE(cards.files.requests().size(), 1);
        QVERIFY(cards.cache.hasPendingUpgrade(item.id));
        if (how == QLatin1String("cancel"))
            cards.cache.cancelPendingUpgrades();
        else if (how == QLatin1String("keep none"))
            cards.cache.cancelUpgrades({});
        else if (how == QLatin1String("remove"))
            cards.cache.remove(item.id);
        else
            cards.cache.clear();
        cards.files.releaseAll();
        QTest::qWait(20);
        QCOMPARE(calls, 0);
        QVERIFY(cards.cache.cachedThumbnail(item.id).isNull());
        if (how.startsWith(QLatin1String("cancel")) || how == QLatin1String("keep none")) {
            // A cancelled upgrade may be asked again, and then lands.
            cards.cache.scheduleThumbnailUpgradeIfNeeded(item, ClipboardCardMetrics::standard(), false, onUpdate);
            cards.files.releaseAll();
            QTRY_COMPARE(calls, 1);
        }
    }
};

QTEST_MAIN(ClipboardCardUpgradesTest)
#include "tst_clipboard_cardupgrades.moc"
