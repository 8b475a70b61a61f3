// Which picture stands for a clip: the icon and blank-page heuristics, sizes, upgrade and layout
// decisions on images the test draws, the type-icon cache's bounds, and real renders of files
// the test makes (a large PNG, an unknown file, thumbnail-cache entries current and stale).
// Render sizes are those of a 2x screen.

#include "features/clipboard/store/ClipboardCardImageRenderer.h"
#include "platform/fake/FakeFileThumbnailRenderer.h"
#include "tst_clipboard_fixtures.h"

#include <QCryptographicHash>
#include <QPainter>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

using namespace ClipboardFixtures;
using Renderer = ClipboardCardImageRenderer;
using Purpose = ClipboardCardPreviewRenderer::RenderPurpose;

namespace {
// Only the id and kind are set. Cases that need stored picture data add thumbnailData themselves,
// because its presence changes the decisions under test.
ClipboardItem pasted(int n) // a picture without a file
{
    ClipboardItem item;
    item.id = idFor(n);
    item.kind = ClipboardItem::Kind::Image;
    return item;
}

// Each item made here has the id 99, so it suits checks on one item at a time, not tests that keep
// clips apart by id.
ClipboardItem ofKind(ClipboardItem::Kind kind)
{
    ClipboardItem item;
    item.id = idFor(99);
    item.kind = kind;
    return item;
}

QImage page(QSize size, QColor color = Qt::white) { return solid(size, color); }

// Gives a null image when 20 seconds pass or the future ends without a result. result() is asked
// for only once a result is known to exist, so a cancelled render cannot trip it. qWait keeps the
// event loop running, so work posted to this thread still gets its turn.
QImage waitFor(QFuture<QImage> future)
{
    QDeadlineTimer deadline(20000);
    while (!future.isFinished() && !deadline.hasExpired())
        QTest::qWait(5);
    return future.isFinished() && future.resultCount() > 0 ? future.result() : QImage();
}
} // namespace

// The first tests check static decisions on drawn images; the later ones run whole renders through
// resolveHighQuality, which tries better sources and ends at the type icon. The type-icon cache is
// static and shared by all the tests here, so those that count its contents clear it first. Files
// go into one temporary directory and thumbnail entries into another.
class ClipboardCardImagesTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Takes the place of the user's cache directory, so entries already on the machine cannot
    // change a result.
    QTemporaryDir m_cache;

    // Returns the absolute path, which the file URL and the name of the thumbnail entry derived
    // from it depend on. Writing the same name again would reuse that path, so each test picks its
    // own names.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        writeAll(path, bytes);
        return QFileInfo(path).absoluteFilePath();
    }

private slots:
    void initTestCase()
    {
        // Fixes the scale so that pixel sizes do not depend on the screen. A standard card renders
        // at 368 pixels, twice its 184 points.
        Renderer::setBackingScaleForTesting(2);
        // Set before any test renders, since the variable decides where thumbnail entries are
        // looked for. It holds for the whole process.
        qputenv("XDG_CACHE_HOME", m_cache.path().toLocal8Bit());
    }

    // Two rules are covered. Sides that differ by up to 8 % count as square. A square looks like
    // an icon when it is at most 160 pixels or within 2 pixels of a usual icon size such as 512.
    void iconGeometry_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("square");
        QTest::addColumn<bool>("iconGeometry");
        QTest::newRow("16") << QSize(16, 16) << true << true;
        QTest::newRow("130 x 128, near 128") << QSize(130, 128) << true << true;
        QTest::newRow("160 square, small") << QSize(160, 160) << true << true;
        // One pixel over the small limit and near no icon size, so it is square but no icon.
        QTest::newRow("161 square") << QSize(161, 161) << true << false;
        QTest::newRow("300 square") << QSize(300, 300) << true << false;
        QTest::newRow("514 near 512") << QSize(514, 514) << true << true;
        // 3 pixels from 512, just outside the tolerance that lets 514 through.
        QTest::newRow("515") << QSize(515, 515) << true << false;
        QTest::newRow("1024 x 1022") << QSize(1024, 1022) << true << true;
        QTest::newRow("150 x 140, squarish and small") << QSize(150, 140) << true << true;
        // The sides differ by about 6 %, so it is square, but it is over 160 and near no icon
        // size. The row above has much the same shape and passes on its size alone.
        QTest::newRow("170 x 160, squarish and large") << QSize(170, 160) << true << false;
        QTest::newRow("107 x 100, within 8 %") << QSize(107, 100) << true << true;
        QTest::newRow("109 x 100, over 8 %") << QSize(109, 100) << false << false;
        QTest::newRow("150 x 100") << QSize(150, 100) << false << false;
        // A side of zero has to give a plain no for both questions and must not end in a division
        // by zero.
        QTest::newRow("100 x 0") << QSize(100, 0) << false << false;
    }
    void iconGeometry()
    {
        QFETCH(QSize, size);
        QFETCH(bool, square);
        QFETCH(bool, iconGeometry);
        QCOMPARE(Renderer::isVisuallySquare(size), square);
        QCOMPARE(Renderer::looksLikeSystemIconGeometry(size), iconGeometry);
    }

    // A blank page has to be bright, close to square and at least 64 pixels a side. The luminance
    // column is checked apart from the verdict, so a row can be fully bright and still be no page.
    void brightBlankPages_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<double>("luminance");
        QTest::addColumn<bool>("blankPage");
        QTest::newRow("white 200") << page(QSize(200, 200)) << 1.0 << true;
        QTest::newRow("white 64") << page(QSize(64, 64)) << 1.0 << true;
        QTest::newRow("white 63") << page(QSize(63, 63)) << 1.0 << false;
        // Fully bright, but 250 to 200 is too far from square to pass for a generic page icon.
        QTest::newRow("white 200 x 250, too tall") << page(QSize(200, 250)) << 1.0 << false;
        QTest::newRow("white 200 x 1, a line") << page(QSize(200, 1)) << 1.0 << false;
        QTest::newRow("black") << page(QSize(200, 200), Qt::black) << 0.0 << false;
        // Transparent pixels count as black.
        QTest::newRow("transparent") << page(QSize(200, 200), Qt::transparent) << 0.0 << false;
        // Without pixels the estimate is 1.0, the brightest value, so the null image has to be
        // refused by its size and not by its luminance.
        QTest::newRow("null image") << QImage() << 1.0 << false;
    }
    void brightBlankPages()
    {
        QFETCH(QImage, image);
        QFETCH(double, luminance);
        QFETCH(bool, blankPage);
        // The luminance is an estimate, so it is compared within 0.01 and not exactly.
        QVERIFY(qAbs(Renderer::estimatedAverageLuminance(image) - luminance) < 0.01);
        QCOMPARE(Renderer::looksLikeGenericDocumentThumbnail(image), blankPage);
    }

    // 5 % over 368 is 386.4, so 386 passes and 387 is scaled. The margin spares a resampling that
    // would save next to nothing.
    void pixelBudgetHasAFivePercentMargin()
    {
        const QImage within = solid(QSize(386, 200));
        // An equal cache key means the same image came back, not a scaled or copied one.
        QCOMPARE(Renderer::fitToPixelBudget(within, 368).cacheKey(), within.cacheKey());
        const QImage over = solid(QSize(387, 200));
        const QImage fitted = Renderer::fitToPixelBudget(over, 368);
        // Once an image is over the margin it is brought down to the budget itself, not to the
        // margin's edge.
        QCOMPARE(std::max(fitted.width(), fitted.height()), 368);
    }

    void adequacyBoundary()
    {
        // Cards of 250 points at 2x render at 500 pixels; 72 % of that is 360.
        ClipboardCardMetrics metrics;
        metrics.cardWidth = 250;
        const ClipboardItem item = file(1, m_dir.filePath(QStringLiteral("a.pdf")));
        QVERIFY(Renderer::hasAdequateThumbnail(item, solid(QSize(360, 200)), metrics, Purpose::Card, 2));
        QVERIFY(!Renderer::hasAdequateThumbnail(item, solid(QSize(359, 200)), metrics, Purpose::Card, 2));
        // The large preview asks for more than a card does: 600 pixels are ample for the card
        // above and too few here.
        QVERIFY(!Renderer::hasAdequateThumbnail(item, solid(QSize(600, 200)), metrics, Purpose::Preview, 2));
    }

    void systemIconVerdicts_data()
    {
        QTest::addColumn<ClipboardItem>("item");
        QTest::addColumn<QImage>("image");
        QTest::addColumn<bool>("systemIcon");
        QTest::addColumn<bool>("iconLike");
        const ClipboardItem pdf = file(1, m_dir.filePath(QStringLiteral("report.pdf")));
        // 380 is not an icon size, as the plain 380 square below shows, so this picture can be
        // recognised only by comparing it with the type's own icon.
        const QImage pdfIcon = Renderer::systemContentIcon(pdf, 380);
        QVERIFY(!pdfIcon.isNull());
        QTest::newRow("text") << ofKind(ClipboardItem::Kind::Text) << solid(QSize(64, 64)) << false << false;
        QTest::newRow("link") << ofKind(ClipboardItem::Kind::Link) << solid(QSize(64, 64)) << false << false;
        // For a pasted picture 128 pixels is no sign of an icon while 64 is. A file's picture, in
        // contrast, is taken for an icon at 512 by its size alone.
        QTest::newRow("pasted 128") << pasted(2) << solid(QSize(128, 128)) << false << false;
        QTest::newRow("pasted 64") << pasted(2) << solid(QSize(64, 64)) << true << true;
        QTest::newRow("file with its type icon at 380") << pdf << pdfIcon << true << true;
        QTest::newRow("file with a plain 380 square") << pdf << solid(QSize(380, 380)) << false << false;
        QTest::newRow("file at 512") << pdf << solid(QSize(512, 512)) << true << true;
        // The two verdicts part here. A bright empty square is not the system's icon, but it is
        // icon-like because it looks like a blank page. The dark square of the same size below is
        // neither.
        QTest::newRow("file with a bright 1000 page") << pdf << page(QSize(1000, 1000)) << false << true;
        QTest::newRow("file with a dark 1000 square") << pdf << page(QSize(1000, 1000), Qt::darkGreen) << false << false;
    }
    void systemIconVerdicts()
    {
        QFETCH(ClipboardItem, item);
        QFETCH(QImage, image);
        QFETCH(bool, systemIcon);
        QFETCH(bool, iconLike);
        QCOMPARE(Renderer::looksLikeSystemIcon(item, image), systemIcon);
        QCOMPARE(Renderer::looksLikeSystemIcon(item, image), systemIcon); // the remembered verdict
        // The arguments come in the opposite order to the calls above: image first, then item.
        QCOMPARE(Renderer::isIconLikeThumbnail(image, item), iconLike);
    }

    // Two renditions with one differing pixel are not the same picture.
    void iconComparisonIsByteForByte()
    {
        const QImage icon = Renderer::systemContentIcon(file(1, m_dir.filePath(QStringLiteral("x.pdf"))), 256);
        // The copy has pixels of its own, so a match has to come from the content and not from a
        // shared cache key.
        QVERIFY(Renderer::imagesMatchAtIconSize(icon, icon.copy()));
        // Brought to 64 x 64 before the change, so that a later scaling cannot blur the one
        // altered pixel away.
        QImage touched = Renderer::resampledBitmap(icon, QSize(64, 64));
        // Picks the extreme farther from the present value, so the pixel really changes: a white
        // one turns black, a black or transparent one white.
        touched.setPixelColor(10, 10, touched.pixelColor(10, 10).red() > 128 ? Qt::black : Qt::white);
        QVERIFY(!Renderer::imagesMatchAtIconSize(icon, touched));
    }

    // Three separate questions: whether a card should render a better picture, whether the large
    // preview should, and whether a blank thumbnail is worth recovering. The answers can differ
    // for one clip, as the video row shows.
    void upgradeAndRecoveryDecisions_data()
    {
        QTest::addColumn<ClipboardItem>("item");
        QTest::addColumn<QImage>("current");
        QTest::addColumn<bool>("card");
        QTest::addColumn<bool>("preview");
        QTest::addColumn<bool>("recovery");
        ClipboardItem withData = pasted(3);
        // These three bytes are no valid PNG. The decisions look at whether data is present and do
        // not need to decode it.
        withData.thumbnailData = QByteArray("png");
        ClipboardItem fileWithoutURL = ofKind(ClipboardItem::Kind::File);
        ClipboardItem fileWithData = fileWithoutURL;
        fileWithData.thumbnailData = QByteArray("png");
        const ClipboardItem pdf = file(4, m_dir.filePath(QStringLiteral("doc.pdf")));
        const ClipboardItem movie = file(5, m_dir.filePath(QStringLiteral("clip.mp4")));
        QTest::newRow("text") << ofKind(ClipboardItem::Kind::Text) << QImage() << false << false << false;
        QTest::newRow("link") << ofKind(ClipboardItem::Kind::Link) << QImage() << false << false << false;
        QTest::newRow("unknown") << ofKind(ClipboardItem::Kind::Unknown) << QImage() << false << false << false;
        // With neither a file nor data there is nothing to render a better picture from, yet
        // recovery may still be tried.
        QTest::newRow("pasted, no data") << pasted(3) << QImage() << false << false << true;
        QTest::newRow("pasted with data") << withData << QImage() << true << true << true;
        QTest::newRow("pasted, small picture") << withData << solid(QSize(200, 120)) << true << true << true;
        QTest::newRow("pasted, large picture") << withData << solid(QSize(400, 300)) << false << false << true;
        QTest::newRow("file without URL") << fileWithoutURL << QImage() << false << false << false;
        // Small, but a real picture, so it stays. The square 64-pixel icon in the next row is
        // replaced from the same data.
        QTest::newRow("file without URL, data") << fileWithData << solid(QSize(100, 50)) << false << false << true;
        QTest::newRow("file without URL, icon") << fileWithData << solid(QSize(64, 64)) << true << true << true;
        QTest::newRow("PDF, no image") << pdf << QImage() << true << true << true;
        // 300 x 420 is below the 368-pixel render size and still good enough: an upgrade is for
        // pictures that fall clearly short.
        QTest::newRow("PDF, a page") << pdf << solid(QSize(300, 420)) << false << false << true;
        // A card gains from a still frame, while the preview does not ask for one.
        QTest::newRow("video, no image") << movie << QImage() << true << false << true;
    }
    void upgradeAndRecoveryDecisions()
    {
        QFETCH(ClipboardItem, item);
        QFETCH(QImage, current);
        QFETCH(bool, card);
        QFETCH(bool, preview);
        QFETCH(bool, recovery);
        QCOMPARE(Renderer::shouldUpgradeCard(item, current, 2), card);
        QCOMPARE(Renderer::shouldUpgradeForPreview(item, current, 2), preview);
        QCOMPARE(Renderer::shouldAttemptBlankThumbnailRecovery(item), recovery);
    }

    // The card area is 184 x 168 points, or 368 x 336 pixels at 2x. Fit shows the whole picture
    // with a margin, 6 for pictures and 12 for other files; the rows that fill the card have no
    // margin.
    void cardLayout_data()
    {
        QTest::addColumn<ClipboardItem>("item");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("fit");
        QTest::addColumn<double>("inset");
        const ClipboardItem picture = pasted(6);
        QTest::newRow("200 square") << picture << QSize(200, 200) << true << 6.0;
        QTest::newRow("300 x 100") << picture << QSize(300, 100) << true << 6.0;
        QTest::newRow("1000 x 900") << picture << QSize(1000, 900) << false << 0.0;
        // Filling the wide card with a 1 to 3 picture would show only a thin slice of it, so it is
        // fitted. 700 x 1000 is upright too, but large and less extreme, and it fills.
        QTest::newRow("100 x 300, too tall to fill") << picture << QSize(100, 300) << true << 6.0;
        QTest::newRow("700 x 1000") << picture << QSize(700, 1000) << false << 0.0;
        QTest::newRow("document with a square icon") << file(7, m_dir.filePath(QStringLiteral("notes.odt"))) << QSize(380, 380)
                                                     << true << 12.0;
        // Far larger than the card and still fitted: the kind of file decides here, not the number
        // of pixels.
        QTest::newRow("video frame") << file(8, m_dir.filePath(QStringLiteral("v.webm"))) << QSize(1920, 1080) << true << 12.0;
        // An image file follows the rules for pasted pictures, with the margin of 6 and not the 12
        // of other files.
        QTest::newRow("image file, square") << file(9, m_dir.filePath(QStringLiteral("p.png"))) << QSize(300, 300) << true
                                            << 6.0;
        QTest::newRow("image file, large") << file(9, m_dir.filePath(QStringLiteral("p.png"))) << QSize(900, 900) << false
                                           << 0.0;
    }
    void cardLayout()
    {
        QFETCH(ClipboardItem, item);
        QFETCH(QSize, size);
        QFETCH(bool, fit);
        QFETCH(double, inset);
        const Renderer::CardThumbnailLayout layout = Renderer::cardThumbnailLayout(solid(size), QSizeF(184, 168), item);
        QCOMPARE(layout.displayMode == Renderer::DisplayMode::Fit, fit);
        QCOMPARE(layout.inset, inset);
    }

    // Whether only an icon is shown depends on the file type and the thumbnail together; whether
    // the clip can be played depends on the item alone. None of these files is written first, so
    // the type has to come from the name.
    void previewChoices_data()
    {
        QTest::addColumn<ClipboardItem>("item");
        QTest::addColumn<QImage>("thumbnail");
        QTest::addColumn<bool>("iconOnly");
        QTest::addColumn<bool>("interactive");
        QTest::newRow("PDF without thumbnail") << file(1, m_dir.filePath(QStringLiteral("a.pdf"))) << QImage() << false << false;
        // Without a thumbnail a ZIP is left with its icon while a PDF is not. Once a real picture
        // is there, as in the next row, the ZIP shows it.
        QTest::newRow("ZIP without thumbnail") << file(2, m_dir.filePath(QStringLiteral("a.zip"))) << QImage() << true << false;
        QTest::newRow("ZIP with a picture") << file(2, m_dir.filePath(QStringLiteral("a.zip"))) << solid(QSize(400, 200)) << false
                                            << false;
        QTest::newRow("video, icon") << file(3, m_dir.filePath(QStringLiteral("a.mkv"))) << solid(QSize(128, 128)) << true << true;
        QTest::newRow("video, frame") << file(3, m_dir.filePath(QStringLiteral("a.mkv"))) << solid(QSize(640, 360)) << false
                                      << true;
        QTest::newRow("song") << file(4, m_dir.filePath(QStringLiteral("a.mp3"))) << QImage() << true << true;
        QTest::newRow("pasted picture") << pasted(5) << QImage() << false << false;
    }
    void previewChoices()
    {
        QFETCH(ClipboardItem, item);
        QFETCH(QImage, thumbnail);
        QFETCH(bool, iconOnly);
        QFETCH(bool, interactive);
        QCOMPARE(Renderer::prefersIconOnlyFilePreview(item, thumbnail), iconOnly);
        // isPlayable takes no image, so both video rows give the same answer whatever their
        // thumbnail.
        QCOMPARE(Renderer::isPlayable(item), interactive);
    }

    // The key is the path, else the content type, else the name of the kind, followed by # and the
    // size rounded to whole pixels: 367.5 gives 368 and 256.4 gives 256. Requests that round alike
    // share one icon.
    void workspaceIconCacheKeys()
    {
        QCOMPARE(Renderer::workspaceIconCacheKey(file(1, QStringLiteral("/tmp/a b.pdf")), 367.5), QStringLiteral("/tmp/a b.pdf#368"));
        ClipboardItem typed = ofKind(ClipboardItem::Kind::Unknown);
        typed.contentUTI = QStringLiteral("public.json");
        QCOMPARE(Renderer::workspaceIconCacheKey(typed, 256.4), QStringLiteral("public.json#256"));
        QCOMPARE(Renderer::workspaceIconCacheKey(ofKind(ClipboardItem::Kind::Link), 256), QStringLiteral("link#256"));
        // Text has no type icon, so callers have to be ready for a null image.
        QVERIFY(Renderer::systemContentIcon(ofKind(ClipboardItem::Kind::Text), 256).isNull());
    }

    // Icons at 256 pixels or more: both the count and the bytes bound the cache.
    void workspaceIconCacheIsBounded()
    {
        // The earlier tests have left icons in the shared cache, and the count below would include
        // them.
        Renderer::clearWorkspaceIconsForTesting();
        // The path is part of the key, so 100 names make 100 entries although they share one type.
        // The files do not exist; the name is enough for an icon. If the count limit is raised to
        // 100 or more, this loop has to grow with it.
        for (int i = 0; i < 100; ++i)
            QVERIFY(!Renderer::systemContentIcon(file(i, QStringLiteral("/nowhere/%1.txt").arg(i)), 128).isNull());
        QCOMPARE(Renderer::workspaceIconCacheCount(), Renderer::workspaceIconCountLimit);
        Renderer::clearWorkspaceIconsForTesting();
        // Four bytes a pixel: 4 x 1500 x 1500 = 9,000,000 bytes for each icon.
        const qsizetype large = 4 * 1500 * 1500;
        for (int i = 0; i < 8; ++i)
            QVERIFY(!Renderer::systemContentIcon(file(i, QStringLiteral("/nowhere/%1.txt").arg(i)), 1500).isNull());
        // Whole-number division gives how many such icons fit in the byte limit. The loop has to
        // make at least that many, or the limit is never reached.
        QCOMPARE(Renderer::workspaceIconCacheCount(), Renderer::workspaceIconByteLimit / large);
    }

    // Icons and verdicts from several threads at once (run under the sanitizers).
    void iconCachesFromSeveralThreads()
    {
        Renderer::clearWorkspaceIconsForTesting();
        QList<QFuture<int>> runs;
        for (int t = 0; t < 4; ++t) {
            // t is captured by value because the loop changes it while the tasks run.
            runs.append(QtConcurrent::run([t] {
                int found = 0;
                for (int i = 0; i < 40; ++i) {
                    // Threads of equal parity ask for the same seven paths, so they meet on the
                    // same keys instead of each filling its own part of the cache.
                    const ClipboardItem item = file(i, QStringLiteral("/nowhere/%1.%2").arg(i % 7).arg(t % 2 ? "pdf" : "txt"));
                    const QImage icon = Renderer::systemContentIcon(item, 300 + (i % 3));
                    // The tasks only count, and the comparison is made on the test's own thread
                    // after result() has waited for them. Each of the 40 icons has to be
                    // recognised as its type's icon.
                    found += Renderer::looksLikeSystemIcon(item, icon) ? 1 : 0;
                }
                return found;
            }));
        }
        for (QFuture<int>& run : runs)
            QCOMPARE(run.result(), 40);
    }

    // A large photo comes out at the render size; a square icon-sized result from the helper
    // falls through to the stored thumbnail; an unknown file gets its type icon.
    void realRenders()
    {
        // The helper and the preview cache are declared before the renderer that is given them, so
        // they are destroyed after it.
        FakeFileThumbnailRenderer files;
        ClipboardCardPreviewCache previews;
        Renderer renderer(previews, &files);
        const ClipboardCardMetrics metrics = ClipboardCardMetrics::standard();

        QImage photo(4000, 3000, QImage::Format_RGB32);
        photo.fill(Qt::darkCyan);
        const QString photoPath = m_dir.filePath(QStringLiteral("photo.png"));
        QVERIFY(photo.save(photoPath));
        const QImage fitted = waitFor(renderer.resolveHighQuality(file(1, photoPath), metrics));
        // The longer side comes down to 184 x 2 = 368 and the other follows at 3 to 4: 368 x 3 / 4
        // = 276.
        QCOMPARE(fitted.size(), QSize(368, 276));

        const QString pdfPath = writeFile(QStringLiteral("icon.pdf"), "%PDF-1.4");
        // A 128-pixel square looks like an icon for a file, so the renderer passes it over
        // although the helper did answer.
        files.setImage(pdfPath, solid(QSize(128, 128)));
        ClipboardItem pdf = file(2, pdfPath);
        const QImage stored = solid(QSize(300, 380), Qt::darkRed);
        previews.storeDecodedThumbnail(stored, pdf.id);
        // The same cache key shows that the stored thumbnail itself came back, neither redrawn nor
        // scaled.
        QCOMPARE(waitFor(renderer.resolveHighQuality(pdf, metrics)).cacheKey(), stored.cacheKey());

        const QString unknownPath = writeFile(QStringLiteral("data.qqqzz"), QByteArray(64, '\x01'));
        const ClipboardItem unknown = file(3, unknownPath);
        const QImage icon = waitFor(renderer.resolveHighQuality(unknown, metrics));
        QVERIFY(!icon.isNull());
        // Equal keys mean that the render and this direct request share one icon from the
        // type-icon cache, filed under the path and 368.
        QCOMPARE(icon.cacheKey(), Renderer::systemContentIcon(unknown, 368).cacheKey());

        // Not a regular file: nothing is opened, the type icon stands.
        const QImage folder = waitFor(renderer.resolveHighQuality(file(4, m_dir.filePath(QStringLiteral("missing.png"))), metrics));
        QVERIFY(!folder.isNull());
        QVERIFY(Renderer::looksLikeSystemIcon(file(4, m_dir.filePath(QStringLiteral("missing.png"))), folder));
    }

    // A thumbnail a file manager left for the file is used while current; one written for an
    // older version of the file is not.
    void thumbnailCacheEntries()
    {
        ClipboardCardPreviewCache previews;
        // No helper and no service are given, so apart from the cache entry only the type icon is
        // left. The drawn thumbnail is oblong and the icon square, so the shape of the result
        // tells where it came from.
        Renderer renderer(previews);
        const QString path = writeFile(QStringLiteral("font.ttf"), QByteArray("not really a font"));
        const QByteArray uri = QUrl::fromLocalFile(path).toEncoded();
        // Under the freedesktop thumbnail convention an entry is named by the MD5 of the file's
        // encoded URI. Hashing the plain path would give a name that is never looked up.
        const QString name = QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex());
        QDir(m_cache.path()).mkpath(QStringLiteral("thumbnails/large"));
        const QString entry = m_cache.filePath(QStringLiteral("thumbnails/large/") + name + QStringLiteral(".png"));
        // Each call writes over the same entry, so only the recorded modification time differs
        // between the renders.
        const auto writeEntry = [&](const QString& mtime) {
            QImage thumbnail(400, 250, QImage::Format_RGB32);
            thumbnail.fill(Qt::darkMagenta);
            thumbnail.setText(QStringLiteral("Thumb::URI"), QString::fromLatin1(uri));
            thumbnail.setText(QStringLiteral("Thumb::MTime"), mtime);
            QVERIFY(thumbnail.save(entry, "PNG"));
        };
        const qint64 mtime = QFileInfo(path).lastModified().toSecsSinceEpoch();
        const ClipboardItem item = file(1, path);
        // Whole seconds, and seconds with a fraction as some thumbnailers write them.
        for (const QString& written : {QString::number(mtime), QString::number(mtime) + QStringLiteral(".034614")}) {
            writeEntry(written);
            const QImage current = waitFor(renderer.resolveHighQuality(item, ClipboardCardMetrics::standard()));
            // An oblong picture can only be the entry. The type icon would be square, so a
            // fraction that is not understood shows up here.
            QVERIFY2(!current.isNull() && !Renderer::isVisuallySquare(current.size()), qPrintable(written));
        }
        // 100 seconds older than the file. The renderer and the item are the same as before, so
        // the result also shows that an earlier picture is not handed out again once its entry is
        // out of date.
        writeEntry(QString::number(mtime - 100));
        const QImage stale = waitFor(renderer.resolveHighQuality(item, ClipboardCardMetrics::standard()));
        QVERIFY(Renderer::isVisuallySquare(stale.size()));
        QVERIFY(Renderer::looksLikeSystemIcon(item, stale));
    }

    // With no current cache entry, the desktop's thumbnailer service is asked; the entry it writes
    // is the card's picture. When it says no, the type icon stands.
    void theThumbnailerServiceFillsAMissingEntry()
    {
        // Stands in for the desktop service and does what a real one does: it writes a cache entry
        // for the renderer to find and answers only yes or no. The image itself never passes
        // through the call.
        struct Service final : ThumbnailerService {
            QString cacheRoot;
            bool writes = true;
            // Atomic because a request may come from a worker thread. The plain fields beside it
            // are read only after the render has finished.
            std::atomic<int> requests{0};
            QStringList lastTypes;
            int lastPixels = 0;
            bool makeThumbnail(const QUrl& uri, const QStringList& mimeTypes, int pixelSize, std::chrono::milliseconds,
                               const std::function<bool()>&) override
            {
                // Counted before the refusal, so requests that are turned down show in the total
                // too.
                ++requests;
                lastTypes = mimeTypes;
                lastPixels = pixelSize;
                if (!writes)
                    return false;
                // The name, the URI and the modification time have to match what the renderer
                // derives from the file. If one of them differs, the entry is missed or taken for
                // stale and the type icon appears.
                const QByteArray encoded = uri.toEncoded();
                QDir(cacheRoot).mkpath(QStringLiteral("thumbnails/large"));
                QImage thumbnail(256, 160, QImage::Format_RGB32);
                thumbnail.fill(Qt::darkGreen);
                thumbnail.setText(QStringLiteral("Thumb::URI"), QString::fromLatin1(encoded));
                thumbnail.setText(QStringLiteral("Thumb::MTime"),
                                  QString::number(QFileInfo(uri.toLocalFile()).lastModified().toSecsSinceEpoch()));
                return thumbnail.save(cacheRoot + QStringLiteral("/thumbnails/large/")
                                          + QString::fromLatin1(QCryptographicHash::hash(encoded, QCryptographicHash::Md5).toHex())
                                          + QStringLiteral(".png"),
                                      "PNG");
            }
            void shutDown() override { }
        };
        auto service = std::make_shared<Service>();
        service->cacheRoot = m_cache.path();
        ClipboardCardPreviewCache previews;
        Renderer renderer(previews, nullptr, service);

        // No other test uses this name, so no entry for it exists yet and the service has to be
        // asked.
        const QString fontPath = writeFile(QStringLiteral("made.ttf"), QByteArray("glyphs"));
        const ClipboardItem font = file(1, fontPath);
        const QImage made = waitFor(renderer.resolveHighQuality(font, ClipboardCardMetrics::standard()));
        QCOMPARE(service->requests.load(), 1);
        // The canonical name first, then the older names a service may know the type by.
        QCOMPARE(service->lastTypes.value(0), QStringLiteral("font/ttf"));
        QVERIFY(service->lastTypes.contains(QStringLiteral("application/x-font-ttf")));
        QVERIFY(service->lastPixels > 0);
        QVERIFY(!Renderer::looksLikeSystemIcon(font, made));
        // The cache's 256-pixel entry keeps its shape.
        QCOMPARE(double(made.width()) / made.height(), 1.6);

        // Changed between two renders, while no request is under way.
        service->writes = false;
        const ClipboardItem other = file(2, writeFile(QStringLiteral("refused.ttf"), QByteArray("glyphs")));
        const QImage icon = waitFor(renderer.resolveHighQuality(other, ClipboardCardMetrics::standard()));
        // One more request for the new file. A refusal is not followed by a second attempt.
        QCOMPARE(service->requests.load(), 2);
        QVERIFY(Renderer::looksLikeSystemIcon(other, icon));
    }

    // A render that is cancelled before its turn gives nothing and opens nothing more.
    void aCancelledRenderEndsWithNothing()
    {
        FakeFileThumbnailRenderer files;
        // Keeps the helper from answering, so the render is still unfinished when it is cancelled.
        files.setHoldAnswers(true);
        ClipboardCardPreviewCache previews;
        Renderer renderer(previews, &files);
        const QString pdfPath = writeFile(QStringLiteral("held.pdf"), "%PDF-1.4");
        files.setImage(pdfPath, solid(QSize(300, 400)));
        QFuture<QImage> render = renderer.resolveHighQuality(file(1, pdfPath), ClipboardCardMetrics::standard());
        // The cancel has to come before the release. In the other order the render could finish
        // first, and the test would prove nothing.
        render.cancel();
        files.releaseAll();
        QTRY_VERIFY(render.isFinished());
        // Asked of the future directly, because waitFor would turn a missing result and a null
        // image into the same value.
        QCOMPARE(render.resultCount(), 0);
    }
};

QTEST_MAIN(ClipboardCardImagesTest)
#include "tst_clipboard_cardimages.moc"
