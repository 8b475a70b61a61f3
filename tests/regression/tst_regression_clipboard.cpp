// The regression channel's hooks into the clipboard store (fixtures replace the history in
// memory, forced hover and zoom, a viewport pushed away from the selection, prepared thumbnails)
// and the clipboard fields of the state snapshot.

#include "../clipboard/tst_clipboard_fixtures.h"
#include "features/regression/RegressionClipboardHooks.h"
#include "features/regression/RegressionClipboardSnapshotProvider.h"

#include <QSignalSpy>
#include <QtTest>

using namespace ClipboardFixtures;

namespace {

QSet<QUuid> setOf(std::initializer_list<QUuid> ids) { return QSet<QUuid>(ids); }

// Starts from an empty snapshot each time, so a field that has a value was filled by this one
// call.
RegressionSnapshot snapshotOf(ClipboardStore& store)
{
    RegressionSnapshot snapshot;
    RegressionClipboardSnapshotProvider(store).fill(snapshot, {});
    return snapshot;
}

} // namespace

// The hooks and the snapshot provider act on a store built by the harness, and the results are
// read back from the store itself. Fixture items are numbered, and the store lists the newest
// first: with three items, positions 0, 1 and 2 hold 3, 2 and 1.
class RegressionClipboardTest : public QObject {
    Q_OBJECT

private slots:
    void regressionReplaceResetsEverything();
    void regressionReplaceWithNoItems();
    void regressionDesync_data();
    void regressionDesync();
    void regressionHoverAndZoom();
    void regressionSeedKeepsTheSameImage();

    void snapshotCarriesTheClipboardFields();
    void snapshotLeavesOutWhatIsNotThere();
};

// First moves as much state as possible away from its defaults (search, focus, preview, hover,
// zoom, selection), so that a part the replacement forgets to reset shows up.
void RegressionClipboardTest::regressionReplaceResetsEverything()
{
    StoreHarness h;
    enableRegression(h);
    ClipboardStore& store = storeWith(h, 5);
    RegressionClipboardHooks hooks(store);
    store.setSearchQuery(QStringLiteral("clip"));
    store.setIsSearchFocused(true);
    store.openPreview(idFor(3));
    hooks.setRegressionPointerHover(1);
    hooks.setRegressionPreviewZoomScale(2);
    store.moveSelection(+1);
    // Taken after the setup, whose own changes may be waiting to be saved. The replacement must
    // add none, or fixtures would end up in the stored history.
    const qsizetype queued = store.pendingPersistenceChanges().size();
    // Created after the preview was opened, so it counts only the signal caused by the
    // replacement.
    QSignalSpy changes(&store, &ClipboardStore::previewPresentationDidChange);

    const QList<ClipboardItem> fixture{copiedText(101), image(102), copiedText(103)};
    hooks.replaceItemsForRegression(fixture);
    QCOMPARE(store.catalogCount(), 3);
    QCOMPARE(store.previewedItemID(), std::nullopt);
    // An ordinary close keeps the item for the closing animation; a replacement must drop it at
    // once, as it is no longer in the history.
    QVERIFY(!store.previewRetentionItem());
    QCOMPARE(store.searchQuery(), QString());
    QVERIFY(!store.isSearchFocused());
    QCOMPARE(store.regressionPointerHoverItemID(), std::nullopt);
    QCOMPARE(store.regressionPreviewZoomScale(), std::nullopt);
    // The counters start over at zero instead of stepping on, so a run does not depend on what
    // happened before the fixtures were loaded.
    QCOMPARE(store.selectionRevision(), 0);
    QCOMPARE(store.selectionScrollRequestID(), quint64(0));
    QCOMPARE(store.selectedItemID(), idFor(103)); // the first of the list: the newest
    QCOMPARE(store.scrollViewportItemIDs(), setOf({idFor(103)}));
    QVERIFY(!store.isProgrammaticSelectionScroll());
    QVERIFY(!store.isClipboardScrolling());
    QCOMPARE(changes.count(), 1);
    QCOMPARE(store.pendingPersistenceChanges().size(), queued);
    QCOMPARE(store.payloadCacheCount(), 3);
    // The image resolves in full right after the replacement: the payloads of all three fixtures
    // are already held in memory.
    QCOMPARE(store.resolvedItem(idFor(102)), std::optional(image(102)));
}

void RegressionClipboardTest::regressionReplaceWithNoItems()
{
    StoreHarness h;
    enableRegression(h);
    ClipboardStore& store = storeWith(h, 3);
    RegressionClipboardHooks hooks(store);
    // Nothing was previewed: the preview's observers (the island's focus claim among them) are
    // not told of a change that did not happen.
    QSignalSpy changes(&store, &ClipboardStore::previewPresentationDidChange);
    hooks.replaceItemsForRegression({});
    QCOMPARE(store.selectedItemID(), std::nullopt);
    QVERIFY(store.scrollViewportItemIDs().isEmpty());
    QCOMPARE(changes.count(), 0);
    // A preview closed a moment ago is still held for its closing animation: that is cleared.
    hooks.replaceItemsForRegression({copiedText(201), copiedText(202)});
    store.openPreview(idFor(201));
    store.closePreview();
    QVERIFY(store.previewRetentionItem());
    // Forgets the signals of opening and closing the preview, so the one counted below belongs to
    // the replacement.
    changes.clear();
    hooks.replaceItemsForRegression({copiedText(203)});
    QVERIFY(!store.previewRetentionItem());
    QCOMPARE(changes.count(), 1);
}

void RegressionClipboardTest::regressionDesync_data()
{
    QTest::addColumn<int>("selectedPosition");
    QTest::addColumn<QList<int>>("viewportPositions");
    // In both rows the expected viewport leaves out the selected position: with 0 selected it lies
    // far down the list at 6 to 8, with 8 selected it holds the neighbours 7 and 9.
    QTest::newRow("selection first") << 0 << QList<int>{6, 7, 8};
    QTest::newRow("selection near the end") << 8 << QList<int>{7, 9};
}

void RegressionClipboardTest::regressionDesync()
{
    QFETCH(int, selectedPosition);
    QFETCH(QList<int>, viewportPositions);
    StoreHarness h;
    ClipboardStore& store = storeWith(h, 10);
    RegressionClipboardHooks hooks(store);
    store.select(*store.resolvedItem(atPosition(store, selectedPosition)));
    // Needs no enabled channel, unlike the hover hook: this test does not switch it on.
    hooks.regressionDesyncViewportFromSelection();
    QSet<QUuid> expected;
    // The rows speak of positions and the store of ids, so they are translated through the current
    // order of the list.
    for (int position : viewportPositions)
        expected.insert(atPosition(store, position));
    QCOMPARE(store.scrollViewportItemIDs(), expected);
}

void RegressionClipboardTest::regressionHoverAndZoom()
{
    StoreHarness h;
    ClipboardStore& store = storeWith(h, 3);
    RegressionClipboardHooks hooks(store);
    hooks.setRegressionPointerHover(0); // channel off: nothing
    QCOMPARE(store.regressionPointerHoverItemID(), std::nullopt);
    enableRegression(h);
    hooks.setRegressionPointerHover(1);
    QCOMPARE(store.regressionPointerHoverItemID(), idFor(2));
    hooks.setRegressionPointerHover(3);
    // Three items have positions 0 to 2, so 3 is past the end. That clears the hover set just
    // before instead of keeping it or taking the last item.
    QCOMPARE(store.regressionPointerHoverItemID(), std::nullopt);
    // The new item goes to the top and shifts the others down: the list is now 4, 3, 2, 1, and
    // position 3, invalid a moment ago, is item 1.
    store.add(copiedText(4));
    hooks.setRegressionPointerHover(3);
    QCOMPARE(store.regressionPointerHoverItemID(), idFor(1));
    hooks.setRegressionPointerHover(-1);
    QCOMPARE(store.regressionPointerHoverItemID(), std::nullopt);

    hooks.setRegressionPreviewZoomScale(0.5);
    // The scale is held between 1 and 4: 0.5 is raised to 1 and 6 is lowered to 4. No value at all
    // removes the forced zoom.
    QCOMPARE(store.regressionPreviewZoomScale(), std::optional(1.0));
    hooks.setRegressionPreviewZoomScale(6);
    QCOMPARE(store.regressionPreviewZoomScale(), std::optional(4.0));
    hooks.setRegressionPreviewZoomScale(std::nullopt);
    QCOMPARE(store.regressionPreviewZoomScale(), std::nullopt);
}

void RegressionClipboardTest::regressionSeedKeepsTheSameImage()
{
    StoreHarness h;
    // Puts in a card cache that the test can look into, which is where the thumbnail generations
    // are read from.
    h.useScriptedCards();
    enableRegression(h);
    ClipboardStore& store = h.build();
    RegressionClipboardHooks hooks(store);
    hooks.replaceItemsForRegression({image(1), image(2)});
    const QImage first = solid(QSize(30, 20));
    hooks.seedRegressionThumbnails({{idFor(1), first}});
    QCOMPARE(h.scriptedCache->presentations.value(idFor(1)).thumbnailGeneration, quint64(1));
    // The second image was given no thumbnail but has a presentation all the same.
    QVERIFY(h.scriptedCache->presentations.contains(idFor(2)));
    hooks.seedRegressionThumbnails({{idFor(1), first}});
    // Seeding the same image again must not count as a new thumbnail: the generation stays at 1.
    QCOMPARE(h.scriptedCache->presentations.value(idFor(1)).thumbnailGeneration, quint64(1));
    hooks.seedRegressionThumbnails({});
}

void RegressionClipboardTest::snapshotCarriesTheClipboardFields()
{
    StoreHarness h;
    enableRegression(h);
    ClipboardStore& store = storeWith(h, 4);
    RegressionClipboardHooks hooks(store);
    hooks.replaceItemsForRegression({copiedText(1), copiedText(2, QStringLiteral("needle")), copiedText(3),
                                     copiedText(4, QStringLiteral("needle too"))});
    store.setSearchQuery(QStringLiteral("needle"));
    // The search leaves 4 and 2. Item 4, the newest, was selected by the replacement, so one step
    // down reaches item 2 at position 1.
    store.moveSelection(+1);
    store.openPreview(idFor(2));

    const RegressionSnapshot snapshot = snapshotOf(store);
    QCOMPARE(snapshot.clipboardFilteredCount, std::optional(2));
    QCOMPARE(snapshot.clipboardSelectedIndex, std::optional(1)); // clip 2, below clip 4
    QCOMPARE(snapshot.clipboardSelectionRevision, std::optional(store.selectionRevision()));
    QCOMPARE(snapshot.clipboardSearchQuery, std::optional(QStringLiteral("needle")));
    // The catalog counts all four items, whatever the search hides; only the filtered count
    // follows the query.
    QCOMPARE(snapshot.clipboardCatalogCount, std::optional(4));
    QCOMPARE(snapshot.clipboardPayloadCacheCount, std::optional(store.payloadCacheCount()));
    QCOMPARE(snapshot.clipboardPresentationCacheCount, std::optional(store.presentationCacheCount()));
    QCOMPARE(snapshot.clipboardPreviewedItemID, std::optional(QStringLiteral("00000000-0000-4000-8000-000000000002")));
    // Written under the names the harness reads.
    const QJsonObject json = snapshot.toJson();
    QCOMPARE(json.value(QStringLiteral("clipboardFilteredCount")).toInt(), 2);
    QCOMPARE(json.value(QStringLiteral("clipboardPreviewedItemID")).toString(), QStringLiteral("00000000-0000-4000-8000-000000000002"));
}

void RegressionClipboardTest::snapshotLeavesOutWhatIsNotThere()
{
    StoreHarness h;
    ClipboardStore& store = h.build();
    RegressionSnapshot snapshot = snapshotOf(store);
    // Counts and the query exist even for an empty store, as 0 and empty text, whereas a selection
    // or a preview that is not there has no value.
    QCOMPARE(snapshot.clipboardFilteredCount, std::optional(0));
    QCOMPARE(snapshot.clipboardCatalogCount, std::optional(0));
    QCOMPARE(snapshot.clipboardSearchQuery, std::optional(QString()));
    QCOMPARE(snapshot.clipboardSelectedIndex, std::nullopt);
    QCOMPARE(snapshot.clipboardPreviewedItemID, std::nullopt);
    // A field without a value is left out of the JSON altogether, so a reader has to test for the
    // key.
    QVERIFY(!snapshot.toJson().contains(QStringLiteral("clipboardSelectedIndex")));

    // A selection hidden by the search is not a listed position.
    store.add(copiedText(1, QStringLiteral("alpha")));
    store.add(copiedText(2, QStringLiteral("beta")));
    store.select(copiedText(1));
    store.setSearchQuery(QStringLiteral("beta"));
    snapshot = snapshotOf(store);
    QCOMPARE(snapshot.clipboardFilteredCount, std::optional(1));
    // The search shows only "beta" while "alpha" stays selected, so there is one listed item and
    // no index for the selection.
    QCOMPARE(snapshot.clipboardSelectedIndex, std::nullopt);

    // A store that is gone leaves the fields alone.
    RegressionClipboardSnapshotProvider provider(store);
    // Destroys the store while the provider still refers to it, so the fill below must notice that
    // and not touch it. The local reference is dead from here on too.
    h.store.reset();
    RegressionSnapshot untouched;
    provider.fill(untouched, {});
    QCOMPARE(untouched, RegressionSnapshot());
}

QTEST_GUILESS_MAIN(RegressionClipboardTest)
#include "tst_regression_clipboard.moc"
