// Changing the clipboard history by hand: pin, delete with its undo window, undo, the copied
// badge, copying a clip back, and the clean-up of placeholders from another device.

#include "tst_clipboard_fixtures.h"

#include "features/clipboard/store/ClipboardHistoryPolicy.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>

using namespace ClipboardFixtures;
using Kind = ClipboardPersistenceChange::Kind;

namespace {

ClipboardItem remotePlaceholder(int n)
{
    ClipboardItem item;
    item.id = idFor(n);
    item.kind = ClipboardItem::Kind::Unknown;
    item.title = QStringLiteral("Unknown");
    item.preview = QStringLiteral("public.utf8-plain-text\npublic.item-%1").arg(n);
    item.sourceBundleIdentifier = QStringLiteral("com.apple.icloud.clipboard");
    item.sourceAppName = QStringLiteral("iCloud");
    item.createdAt = at(n);
    return item;
}

ClipboardItem remoteText(int n, const QString& content)
{
    ClipboardItem item = copiedText(n, content);
    item.sourceBundleIdentifier = QStringLiteral("com.apple.icloud.clipboard");
    item.sourceAppName = QStringLiteral("iCloud");
    return item;
}

QList<ClipboardPersistenceChange> changesSince(ClipboardStore& store, qsizetype before)
{
    return store.pendingPersistenceChanges().mid(before);
}

// A stored history of `count` clips; clip `longAt` (1-based) has a long text.
QList<ClipboardItem> storedHistory(int count, int longAt, const QString& longText)
{
    QList<ClipboardItem> items;
    for (int n = count; n >= 1; --n)
        items.append(n == longAt ? copiedText(n, longText) : copiedText(n));
    return items;
}

} // namespace

class ClipStoreEditTest : public QObject {
    Q_OBJECT

private slots:
    void pinningMovesAmongThePinnedAndQueuesOneManifest();
    void deletionSelectsTheNearestVisibleClip_data();
    void deletionSelectsTheNearestVisibleClip();
    void deletingThePreviewedClipClosesThePreview();
    void onlyTheLatestDeletionCanBeUndoneWithinItsWindow();
    void undoRestoresPositionPinAndSelection();
    void undoBringsBackTheWholeClip();
    void undoBeforeTheContentArrivedKeepsTheStoredContent();
    void lastDeletedItemNotifiesOnlyOnChange();
    void copiedBadgeClearsAfterItsOwnTimer();
    void copyWritesTheFullClip();
    void copyRefusesAShortenedStandIn();
    void remotePlaceholdersAreReplaced();
    void placeholderCleanUpNeedsARemoteClipAndAPlaceholderRun();
    void displayOrderFollowsRandomChanges();
};

void ClipStoreEditTest::pinningMovesAmongThePinnedAndQueuesOneManifest()
{
    StoreHarness h;
    ClipboardStore& store = h.build();
    for (int n = 1; n <= 4; ++n)
        store.add(copiedText(n));
    store.togglePinned(copiedText(3));
    const qsizetype before = store.pendingPersistenceChanges().size();
    store.togglePinned(copiedText(1));
    QCOMPARE(ids(store.sortedEntries()), (QList<QUuid>{idFor(3), idFor(1), idFor(4), idFor(2)}));
    const QList<ClipboardPersistenceChange> queued = changesSince(store, before);
    QCOMPARE(queued.size(), 1);
    QCOMPARE(queued.first(), ClipboardPersistenceChange::replaceManifest(store.catalog()));
    // The catalog keeps its order until the next trim; the selection is untouched.
    QCOMPARE(ids(store.catalog()), (QList<QUuid>{idFor(4), idFor(3), idFor(2), idFor(1)}));
    QCOMPARE(store.selectedItemID(), idFor(4));
    store.togglePinned(copiedText(1));
    QCOMPARE(ids(store.sortedEntries()), (QList<QUuid>{idFor(3), idFor(4), idFor(2), idFor(1)}));
    store.togglePinned(copiedText(99)); // not in the history
    QCOMPARE(store.pendingPersistenceChanges().size(), before + 2);
}

void ClipStoreEditTest::deletionSelectsTheNearestVisibleClip_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("deleted");
    QTest::addColumn<int>("selected"); // 0: none

    // Clips 1...5; the list shows the newest first: 5 4 3 2 1.
    QTest::newRow("middle: the next one") << 5 << QString() << 3 << 2;
    QTest::newRow("last: the new last") << 5 << QString() << 1 << 2;
    QTest::newRow("only clip: none") << 1 << QString() << 1 << 0;
    QTest::newRow("hidden by the search: the first listed") << 5 << QStringLiteral("clip 2") << 4 << 2;
}

void ClipStoreEditTest::deletionSelectsTheNearestVisibleClip()
{
    QFETCH(int, count);
    QFETCH(QString, query);
    QFETCH(int, deleted);
    QFETCH(int, selected);
    StoreHarness h;
    ClipboardStore& store = h.build();
    for (int n = 1; n <= count; ++n)
        store.add(copiedText(n));
    store.setSearchQuery(query);
    store.deleteItem(copiedText(deleted));
    QCOMPARE(store.selectedItemID(), selected ? std::optional(idFor(selected)) : std::nullopt);
    QVERIFY(!store.resolvedItem(idFor(deleted)).has_value());
    QCOMPARE(store.pendingPersistenceChanges().last(), ClipboardPersistenceChange::removeItem(idFor(deleted)));
    QVERIFY(!store.payloadCache().accessOrder().contains(idFor(deleted)));
}

void ClipStoreEditTest::deletingThePreviewedClipClosesThePreview()
{
    StoreHarness h;
    ClipboardStore& store = h.build();
    for (int n = 1; n <= 3; ++n)
        store.add(copiedText(n));
    store.openPreview(idFor(2));
    QSignalSpy changes(&store, &ClipboardStore::previewPresentationDidChange);
    store.deleteItem(copiedText(3));
    QCOMPARE(changes.count(), 0);
    store.deleteItem(copiedText(2));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(store.previewedItemID(), std::nullopt);
    QVERIFY(!store.previewOverlayItem());
    QVERIFY(!store.previewRetentionItem());
}

void ClipStoreEditTest::onlyTheLatestDeletionCanBeUndoneWithinItsWindow()
{
    StoreHarness h;
    ClipboardStore& store = h.build();
    for (int n = 1; n <= 3; ++n)
        store.add(copiedText(n));
    store.deleteItem(copiedText(1));
    h.time.advance(1.0);
    store.deleteItem(copiedText(2));
    h.time.advance(2.5); // 3.5 s after the first deletion, 2.5 s after the second
    QVERIFY(store.canUndoDelete());
    QCOMPARE(store.lastDeletedItem()->item.id, idFor(2));
    h.time.advance(0.6);
    QVERIFY(!store.canUndoDelete());
    QVERIFY(!store.undoLastDelete());
}

void ClipStoreEditTest::undoRestoresPositionPinAndSelection()
{
    StoreHarness h;
    ClipboardStore& store = h.build();
    for (int n = 1; n <= 4; ++n)
        store.add(copiedText(n));
    store.togglePinned(copiedText(2));
    store.deleteItem(copiedText(2)); // catalog position 2
    h.time.advance(2.0);
    const qsizetype before = store.pendingPersistenceChanges().size();
    QVERIFY(store.undoLastDelete());
    QCOMPARE(ids(store.catalog()), (QList<QUuid>{idFor(4), idFor(3), idFor(2), idFor(1)}));
    QVERIFY(store.catalog().at(2).isPinned);
    QCOMPARE(store.sortedEntries().first().id, idFor(2));
    QCOMPARE(store.selectedItemID(), idFor(2));
    QVERIFY(!store.canUndoDelete());
    QCOMPARE(kinds(changesSince(store, before)), (QList<Kind>{Kind::UpsertItem, Kind::ReplaceManifest}));
    QCOMPARE(*changesSince(store, before).first().item(), [] {
        ClipboardItem restored = copiedText(2);
        restored.isPinned = true;
        return restored;
    }());
    QVERIFY(!store.undoLastDelete());
    // Nothing left for the old timer to clear.
    h.time.advance(2.0);
    QVERIFY(!store.canUndoDelete());

    // When the catalog has shrunk the clip goes to the end.
    store.deleteItem(copiedText(1)); // position 3
    store.deleteItem(copiedText(4));
    store.deleteItem(copiedText(3)); // only this one is kept for undo, at position 0
    QVERIFY(store.undoLastDelete());
    QCOMPARE(ids(store.catalog()), (QList<QUuid>{idFor(3), idFor(2)}));
    store.deleteItem(copiedText(2)); // position 1 of 2
    store.deleteItem(copiedText(3));
    QVERIFY(store.undoLastDelete());
    QCOMPARE(ids(store.catalog()), QList<QUuid>{idFor(3)});
}

void ClipStoreEditTest::undoBringsBackTheWholeClip()
{
    // A clip whose content was not in memory when it was deleted: the undo restores all of it,
    // not the light record with its preview cut at 600 characters.
    const QString longText = QString(2000, QLatin1Char('w'));
    StoreHarness h;
    const QList<ClipboardItem> history = storedHistory(100, 10, longText);
    h.persistence.storeHistory(history);
    ClipboardStore& store = h.build();
    h.settle();
    QVERIFY(!store.payloadCache().accessOrder().contains(idFor(10)));
    store.deleteItem(copiedText(10));
    QCOMPARE(store.lastDeletedItem()->item, copiedText(10, longText));
    QVERIFY(store.undoLastDelete());
    const qsizetype size = store.pendingPersistenceChanges().size();
    QCOMPARE(*store.pendingPersistenceChanges().at(size - 2).item(), copiedText(10, longText));
    QCOMPARE(store.resolvedItem(idFor(10)), std::optional(copiedText(10, longText)));
}

void ClipStoreEditTest::undoBeforeTheContentArrivedKeepsTheStoredContent()
{
    const QString longText = QString(2000, QLatin1Char('w'));
    StoreHarness h;
    h.persistence.storeHistory(storedHistory(100, 10, longText));
    ClipboardStore& store = h.build();
    h.settle();
    h.persistence.holdPayloads = true;
    store.deleteItem(copiedText(10));
    QVERIFY(store.undoLastDelete());
    // Only the light record was known: the restored record leaves the preview out, so the stored
    // full text is kept instead of being replaced by its first 600 characters.
    const qsizetype size = store.pendingPersistenceChanges().size();
    const ClipboardItem restored = *store.pendingPersistenceChanges().at(size - 2).item();
    QCOMPARE(restored.id, idFor(10));
    QVERIFY(!restored.preview.has_value());
    QVERIFY(!store.payloadCache().accessOrder().contains(idFor(10)));
    // Its content arrives afterwards and joins the restored clip.
    while (h.persistence.heldPayloadCount() > 0)
        h.persistence.releaseNextPayload();
    QCOMPARE(store.resolvedItem(idFor(10)), std::optional(copiedText(10, longText)));
}

void ClipStoreEditTest::lastDeletedItemNotifiesOnlyOnChange()
{
    StoreHarness h;
    ClipboardStore& store = h.build();
    store.add(copiedText(1));
    store.add(copiedText(2));
    QSignalSpy changed(&store, &ClipboardStore::lastDeletedItemChanged);
    store.deleteItem(copiedText(1));
    QCOMPARE(changed.count(), 1);
    h.time.advance(3.0);
    QCOMPARE(changed.count(), 2);
    h.time.advance(3.0);
    QCOMPARE(changed.count(), 2);
}

void ClipStoreEditTest::copiedBadgeClearsAfterItsOwnTimer()
{
    StoreHarness h;
    ClipboardStore& store = h.build();
    store.add(copiedText(1));
    store.add(copiedText(2));
    store.markCopied(copiedText(1));
    h.time.advance(0.5);
    store.markCopied(copiedText(2));
    QCOMPARE(store.copiedItemID(), idFor(2));
    h.time.advance(0.5); // A's timer finds B marked and leaves it
    QCOMPARE(store.copiedItemID(), idFor(2));
    h.time.advance(0.4);
    QCOMPARE(store.copiedItemID(), std::nullopt);

    store.markCopied(copiedText(1));
    h.time.advance(0.5);
    store.markCopied(copiedText(1));
    h.time.advance(0.4); // 0.9 s after the first mark
    QCOMPARE(store.copiedItemID(), std::nullopt);
}

void ClipStoreEditTest::copyWritesTheFullClip()
{
    const QString longText = QString(3000, QLatin1Char('c'));
    StoreHarness h;
    h.persistence.storeHistory(storedHistory(100, 5, longText));
    ClipboardStore& store = h.build();
    h.settle();
    QList<ClipboardItem> written;
    store.setPasteboardWriter([&](const ClipboardItem& item) {
        written.append(item);
        return true;
    });
    std::optional<bool> result;
    store.copy(copiedText(5), [&](bool ok) { result = ok; });
    QCOMPARE(result, std::optional(true));
    QCOMPARE(written, QList<ClipboardItem>{copiedText(5, longText)});
    QCOMPARE(store.copiedItemID(), idFor(5));
}

void ClipStoreEditTest::copyRefusesAShortenedStandIn()
{
    const QString longText = QString(3000, QLatin1Char('c'));
    StoreHarness h;
    h.persistence.storeHistory(storedHistory(100, 5, longText));
    h.persistence.payloads.remove(idFor(5)); // its file cannot be read
    h.persistence.payloads.remove(idFor(6));
    ClipboardStore& store = h.build();
    h.settle();
    QList<ClipboardItem> written;
    store.setPasteboardWriter([&](const ClipboardItem& item) {
        written.append(item);
        return true;
    });
    std::optional<bool> result;
    store.copy(copiedText(5), [&](bool ok) { result = ok; });
    QCOMPARE(result, std::optional(false));
    QVERIFY(written.isEmpty());
    QCOMPARE(store.copiedItemID(), std::nullopt);

    // A short text has nothing to lose: its light record is the clip's text.
    store.copy(copiedText(6), [&](bool ok) { result = ok; });
    QCOMPARE(result, std::optional(true));
    QCOMPARE(written.size(), 1);
    QCOMPARE(written.first().preview, copiedText(6).preview);
}

void ClipStoreEditTest::remotePlaceholdersAreReplaced()
{
    StoreHarness h;
    ClipboardStore& store = h.build();
    store.add(copiedText(1, QStringLiteral("ordinary")));
    store.add(remotePlaceholder(2));
    store.add(remotePlaceholder(3));
    const qsizetype before = store.pendingPersistenceChanges().size();
    store.addRemoteClipboardItem(remoteText(4, QStringLiteral("from the phone")));
    QCOMPARE(ids(store.catalog()), (QList<QUuid>{idFor(4), idFor(1)}));
    const QList<ClipboardPersistenceChange> queued = changesSince(store, before);
    QCOMPARE(kinds(queued), (QList<Kind>{Kind::TrimItems, Kind::Prepend}));
    QCOMPARE(queued.first(), ClipboardPersistenceChange::trimItems({idFor(3), idFor(2)}));
    QCOMPARE(store.selectedItemID(), idFor(4));
}

void ClipStoreEditTest::placeholderCleanUpNeedsARemoteClipAndAPlaceholderRun()
{
    {
        StoreHarness h;
        ClipboardStore& store = h.build();
        store.add(remotePlaceholder(1));
        store.addRemoteClipboardItem(copiedText(2, QStringLiteral("local copy")));
        QCOMPARE(store.catalogCount(), 2);
    }
    {
        StoreHarness h;
        ClipboardStore& store = h.build();
        store.add(remotePlaceholder(1));
        store.add(copiedText(2, QStringLiteral("ordinary on top")));
        store.addRemoteClipboardItem(remoteText(3, QStringLiteral("from the phone")));
        QCOMPARE(store.catalogCount(), 3);
    }
}

QTEST_GUILESS_MAIN(ClipStoreEditTest)
#include "tst_clipstore_edit.moc"

// The display order refers to the catalog's entries by position, so every change that moves
// entries in the catalog (a capture in front, a duplicate taken out from the middle, a delete, an
// undo putting a clip back where it was, several placeholders leaving at once) must move those
// references with it. After each random change the list must be the catalog in display order,
// entry for entry, and a search must list the same clips as a scan of that order.
void ClipStoreEditTest::displayOrderFollowsRandomChanges()
{
    StoreHarness h;
    ClipboardStore& store = h.build();
    QRandomGenerator random(20261213);
    int next = 1;
    const auto pick = [&]() -> std::optional<ClipboardItem> {
        if (store.catalogCount() == 0)
            return std::nullopt;
        return store.resolvedItem(store.catalog().at(random.bounded(store.catalogCount())).id);
    };
    const auto check = [&](int step) {
        QList<ClipboardCatalogEntry> expected = store.catalog();
        std::stable_sort(expected.begin(), expected.end(), ClipboardHistoryPolicy::sortEntries);
        const QList<ClipboardCatalogEntry> shown = store.sortedEntries();
        if (shown != expected)
            qWarning() << "step" << step;
        QCOMPARE(shown, expected);
        // One character: answered by a scan of the index slots in display order.
        store.setSearchQuery(QStringLiteral("7"));
        QList<QUuid> found;
        for (const ClipboardCatalogEntry& entry : expected) {
            if ((entry.title + entry.searchPreview.value_or(QString())).contains(QLatin1Char('7')))
                found.append(entry.id);
        }
        QCOMPARE(store.visibleIDs(), found);
        store.clearSearch();
        QCOMPARE(store.visibleIDs(), ids(expected));
    };
    for (int step = 0; step < 400; ++step) {
        const int action = random.bounded(10);
        if (action < 4 || store.catalogCount() < 3) {
            store.add(copiedText(next++));
        } else if (action == 4) {
            // The same text again, later: the older clip leaves from wherever it stood.
            if (const std::optional<ClipboardItem> again = pick())
                store.add(copiedText(next++, *again->preview));
        } else if (action <= 6) {
            if (const std::optional<ClipboardItem> item = pick())
                store.togglePinned(*item);
        } else if (action <= 8) {
            if (const std::optional<ClipboardItem> item = pick())
                store.deleteItem(*item);
        } else {
            store.undoLastDelete();
        }
        check(step);
        if (QTest::currentTestFailed())
            return;
    }
    // Placeholders from another device leave together (only a run at the top of the catalog, so
    // with no pinned clip before them).
    const QList<ClipboardCatalogEntry> entries = store.catalog();
    for (const ClipboardCatalogEntry& entry : entries) {
        if (entry.isPinned)
            store.togglePinned(*store.resolvedItem(entry.id));
    }
    check(-2);
    const int firstPlaceholder = next;
    store.add(remotePlaceholder(next++));
    store.add(remotePlaceholder(next++));
    store.addRemoteClipboardItem(remoteText(next++, QStringLiteral("from the phone")));
    QCOMPARE(store.resolvedItem(idFor(firstPlaceholder)), std::nullopt);
    QCOMPARE(store.resolvedItem(idFor(firstPlaceholder + 1)), std::nullopt);
    check(-1);
}
