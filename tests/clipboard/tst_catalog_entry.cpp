// Catalog entries, payloads, the manifest's JSON, persistence changes and the payload cache.

#include "core/JsonCoding.h"
#include "features/clipboard/persistence/ClipboardCatalogEntry.h"
#include "features/clipboard/persistence/ClipboardHistoryManifest.h"
#include "features/clipboard/persistence/ClipboardHistoryManifestReader.h"
#include "features/clipboard/persistence/ClipboardPayloadCache.h"
#include "features/clipboard/persistence/ClipboardPersistenceChange.h"
#include "tst_clipboard_fixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace ClipboardFixtures;

namespace {

// An entry with every optional field present.
ClipboardItem fullItem()
{
    // The fixture already fills the five payload fields listed in
    // payloadJsonLeavesAbsentFieldsOut; the lines below set the rest. A field that splitting,
    // joining or the JSON form loses then shows up as an inequality with this item.
    ClipboardItem item = heavy(7);
    item.kind = ClipboardItem::Kind::File;
    item.title = QStringLiteral("report.pdf");
    item.subtitle = QStringLiteral("PDF document");
    item.preview = QStringLiteral("/home/someone/report.pdf");
    item.fileURL = QUrl::fromLocalFile(QStringLiteral("/home/someone/report.pdf"));
    // Raw bytes in memory. The JSON form carries them as base64 text, which is why the decoding
    // table refuses "***" for this key.
    item.fileBookmarkData = QByteArray("device=2049;inode=1234");
    item.contentUTI = QStringLiteral("com.adobe.pdf");
    item.previewStyle = ClipboardItem::PreviewStyle::Code;
    item.detectedLanguage = ClipboardCodeLanguage::Json;
    item.isPinned = true;
    return item;
}

// The nine keys an entry cannot do without, and no others. The decoding table changes one key of
// this object per row, so everything else has to stay valid. A new required key belongs here, in
// that table's "without" loop and in the key count of 9.
QJsonObject minimalEntryJson()
{
    return QJsonObject{
        {"id", "00000000-0000-4000-8000-00000000000A"},
        {"kind", "text"},
        {"title", "Clip"},
        {"previewStyle", "plainText"},
        {"createdAt", "2026-03-01T08:00:00Z"},
        {"isPinned", false},
        {"chunkIndex", 0},
        {"hasThumbnail", false},
        {"hasSourceIcon", false},
    };
}

// Counts units, not UTF-16 length: 600 copies of a four-unit emoji give a string of size 2400. A
// count of zero gives an empty string.
QString repeated(const QString& unit, int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += unit;
    return text;
}

} // namespace

// Follows a clip through its stored forms. An item is split into a light catalog entry and a
// payload and joined again; entries are written to JSON and read back, alone and inside a
// manifest. The manifest has two readers, the usual one and a fast one, and the tests hold both to
// one set of rules, so a change to either decoder has to be made in both.
class CatalogEntryTest : public QObject {
    Q_OBJECT

private slots:
    void searchPreviewKeepsTheFirst600Characters_data()
    {
        QTest::addColumn<QString>("preview");
        QTest::addColumn<QString>("expected");
        QTest::newRow("short") << QStringLiteral("hello") << QStringLiteral("hello");
        QTest::newRow("empty") << QString("") << QString("");
        // These two rows fix the edge of the cap: 600 characters pass whole, and one more loses
        // exactly the last.
        QTest::newRow("exactly 600") << repeated("a", 600) << repeated("a", 600);
        QTest::newRow("601 cut to 600") << repeated("a", 601) << repeated("a", 600);
        // A thumbs-up with a skin tone is two code points and four UTF-16 units, one character.
        const QString thumb = QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD");
        // 600 of these are 2400 UTF-16 units and still pass whole, so the cap cannot be taken from
        // the string's size(). A cut at unit 600 would leave only 150 of them.
        QTest::newRow("600 emoji with modifiers kept") << repeated(thumb, 600) << repeated(thumb, 600);
        QTest::newRow("601 emoji cut between characters") << repeated(thumb, 601) << repeated(thumb, 600);
        // "e" plus a combining accent is one character.
        const QString accented = QStringLiteral("e\u0301");
        // 700 characters are 1400 units here, and the expected 600 are 1200. Cutting by code point
        // would keep just 300 letters with their accents.
        QTest::newRow("combining marks count once") << repeated(accented, 700) << repeated(accented, 600);
    }
    void searchPreviewKeepsTheFirst600Characters()
    {
        QFETCH(QString, preview);
        QFETCH(QString, expected);
        ClipboardItem item = text(1, preview);
        // The expected text is wrapped because searchPreview is optional: a preview that is
        // present has to give a value, while the reset one below has to give none.
        QCOMPARE(ClipboardCatalogEntry::make(item, 0).searchPreview, std::optional<QString>(expected));
        item.preview.reset();
        QCOMPARE(ClipboardCatalogEntry::make(item, 0).searchPreview, std::nullopt);
    }

    // The flags tell a reader of the catalog whether the payload holds a picture, without loading
    // it. They come from whether the optional has a value, not from its size, so a check with
    // isEmpty() would fail here.
    void heavyFlagsFollowPresenceNotContent()
    {
        ClipboardItem item = text(1);
        item.thumbnailData = QByteArray(); // zero bytes still count as present
        item.sourceIconData.reset();
        ClipboardCatalogEntry entry = ClipboardCatalogEntry::make(item, 4);
        QVERIFY(entry.hasThumbnail);
        QVERIFY(!entry.hasSourceIcon);
        // The chunk index is the caller's number and is stored as given; the item has no part in
        // it.
        QCOMPARE(entry.chunkIndex, 4);

        item.thumbnailData.reset();
        item.thumbnailUTI = QStringLiteral("public.png"); // a type alone is no thumbnail
        QVERIFY(!ClipboardCatalogEntry::make(item, 0).hasThumbnail);
    }

    // Each row goes through make() and payload() and has to come back equal in every field that
    // item equality compares.
    void splitAndJoinGivesTheItemBack_data()
    {
        QTest::addColumn<ClipboardItem>("item");
        QTest::newRow("text") << text(1);
        QTest::newRow("every field") << fullItem();
        QTest::newRow("no heavy content") << bare(3);
        // 1800 characters, three times the cap. The entry holds only the first 600, so the item
        // comes back whole only if the payload's preview wins over the entry's.
        QTest::newRow("long preview") << text(4, repeated("xy", 900));
    }
    void splitAndJoinGivesTheItemBack()
    {
        QFETCH(ClipboardItem, item);
        // The chunk index says where the payload is kept and must not leak into the joined item,
        // so two different values have to give the same result.
        for (qint64 chunk : {0, 3}) {
            const ClipboardCatalogEntry entry = ClipboardCatalogEntry::make(item, chunk);
            QCOMPARE(entry.materializedItem(ClipboardCatalogEntry::payload(item)), item);
        }
    }

    // Shows what a list can draw from the catalog alone: the fields kept in the entry, the capped
    // preview, and no heavy content.
    void withoutPayloadTheItemIsLight()
    {
        ClipboardItem item = heavy(2);
        item.preview = repeated("z", 1000);
        const ClipboardItem light = ClipboardCatalogEntry::make(item, 0).materializedItem(std::nullopt);
        // The preview is plain ASCII, so here size() and the number of characters are the same.
        QCOMPARE(light.preview->size(), 600);
        // Heavy fields have to be absent, not present and empty; otherwise a light item would
        // claim a zero-byte thumbnail, which counts as present.
        QCOMPARE(light.thumbnailData, std::nullopt);
        QCOMPARE(light.thumbnailUTI, std::nullopt);
        QCOMPARE(light.sourceIconData, std::nullopt);
        QCOMPARE(light.pasteboardRepresentation, std::nullopt);
        QCOMPARE(light.title, item.title);

        // A payload without a preview falls back to the capped one and keeps its other fields.
        ClipboardItemPayload payload = ClipboardCatalogEntry::payload(item);
        payload.preview.reset();
        const ClipboardItem joined = ClipboardCatalogEntry::make(item, 0).materializedItem(payload);
        QCOMPARE(joined.preview->size(), 600);
        QCOMPARE(joined.thumbnailData, item.thumbnailData);
    }

    // The golden files pin the stored form. Renaming a key or changing how a date, an enum or the
    // layout is written fails here, before it makes existing histories unreadable.
    void entryJsonMatchesTheFileForm_data()
    {
        QTest::addColumn<ClipboardItem>("item");
        QTest::addColumn<qint64>("chunkIndex");
        QTest::addColumn<QString>("golden");
        QTest::newRow("every field") << fullItem() << qint64(2) << "entry-full.json";
        QTest::newRow("light text") << text(10, QStringLiteral("line one\nline two")) << qint64(0) << "entry-text.json";
    }
    void entryJsonMatchesTheFileForm()
    {
        QFETCH(ClipboardItem, item);
        QFETCH(qint64, chunkIndex);
        QFETCH(QString, golden);
        const ClipboardCatalogEntry entry = ClipboardCatalogEntry::make(item, chunkIndex);
        // The two directions are checked apart. Writing has to give the file's exact text, and
        // reading the file has to give the entry; a round trip alone would miss a mistake made the
        // same way on both sides.
        QCOMPARE(QString::fromUtf8(JsonCoding::serialize(entry.toJson())), QString::fromUtf8(readAll(testData(golden))));
        QCOMPARE(ClipboardCatalogEntry::fromJson(JsonCoding::parse(readAll(testData(golden))).value()), std::optional(entry));
    }

    void entryWithoutOptionalFieldsHasExactlyTheRequiredKeys()
    {
        ClipboardItem item = text(5);
        QStringList keys = ClipboardCatalogEntry::make(item, 0).toJson().keys();
        // QJsonObject returns its keys sorted, so the expected list is alphabetical. The item has
        // a preview, which adds searchPreview to the nine required keys.
        QCOMPARE(keys, (QStringList{"chunkIndex", "createdAt", "hasSourceIcon", "hasThumbnail", "id", "isPinned", "kind",
                                    "previewStyle", "searchPreview", "title"}));
        // An absent optional leaves its key out altogether instead of writing null.
        item.preview.reset();
        keys = ClipboardCatalogEntry::make(item, 0).toJson().keys();
        QVERIFY(!keys.contains("searchPreview"));
        QCOMPARE(keys.size(), 9);
    }

    // One changed key per row. Required keys must be there with the right type and a known value.
    // Optional ones may be missing or null, but a value of the wrong type still fails the entry.
    void entryDecodingIsStrictAboutRequiredKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value"); // Undefined: the key is removed
        QTest::addColumn<bool>("decodes");
        const QJsonValue removed(QJsonValue::Undefined);
        // One row for each required key, named after it, such as "without chunkIndex".
        for (const char* key : {"id", "kind", "title", "previewStyle", "createdAt", "isPinned", "chunkIndex", "hasThumbnail", "hasSourceIcon"})
            QTest::addRow("without %s", key) << QString(key) << removed << false;
        QTest::newRow("isPinned null") << "isPinned" << QJsonValue(QJsonValue::Null) << false;
        QTest::newRow("chunkIndex as text") << "chunkIndex" << QJsonValue("3") << false;
        // JSON numbers arrive as doubles, so a whole number has to be checked for; plain
        // conversion would quietly turn 1.5 into an index.
        QTest::newRow("chunkIndex fraction") << "chunkIndex" << QJsonValue(1.5) << false;
        QTest::newRow("hasThumbnail as number") << "hasThumbnail" << QJsonValue(1) << false;
        QTest::newRow("kind in other case") << "kind" << QJsonValue("Text") << false;
        QTest::newRow("unknown kind") << "kind" << QJsonValue("video") << false;
        QTest::newRow("unknown style") << "previewStyle" << QJsonValue("rich") << false;
        QTest::newRow("unknown language") << "detectedLanguage" << QJsonValue("rust") << false;
        QTest::newRow("malformed id") << "id" << QJsonValue("not-a-uuid") << false;
        // QUuid's own parser takes the braced form, so refusing it needs a check beyond that
        // parser.
        QTest::newRow("id with braces") << "id" << QJsonValue("{00000000-0000-4000-8000-00000000000A}") << false;
        // Without a zone the text names no fixed moment, and Qt would read it as local time,
        // giving a different instant on each machine.
        QTest::newRow("date without zone") << "createdAt" << QJsonValue("2026-03-01T08:00:00") << false;
        QTest::newRow("bookmark not base64") << "fileBookmarkData" << QJsonValue("***") << false;
        QTest::newRow("subtitle wrong type") << "subtitle" << QJsonValue(12) << false;
        // Null in an optional field reads as absent, unlike isPinned above, where null fails
        // because the key is required.
        QTest::newRow("subtitle null") << "subtitle" << QJsonValue(QJsonValue::Null) << true;
        QTest::newRow("language null") << "detectedLanguage" << QJsonValue(QJsonValue::Null) << true;
        QTest::newRow("lower-case id") << "id" << QJsonValue("00000000-0000-4000-8000-00000000000a") << true;
        QTest::newRow("unknown key ignored") << "futureField" << QJsonValue(QJsonArray{1, 2}) << true;
        // 10:00 at +02:00 is 08:00 UTC, the same instant as the minimal entry's date, so the
        // shared createdAt check below holds for this row too.
        QTest::newRow("date with offset") << "createdAt" << QJsonValue("2026-03-01T10:00:00+02:00") << true;
    }
    void entryDecodingIsStrictAboutRequiredKeys()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(bool, decodes);
        QJsonObject json = minimalEntryJson();
        if (value.isUndefined())
            json.remove(key);
        else
            json.insert(key, value);
        QString error;
        const std::optional<ClipboardCatalogEntry> entry = ClipboardCatalogEntry::fromJson(json, &error);
        // QCOMPARE leaves the function when it fails, so past this line entry has a value exactly
        // when decodes is true. The dereferences below rely on that.
        QCOMPARE(entry.has_value(), decodes);
        // The message has to name the offending key, so that a history that will not load can be
        // traced to its field.
        if (!decodes)
            QVERIFY2(error.contains(key), qPrintable(error));
        else
            QCOMPARE(entry->createdAt, at(0));

        // The fast manifest reader follows the same rules.
        const QJsonObject manifest{{"version", 3}, {"chunkSize", 250}, {"entries", QJsonArray{json}}};
        // The same object is wrapped in an otherwise valid manifest, so the entry alone decides
        // the outcome. For these rows the fast reader may not step aside: it has to accept what
        // the entry decoder accepts, including the date with an offset. toJson() indents by
        // default, so it also has to cope with white space.
        const auto fast = ClipboardHistoryManifestReader::read(QJsonDocument(manifest).toJson());
        QCOMPARE(fast.has_value(), decodes);
        if (fast)
            QCOMPARE(fast->entries, QList<ClipboardCatalogEntry>{*entry});
    }

    void manifestJsonMatchesTheFileForm()
    {
        ClipboardHistoryManifest manifest;
        // Version and chunk size keep their defaults, so the golden file pins those as well, along
        // with the order of the entries.
        manifest.entries = {ClipboardCatalogEntry::make(text(1), 0), ClipboardCatalogEntry::make(fullItem(), 1)};
        const QByteArray golden = readAll(testData("manifest-two-entries.json"));
        QCOMPARE(QString::fromUtf8(manifest.serialize()), QString::fromUtf8(golden));
        QCOMPARE(ClipboardHistoryManifest::parse(golden), std::optional(manifest));
        // Written keys come out sorted.
        const QByteArray bytes = manifest.serialize();
        QVERIFY(bytes.indexOf("\"chunkSize\"") < bytes.indexOf("\"entries\""));
        // The last occurrence is taken because the manifest's own "version" key comes after the
        // whole entry list.
        QVERIFY(bytes.indexOf("\"entries\"") < bytes.lastIndexOf("\"version\""));
    }

    // The three top-level keys are required, unknown ones are ignored, and the entries load all
    // together or not at all.
    void manifestDecoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("decodes");
        const QByteArray entry = QJsonDocument(minimalEntryJson()).toJson(QJsonDocument::Compact);
        // Neither number has to be the current one. The values in the file are kept, which the
        // chunk size check for version 2 below confirms.
        QTest::newRow("other version and chunk size") << "{\"version\":2,\"chunkSize\":100,\"entries\":[" + entry + "]}" << true;
        QTest::newRow("empty entries") << QByteArray("{\"version\":3,\"chunkSize\":250,\"entries\":[]}") << true;
        QTest::newRow("unknown key") << QByteArray("{\"version\":3,\"chunkSize\":250,\"entries\":[],\"x\":1}") << true;
        QTest::newRow("without chunkSize") << QByteArray("{\"version\":3,\"entries\":[]}") << false;
        QTest::newRow("without version") << QByteArray("{\"chunkSize\":250,\"entries\":[]}") << false;
        QTest::newRow("without entries") << QByteArray("{\"version\":3,\"chunkSize\":250}") << false;
        QTest::newRow("entries not a list") << QByteArray("{\"version\":3,\"chunkSize\":250,\"entries\":{}}") << false;
        // The first entry is good and still does not survive: dropping only the bad one would lose
        // a clip without anyone noticing.
        QTest::newRow("one bad entry fails all") << "{\"version\":3,\"chunkSize\":250,\"entries\":[" + entry + ",{\"id\":1}]}" << false;
        QTest::newRow("a list") << QByteArray("[]") << false;
        QTest::newRow("empty") << QByteArray("") << false;
        QTest::newRow("truncated") << QByteArray("{\"version\":3,\"chunkSize\":250,\"entries\":[") << false;
    }
    void manifestDecoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, decodes);
        const std::optional<ClipboardHistoryManifest> manifest = ClipboardHistoryManifest::parse(bytes);
        QCOMPARE(manifest.has_value(), decodes);
        if (manifest && manifest->version == 2)
            QCOMPARE(manifest->chunkSize, 100);
        // Comparing the optionals covers both outcomes. The fast reader has to give the same
        // manifest, or nothing where the usual reading gives nothing.
        QCOMPARE(ClipboardHistoryManifestReader::read(bytes), manifest);
    }

    void fastReaderAgreesOrStepsAside_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << QStringLiteral("hello");
        // QStringLiteral takes its length at compile time, so the text goes on after the embedded
        // nul.
        QTest::newRow("escapes") << QStringLiteral("quote \" backslash \\ tab\t nul\u0000 line\nbreak");
        QTest::newRow("non-latin") << QStringLiteral("\u00e9\u4e2d\U0001F600 \u2028");
        // Half a surrogate pair has no valid UTF-8 form, so writing may change the text. The test
        // therefore compares readings of the written bytes with each other, not with the original
        // manifest.
        QTest::newRow("lone surrogate") << QStringLiteral("lone \xD800 end");
    }
    void fastReaderAgreesOrStepsAside()
    {
        QFETCH(QString, text);
        ClipboardHistoryManifest manifest;
        // The qualified name is needed because the fetched string called text hides the fixture
        // function.
        ClipboardItem item = ClipboardFixtures::text(1, text);
        item.title = text;
        manifest.entries = {ClipboardCatalogEntry::make(item, 0)};
        const QByteArray bytes = manifest.serialize();
        const auto canonical = ClipboardHistoryManifest::fromJson(JsonCoding::parse(bytes).value());
        QVERIFY(canonical);
        // The fast reader either reads exactly the same or leaves the file to the usual reading.
        const auto fast = ClipboardHistoryManifestReader::read(bytes);
        if (fast)
            QCOMPARE(*fast, *canonical);
        // Whichever reader took the bytes, parse() has to end with the canonical result. Stepping
        // aside may cost time but never changes the content.
        QCOMPARE(ClipboardHistoryManifest::parse(bytes), canonical);
        // Invalid UTF-8 is never taken by the fast reader.
        QVERIFY(!ClipboardHistoryManifestReader::read(QByteArray(bytes).replace("hello", "he\xffllo")) || !bytes.contains("hello"));
    }

    void payloadJsonLeavesAbsentFieldsOut()
    {
        const ClipboardItemPayload full = ClipboardCatalogEntry::payload(heavy(3));
        QCOMPARE(full.toJson().keys(),
                 (QStringList{"pasteboardRepresentation", "preview", "sourceIconData", "thumbnailData", "thumbnailUTI"}));
        QCOMPARE(ClipboardItemPayload::fromJson(full.toJson()), std::optional(full));
        QVERIFY(ClipboardItemPayload{}.toJson().isEmpty());
        // Every payload field may be missing, but one that is present with the wrong type fails
        // the payload.
        QVERIFY(!ClipboardItemPayload::fromJson(QJsonObject{{"thumbnailData", 5}}));
    }

    void changesCompareByCaseAndPayload()
    {
        using Change = ClipboardPersistenceChange;
        const ClipboardItem a = text(1);
        // Two items built separately from the same number compare equal, so changes are compared
        // by content.
        QCOMPARE(Change::prepend(a), Change::prepend(text(1)));
        // The same item under another operation is a different change.
        QVERIFY(Change::prepend(a) != Change::upsertItem(a));
        // The order of the ids is part of the change.
        QVERIFY(Change::trimItems({idFor(1), idFor(2)}) != Change::trimItems({idFor(2), idFor(1)}));
        QCOMPARE(Change::replaceManifest({}), Change::replaceManifest({}));
        QCOMPARE(Change::removeItem(idFor(3)).ids(), QList<QUuid>{idFor(3)});
    }
};

// Checks the cache against one model: a list from least to most recently used, where storing and
// reading both move a clip to the end and eviction takes from the front. The limits are 64 clips
// and a budget of bytes with a minimum number of clips. Ids, payloads, order and byte count have
// to stay in step through each operation.
class PayloadCacheTest : public QObject {
    Q_OBJECT

    static ClipboardItemPayload payloadNamed(int n) { return ClipboardCatalogEntry::payload(text(n)); }

private slots:
    void evictsTheLeastRecentlyUsedBeyond64()
    {
        ClipboardPayloadCache cache;
        for (int n = 1; n <= 65; ++n)
            cache.store(idFor(n), payloadNamed(n));
        QCOMPARE(cache.cacheCount(), 64);
        // 65 clips went in, so just the first is gone. Looking it up is a miss, which must not add
        // its id to the order; the size check at the end would show it.
        QCOMPARE(cache.payload(idFor(1)), std::nullopt);
        QCOMPARE(cache.payload(idFor(2)), std::optional(payloadNamed(2)));
        QCOMPARE(cache.accessOrder().size(), 64);
    }

    void readingProtectsAnEntry()
    {
        ClipboardPayloadCache cache;
        for (int n = 1; n <= 64; ++n)
            cache.store(idFor(n), payloadNamed(n));
        // This read is what the test is about: it moves clip 1 to the end and leaves clip 2 the
        // oldest, so the next store drops 2.
        QVERIFY(cache.payload(idFor(1)));
        cache.store(idFor(65), payloadNamed(65));
        QVERIFY(cache.payload(idFor(1)));
        QCOMPARE(cache.payload(idFor(2)), std::nullopt);
    }

    void storingAgainReplacesAndRefreshes()
    {
        ClipboardPayloadCache cache;
        cache.store(idFor(1), payloadNamed(1));
        cache.store(idFor(2), payloadNamed(2));
        // Storing a known id replaces its payload and moves it to the end. The count stays at 2,
        // and the order becomes 2, 1.
        cache.store(idFor(1), payloadNamed(9));
        QCOMPARE(cache.cacheCount(), 2);
        QCOMPARE(cache.accessOrder(), (QList<QUuid>{idFor(2), idFor(1)}));
        QCOMPARE(cache.payload(idFor(1)), std::optional(payloadNamed(9)));
    }

    void missesAndUnknownRemovalsChangeNothing()
    {
        ClipboardPayloadCache cache;
        cache.store(idFor(1), payloadNamed(1));
        cache.store(idFor(2), payloadNamed(2));
        // Taken before the miss and the unknown removal, so that either one touching the order is
        // noticed.
        const QList<QUuid> order = cache.accessOrder();
        QCOMPARE(cache.payload(idFor(3)), std::nullopt);
        cache.remove(idFor(3));
        QCOMPARE(cache.accessOrder(), order);
        cache.remove(idFor(1));
        QCOMPARE(cache.accessOrder(), QList<QUuid>{idFor(2)});
        cache.clear();
        QCOMPARE(cache.cacheCount(), 0);
        QVERIFY(cache.accessOrder().isEmpty());
    }

    void replaceAllKeepsTheLast64InOrder()
    {
        ClipboardPayloadCache cache;
        // A clip from before the replacement. It has to vanish even though it is no part of the
        // new list.
        cache.store(idFor(500), payloadNamed(500));
        QList<ClipboardItem> items;
        for (int n = 1; n <= 100; ++n)
            items.append(text(n));
        cache.replaceAll(items);
        QCOMPARE(cache.cacheCount(), 64);
        // Of 100 clips the last 64 stay, so the oldest left is 100 - 64 + 1 = 37, and 36 is the
        // newest one dropped.
        QCOMPARE(cache.accessOrder().first(), idFor(37));
        QCOMPARE(cache.accessOrder().last(), idFor(100));
        QCOMPARE(cache.payload(idFor(500)), std::nullopt);
        QCOMPARE(cache.payload(idFor(36)), std::nullopt);
    }

    // Replacing at once leaves what storing each clip in turn leaves: the same clips, payloads
    // and order, also when a clip comes twice (its last copy counts).
    void replaceAllMatchesStoringEachInTurn_data()
    {
        QTest::addColumn<QList<int>>("ids");
        const auto range = [](int from, int to) {
            QList<int> ids;
            for (int n = from; n <= to; ++n)
                ids.append(n);
            return ids;
        };
        QTest::newRow("empty") << QList<int>{};
        QTest::newRow("fewer than the capacity") << range(1, 10);
        QTest::newRow("a thousand") << range(1, 1000);
        // The last 64 positions hold only 61 different clips, 40 to 100, since 90, 95 and 99
        // repeat. Storing in turn keeps 37 to 100, so replaceAll has to count distinct clips, not
        // positions.
        QTest::newRow("repeats inside the last 64") << range(1, 100) + QList<int>{90, 95, 99};
        // Clip 3 was evicted long before it returns. It comes back as the newest and pushes out
        // 37, leaving 38 to 100 and then 3.
        QTest::newRow("a repeat of a clip before the last 64") << range(1, 100) + QList<int>{3};
        // 7 to 70 remain. Clip 7 has to carry the payload of its copy in the second run, not one
        // of the 200 before it.
        QTest::newRow("one clip many times") << QList<int>(200, 7) + range(1, 70);
    }
    void replaceAllMatchesStoringEachInTurn()
    {
        QFETCH(QList<int>, ids);
        QList<ClipboardItem> items;
        for (qsizetype i = 0; i < ids.size(); ++i) {
            // The payload is numbered by position and the id comes from the list, so the payload
            // tells which copy of a repeated clip was kept.
            ClipboardItem item = text(int(1000 + i)); // a payload of its own for every copy
            item.id = idFor(ids.at(i));
            items.append(item);
        }
        ClipboardPayloadCache inTurn;
        for (const ClipboardItem& item : items)
            inTurn.store(item);
        ClipboardPayloadCache replaced;
        replaced.store(idFor(5000), payloadNamed(5000));
        replaced.replaceAll(items);
        QCOMPARE(replaced.accessOrder(), inTurn.accessOrder());
        QCOMPARE(replaced.cacheCount(), inTurn.cacheCount());
        // Equal order is not enough: a replacement that kept an earlier copy of a repeated clip
        // would differ only in the payload.
        for (const QUuid& id : inTurn.accessOrder())
            QCOMPARE(replaced.peek(id), inTurn.peek(id));
        QCOMPARE(replaced.peek(idFor(5000)), std::nullopt);
    }

    // Pictures: beyond 64 MiB the oldest go, but never below the 24 a card preload reads at once.
    void bigPayloadsAreBoundByBytes_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("kibEach");
        QTest::addColumn<int>("kept");
        QTest::newRow("small texts: the count bounds") << 100 << 1 << 64;
        QTest::newRow("half-megabyte pictures fit 64") << 100 << 512 << 64;
        // 64 MiB / 2 MiB = 32, so a cache that fills the budget exactly is still within it.
        QTest::newRow("2 MiB screenshots: 32 in the budget") << 40 << 2048 << 32;
        // The budget alone would leave 16. The minimum wins, and 24 x 4 MiB = 96 MiB stay.
        QTest::newRow("4 MiB screenshots: the 24 of a preload") << 40 << 4096 << 24;
        // 80 MiB is over the budget, but ten clips are below the minimum, so nothing is evicted.
        QTest::newRow("fewer than the minimum all stay") << 10 << 8192 << 10;
    }
    void bigPayloadsAreBoundByBytes()
    {
        QFETCH(int, count);
        QFETCH(int, kibEach);
        QFETCH(int, kept);
        const auto picture = [kibEach](int n) {
            ClipboardItemPayload payload;
            payload.thumbnailData = QByteArray(qsizetype(kibEach) * 1024, char(n));
            return payload;
        };
        ClipboardPayloadCache cache;
        QList<ClipboardItem> items;
        for (int n = 1; n <= count; ++n) {
            cache.store(idFor(n), picture(n));
            ClipboardItem item = text(n);
            // Without its preview the item's payload weighs just the picture, like the one stored
            // above, so both caches meet the same limits.
            item.preview.reset();
            item.thumbnailData = picture(n).thumbnailData;
            items.append(item);
        }
        QCOMPARE(cache.cacheCount(), kept);
        QCOMPARE(cache.accessOrder().last(), idFor(count));
        // With 40 clips of 2 MiB and 32 kept, the oldest left is 40 - 32 + 1 = 9.
        QCOMPARE(cache.accessOrder().first(), idFor(count - kept + 1));
        // The byte count is exactly the size of the pictures; nothing is added per clip.
        QCOMPARE(cache.cachedBytes(), qint64(kept) * kibEach * 1024);

        // A history loaded at once keeps the same newest clips.
        ClipboardPayloadCache loaded;
        loaded.replaceAll(items);
        QCOMPARE(loaded.accessOrder(), cache.accessOrder());

        // Reading the oldest keeps it; the next store pushes out the one after it instead.
        if (kept < count) {
            // In the 2 MiB row this reads clip 9, so storing clip 41 drops 10 instead. The row
            // where nothing was evicted skips this part, as one more clip would not push any out.
            QVERIFY(cache.payload(idFor(count - kept + 1)));
            cache.store(idFor(count + 1), picture(count + 1));
            QCOMPARE(cache.cacheCount(), kept);
            QVERIFY(cache.peek(idFor(count - kept + 1)));
            QCOMPARE(cache.peek(idFor(count - kept + 2)), std::nullopt);
        }

        // The count follows replacements and removals to nothing.
        cache.store(idFor(count + 1), ClipboardItemPayload{});
        for (const QUuid& id : cache.accessOrder())
            cache.remove(id);
        QCOMPARE(cache.cachedBytes(), 0);
    }
};

// Written out because the program holds two test classes. Each runs in its own scope, and both run
// even if the first fails; or-ing the results keeps a failure of either in the exit status.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int status = 0;
    {
        CatalogEntryTest test;
        status |= QTest::qExec(&test, argc, argv);
    }
    {
        PayloadCacheTest test;
        status |= QTest::qExec(&test, argc, argv);
    }
    return status;
}

#include "tst_catalog_entry.moc"
