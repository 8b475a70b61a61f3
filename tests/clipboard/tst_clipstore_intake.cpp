// Taking clips into the clipboard history: duplicates, pins, trimming, bookmarks, loading the
// stored history and the write-behind of every change.

#include "tst_clipboard_fixtures.h"

#include "features/clipboard/persistence/ClipboardPagedHistoryPersistence.h"
#include "features/clipboard/store/ClipboardHistoryPolicy.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace ClipboardFixtures;
using Kind = ClipboardPersistenceChange::Kind;

namespace {

// Drives a ClipboardStore built by the shared StoreHarness through captures, pins, deletions and
// loads, then compares its catalog, sorted view, selection and pending persistence changes with
// exact expectations. Stored history has to be handed to the harness's persistence before build(),
// because building the store starts the load. Changes first gather in the pending list and reach
// the persistence once the virtual clock has been advanced past the write delay, so a test can
// look at a batch before or after it is written. The last test uses the paged persistence in a
// temporary directory instead and reopens it with a second store.
QList<ClipboardItem> numberedTexts(int first, int count, bool pinned = false)
{
    QList<ClipboardItem> items;
    for (int i = 0; i < count; ++i) {
        // The number ends up in both the id and the text: numberedTexts(100, 3) gives clips 100,
        // 101 and 102 with the texts "stored 100" to "stored 102". A test can therefore name a
        // stored clip with idFor(n) and search for it by its text.
        ClipboardItem item = copiedText(first + i, QStringLiteral("stored %1").arg(first + i));
        item.isPinned = pinned;
        items.append(item);
    }
    return items;
}

// The catalog as the store's invariants require it: sorted view and index in step.
void verifyConsistent(ClipboardStore& store)
{
    // A failing check returns from this helper only; the calling test is marked as failed but
    // carries on with its next line. The wait comes first because the index count below is
    // meaningful only once the index has caught up with the catalog.
    QVERIFY(waitForSearchIndex(store));
    QCOMPARE(store.sortedEntries().size(), store.catalog().size());
    // Sorting the sorted view once more must change nothing. This relies on the sort leaving ties
    // in place, since entries with equal pin state and time stand in the order they arrived.
    QCOMPARE(store.sortedEntries(), ClipboardHistoryPolicy::sortedEntries(store.sortedEntries()));
    QCOMPARE(store.searchIndex().count(), store.catalog().size());
    QSet<QUuid> catalogIDs;
    for (const ClipboardCatalogEntry& entry : store.catalog())
        catalogIDs.insert(entry.id);
    // A set drops repeats, so equal sizes prove that no id occurs twice in the catalog.
    QCOMPARE(catalogIDs.size(), store.catalog().size());
    for (const ClipboardCatalogEntry& entry : store.sortedEntries())
        QVERIFY(catalogIDs.contains(entry.id));
    // The payload cache may hold fewer clips than the catalog but none that has left it, so
    // replacing, deleting or trimming a clip has to drop its payload as well.
    for (const QUuid& id : store.payloadCache().accessOrder())
        QVERIFY(catalogIDs.contains(id));
}

} // namespace

// Qt Test runs the private slots as tests in the order declared. A slot whose name ends in _data
// is not a test itself; it is called to fill the table for its partner.
class ClipStoreIntakeTest : public QObject {
    Q_OBJECT

private slots:
    void sameTextTwiceKeepsOneSelectedEntry();
    void duplicateRules_data();
    void duplicateRules();
    void severalFilesOnDiskAreNotReplacedByOne();
    void recopyingAPinnedClipKeepsItPinned();
    void longTextIsMatchedOnlyWhileItsContentIsKnown();
    void newestClipsKeepTheirContentInMemory();
    void trimKeepsPinnedAndTheNewestUnpinned();
    void historyFarBeyondTheLimitIsTrimmedAndSearchable();
    void captureListsPinnedFirstAndSortsTies();
    void fileClipsGetABookmark_data();
    void fileClipsGetABookmark();

    void regressionModeLoadsNothing();
    void emptyHistoryLoadsEmpty();
    void loadReclassifiesAndTrims();
    void clipsCapturedWhileLoadingAreKept();
    void changesAreWrittenInDebouncedBatches();
    void wholeListBackendSavesEveryClipInFull();
    void burstOfCopiesIsWrittenOnceAndAddsUp();
    void historyAndHugeClipSurviveARestartOnDisk();
};

void ClipStoreIntakeTest::sameTextTwiceKeepsOneSelectedEntry()
{
    StoreHarness h;
    ClipboardStore& store = h.build();
    store.add(copiedText(1, QStringLiteral("hello")));
    store.add(copiedText(2, QStringLiteral("other")));
    store.add(copiedText(3, QStringLiteral("hello")));
    // The third copy repeats the first one's text under a new id. Clip 1 leaves, clip 3 goes to
    // the front, and clip 2 moves behind it; the newer id survives.
    QCOMPARE(ids(store.catalog()), (QList<QUuid>{idFor(3), idFor(2)}));
    QCOMPARE(store.selectedItemID(), idFor(3));
    // A replacement is recorded as a removal followed by a prepend. Replayed in this order, the
    // changes end with the same two clips the catalog holds.
    QCOMPARE(kinds(store.pendingPersistenceChanges()), (QList<Kind>{Kind::Prepend, Kind::Prepend, Kind::RemoveItem, Kind::Prepend}));
    QCOMPARE(store.pendingPersistenceChanges().at(2), ClipboardPersistenceChange::removeItem(idFor(1)));
    verifyConsistent(store);
}

void ClipStoreIntakeTest::duplicateRules_data()
{
    QTest::addColumn<ClipboardItem>("older");
    QTest::addColumn<ClipboardItem>("newer");
    QTest::addColumn<bool>("duplicate");

    ClipboardItem link = copiedText(1, QStringLiteral("https://example.org"));
    link.kind = ClipboardItem::Kind::Link;
    // The kind is part of a clip's identity, so equal text alone does not make a link and a text
    // one clip.
    QTest::newRow("link and text with the same text") << link << copiedText(2, QStringLiteral("https://example.org")) << false;

    ClipboardItem fileA = file(1, QStringLiteral("/tmp/a b.txt"));
    ClipboardItem fileB = file(2, QStringLiteral("/tmp/a b.txt"));
    // For file clips the path decides: a different title must not keep the older copy alive.
    fileB.title = QStringLiteral("renamed");
    QTest::newRow("files with one path") << fileA << fileB << true;

    // A copy of several files is the same clip only as the whole list.
    const QString a = QStringLiteral("/tmp/a b.txt");
    const QString b = QStringLiteral("/tmp/second.png");
    QTest::newRow("one file after two beginning with it") << files(1, {a, b}) << files(2, {a}) << false;
    QTest::newRow("two files after one of them") << files(1, {a}) << files(2, {a, b}) << false;
    QTest::newRow("the same two files") << files(1, {a, b}) << files(2, {a, b}) << true;
    QTest::newRow("the same two files in another order") << files(1, {a, b}) << files(2, {b, a}) << false;
    QTest::newRow("one file with and without a listing") << fileA << files(2, {a}) << true;
    ClipboardItem perItem = file(2, a); // one pasteboard item per file
    ClipboardPasteboardRepresentation listing;
    listing.items.append({{{QStringLiteral("public.file-url"), uriList({a})}}});
    listing.items.append({{{QStringLiteral("public.file-url"), uriList({b})}}});
    // Here the paths sit in separate pasteboard items. They have to be gathered across the items,
    // in order, to equal the list that files(1, {a, b}) carries.
    perItem.pasteboardRepresentation = listing;
    QTest::newRow("two files listed item by item") << files(1, {a, b}) << perItem << true;

    ClipboardItem bare1 = copiedText(1);
    // With preview and subtitle cleared, the next rows differ in nothing but the title and
    // subtitle they set themselves.
    bare1.preview.reset();
    bare1.subtitle.reset();
    ClipboardItem bare2 = withID(bare1, 2);
    bare2.subtitle = QString();
    QTest::newRow("no subtitle counts as empty") << bare1 << bare2 << true;
    ClipboardItem bare3 = withID(bare1, 3);
    bare3.subtitle = QStringLiteral("x");
    QTest::newRow("different subtitles") << bare1 << bare3 << false;

    ClipboardItem colon1 = bare1;
    colon1.title = QStringLiteral("a:b");
    ClipboardItem colon2 = withID(bare1, 2);
    colon2.title = QStringLiteral("a");
    colon2.subtitle = QStringLiteral("b:");
    // Joined with a plain colon, both clips would read "a:b:": "a:b" plus an empty subtitle, and
    // "a" plus "b:". The comparison has to keep the border between the fields.
    QTest::newRow("title and subtitle cannot pose as each other") << colon1 << colon2 << false;

    ClipboardItem thumb1 = image(1);
    thumb1.subtitle.reset();
    ClipboardItem thumb2 = withID(thumb1, 2);
    QTest::newRow("same thumbnail bytes") << thumb1 << thumb2 << true;
    ClipboardItem thumb3 = image(3);
    QTest::newRow("different thumbnail bytes") << thumb1 << thumb3 << false;
}

void ClipStoreIntakeTest::duplicateRules()
{
    QFETCH(ClipboardItem, older);
    QFETCH(ClipboardItem, newer);
    QFETCH(bool, duplicate);
    StoreHarness h;
    ClipboardStore& store = h.build();
    store.add(older);
    store.add(newer);
    QCOMPARE(store.catalogCount(), duplicate ? 1 : 2);
    // Neither clip is pinned, so the newer one leads the catalog whether it replaced the older one
    // or joined it.
    QCOMPARE(store.catalog().first().id, newer.id);
}

void ClipStoreIntakeTest::severalFilesOnDiskAreNotReplacedByOne()
{
    // A stored clip of two files whose listing is only on disk: a copy of its first file alone
    // cannot be told apart from it here, so both are kept.
    const QString a = QStringLiteral("/tmp/a b.txt");
    StoreHarness h;
    h.persistence.storeHistory({files(1, {a, QStringLiteral("/tmp/second.png")})});
    ClipboardStore& store = h.build();
    h.settle();
    // Checks the starting point: the load brought back a light record, so clip 1's file list is
    // not in memory when the next copy is compared with it.
    QVERIFY(!store.payloadCache().peek(idFor(1)));
    store.add(files(2, {a}));
    QCOMPARE(ids(store.catalog()), (QList<QUuid>{idFor(2), idFor(1)}));
    // Once its listing is in memory, the same two files again replace it.
    bool complete = false;
    // The reply may come after this call returns, so settle() has to run before the flag is read.
    // The read also brings the listing into memory, which the next capture depends on.
    store.loadFullItem(idFor(1), [&](std::optional<ClipboardItem>, bool whole) { complete = whole; });
    h.settle();
    QVERIFY(complete);
    store.add(files(3, {a, QStringLiteral("/tmp/second.png")}));
    // Clip 1 is replaced now that both of its paths can be compared. Clip 2 holds just the first
    // file and stays.
    QCOMPARE(ids(store.catalog()), (QList<QUuid>{idFor(3), idFor(2)}));
}

void ClipStoreIntakeTest::recopyingAPinnedClipKeepsItPinned()
{
    StoreHarness h;
    ClipboardStore& store = h.build();
    store.add(copiedText(1, QStringLiteral("keep me")));
    // The argument is built from the number and lacks the text "keep me", so the store has to find
    // the clip by its id and toggle the entry it holds.
    store.togglePinned(copiedText(1));
    store.add(copiedText(2, QStringLiteral("something else")));
    store.add(copiedText(3, QStringLiteral("keep me")));
    QCOMPARE(store.catalogCount(), 2);
    QVERIFY(store.catalog().first().isPinned);
    QCOMPARE(store.catalog().first().id, idFor(3));
    QCOMPARE(store.sortedEntries().first().id, idFor(3));
    const ClipboardPersistenceChange& prepend = store.pendingPersistenceChanges().last();
    QCOMPARE(prepend.kind(), Kind::Prepend);
    // The recorded change must carry the inherited pin too; otherwise the clip would come back
    // unpinned after the next load.
    QVERIFY(prepend.item()->isPinned);
    verifyConsistent(store);
}

void ClipStoreIntakeTest::longTextIsMatchedOnlyWhileItsContentIsKnown()
{
    // At 700 characters the text is longer than the 600 the catalog keeps, so equality can be
    // settled only with the full payload at hand.
    const QString longText = QString(700, QLatin1Char('L'));
    StoreHarness h;
    ClipboardStore& store = h.build();
    store.add(copiedText(1, longText));
    // While its payload is cached the long clip is replaced by an equal copy.
    store.add(copiedText(2, longText));
    QCOMPARE(store.catalogCount(), 1);
    // Push its payload out of the cache of 64.
    for (int n = 10; n < 80; ++n)
        store.add(copiedText(n));
    // Clips 10 to 79 are seventy further payloads, more than the 64 places, so clip 2 must have
    // been pushed out by now.
    QVERIFY(!store.payloadCache().accessOrder().contains(idFor(2)));
    store.add(copiedText(3, longText));
    QCOMPARE(store.resolvedItem(idFor(2)).has_value(), true); // kept twice

    // A text equal to the long clip's first 600 characters is a different clip: it must not
    // replace the long one just because the catalog only knows those 600 characters.
    for (int n = 100; n < 170; ++n)
        store.add(copiedText(n));
    // Clips 100 to 169 have pushed out clip 3 as well. For both long clips just the first 600
    // characters are known when this text, equal to exactly those, arrives.
    store.add(copiedText(4, longText.left(600)));
    QVERIFY(store.resolvedItem(idFor(2)).has_value());
    QVERIFY(store.resolvedItem(idFor(3)).has_value());
    QVERIFY(store.resolvedItem(idFor(4)).has_value());
}

void ClipStoreIntakeTest::newestClipsKeepTheirContentInMemory()
{
    // Scanning the history for duplicates or building the list must not reorder the payload
    // cache: the clips evicted first are the ones used longest ago.
    StoreHarness h;
    ClipboardStore& store = h.build();
    for (int n = 1; n <= 65; ++n) {
        store.add(copiedText(n));
        // The result is not needed. The call reads the history the way the list does, and that
        // must not count as using a payload.
        store.filteredItems();
    }
    const QList<QUuid> cached = store.payloadCache().accessOrder();
    QCOMPARE(cached.size(), 64);
    // Sixty-five clips went through 64 places, so one had to go: clip 1, used longest ago. The
    // access order runs from oldest to newest, which puts clip 65 last.
    QVERIFY(!cached.contains(idFor(1)));
    QCOMPARE(cached.last(), idFor(65));
    QVERIFY(cached.contains(idFor(64)));
}

void ClipStoreIntakeTest::trimKeepsPinnedAndTheNewestUnpinned()
{
    {
        StoreHarness h;
        // Exactly as many unpinned clips as the history keeps, so the load drops nothing and the
        // next capture takes it one over.
        QList<ClipboardItem> history = numberedTexts(1, 10000);
        h.persistence.storeHistory(history);
        ClipboardStore& store = h.build();
        QCOMPARE(store.catalogCount(), 10000);
        store.add(copiedText(20000));
        QCOMPARE(store.catalogCount(), 10000);
        QVERIFY(!store.resolvedItem(idFor(10000)).has_value()); // the last in catalog order
        QCOMPARE(kinds(store.pendingPersistenceChanges()), (QList<Kind>{Kind::Prepend, Kind::TrimItems}));
        QCOMPARE(store.pendingPersistenceChanges().last(), ClipboardPersistenceChange::trimItems({idFor(10000)}));
        verifyConsistent(store);
    }
    {
        StoreHarness h;
        // Pinned clips do not use up the limit. With 9999 unpinned clips there is room for one
        // more: the capture makes 10000, the total becomes 10050, and no trim follows.
        QList<ClipboardItem> history = numberedTexts(1, 50, true) + numberedTexts(100, 9999);
        h.persistence.storeHistory(history);
        ClipboardStore& store = h.build();
        store.add(copiedText(20000));
        QCOMPARE(store.catalogCount(), 10050);
        QCOMPARE(kinds(store.pendingPersistenceChanges()), QList<Kind>{Kind::Prepend});
    }
}

void ClipStoreIntakeTest::historyFarBeyondTheLimitIsTrimmedAndSearchable()
{
    // More clips dropped than kept: the index is rebuilt rather than emptied one clip at a time.
    StoreHarness h;
    QList<ClipboardItem> history = numberedTexts(1, 25000);
    // The search word is placed in clip 1, which is kept, and in clip 25000, which is not. A
    // single hit later proves that dropped clips left the index as well as the catalog.
    history[0].preview = QStringLiteral("needle in the newest clip");
    history[24999].preview = QStringLiteral("needle in a dropped clip");
    h.persistence.storeHistory(history);
    ClipboardStore& store = h.build();
    QCOMPARE(store.catalogCount(), 10000);
    QCOMPARE(kinds(store.pendingPersistenceChanges()), QList<Kind>{Kind::TrimItems});
    // 25000 stored less 10000 kept leaves 15000 ids, recorded in one change rather than one change
    // per clip.
    QCOMPARE(std::get<ClipboardPersistenceChange::TrimItems>(store.pendingPersistenceChanges().first().value).ids.size(), 15000);
    verifyConsistent(store);
    store.setSearchQuery(QStringLiteral("needle"));
    QCOMPARE(ids(store.filteredItems()), QList<QUuid>{idFor(1)});
    store.setSearchQuery(QStringLiteral("ne"));
    QCOMPARE(ids(store.filteredItems()), QList<QUuid>{idFor(1)});
    // Among the kept numbers 1 to 10000 only 9999 itself begins with 9999, so one match is
    // expected.
    store.setSearchQuery(QStringLiteral("stored 9999"));
    QCOMPARE(ids(store.filteredItems()), QList<QUuid>{idFor(9999)});
}

void ClipStoreIntakeTest::captureListsPinnedFirstAndSortsTies()
{
    StoreHarness h;
    ClipboardStore& store = h.build();
    store.add(copiedText(1));
    store.add(copiedText(2));
    store.togglePinned(copiedText(1));
    ClipboardItem tie = copiedText(3);
    tie.createdAt = at(2); // the same moment as clip 2
    store.add(tie);
    // The catalog goes by arrival: clip 3 enters directly behind the pinned clip 1 and ahead of
    // clip 2, although both carry the same time.
    QCOMPARE(ids(store.catalog()), (QList<QUuid>{idFor(1), idFor(3), idFor(2)}));
    // Placed after the existing entry with the same pin state and time.
    QCOMPARE(ids(store.sortedEntries()), (QList<QUuid>{idFor(1), idFor(2), idFor(3)}));
}

void ClipStoreIntakeTest::fileClipsGetABookmark_data()
{
    QTest::addColumn<ClipboardItem>("item");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<std::optional<QByteArray>>("bookmark");

    QTest::newRow("file without bookmark") << file(1, QStringLiteral("/tmp/a.txt")) << true
                                           << std::optional<QByteArray>("bookmark:/tmp/a.txt");
    ClipboardItem marked = file(1, QStringLiteral("/tmp/a.txt"));
    marked.fileBookmarkData = QByteArray("mine");
    QTest::newRow("bookmark kept") << marked << false << std::optional<QByteArray>("mine");
    QTest::newRow("no url") << copiedText(1) << false << std::optional<QByteArray>();
    // The request is made but brings nothing back; the clip is still taken in, without a bookmark.
    QTest::newRow("no bookmark obtained") << file(1, QStringLiteral("/tmp/missing.txt")) << true << std::optional<QByteArray>();
}

void ClipStoreIntakeTest::fileClipsGetABookmark()
{
    QFETCH(ClipboardItem, item);
    QFETCH(bool, asked);
    QFETCH(std::optional<QByteArray>, bookmark);
    StoreHarness h;
    ClipboardStore& store = h.build();
    store.add(item);
    // A clip that already has a bookmark, or that has no file, must not cause a request.
    QCOMPARE(h.bookmarkRequests.isEmpty(), !asked);
    QCOMPARE(store.catalog().first().fileBookmarkData, bookmark);
    // The bookmark has to be set before the change is recorded, or the stored clip would lack what
    // the catalog shows.
    QCOMPARE(store.pendingPersistenceChanges().last().item()->fileBookmarkData, bookmark);
}

void ClipStoreIntakeTest::regressionModeLoadsNothing()
{
    StoreHarness h;
    // Has to be set before build(), which is where the store decides whether to load.
    h.environment.set(QStringLiteral("KALVOR_REGRESSION_CONTROL"), QStringLiteral("1"));
    h.persistence.storeHistory(numberedTexts(1, 3));
    ClipboardStore& store = h.build();
    // Both ways of reading are counted, so neither the light catalog nor the full items may be
    // requested.
    QCOMPARE(h.persistence.catalogLoads + h.persistence.itemLoads, 0);
    QCOMPARE(store.catalogCount(), 0);
    QVERIFY(store.pendingPersistenceChanges().isEmpty());
    QVERIFY(!store.isLoading());
}

void ClipStoreIntakeTest::emptyHistoryLoadsEmpty()
{
    StoreHarness h;
    ClipboardStore& store = h.build();
    QCOMPARE(h.persistence.catalogLoads, 1);
    QCOMPARE(store.catalogCount(), 0);
    QCOMPARE(store.selectedItemID(), std::nullopt);
    // The load did run this time; finding nothing must not lead to a write.
    QVERIFY(store.pendingPersistenceChanges().isEmpty());
}

void ClipStoreIntakeTest::loadReclassifiesAndTrims()
{
    {
        // Stored as plain text, but it is code now: one manifest replacement.
        StoreHarness h;
        ClipboardItem code = copiedText(1, QStringLiteral("#!/bin/bash\nset -euo pipefail\necho \"$HOME\"\nfor f in *; do\n  ls -l \"$f\"\ndone\n"));
        h.persistence.storeHistory({code, copiedText(2, QStringLiteral("Just a sentence, nothing more."))});
        ClipboardStore& store = h.build();
        QCOMPARE(store.catalog().first().previewStyle, ClipboardItem::PreviewStyle::Code);
        QCOMPARE(kinds(store.pendingPersistenceChanges()), QList<Kind>{Kind::ReplaceManifest});
    }
    {
        StoreHarness h;
        h.persistence.storeHistory({copiedText(2, QStringLiteral("Just a sentence, nothing more."))});
        ClipboardStore& store = h.build();
        // No clip changed its class and none is over the limit, so loading leaves nothing to
        // write.
        QVERIFY(store.pendingPersistenceChanges().isEmpty());
    }
    {
        StoreHarness h;
        ClipboardItem pinned = copiedText(1);
        pinned.isPinned = true;
        // Clips 100 to 10104 are 10005 unpinned ones, five over the limit, so 10100 to 10104 go.
        // The pinned clip is stored last and would be the first to fall if pins were not exempt.
        h.persistence.storeHistory(numberedTexts(100, 10005) + QList<ClipboardItem>{pinned});
        ClipboardStore& store = h.build();
        QCOMPARE(store.catalogCount(), 10001);
        QCOMPARE(store.selectedItemID(), idFor(1)); // the first entry: the pinned clip
        QCOMPARE(kinds(store.pendingPersistenceChanges()), QList<Kind>{Kind::TrimItems});
        QCOMPARE(store.pendingPersistenceChanges().first(),
                 ClipboardPersistenceChange::trimItems({idFor(10100), idFor(10101), idFor(10102), idFor(10103), idFor(10104)}));
        verifyConsistent(store);
    }
}

void ClipStoreIntakeTest::clipsCapturedWhileLoadingAreKept()
{
    StoreHarness h;
    h.persistence.storeHistory(numberedTexts(1, 3));
    // Keeps the load open until releaseCatalog(), so both captures are certain to arrive before
    // the stored clips.
    h.persistence.holdCatalog = true;
    ClipboardStore& store = h.build();
    QVERIFY(store.isLoading());
    store.add(copiedText(10, QStringLiteral("first while loading")));
    store.add(copiedText(11, QStringLiteral("stored 2"))); // duplicates a stored clip
    // Captures made during the load wait outside the catalog. They can be checked for duplicates
    // only once the stored clips are there.
    QCOMPARE(store.catalogCount(), 0);
    h.persistence.releaseCatalog();
    // The loaded catalog is classified again on the background pool before the store takes it.
    QTRY_VERIFY(!store.isLoading());
    // The waiting captures are taken in after the load, in their own order: clip 10 first, then
    // clip 11, which replaces stored clip 2. Clips 1 and 3 keep their places behind them.
    QCOMPARE(ids(store.catalog()), (QList<QUuid>{idFor(11), idFor(10), idFor(1), idFor(3)}));
    QCOMPARE(store.selectedItemID(), idFor(11));
    QCOMPARE(kinds(store.pendingPersistenceChanges()), (QList<Kind>{Kind::Prepend, Kind::RemoveItem, Kind::Prepend}));
    verifyConsistent(store);
}

void ClipStoreIntakeTest::changesAreWrittenInDebouncedBatches()
{
    StoreHarness h;
    ClipboardStore& store = h.build();
    QSignalSpy flushes(&store.persistenceQueue(), &ClipboardPersistenceQueue::flushFinished);
    store.add(copiedText(1));
    h.time.advance(0.1);
    store.add(copiedText(2));
    h.time.advance(0.1);
    store.togglePinned(copiedText(1));
    // The delay starts again with each change. Now 0.44 s have passed since the first change but
    // 0.24 s since the last, so nothing is written; at 0.26 s it is.
    h.time.advance(0.24);
    QCOMPARE(flushes.count(), 0);
    h.time.advance(0.02);
    QCOMPARE(flushes.count(), 1);
    QVERIFY(store.pendingPersistenceChanges().isEmpty());
    h.time.advance(0.3);
    store.add(copiedText(3));
    h.time.advance(0.26);
    QCOMPARE(flushes.count(), 2);
    QCOMPARE(h.persistence.applied.last(), ClipboardPersistenceChange::prepend(copiedText(3)));
}

void ClipStoreIntakeTest::wholeListBackendSavesEveryClipInFull()
{
    StoreHarness h;
    // With both abilities switched off, the store has to read the full items at the start and hand
    // over the whole list on a flush, instead of single changes.
    h.persistence.defers = false;
    h.persistence.incremental = false;
    const QList<ClipboardItem> stored = numberedTexts(1, 100);
    h.persistence.storeHistory(stored);
    ClipboardStore& store = h.build();
    QCOMPARE(h.persistence.itemLoads, 1);
    store.add(copiedText(500));
    h.time.advance(1);
    QCOMPARE(h.persistence.saves.size(), 1);
    const QList<ClipboardItem> saved = h.persistence.saves.first();
    QCOMPARE(saved.size(), 101);
    QCOMPARE(saved.first(), copiedText(500));
    // Clips long out of the 64-payload cache are still written whole.
    QCOMPARE(QList<ClipboardItem>(saved.begin() + 1, saved.end()), stored);
}

void ClipStoreIntakeTest::burstOfCopiesIsWrittenOnceAndAddsUp()
{
    StoreHarness h;
    ClipboardStore& store = h.build();
    QSignalSpy flushes(&store.persistenceQueue(), &ClipboardPersistenceQueue::flushFinished);
    for (int n = 1; n <= 1000; ++n) {
        // n % 300 gives 300 different texts, so 1000 copies leave 300 clips. The texts are short
        // enough to be compared from the catalog, which matters because the earlier copy's payload
        // has long left the 64-place cache.
        store.add(copiedText(n, QStringLiteral("burst %1").arg(n % 300))); // most repeat
        // One millisecond is far below the write delay, so the delay keeps restarting and no write
        // falls inside the burst.
        h.time.advance(0.001);
    }
    QCOMPARE(store.catalogCount(), 300);
    verifyConsistent(store);
    QCOMPARE(flushes.count(), 0);
    h.time.advance(0.3);
    QCOMPARE(flushes.count(), 1);

    // Applying the written batch to a list gives the history the store holds.
    QList<QUuid> disk;
    for (const ClipboardPersistenceChange& change : std::as_const(h.persistence.applied)) {
        switch (change.kind()) {
        case Kind::Prepend:
            disk.removeAll(change.item()->id);
            disk.prepend(change.item()->id);
            break;
        case Kind::RemoveItem:
        case Kind::TrimItems:
            for (const QUuid& id : change.ids())
                disk.removeAll(id);
            break;
        case Kind::UpsertItem:
        case Kind::ReplaceManifest:
            QFAIL("unexpected change");
        }
    }
    // Comparing lists covers order as well as membership: replaying the batch must give the exact
    // catalog order.
    QCOMPARE(disk, ids(store.catalog()));
}

void ClipStoreIntakeTest::historyAndHugeClipSurviveARestartOnDisk()
{
    QTemporaryDir base;
    QVERIFY(base.isValid());
    // Eight MiB of filling between two distinct ends, so a cut at either end shows up when the
    // clip is compared after the restart.
    const QString hugeText = QStringLiteral("head ") + QString(8 * 1024 * 1024, QLatin1Char('x')) + QStringLiteral(" tail");
    QList<ClipboardItem> expected;
    {
        VirtualTime time;
        FakeEnvironment environment;
        ClipboardPagedHistoryPersistence persistence(base.path(), true);
        // Declared last in its block, the store is destroyed first, while the persistence, clock
        // and environment it was built from still exist.
        ClipboardStore store({persistence, time, time, environment, nullptr, nullptr, nullptr, {}, {}}, true);
        QTRY_VERIFY(!store.isLoading());
        for (int n = 1; n <= 40; ++n)
            store.add(copiedText(n, QStringLiteral("copy %1").arg(n % 25)));
        // The texts repeat after 25 copies, so clips 26 to 40 replaced 1 to 15 and clips 16 to 40
        // remain. Clips 30 and 35, used here and below, are among them.
        store.togglePinned(copiedText(30));
        store.add(image(60));
        store.deleteItem(copiedText(35));
        store.add(copiedText(5000, hugeText));
        verifyConsistent(store);
        expected = store.items();
        time.advance(0.3);
        // The writes have to be finished before this block ends, because the second store reads
        // the same directory. The disk works in real time, so moving the virtual clock is not
        // enough.
        QVERIFY(store.flushPendingChanges(60000));
    }
    VirtualTime time;
    FakeEnvironment environment;
    ClipboardPagedHistoryPersistence persistence(base.path(), true);
    ClipboardStore store({persistence, time, time, environment, nullptr, nullptr, nullptr, {}, {}}, true);
    QTRY_VERIFY(!store.isLoading());
    QCOMPARE(store.catalogCount(), expected.size());
    QCOMPARE(idSetOf(store.items()), idSetOf(expected));
    QCOMPARE(ids(store.filteredItems()).first(), idFor(30)); // still pinned
    // Only light records came back; each clip's content is read when it is needed.
    for (const ClipboardItem& before : std::as_const(expected)) {
        std::optional<ClipboardItem> full;
        bool complete = false;
        // The reply arrives through a callback that writes into this round's locals, so the loop
        // waits for it before going on to the next clip.
        store.loadFullItem(before.id, [&](std::optional<ClipboardItem> item, bool wasComplete) {
            full = item;
            complete = wasComplete;
        });
        QTRY_VERIFY(full.has_value());
        QVERIFY(complete);
        QCOMPARE(*full, before);
    }
}

QTEST_GUILESS_MAIN(ClipStoreIntakeTest)
#include "tst_clipstore_intake.moc"
