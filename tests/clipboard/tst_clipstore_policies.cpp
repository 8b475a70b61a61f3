// The clipboard history's stateless decisions: display order, which clip a capture replaces, where
// undo puts a clip back, whether a clip can be written back, placeholders from another device,
// which cards get work after scrolling, the Clipboard tab's keys, card clicks, a card's hover and
// spotlight rules and empty texts.

#include "tst_clipboard_fixtures.h"

#include "features/clipboard/capture/ClipboardSourceAppMetadata.h"
#include "features/clipboard/store/ClipboardCardClickAction.h"
#include "features/clipboard/store/ClipboardCardInteractionPolicy.h"
#include "features/clipboard/store/ClipboardHistoryPolicy.h"
#include "features/clipboard/store/ClipboardKeyboardAction.h"
#include "features/clipboard/store/ClipboardListEmptyState.h"
#include "features/clipboard/store/ClipboardRemoteCapturePolicy.h"
#include "features/clipboard/store/ClipboardScrollInteractionGate.h"
#include "features/clipboard/store/ClipboardScrollPresentationPolicy.h"
#include "features/clipboard/store/ClipboardSpotlightPolicy.h"

#include <QScopeGuard>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <QtTest>

using namespace ClipboardFixtures;
using Action = ClipboardKeyboardAction;
using ActionKind = ClipboardKeyboardAction::Kind;
using VisibleList = ClipboardScrollPresentationPolicy::VisibleList;

// Calls the clipboard's decision functions directly with hand-made clips and entries and compares
// what they return; no store or persistence takes part. Many tests are pairs: a _data method fills
// a table, and the method of the same name fetches the columns by name and makes the calls, so
// names and types must agree on both sides and row values must follow the column order. The
// metatypes declared here let an optional action and a copy-back decision be table values. One
// global scroll flag is shared state, set and put back for each row of the card interaction test.
// One test also runs the classification on thread pools.
Q_DECLARE_METATYPE(std::optional<ClipboardKeyboardAction>)
Q_DECLARE_METATYPE(ClipboardHistoryPolicy::CopyBack)

namespace {

// The minute is separate from the number so that two different clips can share one moment, which
// the tests on ties need.
ClipboardCatalogEntry entry(int n, bool pinned, int minute)
{
    ClipboardItem item = copiedText(n);
    item.isPinned = pinned;
    item.createdAt = at(minute);
    return ClipboardCatalogEntry::make(item, 0);
}

// Placeholders are recognized only among clips of kind Unknown, so the rows on previews start from
// such a clip; the preview may also be absent.
ClipboardItem unknownWith(std::optional<QString> preview)
{
    ClipboardItem item = copiedText(1);
    item.kind = ClipboardItem::Kind::Unknown;
    item.preview = preview;
    return item;
}

// Clip n stands at position n, so the tables below can speak of list positions and the tests turn
// them into ids.
QList<ClipboardItem> tenItems()
{
    QList<ClipboardItem> items;
    for (int n = 0; n < 10; ++n)
        items.append(copiedText(n));
    return items;
}

} // namespace

// The class has no fields and each test builds its own input, so a test can be run alone by name.
class ClipStorePoliciesTest : public QObject {
    Q_OBJECT

private slots:
    void displayOrder();
    void reclassifyingCopiesOnlyWhatChanged();
    void pooledReclassificationMatchesOneThread();
    void duplicates_data();
    void duplicates();
    void intakeKeepsThePin();
    void restorePosition_data();
    void restorePosition();
    void copyBack_data();
    void copyBack();
    void remotePlaceholderRun();
    void placeholders_data();
    void placeholders();
    void upgradeTargetsOrder_data();
    void upgradeTargetsOrder();
    void upgradeTargetsWindow();
    void pruneKeepSet();
    void preloadTargetsWindowAndOrder();

    void keys_data();
    void keys();
    void dismissDelay_data();
    void dismissDelay();
    void cardClicks();
    void cardInteraction_data();
    void cardInteraction();
    void cardSpotlight_data();
    void cardSpotlight();
    void spotlightHeroAndAnimation();
    void emptyTexts_data();
    void emptyTexts();
};

void ClipStorePoliciesTest::displayOrder()
{
    const ClipboardCatalogEntry oldPinned = entry(1, true, 1);
    const ClipboardCatalogEntry newer = entry(2, false, 50);
    const ClipboardCatalogEntry newest = entry(3, false, 60);
    const ClipboardCatalogEntry sameTime = entry(4, false, 60);
    // The pinned entry leads although minute 1 makes it the oldest. Then come the two from minute
    // 60, in the order they were given, and last the one from minute 50.
    QCOMPARE(ClipboardHistoryPolicy::sortedEntries({newer, oldPinned, newest, sameTime}),
             (QList<ClipboardCatalogEntry>{oldPinned, newest, sameTime, newer}));
    // A new entry lands after those with the same pin state and time.
    const QList<ClipboardCatalogEntry> sorted{oldPinned, newest, newer};
    // Index 2 lies behind the entry of the same minute 60 and before the one of minute 50.
    QCOMPARE(ClipboardHistoryPolicy::sortedInsertIndex(sorted, sameTime), 2);
    // Minute 0 is older than the pinned entry's minute 1, so this one goes behind it but still
    // before the unpinned ones. The unpinned entry of minute 0 below goes to the very end, where
    // the index equals the list's size.
    QCOMPARE(ClipboardHistoryPolicy::sortedInsertIndex(sorted, entry(5, true, 0)), 1);
    QCOMPARE(ClipboardHistoryPolicy::sortedInsertIndex(sorted, entry(6, false, 0)), 3);
}

// A loaded history is shared with its loader's cache: classifying it again must not copy it
// when every entry already holds its class.
void ClipStorePoliciesTest::reclassifyingCopiesOnlyWhatChanged()
{
    QList<ClipboardCatalogEntry> classified{entry(1, false, 1), entry(2, false, 2)};
    // Brings the entries to their final class first, so that the pass over the loaded list has
    // nothing left to change. Classifying an entry twice must give the same result as once.
    for (ClipboardCatalogEntry& each : classified)
        each = ClipboardHistoryPolicy::reclassified(each);
    QList<ClipboardCatalogEntry> loaded = classified;
    QVERIFY(!ClipboardHistoryPolicy::reclassifyAll(loaded));
    // True only while both lists use the same block of data. Even a write of an equal value
    // through a non-const access would split them, so reclassifyAll has to find a difference
    // before it touches the list.
    QVERIFY(loaded.isSharedWith(classified));

    ClipboardItem code = copiedText(3);
    code.preview = QStringLiteral("import os\n\ndef main():\n    for name in os.listdir('.'):\n        print(name)\n");
    // Makes the entry stale on purpose: Python source recorded as plain text with no language.
    code.previewStyle = ClipboardItem::PreviewStyle::PlainText;
    code.detectedLanguage = std::nullopt;
    QList<ClipboardCatalogEntry> stale = classified;
    stale.append(ClipboardCatalogEntry::make(code, 0));
    QVERIFY(ClipboardHistoryPolicy::reclassifyAll(stale));
    QCOMPARE(stale.at(2).previewStyle, ClipboardItem::PreviewStyle::Code);
    QCOMPARE(stale.at(2).detectedLanguage, std::optional(ClipboardCodeLanguage::Python));
    // Splitting the list for the sake of one stale entry must leave the entries next to it as they
    // were.
    QCOMPARE(stale.at(0).title, classified.at(0).title);
    QCOMPARE(stale.at(0).previewStyle, classified.at(0).previewStyle);
}

// A long history is classified in pieces on a pool: the outcome is the one thread's, record for
// record, an unchanged history is still not copied, and a pool of one thread called from its own
// thread does the work itself instead of waiting for itself.
void ClipStorePoliciesTest::pooledReclassificationMatchesOneThread()
{
    QList<ClipboardCatalogEntry> history;
    for (int n = 0; n < 2000; ++n) {
        ClipboardItem item = copiedText(n);
        // Clips 5, 102, 199 and so on hold Python source; the loop below makes the same positions
        // stale.
        if (n % 97 == 5)
            item.preview = QStringLiteral("import os\n\ndef main():\n    for name in os.listdir('.'):\n        print(name)\n");
        history.append(ClipboardHistoryPolicy::reclassified(ClipboardCatalogEntry::make(item, n)));
    }
    QList<ClipboardCatalogEntry> stale = history;
    // Starting at 5 in steps of 97 meets exactly the clips with n % 97 == 5. The first write gives
    // stale its own data, so history remains untouched as the expected result.
    for (qsizetype i = 5; i < stale.size(); i += 97) {
        stale[i].previewStyle = ClipboardItem::PreviewStyle::PlainText;
        stale[i].detectedLanguage = std::nullopt;
    }
    QThreadPool pool;
    pool.setMaxThreadCount(4);
    QList<ClipboardCatalogEntry> pooled = stale;
    QVERIFY(ClipboardHistoryPolicy::reclassifyAll(pooled, &pool));
    QList<ClipboardCatalogEntry> single = stale;
    QVERIFY(ClipboardHistoryPolicy::reclassifyAll(single));
    // Two comparisons with different aims: equal to the single thread's list, the pool made no
    // difference; equal to history, the outcome is also the right one.
    QVERIFY(pooled == single);
    QVERIFY(pooled == history);
    QCOMPARE(pooled.at(5).detectedLanguage, std::optional(ClipboardCodeLanguage::Python));

    QList<ClipboardCatalogEntry> unchanged = history;
    QVERIFY(!ClipboardHistoryPolicy::reclassifyAll(unchanged, &pool));
    QVERIFY(unchanged.isSharedWith(history));

    QThreadPool one;
    one.setMaxThreadCount(1);
    QList<ClipboardCatalogEntry> fromThePool = stale;
    // The pool's one thread is busy with this very call. Work queued on the same pool could not
    // start before the call returns, so waiting for it would never end.
    QFuture<bool> changed = QtConcurrent::run(&one, [&fromThePool, &one] { return ClipboardHistoryPolicy::reclassifyAll(fromThePool, &one); });
    // The time limit turns a call that waits for itself into a failed check instead of a test run
    // that hangs. The list is read only after the call has finished, since the other thread writes
    // to it.
    QTRY_VERIFY_WITH_TIMEOUT(changed.isFinished(), 10000);
    QVERIFY(changed.result());
    QVERIFY(fromThePool == history);
}

void ClipStorePoliciesTest::duplicates_data()
{
    // The catalog: a text, a two-file copy and an image; which payloads are in memory varies.
    QTest::addColumn<ClipboardItem>("captured");
    QTest::addColumn<bool>("payloadsInMemory");
    QTest::addColumn<qsizetype>("replaced");
    // The last value is an index into the catalog that duplicates() builds: 0 is the text, 1 the
    // two files, 2 the image, and -1 means that nothing is replaced. A short text is matched from
    // the catalog entry alone, without its payload.
    QTest::newRow("same text") << copiedText(9, QStringLiteral("alpha")) << false << qsizetype(0);
    QTest::newRow("other text") << copiedText(9, QStringLiteral("beta")) << false << qsizetype(-1);
    const QStringList both{QStringLiteral("/tmp/a.txt"), QStringLiteral("/tmp/b.txt")};
    QTest::newRow("the same files") << files(9, both) << true << qsizetype(1);
    QTest::newRow("the first file alone") << file(9, both.first()) << true << qsizetype(-1);
    // The same clip as two rows above, but without the payload the stored file list cannot be
    // compared. What cannot be proved equal counts as different, so both clips are kept.
    QTest::newRow("the same files, list on disk") << files(9, both) << false << qsizetype(-1);
    QTest::newRow("the same image") << withID(image(3), 9) << true << qsizetype(2);
    QTest::newRow("another image") << image(9) << true << qsizetype(-1);
    // An image is told apart by its thumbnail, which is not in the light entry. Without the
    // payload even the same picture is not recognized.
    QTest::newRow("the same image, thumbnail on disk") << withID(image(3), 9) << false << qsizetype(-1);
}

void ClipStorePoliciesTest::duplicates()
{
    QFETCH(ClipboardItem, captured);
    QFETCH(bool, payloadsInMemory);
    QFETCH(qsizetype, replaced);
    const QList<ClipboardItem> stored{copiedText(1, QStringLiteral("alpha")),
                                      files(2, {QStringLiteral("/tmp/a.txt"), QStringLiteral("/tmp/b.txt")}), image(3)};
    QList<ClipboardCatalogEntry> catalog;
    for (const ClipboardItem& item : stored)
        catalog.append(ClipboardCatalogEntry::make(item, 0));
    // Plays the part of the payload cache. With payloadsInMemory false it answers nullopt for any
    // id, just as it would look for a clip whose content is still on disk.
    const auto peek = [&](const QUuid& id) -> std::optional<ClipboardItemPayload> {
        for (const ClipboardItem& item : stored) {
            if (payloadsInMemory && item.id == id)
                return ClipboardCatalogEntry::payload(item);
        }
        return std::nullopt;
    };
    QCOMPARE(ClipboardHistoryPolicy::duplicateIndex(catalog, ClipboardHistoryPolicy::duplicateKey(captured), peek), replaced);
}

void ClipStorePoliciesTest::intakeKeepsThePin()
{
    ClipboardItem pinned = copiedText(1);
    pinned.isPinned = true;
    const ClipboardCatalogEntry pinnedEntry = ClipboardCatalogEntry::make(pinned, 0);
    const ClipboardCatalogEntry plainEntry = ClipboardCatalogEntry::make(copiedText(2), 0);
    // The pin comes from the entry being replaced. An unpinned entry, or none at all, leaves the
    // capture as it was.
    QVERIFY(ClipboardHistoryPolicy::intakeItem(copiedText(3), pinnedEntry).isPinned);
    QVERIFY(!ClipboardHistoryPolicy::intakeItem(copiedText(3), plainEntry).isPinned);
    QVERIFY(!ClipboardHistoryPolicy::intakeItem(copiedText(3), std::nullopt).isPinned);
    // A capture that is already pinned stays so whatever it replaces.
    QVERIFY(ClipboardHistoryPolicy::intakeItem(pinned, plainEntry).isPinned);
}

void ClipStorePoliciesTest::restorePosition_data()
{
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<qsizetype>("deletedAt");
    QTest::addColumn<qsizetype>("position");
    // The result is the old index, capped at the present size. Index 4 in a history that shrank to
    // 2 gives 2, which means behind the last clip, and an empty history gives 0. The size itself
    // is a valid place to insert.
    QTest::newRow("where it was") << qsizetype(5) << qsizetype(2) << qsizetype(2);
    QTest::newRow("first") << qsizetype(5) << qsizetype(0) << qsizetype(0);
    QTest::newRow("last of the same size") << qsizetype(5) << qsizetype(5) << qsizetype(5);
    QTest::newRow("the history shrank") << qsizetype(2) << qsizetype(4) << qsizetype(2);
    QTest::newRow("into an empty history") << qsizetype(0) << qsizetype(3) << qsizetype(0);
}

void ClipStorePoliciesTest::restorePosition()
{
    QFETCH(qsizetype, size);
    QFETCH(qsizetype, deletedAt);
    QFETCH(qsizetype, position);
    QCOMPARE(ClipboardHistoryPolicy::restorePosition(size, deletedAt), position);
}

void ClipStorePoliciesTest::copyBack_data()
{
    using CopyBack = ClipboardHistoryPolicy::CopyBack;
    QTest::addColumn<ClipboardItem>("item");
    QTest::addColumn<bool>("inHistory");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<bool>("writer");
    QTest::addColumn<CopyBack>("decision");
    const ClipboardItem shortText = copiedText(1, QStringLiteral("short"));
    // Ten characters over what the catalog entry keeps, so the entry holds just the beginning of
    // this text.
    const ClipboardItem longText = copiedText(2, QString(ClipboardCatalogEntry::searchPreviewLimit + 10, QLatin1Char('x')));
    QTest::newRow("whole clip") << shortText << true << true << true << true << CopyBack::Write;
    // The record is not complete, but a short text fits into it whole, so nothing would be lost by
    // writing it. The long text and the image below would come out cut or empty-handed and are
    // refused.
    QTest::newRow("light record of a short text") << shortText << true << true << false << true << CopyBack::Write;
    QTest::newRow("light record of a long text") << longText << true << true << false << true << CopyBack::ContentUnavailable;
    QTest::newRow("light record of an image") << image(3) << true << true << false << true << CopyBack::ContentUnavailable;
    QTest::newRow("whole long text") << longText << true << true << true << true << CopyBack::Write;
    // Having the item in hand is not enough: once its entry has left the history the answer is
    // Missing, even with complete content and a writer.
    QTest::newRow("gone from the history") << shortText << false << true << true << true << CopyBack::Missing;
    QTest::newRow("nothing loaded") << shortText << true << false << false << true << CopyBack::Missing;
    QTest::newRow("no writer") << shortText << true << true << true << false << CopyBack::NoWriter;
}

void ClipStorePoliciesTest::copyBack()
{
    QFETCH(ClipboardItem, item);
    QFETCH(bool, inHistory);
    QFETCH(bool, loaded);
    QFETCH(bool, complete);
    QFETCH(bool, writer);
    QFETCH(ClipboardHistoryPolicy::CopyBack, decision);
    const ClipboardCatalogEntry entry = ClipboardCatalogEntry::make(item, 0);
    // A null entry is how the caller says that the clip is no longer in the history.
    QCOMPARE(ClipboardHistoryPolicy::copyBack(inHistory ? &entry : nullptr, loaded, complete, writer), decision);
}

void ClipStorePoliciesTest::remotePlaceholderRun()
{
    // Works on its own copy of the clip and sets the source identifier that marks a clip from
    // another device; the clip passed in stays as it was.
    const auto remote = [](ClipboardItem item) {
        item.sourceBundleIdentifier = QString::fromLatin1(ClipboardSourceAppMetadata::remoteBundleIdentifier);
        return item;
    };
    ClipboardItem placeholder = remote(unknownWith(QStringLiteral("public.png")));
    // Two placeholders at the head, then a real clip, then one more placeholder. The last one
    // shows that the search stops at the real clip instead of going through the whole catalog.
    const QList<ClipboardItem> clips{withID(placeholder, 1), withID(placeholder, 2), remote(copiedText(3)), withID(placeholder, 4)};
    QList<ClipboardCatalogEntry> catalog;
    for (const ClipboardItem& item : clips)
        catalog.append(ClipboardCatalogEntry::make(item, 0));
    // Catalog and clips were filled in the same order, so an entry's index in one finds the full
    // clip in the other. The entry must come from this catalog, because at() needs a valid index.
    const auto resolve = [&](const ClipboardCatalogEntry& entry) { return clips.at(catalog.indexOf(entry)); };
    // The run at the head goes; a real clip ends it, and what lies beyond stays.
    QCOMPARE(ClipboardHistoryPolicy::remotePlaceholders(remote(copiedText(9)), catalog, resolve), (QList<QUuid>{idFor(1), idFor(2)}));
    // A clip captured here clears nothing.
    QCOMPARE(ClipboardHistoryPolicy::remotePlaceholders(copiedText(9), catalog, resolve), QList<QUuid>{});
}

void ClipStorePoliciesTest::placeholders_data()
{
    QTest::addColumn<ClipboardItem>("item");
    QTest::addColumn<bool>("placeholder");
    // An unknown clip whose whole preview is a bare type name has no content to show, so it counts
    // as a placeholder. The next row has the same preview on a text clip, where it is simply the
    // text somebody copied.
    QTest::newRow("type identifier") << unknownWith(QStringLiteral("public.utf8-plain-text")) << true;
    ClipboardItem textKind = unknownWith(QStringLiteral("public.utf8-plain-text"));
    textKind.kind = ClipboardItem::Kind::Text;
    QTest::newRow("a text clip never") << textKind << false;
    // Whitespace alone and a missing preview are treated alike: there is nothing to read in
    // either.
    QTest::newRow("blank") << unknownWith(QStringLiteral(" \n\t ")) << true;
    QTest::newRow("no preview") << unknownWith(std::nullopt) << true;
    // A second line that consists of nothing but a type name is enough. In the row below the type
    // stands within a sentence, and that clip is kept as real content.
    QTest::newRow("name and a type") << unknownWith(QStringLiteral("My Document\npublic.png")) << true;
    QTest::newRow("one line mentioning a type") << unknownWith(QStringLiteral("see public.png")) << false;
    // An identifier outside the "public." family does not count, and neither does the capitalized
    // spelling in the next row.
    QTest::newRow("other vendor") << unknownWith(QStringLiteral("org.example.custom")) << false;
    QTest::newRow("case matters") << unknownWith(QStringLiteral("Public.png")) << false;
}

void ClipStorePoliciesTest::placeholders()
{
    QFETCH(ClipboardItem, item);
    QFETCH(bool, placeholder);
    QCOMPARE(ClipboardRemoteCapturePolicy::isIncompletePlaceholder(item), placeholder);
}

void ClipStorePoliciesTest::upgradeTargetsOrder_data()
{
    QTest::addColumn<QList<int>>("viewport"); // list positions
    QTest::addColumn<int>("selected");        // list position, -1: none
    QTest::addColumn<QList<int>>("expected");
    // Counted from the selected position 7, position 4 is three away and position 3 is four away,
    // which gives 7, 4, 3.
    QTest::newRow("selected first, then by distance") << QList<int>{3, 7, 4} << 7 << QList<int>{7, 4, 3};
    QTest::newRow("no selection: list order") << QList<int>{3, 7, 4} << -1 << QList<int>{3, 4, 7};
    // Position 5 is selected but not in the viewport and still comes first. Positions 4 and 6 are
    // both one away, so the smaller one wins.
    QTest::newRow("tie: the upper position first") << QList<int>{4, 6} << 5 << QList<int>{5, 4, 6};
}

void ClipStorePoliciesTest::upgradeTargetsOrder()
{
    QFETCH(QList<int>, viewport);
    QFETCH(int, selected);
    QFETCH(QList<int>, expected);
    const QList<ClipboardItem> items = tenItems();
    // The viewport is handed over as a set, so the order in which a row lists its positions cannot
    // influence the result; the order must come from the rule alone.
    QSet<QUuid> ids;
    for (int position : viewport)
        ids.insert(items.at(position).id);
    const std::optional<QUuid> selection = selected >= 0 ? std::optional(items.at(selected).id) : std::nullopt;
    QList<QUuid> want;
    for (int position : expected)
        want.append(items.at(position).id);
    // The local set hides the fixture function of the same name, hence the qualified call. The
    // window of 0 adds no neighbours of the selection, so nothing but the viewport and the
    // selection comes back.
    QCOMPARE(ClipboardFixtures::ids(ClipboardScrollPresentationPolicy::thumbnailUpgradeTargets(items, ids, selection, 0)), want);
}

void ClipStorePoliciesTest::upgradeTargetsWindow()
{
    const QList<ClipboardItem> items = tenItems();
    // With no clips in the list there are no targets, even though a viewport id and a selection
    // are given.
    QVERIFY(ClipboardScrollPresentationPolicy::thumbnailUpgradeTargets(QList<ClipboardItem>(), {items.at(1).id}, items.at(1).id, 2).isEmpty());
    // Ids the search hides are left out.
    QCOMPARE(ClipboardFixtures::ids(
                 ClipboardScrollPresentationPolicy::thumbnailUpgradeTargets(items, {idFor(77), items.at(2).id}, idFor(78), 0)),
             QList<QUuid>{items.at(2).id});
    // The viewport is empty here, so the targets come from the window alone. Two positions either
    // side of 0 would be -2 to 2; cut at the start of the list this leaves 0, 1 and 2.
    QCOMPARE(ClipboardFixtures::ids(ClipboardScrollPresentationPolicy::thumbnailUpgradeTargets(items, {}, items.at(0).id, 2)),
             (QList<QUuid>{items.at(0).id, items.at(1).id, items.at(2).id}));
}

void ClipStorePoliciesTest::pruneKeepSet()
{
    // The second id is absent and must add nothing, in particular no null id. The ids in the set
    // at the end are merged with the single ones.
    const QSet<QUuid> keep = ClipboardScrollPresentationPolicy::presentationPruneAlwaysKeep(
        idFor(1), std::nullopt, idFor(3), idFor(4), {idFor(5)});
    QCOMPARE(keep, (QSet<QUuid>{idFor(1), idFor(3), idFor(4), idFor(5)}));
}

void ClipStorePoliciesTest::preloadTargetsWindowAndOrder()
{
    QList<QUuid> visible;
    for (int n = 0; n < 100; ++n)
        visible.append(idFor(n));
    // Clip 60 lies far from the selection at 30 used below, while 35 and 40 lie within its window.
    // This shows that media is put first both in the viewport and in the window.
    const auto media = [](const QUuid& id) { return id == idFor(60) || id == idFor(35) || id == idFor(40); };
    // No selection: the window is positions 0...18.
    QCOMPARE(ClipboardScrollPresentationPolicy::payloadPreloadTargets(VisibleList::of(visible), std::nullopt, {}, std::nullopt, media), visible.mid(0, 19));
    // Selection at 30: itself, the viewport's media (even far away), the window's media, then the
    // window 12...48, cut to 24.
    const QList<QUuid> targets = ClipboardScrollPresentationPolicy::payloadPreloadTargets(VisibleList::of(visible), idFor(30), {idFor(60), idFor(13)}, idFor(14), media);
    // The window reaches 18 positions either way, so 12 to 48 would be 37 clips. The limit of 24
    // counts the clips put first as well.
    QCOMPARE(targets.size(), 24);
    QCOMPARE(targets.mid(0, 4), (QList<QUuid>{idFor(30), idFor(60), idFor(35), idFor(40)}));
    // Clips 13 and 14 were passed in as well, but they are not media and so get no early place;
    // they follow in list order from the start of the window.
    QCOMPARE(targets.mid(4, 3), (QList<QUuid>{idFor(12), idFor(13), idFor(14)}));
    // A hidden selection is still first; the window then starts at the top.
    const QList<QUuid> hidden = ClipboardScrollPresentationPolicy::payloadPreloadTargets(VisibleList::of(visible.mid(0, 5)), idFor(99), {}, idFor(2), media);
    QCOMPARE(hidden, (QList<QUuid>{idFor(99), idFor(0), idFor(1), idFor(2), idFor(3), idFor(4)}));
    // A selection missing from a list with clips is still preloaded, as above, but an empty list
    // gives no targets at all.
    QVERIFY(ClipboardScrollPresentationPolicy::payloadPreloadTargets(VisibleList::of({}), idFor(1), {}, std::nullopt, media).isEmpty());
}

void ClipStorePoliciesTest::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("searchFocused");
    QTest::addColumn<bool>("previewActive");
    QTest::addColumn<QString>("deleteShortcut");
    QTest::addColumn<std::optional<ClipboardKeyboardAction>>("action");

    const int none = Qt::NoModifier;
    const int ctrl = Qt::ControlModifier;
    const int shift = Qt::ShiftModifier;
    const QString del = QStringLiteral("Delete");
    // An empty optional means that the Clipboard tab does not act on the key.
    const std::optional<Action> nothing;
    // While the search field has the focus, Return brings no action here, but Escape still does.
    QTest::newRow("return in the search field") << int(Qt::Key_Return) << none << true << false << del << nothing;
    QTest::newRow("escape in the search field") << int(Qt::Key_Escape) << none << true << false << del
                                                << std::optional(Action::of(ActionKind::Escape));
    QTest::newRow("ctrl+P") << int(Qt::Key_P) << ctrl << false << false << del << nothing;
    // The list pins with plain P and ignores Ctrl+P, while the preview accepts Ctrl+P. A change to
    // the modifier check has to keep both.
    QTest::newRow("P") << int(Qt::Key_P) << none << false << false << del << std::optional(Action::of(ActionKind::TogglePin));
    QTest::newRow("ctrl+P in the preview") << int(Qt::Key_P) << ctrl << false << true << del
                                           << std::optional(Action::of(ActionKind::TogglePin));
    // Zero is not a copy shortcut, although it is a digit with Ctrl. In the next row the digit
    // itself becomes the action's number: Ctrl+5 gives copyShortcut(5).
    QTest::newRow("ctrl+0") << int(Qt::Key_0) << ctrl << false << false << del << nothing;
    QTest::newRow("ctrl+5") << int(Qt::Key_5) << ctrl << false << false << del << std::optional(Action::copyShortcut(5));
    QTest::newRow("5") << int(Qt::Key_5) << none << false << false << del << nothing;
    // The ⌘ in the setting stands for Ctrl. Other Ctrl shortcuts must keep working while the
    // delete shortcut uses Ctrl too.
    QTest::newRow("ctrl+C with ctrl+delete set") << int(Qt::Key_C) << ctrl << false << false << QStringLiteral("⌘Delete")
                                                 << std::optional(Action::of(ActionKind::Copy));
    QTest::newRow("ctrl+Z") << int(Qt::Key_Z) << ctrl << false << false << del << std::optional(Action::of(ActionKind::Undo));
    // In the list, the setting "Backspace" answers to Key_Delete and not to Key_Backspace. In the
    // preview it is the other way round, as the next three rows show.
    QTest::newRow("backspace key, Backspace set") << int(Qt::Key_Backspace) << none << false << false << QStringLiteral("Backspace")
                                                  << nothing;
    QTest::newRow("backspace key in the preview") << int(Qt::Key_Backspace) << none << false << true << QStringLiteral("Backspace")
                                                  << std::optional(Action::of(ActionKind::Delete));
    QTest::newRow("forward delete, Backspace set") << int(Qt::Key_Delete) << none << false << false << QStringLiteral("Backspace")
                                                   << std::optional(Action::of(ActionKind::Delete));
    QTest::newRow("forward delete in the preview") << int(Qt::Key_Delete) << none << false << true << QStringLiteral("Backspace")
                                                   << nothing;
    // With a Ctrl setting the key alone must do nothing; the row below adds Ctrl and deletes.
    QTest::newRow("backspace key without ctrl, ctrl+Delete set")
        << int(Qt::Key_Backspace) << none << false << false << QStringLiteral("⌘Delete") << nothing;
    QTest::newRow("ctrl+backspace key, ctrl+Delete set") << int(Qt::Key_Backspace) << ctrl << false << false << QStringLiteral("⌘Delete")
                                                         << std::optional(Action::of(ActionKind::Delete));
    // A setting that is not recognized falls back to "Delete", which in the list answers to
    // Key_Backspace. Deleting therefore stays possible with any stored text.
    QTest::newRow("unknown setting means Delete") << int(Qt::Key_Backspace) << none << false << false << QStringLiteral("Hyper")
                                                  << std::optional(Action::of(ActionKind::Delete));
    QTest::newRow("shift+return") << int(Qt::Key_Return) << shift << false << false << del
                                  << std::optional(Action::of(ActionKind::Copy));
    // Qt reports keypad keys with a modifier of their own. It must not keep Enter from copying as
    // Return does.
    QTest::newRow("keypad enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false << false << del << std::optional(Action::of(ActionKind::Copy));
    QTest::newRow("ctrl+space") << int(Qt::Key_Space) << ctrl << false << false << del
                                << std::optional(Action::of(ActionKind::Preview));
    // The same key opens and closes: in the list Space gives Preview, in the open preview it gives
    // Escape.
    QTest::newRow("space in the preview") << int(Qt::Key_Space) << none << false << true << del
                                          << std::optional(Action::of(ActionKind::Escape));
    // Up moves one back, and Ctrl does not prevent it; Right moves one forward. In the preview,
    // arrows are left alone, as the row with Key_Left shows.
    QTest::newRow("ctrl+up") << int(Qt::Key_Up) << ctrl << false << false << del << std::optional(Action::move(-1));
    QTest::newRow("right") << int(Qt::Key_Right) << none << false << false << del << std::optional(Action::move(+1));
    QTest::newRow("slash") << int(Qt::Key_Slash) << none << false << false << del << std::optional(Action::of(ActionKind::FocusSearch));
    QTest::newRow("arrow in the preview") << int(Qt::Key_Left) << none << false << true << del << nothing;
    QTest::newRow("letter") << int(Qt::Key_A) << none << false << false << del << nothing;
}

void ClipStorePoliciesTest::keys()
{
    QFETCH(int, key);
    // The table carries modifiers as a plain int; they are turned back into Qt's flags when the
    // event is built.
    QFETCH(int, modifiers);
    QFETCH(bool, searchFocused);
    QFETCH(bool, previewActive);
    QFETCH(QString, deleteShortcut);
    QFETCH(std::optional<ClipboardKeyboardAction>, action);
    // Through the island's one translation, as the key handler reads a press.
    const PanelKeyEvent event = PanelKeyEvent::from(key, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(ClipboardKeyboardAction::resolve(event, searchFocused, previewActive, deleteShortcut), action);
}

void ClipStorePoliciesTest::dismissDelay_data()
{
    QTest::addColumn<double>("interval");
    QTest::addColumn<quint64>("milliseconds");
    // The delay is the double-click interval plus 80 ms, but at least 300 ms. Here 150 + 80 = 230
    // is raised to 300, while in the next row 500 + 80 = 580 stands.
    QTest::newRow("short interval: the floor") << 0.15 << quint64(300);
    QTest::newRow("half a second") << 0.5 << quint64(580);
    // 250.4 + 80 = 330.4 ms becomes 331. Rounding down would end the delay slightly too early.
    QTest::newRow("fractional milliseconds round up") << 0.2504 << quint64(331);
    // NaN compares false with any number, so it could slip past a simple minimum; the expected
    // result is the floor of 300.
    QTest::newRow("not a number") << qQNaN() << quint64(300);
}

void ClipStorePoliciesTest::dismissDelay()
{
    QFETCH(double, interval);
    QFETCH(quint64, milliseconds);
    QCOMPARE(ClipboardCardClickAction::copyDismissDelayMilliseconds(interval), milliseconds);
}

void ClipStorePoliciesTest::cardClicks()
{
    using Click = ClipboardCardClickAction;
    const QDateTime t0 = at(0);
    // With no earlier click to pair with, a click copies at once and its time is remembered for
    // the next one.
    const Click::Resolution first = Click::resolveBodyButtonClick(t0, std::nullopt, 0.5);
    QCOMPARE(first, (Click::Resolution{Click::Action::Copy, t0}));
    // 200 ms after the first click is within the 0.5 s interval, so this one opens the preview.
    // The remembered time is cleared, which ends the pair.
    const Click::Resolution second = Click::resolveBodyButtonClick(t0.addMSecs(200), first.rememberedClickAt, 0.5);
    QCOMPARE(second, (Click::Resolution{Click::Action::Preview, std::nullopt}));
    // Only 100 ms after the second click, yet it copies: the second click left nothing to pair
    // with. Three quick clicks are therefore copy, preview, copy.
    const Click::Resolution third = Click::resolveBodyButtonClick(t0.addMSecs(300), second.rememberedClickAt, 0.5);
    QCOMPARE(third.action, Click::Action::Copy);
    // 900 - 300 = 600 ms after the third click, more than the 500 ms interval, so a new single
    // click begins even though a time was remembered.
    const Click::Resolution late = Click::resolveBodyButtonClick(t0.addMSecs(900), third.rememberedClickAt, 0.5);
    QCOMPARE(late.action, Click::Action::Copy);
}

void ClipStorePoliciesTest::cardInteraction_data()
{
    QTest::addColumn<bool>("allows");
    QTest::addColumn<bool>("scrolling");
    QTest::addColumn<bool>("gate");
    QTest::addColumn<bool>("hovered");
    QTest::addColumn<bool>("selected");
    // What shows and takes clicks: hover chrome, the delete button (and the pin's and delete's
    // hits), the preview chip (its hits and the hover motion), the body click.
    QTest::addColumn<bool>("chrome");
    QTest::addColumn<bool>("buttons");
    QTest::addColumn<bool>("preview");
    QTest::addColumn<bool>("bodyClick");
    // The first five values are the inputs in column order, the last four what is expected of
    // hover chrome, buttons, preview chip and body click.
    QTest::newRow("hovered") << true << false << false << true << false << true << true << true << true;
    QTest::newRow("selected and hovered: no hover chrome") << true << false << false << true << true << false << true << true << true;
    QTest::newRow("selected only: buttons, no chip") << true << false << false << false << true << false << true << false << true;
    // At rest the buttons and the chip must not take hits, so a click anywhere on the card goes to
    // its body.
    QTest::newRow("resting: nothing takes a click") << true << false << false << false << false << false << false << false << true;
    QTest::newRow("not interactive: nothing, no click") << false << false << false << true << true << false << false << false << false;
    QTest::newRow("scrolling: the body still clicks") << true << true << false << true << true << false << false << false << true;
    // The gate has the same effect as the card's own scrolling flag: chrome, buttons and chip go
    // away, but the body still takes the click.
    QTest::newRow("scroll gate on") << true << false << true << true << false << false << false << false << true;
    QTest::newRow("scroll gate on, selected") << true << false << true << false << true << false << false << false << true;
}

void ClipStorePoliciesTest::cardInteraction()
{
    using Policy = ClipboardCardInteractionPolicy;
    QFETCH(bool, allows);
    QFETCH(bool, scrolling);
    QFETCH(bool, gate);
    QFETCH(bool, hovered);
    QFETCH(bool, selected);
    QFETCH(bool, chrome);
    QFETCH(bool, buttons);
    QFETCH(bool, preview);
    QFETCH(bool, bodyClick);
    // The policy reads the gate by itself instead of receiving it as an argument, so it has to be
    // set before the first call.
    ClipboardScrollInteractionGate::isUserScrolling = gate;
    // A failing QCOMPARE returns from the test at once. The guard resets the flag on that way out
    // too, so the next row starts with the gate off.
    const auto restore = qScopeGuard([] { ClipboardScrollInteractionGate::isUserScrolling = false; });
    QCOMPARE(Policy::showsPointerHoverChrome(allows, scrolling, hovered, selected), chrome);
    QCOMPARE(Policy::showsDeleteAffordance(allows, scrolling, hovered, selected), buttons);
    QCOMPARE(Policy::allowsDeleteHitTesting(allows, scrolling, hovered, selected), buttons);
    QCOMPARE(Policy::allowsPinHitTesting(allows, scrolling, hovered, selected), buttons);
    QCOMPARE(Policy::showsPreviewAffordance(allows, scrolling, hovered), preview);
    QCOMPARE(Policy::allowsPreviewHitTesting(allows, scrolling, hovered), preview);
    QCOMPARE(Policy::showsPointerHoverMotion(allows, scrolling, hovered), preview);
    QCOMPARE(Policy::allowsCardBodyPrimaryClick(allows, scrolling), bodyClick);
    // A hover report during a scroll (or without interaction) does not count.
    QCOMPARE(Policy::acceptsPointerHover(allows, scrolling), allows && !scrolling && !gate);
}

void ClipStorePoliciesTest::cardSpotlight_data()
{
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("receded");
    QTest::addColumn<bool>("hovered");
    QTest::addColumn<bool>("deleting");
    QTest::addColumn<bool>("reduceMotion");
    QTest::addColumn<bool>("hero");
    QTest::addColumn<double>("opacity");
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("offset");
    QTest::addColumn<int>("z");
    // The two enlargements multiply: 1.028 for the hero times 1.006 for the hover is 1.034168.
    QTest::newRow("hero hovered") << true << false << true << false << false << true << 1.0 << 1.034168 << -1.0 << 1;
    QTest::newRow("hero") << true << false << false << false << false << true << 1.0 << 1.028 << 0.0 << 1;
    QTest::newRow("receded") << false << true << false << false << false << false << 0.64 << 0.968 << 0.0 << 0;
    // Hover overrides receding: the card is fully opaque and slightly enlarged instead of 0.64 and
    // 0.968. It still stays below the hero in the stacking order.
    QTest::newRow("receded hovered") << false << true << true << false << false << false << 1.0 << 1.014 << -1.0 << 0;
    QTest::newRow("no hero at all") << false << false << false << false << false << false << 1.0 << 1.0 << 0.0 << 0;
    // Deleting comes before the other states: a selected and hovered card is no longer the hero,
    // gets no hover offset and takes the faded, shrunken look.
    QTest::newRow("deleting, selected and hovered") << true << false << true << true << false << false << 0.42 << 0.96 << 0.0 << 0;
    QTest::newRow("deleting under Reduce Motion") << false << false << false << true << true << false << 0.42 << 0.96 << 0.0 << 0;
    // Reduce Motion holds scale at 1 and offset at 0, but the hero stays on top, and in the next
    // row receding still dims to 0.64. A card being deleted is the exception and keeps its scale
    // of 0.96, as the row above shows.
    QTest::newRow("Reduce Motion: hero hovered") << true << false << true << false << true << true << 1.0 << 1.0 << 0.0 << 1;
    QTest::newRow("Reduce Motion: receded") << false << true << false << false << true << false << 0.64 << 1.0 << 0.0 << 0;
}

void ClipStorePoliciesTest::cardSpotlight()
{
    using Policy = ClipboardSpotlightPolicy;
    QFETCH(bool, selected);
    QFETCH(bool, receded);
    QFETCH(bool, hovered);
    QFETCH(bool, deleting);
    QFETCH(bool, reduceMotion);
    QFETCH(bool, hero);
    QFETCH(double, opacity);
    QFETCH(double, scale);
    QFETCH(double, offset);
    QFETCH(int, z);
    QCOMPARE(Policy::isHero(selected, deleting), hero);
    QCOMPARE(Policy::opacity(receded, hovered, deleting), opacity);
    // QCOMPARE allows doubles a tiny relative difference, so a product such as 1.034168 need not
    // match to the last bit.
    QCOMPARE(Policy::scale(hero, receded, hovered, deleting, reduceMotion), scale);
    QCOMPARE(Policy::hoverOffset(hovered, deleting, reduceMotion), offset);
    QCOMPARE(Policy::stackingOrder(hero), z);
}

void ClipStorePoliciesTest::spotlightHeroAndAnimation()
{
    using Policy = ClipboardSpotlightPolicy;
    const QUuid selected = idFor(1);
    const QUuid lingering = idFor(2);
    const QUuid home = idFor(3);
    // The card kept lit during a selection scroll stays the hero until the scroll ends.
    QCOMPARE(Policy::resolvedHeroID(selected, lingering, home), std::optional(lingering));
    // With no lingering card the choice falls to the selected one, then to the home card, and with
    // none of the three there is no hero.
    QCOMPARE(Policy::resolvedHeroID(selected, std::nullopt, home), std::optional(selected));
    QCOMPARE(Policy::resolvedHeroID(std::nullopt, std::nullopt, home), std::optional(home));
    QCOMPARE(Policy::resolvedHeroID(std::nullopt, std::nullopt, std::nullopt), std::nullopt);
    // A card recedes only when the first flag is set and both others are clear. The next lines
    // change one flag at a time, so each is shown to matter on its own.
    QVERIFY(Policy::isReceded(true, false, false));
    QVERIFY(!Policy::isReceded(true, true, false));
    QVERIFY(!Policy::isReceded(true, false, true));
    QVERIFY(!Policy::isReceded(false, false, false));
    // Animation needs all three flags to be clear; any one of them is enough to switch it off.
    QVERIFY(Policy::animates(false, false, false));
    QVERIFY(!Policy::animates(true, false, false));
    QVERIFY(!Policy::animates(false, true, false));
    QVERIFY(!Policy::animates(false, false, true));
}

void ClipStorePoliciesTest::emptyTexts_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<QString>("symbol");
    // Qt Test turns plain string literals into QString values for these columns, so they match the
    // type declared above.
    QTest::newRow("search") << 5 << QStringLiteral("zz") << "No matches"
                            << "Try a different search or clear the query"
                            << "magnifyingglass";
    // A query of nothing but spaces is treated as no query, so the search texts do not appear.
    // With five clips the history is not empty either, and the text speaks of filters instead.
    QTest::newRow("three spaces count as none") << 5 << QStringLiteral("   ") << "No matching clips"
                                                << "Clear filters to see your clipboard history"
                                                << "doc.on.clipboard";
    QTest::newRow("empty history") << 0 << QString() << "Clipboard is empty"
                                   << "Copy text, links, or images to start building history"
                                   << "doc.on.clipboard";
}

void ClipStorePoliciesTest::emptyTexts()
{
    QFETCH(int, count);
    QFETCH(QString, query);
    QFETCH(QString, title);
    QFETCH(QString, subtitle);
    QFETCH(QString, symbol);
    QCOMPARE(ClipboardListEmptyState::title(count, query), title);
    QCOMPARE(ClipboardListEmptyState::subtitle(count, query), subtitle);
    // The symbol takes no count: it depends on the query alone, so a filtered list and an empty
    // history share one symbol while their texts differ.
    QCOMPARE(ClipboardListEmptyState::symbolName(query), symbol);
}

// The functions under test work on plain values, so an application object without a GUI is enough
// here.
QTEST_GUILESS_MAIN(ClipStorePoliciesTest)
#include "tst_clipstore_policies.moc"
