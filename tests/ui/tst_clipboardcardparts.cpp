/*
 * Tests the pieces a clipboard card is built from: the scrim and height of its footer, the grid
 * behind a thumbnail, the dust particles, and the equality that decides when a preview is rebuilt.
 * Two helpers make clips and pictures in memory, and table-driven tests feed them to the policies
 * and compare exact values. The last test goes from the plain value type to the model that holds
 * it, checking that the model's signal and revision follow the same equality.
 */
#include "features/clipboard/store/ClipboardCardFooterScrimPolicy.h"
#include "views/ClipboardCardMediaPreviewModel.h"
#include "views/ClipboardCardThumbnailBackdrop.h"
#include "views/DustParticle.h"

#include <QSignalSpy>
#include <QtTest>

// Lets a whole clip be a column of the footer table.
Q_DECLARE_METATYPE(ClipboardItem)

namespace {
// Makes a clip with a new id on each call. Path and content type stay unset when empty, which the
// rows about missing types rely on. The path is only text for the policy to read; no file is
// created.
ClipboardItem clip(ClipboardItem::Kind kind, const QString& file = {}, const QString& contentType = {})
{
    ClipboardItem item;
    item.id = QUuid::createUuid();
    item.kind = kind;
    item.title = QStringLiteral("clip");
    if (!file.isEmpty())
        item.fileURL = QUrl::fromLocalFile(QStringLiteral("/tmp/kalvor-card-parts/") + file);
    if (!contentType.isEmpty())
        item.contentUTI = contentType;
    return item;
}

// Each call creates separate image data with the same pixels. Two results therefore look alike but
// have different identities, which the preview equality test depends on.
QImage picture()
{
    QImage image(40, 30, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::gray);
    return image;
}
} // namespace

class ClipboardCardPartsTest : public QObject {
    Q_OBJECT
private slots:
    // Which scrim a footer lies on: text and clips without a picture the standard one, pictures
    // the enhanced one, files that are documents the document one. A document is known by its
    // type first, else by its extension in any case.
    void theFooterScrim_data()
    {
        QTest::addColumn<ClipboardItem>("item");
        QTest::addColumn<bool>("hasThumbnail");
        // The padding also serves as the name of the expected scrim: 18 is standard, 30 enhanced
        // and 38 document. The test derives the number of stops and the last opacity from it.
        QTest::addColumn<double>("topPadding");
        using Kind = ClipboardItem::Kind;
        QTest::newRow("text") << clip(Kind::Text) << false << 18.0;
        QTest::newRow("a link, even with a picture") << clip(Kind::Link) << true << 18.0;
        // Without a thumbnail the standard scrim applies whatever the kind; the PDF without its
        // picture shows the same for documents.
        QTest::newRow("a picture not made yet") << clip(Kind::Image) << false << 18.0;
        QTest::newRow("a picture") << clip(Kind::Image) << true << 30.0;
        QTest::newRow("a PDF") << clip(Kind::File, "Report.pdf") << true << 38.0;
        QTest::newRow("a PDF without its picture") << clip(Kind::File, "Report.pdf") << false << 18.0;
        // The .bin extension alone would not make this a document, so the result has to come from
        // the content type.
        QTest::newRow("plain text by type, whatever its name") << clip(Kind::File, "notes.bin", "text/plain") << true << 38.0;
        QTest::newRow("a spreadsheet by type") << clip(Kind::File, "sheet", "application/vnd.oasis.opendocument.spreadsheet") << true << 38.0;
        // A file with a thumbnail that is not a document is treated like a picture, as is the next
        // one, which has nothing to judge by.
        QTest::newRow("an archive") << clip(Kind::File, "bundle.zip") << true << 30.0;
        QTest::newRow("a file with neither type nor path") << clip(Kind::File) << true << 30.0;
    }
    void theFooterScrim()
    {
        QFETCH(ClipboardItem, item);
        QFETCH(bool, hasThumbnail);
        QFETCH(double, topPadding);
        using Policy = ClipboardCardFooterScrimPolicy;
        const bool document = Policy::usesDocumentLegibility(item, hasThumbnail);
        const bool enhanced = Policy::usesEnhancedLegibility(item, hasThumbnail);
        // The flags may both be false, giving the standard scrim, but not both true, since a
        // footer has one scrim.
        QVERIFY(!(document && enhanced));
        QCOMPARE(Policy::topPadding(enhanced, document), topPadding);
        // Both calls take enhanced first and document second. Two bools can be swapped without a
        // compiler error, so mind the order.
        const QList<QColor>& stops = Policy::gradientStops(enhanced, document);
        QCOMPARE(stops.first().alpha(), 0);
        // The standard gradient has three stops; the enhanced and document ones have four.
        QCOMPARE(stops.size(), topPadding == 18.0 ? 3 : 4);
        const double last = topPadding == 38.0 ? 0.94 : topPadding == 30.0 ? 0.9
                                                                           : 0.78;
        // Opacity is stored as a rounded integer, so it is compared within 0.001 instead of
        // exactly.
        QVERIFY(qAbs(stops.last().alphaF() - last) < 0.001);
    }

    // The twelve document extensions count in capitals too; others do not.
    void documentExtensionsAreComparedLowerCased()
    {
        const QStringList extensions = ClipboardCardFooterScrimPolicy::documentExtensions();
        // The loop takes its extensions from the policy itself, so this count is what notices an
        // entry being added or dropped.
        QCOMPARE(extensions.size(), 12);
        for (const QString& extension : extensions) {
            // Puts each extension in capitals, as in Deck.PDF, and names the failing one in the
            // message.
            QVERIFY2(ClipboardCardFooterScrimPolicy::isDocumentItem(clip(ClipboardItem::Kind::File, "Deck." + extension.toUpper())),
                     qPrintable(extension));
        }
        QVERIFY(!ClipboardCardFooterScrimPolicy::isDocumentItem(clip(ClipboardItem::Kind::File, "song.flac")));
        // A name without a dot has no extension and must not pass as a document.
        QVERIFY(!ClipboardCardFooterScrimPolicy::isDocumentItem(clip(ClipboardItem::Kind::File, "blob")));
    }

    // The footer's height is the sum of its rows: 120 with a file name and the document padding,
    // the height the strip gives it.
    void theFooterHeight()
    {
        using Policy = ClipboardCardFooterScrimPolicy;
        // The flags are file name, document, enhanced, the last two in the opposite order to
        // topPadding. Less its padding, 120 - 38 and 112 - 30 both leave 82, while 86 - 18 leaves
        // 68, so the file name's row adds 14.
        QCOMPARE(Policy::requiredOverlayHeight(true, true, false), 120.0);
        // Ties the fixed height in the metrics to the computed sum, so a changed row height fails
        // here until the metrics follow.
        QCOMPARE(ClipboardCardMetrics::standard().footerOverlayHeight, Policy::requiredOverlayHeight(true, true, false));
        QCOMPARE(Policy::requiredOverlayHeight(false, false, false), 86.0);
        QCOMPARE(Policy::requiredOverlayHeight(true, false, true), 112.0);
    }

    // The backdrop's grid: lines every 10 pt from 0 up to each side, none of a direction whose
    // length is negative.
    void theBackdropGrid_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QList<double>>("xs");
        QTest::addColumn<QList<double>>("ys");
        QTest::newRow("25 by 12") << QSizeF(25, 12) << QList<double>{0, 10, 20} << QList<double>{0, 10};
        // A line that falls exactly on the far side is included, so a width of 20 has three
        // vertical lines and not two.
        QTest::newRow("exactly 20 by 10") << QSizeF(20, 10) << QList<double>{0, 10, 20} << QList<double>{0, 10};
        // A length of zero still has the line at 0; only a negative length has none.
        QTest::newRow("nothing wide") << QSizeF(0, 5) << QList<double>{0} << QList<double>{0};
        QTest::newRow("negative") << QSizeF(-4, 5) << QList<double>{} << QList<double>{0};
    }
    void theBackdropGrid()
    {
        QFETCH(QSizeF, size);
        QFETCH(QList<double>, xs);
        QFETCH(QList<double>, ys);
        QList<double> vertical;
        QList<double> horizontal;
        for (const QLineF& line : ClipboardCardThumbnailBackdrop::gridLines(size)) {
            // A vertical line must run the full height and a horizontal one the full width. At
            // size 0 by 5 the horizontal line is a single point at 0, but it ends at y 0 and not
            // 5, so it falls to the second test as it should.
            if (line.x1() == line.x2() && line.y1() == 0 && line.y2() == size.height())
                vertical.append(line.x1());
            else if (line.y1() == line.y2() && line.x1() == 0 && line.x2() == size.width())
                horizontal.append(line.y1());
            else
                QFAIL("a line off the grid");
        }
        // The lists are compared in the order the lines came, so each direction also has to run
        // upwards from 0.
        QCOMPARE(vertical, xs);
        QCOMPARE(horizontal, ys);
    }

    // The 26 specks of a card's dust: a fixed pattern, new ids each time.
    void theDustParticles_data()
    {
        QTest::addColumn<int>("index");
        // The values are x, y, size, driftX and driftY, in that order.
        QTest::addColumn<QList<double>>("values");
        // The rows fit simple cycles of the index i: x is 37i and y is 53i, each modulo 100 and in
        // hundredths; size is 2 + i mod 4; driftX is -27 + 9(i mod 7); driftY is 10 + 5(i mod 6).
        // For i = 25 this gives 0.25, 0.25, 3, 9 and 15.
        QTest::newRow("0") << 0 << QList<double>{0, 0, 2, -27, 10};
        QTest::newRow("1") << 1 << QList<double>{0.37, 0.53, 3, -18, 15};
        QTest::newRow("2") << 2 << QList<double>{0.74, 0.06, 4, -9, 20};
        QTest::newRow("3") << 3 << QList<double>{0.11, 0.59, 5, 0, 25};
        // The index at which driftY starts again at 10 while driftX reaches its end at 27, which
        // tells the cycles of six and seven apart.
        QTest::newRow("6") << 6 << QList<double>{0.22, 0.18, 4, 27, 10};
        QTest::newRow("25") << 25 << QList<double>{0.25, 0.25, 3, 9, 15};
    }
    void theDustParticles()
    {
        QFETCH(int, index);
        QFETCH(QList<double>, values);
        const QList<DustParticle> first = DustParticle::makeParticles();
        const QList<DustParticle> second = DustParticle::makeParticles();
        QCOMPARE(first.size(), 26);
        const DustParticle& p = first.at(index);
        QCOMPARE((QList<double>{p.x, p.y, p.size, p.driftX, p.driftY}), values);
        // The same position in two runs has equal values but another id, so a particle cannot be
        // recognised across runs by its id.
        QVERIFY(p.id != second.at(index).id);
        // The rows look at six particles only; these bounds hold for the whole set.
        for (const DustParticle& each : first) {
            QVERIFY(each.x >= 0 && each.x <= 0.99 && each.y >= 0 && each.y <= 0.99);
            QVERIFY(each.size >= 2 && each.size <= 5);
            QVERIFY(each.driftX >= -27 && each.driftX <= 27 && each.driftY >= 10 && each.driftY <= 35);
        }
    }

    // What rebuilds a card's preview: the ten fields of its equality, pictures by identity.
    // Scrolling, the rest of the clip, the presentation's own picture and the source icon do not.
    void thePreviewEquality_data()
    {
        // The text selects a branch in the test below. A text without a branch, such as nothing,
        // leaves the two values equal, so a new row needs its own branch to test anything.
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("equal");
        QTest::newRow("nothing") << "" << true;
        QTest::newRow("scrolling") << "scrolling" << true;
        QTest::newRow("the clip's title") << "title" << true;
        QTest::newRow("the presentation's picture") << "thumbnail" << true;
        QTest::newRow("the source icon") << "source icon" << true;
        QTest::newRow("the shown picture, shared") << "same stable" << true;
        QTest::newRow("the metrics") << "metrics" << false;
        QTest::newRow("Reduce Motion") << "reduce motion" << false;
        QTest::newRow("the reveal") << "reveal" << false;
        QTest::newRow("the shown picture, same pixels") << "stable" << false;
        QTest::newRow("the outgoing picture") << "previous" << false;
        QTest::newRow("the clip") << "id" << false;
        QTest::newRow("the footer") << "footer" << false;
        QTest::newRow("the coloured code") << "code" << false;
        QTest::newRow("the accent") << "accent" << false;
        QTest::newRow("the generation") << "generation" << false;
    }
    void thePreviewEquality()
    {
        QFETCH(QString, change);
        QFETCH(bool, equal);
        ClipboardCardMediaPreviewValue base;
        base.presentation.item = clip(ClipboardItem::Kind::Image);
        base.presentation.thumbnail = picture();
        base.presentation.thumbnailGeneration = 1;
        // Shares the image data of the presentation's thumbnail, so both start with the same
        // identity.
        base.stableThumbnail = base.presentation.thumbnail;
        base.metrics = ClipboardCardMetrics::standard();
        // Copied after base is complete, so the two differ only by what the chosen branch changes.
        // Copied images still share their data.
        ClipboardCardMediaPreviewValue other = base;
        if (change == "scrolling")
            other.isScrolling = true;
        else if (change == "title")
            other.presentation.item.title = QStringLiteral("renamed");
        else if (change == "thumbnail")
            other.presentation.thumbnail = picture();
        else if (change == "source icon")
            other.presentation.sourceIcon = picture();
        else if (change == "same stable")
            other.stableThumbnail = QImage(base.stableThumbnail);
        else if (change == "metrics")
            other.metrics.cardWidth += 1;
        else if (change == "reduce motion")
            other.reduceMotion = true;
        else if (change == "reveal")
            other.revealProgress = 0.5;
        else if (change == "stable")
            other.stableThumbnail = base.stableThumbnail.copy();
        else if (change == "previous")
            other.previousThumbnail = picture();
        else if (change == "id")
            other.presentation.item.id = QUuid::createUuid();
        else if (change == "footer")
            other.presentation.footer.relativeTimeLabel = QStringLiteral("2m");
        else if (change == "code")
            other.presentation.highlightedCode = ClipboardHighlightedCode{QStringLiteral("let x = 1"), {}};
        else if (change == "accent")
            other.presentation.previewAccent = ClipboardPreviewAccent::Cyan;
        else if (change == "generation")
            other.presentation.thumbnailGeneration = 2;
        // The same stable case copies a QImage, which shares its data and keeps its identity,
        // while copy() duplicates the pixels under a new one. Comparing images with their own ==
        // would look at pixels and call both equal, failing the stable row.
        QCOMPARE(base == other, equal);

        // The model signals only for a change under that equality.
        ClipboardCardMediaPreviewModel model;
        // The first value is set before the spy is attached, so its own signal is not counted.
        model.setValue(base);
        QSignalSpy changes(&model, &ClipboardCardMediaPreviewModel::previewChanged);
        model.setValue(other);
        QCOMPARE(changes.size(), equal ? 0 : 1);
        // The first value accounts for revision 1. An equal second value must leave it there, and
        // a different one must raise it by exactly one.
        QCOMPARE(model.revision(), equal ? 1 : 2);
    }
};

// Unlike the guiless main, this one creates a GUI application object when the test is built with
// Qt's GUI module.
QTEST_MAIN(ClipboardCardPartsTest)
#include "tst_clipboardcardparts.moc"
