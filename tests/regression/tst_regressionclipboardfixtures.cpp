// The regression channel's clipboard fixtures: the clip sets (pure, at a pinned now), the
// generated pictures, and the scripted steps on a real clipboard store and a real panel
// controller over a fake window on virtual time. Sample sets never reach the history on disk.
#include "../clipboard/tst_clipboard_fixtures.h"
#include "core/PermissionsOnboardingDefaults.h"
#include "core/SettingsStore.h"
#include "features/clipboard/ClipboardHighlightService.h"
#include "features/notch/NotchPanelController.h"
#include "features/notch/NotchPanelModel.h"
#include "features/regression/RegressionClipboardFixtureSets.h"
#include "features/regression/RegressionClipboardFixtures.h"
#include "features/regression/RegressionClipboardPainters.h"
#include "platform/fake/FakeActiveWindowTracker.h"
#include "platform/fake/FakePanelWindow.h"
#include "platform/fake/FakePointerSource.h"
#include "platform/fake/FakeReduceMotionSetting.h"
#include "platform/fake/FakeScreenSource.h"
#include "platform/fake/InMemoryKeyValueStore.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace ClipboardFixtures;
using Sets = RegressionClipboardFixtureSets;
using Painters = RegressionClipboardPainters;

namespace {
// The set builders take the current time as an argument, so a fixed moment lets createdAt be
// compared exactly. UTC keeps the minute arithmetic clear of daylight saving changes.
const QDateTime pinnedNow = QDateTime(QDate(2026, 6, 15), QTime(12, 0), QTimeZone::utc());

QByteArray png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A notch panel with a clipboard store, ready for the scripted steps. Members are built in
// declaration order and destroyed in reverse: settings needs defaults and onboarding first, while
// controller and fixtures come after everything they refer to and so go away before it.
struct ClipIsland {
    QTemporaryDir folder;
    InMemoryKeyValueStore defaults;
    PermissionsOnboardingDefaults onboarding{defaults, folder.path()};
    SettingsStore settings{defaults, onboarding};
    // Brings the store along with the virtual time, environment and persistence it runs on; the
    // controller and the fixtures borrow the same clock, so advancing it moves all of them.
    StoreHarness clip;
    FakeScreenSource screens;
    FakePointerSource pointer;
    FakeActiveWindowTracker focus{4242};
    FakeReduceMotionSetting reduceMotion;
    std::unique_ptr<NotchPanelController> controller;
    std::unique_ptr<RegressionClipboardFixtures> fixtures;
    int publishes = 0;
    // Counts finished steps, so a test can tell a callback that never came from one that came
    // twice.
    int done = 0;

    // With no highlighter the loaders have nothing to wait for and call back before they return,
    // which the tests that compare done right after a load rely on.
    explicit ClipIsland(ClipboardHighlightService* highlighter = nullptr)
    {
        ScreenDescription screen;
        screen.name = QStringLiteral("screen");
        screen.frame = {0, 0, 1920, 1080};
        // Screen coordinates have y pointing up, so a visible height of 1055 out of 1080 leaves
        // out 25 at the top edge.
        screen.visibleFrame = {0, 0, 1920, 1055};
        screens.setScreens({screen});
        // The variable has to be in the environment before build() creates the store.
        clip.environment.set(QStringLiteral("KALVOR_REGRESSION_CONTROL"), QStringLiteral("1"));
        clip.build();
        clip.settle();
        controller = std::make_unique<NotchPanelController>(
            NotchPanelController::Dependencies{settings, clip.time, clip.time, screens, pointer, focus, &reduceMotion, nullptr, false, {}},
            std::make_unique<FakePanelWindow>());
        // The store is not among the controller's dependencies; it is attached afterwards, and
        // before the fixtures start to drive the two together.
        controller->neighbours.clipboardStore = clip.store.get();
        // The temporary folder doubles as the media folder, so a test places a movie by writing
        // into it. The window callback returns null, so no real window has to be flushed.
        fixtures = std::make_unique<RegressionClipboardFixtures>(RegressionClipboardFixtures::Dependencies{
            *controller, *clip.store, highlighter, clip.time, clip.time, folder.path(), [] { return nullptr; }, [this] { ++publishes; }});
    }
    ClipboardStore& store() { return *clip.store; }
    // The returned callback captures this island, so it must not be called after the island is
    // gone.
    RegressionClipboardFixtures::Done count()
    {
        return [this] { ++done; };
    }
    QStringList stripTitles()
    {
        QStringList titles;
        for (const ClipboardItem& item : store().filteredItems())
            titles << item.title;
        return titles;
    }
    // Looks the selected id up among the filtered items. The result is empty both when nothing is
    // selected and when the selected card is filtered out, so comparing with a title also proves
    // that the card is on the strip.
    QString selectedTitle()
    {
        const auto id = store().selectedItemID();
        for (const ClipboardItem& item : store().filteredItems()) {
            if (id && item.id == *id)
                return item.title;
        }
        return {};
    }
};
}

class RegressionClipboardFixturesTest : public QObject {
    Q_OBJECT
private slots:
    // Pins ids, ages and kinds at chosen positions. The two sets run in opposite directions:
    // standard starts with its oldest item, five minutes back, while stress item i is i + 1
    // minutes old, so index 999 is 1000 minutes back.
    void standardAndStressSets()
    {
        const auto standard = Sets::standard(pinnedNow);
        QCOMPARE(standard.size(), 5);
        QCOMPARE(standard[0].id, QUuid::fromString(QLatin1String("AAAAAAAA-AAAA-AAAA-AAAA-000000000001")));
        QCOMPARE(standard[4].title, QString("Regression 5"));
        QCOMPARE(standard[0].createdAt, pinnedNow.addSecs(-5 * 60));
        QCOMPARE(standard[4].createdAt, pinnedNow.addSecs(-60));

        // 10100 items reach past the age cap: seven days are 7 * 1440 = 10080 minutes, which index
        // 10079 meets exactly. Index 10099 would be 10100 minutes old but stays at 10080.
        const auto stress = Sets::stress(pinnedNow, 10100);
        QCOMPARE(stress[4].kind, ClipboardItem::Kind::Link);
        QVERIFY(stress[4].preview->endsWith("/item-5"));
        QCOMPARE(stress[0].previewStyle, ClipboardItem::PreviewStyle::Code);
        QCOMPARE(stress[0].detectedLanguage, std::optional(ClipboardCodeLanguage::Swift));
        QCOMPARE(stress[2].detectedLanguage, std::optional(ClipboardCodeLanguage::Xml));
        QVERIFY(!stress[1].detectedLanguage);
        QCOMPARE(stress[999].createdAt, pinnedNow.addSecs(-1000 * 60));
        QCOMPARE(stress[10079].createdAt, pinnedNow.addSecs(-10080 * 60));
        QCOMPARE(stress[10099].createdAt, pinnedNow.addSecs(-10080 * 60)); // capped at seven days
        // The tail of the id is the one-based position in hexadecimal: index 254 is item 255,
        // which is FF.
        QCOMPARE(stress[254].id, QUuid::fromString(QLatin1String("BBBBBBBB-BBBB-BBBB-BBBB-0000000000FF")));
        // A request for no items still yields one, so a loaded stress set has a card to select.
        QCOMPARE(Sets::stress(pinnedNow, 0).size(), 1);
    }

    // Each row names the last item of a set and its age in minutes. An age of 5 means a createdAt
    // of 11:55 on the pinned day.
    void namedSets_data()
    {
        QTest::addColumn<QList<ClipboardItem>>("items");
        QTest::addColumn<QString>("lastTitle");
        QTest::addColumn<int>("lastMinutes");
        // The builders only put the URL into the items, so nothing has to exist under /media.
        const QUrl movie = Sets::mediaURL("/media", Sets::movieFileName);
        QTest::newRow("mixed") << Sets::mixedType(pinnedNow) << "teamchat://channel" << 1;
        QTest::newRow("text layout") << Sets::textLayout(pinnedNow) << "10.0.12.7" << 2;
        QTest::newRow("text ghost") << Sets::textGhost(pinnedNow) << "CHARLIE marker" << 5;
        QTest::newRow("code ghost") << Sets::codeGhost(pinnedNow) << "CODE anchor" << 5;
        QTest::newRow("contrast") << Sets::thumbnailContrast(pinnedNow) << "192.168.50.0/24" << 5;
        QTest::newRow("playable") << Sets::playablePreview(pinnedNow, movie, std::nullopt) << "Playback anchor" << 6;
        QTest::newRow("pending") << Sets::thumbnailPending(pinnedNow, movie, Sets::mediaURL("/media", Sets::imageFileName))
                                 << "Thumbnail anchor" << 5;
        QTest::newRow("pasted") << Sets::pastedImage(pinnedNow, QByteArray("png")) << "Image anchor" << 6;
        QTest::newRow("pdf") << Sets::pdfFooter(pinnedNow, Sets::mediaURL("/media", Sets::pdfFileName))
                             << "quarterly-business-review.pdf" << 4;
    }
    void namedSets()
    {
        QFETCH(QList<ClipboardItem>, items);
        QFETCH(QString, lastTitle);
        QFETCH(int, lastMinutes);
        QCOMPARE(items.last().title, lastTitle);
        QCOMPARE(items.last().createdAt, pinnedNow.addSecs(-60 * lastMinutes));
        for (const ClipboardItem& item : items) {
            // Selection, preview and hover all find a card by its id, so a null id would leave
            // them without a target.
            QVERIFY(!item.id.isNull());
            QVERIFY(!item.isPinned);
        }
    }

    // The content type follows the file: movie, PNG, PDF, Python or Swift source. A bookmark is
    // carried over as given, and a set built without one leaves the field absent instead of empty.
    void mediaItems()
    {
        const QUrl movie = Sets::mediaURL("/media", Sets::movieFileName);
        const auto playable = Sets::playablePreview(pinnedNow, movie, QByteArray("b"));
        QCOMPARE(playable[0].id, Sets::playableMovieId());
        QCOMPARE(playable[0].title, QString("kalvor-regression-test.mov"));
        QCOMPARE(playable[0].contentUTI, std::optional<QString>("public.movie"));
        QCOMPARE(playable[0].fileBookmarkData, std::optional<QByteArray>("b"));
        QCOMPARE(playable[0].fileURL->toLocalFile(), QString("/media/kalvor-regression-test.mov"));
        const auto pending = Sets::thumbnailPending(pinnedNow, movie, Sets::mediaURL("/media", Sets::imageFileName));
        QCOMPARE(pending[1].contentUTI, std::optional<QString>("public.png"));
        QVERIFY(!pending[0].fileBookmarkData);
        QCOMPARE(Sets::pdfFooter(pinnedNow, Sets::mediaURL("/m", Sets::pdfFileName))[0].contentUTI, std::optional<QString>("com.adobe.pdf"));
        QCOMPARE(Sets::codeGhost(pinnedNow)[0].contentUTI, std::optional<QString>("public.python"));
        QCOMPARE(Sets::codeGhost(pinnedNow)[1].contentUTI, std::optional<QString>("public.swift-source"));
    }

    void bottomLeftRectangles()
    {
        // The flipped y is height - y - rectangle height, here 320 - 42 - 118 = 160; x and the
        // size stay as they are.
        QCOMPARE(Painters::fromBottomLeft(QRectF(18, 42, 184, 118), 320), QRectF(18, 160, 184, 118));
        QCOMPARE(Painters::fromBottomLeft(QRectF(0, 0, 10, 10), 10), QRectF(0, 0, 10, 10));
    }

    // Samples single pixels well inside each painted shape, or 5 pixels from an edge, so that
    // smoothing at the borders cannot change the compared colour.
    void paintedPixels()
    {
        const QImage movie = Painters::playableMovieThumbnail();
        QCOMPARE(movie.size(), QSize(320, 180));
        QCOMPARE(movie.pixelColor(5, 90).rgb(), QColor(Qt::white).rgb());               // first bar
        QCOMPARE(movie.pixelColor(315, 90).rgb(), QColor::fromRgbF(0, 0.48f, 1).rgb()); // last bar

        const auto colors = Painters::pastedImageColors();
        const QImage shot = Painters::screenshotThumbnail(colors.top, colors.bottom);
        QCOMPARE(shot.size(), QSize(220, 320));
        // Upwards: the first colour at the bottom edge, the second at the top edge.
        QVERIFY(qAbs(shot.pixelColor(5, 319).greenF() - colors.top.greenF()) < 0.02);
        // A gradient's outermost pixel need not carry the end colour exactly, hence a tolerance of
        // 0.02, about 5 of 255 levels.
        QVERIFY(qAbs(shot.pixelColor(5, 0).greenF() - colors.bottom.greenF()) < 0.02);
        // The black title bar (bottom-left y 176, 14 high: Qt rows 130..143).
        QCOMPARE(shot.pixelColor(60, 136).rgb(), QColor(Qt::black).rgb());
        // The outline's top edge (Qt y 160) is lighter than the gradient beside it.
        QVERIFY(shot.pixelColor(100, 160).lightness() > shot.pixelColor(100, 150).lightness());

        const QImage document = Painters::documentThumbnail();
        QCOMPARE(document.pixelColor(5, 5).rgb(), QColor(Qt::white).rgb());
        // The painters measure from the bottom-left, Qt from the top. Five up from y 262 is row
        // 320 - 262 - 5 = 53; the heading below is sampled at row 320 - 280 - 7 = 33.
        QCOMPARE(document.pixelColor(30, 320 - 262 - 5).rgb(), QColor::fromRgbF(0.74f, 0.74f, 0.74f).rgb()); // first line
        QCOMPARE(document.pixelColor(30, 320 - 280 - 7).rgb(), QColor::fromRgbF(0.52f, 0.52f, 0.52f).rgb()); // heading

        // The same inputs give the same PNG bytes.
        QCOMPARE(png(Painters::screenshotThumbnail(colors.top, colors.bottom)), png(shot));
        // Equal bytes across two calls show that the pictures depend on nothing but their inputs,
        // so captures of them can be compared between runs.
        QCOMPARE(png(Painters::documentThumbnail()), png(document));
    }

    // Loading twice leaves exactly the five cards, newest first, the first selected, the
    // Clipboard tab shown; the hero spotlight selects "Persistent Visibility".
    void loadersOnTheIsland()
    {
        ClipIsland island;
        // Starting on Tasks makes the later tab check meaningful: only the loader can have
        // switched to Clipboard.
        island.controller->selectContentMode(PanelContentMode::forTab(PanelTab::Tasks), false, false, false);
        island.fixtures->prepareRegressionClipboard(Sets::standard(pinnedNow), island.count());
        island.fixtures->prepareRegressionClipboard(Sets::standard(pinnedNow), island.count());
        QCOMPARE(island.done, 2);
        // The set is handed over oldest first, so this order shows that the strip sorts by age.
        // The repeated ids replace the earlier cards, giving five and not ten.
        QCOMPARE(island.stripTitles(),
                 (QStringList{"Regression 5", "Regression 4", "Regression 3", "Regression 2", "Regression 1"}));
        QCOMPARE(island.selectedTitle(), QString("Regression 5"));
        QVERIFY(island.controller->model()->contentMode() == PanelContentMode::forTab(PanelTab::Clipboard));

        island.fixtures->prepareRegressionClipboardHeroSpotlight(island.count());
        QCOMPARE(island.selectedTitle(), QString("Persistent Visibility"));
        QVERIFY(!island.store().previewedItemID());

        // A step far larger than the set stops at the last card, and the opposite one at the
        // first; the selection does not wrap round. 10000 is also the largest delta the command
        // parser accepts.
        island.fixtures->regressionMoveClipboardSelection(10000);
        QCOMPARE(island.selectedTitle(), QString("design-export.png"));
        island.fixtures->regressionMoveClipboardSelection(-10000);
        QCOMPARE(island.selectedTitle(), QString("teamchat://channel"));
    }

    // A loader finishes once the code among the leading cards is highlighted (the real service, on
    // its own thread): when the answers come, at once when the service has them already, or after
    // the bound when they are late.
    void loadersWaitForTheLeadingCodeHighlights()
    {
        // Twenty stress items put code among the leading cards: the first is Swift and the third
        // XML, so the loader has highlights to wait for.
        const QList<ClipboardItem> items = Sets::stress(pinnedNow, 20);
        {
            // Declared before the island, which keeps a plain pointer to it, so that the service
            // is destroyed last.
            ClipboardHighlightService highlights;
            ClipIsland island(&highlights);
            island.fixtures->prepareRegressionClipboard(items, island.count());
            QCOMPARE(island.done, 0);
            // Highlighting takes real time, so this spins the event loop for up to 30 real
            // seconds. Virtual time stands still meanwhile, so the bound cannot be what finishes
            // the load.
            QTRY_COMPARE_WITH_TIMEOUT(island.done, 1, 30000);
            island.fixtures->prepareRegressionClipboard(items, island.count());
            QCOMPARE(island.done, 2);
            // Going past the bound after the load has finished would raise the count to 3 if its
            // timer were still armed.
            island.clip.time.advance(RegressionClipboardFixtures::highlightWaitBound);
            QCOMPARE(island.done, 2);
        }
        {
            // A fresh service holds no answers from the first block, so this load really has to
            // wait.
            ClipboardHighlightService highlights;
            ClipIsland island(&highlights);
            island.fixtures->prepareRegressionClipboard(items, island.count());
            // Stopping 0.01 short of the bound and then stepping 0.02 pins it from both sides:
            // nothing finishes before it, and the load finishes once it has passed.
            island.clip.time.advance(RegressionClipboardFixtures::highlightWaitBound - 0.01);
            QCOMPARE(island.done, 0);
            island.clip.time.advance(0.02);
            QCOMPARE(island.done, 1);
            QTest::qWait(500); // answers arriving late finish nothing twice
            QCOMPARE(island.done, 1);
        }
    }

    void previewZoomAndHover()
    {
        ClipIsland island;
        island.fixtures->prepareRegressionClipboard(Sets::standard(pinnedNow));
        island.fixtures->openRegressionClipboardPreview(island.count());
        QVERIFY(island.store().previewedItemID().has_value());
        island.fixtures->openRegressionClipboardPreview(island.count()); // toggles closed
        QVERIFY(!island.store().previewedItemID());
        QCOMPARE(island.done, 2); // no window: the flush publishes at once

        // Zoom is held within 1 to 4: 0.5 is raised to 1 and 9 is lowered to 4. An absent value
        // removes the override altogether instead of setting 1.
        island.fixtures->regressionSetClipboardPreviewZoom(0.5);
        QCOMPARE(island.store().regressionPreviewZoomScale(), std::optional(1.0));
        island.fixtures->regressionSetClipboardPreviewZoom(9.0);
        QCOMPARE(island.store().regressionPreviewZoomScale(), std::optional(4.0));
        island.fixtures->regressionSetClipboardPreviewZoom(std::nullopt);
        QVERIFY(!island.store().regressionPreviewZoomScale());

        // Hover indices count from zero, so with five cards 1 is valid and 5 is one past the end,
        // which clears the hover. Index 2 is set again first so that -1 has something to clear.
        island.fixtures->regressionSetClipboardPointerHover(1);
        QVERIFY(island.store().regressionPointerHoverItemID().has_value());
        island.fixtures->regressionSetClipboardPointerHover(5);
        QVERIFY(!island.store().regressionPointerHoverItemID());
        island.fixtures->regressionSetClipboardPointerHover(2);
        island.fixtures->regressionSetClipboardPointerHover(-1);
        QVERIFY(!island.store().regressionPointerHoverItemID());
    }

    void mediaPreviewKeepsAPoster()
    {
        ClipIsland island;
        // The media folder is empty here, so the poster must come from the painted 320 by 180
        // thumbnail and not from a film frame.
        island.fixtures->openRegressionClipboardMediaPreview(island.count());
        QCOMPARE(island.done, 1);
        QCOMPARE(island.store().previewedItemID(), std::optional(Sets::playableMovieId()));
        QCOMPARE(island.store().previewPosterImage().size(), QSize(320, 180));
        // The movie file is missing: no bookmark.
        QVERIFY(!island.store().filteredItems().last().fileBookmarkData);
    }

    // Whatever sits at the movie's name, the media preview ends at once with its poster and a card,
    // and only a file that begins like a movie gets a bookmark.
    void oddMovieFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("bookmarked");
        QTest::newRow("missing") << "missing" << false;
        QTest::newRow("empty") << "empty" << false;
        QTest::newRow("folder") << "folder" << false;
        QTest::newRow("fifo") << "fifo" << false;
        QTest::newRow("link to /dev/zero") << "zero" << false;
        QTest::newRow("4 GiB of nothing") << "huge" << false;
        QTest::newRow("text") << "text" << false;
        QTest::newRow("movie") << "movie" << true;
        // A link in place of the movie file is followed, whereas mediaFolderThatIsNoFolder() shows
        // that a link in place of the folder is refused.
        QTest::newRow("link to a movie") << "movie link" << true;
    }
    void oddMovieFiles()
    {
        QFETCH(QString, kind);
        QFETCH(bool, bookmarked);
        ClipIsland island;
        const QString path = Sets::mediaURL(island.folder.path(), Sets::movieFileName).toLocalFile();
        // The length is given because the bytes begin with zeros, at which a plain C string would
        // end. The literal is split after \x14 since the next letter, f, is a hexadecimal digit
        // and would be read as part of the escape.
        const QByteArray movieHead("\0\0\0\x14"
                                   "ftypqt  \0\0\0\0qt  ",
                                   20);
        // A failed QVERIFY returns from this lambda only; the test is marked as failed, but its
        // body carries on.
        auto write = [](const QString& file, const QByteArray& bytes) {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(bytes);
        };
        // Puts the row's object at the exact path the fixtures look for. "missing" has no branch,
        // so nothing is created for it.
        if (kind == "empty")
            write(path, {});
        else if (kind == "folder")
            QVERIFY(QDir().mkpath(path));
        else if (kind == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == "zero")
            QVERIFY(QFile::link("/dev/zero", path));
        else if (kind == "huge") {
            // Resizing sets the length without writing any data. The cast comes before the shift
            // because 4 << 30 does not fit into a 32-bit int.
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            QVERIFY(out.resize(qint64(4) << 30));
        } else if (kind == "text")
            write(path, "not a movie at all, just words\n");
        else if (kind == "movie")
            write(path, movieHead);
        else if (kind == "movie link") {
            write(island.folder.filePath("elsewhere.mov"), movieHead);
            QVERIFY(QFile::link(island.folder.filePath("elsewhere.mov"), path));
        }

        // A fifo without a writer can block its reader, and /dev/zero has no end, so checking the
        // file must not mean reading it through. This clock measures real time, not the island's
        // virtual time.
        QElapsedTimer timer;
        timer.start();
        island.fixtures->openRegressionClipboardMediaPreview(island.count());
        QVERIFY(timer.elapsed() < 5000);
        QCOMPARE(island.done, 1);
        QCOMPARE(island.store().previewedItemID(), std::optional(Sets::playableMovieId()));
        QCOMPARE(island.store().previewPosterImage().size(), QSize(320, 180));
        // The movie is the oldest card of its set and therefore the last on the strip; the id
        // check below confirms that the right card is examined.
        const ClipboardItem card = island.store().filteredItems().last();
        QCOMPARE(card.id, Sets::playableMovieId());
        QCOMPARE(card.fileBookmarkData.has_value(), bookmarked);
    }

    // A media folder that is a file, or a link to a folder elsewhere, gives no bookmark and says so.
    void mediaFolderThatIsNoFolder()
    {
        QTemporaryDir folder;
        // Holds the file's name here, not its leading bytes as in oddMovieFiles().
        const QString movieHead = QStringLiteral("movie.mov");
        QFile movie(folder.filePath(movieHead));
        QVERIFY(movie.open(QIODevice::WriteOnly));
        movie.write(QByteArray("\0\0\0\x14"
                               "ftypqt  \0\0\0\0qt  ",
                               20));
        // Closing flushes the buffered bytes, so that movieBookmark() finds them when it opens the
        // file itself.
        movie.close();
        // The same movie in its real folder does get a bookmark, so the refusals below can only
        // come from the folder argument.
        QVERIFY(RegressionClipboardFixtures::movieBookmark(folder.path(), QUrl::fromLocalFile(movie.fileName())));

        const QString link = folder.filePath("media-link");
        QVERIFY(QFile::link(folder.path(), link));
        // ignoreMessage() has to come before the call, and it fails the test if the warning never
        // appears, so it checks the message as well as silencing it.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("media folder .*media-link is not a folder"));
        QVERIFY(!RegressionClipboardFixtures::movieBookmark(link, QUrl::fromLocalFile(link + "/movie.mov")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("media folder .*movie.mov is not a folder"));
        QVERIFY(!RegressionClipboardFixtures::movieBookmark(movie.fileName(), QUrl::fromLocalFile(movie.fileName() + "/x.mov")));
    }

    // Fixture mode: after a set is loaded, pins, deletes and new clips change memory only; a
    // store that loaded none still saves.
    void fixtureModeWritesNothing()
    {
        // A store without a loaded set must record a save after the same kind of edit and wait.
        // Without this, the empty records at the end could merely mean that nothing had been due
        // yet.
        StoreHarness plain;
        plain.build();
        plain.settle();
        plain.store->add(copiedText(1));
        plain.time.advance(10);
        plain.settle();
        QVERIFY(!plain.persistence.applied.isEmpty() || !plain.persistence.saves.isEmpty());

        ClipIsland island;
        island.fixtures->prepareRegressionClipboard(Sets::standard(pinnedNow));
        const ClipboardItem first = island.store().filteredItems().first();
        // Pinning, deleting and adding are three different changes to the history, each of which
        // could lead to a write of its own.
        island.store().togglePinned(first);
        island.store().deleteItem(island.store().filteredItems().last());
        island.store().add(copiedText(2));
        // The same wait that was enough for the plain store's save to arrive.
        island.clip.time.advance(10);
        island.clip.settle();
        QVERIFY(island.clip.persistence.applied.isEmpty());
        QVERIFY(island.clip.persistence.saves.isEmpty());
    }
};

QTEST_MAIN(RegressionClipboardFixturesTest)
#include "tst_regressionclipboardfixtures.moc"
