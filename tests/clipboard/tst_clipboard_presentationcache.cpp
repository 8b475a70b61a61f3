// The card presentation cache on virtual time, with a renderer that records what it is asked
// and holds every render until the test releases it: recency, what is built and kept, thumbnail
// replacement and upgrades, cancellation, pruning, late code colours, and the source icon.

#include "core/BackgroundWork.h"
#include "features/clipboard/ClipboardHighlightService.h"
#include "features/clipboard/capture/ClipboardSourceAppMetadata.h"
#include "features/clipboard/store/ClipboardCardBadgePolicy.h"
#include "features/clipboard/store/ClipboardPresentationCache.h"
#include "features/clipboard/store/ClipboardSourceAppIcon.h"
#include "support/RecordingCardRenderer.h"
#include "tst_clipboard_fixtures.h"

#include <QBuffer>
#include <QDir>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

using namespace ClipboardFixtures;

namespace {

// The cache with its collaborators; source icons are counted, not looked up.
struct Cache {
    VirtualTime time;
    ClipboardCardPreviewCache previews;
    RecordingCardRenderer renderer;
    int sourceIconCalls = 0;
    QList<QUuid> changed;
    ClipboardPresentationCache cache{renderer, previews, time, nullptr, [this](const ClipboardItem&) {
                                         ++sourceIconCalls;
                                         return QImage();
                                     }};

    Cache()
    {
        cache.setPresentationChangeHandler([this](const QUuid& id) { changed.append(id); });
    }

    ClipboardCardPresentation show(const ClipboardItem& item, const std::optional<QString>& label = std::nullopt)
    {
        return cache.presentation(item, label, time.now());
    }
};

// Lets finished renders travel through the resolver and land.
void settle()
{
    for (int round = 0; round < 4; ++round)
        QCoreApplication::processEvents();
}

struct Landing {
    QList<QUuid> ids;
    ClipboardPresentationSource::ThumbnailUpdateHandler handler()
    {
        return [this](const QUuid& id, const QImage&) { ids.append(id); };
    }
};

ClipboardItem code(int n, ClipboardCodeLanguage language, const QString& text)
{
    ClipboardItem item = ClipboardFixtures::text(n, text);
    item.previewStyle = ClipboardItem::PreviewStyle::Code;
    item.detectedLanguage = language;
    return item;
}

} // namespace

class ClipboardPresentationCacheTest : public QObject {
    Q_OBJECT

private slots:
    void accentFollowsTheKind_data()
    {
        QTest::addColumn<ClipboardItem::Kind>("kind");
        QTest::addColumn<ClipboardPreviewAccent>("accent");
        QTest::newRow("text") << ClipboardItem::Kind::Text << ClipboardPreviewAccent::White;
        QTest::newRow("image") << ClipboardItem::Kind::Image << ClipboardPreviewAccent::Blue;
        QTest::newRow("file") << ClipboardItem::Kind::File << ClipboardPreviewAccent::Orange;
        QTest::newRow("link") << ClipboardItem::Kind::Link << ClipboardPreviewAccent::Cyan;
        QTest::newRow("unknown") << ClipboardItem::Kind::Unknown << ClipboardPreviewAccent::Gray;
    }
    void accentFollowsTheKind()
    {
        QFETCH(ClipboardItem::Kind, kind);
        QFETCH(ClipboardPreviewAccent, accent);
        QCOMPARE(ClipboardPreviewAccents::make(kind), accent);
        Cache c;
        ClipboardItem item = text(1);
        item.kind = kind;
        QCOMPARE(c.show(item).previewAccent, accent);
    }

    // The thumbnail's pixels are never compared: its generation stands for it. The source icon
    // counts by identity.
    void equalityUsesIdentitiesNotPixels()
    {
        ClipboardCardPresentation a;
        a.item = text(1);
        a.thumbnail = solid(QSize(10, 10));
        a.sourceIcon = solid(QSize(8, 8));
        a.thumbnailGeneration = 1;
        ClipboardCardPresentation b = a;
        b.thumbnail = solid(QSize(10, 10), Qt::red);
        QVERIFY(a == b);
        b.sourceIcon = solid(QSize(8, 8)); // same pixels, another image
        QVERIFY(!(a == b));
        b = a;
        ++b.thumbnailGeneration;
        QVERIFY(!(a == b));
        b = a;
        b.sourceIcon = QImage();
        QVERIFY(!(a == b));
    }

    // A new presentation has the footer of its clip, its label and the reference time, the
    // best-effort image at generation 1 (kept by the decoded-thumbnail cache), and the icon.
    void aBuiltPresentationCarriesEverything()
    {
        Cache c;
        const ClipboardItem item = text(3);
        const QImage image = solid(QSize(60, 40));
        c.renderer.bestEffortImages.insert(item.id, image);
        const ClipboardCardPresentation shown = c.show(item, QStringLiteral("⌘2"));
        QCOMPARE(shown.item, item);
        QCOMPARE(shown.footer, ClipboardCardFooterPresentation::make(item, QStringLiteral("⌘2"), c.time.now()));
        QCOMPARE(shown.thumbnail.cacheKey(), image.cacheKey());
        QCOMPARE(shown.thumbnailGeneration, quint64(1));
        QCOMPARE(c.previews.decodedThumbnail(item.id).cacheKey(), image.cacheKey());
        QCOMPARE(c.sourceIconCalls, 1);
        QVERIFY(!shown.highlightedCode);
        // Without any image: generation 0.
        QCOMPARE(c.show(text(4)).thumbnailGeneration, quint64(0));
    }

    // Asking again for an unchanged clip builds nothing and returns an equal presentation.
    void anUnchangedClipBuildsNothing()
    {
        Cache c;
        const ClipboardItem item = text(1);
        c.renderer.bestEffortImages.insert(item.id, solid(QSize(30, 30)));
        const ClipboardCardPresentation first = c.show(item);
        const ClipboardCardPresentation second = c.show(item);
        QVERIFY(first == second);
        QCOMPARE(c.renderer.bestEffortRequests.size(), 1);
        QCOMPARE(c.sourceIconCalls, 1);
        QCOMPARE(c.cache.cacheCount(), 1);
    }

    // A card keeps its clip without the snapshot's bytes (a picture's megabytes stay with the
    // payload cache, which may let them go); asking again with the whole clip builds nothing.
    void aCardKeepsNoSnapshotBytes()
    {
        Cache c;
        const ClipboardItem item = heavy(1);
        const ClipboardCardPresentation first = c.show(item);
        QVERIFY(first.item.pasteboardRepresentation);
        const auto& types = first.item.pasteboardRepresentation->items.at(0).types;
        QCOMPARE(types.size(), 2);
        QCOMPARE(types.at(0).typeIdentifier, QStringLiteral("public.png"));
        QVERIFY(types.at(0).data.isNull() && types.at(1).data.isNull());
        QCOMPARE(first.item.thumbnailData, item.thumbnailData);
        QVERIFY(c.show(item) == first);
        QCOMPARE(c.renderer.bestEffortRequests.size(), 1);
        QCOMPARE(item.pasteboardRepresentation->items.at(0).types.at(0).data, QByteArray("png bytes 1"));
    }

    // The age text is worded again when it changes, and the quick-copy label follows the clip's
    // place at once, whether or not the age text changed.
    void theFooterFollowsTheAgeAndTheLabel()
    {
        Cache c;
        const ClipboardItem item = text(1);
        c.time.setWallTime(item.createdAt);
        QCOMPARE(c.show(item, QStringLiteral("⌘1")).footer.quickCopyLabel, QStringLiteral("⌘1"));
        // A search moved the clip to the third place: its badge must name Ctrl+3 now.
        const ClipboardCardPresentation moved = c.show(item, QStringLiteral("⌘3"));
        QCOMPARE(moved.footer.quickCopyLabel, QStringLiteral("⌘3"));
        QCOMPARE(c.show(item).footer.quickCopyLabel, std::nullopt);
        c.time.setWallTime(item.createdAt.addSecs(3 * 3600));
        const ClipboardCardPresentation later = c.show(item);
        QCOMPARE(later.footer.relativeTimeLabel, ClipboardRelativeTimeFormatter::label(item.createdAt, c.time.now()));
        QVERIFY(later.footer.relativeTimeLabel != moved.footer.relativeTimeLabel);
        QCOMPARE(c.renderer.bestEffortRequests.size(), 1);
    }

    // A clip whose title changed is updated in place: new footer, old thumbnail and generation.
    void aTitleChangeKeepsTheThumbnail()
    {
        Cache c;
        ClipboardItem item = file(1, QStringLiteral("/tmp/report.pdf"));
        const QImage image = solid(QSize(90, 120));
        c.renderer.bestEffortImages.insert(item.id, image);
        c.show(item);
        QVERIFY(c.cache.updateThumbnail(item.id, solid(QSize(184, 240))));
        const quint64 generation = c.show(item).thumbnailGeneration;
        QCOMPARE(generation, quint64(2));
        item.title = QStringLiteral("Renamed");
        item.fileURL = QUrl::fromLocalFile(QStringLiteral("/tmp/renamed.txt"));
        const ClipboardCardPresentation updated = c.show(item);
        QCOMPARE(updated.item, item);
        QCOMPARE(updated.footer.filenameLabel, QStringLiteral("renamed.txt"));
        QCOMPARE(updated.thumbnailGeneration, generation);
        QCOMPARE(updated.thumbnail.cacheKey(), c.cache.cachedThumbnail(item.id).cacheKey());
        QVERIFY(updated.thumbnail.cacheKey() != image.cacheKey());
    }

    // A change confined to fields the picture does not depend on is taken over: the pin shows at
    // once; the thumbnail, its generation and its identity stay, and nothing is rendered again.
    // The footer is worded again when a type identifier or the language changed.
    void fieldsBesideThePictureAreTakenOver_data()
    {
        QTest::addColumn<ClipboardItem>("before");
        QTest::addColumn<ClipboardItem>("after");
        QTest::addColumn<bool>("footerChanges");
        const ClipboardItem base = file(1, QStringLiteral("/tmp/data"));
        ClipboardItem pinned = base;
        pinned.isPinned = true;
        ClipboardItem subtitled = base;
        subtitled.subtitle = QStringLiteral("2 files");
        ClipboardItem bookmarked = base;
        bookmarked.fileBookmarkData = QByteArray("bookmark");
        ClipboardItem typed = base;
        typed.contentUTI = QStringLiteral("com.adobe.pdf");
        ClipboardItem thumbnailTyped = base;
        thumbnailTyped.thumbnailUTI = QStringLiteral("public.png");
        QTest::newRow("pin") << base << pinned << false;
        QTest::newRow("unpin") << pinned << base << false;
        QTest::newRow("subtitle") << base << subtitled << false;
        QTest::newRow("bookmark") << base << bookmarked << false;
        QTest::newRow("content type") << base << typed << true;
        QTest::newRow("thumbnail type") << base << thumbnailTyped << true;
        const ClipboardItem swift = code(2, ClipboardCodeLanguage::Swift, QStringLiteral("let x = 1"));
        QTest::newRow("language") << swift << code(2, ClipboardCodeLanguage::Python, QStringLiteral("let x = 1")) << true;
    }
    void fieldsBesideThePictureAreTakenOver()
    {
        QFETCH(ClipboardItem, before);
        QFETCH(ClipboardItem, after);
        QFETCH(bool, footerChanges);
        Cache c;
        const QImage image = solid(QSize(120, 120));
        c.renderer.bestEffortImages.insert(before.id, image);
        const ClipboardCardPresentation first = c.show(before, QStringLiteral("⌘1"));
        const ClipboardCardPresentation second = c.show(after, QStringLiteral("⌘1"));
        QCOMPARE(second.item, after);
        QCOMPARE(second.thumbnail.cacheKey(), image.cacheKey());
        QCOMPARE(second.thumbnailGeneration, first.thumbnailGeneration);
        QCOMPARE(second.footer, ClipboardCardFooterPresentation::make(after, QStringLiteral("⌘1"), c.time.now()));
        QCOMPARE(second.footer != first.footer, footerChanges);
        QCOMPARE(c.renderer.bestEffortRequests.size(), 1);
        QCOMPARE(c.sourceIconCalls, 1);
    }

    void updateThumbnailReplacesOnlyAnotherImage()
    {
        Cache c;
        const ClipboardItem item = image(1);
        QVERIFY(!c.cache.updateThumbnail(item.id, solid(QSize(10, 10)))); // no entry
        QCOMPARE(c.cache.cacheCount(), 0);
        const QImage first = solid(QSize(50, 50));
        c.renderer.bestEffortImages.insert(item.id, first);
        c.show(item);
        QVERIFY(!c.cache.updateThumbnail(item.id, first));
        QCOMPARE(c.show(item).thumbnailGeneration, quint64(1));
        const QImage copy = first.copy(); // the same pixels, another image
        QVERIFY(c.cache.updateThumbnail(item.id, copy));
        const ClipboardCardPresentation after = c.show(item);
        QCOMPARE(after.thumbnailGeneration, quint64(2));
        QCOMPARE(after.thumbnail.cacheKey(), copy.cacheKey());
        QCOMPARE(c.previews.decodedThumbnail(item.id).cacheKey(), copy.cacheKey());
    }

    // A loaded clip brings a predecoded thumbnail: taken only by a presentation without one.
    void aPredecodedThumbnailFillsOnlyAnEmptyPresentation()
    {
        Cache c;
        const ClipboardItem item = image(1);
        const QImage shown = solid(QSize(40, 40));
        c.renderer.bestEffortImages.insert(item.id, shown);
        c.show(item);
        QVERIFY(!c.cache.updateItemPreservingThumbnail(item, std::nullopt, c.time.now(), solid(QSize(80, 80))));
        QCOMPARE(c.cache.cachedThumbnail(item.id).cacheKey(), shown.cacheKey());
        QCOMPARE(c.show(item).thumbnailGeneration, quint64(1));

        const ClipboardItem empty = image(2);
        c.show(empty);
        const QImage decoded = solid(QSize(80, 80));
        QVERIFY(c.cache.updateItemPreservingThumbnail(empty, std::nullopt, c.time.now(), decoded));
        const ClipboardCardPresentation filled = c.show(empty);
        QCOMPARE(filled.thumbnail.cacheKey(), decoded.cacheKey());
        QCOMPARE(filled.thumbnailGeneration, quint64(1));
        // Without an entry the presentation is built with the image.
        const ClipboardItem fresh = image(3);
        QVERIFY(c.cache.updateItemPreservingThumbnail(fresh, std::nullopt, c.time.now(), decoded.copy()));
        QCOMPARE(c.cache.recencyOrder().last(), fresh.id);
    }

    // The 49th clip touched evicts the least recently touched one, with its upgrade; touching a
    // listed clip only moves it to the end.
    void theLeastRecentlyTouchedIsEvicted()
    {
        Cache c;
        for (int n = 1; n <= 48; ++n) {
            c.renderer.upgradeWanted.insert(idFor(n));
            c.show(text(n));
        }
        Landing landing;
        c.cache.scheduleThumbnailUpgradeIfNeeded(text(2), ClipboardCardMetrics::standard(), false, landing.handler());
        QVERIFY(c.cache.hasPendingUpgrade(idFor(2)));
        c.show(text(1)); // moves, evicts nothing
        QCOMPARE(c.cache.recencyOrder().size(), 48);
        QCOMPARE(c.cache.recencyOrder().first(), idFor(2));
        QCOMPARE(c.cache.recencyOrder().count(idFor(1)), 1);
        c.show(text(49));
        QCOMPARE(c.cache.cacheCount(), 48);
        QVERIFY(!c.cache.hasEntry(idFor(2)));
        QVERIFY(!c.cache.hasPendingUpgrade(idFor(2)));
        QVERIFY(c.renderer.isCancelled(idFor(2)));
        c.renderer.release(idFor(2), solid(QSize(368, 368)));
        settle();
        QVERIFY(landing.ids.isEmpty());
        QVERIFY(!c.cache.hasEntry(idFor(2)));
    }

    // While scrolling nothing is built or started; otherwise an entry is made without taking a
    // place in the recency list.
    void schedulingWhileScrollingDoesNothing()
    {
        Cache c;
        const ClipboardItem item = file(1, QStringLiteral("/tmp/a.pdf"));
        c.renderer.upgradeWanted.insert(item.id);
        Landing landing;
        c.cache.scheduleThumbnailUpgradeIfNeeded(item, ClipboardCardMetrics::standard(), true, landing.handler());
        QCOMPARE(c.cache.cacheCount(), 0);
        QVERIFY(c.renderer.upgradeQuestions.isEmpty());
        QVERIFY(c.renderer.renderRequests.isEmpty());
        c.cache.scheduleThumbnailUpgradeIfNeeded(item, ClipboardCardMetrics::standard(), false, landing.handler());
        QVERIFY(c.cache.hasEntry(item.id));
        QVERIFY(c.cache.recencyOrder().isEmpty());
        QCOMPARE(c.renderer.renderRequests, QList<QUuid>{item.id});
    }

    // An upgrade lands once: the image replaces the thumbnail, the generation grows by one, the
    // decoded-thumbnail cache keeps it and the callback hears of it. The clip is not rendered
    // again for its own upgraded picture; a clip that needs none is not rendered at all.
    void anUpgradeLandsOnce()
    {
        Cache c;
        const ClipboardItem item = file(1, QStringLiteral("/tmp/a.pdf"));
        c.renderer.upgradeWanted.insert(item.id);
        const ClipboardCardPresentation before = c.show(item);
        Landing landing;
        const ClipboardCardMetrics metrics = ClipboardCardMetrics::make(700, 300);
        c.cache.scheduleThumbnailUpgradeIfNeeded(item, metrics, false, landing.handler());
        QCOMPARE(c.renderer.held.front().metrics, metrics);
        const QImage page = solid(QSize(130, 184), Qt::white);
        QVERIFY(c.renderer.release(item.id, page));
        settle();
        QCOMPARE(landing.ids, QList<QUuid>{item.id});
        const ClipboardCardPresentation after = c.show(item);
        QCOMPARE(after.thumbnail.cacheKey(), page.cacheKey());
        QCOMPARE(after.thumbnailGeneration, before.thumbnailGeneration + 1);
        QCOMPARE(c.previews.decodedThumbnail(item.id).cacheKey(), page.cacheKey());
        QVERIFY(!c.cache.hasPendingUpgrade(item.id));
        // Its announcement makes the card ask again: no second render of the same picture.
        c.cache.scheduleThumbnailUpgradeIfNeeded(item, ClipboardCardMetrics::standard(), false, landing.handler());
        QCOMPARE(c.renderer.renderRequests.size(), 1);
        // A picture from elsewhere may be upgraded again.
        QVERIFY(c.cache.updateThumbnail(item.id, solid(QSize(16, 16))));
        c.cache.scheduleThumbnailUpgradeIfNeeded(item, ClipboardCardMetrics::standard(), false, landing.handler());
        QCOMPARE(c.renderer.renderRequests.size(), 2);

        const ClipboardItem plain = text(2);
        c.cache.scheduleThumbnailUpgradeIfNeeded(plain, ClipboardCardMetrics::standard(), false, landing.handler());
        QCOMPARE(c.renderer.renderRequests.size(), 2);
        QVERIFY(!c.cache.hasPendingUpgrade(plain.id));
    }

    // A render that makes nothing, or brings the very image already shown, changes nothing.
    void anEmptyOrSameRenderChangesNothing()
    {
        Cache c;
        const ClipboardItem item = file(1, QStringLiteral("/tmp/a.pdf"));
        const QImage shown = solid(QSize(20, 20));
        c.renderer.bestEffortImages.insert(item.id, shown);
        c.renderer.upgradeWanted.insert(item.id);
        c.show(item);
        Landing landing;
        c.cache.scheduleThumbnailUpgradeIfNeeded(item, ClipboardCardMetrics::standard(), false, landing.handler());
        c.renderer.release(item.id, QImage());
        settle();
        QVERIFY(landing.ids.isEmpty());
        QVERIFY(c.cache.hasPendingUpgrade(item.id)); // stays until replaced or cancelled
        c.cache.scheduleThumbnailUpgradeIfNeeded(item, ClipboardCardMetrics::standard(), false, landing.handler());
        c.renderer.release(item.id, shown);
        settle();
        QVERIFY(landing.ids.isEmpty());
        QVERIFY(!c.cache.hasPendingUpgrade(item.id));
        QCOMPARE(c.show(item).thumbnailGeneration, quint64(1));
    }

    // An upgrade whose clip left, or whose task was cancelled or replaced, lands nothing and
    // calls nothing; the resolver hears of each cancellation.
    void aStaleUpgradeLandsNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("renderCancelled");
        QTest::newRow("removed") << "remove" << true;
        QTest::newRow("cleared") << "clear" << true;
        QTest::newRow("pruned") << "prune" << true;
        QTest::newRow("not kept") << "keep none" << true;
        QTest::newRow("all pending cancelled") << "cancel pending" << true;
        QTest::newRow("kept") << "keep it" << false;
    }
    void aStaleUpgradeLandsNothing()
    {
        QFETCH(QString, how);
        QFETCH(bool, renderCancelled);
        Cache c;
        const ClipboardItem item = file(1, QStringLiteral("/tmp/a.pdf"));
        c.renderer.upgradeWanted.insert(item.id);
        c.show(item);
        c.show(text(2));
        Landing landing;
        c.cache.scheduleThumbnailUpgradeIfNeeded(item, ClipboardCardMetrics::standard(), false, landing.handler());
        if (how == QLatin1String("remove"))
            c.cache.remove(item.id);
        else if (how == QLatin1String("clear"))
            c.cache.clear();
        else if (how == QLatin1String("prune"))
            c.cache.pruneToVisibleWindow({idFor(2), item.id}, 0, 0, {});
        else if (how == QLatin1String("keep none"))
            c.cache.cancelUpgrades({idFor(2)});
        else if (how == QLatin1String("cancel pending"))
            c.cache.cancelPendingUpgrades();
        else
            c.cache.cancelUpgrades({item.id});
        QCOMPARE(c.renderer.isCancelled(item.id), renderCancelled);
        const QImage page = solid(QSize(368, 368));
        c.renderer.release(item.id, page);
        settle();
        QCOMPARE(landing.ids.isEmpty(), renderCancelled);
        QCOMPARE(c.cache.cachedThumbnail(item.id).cacheKey() == page.cacheKey(), !renderCancelled);
    }

    // A rescheduled upgrade replaces the first: the shared render lands once, through the second.
    void aRescheduledUpgradeLandsOnce()
    {
        Cache c;
        const ClipboardItem item = file(1, QStringLiteral("/tmp/a.pdf"));
        c.renderer.upgradeWanted.insert(item.id);
        c.show(item);
        Landing first;
        Landing second;
        c.cache.scheduleThumbnailUpgradeIfNeeded(item, ClipboardCardMetrics::standard(), false, first.handler());
        c.cache.scheduleThumbnailUpgradeIfNeeded(item, ClipboardCardMetrics::standard(), false, second.handler());
        QCOMPARE(c.renderer.renderRequests.size(), 1);
        c.renderer.release(item.id, solid(QSize(368, 368)));
        settle();
        QVERIFY(first.ids.isEmpty());
        QCOMPARE(second.ids, QList<QUuid>{item.id});
        QCOMPARE(c.show(item).thumbnailGeneration, quint64(1));
    }

    void pruneKeepsTheWindowAndTheKeptIDs_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("center");
        QTest::addColumn<int>("buffer");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::newRow("start") << 100 << 0 << 18 << 0 << 18;
        QTest::newRow("middle") << 100 << 50 << 18 << 32 << 68;
        QTest::newRow("end") << 100 << 99 << 18 << 81 << 99;
        QTest::newRow("short list") << 5 << 2 << 18 << 0 << 4;
        QTest::newRow("centre past the end") << 100 << 250 << 3 << 96 << 99;
        QTest::newRow("centre before the start") << 100 << -7 << 3 << 0 << 3;
        QTest::newRow("negative buffer") << 100 << 40 << -5 << 40 << 40;
    }
    void pruneKeepsTheWindowAndTheKeptIDs()
    {
        QFETCH(int, count);
        QFETCH(int, center);
        QFETCH(int, buffer);
        QFETCH(int, first);
        QFETCH(int, last);
        Cache c;
        QList<QUuid> listed;
        // Entries made for upgrades take no place in the recency list, so every position can
        // have one; one clip that is not listed is kept by the caller.
        for (int n = 0; n < count; ++n) {
            listed.append(idFor(n + 1));
            c.cache.scheduleThumbnailUpgradeIfNeeded(text(n + 1), ClipboardCardMetrics::standard(), false, {});
        }
        const QUuid kept = idFor(1000);
        c.show(text(1000));
        c.show(text(1));
        c.cache.pruneToVisibleWindow(listed, center, buffer, {kept});
        for (int n = 0; n < count; ++n)
            QCOMPARE(c.cache.hasEntry(listed.at(n)), n >= first && n <= last);
        QVERIFY(c.cache.hasEntry(kept));
        for (const QUuid& id : c.cache.recencyOrder())
            QVERIFY(c.cache.hasEntry(id));
    }

    void pruneWithAnEmptyListKeepsEverything()
    {
        Cache c;
        c.show(text(1));
        c.show(text(2));
        c.cache.pruneToVisibleWindow({}, 0, 18, {});
        QCOMPARE(c.cache.cacheCount(), 2);
    }

    // After a clear, a presentation is built again from the decoded-thumbnail cache: the picture
    // shown before comes back at generation 1 without asking the renderer.
    void aClearedCacheRebuildsFromTheDecodedThumbnails()
    {
        Cache c;
        const ClipboardItem item = image(1);
        c.show(item);
        const QImage upgraded = solid(QSize(368, 300));
        QVERIFY(c.cache.updateThumbnail(item.id, upgraded));
        QCOMPARE(c.show(item).thumbnailGeneration, quint64(1));
        const QDateTime reference = c.cache.relativeTimeReference();
        c.cache.clear();
        QCOMPARE(c.cache.cacheCount(), 0);
        QCOMPARE(c.cache.relativeTimeReference(), reference);
        const qsizetype asked = c.renderer.bestEffortRequests.size();
        const ClipboardCardPresentation rebuilt = c.show(item);
        QCOMPARE(rebuilt.thumbnail.cacheKey(), upgraded.cacheKey());
        QCOMPARE(rebuilt.thumbnailGeneration, quint64(1));
        QCOMPARE(c.renderer.bestEffortRequests.size(), asked);
    }

    // Ages are worded again for listed clips only, with the labels of their positions, from the
    // cached clip; the clips keep their place in the recency list.
    void refreshingAgesRewordsListedClips()
    {
        Cache c;
        const ClipboardItem a = text(1);
        const ClipboardItem b = text(2);
        c.time.setWallTime(a.createdAt);
        c.show(a, QStringLiteral("⌘1"));
        const ClipboardCardFooterPresentation bFooter = c.show(b, QStringLiteral("⌘2")).footer;
        const QList<QUuid> order = c.cache.recencyOrder();
        const QDateTime later = a.createdAt.addDays(3);
        c.cache.refreshRelativeTimes({{a.id, 4}, {idFor(99), 0}}, later);
        QCOMPARE(c.cache.relativeTimeReference(), later);
        QCOMPARE(c.cache.recencyOrder(), order);
        QCOMPARE(c.cache.cachedPresentation(a.id)->footer,
                 ClipboardCardFooterPresentation::make(a, ClipboardCardBadgePolicy::quickCopyLabel(4), later));
        QCOMPARE(c.cache.cachedPresentation(b.id)->footer, bFooter);
        QVERIFY(!c.cache.hasEntry(idFor(99)));
        // An entry made for an upgrade is worded against that reference time.
        const ClipboardItem d = file(3, QStringLiteral("/tmp/d.pdf"));
        c.cache.scheduleThumbnailUpgradeIfNeeded(d, ClipboardCardMetrics::standard(), false, {});
        QCOMPARE(c.cache.cachedPresentation(d.id)->footer, ClipboardCardFooterPresentation::make(d, std::nullopt, later));
    }

    // A code card made before the highlighting service has its colours takes them when the
    // service announces them, and only that card is named as changed.
    void lateCodeColoursFillTheCard()
    {
        VirtualTime time;
        ClipboardCardPreviewCache previews;
        RecordingCardRenderer renderer;
        ClipboardHighlightService service;
        ClipboardPresentationCache cache(renderer, previews, time, &service, [](const ClipboardItem&) { return QImage(); });
        QList<QUuid> changed;
        cache.setPresentationChangeHandler([&changed](const QUuid& id) { changed.append(id); });
        const ClipboardItem python = code(1, ClipboardCodeLanguage::Python, QStringLiteral("def f(x):\n    return x + 1\n"));
        const ClipboardItem other = code(2, ClipboardCodeLanguage::JavaScript, QStringLiteral("const y = [1, 2].map(v => v * 2);\n"));
        const ClipboardItem plain = text(3);
        QVERIFY(!cache.presentation(python, std::nullopt, time.now()).highlightedCode);
        cache.presentation(plain, std::nullopt, time.now());
        QTRY_VERIFY_WITH_TIMEOUT(changed.contains(python.id), 60000);
        QCOMPARE(changed, QList<QUuid>{python.id});
        const ClipboardCardPresentation coloured = cache.presentation(python, std::nullopt, time.now());
        QVERIFY(coloured.highlightedCode);
        QVERIFY(coloured.highlightedCode->runs.size() > 1);
        QCOMPARE(coloured.highlightedCode, service.highlightedPreview(python));
        // A card made later, once the engine runs, also receives its own colours only.
        cache.presentation(other, std::nullopt, time.now());
        QTRY_VERIFY_WITH_TIMEOUT(changed.contains(other.id), 60000);
        QCOMPARE(changed.count(python.id), 1);
        QVERIFY(!cache.presentation(plain, std::nullopt, time.now()).highlightedCode);
    }

    // The store announces a card whose colours arrived later, so that card re-reads.
    void theStoreAnnouncesLateColours()
    {
        StoreHarness h;
        ClipboardCardPreviewCache previews;
        RecordingCardRenderer renderer;
        ClipboardHighlightService service;
        ClipboardPresentationCache cache(renderer, previews, h.time, &service, [](const ClipboardItem&) { return QImage(); });
        ClipboardStore::Dependencies dependencies{h.persistence, h.time, h.time, h.environment, &cache, &renderer, &previews, {}, {}};
        ClipboardStore store(dependencies, true);
        store.add(code(1, ClipboardCodeLanguage::Python, QStringLiteral("for n in range(3):\n    print(n * n)\n")));
        h.time.runPending();
        const ClipboardItem item = *store.resolvedItem(idFor(1));
        QSignalSpy updates(&store, &ClipboardStore::cardThumbnailDidUpdate);
        QVERIFY(!store.presentation(item).highlightedCode);
        QTRY_VERIFY_WITH_TIMEOUT(!updates.isEmpty(), 60000);
        QCOMPARE(updates.first().first().value<QUuid>(), item.id);
        QVERIFY(store.presentation(item).highlightedCode);
    }

    // The cards made ahead of need after a history loads never start the engine for code of no
    // known language (detection compiles every grammar); the card's own request does, and a
    // colour already made is still taken ahead of need.
    void cardsMadeAheadOfNeedStartNoHighlighting()
    {
        StoreHarness h;
        const ClipboardItem unknown = code(1, ClipboardCodeLanguage::Unknown, QStringLiteral("x := y ->> z;\n"));
        h.persistence.storedCatalog = {ClipboardCatalogEntry::make(unknown, 0)};
        RecordingCardRenderer renderer;
        ClipboardHighlightService service;
        ClipboardPresentationCache cache(renderer, h.previews, h.time, &service, [](const ClipboardItem&) { return QImage(); });
        ClipboardStore::Dependencies dependencies{h.persistence, h.time, h.time, h.environment, &cache, &renderer, &h.previews, {}, {}};
        ClipboardStore store(dependencies, true);
        QTRY_VERIFY(!store.isLoading() && store.catalogCount() == 1);
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            h.time.runPending();
        }
        QVERIFY(cache.hasEntry(unknown.id));
        QCOMPARE(service.engineState(), ClipboardHighlightService::EngineState::NotLoaded);
        store.presentation(*store.resolvedItem(unknown.id));
        QVERIFY(service.engineState() != ClipboardHighlightService::EngineState::NotLoaded);
    }

    // Without the engine the service answers with plain monospaced runs, possibly before the
    // presentation is stored: the card still ends with them.
    void aMissingEngineStillGivesTheCardItsRuns()
    {
        VirtualTime time;
        ClipboardCardPreviewCache previews;
        RecordingCardRenderer renderer;
        ClipboardHighlightService service(nullptr, QStringLiteral("/nonexistent/highlight.min.js"));
        ClipboardPresentationCache cache(renderer, previews, time, &service, [](const ClipboardItem&) { return QImage(); });
        const ClipboardItem item = code(1, ClipboardCodeLanguage::Swift, QStringLiteral("struct A {}"));
        cache.presentation(item, std::nullopt, time.now());
        QTRY_VERIFY_WITH_TIMEOUT(cache.presentation(item, std::nullopt, time.now()).highlightedCode, 30000);
        QCOMPARE(*cache.cachedPresentation(item.id)->highlightedCode, ClipboardHighlightService::plainMonospacedPreview(item.preview.value()));
    }

    // A source icon from, in order: the stored icon (8 pixels and more), the remote source's
    // icon for a clip from another device, the installed application's icon.
    void theSourceIconOrder()
    {
        ClipboardSourceAppIcon::clearCacheForTesting();
        const QString applications = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/applications");
        QVERIFY(QDir().mkpath(applications));
        const QString iconPath = QDir(applications).filePath(QStringLiteral("viewer-icon.png"));
        QVERIFY(solid(QSize(48, 48), Qt::green).save(iconPath));
        const QString desktopFile = QDir(applications).filePath(QStringLiteral("org.example.Viewer.desktop"));
        QFile::remove(desktopFile);

        ClipboardItem item = text(1);
        item.sourceBundleIdentifier = QStringLiteral("org.example.Viewer");
        item.sourceAppName = QStringLiteral("Viewer");
        // Not installed yet: nothing, and nothing remembered.
        QVERIFY(ClipboardSourceAppIcon::image(item).isNull());
        QCOMPARE(ClipboardSourceAppIcon::cachedApplicationCount(), 0);
        QVERIFY(writeAll(desktopFile, QByteArrayLiteral("[Desktop Entry]\nType=Application\nName=Viewer\nIcon=")
                                          + iconPath.toUtf8() + QByteArrayLiteral("\nExec=viewer\n")));
        const QImage installed = ClipboardSourceAppIcon::image(item);
        QVERIFY(!installed.isNull());
        QCOMPARE(installed.pixelColor(10, 10), QColor(Qt::green));
        QCOMPARE(ClipboardSourceAppIcon::cachedApplicationCount(), 1);

        item.sourceIconData = pngOf(QSize(7, 7), Qt::red); // a blank placeholder
        QCOMPARE(ClipboardSourceAppIcon::image(item).pixelColor(3, 3), QColor(Qt::green));
        item.sourceIconData = pngOf(QSize(8, 8), Qt::red);
        QCOMPARE(ClipboardSourceAppIcon::image(item).size(), QSize(8, 8));
        item.sourceIconData = QByteArray("not an image");
        QCOMPARE(ClipboardSourceAppIcon::image(item).pixelColor(10, 10), QColor(Qt::green));
        // A stored icon too large to decode at once is passed over.
        item.sourceIconData = pngClaiming(pngOf(QSize(8, 8)), 50000, 50000);
        QCOMPARE(ClipboardSourceAppIcon::image(item).pixelColor(10, 10), QColor(Qt::green));

        ClipboardItem remote = text(2);
        remote.sourceAppName = QString::fromLatin1(ClipboardSourceAppMetadata::remoteName);
        remote.sourceBundleIdentifier = QStringLiteral("org.example.Viewer"); // never consulted
        const QImage remoteIcon = ClipboardSourceAppIcon::image(remote);
        QVERIFY(!remoteIcon.isNull());
        QVERIFY(remoteIcon.pixelColor(remoteIcon.width() / 2, remoteIcon.height() / 2) != QColor(Qt::green));
        remote.sourceIconData = pngOf(QSize(16, 16), Qt::red);
        QCOMPARE(ClipboardSourceAppIcon::image(remote).pixelColor(4, 4), QColor(Qt::red));

        QVERIFY(ClipboardSourceAppIcon::image(text(3)).isNull());
        QVERIFY(ClipboardSourceAppIcon::isBlankPlaceholder(solid(QSize(7, 7))));
        QVERIFY(!ClipboardSourceAppIcon::isBlankPlaceholder(solid(QSize(3, 8))));
        QVERIFY(ClipboardSourceAppIcon::isBlankPlaceholder(QImage()));
        QFile::remove(desktopFile);
    }

    // Thumbnail data that does not decode is not decoded again for the same clip and size.
    void aFailedDecodeIsRemembered()
    {
        ClipboardCardPreviewCache previews;
        ClipboardItem item = image(1);
        const QByteArray good = pngOf(QSize(20, 20));
        QByteArray bad(good.size(), 'x');
        item.thumbnailData = bad;
        QVERIFY(previews.thumbnailImage(item).isNull());
        // Same clip, same size: the remembered failure answers (the data is not looked at).
        item.thumbnailData = good;
        QVERIFY(previews.thumbnailImage(item).isNull());
        // Other data for the clip is decoded.
        item.thumbnailData = pngOf(QSize(64, 48));
        QVERIFY(item.thumbnailData->size() != good.size());
        QCOMPARE(previews.thumbnailImage(item).size(), QSize(64, 48));
        // A thumbnail stored for the clip ends the memory.
        previews.remove(item.id);
        item.thumbnailData = bad;
        QVERIFY(previews.thumbnailImage(item).isNull());
        previews.storeDecodedThumbnail(solid(QSize(5, 5)), item.id);
        previews.remove(item.id);
        item.thumbnailData = good;
        QCOMPARE(previews.thumbnailImage(item).size(), QSize(20, 20));
    }

    // Small thumbnail data is decoded at once; data over the byte or the pixel bound is decoded
    // in the background (once, however often it is asked), lands in the cache and is announced.
    void largeThumbnailsDecodeInTheBackground_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("atOnce");
        QImage noise(700, 700, QImage::Format_RGB32);
        quint32 seed = 7;
        for (int y = 0; y < noise.height(); ++y) {
            auto* line = reinterpret_cast<quint32*>(noise.scanLine(y));
            for (int x = 0; x < noise.width(); ++x)
                line[x] = (seed = seed * 1664525u + 1013904223u);
        }
        QByteArray noisy;
        QBuffer buffer(&noisy);
        QVERIFY(buffer.open(QIODevice::WriteOnly) && noise.save(&buffer, "PNG"));
        QVERIFY(noisy.size() > ClipboardCardPreviewCache::smallDecodeBytes);
        QTest::newRow("small") << pngOf(QSize(1024, 1024)) << QSize(1024, 1024) << true;
        QTest::newRow("over the byte bound") << noisy << QSize(700, 700) << false;
        QTest::newRow("over the pixel bound") << pngOf(QSize(1025, 1024)) << QSize(1025, 1024) << false;
    }
    void largeThumbnailsDecodeInTheBackground()
    {
        QFETCH(QByteArray, data);
        QFETCH(QSize, size);
        QFETCH(bool, atOnce);
        ClipboardCardPreviewCache previews;
        QObject context;
        QList<QUuid> landed;
        previews.setDecodedHandler(&context, [&landed](const QUuid& id) {
            QCOMPARE(QThread::currentThread(), qApp->thread());
            landed.append(id);
        });
        ClipboardItem item = image(1);
        item.thumbnailData = data;
        QCOMPARE(previews.thumbnailImage(item).size(), atOnce ? size : QSize(0, 0));
        if (atOnce) {
            QCOMPARE(previews.pendingDecodeCount(), 0);
            return;
        }
        QVERIFY(previews.thumbnailImage(item).isNull());
        QVERIFY(previews.pendingDecodeCount() <= 1);
        QTRY_COMPARE(landed, QList<QUuid>{item.id});
        QCOMPARE(previews.decodedThumbnail(item.id).size(), size);
        QCOMPARE(previews.thumbnailImage(item).size(), size);
        QCOMPARE(previews.byteCount(), ClipboardCardPreviewCache::cost(previews.decodedThumbnail(item.id)));
    }

    // A background decode of data that is not an image is remembered as failed; one for a clip
    // removed meanwhile, or landing after the cache is gone, leaves nothing.
    void backgroundDecodesLandOnlyWhereTheyStillBelong()
    {
        QByteArray bogus = pngOf(QSize(2000, 2000));
        bogus.append(QByteArray(ClipboardCardPreviewCache::smallDecodeBytes, 'x'));
        bogus.replace(40, 200, QByteArray(200, 'x')); // the header stands, the pixels do not
        ClipboardItem item = image(1);
        item.thumbnailData = bogus;
        {
            ClipboardCardPreviewCache previews;
            QVERIFY(previews.thumbnailImage(item).isNull());
            QTRY_COMPARE(previews.pendingDecodeCount(), 0);
            QCOMPARE(previews.count(), 0);
            QVERIFY(previews.thumbnailImage(item).isNull());
            QCOMPARE(previews.pendingDecodeCount(), 0); // remembered, not started again

            item.thumbnailData = pngOf(QSize(1100, 1000));
            QVERIFY(previews.thumbnailImage(item).isNull());
            previews.remove(item.id);
            QCOMPARE(previews.pendingDecodeCount(), 0);
            BackgroundWork::pool()->waitForDone();
            QCOMPARE(previews.count(), 0);

            ClipboardItem other = image(2);
            other.thumbnailData = pngOf(QSize(1100, 1000));
            QVERIFY(previews.thumbnailImage(other).isNull());
        }
        // The cache went before its decode finished: nothing is touched.
        BackgroundWork::pool()->waitForDone();
        QCoreApplication::processEvents();
    }

    // Readers and writers on several threads keep the cache within its bounds.
    void theCacheIsSafeFromAnyThread()
    {
        ClipboardCardPreviewCache previews;
        const QImage picture = solid(QSize(16, 16));
        QList<QFuture<void>> runs;
        for (int thread = 0; thread < 4; ++thread) {
            runs.append(QtConcurrent::run([&previews, &picture, thread] {
                for (int n = 0; n < 400; ++n) {
                    const QUuid id = idFor(thread * 1000 + n % 150);
                    previews.storeDecodedThumbnail(picture, id);
                    previews.decodedThumbnail(idFor(thread * 1000 + (n * 7) % 150));
                    if (n % 5 == 0)
                        previews.remove(id);
                }
            }));
        }
        for (QFuture<void>& run : runs)
            run.waitForFinished();
        QVERIFY(previews.count() <= ClipboardCardPreviewCache::countLimit);
        QCOMPARE(previews.byteCount(), previews.count() * ClipboardCardPreviewCache::cost(picture));
        QCOMPARE(ClipboardCardPreviewCache::cost(QImage()), 4);
    }

    // A clip whose stored thumbnail is too large to decode on the GUI thread gets its picture
    // when the decode lands: the store announces the card, which asks again.
    void theStoreAnnouncesABackgroundDecode()
    {
        StoreHarness h;
        ClipboardStore& store = h.build();
        ClipboardItem big = image(1);
        big.thumbnailData = pngOf(QSize(1200, 1000));
        store.add(big);
        h.settle();
        const ClipboardItem item = *store.resolvedItem(big.id);
        QSignalSpy updates(&store, &ClipboardStore::cardThumbnailDidUpdate);
        store.requestCardThumbnail(item, ClipboardCardMetrics::standard());
        QTRY_VERIFY(updates.count() > 0 && updates.first().first().value<QUuid>() == item.id);
        store.requestCardThumbnail(item, ClipboardCardMetrics::standard());
        QCOMPARE(store.presentation(item).thumbnail.size(), QSize(1200, 1000));
    }
};

QTEST_MAIN(ClipboardPresentationCacheTest)
#include "tst_clipboard_presentationcache.moc"
