// A file card's better image (a PDF's first page, a video's frame) through the presentation
// cache and the store, with a scripted file renderer: which cards ask, that an image lands once
// and is announced once, and that cancelled or removed upgrades land nothing. Render sizes are
// those of a 2x screen.

#include "features/clipboard/store/ClipboardCardImageRenderer.h"
#include "features/clipboard/store/ClipboardPresentationCache.h"
#include "platform/fake/FakeFileThumbnailRenderer.h"
#include "tst_clipboard_fixtures.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace ClipboardFixtures;

namespace {
// Members are built in declaration order, and each later one is handed the earlier ones: the
// renderer takes the preview cache and the file fake, and the cache takes all but the file fake.
// Moving cache above renderer would pass a reference to an object not yet constructed.
struct Cards {
    FakeFileThumbnailRenderer files;
    VirtualTime time;
    ClipboardCardPreviewCache previews;
    ClipboardCardImageRenderer renderer{previews, &files};
    ClipboardPresentationCache cache{renderer, previews, time};
};

// The bytes are no real PDF or video. That is enough, because the fake renderer's answers are set
// per path; the returned absolute path has to be used both for setImage and for the clip.
QString touchFile(const QTemporaryDir& dir, const QString& name)
{
    const QString path = dir.filePath(name);
    writeAll(path, QByteArray("fixture"));
    return QFileInfo(path).absoluteFilePath();
}
} // namespace

// One temporary directory serves all tests of the class, so each test uses file names of its own;
// held.pdf is simply rewritten for each data row.
class ClipboardCardUpgradesTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    // Runs once before the first test. The scale of 2 is behind the 368 pixel box expected further
    // down.
    void initTestCase() { ClipboardCardImageRenderer::setBackingScaleForTesting(2); }

    // The rows pin both sides of each limit: a page whose longer side is 264 still asks and one of
    // 265 does not, while a square of 1000 is kept and one of 1024 asks again.
    void whichCardsAskForABetterImage_data()
    {
        QTest::addColumn<ClipboardItem>("item");
        QTest::addColumn<QImage>("current");
        QTest::addColumn<bool>("asks");
        const QString pdf = touchFile(m_dir, QStringLiteral("Report.PDF"));
        const QString movie = touchFile(m_dir, QStringLiteral("clip.webm"));
        const QString song = touchFile(m_dir, QStringLiteral("song.mp3"));
        // The capture stores a file's type icon sharp at 380 pixels; it is recognised by its
        // picture, not its size.
        const QImage typeIcon = ClipboardCardImageRenderer::systemContentIcon(file(1, pdf), 380);
        // A null icon would turn the stored type icon row into a second row without an image,
        // which also expects true and so would pass without testing the icon.
        QVERIFY(!typeIcon.isNull());
        QTest::newRow("PDF without image") << file(1, pdf) << QImage() << true;
        QTest::newRow("PDF with an icon-sized image") << file(1, pdf) << solid(QSize(128, 128)) << true;
        QTest::newRow("PDF with a small page") << file(1, pdf) << solid(QSize(130, 184)) << true;
        QTest::newRow("PDF with a page at 264 px") << file(1, pdf) << solid(QSize(190, 264)) << true;
        QTest::newRow("PDF with a page at 265 px") << file(1, pdf) << solid(QSize(190, 265)) << false;
        QTest::newRow("PDF with its stored type icon") << file(1, pdf) << typeIcon << true;
        // The same side as requested for the type icon above but a different picture, so the
        // answer flips to no.
        QTest::newRow("PDF with a plain 380 px square") << file(1, pdf) << solid(QSize(380, 380)) << false;
        QTest::newRow("PDF with a 1024 px square") << file(1, pdf) << solid(QSize(1024, 1024)) << true;
        QTest::newRow("PDF with a 1000 px square") << file(1, pdf) << solid(QSize(1000, 1000)) << false;
        QTest::newRow("video without image") << file(2, movie) << QImage() << true;
        QTest::newRow("audio file without image") << file(3, song) << QImage() << true;
        QTest::newRow("text clip") << text(4) << QImage() << false;
    }
    void whichCardsAskForABetterImage()
    {
        QFETCH(ClipboardItem, item);
        QFETCH(QImage, current);
        QFETCH(bool, asks);
        Cards cards;
        QCOMPARE(cards.renderer.shouldUpgrade(item, current), asks);
        // The decision does not depend on the file helper.
        ClipboardCardImageRenderer withoutFiles(cards.previews);
        QCOMPARE(withoutFiles.shouldUpgrade(item, current), asks);
    }

    // A card's side is 184 times the scale and a preview's is twice that: at scale 2 they are 368
    // and 736. A scale that is not a number or is zero gives the same side as scale 2.
    void renderBoxFollowsTheScale_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<bool>("preview");
        QTest::addColumn<int>("side");
        QTest::newRow("Xvfb") << 1.0 << false << 184;
        QTest::newRow("double") << 2.0 << false << 368;
        QTest::newRow("double, preview") << 2.0 << true << 736;
        QTest::newRow("no screen") << double(NAN) << false << 368;
        QTest::newRow("zero") << 0.0 << false << 368;
    }
    void renderBoxFollowsTheScale()
    {
        QFETCH(double, scale);
        QFETCH(bool, preview);
        QFETCH(int, side);
        using Purpose = ClipboardCardPreviewRenderer::RenderPurpose;
        QCOMPARE(ClipboardCardImageRenderer::renderPixelSize(
                     ClipboardCardMetrics::standard(), preview ? Purpose::Preview : Purpose::Card, scale),
                 side);
    }

    // The page lands once, raises the generation by one and is announced once; the card is not
    // asked again. A page the helper cannot make gives way to the PDF's type icon.
    void aPageLandsOnceAndIsAnnounced()
    {
        // The harness only lends its persistence, time and environment; the store is built by hand
        // so that it gets the real cache and renderer. Cards has a clock of its own, which nothing
        // in this test advances.
        StoreHarness h;
        Cards cards;
        const QString pdf = touchFile(m_dir, QStringLiteral("page.pdf"));
        const QImage page = solid(QSize(130, 184), Qt::white);
        cards.files.setImage(pdf, page);
        ClipboardStore::Dependencies dependencies{h.persistence, h.time, h.time, h.environment, &cards.cache, &cards.renderer, &cards.previews, {}, {}};
        ClipboardStore store(dependencies, true);
        store.add(file(1, pdf));
        h.time.runPending();
        // Attached after the add, so it counts only what the upgrades announce.
        QSignalSpy updates(&store, &ClipboardStore::cardThumbnailDidUpdate);
        const ClipboardItem item = *store.resolvedItem(idFor(1));
        store.requestCardThumbnail(item, ClipboardCardMetrics::standard());
        QCOMPARE(cards.files.requests().size(), 1);
        QCOMPARE(cards.files.requests().first().kind, FileThumbnailRenderer::Kind::PdfPage);
        QCOMPARE(cards.files.requests().first().box, QSize(368, 368));
        // The answer may need turns of the event loop, so the count is polled instead of read
        // once.
        QTRY_COMPARE(updates.count(), 1);
        QCOMPARE(updates.first().first().value<QUuid>(), idFor(1));
        const ClipboardCardPresentation shown = store.presentation(item);
        // Copies of a QImage share their cache key, so equal keys prove that this very page
        // arrived, neither scaled nor converted.
        QCOMPARE(shown.thumbnail.cacheKey(), page.cacheKey());
        QCOMPARE(shown.thumbnailGeneration, quint64(1));
        // By its size alone this 130 by 184 page would ask again, as the small page row above
        // shows. The unchanged request count therefore comes from the finished upgrade being
        // remembered.
        store.requestCardThumbnail(item, ClipboardCardMetrics::standard());
        QCOMPARE(cards.files.requests().size(), 1);

        const QString broken = touchFile(m_dir, QStringLiteral("broken.pdf")); // the helper gives nothing
        store.add(file(2, broken));
        const ClipboardItem second = *store.resolvedItem(idFor(2));
        store.requestCardThumbnail(second, ClipboardCardMetrics::standard());
        // Asked again before the event loop has run; the total rises only from 1 to 2, so the
        // repeated call adds no request.
        store.requestCardThumbnail(second, ClipboardCardMetrics::standard());
        QCOMPARE(cards.files.requests().size(), 2);
        QTRY_COMPARE(updates.count(), 2);
        const QImage icon = ClipboardCardImageRenderer::systemContentIcon(second, 368);
        QVERIFY(!icon.isNull());
        // Holds only if the renderer hands out the same shared icon for the same request, not an
        // equal one drawn anew.
        QCOMPARE(store.presentation(second).thumbnail.cacheKey(), icon.cacheKey());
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
        // Keeps the request open until releaseAll, so that the cancellation below falls between
        // question and answer.
        cards.files.setHoldAnswers(true);
        const ClipboardItem item = file(1, pdf);
        // Creates the cached entry first, so that remove and clear have something to drop.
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
        // That nothing happens cannot be polled for, so a late callback gets 20 ms to show itself.
        QTest::qWait(20);
        QCOMPARE(calls, 0);
        QVERIFY(cards.cache.cachedThumbnail(item.id).isNull());
        // Only these two rows still have the entry made above; remove and clear dropped it.
        if (how.startsWith(QLatin1String("cancel")) || how == QLatin1String("keep none")) {
            // A cancelled upgrade may be asked again, and then lands.
            cards.cache.scheduleThumbnailUpgradeIfNeeded(item, ClipboardCardMetrics::standard(), false, onUpdate);
            cards.files.releaseAll();
            // The counter was not reset, so 1 covers both attempts and also shows that the
            // cancelled one stayed silent.
            QTRY_COMPARE(calls, 1);
        }
    }
};

// The moc include that follows is needed because the Q_OBJECT class is declared in this source
// file.
QTEST_MAIN(ClipboardCardUpgradesTest)
#include "tst_clipboard_cardupgrades.moc"
