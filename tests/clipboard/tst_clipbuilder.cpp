/*
 * Builds clips from hand-made clipboard contents and checks what the item builder makes of them.
 * The contents helper wraps type and data pairs in one fake pasteboard item, and build passes that
 * to the builder with a fixed time and a flag for content from another device. Together the tests
 * pin the order of choice: a local file first, then text, then a picture on a local copy, but the
 * picture before text on a remote one, with a clip of unknown kind as the last resort. Tests that
 * need real files write them into one temporary directory shared by the whole class, so their
 * names must not clash.
 */
#include "features/clipboard/ClipboardFileAccess.h"
#include "features/clipboard/capture/ClipboardItemBuilder.h"
#include "platform/PasteboardTypes.h"
#include "platform/fake/FakePasteboard.h"
#include "tst_clipboard_fixtures.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using ClipboardFixtures::pngClaiming;
using ClipboardFixtures::uriList;

namespace {
// A fixed moment in UTC lets createdAt be compared exactly, whatever the clock or time zone of the
// machine.
const QDateTime now(QDate(2026, 3, 1), QTime(8, 30), Qt::UTC);

// Encodes a plain picture in memory, so the tests need no image files of their own. The buffer
// writes into bytes, which is declared before it and so outlives it.
QByteArray image(int w, int h, const char* format = "PNG")
{
    QImage picture(w, h, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return bytes;
}

// Takes a list of pairs instead of a map because the order of the types matters: a clip of unknown
// kind is named after the first type that is no marker.
PasteboardContents contents(const QList<QPair<QString, QByteArray>>& typesAndData)
{
    PasteboardContents result;
    result.items = {FakePasteboard::item(typesAndData)};
    return result;
}

std::optional<ClipboardItem> build(const PasteboardContents& c, bool remote = false)
{
    return ClipboardItemBuilder::make(c, remote, now);
}

}

class ClipBuilderTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // The QFile closes when the function returns, so the bytes are flushed before the caller hands
    // the path to the builder.
    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
        return path;
    }

private slots:
    void text_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("preview");
        // Kinds travel through the table as int, which spares the enum a metatype declaration; the
        // test casts the result the same way.
        const int text = int(ClipboardItem::Kind::Text);
        const int link = int(ClipboardItem::Kind::Link);
        QTest::newRow("link with host") << "https://example.com/a?b=1" << link << "https://example.com/a?b=1"
                                        << "example.com"
                                        << "https://example.com/a?b=1";
        // Without a host there is nothing to name in the subtitle, so the fixed word stands in for
        // it.
        QTest::newRow("scheme without host") << "mailto:someone" << link << "mailto:someone"
                                             << "Link"
                                             << "mailto:someone";
        QTest::newRow("bare domain") << "example.com" << text << "example.com"
                                     << "11 characters"
                                     << "example.com";
        // Trimming comes before counting: 5 + 1 + 5 = 11, with the inner line break included. The
        // title is the first line only, while the preview keeps both.
        QTest::newRow("trimmed two lines") << "  hello\nworld  " << text << "hello"
                                           << "11 characters"
                                           << "hello\nworld";
        // Text that trims to nothing still gives a clip. Its title is empty, and its preview is an
        // empty string that is present, not a missing one.
        QTest::newRow("only spaces") << "    " << text << ""
                                     << "0 characters"
                                     << "";
        // The title is cut to 80 characters with the ellipsis included, hence 79 letters. The
        // count and the preview still come from all 100.
        QTest::newRow("long first line") << QString(100, QLatin1Char('a')) << text << QString(79, QLatin1Char('a')) + QChar(0x2026)
                                         << "100 characters" << QString(100, QLatin1Char('a'));
        // The part before the colon could pass for a URL scheme; the spaces are what keep this
        // from being a link.
        QTest::newRow("sentence with spaces is no link") << "note: buy milk" << text << "note: buy milk"
                                                         << "14 characters"
                                                         << "note: buy milk";
        // The first eight bytes are two code points that show as one character, so the count is 1
        // + a space + 2 letters = 4.
        QTest::newRow("emoji count as characters") << QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD ok") << text
                                                   << QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD ok") << "4 characters"
                                                   << QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD ok");
    }
    void text()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        QFETCH(QString, preview);
        const auto item = build(contents({{PasteboardTypes::utf8PlainText, text.toUtf8()}}));
        QVERIFY(item);
        QCOMPARE(int(item->kind), kind);
        QCOMPARE(item->title, title);
        // Wrapping the expected value in an optional makes a missing subtitle fail even in a row
        // that expects an empty string.
        QCOMPARE(item->subtitle, std::optional(subtitle));
        QCOMPARE(item->preview, std::optional(preview));
        QCOMPARE(item->contentUTI, std::optional(QString::fromLatin1(PasteboardTypes::utf8PlainText)));
        QCOMPARE(item->createdAt, now);
        QVERIFY(!item->pasteboardRepresentation && !item->sourceAppName);
    }

    void textIsClassifiedButLinksAreNot()
    {
        const auto code = build(contents({{PasteboardTypes::plainText, "def add(a, b):\n    return a + b"}}));
        QVERIFY(code);
        QCOMPARE(code->previewStyle, ClipboardItem::PreviewStyle::Code);
        QCOMPARE(code->detectedLanguage, std::optional(ClipboardCodeLanguage::Python));
        // The text is taken from the plain type, but the clip records the more specific type
        // offered beside it.
        const auto typed = build(contents({{"public.json", "{}"}, {PasteboardTypes::utf8PlainText, "{\"a\": 1}"}}));
        QCOMPARE(typed->contentUTI, std::optional(QStringLiteral("public.json")));
        // The address contains a Python keyword, yet links skip classification and so keep the
        // plain style and no language.
        const auto link = build(contents({{PasteboardTypes::utf8PlainText, "https://example.com/def"}}));
        QCOMPARE(link->previewStyle, ClipboardItem::PreviewStyle::PlainText);
        QVERIFY(!link->detectedLanguage);
    }

    void invalidUtf8BecomesReplacementCharacters()
    {
        // The literal is split because a hex escape takes in as many hex digits as follow, and c
        // and d are hex digits. The 7 bytes are two letters, two bytes that are never valid in
        // UTF-8, two more letters and the start of a sequence that is cut short.
        const auto item = build(contents({{PasteboardTypes::utf8PlainText, QByteArray("ab\xff\xfe"
                                                                                      "cd\xc3",
                                                                                      7)}}));
        QVERIFY(item);
        QCOMPARE(item->kind, ClipboardItem::Kind::Text);
        QVERIFY(item->preview->startsWith(QLatin1String("ab")));
        QVERIFY(item->preview->contains(QChar(QChar::ReplacementCharacter)));
    }

    void filesComeBeforeTextAndOnlyTheFirstCounts()
    {
        const QString first = file("report final.pdf", "%PDF-1.4\n");
        const QString second = file("b.txt", "b");
        // Offers two files and the first path as text as well. The text must not win, and the
        // second file must leave no trace in the clip.
        const auto item = build(contents({{PasteboardTypes::fileURL, uriList({first, second})},
                                          {PasteboardTypes::utf8PlainText, first.toUtf8()}}));
        QVERIFY(item);
        QCOMPARE(item->kind, ClipboardItem::Kind::File);
        QCOMPARE(item->title, QStringLiteral("report final.pdf"));
        QCOMPARE(item->fileURL, std::optional(QUrl::fromLocalFile(first)));
        // A PDF is recorded under its MIME type, while the JPEG further down is recorded under a
        // public.* name, so readers of contentUTI have to expect both forms.
        QCOMPARE(item->contentUTI, std::optional(QStringLiteral("application/pdf")));
        QVERIFY(item->subtitle && !item->subtitle->isEmpty());
        QVERIFY(item->fileBookmarkData);
        // The bookmark has to lead back to the same file, since it is stored for finding the file
        // again later.
        QCOMPARE(ClipboardFileAccess::resolveBookmark(*item->fileBookmarkData), std::optional(QUrl::fromLocalFile(first)));
        QCOMPARE(item->thumbnailUTI, std::optional(QStringLiteral("public.png")));
    }

    void imageFileGetsAScaledThumbnail()
    {
        // The longer side is brought down to 380 and the other follows: 3000 × 380 / 4000 = 285.
        // The thumbnail is PNG whatever the source was, while contentUTI keeps the source's type.
        const QString photo = file("photo.jpg", image(4000, 3000, "JPEG"));
        const auto item = build(contents({{PasteboardTypes::fileURL, uriList({photo})}}));
        QVERIFY(item && item->thumbnailData);
        QImage thumbnail;
        QVERIFY(thumbnail.loadFromData(*item->thumbnailData, "PNG"));
        QCOMPARE(thumbnail.size(), QSize(380, 285));
        QCOMPARE(item->contentUTI, std::optional(QStringLiteral("public.jpeg")));
    }

    void nonLocalURLsAreNoFiles()
    {
        // The file type here carries a web address. It is no local file, so the builder moves on
        // to the text, which makes a link.
        const auto item = build(contents({{PasteboardTypes::fileURL, "https://example.com/x.png\r\n"},
                                          {PasteboardTypes::utf8PlainText, "https://example.com/x.png"}}));
        QVERIFY(item);
        QCOMPARE(item->kind, ClipboardItem::Kind::Link);
    }

    void specialFilesAreNamedButNeverRead()
    {
        // Opening a FIFO for reading blocks until someone opens the other end, so the builder has
        // to check the file type before it opens anything. A regression would show up as a hang
        // here, not as a failed comparison.
        const QString fifo = m_dir.filePath("pipe.png");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QElapsedTimer timer;
        timer.start();
        const auto pipe = build(contents({{PasteboardTypes::fileURL, uriList({fifo})}}));
        QVERIFY(pipe);
        QCOMPARE(pipe->kind, ClipboardItem::Kind::File);
        QCOMPARE(pipe->title, QStringLiteral("pipe.png"));
        // This device never reports an end of file, so reading it whole would never finish. The
        // clip is made from the path alone.
        const auto device = build(contents({{PasteboardTypes::fileURL, uriList({"/dev/zero"})}}));
        QVERIFY(device);
        QCOMPARE(device->kind, ClipboardItem::Kind::File);
        // As remote content the picture stage looks into image files; a FIFO named .png is skipped.
        const auto remote = build(contents({{PasteboardTypes::remoteClipboardMarker, ""}, {PasteboardTypes::fileURL, uriList({fifo})}}), true);
        QVERIFY(!remote || remote->kind != ClipboardItem::Kind::Image);
        QVERIFY(!ClipboardFileAccess::readRegularFile(fifo, 1024));
        QVERIFY(!ClipboardFileAccess::readRegularFile("/dev/zero", 1024));
    }

    void aThousandFilesGiveOneClip()
    {
        QStringList paths;
        for (int i = 0; i < 1000; ++i)
            paths << m_dir.filePath(QStringLiteral("missing-%1.txt").arg(i));
        // Put in front after the loop, so it is the first of 1001 paths and the only one that
        // exists. The clip has to take its name from it, whatever follows.
        paths.prepend(file("first.txt", "1"));
        const auto item = build(contents({{PasteboardTypes::fileURL, uriList(paths)}}));
        QVERIFY(item);
        QCOMPARE(item->title, QStringLiteral("first.txt"));
    }

    void picturesAndIcons()
    {
        // Not square, so the rule for file-type icons below doesn't apply.
        const QByteArray png = image(640, 480);
        // Text wins over a picture on a local copy, the picture wins on a remote one.
        const auto local = build(contents({{PasteboardTypes::png, png}, {PasteboardTypes::utf8PlainText, "caption"}}));
        QCOMPARE(local->kind, ClipboardItem::Kind::Text);
        const auto remote = build(contents({{PasteboardTypes::png, png}, {PasteboardTypes::utf8PlainText, "caption"}}), true);
        QCOMPARE(remote->kind, ClipboardItem::Kind::Image);
        QCOMPARE(remote->title, QStringLiteral("Image"));
        QCOMPARE(remote->contentUTI, std::optional(QStringLiteral("public.png")));

        // A square 128-pixel picture is a file-type icon: the clip is named after the type.
        const auto icon = build(contents({{PasteboardTypes::png, image(128, 128)}}));
        QVERIFY(icon);
        QCOMPARE(icon->kind, ClipboardItem::Kind::Unknown);
        // The name is the last part of public.png with a capital letter.
        QCOMPARE(icon->title, QStringLiteral("Png"));

        // An image type outside the preferred list.
        const auto bmp = build(contents({{PasteboardTypes::bmp, image(300, 200, "BMP")}}));
        QCOMPARE(bmp->kind, ClipboardItem::Kind::Image);
        QCOMPARE(bmp->contentUTI, std::optional(QString::fromLatin1(PasteboardTypes::bmp)));
        QImage thumbnail;
        QVERIFY(thumbnail.loadFromData(*bmp->thumbnailData, "PNG"));
        QCOMPARE(thumbnail.size(), QSize(380, 253)); // small pictures are redrawn sharp, in proportion
    }

    void hugeClaimedPictureIsBounded()
    {
        QElapsedTimer timer;
        timer.start();
        // The data claims 50000 × 50000 pixels, about 10 GB at four bytes each. The clip still
        // counts as an image, but the claimed size has to be checked before decoding, which leaves
        // it without a thumbnail.
        const auto item = build(contents({{PasteboardTypes::png, pngClaiming(image(4, 4), 50000, 50000)}}));
        QVERIFY(item);
        QCOMPARE(item->kind, ClipboardItem::Kind::Image);
        QVERIFY(!item->thumbnailData); // never decoded
    }

    void unknownContentIsNamedAfterItsFirstRealType()
    {
        // The marker comes first and is passed over for the title and the content type, but the
        // preview lists both types in the order offered.
        const auto item = build(contents({{PasteboardTypes::concealedMarker, QByteArray()}, {"public.kalvor", "x"}}));
        QVERIFY(item);
        QCOMPARE(item->kind, ClipboardItem::Kind::Unknown);
        QCOMPARE(item->title, QStringLiteral("Kalvor"));
        QCOMPARE(item->subtitle, std::optional(QStringLiteral("Clipboard content")));
        QCOMPARE(item->preview, std::optional(QStringLiteral("org.nspasteboard.ConcealedType\npublic.kalvor")));
        QCOMPARE(item->contentUTI, std::optional(QStringLiteral("public.kalvor")));
        // A MIME type is used whole as the title, with a capital after each slash and hyphen,
        // where a public.* type gives only its last part.
        const auto mime = build(contents({{"application/x-kalvor-test", "1"}}));
        QCOMPARE(mime->title, QStringLiteral("Application/X-Kalvor-Test"));
        // Contents without any item give no clip at all, not an empty one of unknown kind.
        QVERIFY(!build(PasteboardContents{}));
    }

    void preferredTypes()
    {
        // The builder's own ranking decides, not the order of the offer: JSON is picked although
        // CSS comes first. Plain text alone gives no preference.
        QCOMPARE(ClipboardItemBuilder::preferredStringContentUTI({"public.css", "public.json"}), std::optional(QStringLiteral("public.json")));
        QVERIFY(!ClipboardItemBuilder::preferredStringContentUTI({"public.utf8-plain-text"}));
        // A CRLF must not leave a carriage return at the end of the title. The next line's E2 80
        // A8 is the Unicode line separator, which ends a line too.
        QCOMPARE(ClipboardItemBuilder::firstLine(QStringLiteral("a\r\nb"), 80), QStringLiteral("a"));
        QCOMPARE(ClipboardItemBuilder::firstLine(QString::fromUtf8("x\xE2\x80\xA8y"), 80), QStringLiteral("x"));
    }
};

QTEST_MAIN(ClipBuilderTest)
#include "tst_clipbuilder.moc"
