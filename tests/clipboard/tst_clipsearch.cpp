// The clipboard search: the index (corpus, tokens, postings, prefix answers) and the filtered list
// the store builds from it.

#include "tst_clipstore_support.h"

#include "features/clipboard/store/ClipboardSearchIndex.h"

#include <QtTest>

using namespace ClipStoreFixtures;

namespace {

ClipboardCatalogEntry entryWith(int n, const QString& preview, ClipboardItem::Kind kind = ClipboardItem::Kind::Text)
{
    ClipboardItem item = text(n, preview);
    item.kind = kind;
    item.title = QStringLiteral("t%1").arg(n);
    return ClipboardCatalogEntry::make(item, 0);
}

// `count` filler entries whose texts share no word with the tests' queries.
QList<ClipboardCatalogEntry> filler(int count, int firstNumber = 1000)
{
    QList<ClipboardCatalogEntry> entries;
    for (int i = 0; i < count; ++i)
        entries.append(entryWith(firstNumber + i, QStringLiteral("zz filler %1").arg(i)));
    return entries;
}

QSet<QUuid> idSet(std::initializer_list<int> numbers)
{
    QSet<QUuid> result;
    for (int n : numbers)
        result.insert(idFor(n));
    return result;
}

} // namespace

class ClipSearchTest : public QObject {
    Q_OBJECT

private slots:
    void tokenizeSplitsOnEverythingButLettersAndDigits_data();
    void tokenizeSplitsOnEverythingButLettersAndDigits();
    void corpusJoinsTheSearchedTextsLowerCased();
    void filePathIsPostedWordByWord();
    void queryModeDependsOnCatalogSizeAndTokens_data();
    void queryModeDependsOnCatalogSizeAndTokens();
    void wholeWordWinsOverPrefix();
    void prefixUnionWhenNoWholeWord();
    void multipleTokensIntersect();
    void growingPastTheThresholdPostsEarlierEntries();
    void shrinkingAndGrowingAgainKeepsPostingsComplete();
    void removalDropsEmptiedKeys();
    void substringMatchesCanonicallyEquivalentForms();
    void textBeyond600CharactersIsNotFound();
    void scanShortcutsAgreeWithPlainSubstrings_data();
    void scanShortcutsAgreeWithPlainSubstrings();
    void slotsAreReusedWithoutLeftovers();

    void storeEmptyQueryListsPinnedFirstThenNewest();
    void storeKindLabelIsSearchable();
    void storeSpaceInQueryDependsOnHistorySize();
    void storeShortQueryFallsBackToSubstring();
    void storeSnapshotRebuildsOncePerRevisionAndQuery();
    void storeHiddenClipHasNoVisibleIndex();
    void storeOddQueriesStayConsistent_data();
    void storeOddQueriesStayConsistent();
};

void ClipSearchTest::tokenizeSplitsOnEverythingButLettersAndDigits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("tokens");
    QTest::newRow("punctuation") << QStringLiteral("foo.bar") << QStringList{"foo", "bar"};
    QTest::newRow("single letters dropped") << QStringLiteral("Q&A") << QStringList{};
    QTest::newRow("short words dropped") << QStringLiteral("x app") << QStringList{"app"};
    QTest::newRow("lower-cased, duplicates kept") << QStringLiteral("Hello HELLO") << QStringList{"hello", "hello"};
    QTest::newRow("digits and scripts") << QStringLiteral("Größe 2024 日本語") << QStringList{"größe", "2024", "日本語"};
    QTest::newRow("emoji separates") << QStringLiteral("ab😀cd") << QStringList{"ab", "cd"};
    QTest::newRow("decomposed accent stays in its word")
        << QStringLiteral("cafe\u0301 au") << QStringList{QStringLiteral("caf\u00e9"), "au"};
    QTest::newRow("separator splits") << QStringLiteral("one\u001Ftwo") << QStringList{"one", "two"};
}

void ClipSearchTest::tokenizeSplitsOnEverythingButLettersAndDigits()
{
    QFETCH(QString, text);
    QFETCH(QStringList, tokens);
    QCOMPARE(ClipboardSearchIndex::tokenize(text), tokens);
}

void ClipSearchTest::corpusJoinsTheSearchedTextsLowerCased()
{
    ClipboardItem item = file(1, QStringLiteral("/home/me/My%20Notes.TXT"));
    item.title = QStringLiteral("Notes");
    item.subtitle = QStringLiteral("Sub");
    item.preview = QStringLiteral("Preview");
    item.sourceAppName = QStringLiteral("Files");
    const QString corpus = ClipboardSearchIndex::makeCorpus(ClipboardCatalogEntry::make(item, 0));
    QCOMPARE(corpus.split(QChar(0x1F)),
        (QStringList{"notes", "preview", "sub", "/home/me/my%20notes.txt", "files", "file"}));

    // Absent parts are left out, not kept as empty texts.
    const QString bare = ClipboardSearchIndex::makeCorpus(entryWith(2, QString()));
    QCOMPARE(bare.split(QChar(0x1F)).size(), 3);
}

void ClipSearchTest::filePathIsPostedWordByWord()
{
    QList<ClipboardCatalogEntry> catalog = filler(130);
    catalog.append(ClipboardCatalogEntry::make(file(1, QStringLiteral("/Users/me/Documents/report-2024.pdf")), 0));
    ClipboardSearchIndex index;
    index.rebuild(catalog);
    for (const QString& token : {"users", "me", "documents", "report", "2024", "pdf"})
        QVERIFY2(index.posting(token).contains(idFor(1)), qPrintable(token));
}

void ClipSearchTest::queryModeDependsOnCatalogSizeAndTokens_data()
{
    QTest::addColumn<int>("catalogSize");
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("answeredFromPostings");
    QTest::newRow("127 entries scan") << 127 << "report" << false;
    QTest::newRow("128 entries use postings") << 128 << "report" << true;
    QTest::newRow("blank query") << 500 << " \n\t " << false;
    QTest::newRow("lone short token") << 500 << "ab" << false;
    QTest::newRow("two short tokens") << 500 << "ab cd" << true;
    QTest::newRow("three letters") << 500 << "abc" << true;
    QTest::newRow("no token") << 500 << "Q&A" << false;
    QTest::newRow("emoji only") << 500 << "😀" << false;
}

void ClipSearchTest::queryModeDependsOnCatalogSizeAndTokens()
{
    QFETCH(int, catalogSize);
    QFETCH(QString, query);
    QFETCH(bool, answeredFromPostings);
    ClipboardSearchIndex index;
    index.rebuild(filler(catalogSize));
    QCOMPARE(index.matchingIDs(query, catalogSize).has_value(), answeredFromPostings);
}

void ClipSearchTest::wholeWordWinsOverPrefix()
{
    QList<ClipboardCatalogEntry> catalog = filler(200);
    catalog.append(entryWith(1, QStringLiteral("the app store")));
    catalog.append(entryWith(2, QStringLiteral("an apple a day")));
    ClipboardSearchIndex index;
    index.rebuild(catalog);
    QCOMPARE(index.matchingIDs(QStringLiteral("app"), catalog.size()), idSet({1}));
}

void ClipSearchTest::prefixUnionWhenNoWholeWord()
{
    QList<ClipboardCatalogEntry> catalog = filler(200);
    catalog.append(entryWith(2, QStringLiteral("an apple a day")));
    catalog.append(entryWith(3, QStringLiteral("application form")));
    catalog.append(entryWith(4, QStringLiteral("snapp")));
    ClipboardSearchIndex index;
    index.rebuild(catalog);
    QCOMPARE(index.matchingIDs(QStringLiteral("app"), catalog.size()), idSet({2, 3}));
    QCOMPARE(index.matchingIDs(QStringLiteral("zzz"), catalog.size()), QSet<QUuid>());
}

void ClipSearchTest::multipleTokensIntersect()
{
    QList<ClipboardCatalogEntry> catalog = filler(200);
    catalog.append(entryWith(1, QStringLiteral("bar then foo")));
    catalog.append(entryWith(2, QStringLiteral("foobar")));
    catalog.append(entryWith(3, QStringLiteral("football barn")));
    catalog.append(entryWith(4, QStringLiteral("only foo")));
    ClipboardSearchIndex index;
    index.rebuild(catalog);
    QCOMPARE(index.matchingIDs(QStringLiteral("foo bar"), catalog.size()), idSet({1}));
    QCOMPARE(index.matchingIDs(QStringLiteral("foo.bar"), catalog.size()), idSet({1}));
    QCOMPARE(index.matchingIDs(QStringLiteral("foo nothing"), catalog.size()), QSet<QUuid>());
}

void ClipSearchTest::growingPastTheThresholdPostsEarlierEntries()
{
    // Entries indexed while the history was small must be found once postings answer queries.
    ClipboardSearchIndex index;
    QList<ClipboardCatalogEntry> catalog;
    catalog.append(entryWith(1, QStringLiteral("quarterly report")));
    index.upsert(catalog.last(), 1);
    for (int i = 0; i < 127; ++i) {
        catalog.append(entryWith(2000 + i, QStringLiteral("zz %1").arg(i)));
        index.upsert(catalog.last(), catalog.size());
    }
    QCOMPARE(catalog.size(), 128);
    QVERIFY(index.usesInvertedIndex());
    QCOMPARE(index.matchingIDs(QStringLiteral("quarterly"), catalog.size()), idSet({1}));
}

void ClipSearchTest::shrinkingAndGrowingAgainKeepsPostingsComplete()
{
    ClipboardSearchIndex index;
    QList<ClipboardCatalogEntry> catalog = filler(128);
    index.rebuild(catalog);
    // Down to 127 by removal (mode stays), then an update seen with 127 entries stops the
    // postings; entries changed meanwhile must still be found once they are used again.
    index.remove(catalog.takeLast().id);
    const ClipboardCatalogEntry changed = entryWith(1000, QStringLiteral("renamed treasure"));
    catalog[0] = changed;
    index.upsert(changed, catalog.size());
    QVERIFY(!index.usesInvertedIndex());
    QVERIFY(!index.matchingIDs(QStringLiteral("treasure"), 200).has_value()); // not kept: scan
    catalog.append(entryWith(1, QStringLiteral("new arrival")));
    index.upsert(catalog.last(), catalog.size());
    QCOMPARE(index.matchingIDs(QStringLiteral("treasure"), catalog.size()), idSet({1000}));
    QCOMPARE(index.matchingIDs(QStringLiteral("arrival"), catalog.size()), idSet({1}));
}

void ClipSearchTest::removalDropsEmptiedKeys()
{
    QList<ClipboardCatalogEntry> catalog = filler(130);
    catalog.append(entryWith(1, QStringLiteral("unique marmalade")));
    ClipboardSearchIndex index;
    index.rebuild(catalog);
    QVERIFY(!index.posting(QStringLiteral("marmalade")).isEmpty());
    index.remove(idFor(1));
    QVERIFY(index.posting(QStringLiteral("marmalade")).isEmpty());
    QCOMPARE(index.matchingIDs(QStringLiteral("marmalade"), catalog.size()), QSet<QUuid>());
    const qsizetype keys = index.postingKeyCount();
    index.remove(idFor(424242)); // never indexed
    QCOMPARE(index.postingKeyCount(), keys);
}

void ClipSearchTest::substringMatchesCanonicallyEquivalentForms()
{
    ClipboardSearchIndex index;
    index.upsert(entryWith(1, QStringLiteral("Caf\u00e9 Noir")), 1); // precomposed
    QVERIFY(index.matches(idFor(1), QStringLiteral("cafe\u0301"))); // decomposed query
    QVERIFY(index.matches(idFor(1), QStringLiteral("é noir")));
    QVERIFY(!index.matches(idFor(1), QString()));
    QVERIFY(!index.matches(idFor(2), QStringLiteral("caf")));
    // Parts are separated: no match across the title and the preview.
    QVERIFY(!index.matches(idFor(1), QStringLiteral("t1caf")));
}

void ClipSearchTest::textBeyond600CharactersIsNotFound()
{
    const QString preview = QString(600, QLatin1Char('a')) + QStringLiteral(" needle");
    ClipboardSearchIndex index;
    index.upsert(entryWith(1, preview), 1);
    QVERIFY(!index.matches(idFor(1), QStringLiteral("needle")));
}

void ClipSearchTest::scanShortcutsAgreeWithPlainSubstrings_data()
{
    QTest::addColumn<QString>("query");
    for (const char* query : {"r", "z", "7", "re", "er", "e ", " e", "ab", "9z", "é", "éa", "ca", "café", "rep", "report 20",
             "\u001f", "x", "qq", "2024", "ue"})
        QTest::newRow(query) << QString::fromUtf8(query);
}

void ClipSearchTest::scanShortcutsAgreeWithPlainSubstrings()
{
    // Letters, digits and pairs of them are answered from each entry's signature; everything must
    // agree with a plain substring test of the corpus.
    QFETCH(QString, query);
    ClipboardSearchIndex index;
    const QStringList texts{QStringLiteral("Report 2024 final"), QStringLiteral("café au lait"), QStringLiteral("zebra"),
        QStringLiteral("e"), QStringLiteral("x\u00e9a 9z"), QStringLiteral("queue"), QString(), QStringLiteral("A B C")};
    for (int n = 0; n < texts.size(); ++n)
        index.upsert(entryWith(n + 1, texts.at(n)), n + 1);
    const ClipboardSearchIndex::ScanQuery scan = ClipboardSearchIndex::prepareScan(query);
    for (int n = 0; n < texts.size(); ++n) {
        const QUuid id = idFor(n + 1);
        const bool expected = index.corpus(id).contains(ClipboardSearchIndex::normalizedQuery(query));
        QCOMPARE(index.matchesSlot(index.slotOf(id), scan), expected);
        QCOMPARE(index.matches(id, query), expected);
    }
}

void ClipSearchTest::slotsAreReusedWithoutLeftovers()
{
    ClipboardSearchIndex index;
    QList<ClipboardCatalogEntry> catalog = filler(130);
    index.rebuild(catalog);
    const qsizetype slotsBefore = index.slotCount();
    // A removed entry's slot is taken by the next one; nothing of the old entry is found there.
    index.remove(catalog.first().id);
    index.upsert(entryWith(1, QStringLiteral("fresh words")), catalog.size());
    QCOMPARE(index.slotCount(), slotsBefore);
    QVERIFY(!index.matches(idFor(1), QStringLiteral("filler")));
    QVERIFY(index.matches(idFor(1), QStringLiteral("fresh")));
    QCOMPARE(index.matchingIDs(QStringLiteral("fresh"), catalog.size()), idSet({1}));
    QVERIFY(!index.matchingIDs(QStringLiteral("filler 0"), catalog.size())->contains(idFor(1)));
    QCOMPARE(index.count(), 130);
}

// MARK: - The store's filtered list

void ClipSearchTest::storeEmptyQueryListsPinnedFirstThenNewest()
{
    StoreHarness h;
    ClipboardStore& store = h.build();
    for (int n = 1; n <= 4; ++n)
        store.add(text(n));
    store.togglePinned(text(2));
    QCOMPARE(ids(store.filteredItems()), (QList<QUuid>{idFor(2), idFor(4), idFor(3), idFor(1)}));
}

void ClipSearchTest::storeKindLabelIsSearchable()
{
    StoreHarness h;
    ClipboardStore& store = h.build();
    store.add(image(1));
    store.add(text(2, QStringLiteral("an image of a cat")));
    store.add(text(3, QStringLiteral("nothing here")));
    store.setSearchQuery(QStringLiteral("IMAGE"));
    QCOMPARE(ids(store.filteredItems()), (QList<QUuid>{idFor(2), idFor(1)}));
}

void ClipSearchTest::storeSpaceInQueryDependsOnHistorySize()
{
    for (const int size : {50, 500}) {
        StoreHarness h;
        QList<ClipboardItem> history;
        for (int i = 0; i < size - 4; ++i)
            history.append(text(1000 + i, QStringLiteral("zz %1").arg(i)));
        history.append(text(1, QStringLiteral("foo bar")));
        history.append(text(2, QStringLiteral("bar and foo")));
        history.append(text(3, QStringLiteral("food barrel")));
        history.append(text(4, QStringLiteral("fooled by a barista")));
        h.persistence.storeHistory(history);
        ClipboardStore& store = h.build();
        store.setSearchQuery(QStringLiteral("foo bar"));
        const QSet<QUuid> found = idSetOf(store.filteredItems());
        if (size == 50)
            QCOMPARE(found, idSet({1})); // "foo bar" literally, space included
        else
            QCOMPARE(found, idSet({1, 2})); // both whole words, in any order
        store.setSearchQuery(QStringLiteral("fool bari"));
        const QSet<QUuid> prefixes = idSetOf(store.filteredItems());
        QCOMPARE(prefixes, size == 50 ? QSet<QUuid>() : idSet({4})); // word beginnings
        store.setSearchQuery(QStringLiteral("foo "));
        const QSet<QUuid> trailing = idSetOf(store.filteredItems());
        if (size == 50)
            QCOMPARE(trailing, idSet({1})); // "foo " literally
        else
            QCOMPARE(trailing, idSet({1, 2})); // the whole word foo
    }
}

void ClipSearchTest::storeShortQueryFallsBackToSubstring()
{
    StoreHarness h;
    QList<ClipboardItem> history;
    for (int i = 0; i < 499; ++i)
        history.append(text(1000 + i, QStringLiteral("zz %1").arg(i)));
    history.append(text(1, QStringLiteral("xaby")));
    h.persistence.storeHistory(history);
    ClipboardStore& store = h.build();
    store.setSearchQuery(QStringLiteral("ab"));
    QCOMPARE(ids(store.filteredItems()), QList<QUuid>{idFor(1)});
}

void ClipSearchTest::storeSnapshotRebuildsOncePerRevisionAndQuery()
{
    StoreHarness h;
    ClipboardStore& store = h.build();
    store.add(text(1));
    store.filteredItems();
    const quint64 builds = store.filteredSnapshotBuildCount();
    store.filteredItems();
    store.visibleIndex(idFor(1));
    QCOMPARE(store.filteredSnapshotBuildCount(), builds);
    store.setSearchQuery(QString()); // the same text again still marks it stale
    store.filteredItems();
    QCOMPARE(store.filteredSnapshotBuildCount(), builds + 1);
    store.add(text(2));
    store.filteredItems();
    store.filteredItems();
    QCOMPARE(store.filteredSnapshotBuildCount(), builds + 2);
}

void ClipSearchTest::storeHiddenClipHasNoVisibleIndex()
{
    StoreHarness h;
    ClipboardStore& store = h.build();
    store.add(text(1, QStringLiteral("alpha")));
    store.add(text(2, QStringLiteral("beta")));
    store.setSearchQuery(QStringLiteral("alp"));
    QCOMPARE(store.visibleIndex(idFor(1)), std::optional<qsizetype>(0));
    QCOMPARE(store.visibleIndex(idFor(2)), std::nullopt);
}

void ClipSearchTest::storeOddQueriesStayConsistent_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("expected"); // -1: every clip
    QTest::newRow("empty") << QString() << -1;
    QTest::newRow("whitespace") << QStringLiteral("   ") << 0;
    QTest::newRow("emoji") << QStringLiteral("😀") << 1;
    QTest::newRow("10 000 characters") << QString(10000, QLatin1Char('q')) << 0;
    QTest::newRow("separator character") << QStringLiteral("\u001F") << -1;
}

void ClipSearchTest::storeOddQueriesStayConsistent()
{
    QFETCH(QString, query);
    QFETCH(int, expected);
    for (const int size : {20, 300}) {
        StoreHarness h;
        QList<ClipboardItem> history;
        for (int i = 0; i < size - 1; ++i)
            history.append(text(1000 + i, QStringLiteral("plain%1").arg(i)));
        history.append(text(1, QStringLiteral("party 😀 time")));
        h.persistence.storeHistory(history);
        ClipboardStore& store = h.build();
        store.setSearchQuery(query);
        const QList<ClipboardItem> found = store.filteredItems();
        QCOMPARE(found.size(), expected < 0 ? size : expected);
        // Every listed clip is indexed and positioned where the list says.
        for (qsizetype i = 0; i < found.size(); ++i)
            QCOMPARE(store.visibleIndex(found.at(i).id), std::optional<qsizetype>(i));
        store.ensureSelectionIsVisible();
        QCOMPARE(store.selectedItemID().has_value(), !found.isEmpty());
    }
}

QTEST_GUILESS_MAIN(ClipSearchTest)
#include "tst_clipsearch.moc"
