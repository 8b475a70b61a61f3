// The keyboard selection of the clipboard strip with its programmatic scrolls, the preview
// overlay's state.

#include "tst_clipboard_fixtures.h"

#include <QSignalSpy>
#include <QtTest>

using namespace ClipboardFixtures;

// Drives a ClipboardStore built by a StoreHarness and checks how the selected card, the strip's
// programmatic scrolls and the preview overlay affect one another. The highest clip number comes
// first in these histories, so a move of +1 normally lowers the number by one. Whether a move
// scrolls depends on the last reported viewport, and a scroll is ended by a finish call carrying
// the current generation or by going back to the first card. Some effects, such as selecting the
// previewed card, are deferred until the test runs or advances the harness clock, so the order of
// calls and clock steps matters.
class ClipStoreSelectionTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs the private slots as tests in declaration order. A slot ending in _data is not
    // a test itself: it fills the rows for the slot of the same name, which then runs once per
    // row.
    void partsAreConstantPropertiesOfTheStore();
    void movingPastEitherEndStays_data();
    void movingPastEitherEndStays();
    void moveWithoutCardsOrWithAPreviewChangesNothing();
    void selectionHiddenBySearchIsRepairedFirst();
    void unknownViewportAlwaysScrolls();
    void offscreenSelectionIsRevealedBeforeMoving();
    void staleScrollFinishIsIgnored();
    void onScreenMoveNeedsNoScroll();
    void lingeringSelectionFollowsTheScroll();
    void shortcutIndexes_data();
    void shortcutIndexes();
    void resetToHome();
    void regressionMovesNeverScroll();

    void spaceTogglesThePreview();
    void openingAClipThatIsGoneChangesNothing();
    void closingWithNothingOpen();
    void retentionLastsBriefly();
    void closingSelectsThePreviewedCardAndBlursSearch();
    void openingFetchesBookmarkAndFullContent();
    void closingHandsThePosterToTheCard();
};

// Positions count from 0 at the newest card, so 4 is the last of five. The row with delta 0 sits
// in the middle to show that a move going nowhere ends like one blocked at an end.
void ClipStoreSelectionTest::movingPastEitherEndStays_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("delta");
    QTest::newRow("up on the first") << 0 << -1;
    QTest::newRow("down on the last") << 4 << +1;
    QTest::newRow("no movement") << 2 << 0;
}

void ClipStoreSelectionTest::movingPastEitherEndStays()
{
    QFETCH(int, position);
    QFETCH(int, delta);
    StoreHarness h;
    ClipboardStore& store = storeWith(h, 5);
    const QUuid selected = atPosition(store, position);
    store.select(*store.resolvedItem(selected));
    store.moveSelection(+1); // an unknown viewport: a programmatic scroll runs
    // From positions 0 and 2 the move above went one card down, so the selection is put back; from
    // position 4 it had nowhere to go.
    store.select(*store.resolvedItem(selected));
    // Reporting the card as on screen matters: a selection outside a known viewport would be
    // revealed by a scroll instead, and the checks below would fail for that reason.
    store.replaceClipboardScrollViewport({selected});
    // Read after the setup, so that changes made by the setup moves are not counted against the
    // move under test.
    const int revision = store.selectionRevision();
    store.moveSelection(delta, true);
    QCOMPARE(store.selectedItemID(), selected);
    QVERIFY(!store.shouldScrollToSelection());
    QVERIFY(!store.shouldAnimateSelectionScroll());
    QVERIFY(!store.isProgrammaticSelectionScroll());
    QVERIFY(!store.isClipboardScrolling());
    QCOMPARE(store.selectionRevision(), revision);
}

void ClipStoreSelectionTest::moveWithoutCardsOrWithAPreviewChangesNothing()
{
    {
        StoreHarness h;
        ClipboardStore& store = h.build();
        store.moveSelection(+1);
        QCOMPARE(store.selectedItemID(), std::nullopt);
        QCOMPARE(store.selectionRevision(), 0);
    }
    {
        StoreHarness h;
        ClipboardStore& store = storeWith(h, 3);
        store.openPreview(idFor(2));
        // Opening selects the previewed card one turn later. Running that turn first means the
        // selection saved below is the settled one.
        h.time.runPending();
        const auto selected = store.selectedItemID();
        const quint64 generation = store.programmaticSelectionScrollGeneration();
        store.moveSelection(+1, true);
        QCOMPARE(store.selectedItemID(), selected);
        QCOMPARE(store.programmaticSelectionScrollGeneration(), generation);
        QVERIFY(!store.shouldAnimateSelectionScroll());
        QCOMPARE(store.selectionRevision(), 0);
    }
}

// The search leaves clips 2 and 1, in that order, and hides the selected 3. The selection first
// falls back to the top card, 2, and only then is the delta applied: +1 reaches 1, while -1 is
// already at the top and stays on 2 without a scroll.
void ClipStoreSelectionTest::selectionHiddenBySearchIsRepairedFirst()
{
    for (const int delta : {+1, -1}) {
        StoreHarness h;
        ClipboardStore& store = h.build();
        store.add(copiedText(1, QStringLiteral("apple one")));
        store.add(copiedText(2, QStringLiteral("apple two")));
        store.add(copiedText(3, QStringLiteral("banana"))); // selected, then hidden
        store.setSearchQuery(QStringLiteral("apple"));
        store.moveSelection(delta);
        if (delta > 0) {
            QCOMPARE(store.selectedItemID(), idFor(1)); // the second card of the new list
        } else {
            QCOMPARE(store.selectedItemID(), idFor(2));
            QVERIFY(!store.shouldScrollToSelection());
        }
    }
}

// No viewport has been reported here, so the store cannot tell that clip 4 is visible and scrolls
// to it. This is a real move, not a reveal: the delta is 1 and the selection revision goes up.
void ClipStoreSelectionTest::unknownViewportAlwaysScrolls()
{
    StoreHarness h;
    ClipboardStore& store = storeWith(h, 5);
    const quint64 generation = store.programmaticSelectionScrollGeneration();
    store.moveSelection(+1);
    QCOMPARE(store.selectedItemID(), idFor(4));
    QVERIFY(store.shouldScrollToSelection());
    QVERIFY(store.isProgrammaticSelectionScroll());
    QVERIFY(!store.isRevealingOffscreenSelection());
    QVERIFY(store.isClipboardScrolling());
    QCOMPARE(store.programmaticSelectionScrollGeneration(), generation + 1);
    QCOMPARE(store.selectionScrollDelta(), 1);
    QCOMPARE(store.selectionRevision(), 1);
}

// A press while the selected card is out of view only brings that card back. Such a reveal raises
// the request ID but carries delta 0 and leaves both selection and revision alone, which tells it
// apart from a move.
void ClipStoreSelectionTest::offscreenSelectionIsRevealedBeforeMoving()
{
    StoreHarness h;
    ClipboardStore& store = storeWith(h, 10);
    store.replaceClipboardScrollViewport({idFor(2), idFor(3), idFor(4)}); // the selection (10) is off screen
    const quint64 requests = store.selectionScrollRequestID();
    store.moveSelection(+1);
    QCOMPARE(store.selectedItemID(), idFor(10));
    QCOMPARE(store.selectionScrollRequestID(), requests + 1);
    QCOMPARE(store.selectionScrollDelta(), 0);
    QVERIFY(store.shouldScrollToSelection());
    QVERIFY(store.isRevealingOffscreenSelection());
    QCOMPARE(store.selectionRevision(), 0);
    // Pressed again before the strip got there: reveals again.
    store.moveSelection(+1);
    QCOMPARE(store.selectionScrollRequestID(), requests + 2);
    QCOMPARE(store.selectedItemID(), idFor(10));
    // The strip finishes: the card is on screen and the next press moves.
    store.finishProgrammaticSelectionScroll(store.programmaticSelectionScrollGeneration());
    // No new viewport is reported after the finish, so the finish itself must have added clip 10
    // to the visible IDs. Without that, the next press would reveal again instead of moving to 9.
    QVERIFY(store.scrollViewportItemIDs().contains(idFor(10)));
    QVERIFY(!store.isRevealingOffscreenSelection());
    QVERIFY(!store.isClipboardScrolling());
    store.moveSelection(+1);
    QCOMPARE(store.selectedItemID(), idFor(9));
    QCOMPARE(store.selectionRevision(), 1);
}

// Two quick moves take the selection from 5 to 4 to 3, and the second scroll replaces the first. A
// finish carrying the first generation arrives late and must not end the scroll still running; the
// current generation does end it.
void ClipStoreSelectionTest::staleScrollFinishIsIgnored()
{
    StoreHarness h;
    ClipboardStore& store = storeWith(h, 5);
    store.moveSelection(+1);
    const quint64 first = store.programmaticSelectionScrollGeneration();
    store.moveSelection(+1);
    store.finishProgrammaticSelectionScroll(first);
    QVERIFY(store.isProgrammaticSelectionScroll());
    QVERIFY(store.isClipboardScrolling());
    store.finishProgrammaticSelectionScroll(store.programmaticSelectionScrollGeneration());
    QVERIFY(!store.isProgrammaticSelectionScroll());
    QVERIFY(!store.isClipboardScrolling());
    QCOMPARE(store.selectedItemID(), idFor(3));
}

void ClipStoreSelectionTest::onScreenMoveNeedsNoScroll()
{
    StoreHarness h;
    h.persistence.storeHistory([] {
        QList<ClipboardItem> items;
        for (int n = 60; n >= 1; --n)
            items.append(copiedText(n));
        return items;
    }());
    ClipboardStore& store = h.build();
    h.settle();
    store.select(copiedText(30));
    // Drops requests made while loading and selecting, so that the first entry seen later can only
    // come from what happens after this point.
    h.persistence.payloadRequests.clear();
    store.replaceClipboardScrollViewport({idFor(31), idFor(30), idFor(29)});
    store.moveSelection(+1);
    QCOMPARE(store.selectedItemID(), idFor(29));
    QVERIFY(!store.shouldScrollToSelection());
    QVERIFY(!store.isClipboardScrolling());
    QCOMPARE(store.selectionRevision(), 1);
    // The preload after a move is delayed: nothing may be requested after 110 ms, and clip 29 must
    // be requested by 130 ms. As it has to be the first request, clip 30, selected just before,
    // must not be fetched ahead of it.
    h.time.advance(0.11);
    QVERIFY(h.persistence.payloadRequests.isEmpty());
    h.time.advance(0.02);
    QCOMPARE(h.persistence.payloadRequests.first(), idFor(29));
}

// While a scroll heads for a card that is not yet visible, the card left behind stays highlighted.
// The highlight ends in one of two ways, both covered here: a viewport that contains the new
// selection, or the finish of the scroll.
void ClipStoreSelectionTest::lingeringSelectionFollowsTheScroll()
{
    StoreHarness h;
    ClipboardStore& store = storeWith(h, 10);
    store.replaceClipboardScrollViewport({idFor(10), idFor(9)});
    store.select(copiedText(9));
    store.moveSelection(+1); // 8 is off screen: scroll, 9 stays highlighted
    QCOMPARE(store.selectedItemID(), idFor(8));
    QCOMPARE(store.lingeringSelectionItemID(), idFor(9));
    store.replaceClipboardScrollViewport({idFor(10), idFor(9), idFor(7)});
    QCOMPARE(store.lingeringSelectionItemID(), idFor(9)); // the selection is still not in view
    // Clip 9 is still visible here, yet it loses the highlight: what counts is that the selection,
    // 8, has come into view.
    store.replaceClipboardScrollViewport({idFor(9), idFor(8)});
    QCOMPARE(store.lingeringSelectionItemID(), std::nullopt);

    store.moveSelection(+1); // 7 is off screen again
    QCOMPARE(store.lingeringSelectionItemID(), idFor(8));
    store.finishProgrammaticSelectionScroll(store.programmaticSelectionScrollGeneration());
    QCOMPARE(store.lingeringSelectionItemID(), std::nullopt);
}

// Indexes start at 1 for the newest card, so index 3 of three cards is clip 1. The row for ten has
// 12 cards, which shows that the index itself is refused and not that the list is too short.
void ClipStoreSelectionTest::shortcutIndexes_data()
{
    QTest::addColumn<int>("cards");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("expected"); // clip number, 0: none
    QTest::newRow("zero") << 3 << 0 << 0;
    QTest::newRow("ten") << 12 << 10 << 0;
    QTest::newRow("beyond the list") << 3 << 4 << 0;
    QTest::newRow("third of three") << 3 << 3 << 1;
    QTest::newRow("first") << 3 << 1 << 3;
}

void ClipStoreSelectionTest::shortcutIndexes()
{
    QFETCH(int, cards);
    QFETCH(int, index);
    QFETCH(int, expected);
    StoreHarness h;
    ClipboardStore& store = storeWith(h, cards);
    const std::optional<ClipboardItem> item = store.itemAtVisibleShortcutIndex(index);
    // Both sides become optional IDs, so that an expected 0 matches a missing item.
    QCOMPARE(item ? std::optional(item->id) : std::nullopt, expected ? std::optional(idFor(expected)) : std::nullopt);
}

void ClipStoreSelectionTest::resetToHome()
{
    StoreHarness h;
    ClipboardStore& store = storeWith(h, 5);
    // The first card is already selected, so going home must neither count as a selection change
    // nor ask for a scroll.
    store.resetSelectionToHome();
    QCOMPARE(store.selectionRevision(), 0);
    QVERIFY(!store.shouldScrollToSelection());
    store.moveSelection(+1); // scrolls
    store.setIsSearchFocused(true);
    store.activateClipboardListNavigation();
    QVERIFY(!store.isSearchFocused());
    QCOMPARE(store.selectedItemID(), idFor(5));
    // One step for the move to clip 4 and one for the return to clip 5.
    QCOMPARE(store.selectionRevision(), 2);
    QVERIFY(!store.shouldScrollToSelection());
    QVERIFY(!store.isProgrammaticSelectionScroll());
    QVERIFY(!store.isClipboardScrolling());
}

void ClipStoreSelectionTest::regressionMovesNeverScroll()
{
    StoreHarness h;
    enableRegression(h);
    ClipboardStore& store = storeWith(h, 5);
    store.replaceClipboardScrollViewport({idFor(1)}); // the selection is added: it counts as visible
    store.replaceClipboardScrollViewport({idFor(2)});
    // Clip 4 is in neither reported viewport, yet the move selects it directly. Outside regression
    // mode the same press would need a scroll.
    store.moveSelection(+1);
    QCOMPARE(store.selectedItemID(), idFor(4));
    QVERIFY(!store.shouldScrollToSelection());
    QVERIFY(!store.isProgrammaticSelectionScroll());
    QVERIFY(!store.isClipboardScrolling());
    QCOMPARE(store.selectionRevision(), 1);
    QCOMPARE(h.time.pendingCount(), 1); // the queued save only: no preload was scheduled
}

// MARK: - Parts

// The views reach the strip, the preview and the card work through the store's constant
// properties; the store still announces what the parts change.
void ClipStoreSelectionTest::partsAreConstantPropertiesOfTheStore()
{
    StoreHarness h;
    ClipboardStore& store = storeWith(h, 3);
    QCOMPARE(store.property("strip").value<ClipboardStripState*>(), store.strip());
    QCOMPARE(store.property("preview").value<ClipboardPreviewState*>(), store.preview());
    QCOMPARE(store.property("payloads").value<ClipboardPayloadResidency*>(), store.payloads());
    QCOMPARE(store.property("listModel").value<ClipboardListModel*>(), store.listModel());
    QCOMPARE(store.property("cardWork").value<ClipboardCardWork*>(), store.cardWork());
    // A constant property has no change signal, so a binding never reads it again. The store
    // therefore has to keep the same part objects for as long as views use them.
    for (const char* name : {"strip", "preview", "payloads", "listModel", "cardWork"}) {
        const QMetaProperty property = store.metaObject()->property(store.metaObject()->indexOfProperty(name));
        QVERIFY2(property.isConstant(), name);
    }

    // One spy watches the part and the other the store: a single move must be announced exactly
    // once by each, neither lost nor doubled on the way through.
    QSignalSpy storeSelection(&store, &ClipboardStore::selectedItemIDChanged);
    QSignalSpy stripSelection(store.strip(), &ClipboardStripState::selectedItemIDChanged);
    store.moveSelection(1);
    QCOMPARE(store.strip()->selectedItemID(), idFor(2));
    QCOMPARE(store.property("selectedItemID").value<QUuid>(), idFor(2));
    QCOMPARE(stripSelection.count(), 1);
    QCOMPARE(storeSelection.count(), 1);

    QSignalSpy storePreview(&store, &ClipboardStore::previewPresentationDidChange);
    store.previewSelectedItem();
    QCOMPARE(store.preview()->previewedItemID(), idFor(2));
    QCOMPARE(storePreview.count(), 1);
}

// MARK: - Preview

void ClipStoreSelectionTest::spaceTogglesThePreview()
{
    {
        // An empty store has no selected card, so there is nothing to open and no signal may be
        // sent.
        StoreHarness h;
        ClipboardStore& store = h.build();
        QSignalSpy changes(&store, &ClipboardStore::previewPresentationDidChange);
        store.previewSelectedItem();
        QCOMPARE(changes.count(), 0);
    }
    StoreHarness h;
    ClipboardStore& store = storeWith(h, 3);
    QSignalSpy changes(&store, &ClipboardStore::previewPresentationDidChange);
    store.previewSelectedItem();
    QCOMPARE(store.previewedItemID(), idFor(3));
    QCOMPARE(store.previewOverlayItem(), std::optional(copiedText(3)));
    store.openPreview(idFor(3)); // the same clip: nothing
    QCOMPARE(changes.count(), 1);
    // The same call now closes, because the selected clip is the one being previewed. The closed
    // clip moves to the retention item, and the close counts as the second change.
    store.previewSelectedItem();
    QCOMPARE(store.previewedItemID(), std::nullopt);
    QCOMPARE(store.previewRetentionItem(), std::optional(copiedText(3)));
    QCOMPARE(changes.count(), 2);
}

void ClipStoreSelectionTest::openingAClipThatIsGoneChangesNothing()
{
    StoreHarness h;
    ClipboardStore& store = storeWith(h, 3);
    store.deleteItem(copiedText(2));
    QSignalSpy changes(&store, &ClipboardStore::previewPresentationDidChange);
    store.openPreview(idFor(2));
    QCOMPARE(changes.count(), 0);
    QCOMPARE(store.previewedItemID(), std::nullopt);
}

void ClipStoreSelectionTest::closingWithNothingOpen()
{
    StoreHarness h;
    ClipboardStore& store = storeWith(h, 3);
    store.openPreview(idFor(1));
    store.closePreview();
    QVERIFY(store.previewRetentionItem());
    QSignalSpy changes(&store, &ClipboardStore::previewPresentationDidChange);
    // The clock has not moved since the first close, so it is this second call, not the timer,
    // that clears the retained clip. It does so without a signal, as no preview was open.
    store.closePreview();
    QCOMPARE(changes.count(), 0);
    QVERIFY(!store.previewRetentionItem()); // cleared at once
}

// Timeline: the first close is at 0 s and would clear at 0.24 s. The open at 0.1 s clears early,
// and the second close at 0.2 s sets a new end at 0.44 s. So clip 2 must still be kept at 0.3 s
// and be gone at 0.45 s.
void ClipStoreSelectionTest::retentionLastsBriefly()
{
    StoreHarness h;
    ClipboardStore& store = storeWith(h, 3);
    store.openPreview(idFor(1));
    store.closePreview();
    h.time.advance(0.1);
    store.openPreview(idFor(2)); // within 240 ms: the open clears it
    QVERIFY(!store.previewRetentionItem());
    h.time.advance(0.1);
    store.closePreview();
    QCOMPARE(store.previewRetentionItem(), std::optional(copiedText(2)));
    h.time.advance(0.1); // past the first close's 240 ms: that task was cancelled
    QCOMPARE(store.previewRetentionItem(), std::optional(copiedText(2)));
    h.time.advance(0.15);
    QVERIFY(!store.previewRetentionItem());

    store.openPreview(idFor(3));
    store.closePreview();
    store.openPreview(idFor(1)); // a preview open when the timer fires keeps things as they are
    h.time.advance(0.3);
    QCOMPARE(store.previewedItemID(), idFor(1));
}

void ClipStoreSelectionTest::closingSelectsThePreviewedCardAndBlursSearch()
{
    StoreHarness h;
    enableRegression(h);
    ClipboardStore& store = storeWith(h, 5);
    store.openPreview(idFor(2));
    // Moves the selection away from the previewed clip, so that closing has something to correct:
    // it must go back to 2, not stay on 4.
    store.select(copiedText(4));
    store.setRegressionPreviewZoomScale(2.5);
    QCOMPARE(store.regressionPreviewZoomScale(), std::optional(2.5));
    store.setIsSearchFocused(true);
    const QUuid blur = store.searchBlurRequestID();
    // Read after the select above, since the close must restore the card without raising the
    // revision.
    const int revision = store.selectionRevision();
    store.closePreview();
    QCOMPARE(store.selectedItemID(), idFor(2));
    QCOMPARE(store.selectionRevision(), revision);
    QCOMPARE(store.regressionPreviewZoomScale(), std::nullopt);
    QVERIFY(!store.isSearchFocused());
    QVERIFY(store.searchBlurRequestID() != blur);

    // Opening also blurs the search and, one turn later, selects the previewed card.
    store.setIsSearchFocused(true);
    store.openPreview(idFor(5));
    QVERIFY(!store.isSearchFocused());
    // The blur happens at once but the selection does not: it is still on 2 from the last close
    // until the pending turn runs.
    QCOMPARE(store.selectedItemID(), idFor(2));
    h.time.runPending();
    QCOMPARE(store.selectedItemID(), idFor(5));
    QCOMPARE(store.selectionRevision(), revision);
}

void ClipStoreSelectionTest::openingFetchesBookmarkAndFullContent()
{
    // Longer than the 600 characters the preview shows before the full content has been read, so
    // the two states can be told apart.
    const QString longText = QString(1500, QLatin1Char('p'));
    StoreHarness h;
    QList<ClipboardItem> stored;
    for (int n = 40; n >= 1; --n)
        stored.append(n == 3 ? copiedText(n, longText) : n == 4 ? file(n, QStringLiteral("/tmp/doc.pdf"))
                                                                : copiedText(n));
    h.persistence.storeHistory(stored);
    ClipboardStore& store = h.build();
    h.settle();

    // A file clip stored without a bookmark gets one, in memory only.
    const qsizetype before = store.pendingPersistenceChanges().size();
    store.openPreview(idFor(4));
    QCOMPARE(store.previewOverlayItem()->fileBookmarkData, std::optional<QByteArray>("bookmark:/tmp/doc.pdf"));
    h.time.runPending();
    // The catalog is newest first from 40, so clip n sits at index 40 - n and clip 4 at 36. The
    // overlay had the bookmark right after opening; the catalog is checked once the pending turn
    // has run.
    QCOMPARE(store.catalog().at(36).fileBookmarkData, std::optional<QByteArray>("bookmark:/tmp/doc.pdf"));
    QCOMPARE(store.pendingPersistenceChanges().size(), before);

    // A clip whose content was on disk is shown whole once it has been read.
    h.persistence.holdPayloads = true;
    QSignalSpy changes(&store, &ClipboardStore::previewPresentationDidChange);
    store.openPreview(idFor(3));
    QCOMPARE(store.previewOverlayItem()->preview->size(), 600);
    h.persistence.releaseNextPayload();
    QCOMPARE(store.previewOverlayItem(), std::optional(copiedText(3, longText)));
    // One change for opening and one for the full content replacing the short one.
    QCOMPARE(changes.count(), 2);
}

void ClipStoreSelectionTest::closingHandsThePosterToTheCard()
{
    StoreHarness h;
    h.useScriptedCards();
    ClipboardStore& store = h.build();
    store.add(image(1));
    store.add(image(2));
    // A card that shows an image gives it to the preview as its poster.
    store.presentation(image(2));
    const QImage shown = solid(QSize(20, 20));
    h.scriptedCache->updateThumbnail(idFor(2), shown);
    store.openPreview(idFor(2));
    // Copies of a QImage share their cache key, so equal keys show that the card's own image was
    // handed over, not a second decoding of the clip.
    QCOMPARE(store.previewPosterImage().cacheKey(), shown.cacheKey());
    store.closePreview();
    QVERIFY(store.previewPosterImage().isNull());

    // A card without an image gets the preview's poster when the preview closes.
    store.presentation(image(1));
    store.openPreview(idFor(1));
    // Emptied after the preview has opened, so the card has no image left when the preview closes
    // and the poster has a gap to fill.
    h.scriptedCache->presentations[idFor(1)].thumbnail = QImage();
    const QImage poster = store.previewPosterImage();
    QVERIFY(!poster.isNull()); // decoded from the clip's thumbnail
    QSignalSpy notes(&store, &ClipboardStore::cardThumbnailDidUpdate);
    store.closePreview();
    QCOMPARE(h.scriptedCache->cachedThumbnail(idFor(1)).cacheKey(), poster.cacheKey());
    // The card's cache already holds the poster at this point, but the signal waits for the next
    // turn and is then sent once.
    QCOMPARE(notes.count(), 0);
    h.time.runPending();
    QCOMPARE(notes.count(), 1);
}

// Runs on a QCoreApplication, which is enough for QImage but not for classes that need a GUI
// application, such as QPixmap. The moc file is included below because the Q_OBJECT class is
// declared in this .cpp and not in a header.
QTEST_GUILESS_MAIN(ClipStoreSelectionTest)
#include "tst_clipstore_selection.moc"
