/*
 * Checks the clipboard record in four respects: its JSON form, its equality and hash, the code
 * languages tied to it, and the pasteboard snapshots it carries. The JSON tests start from a
 * minimal object, from which the decoder has to fill in defaults, or from a full item, which has
 * to survive encoding to text and back. The snapshot tests feed hand-built pasteboard contents to
 * the capture functions, or an item without a snapshot to makeFallback. Table-driven slots take
 * their rows from the function of the same name ending in _data.
 */
#include "features/clipboard/ClipboardCodeLanguage.h"
#include "features/clipboard/ClipboardItem.h"
#include "features/clipboard/ClipboardPasteboardRepresentation.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

// Lets a ClipboardItem be stored in a test table column, as fallbackSnapshot needs. The macro has
// to stand outside the namespaces and before the first such use.
Q_DECLARE_METATYPE(ClipboardItem)

namespace {
// Text that is not valid JSON, or not an object, gives an empty object and no error, so a typing
// mistake in a literal shows up as missing keys in the test that uses it.
QJsonObject parse(const char* json) { return QJsonDocument::fromJson(json).object(); }

// Four keys and nothing optional, so whatever else a decoded item holds comes from the decoder's
// defaults. The tests below change single keys of a fresh copy.
const char* minimal = R"({"id":"6F9619FF-8B86-D011-B42D-00CF4FC964FF","kind":"text","title":"hello",
                         "createdAt":"2026-03-01T08:30:00Z"})";

// Gives real PNG bytes whose pixel size is what the callers care about. The fill is needed because
// a new QImage has undefined pixels.
QByteArray pngOfSize(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Sets optional fields and values that a careless encoder would spoil: quotes, line breaks,
// non-ASCII letters, zero bytes and bytes that are not UTF-8. A field added to the record should
// get a value here that differs from its default, or the round trip cannot notice its loss.
ClipboardItem fullItem()
{
    ClipboardItem item;
    // A fresh id on each call, so two results of this function are unequal; tests compare copies
    // of one result.
    item.id = QUuid::createUuid();
    item.kind = ClipboardItem::Kind::Text;
    item.title = QStringLiteral("let x = 1");
    item.subtitle = QStringLiteral("9 characters");
    item.preview = QStringLiteral("let x = 1\nlet y = \"ü\"");
    // The space and the # have to be percent-encoded in the URL text, since a bare # would begin a
    // fragment and cut the path short.
    item.fileURL = QUrl::fromLocalFile(QStringLiteral("/tmp/a file#1.txt"));
    // The length is given because the bytes begin with a zero, where a plain C string would
    // already end.
    item.fileBookmarkData = QByteArray("\x00\x01\xff", 3);
    item.sourceAppName = QStringLiteral("Editor");
    item.sourceBundleIdentifier = QStringLiteral("org.example.Editor");
    item.sourceIconData = pngOfSize(4, 4);
    item.thumbnailData = pngOfSize(8, 3);
    item.thumbnailUTI = QStringLiteral("public.png");
    item.contentUTI = QStringLiteral("public.utf8-plain-text");
    item.previewStyle = ClipboardItem::PreviewStyle::Code;
    item.detectedLanguage = ClipboardCodeLanguage::Swift;
    item.pasteboardRepresentation = ClipboardPasteboardRepresentation{{
        {{{QStringLiteral("public.utf8-plain-text"), QByteArray("let x = 1")},
          {QStringLiteral("application/x-private"), QByteArray("\x00\x10\x80\xfe", 4)}}},
        {{{QStringLiteral("public.file-url"), QByteArray("file:///tmp/b")}}},
    }};
    // Whole seconds, as the JSON text of a date carries no fraction and would otherwise not decode
    // to an equal item.
    item.createdAt = QDateTime(QDate(2026, 3, 1), QTime(8, 30, 15), Qt::UTC);
    item.isPinned = true;
    return item;
}
}

class ClipItemTest : public QObject {
    Q_OBJECT
private slots:
    void minimalObjectDecodesWithDefaults()
    {
        QString error;
        const auto item = ClipboardItem::fromJson(parse(minimal), &error);
        QVERIFY2(item, qPrintable(error));
        // The JSON has the id in upper case and this literal in lower case; they compare equal
        // because a QUuid holds the value and not the spelling.
        QCOMPARE(item->id, QUuid(QStringLiteral("6f9619ff-8b86-d011-b42d-00cf4fc964ff")));
        QCOMPARE(item->kind, ClipboardItem::Kind::Text);
        QCOMPARE(item->title, QStringLiteral("hello"));
        QCOMPARE(item->previewStyle, ClipboardItem::PreviewStyle::PlainText);
        QCOMPARE(item->isPinned, false);
        QVERIFY(!item->subtitle && !item->preview && !item->fileURL && !item->detectedLanguage && !item->pasteboardRepresentation);
        QCOMPARE(item->createdAt, QDateTime(QDate(2026, 3, 1), QTime(8, 30), Qt::UTC));
    }

    // For a key that may be absent, null means the same as absent: the default or no value. A key
    // the decoder does not know is passed over instead of failing the record. A required key is
    // stricter, as the null title in the next table shows.
    void nullsAndUnknownKeysAreLenient()
    {
        QJsonObject object = parse(minimal);
        object.insert("previewStyle", QJsonValue::Null);
        object.insert("isPinned", QJsonValue::Null);
        object.insert("subtitle", QJsonValue::Null);
        object.insert("detectedLanguage", QJsonValue::Null);
        object.insert("somethingNew", 42);
        const auto item = ClipboardItem::fromJson(object);
        QVERIFY(item);
        QCOMPARE(item->previewStyle, ClipboardItem::PreviewStyle::PlainText);
        QVERIFY(!item->isPinned);
        QVERIFY(!item->subtitle);
    }

    // Each row spoils one key of the minimal object. One bad value is enough to refuse the record,
    // even in an optional field, so no half-decoded item comes out.
    void wrongFormsFailTheWholeRecord_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::newRow("previewStyle other text") << "previewStyle" << QJsonValue("Code");
        QTest::newRow("kind in other case") << "kind" << QJsonValue("Text");
        QTest::newRow("language outside the table") << "detectedLanguage" << QJsonValue("ruby");
        QTest::newRow("title null") << "title" << QJsonValue(QJsonValue::Null);
        // Undefined stands for a missing key here; the test removes the key instead of storing a
        // value.
        QTest::newRow("createdAt missing") << "createdAt" << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("createdAt not a date") << "createdAt" << QJsonValue("yesterday");
        QTest::newRow("id malformed") << "id" << QJsonValue("6F9619FF-8B86-D011-B42D");
        // QUuid itself accepts the form with braces, so the decoder has to check the spelling and
        // cannot leave it to the parser.
        QTest::newRow("id with braces") << "id" << QJsonValue("{6F9619FF-8B86-D011-B42D-00CF4FC964FF}");
        QTest::newRow("subtitle a number") << "subtitle" << QJsonValue(3);
        QTest::newRow("bytes not base64") << "thumbnailData" << QJsonValue("***");
        QTest::newRow("url empty") << "fileURL" << QJsonValue("");
        QTest::newRow("isPinned a string") << "isPinned" << QJsonValue("true");
        QTest::newRow("snapshot lacks typeIdentifier")
            << "pasteboardRepresentation"
            << QJsonValue(parse(R"({"items":[{"types":[{"data":"AA=="}]}]})"));
        // Inside a payload null does not mean absent: a type without its bytes fails the record,
        // unlike a null subtitle.
        QTest::newRow("snapshot payload with null data")
            << "pasteboardRepresentation"
            << QJsonValue(parse(R"({"items":[{"types":[{"typeIdentifier":"public.png","data":null}]}]})"));
        QTest::newRow("snapshot without items") << "pasteboardRepresentation" << QJsonValue(QJsonObject());
    }
    void wrongFormsFailTheWholeRecord()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QJsonObject object = parse(minimal);
        if (value.isUndefined())
            object.remove(key);
        else
            object.insert(key, value);
        QString error;
        QVERIFY(!ClipboardItem::fromJson(object, &error));
        // A refusal has to come with a reason, because callers print this text when decoding
        // fails.
        QVERIFY(!error.isEmpty());
    }

    void encodingOmitsAbsentFieldsAndKeepsDefaults()
    {
        const auto item = ClipboardItem::fromJson(parse(minimal));
        QVERIFY(item);
        const QJsonObject json = item->toJson();
        // QJsonObject returns its keys sorted, so the list is alphabetical. The defaults isPinned
        // and previewStyle are written out though the input lacked them, while absent optional
        // fields leave no key behind, not even a null.
        QCOMPARE(json.keys(), (QStringList{"createdAt", "id", "isPinned", "kind", "previewStyle", "title"}));
        QCOMPARE(json.value("isPinned"), QJsonValue(false));
        QCOMPARE(json.value("previewStyle"), QJsonValue("plainText"));
        QCOMPARE(json.value("createdAt"), QJsonValue("2026-03-01T08:30:00Z"));
    }

    void roundTripGivesAnEqualRecordInWholeSeconds()
    {
        ClipboardItem item = fullItem();
        const QJsonObject json = item.toJson();
        // Binary payloads travel as base64 text inside the snapshot.
        QCOMPARE(json["pasteboardRepresentation"]["items"][0]["types"][1]["data"].toString(), QStringLiteral("ABCA/g=="));
        // Goes through real JSON text and not just the object, so that escaping and the parser
        // take part in the round trip.
        const QByteArray text = QJsonDocument(json).toJson();
        QString error;
        auto decoded = ClipboardItem::fromJson(QJsonDocument::fromJson(text).object(), &error);
        QVERIFY2(decoded, qPrintable(error));
        QCOMPARE(*decoded, item);
        QCOMPARE(qHash(*decoded), qHash(item));

        // The time becomes 08:30:15.700 and is written as 08:30:15. The fraction is cut, not
        // rounded, since rounding would give 16 and the last comparison would fail.
        item.createdAt = item.createdAt.addMSecs(700);
        decoded = ClipboardItem::fromJson(item.toJson());
        QVERIFY(decoded);
        QVERIFY(!(*decoded == item));
        QCOMPARE(decoded->createdAt, item.createdAt.addMSecs(-700));
    }

    // A picture read back from its record holds its bytes in buffers of their own size: decoded in
    // place, each kept the text's buffer, over two and a half times the picture, for as long as
    // the clip stayed in memory.
    void bytesReadBackTakeNoMoreRoomThanTheyNeed()
    {
        ClipboardItem item = fullItem();
        QByteArray picture(1 << 20, Qt::Uninitialized);
        // A fixed pattern writes each of the uninitialised bytes, so the picture is the same in
        // every run. The bytes are no real image, and the record has to carry them without looking
        // inside.
        for (qsizetype i = 0; i < picture.size(); ++i)
            picture[i] = char(i * 7 + i / 251);
        item.thumbnailData = picture.left(300000);
        item.pasteboardRepresentation->items[0].types[1].data = picture;
        // The 1,048,576 bytes become 4 * 349,526 = 1,398,104 base64 characters, which take
        // 2,796,208 bytes as UTF-16 text, or 2.67 times the picture.
        const auto decoded = ClipboardItem::fromJson(QJsonDocument::fromJson(QJsonDocument(item.toJson()).toJson()).object());
        QVERIFY(decoded);
        QCOMPARE(*decoded, item);
        const QByteArray snapshotBytes = decoded->pasteboardRepresentation->items[0].types[1].data;
        // The local copy shares the decoded item's buffer, so this is the capacity of the bytes
        // held by the item. Spare room left over from decoding would make it larger than the size.
        QCOMPARE(snapshotBytes.capacity(), snapshotBytes.size());
        QCOMPARE(decoded->thumbnailData->capacity(), decoded->thumbnailData->size());
    }

    void everyFieldTakesPartInEquality()
    {
        const ClipboardItem item = fullItem();
        ClipboardItem pinned = item;
        pinned.isPinned = false;
        QVERIFY(!(pinned == item));
        // The line below flips the lowest bit of the last byte. Size and all earlier bytes stay
        // equal, so a comparison of lengths or of a prefix would miss it; copy-on-write keeps the
        // change out of item.
        ClipboardItem thumbnail = item;
        (*thumbnail.thumbnailData)[thumbnail.thumbnailData->size() - 1] ^= 1;
        QVERIFY(!(thumbnail == item));
        ClipboardItem snapshot = item;
        // The same two items in the other order make a different snapshot, because order carries
        // meaning on the pasteboard.
        snapshot.pasteboardRepresentation->items.swapItemsAt(0, 1);
        QVERIFY(!(snapshot == item));
        ClipboardItem copy = item;
        QCOMPARE(copy, item);
        // Equal items need equal hashes, or a QSet or QHash would fail to find an item by its
        // copy.
        QCOMPARE(qHash(copy), qHash(item));
    }

    // The raw value is the form stored in JSON, the label is for display, and the third column is
    // the name handed to the highlighter. They differ for xml, bash and unknown, so one cannot
    // stand in for another.
    void languageTable_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("engineName");
        QTest::newRow("swift") << "swift"
                               << "Swift"
                               << "swift";
        QTest::newRow("javascript") << "javascript"
                                    << "JavaScript"
                                    << "javascript";
        QTest::newRow("json") << "json"
                              << "JSON"
                              << "json";
        QTest::newRow("xml") << "xml"
                             << "HTML"
                             << "xml";
        QTest::newRow("bash") << "bash"
                              << "Shell"
                              << "bash";
        QTest::newRow("python") << "python"
                                << "Python"
                                << "python";
        QTest::newRow("css") << "css"
                             << "CSS"
                             << "css";
        QTest::newRow("sql") << "sql"
                             << "SQL"
                             << "sql";
        QTest::newRow("unknown") << "unknown"
                                 << "Code"
                                 << "plaintext";
    }
    void languageTable()
    {
        QFETCH(QString, raw);
        QFETCH(QString, label);
        QFETCH(QString, engineName);
        const auto language = ClipboardCodeLanguages::fromRawValue(raw);
        QVERIFY(language);
        QCOMPARE(ClipboardCodeLanguages::rawValue(*language), raw);
        QCOMPARE(ClipboardCodeLanguages::displayLabel(*language), label);
        QCOMPARE(ClipboardCodeLanguages::hljsName(*language), engineName);
        // Raw values are matched by exact case, in line with the refusal of a kind spelled Text in
        // the record.
        QVERIFY(!ClipboardCodeLanguages::fromRawValue(raw.toUpper()));
    }

    // Several identifiers contain more than one telling word. The language names have to be tried
    // before the general words script and source: public.python-script would otherwise end as
    // unknown, and so would public.swift-source. Case does not count here, unlike in raw values.
    void languageFromContentType_data()
    {
        QTest::addColumn<QString>("uti");
        QTest::addColumn<QString>("expected"); // raw value, empty for no language
        QTest::newRow("plain text") << "public.utf8-plain-text"
                                    << "";
        QTest::newRow("javascript") << "com.netscape.javascript-source"
                                    << "javascript";
        QTest::newRow("html") << "public.html"
                              << "xml";
        QTest::newRow("xml") << "public.xml"
                             << "xml";
        QTest::newRow("upper case json") << "PUBLIC.JSON"
                                         << "json";
        QTest::newRow("shell before script") << "public.shell-script"
                                             << "bash";
        QTest::newRow("python script") << "public.python-script"
                                       << "python";
        QTest::newRow("source code") << "public.source-code"
                                     << "unknown";
        QTest::newRow("script") << "public.script"
                                << "unknown";
        QTest::newRow("swift") << "public.swift-source"
                               << "swift";
        QTest::newRow("zsh") << "org.example.zsh"
                             << "bash";
    }
    void languageFromContentType()
    {
        QFETCH(QString, uti);
        QFETCH(QString, expected);
        const auto language = ClipboardCodeLanguages::fromContentUTI(uti);
        // No language becomes a null QString, which compares equal to the empty text in the table.
        // That keeps it apart from the language unknown, whose raw value is a text of its own.
        QCOMPARE(language ? ClipboardCodeLanguages::rawValue(*language) : QString(), expected);
        QVERIFY(!ClipboardCodeLanguages::fromContentUTI(std::nullopt));
    }

    // Shape and size both count. A difference of two pixels still passes as square, as in 33x31
    // and 1026x1024, but 300x300 is refused, so being square is not enough. An empty size is taken
    // for an icon too.
    void fileTypeIconTest_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("icon");
        QTest::newRow("32") << QSize(32, 32) << true;
        QTest::newRow("33x31") << QSize(33, 31) << true;
        QTest::newRow("1026x1024") << QSize(1026, 1024) << true;
        QTest::newRow("150 small square") << QSize(150, 150) << true;
        QTest::newRow("300 square") << QSize(300, 300) << false;
        QTest::newRow("512x300 not square") << QSize(512, 300) << false;
        QTest::newRow("0x0") << QSize(0, 0) << true;
    }
    void fileTypeIconTest()
    {
        QFETCH(QSize, size);
        QFETCH(bool, icon);
        QCOMPARE(ClipboardPasteboardRepresentation::isLikelyFileTypeIcon(size), icon);
    }

    // The first item goes in with four types and keeps two: the marker is dropped by its name and
    // the last type because it has no bytes. The middle item has nothing but a marker and
    // disappears whole, so the file URL moves from index 2 to index 1.
    void captureKeepsOrderAndDropsMarkersAndEmptyData()
    {
        PasteboardContents contents;
        PasteboardContents::Item first;
        first.types = {"com.apple.is-remote-clipboard", "public.utf8-plain-text", "public.html", "application/x-empty"};
        first.data = {{"com.apple.is-remote-clipboard", "1"}, {"public.utf8-plain-text", "hi"}, {"public.html", "<b>hi</b>"}, {"application/x-empty", ""}};
        PasteboardContents::Item onlyMarker;
        onlyMarker.types = {"org.nspasteboard.ConcealedType"};
        onlyMarker.data = {{"org.nspasteboard.ConcealedType", "x"}};
        PasteboardContents::Item second;
        second.types = {"public.file-url"};
        second.data = {{"public.file-url", "file:///tmp/b"}};
        contents.items = {first, onlyMarker, second};

        const auto snapshot = ClipboardPasteboardRepresentation::capture(contents);
        QVERIFY(snapshot);
        QCOMPARE(snapshot->items.size(), 2);
        QCOMPARE(snapshot->items[0].types.size(), 2);
        QCOMPARE(snapshot->items[0].types[0].typeIdentifier, QStringLiteral("public.utf8-plain-text"));
        QCOMPARE(snapshot->items[0].types[1].typeIdentifier, QStringLiteral("public.html"));
        QCOMPARE(snapshot->items[1].types[0].data, QByteArray("file:///tmp/b"));
        QVERIFY(snapshot->containsReadableString());

        PasteboardContents markersOnly;
        markersOnly.items = {onlyMarker};
        // When nothing is left after dropping, the result is no snapshot rather than an empty one,
        // and callers have to test for it.
        QVERIFY(!ClipboardPasteboardRepresentation::capture(markersOnly));
        QVERIFY(!ClipboardPasteboardRepresentation::capture(PasteboardContents{}));
    }

    void remoteStrippingAndMaterialising()
    {
        const QByteArray photo = pngOfSize(400, 300);
        const QByteArray icon = pngOfSize(32, 32);
        const ClipboardPasteboardRepresentation mixed{{
            {{{"public.file-url", "file:///tmp/p.png"}, {"public.png", photo}}},
            {{{"public.file-url", "file:///tmp/i.tiff"}, {"public.tiff", icon}}},
            {{{"public.file-url", "file:///tmp/only"}}},
        }};
        // A file URL is removed where a real picture stands beside it. The second item keeps its
        // URL because 32x32 looks like a file icon and not like the content, and the third because
        // the URL is all it has.
        const auto stripped = mixed.strippingRemoteImageFileURLPlaceholders();
        QCOMPARE(stripped.items.size(), 3);
        QCOMPARE(stripped.items[0].types.size(), 1);
        QCOMPARE(stripped.items[0].types[0].typeIdentifier, QStringLiteral("public.png"));
        QCOMPARE(stripped.items[1], mixed.items[1]);
        QCOMPARE(stripped.items[2], mixed.items[2]);

        PasteboardContents remote;
        PasteboardContents::Item item;
        item.types = {"public.png", "public.utf8-plain-text"};
        item.data = {{"public.png", photo}, {"public.utf8-plain-text", "caption"}};
        remote.items = {item};
        // The picture comes first in the input and second in the result: the text is placed before
        // it, so the order of the types is not kept here as it is by capture.
        const auto materialised = ClipboardPasteboardRepresentation::captureMaterializedForRemote(remote);
        QVERIFY(materialised);
        QCOMPARE(materialised->items.size(), 1);
        QCOMPARE(materialised->items[0].types.size(), 2);
        QCOMPARE(materialised->items[0].types[0].typeIdentifier, QStringLiteral("public.utf8-plain-text"));
        QCOMPARE(materialised->items[0].types[1].data, photo);
        QVERIFY(materialised->containsPasteableImageBitmap());
    }

    // Shows what stands in for a missing snapshot: the preview goes before the title, a picture is
    // used if it does not look like an icon, and a bare title is the last resort. Empty data in a
    // row means that no snapshot is expected.
    void fallbackSnapshot_data()
    {
        QTest::addColumn<ClipboardItem>("item");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("data"); // empty: no snapshot

        ClipboardItem text;
        text.title = "t";
        text.preview = "some text";
        QTest::newRow("preview") << text << "public.utf8-plain-text" << QByteArray("some text");

        ClipboardItem image;
        image.kind = ClipboardItem::Kind::Image;
        image.title = "Image";
        image.thumbnailData = pngOfSize(380, 200);
        QTest::newRow("real thumbnail") << image << "public.png" << *image.thumbnailData;

        ClipboardItem file;
        file.kind = ClipboardItem::Kind::File;
        file.title = "a.txt";
        file.fileURL = QUrl::fromLocalFile("/tmp/a.txt");
        // At 128x128 this is taken for the icon of the file type. Pasting the icon or the file's
        // name would not give the file, so the expected result is nothing.
        file.thumbnailData = pngOfSize(128, 128);
        QTest::newRow("file with icon thumbnail") << file << "" << QByteArray();

        ClipboardItem bare;
        bare.kind = ClipboardItem::Kind::Unknown;
        bare.title = "Title only";
        QTest::newRow("title") << bare << "public.utf8-plain-text" << QByteArray("Title only");
    }
    void fallbackSnapshot()
    {
        QFETCH(ClipboardItem, item);
        QFETCH(QString, type);
        QFETCH(QByteArray, data);
        const auto snapshot = ClipboardPasteboardRepresentation::makeFallback(item);
        if (data.isEmpty()) {
            QVERIFY(!snapshot);
            // Leaves before the checks below, which would read through an empty optional.
            return;
        }
        QVERIFY(snapshot);
        QCOMPARE(snapshot->items.size(), 1);
        QCOMPARE(snapshot->items[0].types, (QList<ClipboardPasteboardRepresentation::TypePayload>{{type, data}}));
    }
};

QTEST_MAIN(ClipItemTest)
#include "tst_clipitem.moc"
