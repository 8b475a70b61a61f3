// The card work that follows the clipboard strip: viewport reports, scrolling and the staggered
// work after it, cache pruning, thumbnails and their upgrades, video posters, payload loading and
// the preload around the visible cards.

#include "core/BackgroundWork.h"
#include "tst_clipboard_fixtures.h"

#include "features/clipboard/ClipboardImageData.h"
#include "features/clipboard/store/ClipboardScrollInteractionGate.h"

#include <QSignalSpy>
#include <QThreadPool>
#include <QtTest>

using namespace ClipboardFixtures;
using Kind = ClipboardPersistenceChange::Kind;

namespace {

// Newest first as stored: clip `count` heads the list, clip 1 ends it.
QList<ClipboardItem> history(int count, const std::function<ClipboardItem(int)>& make = {})
{
    // Clip n ends up at list position count - n, so in a history of 60 the clip 58 sits at
    // position 2 and clip 30 at position 30. The position arithmetic in the tests below rests on
    // this.
    QList<ClipboardItem> items;
    for (int n = count; n >= 1; --n)
        items.append(make ? make(n) : copiedText(n));
    return items;
}

// A file clip that also carries a preview text, so that a test can tell a whole clip from one
// written without its content. Tests that need a frame for it put one into
// scriptedRenderer->frames under the clip's ID.
ClipboardItem video(int n)
{
    ClipboardItem item = file(n, QStringLiteral("/tmp/movie-%1.mp4").arg(n));
    item.preview = QStringLiteral("movie %1").arg(n);
    return item;
}

// A store with scripted card parts over a stored history, ready for a test to act on. The order
// matters: the scripted parts and the history must be in place before build(), and settle() lets
// the start-up work finish.
struct CardsHarness : StoreHarness {
    explicit CardsHarness(const QList<ClipboardItem>& stored)
    {
        useScriptedCards();
        persistence.storeHistory(stored);
        build();
        settle();
        // Loads made while starting up are forgotten here, so payloadRequests later lists just
        // what the test itself caused.
        persistence.payloadRequests.clear();
    }
    // Reads the clip ID from the first argument of each recorded signal, in the order of emission.
    // Repeats are kept, so comparing with a list also checks that a card was announced once.
    QList<QUuid> thumbnailNotes(const QSignalSpy& spy) const
    {
        QList<QUuid> result;
        for (const QList<QVariant>& arguments : spy)
            result.append(arguments.first().toUuid());
        return result;
    }
};

// Both ends are included: range(8, 10) holds clips 8, 9 and 10. These are clip numbers, not list
// positions.
QSet<QUuid> range(int from, int to)
{
    QSet<QUuid> result;
    for (int n = from; n <= to; ++n)
        result.insert(idFor(n));
    return result;
}

} // namespace

// Every test builds its own harness, so no store state passes from one test to the next. Delayed
// work is driven by moving h.time by hand; QTRY checks are used where a result comes from a
// background thread.
class ClipStoreCardsTest : public QObject {
    Q_OBJECT

private slots:
    void emptyViewportReportIsIgnoredWhileCardsAreListed();
    void viewportChangesCancelUpgradesOfCardsThatLeft();
    void regressionViewportAlwaysHoldsTheSelection();
    void scrollingSuspendsAndResumesInStaggeredSteps();
    void newScrollingCancelsWorkNotYetStarted();
    // Qt Test calls the slot with the _data suffix to fill the table for the test of the same
    // name, then runs that test once per row.
    void pruneKeepsAWindowAroundTheSelection_data();
    void pruneKeepsAWindowAroundTheSelection();
    void pruneKeepsPreviewedRetainedAndLingering();
    void presentationCarriesLabelAndSurvivesDeletion();
    void relativeTimeReferenceMoves();

    void requestWhileScrollingDoesNothing();
    void cachedThumbnailOnlyAsksForAnUpgrade();
    void missingImageLoadsThePayloadFirst();
    void clipsWithoutImagesLoadNothing();
    void upgradesAreHeldOffAfterThePreviewCloses();
    void thumbnailNotesWaitForScrollingToEnd();
    void cancelledFlushKeepsHeldNotes();
    void visibleCardsAreUpgradedSelectionFirst();

    void posterIsStoredWithTheWholeClip();
    void posterOfAnUnreadableClipKeepsTheStoredContent();
    void realFramesAreNotExtractedAgain();
    void squareFramesAreNeverAccepted();
    void scrollingDuringEncodingDropsThePoster();

    void singleFileHistoryLoadsNoPayloads();
    void payloadLoadingSkipsWhatIsNotWorthIt();
    void loadedPayloadGivesTheCardItsThumbnail();
    void cardWithAnImageKeepsIt();
    void preloadStopsWhenScrollingBegins();
    void preloadYieldsAfterEverySecondLoad();
    void preloadTargetsAreCapped();
    void answersArrivingAfterTheStoreIsGoneAreDropped();
};

void ClipStoreCardsTest::emptyViewportReportIsIgnoredWhileCardsAreListed()
{
    CardsHarness h(history(10));
    ClipboardStore& store = *h.store;
    store.replaceClipboardScrollViewport(range(8, 10));
    // The scripted cache records the keep set of each cancel call, so an unchanged size shows that
    // the ignored report did not cancel any upgrades either.
    const int cancels = h.scriptedCache->cancelKeeping.size();
    store.replaceClipboardScrollViewport({});
    QCOMPARE(store.scrollViewportItemIDs(), range(8, 10));
    QCOMPARE(h.scriptedCache->cancelKeeping.size(), cancels);
    // With a search that matches nothing there are no cards left, and the same empty report is now
    // taken at face value.
    store.setSearchQuery(QStringLiteral("no such clip"));
    store.replaceClipboardScrollViewport({});
    QVERIFY(store.scrollViewportItemIDs().isEmpty());
}

void ClipStoreCardsTest::viewportChangesCancelUpgradesOfCardsThatLeft()
{
    CardsHarness h(history(10));
    ClipboardStore& store = *h.store;
    store.replaceClipboardScrollViewport(range(8, 10));
    const int cancels = h.scriptedCache->cancelKeeping.size();
    store.replaceClipboardScrollViewport(range(8, 10)); // same set
    QCOMPARE(h.scriptedCache->cancelKeeping.size(), cancels);

    store.beginClipboardScrolling();
    // While scrolling, the new viewport is stored at once but upgrades are not cancelled for it.
    // The cancel count therefore still equals the one taken before scrolling.
    store.replaceClipboardScrollViewport(range(5, 7));
    QCOMPARE(store.scrollViewportItemIDs(), range(5, 7));
    QCOMPARE(h.scriptedCache->cancelKeeping.size(), cancels);
    // Scrolling has to end before the next report, since a report made during scrolling would add
    // no entry to cancelKeeping.
    store.endClipboardScrolling();

    store.openPreview(idFor(1));
    store.replaceClipboardScrollViewport(range(2, 4));
    // The keep set is wider than the viewport: clips 2 to 4 are visible, and the selected and the
    // previewed clip are added although both lie outside it. Clip 10 was not selected by the test;
    // it heads the list and is selected from the start.
    QSet<QUuid> keep = range(2, 4);
    keep.insert(idFor(10)); // selected
    keep.insert(idFor(1));  // previewed
    QCOMPARE(h.scriptedCache->cancelKeeping.last(), keep);
}

void ClipStoreCardsTest::regressionViewportAlwaysHoldsTheSelection()
{
    CardsHarness h(history(10));
    // The variable is set after the store has been built, so it must take effect when the viewport
    // is reported and not just at construction. The report of clips 1 and 2 then yields 1, 2 and
    // the selected clip 10.
    h.environment.set(QStringLiteral("KALVOR_REGRESSION_CONTROL"), QStringLiteral("1"));
    h.store->replaceClipboardScrollViewport(range(1, 2));
    QSet<QUuid> expected = range(1, 2);
    expected.insert(idFor(10));
    QCOMPARE(h.store->scrollViewportItemIDs(), expected);
}

void ClipStoreCardsTest::scrollingSuspendsAndResumesInStaggeredSteps()
{
    // Clip 58 is the one video, every tenth clip is an image and the rest are texts. That gives
    // each step after scrolling something to work on: a payload, an upgrade and a poster.
    CardsHarness h(history(60, [](int n) { return n == 58 ? video(n) : n % 10 == 0 ? image(n)
                                                                                   : copiedText(n); }));
    ClipboardStore& store = *h.store;
    h.scriptedCache->upgradeWanted = true;
    h.scriptedRenderer->frames.insert(idFor(58), solid(QSize(160, 90)));
    store.replaceClipboardScrollViewport(range(57, 60));
    // Building a presentation for each clip fills the cache with 60 entries, which makes the
    // pruning at the end measurable.
    for (const ClipboardItem& item : store.filteredItems())
        store.presentation(item);

    // End without a begin schedules nothing; a second begin suspends nothing more.
    store.endClipboardScrolling();
    QCOMPARE(h.time.pendingCount(), 0);
    store.beginClipboardScrolling();
    store.beginClipboardScrolling();
    // Two begins in a row give one cancel of pending work, so begin is not counted and a single
    // end is enough to resume.
    QCOMPARE(h.scriptedCache->cancelPendingCount, 1);
    QVERIFY(ClipboardScrollInteractionGate::isUserScrolling);
    // The note arrives during scrolling and is held. It is what the first step after scrolling has
    // to post.
    store.noteCardThumbnailUpdated(idFor(59));

    // Move the selection deep into the list so that the window loads something new.
    store.select(copiedText(30));
    QSignalSpy notes(&store, &ClipboardStore::cardThumbnailDidUpdate);
    store.endClipboardScrolling();
    QVERIFY(!ClipboardScrollInteractionGate::isUserScrolling);
    // The times are chosen to fall just before and just after each step. At 0.279 s nothing has
    // been posted, at 0.281 s the held note has, and payload loading has still not begun.
    h.time.advance(0.279);
    QCOMPARE(notes.count(), 0);
    h.time.advance(0.002);
    QCOMPARE(h.thumbnailNotes(notes), QList<QUuid>{idFor(59)});
    QVERIFY(h.persistence.payloadRequests.isEmpty());
    h.time.advance(0.08); // 0.361
    // Preloading begins with the selected clip, not with the top of the list or the viewport.
    QCOMPARE(h.persistence.payloadRequests.first(), idFor(30));
    QVERIFY(h.scriptedCache->upgradeRequests.isEmpty());
    h.time.advance(0.16); // 0.521
    QCOMPARE(h.scriptedCache->upgradeRequests.first(), idFor(30));
    QVERIFY(h.scriptedRenderer->frameRequests.isEmpty());
    h.time.advance(0.12); // 0.641
    QCOMPARE(h.scriptedRenderer->frameRequests, QList<QUuid>{idFor(58)});
    // All 60 presentations are still there once the posters have been requested, which shows that
    // pruning is the last of the steps.
    QCOMPARE(h.scriptedCache->cacheCount(), 60);
    h.time.advance(0.26);                            // 0.901
    // The selected clip 30 is at position 60 - 30 = 30, and 18 positions on either side make 2 ×
    // 18 + 1 = 37 entries. Clips 57 to 60 are at positions 3 to 0, outside that window, and add 4.
    QCOMPARE(h.scriptedCache->cacheCount(), 37 + 4); // positions 12...48 plus the viewport 57...60
}

void ClipStoreCardsTest::newScrollingCancelsWorkNotYetStarted()
{
    CardsHarness h(history(60, [](int n) { return n == 58 ? video(n) : copiedText(n); }));
    ClipboardStore& store = *h.store;
    h.scriptedCache->upgradeWanted = true;
    h.scriptedRenderer->frames.insert(idFor(58), solid(QSize(160, 90)));
    store.replaceClipboardScrollViewport(range(57, 60));
    for (const ClipboardItem& item : store.filteredItems())
        store.presentation(item);
    store.beginClipboardScrolling();
    store.endClipboardScrolling();
    // Half a second lies between two steps: the upgrades have not started at 0.5 s, while the
    // staggered test above sees them by 0.521 s. Scrolling again at this moment must therefore
    // stop upgrades, posters and pruning alike.
    h.time.advance(0.5);
    store.beginClipboardScrolling();
    // Two seconds are well past the time of every step, so a step that had survived the second
    // begin would show up in the checks below.
    h.time.advance(2.0);
    QVERIFY(h.scriptedCache->upgradeRequests.isEmpty());
    QVERIFY(h.scriptedRenderer->frameRequests.isEmpty());
    QCOMPARE(h.scriptedCache->cacheCount(), 60);
}

void ClipStoreCardsTest::pruneKeepsAWindowAroundTheSelection_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("selectedPosition"); // -1: none
    QTest::addColumn<int>("firstKept");
    QTest::addColumn<int>("lastKept");
    // The window is the selected position plus and minus 18. Without a call to select() it covers
    // 0 to 18, the same as for a selection at the top.
    QTest::newRow("nothing selected") << 100 << -1 << 0 << 18;
    QTest::newRow("selection at 100 of 500") << 500 << 100 << 82 << 118;
    // 95 - 18 = 77 and 95 + 18 = 113, which is cut to the last position, 99. The window shrinks to
    // 23 entries; it does not reach further up to make up for the missing ones.
    QTest::newRow("near the end: cut, not shifted") << 100 << 95 << 77 << 99;
}

void ClipStoreCardsTest::pruneKeepsAWindowAroundTheSelection()
{
    QFETCH(int, count);
    QFETCH(int, selectedPosition);
    QFETCH(int, firstKept);
    QFETCH(int, lastKept);
    CardsHarness h(history(count));
    ClipboardStore& store = *h.store;
    const QList<ClipboardItem> list = store.filteredItems();
    // Each card is cached first, so whatever is absent afterwards was removed by the prune. No
    // viewport is reported, as its cards would be kept in addition to the window.
    for (const ClipboardItem& item : list)
        store.presentation(item);
    if (selectedPosition >= 0)
        store.select(list.at(selectedPosition));
    store.prunePresentationCache();
    QSet<QUuid> expected;
    for (int i = firstKept; i <= lastKept; ++i)
        expected.insert(list.at(i).id);
    // The cache keys come in no useful order, so both sides are compared as sets.
    const QList<QUuid> kept = h.scriptedCache->presentations.keys();
    QCOMPARE(QSet<QUuid>(kept.cbegin(), kept.cend()), expected);

    // An empty list removes nothing.
    store.setSearchQuery(QStringLiteral("no such clip"));
    store.prunePresentationCache();
    QCOMPARE(h.scriptedCache->cacheCount(), expected.size());
}

void ClipStoreCardsTest::pruneKeepsPreviewedRetainedAndLingering()
{
    CardsHarness h(history(100));
    ClipboardStore& store = *h.store;
    for (const ClipboardItem& item : store.filteredItems())
        store.presentation(item);
    store.openPreview(idFor(5));
    // This puts the window at positions 0 to 18. Clip 5 is at position 95 and clip 3 at 97, so
    // clip 5 can only survive because it is previewed, and clip 3 shows that its neighbours do go.
    store.select(copiedText(100));
    store.prunePresentationCache();
    QVERIFY(h.scriptedCache->presentations.contains(idFor(5)));
    QVERIFY(!h.scriptedCache->presentations.contains(idFor(3)));
    // The prune above emptied most of the cache, so it is filled again before the next case.
    for (const ClipboardItem& item : store.filteredItems())
        store.presentation(item);
    store.closePreview(); // clip 5 is kept for a moment after closing
    store.select(copiedText(100));
    store.prunePresentationCache();
    QVERIFY(h.scriptedCache->presentations.contains(idFor(5)));
    // After 0.25 s the closed preview no longer protects its card, and the next prune treats clip
    // 5 like any other clip outside the window.
    h.time.advance(0.25);
    store.select(copiedText(100));
    store.prunePresentationCache();
    QVERIFY(!h.scriptedCache->presentations.contains(idFor(5)));
}

void ClipStoreCardsTest::presentationCarriesLabelAndSurvivesDeletion()
{
    CardsHarness h(history(12));
    ClipboardStore& store = *h.store;
    // Labels follow the list position, not the clip number: of 12 clips, clip 12 is at position 0
    // and gets ⌘1, clip 4 is at position 8 and gets ⌘9, and clip 3 at position 9 gets none.
    QCOMPARE(store.presentation(copiedText(12)).footer.quickCopyLabel, std::optional<QString>(QStringLiteral("⌘1")));
    QCOMPARE(store.presentation(copiedText(4)).footer.quickCopyLabel, std::optional<QString>(QStringLiteral("⌘9")));
    QCOMPARE(store.presentation(copiedText(3)).footer.quickCopyLabel, std::nullopt);
    // A card may still ask for a clip that has left the history. The presentation is then built
    // from the item passed in, and without a list position there is no label.
    ClipboardItem gone = copiedText(500, QStringLiteral("not in the history"));
    const ClipboardCardPresentation presentation = store.presentation(gone);
    QCOMPARE(presentation.item, gone);
    QCOMPARE(presentation.footer.quickCopyLabel, std::nullopt);
}

void ClipStoreCardsTest::relativeTimeReferenceMoves()
{
    StoreHarness h;
    ClipboardStore& store = h.build();
    const QDateTime start = store.relativeTimeReference();
    // The harness clock counts in seconds, so 90 here must match addSecs(90) below. The reference
    // is compared after an explicit refresh.
    h.time.advance(90);
    store.refreshVisibleRelativeTimes();
    QCOMPARE(store.relativeTimeReference(), start.addSecs(90));
}

void ClipStoreCardsTest::requestWhileScrollingDoesNothing()
{
    CardsHarness h(history(40, [](int n) { return image(n); }));
    ClipboardStore& store = *h.store;
    const int cached = h.scriptedCache->cacheCount();
    store.beginClipboardScrolling();
    // Clip 1 is the last of 40, far below the selection. Neither a presentation nor a payload
    // request may result, as both would cost time in the middle of scrolling.
    store.requestCardThumbnail(image(1), ClipboardCardMetrics::standard());
    QCOMPARE(h.scriptedCache->cacheCount(), cached);
    QVERIFY(h.persistence.payloadRequests.isEmpty());
}

void ClipStoreCardsTest::cachedThumbnailOnlyAsksForAnUpgrade()
{
    CardsHarness h(history(5, [](int n) { return image(n); }));
    ClipboardStore& store = *h.store;
    h.scriptedCache->upgradeWanted = true;
    store.presentation(image(5));
    const QImage shown = solid(QSize(10, 10));
    // The card now has an image, so the request below needs no payload and no decoding. The spy is
    // created afterwards and sees only what the request causes.
    h.scriptedCache->updateThumbnail(idFor(5), shown);
    QSignalSpy notes(&store, &ClipboardStore::cardThumbnailDidUpdate);
    store.requestCardThumbnail(image(5), ClipboardCardMetrics::standard());
    // QImage copies share a cacheKey while they share their data. Equal keys therefore mean that
    // the very same image is still shown, not one decoded anew with equal pixels.
    QCOMPARE(h.scriptedCache->cachedThumbnail(idFor(5)).cacheKey(), shown.cacheKey());
    QCOMPARE(notes.count(), 0);
    QCOMPARE(h.scriptedCache->upgradeRequests, QList<QUuid>{idFor(5)});
}

void ClipStoreCardsTest::missingImageLoadsThePayloadFirst()
{
    // The unusual size of 12 by 9 lets the test recognise that the thumbnail came from this clip's
    // own content.
    CardsHarness h(history(40, [](int n) { return image(n, QSize(12, 9)); }));
    ClipboardStore& store = *h.store;
    h.scriptedRenderer->upgrade = true;
    h.scriptedCache->upgradeWanted = true;
    // Precondition: clip 2 lies so far down the list that start-up has not loaded its content.
    // Without this the request would have nothing to fetch and the test would prove nothing.
    QVERIFY(!store.payloadCache().accessOrder().contains(idFor(2)));
    QSignalSpy notes(&store, &ClipboardStore::cardThumbnailDidUpdate);
    store.requestCardThumbnail(*store.resolvedItem(idFor(2)), ClipboardCardMetrics::standard());
    QCOMPARE(h.persistence.payloadRequests, QList<QUuid>{idFor(2)});
    QTRY_VERIFY(!h.scriptedCache->cachedThumbnail(idFor(2)).isNull()); // decoded off the GUI thread
    QCOMPARE(h.scriptedCache->cachedThumbnail(idFor(2)).size(), QSize(12, 9));
    QVERIFY(h.thumbnailNotes(notes).contains(idFor(2)));
    // One request for a card without an image runs through the whole chain: load the payload,
    // decode it, announce the thumbnail, then ask once for the sharper version.
    QCOMPARE(h.scriptedCache->upgradeRequests, QList<QUuid>{idFor(2)});
}

void ClipStoreCardsTest::clipsWithoutImagesLoadNothing()
{
    CardsHarness h(history(40, [](int n) {
        ClipboardItem item = n == 1 ? file(n, QStringLiteral("/tmp/f.txt")) : copiedText(n);
        // A file clip without a URL has nothing a thumbnail could be made from, just like the text
        // clip 2.
        if (n == 1)
            item.fileURL.reset();
        return item;
    }));
    ClipboardStore& store = *h.store;
    store.requestCardThumbnail(*store.resolvedItem(idFor(2)), ClipboardCardMetrics::standard());
    store.requestCardThumbnail(*store.resolvedItem(idFor(1)), ClipboardCardMetrics::standard());
    // Settling first gives any load that was merely postponed the chance to appear before the list
    // is checked.
    h.settle();
    QVERIFY(h.persistence.payloadRequests.isEmpty());
}

void ClipStoreCardsTest::upgradesAreHeldOffAfterThePreviewCloses()
{
    CardsHarness h(history(5, [](int n) { return image(n); }));
    ClipboardStore& store = *h.store;
    h.scriptedCache->upgradeWanted = true;
    store.presentation(image(4));
    h.scriptedCache->updateThumbnail(idFor(4), solid(QSize(8, 8)));
    QSignalSpy notes(&store, &ClipboardStore::cardThumbnailDidUpdate);

    // An upgrade is under way when the preview closes: its result is kept but not announced.
    store.requestCardThumbnail(image(4), ClipboardCardMetrics::standard());
    // The handler is copied out before the preview closes, because closing empties
    // pendingUpgrades. Calling the copy later plays the part of an upgrade that finished too late
    // to be stopped.
    const ClipboardPresentationSource::ThumbnailUpdateHandler running = h.scriptedCache->pendingUpgrades.value(idFor(4));
    QVERIFY(running);
    store.openPreview(idFor(5));
    store.closePreview();
    QVERIFY(h.scriptedCache->pendingUpgrades.isEmpty()); // the close cancels pending upgrades
    h.settle();
    // Signals from opening and closing the preview are not of interest; from here on the spy
    // counts only the late result and the final upgrade.
    notes.clear();
    running(idFor(4), solid(QSize(300, 300)));
    QCOMPARE(notes.count(), 0);

    // No upgrade starts inside the window; the first request after it does.
    h.time.advance(0.2);
    store.requestCardThumbnail(image(4), ClipboardCardMetrics::standard());
    // The single entry is the upgrade started before the preview was opened, so the request at 0.2
    // s added none. A further 0.26 s takes the time since closing to at least 0.46 s, and the hold
    // is over.
    QCOMPARE(h.scriptedCache->upgradeRequests.size(), 1);
    h.time.advance(0.26);
    store.requestCardThumbnail(image(4), ClipboardCardMetrics::standard());
    QCOMPARE(h.scriptedCache->upgradeRequests.size(), 2);
    h.scriptedCache->finishUpgrade(idFor(4), solid(QSize(320, 320)));
    QCOMPARE(h.thumbnailNotes(notes), QList<QUuid>{idFor(4)});
}

void ClipStoreCardsTest::thumbnailNotesWaitForScrollingToEnd()
{
    CardsHarness h(history(5));
    ClipboardStore& store = *h.store;
    QSignalSpy notes(&store, &ClipboardStore::cardThumbnailDidUpdate);
    store.beginClipboardScrolling();
    store.noteCardThumbnailUpdated(idFor(1));
    store.noteCardThumbnailUpdated(idFor(2));
    // The repeated note for clip 1 must not lead to a second signal: three notes are held as two
    // IDs.
    store.noteCardThumbnailUpdated(idFor(1));
    QCOMPARE(notes.count(), 0);
    store.endClipboardScrolling();
    h.time.advance(0.28);
    QList<QUuid> posted = h.thumbnailNotes(notes);
    // The held IDs form a set and may be posted in any order, so both lists are sorted before the
    // comparison.
    std::sort(posted.begin(), posted.end());
    QList<QUuid> expected{idFor(1), idFor(2)};
    std::sort(expected.begin(), expected.end());
    QCOMPARE(posted, expected);
    QVERIFY(store.deferredThumbnailUpdateIDs().isEmpty());
    // With scrolling over and the held notes posted, a new note goes out at once, without any
    // advance of the clock.
    store.noteCardThumbnailUpdated(idFor(3));
    QCOMPARE(h.thumbnailNotes(notes).last(), idFor(3));
}

void ClipStoreCardsTest::cancelledFlushKeepsHeldNotes()
{
    CardsHarness h(history(5));
    ClipboardStore& store = *h.store;
    QSignalSpy notes(&store, &ClipboardStore::cardThumbnailDidUpdate);
    store.beginClipboardScrolling();
    store.noteCardThumbnailUpdated(idFor(1));
    store.endClipboardScrolling();
    // 0.1 s is before the flush at 0.28 s, so the cancel hits it while it is still scheduled.
    h.time.advance(0.1);
    store.cancelPendingThumbnailWork();
    h.time.advance(1.0);
    QCOMPARE(notes.count(), 0);
    // Only the scheduled flush is dropped; the ID stays held. Otherwise the card would never learn
    // of its new thumbnail. The next end of scrolling schedules a flush again and posts it.
    QCOMPARE(store.deferredThumbnailUpdateIDs(), range(1, 1));
    store.beginClipboardScrolling();
    store.endClipboardScrolling();
    h.time.advance(0.3);
    QCOMPARE(h.thumbnailNotes(notes), QList<QUuid>{idFor(1)});
}

void ClipStoreCardsTest::visibleCardsAreUpgradedSelectionFirst()
{
    CardsHarness h(history(20, [](int n) { return image(n); }));
    ClipboardStore& store = *h.store;
    h.scriptedCache->upgradeWanted = true;
    for (const ClipboardItem& item : store.filteredItems()) {
        store.presentation(item);
        // Each card already has an image, so the step after scrolling goes straight to upgrades
        // and does not load payloads for them first.
        h.scriptedCache->updateThumbnail(item.id, solid(QSize(4, 4)));
    }
    // List positions: clip 20 at 0 ... clip 1 at 19. Selection at position 5 (clip 15).
    store.select(image(15));
    // These clips are at positions 3, 7, 4 and 10. The selected clip 15 is not among them but is
    // upgraded all the same.
    store.replaceClipboardScrollViewport({idFor(17), idFor(13), idFor(16), idFor(10)});
    store.beginClipboardScrolling();
    store.endClipboardScrolling();
    h.time.advance(0.6);
    // Order by distance from position 5: clip 15 at 0, clip 16 at 1, clips 17 and 13 both at 2,
    // clip 10 at 5. On a tie the clip nearer the top of the list comes first, here 17 at position
    // 3 before 13 at position 7.
    QCOMPARE(h.scriptedCache->upgradeRequests, (QList<QUuid>{idFor(15), idFor(16), idFor(17), idFor(13), idFor(10)}));
}

void ClipStoreCardsTest::posterIsStoredWithTheWholeClip()
{
    CardsHarness h(history(30, [](int n) { return n == 2 ? video(n) : copiedText(n); }));
    ClipboardStore& store = *h.store;
    h.scriptedRenderer->frames.insert(idFor(2), solid(QSize(1600, 900), Qt::green));
    // The content of clip 2 is not in memory, so storing the poster along with the whole clip
    // means reading that content first. Writing the light version from the list would lose fields.
    QVERIFY(!store.payloadCache().accessOrder().contains(idFor(2)));
    store.replaceClipboardScrollViewport({idFor(2)});
    store.presentation(*store.resolvedItem(idFor(2)));
    QSignalSpy notes(&store, &ClipboardStore::cardThumbnailDidUpdate);
    store.scheduleVideoPosterBackfillDebounced();
    h.time.advance(0.7);
    QCOMPARE(h.scriptedRenderer->frameRequests, QList<QUuid>{idFor(2)});
    QVERIFY(store.completedVideoPosterItemIDs().contains(idFor(2)));
    QCOMPARE(h.thumbnailNotes(notes), QList<QUuid>{idFor(2)});
    QVERIFY(h.persistence.payloadRequests.isEmpty());
    // The poster is on the card by now, but its PNG is encoded in the background, so the change to
    // be saved shows up only after a wait.
    QTRY_COMPARE(kinds(store.pendingPersistenceChanges()).count(Kind::UpsertItem), 1);
    const ClipboardItem upserted = *store.pendingPersistenceChanges().last().item();
    // The whole clip, with the poster as its thumbnail.
    ClipboardItem expected = video(2);
    // The encoded bytes cannot be predicted, so they are taken over from the result. Every other
    // field must match the original clip, and the picture is checked by its size further down.
    expected.thumbnailData = upserted.thumbnailData;
    expected.thumbnailUTI = QStringLiteral("public.png");
    QCOMPARE(upserted, expected);
    const std::optional<QSize> posterSize = ClipboardImageData::pixelSize(*upserted.thumbnailData);
    QVERIFY(posterSize);
    // The longer side is brought down to 380: from 1600 by 900 the width becomes 380, whatever the
    // height is rounded to.
    QCOMPARE(std::max(posterSize->width(), posterSize->height()), 380);
    // Clip 2 of 30 is at position 30 - 2 = 28.
    QVERIFY(store.catalog().at(28).hasThumbnail);
    QCOMPARE(store.resolvedItem(idFor(2))->thumbnailData, upserted.thumbnailData);
}

void ClipStoreCardsTest::posterOfAnUnreadableClipKeepsTheStoredContent()
{
    CardsHarness h(history(30, [](int n) { return n == 2 ? video(n) : copiedText(n); }));
    ClipboardStore& store = *h.store;
    // Removed after the store was built: the clip is still listed, but its content can no longer
    // be read when the poster is to be saved.
    h.persistence.payloads.remove(idFor(2));
    h.scriptedRenderer->frames.insert(idFor(2), solid(QSize(160, 90)));
    store.replaceClipboardScrollViewport({idFor(2)});
    store.presentation(*store.resolvedItem(idFor(2)));
    store.scheduleVideoPosterBackfillDebounced();
    h.time.advance(0.7);
    QTRY_COMPARE(kinds(store.pendingPersistenceChanges()).count(Kind::UpsertItem), 1);
    const ClipboardItem upserted = *store.pendingPersistenceChanges().last().item();
    QVERIFY(upserted.thumbnailData.has_value());
    QVERIFY(!upserted.preview.has_value()); // the stored preview is left as it is
    // The clip that was put together without its content must not enter the payload cache, where
    // it would pass for the complete one.
    QVERIFY(!store.payloadCache().accessOrder().contains(idFor(2)));
}

void ClipStoreCardsTest::realFramesAreNotExtractedAgain()
{
    CardsHarness h(history(5, [](int n) { return n == 2 ? video(n) : copiedText(n); }));
    ClipboardStore& store = *h.store;
    store.presentation(video(2));
    // 160 by 90 is clearly not square, so it counts as a real frame of the video. The clip is
    // marked as completed without asking the renderer.
    h.scriptedCache->updateThumbnail(idFor(2), solid(QSize(160, 90)));
    store.replaceClipboardScrollViewport({idFor(2)});
    store.beginClipboardScrolling();
    store.endClipboardScrolling();
    h.time.advance(0.7);
    QVERIFY(h.scriptedRenderer->frameRequests.isEmpty());
    QVERIFY(store.completedVideoPosterItemIDs().contains(idFor(2)));
}

void ClipStoreCardsTest::squareFramesAreNeverAccepted()
{
    CardsHarness h(history(5, [](int n) { return n == 2 ? video(n) : copiedText(n); }));
    ClipboardStore& store = *h.store;
    // 107 / 100 = 1.07, so the sides differ by 7 %, inside the tolerance. Such a picture is not
    // accepted as a video frame.
    h.scriptedRenderer->frames.insert(idFor(2), solid(QSize(100, 107))); // within 8 % of square
    store.replaceClipboardScrollViewport({idFor(2)});
    for (int round = 0; round < 2; ++round) {
        store.beginClipboardScrolling();
        store.endClipboardScrolling();
        h.time.advance(0.7);
    }
    // A rejected frame does not mark the clip as completed, so each end of scrolling tries again:
    // two rounds, two requests.
    QCOMPARE(h.scriptedRenderer->frameRequests.size(), 2);
    QVERIFY(store.completedVideoPosterItemIDs().isEmpty());
    h.settle();
    QCOMPARE(kinds(store.pendingPersistenceChanges()).count(Kind::UpsertItem), 0);
}

void ClipStoreCardsTest::scrollingDuringEncodingDropsThePoster()
{
    CardsHarness h(history(5, [](int n) { return n == 2 ? video(n) : copiedText(n); }));
    ClipboardStore& store = *h.store;
    h.scriptedRenderer->frames.insert(idFor(2), solid(QSize(1600, 900)));
    store.replaceClipboardScrollViewport({idFor(2)});
    store.beginClipboardScrolling();
    store.endClipboardScrolling();
    h.time.advance(0.7); // the frame is on the card; its PNG is being made
    store.beginClipboardScrolling();
    // The order matters: the worker must have finished before settle() can deliver its result to
    // the store. Only then does the missing upsert show that the result was dropped and not just
    // late.
    BackgroundWork::pool()->waitForDone();
    h.settle();
    QCOMPARE(kinds(store.pendingPersistenceChanges()).count(Kind::UpsertItem), 0);
    // Just the saving is given up. The card keeps its frame and the clip stays completed, so it is
    // not extracted again.
    QVERIFY(!h.scriptedCache->cachedThumbnail(idFor(2)).isNull());
    QVERIFY(store.completedVideoPosterItemIDs().contains(idFor(2)));
}

void ClipStoreCardsTest::singleFileHistoryLoadsNoPayloads()
{
    StoreHarness h;
    h.useScriptedCards();
    // Both switches are set before build() and describe a history whose payloads are not stored
    // apart from the list. There is nothing to fetch later, so loading answers false at once.
    h.persistence.defers = false;
    h.persistence.incremental = false;
    h.persistence.storeHistory(history(10, [](int n) { return image(n); }));
    ClipboardStore& store = h.build();
    std::optional<bool> result;
    store.ensurePayloadLoaded(idFor(1), false, [&](bool loaded) { result = loaded; });
    QCOMPARE(result, std::optional(false));
    store.preloadVisiblePayloads();
    h.settle();
    QVERIFY(h.persistence.payloadRequests.isEmpty());
}

void ClipStoreCardsTest::payloadLoadingSkipsWhatIsNotWorthIt()
{
    CardsHarness h(history(40, [](int n) {
        if (n == 1) { // a file whose only heavy field is its snapshot
            ClipboardItem item = file(n, QStringLiteral("/tmp/a.txt"));
            item.pasteboardRepresentation = copiedText(n).pasteboardRepresentation;
            return item;
        }
        return copiedText(n);
    }));
    ClipboardStore& store = *h.store;
    QList<bool> results;
    const auto record = [&](bool loaded) { results.append(loaded); };
    store.ensurePayloadLoaded(idFor(1), false, record);
    store.ensurePayloadLoaded(idFor(999), false, record);
    store.ensurePayloadLoaded(idFor(2), false, record);
    // True means that this call brought content in. The second call for clip 2 finds it cached and
    // answers false, without a second request.
    store.ensurePayloadLoaded(idFor(2), false, record); // cached now
    QCOMPARE(results, (QList<bool>{false, false, true, false}));
    QCOMPARE(h.persistence.payloadRequests, QList<QUuid>{idFor(2)});
    // The end of accessOrder is the most recently used entry.
    QCOMPARE(store.payloadCache().accessOrder().last(), idFor(2));
}

void ClipStoreCardsTest::loadedPayloadGivesTheCardItsThumbnail()
{
    CardsHarness h(history(40, [](int n) { return image(n); }));
    ClipboardStore& store = *h.store;
    store.presentation(*store.resolvedItem(idFor(3)));
    QSignalSpy notes(&store, &ClipboardStore::cardThumbnailDidUpdate);
    std::optional<bool> result;
    store.ensurePayloadLoaded(idFor(3), false, [&](bool loaded) { result = loaded; });
    // For an image the answer waits until its thumbnail has been decoded in the background. That
    // is why the checks after it need no further waiting.
    QTRY_COMPARE(result, std::optional(true));
    QVERIFY(!h.scriptedCache->cachedThumbnail(idFor(3)).isNull());
    QCOMPARE(h.thumbnailNotes(notes).count(idFor(3)), 1);
    QVERIFY(!h.previews.decodedThumbnail(idFor(3)).isNull());
}

void ClipStoreCardsTest::cardWithAnImageKeepsIt()
{
    CardsHarness h(history(40, [](int n) { return image(n); }));
    ClipboardStore& store = *h.store;
    store.presentation(*store.resolvedItem(idFor(3)));
    const QImage shown = solid(QSize(3, 3));
    h.scriptedCache->updateThumbnail(idFor(3), shown);
    // Without the decoded preview, a thumbnail for the card could only come from decoding again.
    // The immediate answer below shows that a card with an image does not need it.
    h.previews.remove(idFor(3));
    std::optional<bool> result;
    store.ensurePayloadLoaded(idFor(3), false, [&](bool loaded) { result = loaded; });
    QCOMPARE(result, std::optional(true)); // answered without decoding anything
    QCOMPARE(h.scriptedCache->cachedThumbnail(idFor(3)).cacheKey(), shown.cacheKey());
    QCOMPARE(h.scriptedCache->presentations.value(idFor(3)).item, image(3)); // rebuilt with the content
}

void ClipStoreCardsTest::preloadStopsWhenScrollingBegins()
{
    CardsHarness h(history(60));
    ClipboardStore& store = *h.store;
    store.select(copiedText(20));
    h.persistence.holdPayloads = true;
    store.preloadVisiblePayloads();
    // Loads run one at a time: although many clips are wanted, just one request is open.
    QCOMPARE(h.persistence.heldPayloadCount(), 1);
    store.beginClipboardScrolling();
    // The answer arrives after scrolling has begun. Its content is not cached and it does not
    // trigger the next load, so the count of requests stays at one.
    h.persistence.releaseNextPayload();
    h.settle();
    QVERIFY(!store.payloadCache().accessOrder().contains(idFor(20))); // discarded
    QCOMPARE(h.persistence.payloadRequests.size(), 1);
}

void ClipStoreCardsTest::preloadYieldsAfterEverySecondLoad()
{
    CardsHarness h(history(60));
    ClipboardStore& store = *h.store;
    store.select(copiedText(20));
    h.persistence.holdPayloads = true;
    store.preloadVisiblePayloads();
    QCOMPARE(h.persistence.payloadRequests.size(), 1);
    h.persistence.releaseNextPayload(); // 1st: yields before the 2nd
    QCOMPARE(h.persistence.payloadRequests.size(), 1);
    h.time.runPending();
    QCOMPARE(h.persistence.payloadRequests.size(), 2);
    h.persistence.releaseNextPayload(); // 2nd: goes straight on
    QCOMPARE(h.persistence.payloadRequests.size(), 3);
    h.persistence.releaseNextPayload(); // 3rd: yields
    QCOMPARE(h.persistence.payloadRequests.size(), 3);
    h.time.runPending();
    QCOMPARE(h.persistence.payloadRequests.size(), 4);

    // An empty target list leaves the running preload alone.
    store.setSearchQuery(QStringLiteral("no such clip"));
    store.preloadVisiblePayloads();
    // This is the 4th answer, after which the preload goes straight on to a 5th request. It still
    // works through the targets it started with, although the search now shows no clips.
    h.persistence.releaseNextPayload();
    QCOMPARE(h.persistence.payloadRequests.size(), 5);
}

void ClipStoreCardsTest::preloadTargetsAreCapped()
{
    // The clip at position i is number 100 - i, so the selection at position 30 is clip 70, a
    // text, and position 31 is clip 69, an image.
    CardsHarness h(history(100, [](int n) { return n % 3 == 0 ? image(n) : copiedText(n); }));
    ClipboardStore& store = *h.store;
    const QList<ClipboardItem> list = store.filteredItems();
    store.select(list.at(30));
    store.replaceClipboardScrollViewport({list.at(90).id, list.at(31).id});
    store.openPreview(list.at(70).id);
    const QList<QUuid> targets = store.visiblePayloadTargetIDs();
    // Selection, viewport, surroundings and preview together offer more than 24 clips, so the list
    // is cut at 24 and its order decides who gets in.
    QCOMPARE(targets.size(), 24);
    QCOMPARE(targets.first(), list.at(30).id);
    QVERIFY(!targets.contains(list.at(70).id)); // the preview comes last and is cut
    // A viewport image far from the selection still comes before the window's texts.
    const bool ninetyIsImage = list.at(90).kind == ClipboardItem::Kind::Image;
    if (ninetyIsImage)
        QCOMPARE(targets.indexOf(list.at(90).id) < targets.indexOf(list.at(29).id), true);
}

void ClipStoreCardsTest::answersArrivingAfterTheStoreIsGoneAreDropped()
{
    CardsHarness h(history(40, [](int n) { return image(n); }));
    h.persistence.holdPayloads = true;
    bool answered = false;
    // Both requests are held open: this load, and the fetch for undo that the deletion below
    // starts. Each answer will arrive with no store left to receive it.
    h.store->ensurePayloadLoaded(idFor(3), false, [&](bool) { answered = true; });
    h.store->deleteItem(image(4)); // its content is fetched for undo
    QCOMPARE(h.persistence.heldPayloadCount(), 2);
    h.store.reset();
    // Releasing the answers must neither touch the destroyed store nor call the caller's callback,
    // not even with false.
    h.persistence.releaseNextPayload();
    h.persistence.releaseNextPayload();
    h.settle();
    QVERIFY(!answered);
}

// The guiless main creates a QCoreApplication, so the tests run without a display; they work with
// QImage, which needs no GUI application. The moc file is included below because the Q_OBJECT
// class is defined in this source file.
QTEST_GUILESS_MAIN(ClipStoreCardsTest)
#include "tst_clipstore_cards.moc"
