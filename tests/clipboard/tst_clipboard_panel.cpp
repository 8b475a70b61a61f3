// The Clipboard tab's view-model and the card footer rules: copy, delete with its pause and undo,
// the preview's fields and the bounded texts, over a real store on virtual time.

#include "features/clipboard/ClipboardHighlightService.h"
#include "features/clipboard/panel/ClipboardPanelViewModel.h"
#include "features/clipboard/store/ClipboardCardFooterPresentation.h"
#include "features/clipboard/store/ClipboardStripViewport.h"
#include "tst_clipboard_fixtures.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <sys/stat.h>

using namespace ClipboardFixtures;

// Lets the footer travel through a QVariant, which is how a test data column stores its values.
Q_DECLARE_METATYPE(ClipboardCardFooterPresentation)

class ClipboardPanelTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls the slot ending in _data first and then runs the slot of the same name once for
    // each row it added, so the two must keep matching names and column names.
    void agesAreWordedByTheirUnit_data();
    void agesAreWordedByTheirUnit();
    void contentTypeLabels_data();
    void contentTypeLabels();
    void fileNamesAreTrimmedAndOnlyForFiles();
    void deleteWaitsItsPauseAndDropsASecondRequest();
    void aClipLeavingDuringThePauseReleasesTheDeleteLock();
    void deleteThenUndoRestoresTheClip();
    void undoToastTextKeepsTheTitleAsWritten();
    void copyReportsOnlyWhatWasWritten_data();
    void copyReportsOnlyWhatWasWritten();
    void returnCopiesOnlyAListedSelection();
    void arrowsAreIgnoredWhileAPreviewIsOpen();
    void previewShowsTheWholeBoundedText();
    void previewFollowsItsPresentation();
    void aStillPreviewIsRenderedSharperOncePerClip();
    void aCodePreviewAsksForItsColoursAsItOpens();
    void searchQueryIsBounded();
    void footerLines_data();
    void footerLines();
    void agesFollowTheTimeOnlyWhileTheTabIsOnScreen();
    void aNewStoreOrSchedulerKeepsOneTick();
    void cardsOnScreen_data();
    void cardsOnScreen();
    void theStripReportsItsCardsAndItsScrolling();
    void previewMediaFollowsThePreviewTheTabAndTheIsland();
    void mediaTimeLabels_data();
    void mediaTimeLabels();
};

// The rows sit on both sides of each change of unit, since that is where a wrong comparison or
// rounding would show. Ages are rounded down: 119 s is still 1 minute.
void ClipboardPanelTest::agesAreWordedByTheirUnit_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("label");
    // A negative age means a clip dated after the present, as after a clock change. It reads like
    // a fresh one and not as a negative number.
    QTest::newRow("future") << -30.0 << "just now";
    QTest::newRow("59.9 s") << 59.9 << "just now";
    QTest::newRow("not a number") << double(NAN) << "just now";
    QTest::newRow("60 s") << 60.0 << "1 minute ago";
    QTest::newRow("119 s") << 119.0 << "1 minute ago";
    QTest::newRow("120 s") << 120.0 << "2 minutes ago";
    QTest::newRow("3599 s") << 3599.0 << "59 minutes ago";
    QTest::newRow("3600 s") << 3600.0 << "1 hour ago";
    // 29 days are 4 whole weeks and one day. The next row, one day later, is where months take
    // over.
    QTest::newRow("29 days") << 2505600.0 << "4 weeks ago";
    QTest::newRow("30 days") << 2592000.0 << "1 month ago";
    // Months are counted as 30 days, so 364 days hold 12 of them. A year begins only at 365 days,
    // which is why 12 months can appear at all.
    QTest::newRow("364 days") << 364 * 86400.0 << "12 months ago";
    QTest::newRow("365 days") << 365 * 86400.0 << "1 year ago";
    QTest::newRow("800 days") << 800 * 86400.0 << "2 years ago";
    // An infinite age is held to a fixed largest value, so the label still shows a finite number.
    QTest::newRow("infinity") << double(INFINITY) << "1000000000000000 years ago";
}

void ClipboardPanelTest::agesAreWordedByTheirUnit()
{
    QFETCH(double, seconds);
    QFETCH(QString, label);
    QCOMPARE(ClipboardRelativeTimeFormatter::label(seconds), label);
    // Only finite ages go through the overload that takes two dates, because converting NaN or
    // infinity to qint64 is undefined in C++. The age is subtracted from a fixed time: 59.9 s
    // becomes a date 59900 ms earlier.
    if (std::isfinite(seconds)) {
        const QDateTime now = at(0);
        QCOMPARE(ClipboardRelativeTimeFormatter::label(now.addMSecs(qint64(-seconds * 1000)), now), label);
    }
}

void ClipboardPanelTest::contentTypeLabels_data()
{
    QTest::addColumn<ClipboardItem>("item");
    QTest::addColumn<QString>("label");
    ClipboardItem plain = text(1);
    QTest::newRow("text") << plain << "Text";
    ClipboardItem code = text(2);
    // The code rows share one item whose language is changed between them. Each row stores its own
    // copy, so a later change does not reach the rows already added.
    code.previewStyle = ClipboardItem::PreviewStyle::Code;
    code.detectedLanguage = ClipboardCodeLanguage::Python;
    QTest::newRow("code with language") << code << "Python";
    code.detectedLanguage = ClipboardCodeLanguage::Unknown;
    QTest::newRow("code of unknown language") << code << "Code";
    ClipboardItem file = text(3);
    file.kind = ClipboardItem::Kind::File;
    // The name has two dots and a capital extension: the label takes what follows the last dot, in
    // capitals.
    file.fileURL = QUrl::fromLocalFile(QStringLiteral("/tmp/Report.final.PDF"));
    QTest::newRow("file extension") << file << "PDF";
    ClipboardItem archive = file;
    archive.fileURL = QUrl::fromLocalFile(QStringLiteral("/tmp/archive.tar.gz"));
    QTest::newRow("last extension") << archive << "GZ";
    ClipboardItem typed = text(4);
    typed.kind = ClipboardItem::Kind::Image;
    typed.contentUTI = QStringLiteral("public.png");
    QTest::newRow("content type") << typed << "PNG";
    // The identifier holds a slash and a control character and names no type, so the label has to
    // come from the next source in line, the thumbnail's type.
    typed.contentUTI = QStringLiteral("garbage/\x01nothing");
    typed.thumbnailUTI = QStringLiteral("public.jpeg");
    QTest::newRow("unknown type, then thumbnail type") << typed << "JPG"; // the MIME database's preferred suffix
    typed.thumbnailUTI.reset();
    QTest::newRow("unknown type, then kind") << typed << "Image";
    ClipboardItem movie = text(6);
    movie.kind = ClipboardItem::Kind::Unknown;
    movie.contentUTI = QStringLiteral("public.mpeg-4");
    QTest::newRow("mpeg-4 identifier") << movie << "MP4";
    movie.contentUTI = QStringLiteral("com.adobe.pdf");
    QTest::newRow("pdf identifier") << movie << "PDF";
    // This identifier names a family of formats and has no extension of its own, so the label
    // falls back to the kind, which for an unknown kind reads Clip.
    movie.contentUTI = QStringLiteral("public.movie");
    QTest::newRow("abstract movie identifier, then kind") << movie << "Clip";
    // An overlong identifier must end in the same fallback and not be shown on the card.
    movie.contentUTI = QString(100 * 1024, QLatin1Char('a'));
    QTest::newRow("100 KB identifier") << movie << "Clip";
    ClipboardItem unknown = text(5);
    unknown.kind = ClipboardItem::Kind::Unknown;
    QTest::newRow("unknown kind") << unknown << "Clip";
}

void ClipboardPanelTest::contentTypeLabels()
{
    QFETCH(ClipboardItem, item);
    QFETCH(QString, label);
    QCOMPARE(ClipboardCardDisplayMetadata::make(item).contentTypeLabel, label);
}

void ClipboardPanelTest::fileNamesAreTrimmedAndOnlyForFiles()
{
    ClipboardItem file = text(1);
    file.kind = ClipboardItem::Kind::File;
    file.fileURL = QUrl::fromLocalFile(QStringLiteral("/tmp/ Report.final.PDF "));
    QCOMPARE(ClipboardCardFilenamePolicy::label(file), QStringLiteral("Report.final.PDF"));
    // After trimming nothing is left of this name, and the result is no label at all, not an empty
    // one.
    file.fileURL = QUrl::fromLocalFile(QStringLiteral("/tmp/   "));
    QCOMPARE(ClipboardCardFilenamePolicy::label(file), std::nullopt);
    ClipboardItem link = text(2);
    link.kind = ClipboardItem::Kind::Link;
    // The address has a path that ends like a file name, but the clip's kind is a link, and the
    // kind decides.
    link.fileURL = QUrl(QStringLiteral("https://example.org/page.html"));
    QCOMPARE(ClipboardCardFilenamePolicy::label(link), std::nullopt);
    // The present is passed in, so the age is exactly 120 s whatever the real clock says. The item
    // is still the file with the blank name from above.
    const ClipboardCardFooterPresentation footer = ClipboardCardFooterPresentation::make(file, QStringLiteral("⌘1"), file.createdAt.addSecs(120));
    QCOMPARE(footer.relativeTimeLabel, QStringLiteral("2 minutes ago"));
    QCOMPARE(footer.quickCopyLabel, QStringLiteral("⌘1"));
}

// The pause runs on the harness's virtual time, so the test can stop just before and just after
// its end without waiting.
void ClipboardPanelTest::deleteWaitsItsPauseAndDropsASecondRequest()
{
    StoreHarness h;
    ClipboardStore& store = h.build();
    for (int n = 1; n <= 3; ++n)
        store.add(copiedText(n));
    ClipboardPanelViewModel model;
    model.setStore(&store);
    model.deleteItem(idFor(2));
    // The request only marks the clip. The catalog keeps all three until the pause is over, as the
    // count below shows.
    QCOMPARE(store.deletingItemID(), idFor(2));
    QCOMPARE(model.deletingKey(), ClipboardPanelViewModel::keyOf(idFor(2)));
    model.deleteItem(idFor(3)); // dropped: one delete per pause
    // The first step ends 0.01 s before the pause does and the second 0.01 s after it, so the
    // deletion must fall between the two counts.
    h.time.advance(ClipboardStore::deletePauseSeconds - 0.01);
    QCOMPARE(store.catalogCount(), 3);
    h.time.advance(0.02);
    QCOMPARE(store.catalogCount(), 2);
    QVERIFY(store.resolvedItem(idFor(3)).has_value());
    QVERIFY(!store.resolvedItem(idFor(2)).has_value());
    // The mark must be cleared once the deletion is done, since a mark left behind would block the
    // next request.
    QCOMPARE(store.deletingItemID(), std::nullopt);
}

void ClipboardPanelTest::aClipLeavingDuringThePauseReleasesTheDeleteLock()
{
    StoreHarness h;
    ClipboardStore& store = h.build();
    for (int n = 1; n <= 3; ++n)
        store.add(copiedText(n));
    {
        // The view model lives only in this block, but the pause it started must still end
        // properly, so the rest of the test works on the store alone.
        ClipboardPanelViewModel model; // the tab goes away during the pause
        model.setStore(&store);
        model.deleteItem(idFor(1));
    }
    // This deletes at once, without the pause, so the clip is already gone when the pause that is
    // still running comes to its end.
    store.deleteItem(*store.resolvedItem(idFor(1))); // removed by another path meanwhile
    store.setDeletingItemID(idFor(1));               // as a key's delete would have marked it
    h.time.advance(ClipboardStore::deletePauseSeconds + 0.01);
    QCOMPARE(store.deletingItemID(), std::nullopt);
    // The request returns true only if the lock is free. This shows that the pause released it
    // although its own clip could no longer be found.
    QVERIFY(store.requestDelete(idFor(2)));
    h.time.advance(ClipboardStore::deletePauseSeconds + 0.01);
    QVERIFY(!store.resolvedItem(idFor(2)).has_value());
}

void ClipboardPanelTest::deleteThenUndoRestoresTheClip()
{
    StoreHarness h;
    ClipboardStore& store = h.build();
    for (int n = 1; n <= 3; ++n)
        store.add(copiedText(n));
    ClipboardPanelViewModel model;
    model.setStore(&store);
    QSignalSpy undo(&model, &ClipboardPanelViewModel::undoChanged);
    model.deleteItem(idFor(2));
    h.time.advance(ClipboardStore::deletePauseSeconds + 0.01);
    QVERIFY(model.canUndoDelete());
    QVERIFY(model.undoToastText().startsWith(QStringLiteral("Deleted ")));
    model.undoLastDelete();
    QVERIFY(!model.canUndoDelete());
    QCOMPARE(store.catalogCount(), 3);
    // Undo also selects the clip it brings back, so the user lands on it again.
    QCOMPARE(store.selectedItemID(), idFor(2));
    // One change when the offer to undo appears and one when it goes. More are allowed, because
    // only the end state matters to the view.
    QVERIFY(undo.count() >= 2);
}

void ClipboardPanelTest::undoToastTextKeepsTheTitleAsWritten()
{
    // The title holds a placeholder and markup, and both must come through as plain characters.
    QCOMPARE(ClipboardPanelViewModel::undoToastText(QStringLiteral("50%1 <img src=x>")),
             QStringLiteral("Deleted 50%1 <img src=x>"));
    // The length is given because the text has a null character inside, where a plain string
    // conversion would stop. The line break and the null each become one space, so five characters
    // stay five.
    QCOMPARE(ClipboardPanelViewModel::boundedTitle(QString::fromUtf16(u"a\nb\0c", 5)), QStringLiteral("a b c"));
    QCOMPARE(ClipboardPanelViewModel::boundedTitle(QString(10000, QLatin1Char('x'))).size(),
             ClipboardPanelViewModel::titleLimit);
}

// The two rows differ only in what the pasteboard writer returns, so any difference in the outcome
// comes from that result.
void ClipboardPanelTest::copyReportsOnlyWhatWasWritten_data()
{
    QTest::addColumn<bool>("writerSucceeds");
    QTest::newRow("written") << true;
    QTest::newRow("writer failed") << false;
}

void ClipboardPanelTest::copyReportsOnlyWhatWasWritten()
{
    QFETCH(bool, writerSucceeds);
    StoreHarness h;
    ClipboardStore& store = h.build();
    for (int n = 1; n <= 3; ++n)
        store.add(copiedText(n));
    QList<QUuid> written;
    // Stands in for the real pasteboard: it notes which clip was handed over and answers with the
    // row's result.
    store.setPasteboardWriter([&](const ClipboardItem& item) {
        written.append(item.id);
        return writerSucceeds;
    });
    ClipboardPanelViewModel model;
    model.setStore(&store);
    QSignalSpy copied(&model, &ClipboardPanelViewModel::copied);
    model.copy(idFor(1));
    QTRY_COMPARE(written.size(), 1);
    // The clip is selected whether or not the write succeeds. Only the copied signal and the
    // store's copied mark depend on the writer.
    QCOMPARE(store.selectedItemID(), idFor(1));
    QCOMPARE(copied.count(), writerSucceeds ? 1 : 0);
    QCOMPARE(store.copiedItemID().has_value(), writerSucceeds);
}

void ClipboardPanelTest::returnCopiesOnlyAListedSelection()
{
    StoreHarness h;
    ClipboardStore& store = h.build();
    for (int n = 1; n <= 3; ++n)
        store.add(copiedText(n));
    int writes = 0;
    // Counts the calls and reports success each time, since the counter is above zero after the
    // increment.
    store.setPasteboardWriter([&](const ClipboardItem&) { return ++writes > 0; });
    ClipboardPanelViewModel model;
    model.setStore(&store);
    store.select(*store.resolvedItem(idFor(1)));
    // Clip 1 stays selected while the search hides it, so Return would otherwise copy a clip the
    // user cannot see.
    store.setSearchQuery(QStringLiteral("clip 3"));
    model.copySelectedItem(); // selected but filtered out
    QCOMPARE(writes, 0);
    store.setSearchQuery(QString());
    model.copySelectedItem();
    // The same selection copies once the search is cleared, which shows that the filter stopped it
    // before and not a missing selection.
    QTRY_COMPARE(writes, 1);
}

void ClipboardPanelTest::arrowsAreIgnoredWhileAPreviewIsOpen()
{
    StoreHarness h;
    ClipboardStore& store = h.build();
    for (int n = 1; n <= 3; ++n)
        store.add(copiedText(n));
    ClipboardPanelViewModel model;
    model.setStore(&store);
    // The test relies on the store having a selection once clips are added. The value is used
    // below as the clip to open, so it must not be empty.
    const std::optional<QUuid> before = store.selectedItemID();
    QSignalSpy willOpen(&model, &ClipboardPanelViewModel::willOpenPreview);
    model.openPreview(*before);
    QCOMPARE(willOpen.count(), 1);
    QVERIFY(model.isPreviewOpen());
    // Moving by one would reach another of the three clips, so an unchanged selection shows that
    // the step was ignored and not that there was nowhere to go.
    model.moveSelection(1);
    QCOMPARE(store.selectedItemID(), before);
    model.closePreview();
    QVERIFY(!model.isPreviewOpen());
}

void ClipboardPanelTest::previewShowsTheWholeBoundedText()
{
    StoreHarness h;
    ClipboardStore& store = h.build();
    const QString longText = QString(700, QLatin1Char('a')) + QStringLiteral("\nend");
    store.add(copiedText(1, longText));
    ClipboardPanelViewModel model;
    model.setStore(&store);
    model.openPreview(idFor(1));
    // The text is awaited, because it may arrive after the preview has opened. All 704 characters
    // must be there, including the line after the break.
    QTRY_COMPARE(model.previewText(), longText);
    QCOMPARE(model.previewItemID(), idFor(1));

    const QString big = QString(10, QLatin1Char('b')) + QLatin1Char('\n') + QString(100, QLatin1Char('c'));
    // The limit of 50 falls inside the second line, so the cut goes back to the line break and
    // keeps the 10 whole characters before it. The ellipsis gets a line of its own.
    QCOMPARE(ClipboardPanelViewModel::boundedPreviewText(big, 50), QString(10, QLatin1Char('b')) + QStringLiteral("\n…"));
    // With no line break to go back to, the cut falls at the limit itself: 50 of the 100
    // characters are kept.
    QCOMPARE(ClipboardPanelViewModel::boundedPreviewText(QString(100, QLatin1Char('d')), 50),
             QString(50, QLatin1Char('d')) + QStringLiteral("\n…"));
}

// The overlay's fields come from the clip's presentation: a link card, a picture with the zoom
// hint, "Preview unavailable" for a clip with nothing to show; a pin changes none of them.
// A still picture the renderer finds not sharp enough is rendered again for the preview, once per
// clip shown, oversampled for the tallest cards; a render for a clip no longer shown never lands,
// and playable media are never rendered.
void ClipboardPanelTest::aStillPreviewIsRenderedSharperOncePerClip()
{
    StoreHarness h;
    // The scripted renderer notes each request and finishes one only when the test says so, which
    // lets the test choose the order in which renders arrive.
    h.useScriptedCards();
    ClipboardStore& store = h.build();
    h.scriptedRenderer->upgrade = true;
    store.add(image(1, QSize(40, 30)));
    store.add(image(2, QSize(40, 30)));
    store.add(file(3, QStringLiteral("/tmp/clip.mp4")));
    ClipboardPanelViewModel model;
    model.setStore(&store);
    // A reference to the renderer's own list, so the sizes checked below include requests made
    // later.
    QList<ScriptedRenderer::RenderRequest>& requests = h.scriptedRenderer->renderRequests;

    model.openPreview(idFor(1));
    QTRY_COMPARE(model.previewPresentation(), QStringLiteral("image"));
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests[0].item, idFor(1));
    QCOMPARE(requests[0].purpose, ClipboardCardPreviewRenderer::RenderPurpose::Preview);
    QCOMPARE(requests[0].metrics.cardHeight, 224.0);
    QCOMPARE(model.previewImage().size(), QSize(40, 30)); // the card's picture until then

    model.openPreview(idFor(2));
    QTRY_COMPARE(model.previewItemID(), idFor(2));
    QCOMPARE(requests.size(), 2);
    // Finishes the render asked for clip 1 while clip 2 is shown. Settling afterwards gives it
    // every chance to land before the check that it did not.
    h.scriptedRenderer->finishRender(0, solid(QSize(448, 336), Qt::red));
    h.settle();
    QCOMPARE(model.previewImage().size(), QSize(40, 30)); // clip 1's render is dropped
    h.scriptedRenderer->finishRender(1, solid(QSize(448, 336), Qt::green));
    QTRY_COMPARE(model.previewImage().size(), QSize(448, 336));
    QCOMPARE(model.previewImage().pixelColor(0, 0), QColor(Qt::green));
    // A pin changes the clip's record but not its picture, so the sharper render must stay and no
    // third request may be made.
    model.togglePinned(idFor(2));
    QTRY_VERIFY(model.previewIsPinned());
    QCOMPARE(model.previewImage().size(), QSize(448, 336)); // kept across a change of the clip
    QCOMPARE(requests.size(), 2);

    model.openPreview(idFor(3)); // playable: played, not rendered
    QTRY_COMPARE(model.previewItemID(), idFor(3));
    // From here the renderer finds the card's picture sharp enough, so opening clip 1 again adds
    // nothing to the two requests.
    h.scriptedRenderer->upgrade = false;
    model.openPreview(idFor(1)); // sharp enough now: not rendered
    QTRY_COMPARE(model.previewItemID(), idFor(1));
    QCOMPARE(requests.size(), 2);
}

void ClipboardPanelTest::previewFollowsItsPresentation()
{
    StoreHarness h;
    ClipboardStore& store = h.build();
    ClipboardItem link = text(1, QStringLiteral("https://example.org/<img src=x>"));
    link.kind = ClipboardItem::Kind::Link;
    // Without a subtitle of its own, the link shows the general word Link, checked below.
    link.subtitle.reset();
    ClipboardItem picture = image(2, QSize(320, 200));
    picture.sourceAppName = QStringLiteral("Editor");
    ClipboardItem nothing = image(3);
    // With both the thumbnail and the pasteboard data removed, the image clip has nothing left to
    // draw and must take the fallback.
    nothing.thumbnailData.reset();
    nothing.pasteboardRepresentation.reset();
    for (const ClipboardItem& item : {link, picture, nothing})
        store.add(item);
    ClipboardPanelViewModel model;
    model.setStore(&store);

    model.openPreview(idFor(1));
    QTRY_COMPARE(model.previewPresentation(), QStringLiteral("link"));
    QCOMPARE(model.previewBodyText(), QStringLiteral("https://example.org/<img src=x>"));
    QCOMPARE(model.previewLinkSubtitle(), QStringLiteral("Link"));
    QCOMPARE(model.previewIconName(), QStringLiteral("link"));
    QCOMPARE(model.previewSourceBadge(), QStringLiteral("none"));
    QVERIFY(model.previewImage().isNull());

    model.openPreview(idFor(2));
    QTRY_COMPARE(model.previewPresentation(), QStringLiteral("image"));
    QCOMPARE(model.previewImage().size(), QSize(320, 200));
    // Only the end is compared: what comes before the hint is not what this test is about.
    QVERIFY(model.previewSubtitle().endsWith(QStringLiteral(" \u00B7 Pinch to zoom \u00B7 scroll to pan")));
    QCOMPARE(model.previewSourceBadge(), QStringLiteral("appDashed"));
    QCOMPARE(model.previewSourceName(), QStringLiteral("Editor"));
    model.togglePinned(idFor(2));
    QTRY_VERIFY(model.previewIsPinned());
    QCOMPARE(model.previewPresentation(), QStringLiteral("image"));
    QCOMPARE(model.previewImage().size(), QSize(320, 200));

    model.openPreview(idFor(3));
    QTRY_COMPARE(model.previewPresentation(), QStringLiteral("fallback"));
    QVERIFY(model.previewImage().isNull());
    model.closePreview();
    // Closing empties the fields, so a later opening cannot show the text of the clip before it.
    QCOMPARE(model.previewPresentation(), QString());
    QCOMPARE(model.previewBodyText(), QString());
}

// A code preview asks for its colours as it opens, before any view has laid its text out, so the
// highlighting thread works while the text is drawn; a text preview asks for none.
void ClipboardPanelTest::aCodePreviewAsksForItsColoursAsItOpens()
{
    StoreHarness h;
    ClipboardStore& store = h.build();
    QString code;
    for (int n = 0; n < 200; ++n)
        code += QStringLiteral("def step_%1(value):\n    return value * %1\n").arg(n);
    ClipboardItem clip = text(1, code);
    clip.previewStyle = ClipboardItem::PreviewStyle::Code;
    clip.detectedLanguage = ClipboardCodeLanguage::Python;
    store.add(clip);
    // This text looks like code but has no code style set, so the preview must follow the clip's
    // style and not the look of its words.
    store.add(text(2, QStringLiteral("def plain(words): words")));
    // Declared before the view model, which keeps a pointer to it, so it is destroyed after the
    // view model.
    ClipboardHighlightService service;
    ClipboardPanelViewModel model;
    model.setHighlightService(&service);
    model.setStore(&store);

    model.openPreview(idFor(2));
    QTRY_COMPARE(model.previewPresentation(), QStringLiteral("text"));
    // Highlights are looked up by text and language together, so both languages a wrong request
    // might have used are checked.
    for (const ClipboardCodeLanguage language : {ClipboardCodeLanguage::Unknown, ClipboardCodeLanguage::Python})
        QVERIFY(!service.hasPreviewHighlight(model.previewBodyText(), language));

    model.openPreview(idFor(1));
    QTRY_COMPARE(model.previewPresentation(), QStringLiteral("code"));
    // No view exists in this test, so the highlight can only have been asked for by opening the
    // preview.
    QVERIFY(service.hasPreviewHighlight(model.previewBodyText(), ClipboardCodeLanguage::Python));
}

void ClipboardPanelTest::searchQueryIsBounded()
{
    StoreHarness h;
    ClipboardStore& store = h.build();
    ClipboardPanelViewModel model;
    model.setStore(&store);
    // The view model cuts the query before it reaches the store, so the store never has to search
    // for 100000 characters.
    model.setSearchQuery(QString(100000, QLatin1Char('q')));
    QCOMPARE(store.searchQuery().size(), ClipboardPanelViewModel::searchQueryLimit);
    QVERIFY(model.isEmpty());
}

void ClipboardPanelTest::footerLines_data()
{
    QTest::addColumn<ClipboardCardFooterPresentation>("footer");
    QTest::addColumn<QString>("line");
    ClipboardCardFooterPresentation plain;
    plain.contentTypeLabel = QStringLiteral("Text");
    plain.relativeTimeLabel = QStringLiteral("just now");
    QTest::newRow("type and age") << plain << "Text \u00B7 just now";
    ClipboardCardFooterPresentation file = plain;
    file.contentTypeLabel = QStringLiteral("PDF");
    // A file name may contain a line break, which would split the one-line footer, so it is shown
    // as a space.
    file.filenameLabel = QStringLiteral("Report\nfinal.pdf");
    QTest::newRow("file name leads, line break as a space") << file << "Report final.pdf \u00B7 PDF \u00B7 just now";
    ClipboardCardFooterPresentation longName = plain;
    // 5000 characters are cut to 4096, and the type and the age still follow, so a long name
    // cannot push them out.
    longName.filenameLabel = QString(5000, QLatin1Char('a'));
    QTest::newRow("long name cut") << longName << QString(4096, QLatin1Char('a')) + " \u00B7 Text \u00B7 just now";
    // Empty parts are left out together with their separators, so a footer with no parts gives an
    // empty line and no stray dots.
    ClipboardCardFooterPresentation bare;
    QTest::newRow("nothing to say") << bare << "";
}

void ClipboardPanelTest::footerLines()
{
    QFETCH(ClipboardCardFooterPresentation, footer);
    QFETCH(QString, line);
    QCOMPARE(ClipboardCardFooterFormatter::line(footer), line);
}

void ClipboardPanelTest::agesFollowTheTimeOnlyWhileTheTabIsOnScreen()
{
    StoreHarness h;
    ClipboardStore& store = h.build();
    ClipboardItem clip = copiedText(1);
    // Dates the clip at the harness's virtual present, so its age starts at zero and grows only
    // with advance().
    clip.createdAt = h.time.now();
    store.add(clip);
    ClipboardPanelViewModel model;
    model.setScheduler(&h.time);
    model.setStore(&store);
    QSignalSpy ticks(&model, &ClipboardPanelViewModel::relativeTimesChanged);
    QCOMPARE(ClipboardCardFooterFormatter::line(model.cardFooter(idFor(1))), QStringLiteral("Text \u00B7 just now"));

    h.time.advance(600); // off screen: nothing is worded again
    QCOMPARE(ticks.count(), 0);
    // The clip is ten minutes old by now, but the footer still words its age from the last
    // refresh. All cards therefore keep the same present between ticks.
    QCOMPARE(ClipboardCardFooterFormatter::line(model.cardFooter(idFor(1))), QStringLiteral("Text \u00B7 just now"));

    model.setActive(true); // on screen: at once, then once a tick
    QCOMPARE(ticks.count(), 1);
    // The generation is passed here and left out in the other calls: the wording is the same with
    // or without it.
    QCOMPARE(ClipboardCardFooterFormatter::line(model.cardFooter(idFor(1), model.relativeTimeGeneration())), QStringLiteral("Text \u00B7 10 minutes ago"));
    h.time.advance(ClipboardPanelViewModel::relativeTimeRefreshSeconds);
    QCOMPARE(ticks.count(), 2);
    QCOMPARE(ClipboardCardFooterFormatter::line(model.cardFooter(idFor(1))), QStringLiteral("Text \u00B7 11 minutes ago"));

    model.openPreview(idFor(1));
    // The spy is made after the preview opens, so it counts only the change of subtitle that the
    // tick brings.
    QSignalSpy subtitles(&model, &ClipboardPanelViewModel::previewSubtitleChanged);
    h.time.advance(ClipboardPanelViewModel::relativeTimeRefreshSeconds);
    QCOMPARE(subtitles.count(), 1);
    QCOMPARE(model.previewSubtitle(), QStringLiteral("Text \u00B7 12 minutes ago"));

    model.setActive(false);
    h.time.advance(3600);
    // Three in all: one on becoming active and two ticks. The hour off screen adds none, so the
    // timer must have stopped with the tab.
    QCOMPARE(ticks.count(), 3);
}

void ClipboardPanelTest::aNewStoreOrSchedulerKeepsOneTick()
{
    StoreHarness h;
    ClipboardStore& store = h.build();
    StoreHarness other;
    ClipboardStore& otherStore = other.build();
    ClipboardPanelViewModel model;
    model.setScheduler(&h.time);
    // Being active is not enough to start the tick. It needs a store too, and each order of
    // setting the two has to work.
    model.setActive(true); // no store yet: nothing to tick
    QSignalSpy ticks(&model, &ClipboardPanelViewModel::relativeTimesChanged);
    h.time.advance(120);
    QCOMPARE(ticks.count(), 0);
    model.setStore(&store);
    model.setStore(&otherStore);
    // Each new store words the ages once at once, which makes two.
    QCOMPARE(ticks.count(), 2);
    h.time.advance(ClipboardPanelViewModel::relativeTimeRefreshSeconds);
    // One more after a full interval, not two: the tick started for the first store must have been
    // replaced by the second one's.
    QCOMPARE(ticks.count(), 3);
    model.setStore(nullptr);
    h.time.advance(600);
    QCOMPARE(ticks.count(), 3);
}

using Range = std::optional<std::pair<qsizetype, qsizetype>>;
// The alias is needed because the macro would take the comma inside the pair type as the start of
// a second argument.
Q_DECLARE_METATYPE(Range)

void ClipboardPanelTest::cardsOnScreen_data()
{
    // Cards 184 wide every 194 (10 apart), card 0 at 0.
    QTest::addColumn<double>("contentX");
    QTest::addColumn<double>("width");
    QTest::addColumn<qsizetype>("count");
    QTest::addColumn<Range>("range");
    // The view covers -4 to 596, so card 3, which starts at 582, shows 14 of its 184 and is not
    // counted.
    QTest::newRow("at home, margin shown") << -4.0 << 600.0 << qsizetype(100) << Range(std::pair(qsizetype(0), qsizetype(2)));
    // 596 - 388 = 208 of card 3's 184 would be inside at x 0: card 3 spans [582, 766).
    QTest::newRow("card 3 just under 45 %") << 0.0 << 582.0 + 184 * 0.45 - 0.5 << qsizetype(100) << Range(std::pair(qsizetype(0), qsizetype(2)));
    // 45 % of 184 is 82.8, and a card showing exactly that much counts as on screen.
    QTest::newRow("card 3 at 45 %") << 0.0 << 582.0 + 184 * 0.45 << qsizetype(100) << Range(std::pair(qsizetype(0), qsizetype(3)));
    // The view starts at 101.2, which leaves 82.8 of card 0 showing, so it still counts. The next
    // row moves on by 1 and card 0 drops out.
    QTest::newRow("card 0 leaving at 45 %") << 184.0 * 0.55 << 600.0 << qsizetype(100) << Range(std::pair(qsizetype(0), qsizetype(3)));
    QTest::newRow("card 0 gone") << 184.0 * 0.55 + 1 << 600.0 << qsizetype(100) << Range(std::pair(qsizetype(1), qsizetype(3)));
    // Card 97 starts at 18818 and the view at 18808, so the last three cards fit whole and the
    // range ends at the last index, 99.
    QTest::newRow("far end") << 194.0 * 97 - 10 << 600.0 << qsizetype(100) << Range(std::pair(qsizetype(97), qsizetype(99)));
    QTest::newRow("past the end") << 194.0 * 200 << 600.0 << qsizetype(100) << Range();
    // There is room for three cards, but the range must stop at the last one that exists.
    QTest::newRow("fewer cards than room") << -4.0 << 600.0 << qsizetype(2) << Range(std::pair(qsizetype(0), qsizetype(1)));
    QTest::newRow("empty list") << 0.0 << 600.0 << qsizetype(0) << Range();
    QTest::newRow("no width") << 0.0 << 0.0 << qsizetype(10) << Range();
    // NaN fails every comparison, so it has to end in no range before any index is worked out from
    // it.
    QTest::newRow("not a number") << double(NAN) << 600.0 << qsizetype(10) << Range();
}

void ClipboardPanelTest::cardsOnScreen()
{
    QFETCH(double, contentX);
    QFETCH(double, width);
    QFETCH(qsizetype, count);
    QFETCH(Range, range);
    QCOMPARE(ClipboardStripViewport::visibleRange(contentX, width, 184, 194, 0, count), range);
}

void ClipboardPanelTest::theStripReportsItsCardsAndItsScrolling()
{
    StoreHarness h;
    ClipboardStore& store = h.build();
    for (int n = 1; n <= 20; ++n)
        store.add(copiedText(n));
    h.settle();
    // Held by pointer so that the test can destroy the view model while the store lives on and
    // look at what it left behind.
    auto model = std::make_unique<ClipboardPanelViewModel>();
    model->setScheduler(&h.time);
    model->setStore(&store);
    const QUuid first = atPosition(store, 0);
    model->reportStripGeometry(-4, 600, 184, 194);
    // The same numbers as the first row of the range test: the view from -4 to 596 holds cards 0,
    // 1 and 2.
    QCOMPARE(store.scrollViewportItemIDs(), (QSet<QUuid>{first, atPosition(store, 1), atPosition(store, 2)}));
    QVERIFY(!store.isClipboardScrolling()); // the first report is no movement

    model->reportStripGeometry(-4.3, 600, 184, 194); // below the threshold
    QVERIFY(!store.isClipboardScrolling());
    model->reportStripGeometry(400, 600, 184, 194);
    QVERIFY(store.isClipboardScrolling());
    QVERIFY(!store.scrollViewportItemIDs().contains(first));
    h.time.advance(ClipboardPanelViewModel::scrollIdleSeconds / 2);
    model->reportStripGeometry(420, 600, 184, 194); // still moving: the idle wait starts again
    // Now 1.25 waits have passed since the first move but only 0.75 since the last one, so the
    // strip still counts as scrolling. The next half wait brings that to 1.25 and ends it.
    h.time.advance(ClipboardPanelViewModel::scrollIdleSeconds * 0.75);
    QVERIFY(store.isClipboardScrolling());
    h.time.advance(ClipboardPanelViewModel::scrollIdleSeconds * 0.5);
    QVERIFY(!store.isClipboardScrolling());

    model->openPreview(first); // under the preview a move is no scrolling
    h.time.runPending();
    model->reportStripGeometry(0, 600, 184, 194);
    QVERIFY(!store.isClipboardScrolling());
    model->closePreview();

    // Rows came in before the cards on show: the list's origin moved to where its first card now
    // is, and the cards are counted from there. The strip itself did not move.
    model->reportStripGeometry(0, 600, 184, 194, -1940);
    // The origin lies ten cards of 194 to the left, so position 0 is 1940 into the list and the
    // first card on show is number 10.
    QCOMPARE(store.scrollViewportItemIDs(), (QSet<QUuid>{atPosition(store, 10), atPosition(store, 11), atPosition(store, 12)}));
    QVERIFY(!store.isClipboardScrolling());

    model->reportStripGeometry(600, 600, 184, 194);
    QVERIFY(store.isClipboardScrolling());
    model.reset(); // the tab goes while scrolling: the scroll ends with it
    QVERIFY(!store.isClipboardScrolling());
}

void ClipboardPanelTest::previewMediaFollowsThePreviewTheTabAndTheIsland()
{
    QTemporaryDir dir;
    // The files hold plain text, so whether a clip can be played is decided here without valid
    // media inside.
    const auto touch = [&dir](const QString& name) {
        const QString path = dir.filePath(name);
        writeAll(path, QByteArray("not really media"));
        return path;
    };
    const QString movie = touch(QStringLiteral("Clip.MOV"));
    const QString song = touch(QStringLiteral("song.mp3"));
    const QString pdf = touch(QStringLiteral("paper.pdf"));
    const QString fifo = dir.filePath(QStringLiteral("pipe.mp4"));
    // A FIFO has a movie's name but is no regular file, and opening one for reading can block
    // until something writes to it.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    StoreHarness h;
    ClipboardStore& store = h.build();
    store.add(file(1, movie));
    store.add(file(2, song));
    store.add(file(3, pdf));
    store.add(file(4, fifo));
    store.add(file(5, dir.filePath(QStringLiteral("gone.webm"))));
    ClipboardPanelViewModel model;
    model.setStore(&store);
    model.setActive(true);
    QSignalSpy changes(&model, &ClipboardPanelViewModel::previewMediaChanged);

    model.openPreview(idFor(1));
    // The source is checked at once, without waiting, so it must be set while the preview opens.
    QCOMPARE(model.previewMediaSource(), QUrl::fromLocalFile(movie));
    QVERIFY(model.previewMediaIsVideo());
    QVERIFY(!model.previewAllowsZoom());
    // One opening gives one change, which matters because a player would start its media again on
    // each.
    QCOMPARE(changes.count(), 1);
    model.togglePreviewedItemPinned(); // the same clip and file: the player goes on
    QCOMPARE(changes.count(), 1);

    model.openPreview(idFor(2));
    QCOMPARE(model.previewMediaSource(), QUrl::fromLocalFile(song));
    QVERIFY(!model.previewMediaIsVideo());

    model.setIslandSettled(false); // the island starts to close
    QVERIFY(model.previewMediaSource().isEmpty());
    model.setIslandSettled(true);
    QCOMPARE(model.previewMediaSource(), QUrl::fromLocalFile(song));
    model.setActive(false); // the tab left the screen
    QVERIFY(model.previewMediaSource().isEmpty());
    // The tab must be back on screen before the next clips. Otherwise the source would be empty
    // anyway and the checks below would show nothing.
    model.setActive(true);

    for (int n : {3, 4, 5}) { // a PDF, a FIFO named like a movie, a missing file
        model.openPreview(idFor(n));
        QVERIFY2(model.previewMediaSource().isEmpty(), qPrintable(QString::number(n)));
    }
    // Opens a playable clip again, so that closing the preview has a source to clear.
    model.openPreview(idFor(1));
    QVERIFY(!model.previewMediaSource().isEmpty());
    model.closePreview();
    QVERIFY(model.previewMediaSource().isEmpty());
}

void ClipboardPanelTest::mediaTimeLabels_data()
{
    QTest::addColumn<qint64>("position");
    QTest::addColumn<qint64>("duration");
    QTest::addColumn<QString>("label");
    QTest::newRow("start") << qint64(0) << qint64(92'000) << "0:00 / 1:32";
    // Parts of a second are dropped, not rounded: 7900 ms read 0:07.
    QTest::newRow("running") << qint64(7'900) << qint64(92'000) << "0:07 / 1:32";
    // The position is held to the duration, so the label cannot run past the end.
    QTest::newRow("position past the end") << qint64(99'000) << qint64(92'000) << "1:32 / 1:32";
    // 3725 s are 1 hour, 2 minutes and 5 seconds. With hours in front, the minutes are padded to
    // two digits.
    QTest::newRow("hours") << qint64(3'725'000) << qint64(7'200'000) << "1:02:05 / 2:00:00";
    // Without a known duration only the position is shown, and no slash.
    QTest::newRow("unknown duration") << qint64(65'000) << qint64(0) << "1:05";
    QTest::newRow("negative position") << qint64(-5) << qint64(-1) << "0:00";
}

void ClipboardPanelTest::mediaTimeLabels()
{
    QFETCH(qint64, position);
    QFETCH(qint64, duration);
    QFETCH(QString, label);
    QCOMPARE(ClipboardPanelViewModel::mediaTimeLabel(position, duration), label);
}

// Runs on a core application without a GUI, so the tests need no display. The generated moc file
// is included after it because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(ClipboardPanelTest)
#include "tst_clipboard_panel.moc"
