// The clipboard search: the index (corpus, tokens, postings, prefix answers) and the filtered list
// the store builds from it.

#include "tst_clipboard_fixtures.h"

#include "features/clipboard/store/ClipboardSearchIndex.h"

#include <QtTest>

using namespace ClipboardFixtures;

namespace {

// The short title t<n> differs from the previews used here, so the corpus keeps title and preview
// as separate parts. Tests find the entry again through idFor(n).
ClipboardCatalogEntry entryWith(int n, const QString& preview, ClipboardItem::Kind kind = ClipboardItem::Kind::Text)
{
    ClipboardItem item = copiedText(n, preview);
    item.kind = kind;
    item.title = QStringLiteral("t%1").arg(n);
    return ClipboardCatalogEntry::make(item, 0);
}

// `count` filler entries whose texts share no word with the tests' queries.
QList<ClipboardCatalogEntry> filler(int count, int firstNumber = 1000)
{
    // Numbers count up from firstNumber, 1000 by default, which keeps the ids clear of the small
    // numbers the tests give their own entries. A test that adds filler and further entries has to
    // respect that range.
    QList<ClipboardCatalogEntry> entries;
    for (int i = 0; i < count; ++i)
        entries.append(entryWith(firstNumber + i, QStringLiteral("zz filler %1").arg(i)));
    return entries;
}

// Builds the expected answer of a postings query, which is a set and says nothing about order.
// Tests that check order compare lists.
QSet<QUuid> idSet(std::initializer_list<int> numbers)
{
    QSet<QUuid> result;
    for (int n : numbers)
        result.insert(idFor(n));
    return result;
}

} // namespace

// The slots fall into two groups. Those up to postingsFollowRandomChangesLikeAScan drive a
// ClipboardSearchIndex directly and pass it the catalog size themselves; the ones whose names
// begin with store, and the two on indexing, go through a ClipboardStore from a harness local to
// the test. Nothing is kept in the class, so the tests do not depend on their order.
class ClipSearchTest : public QObject {
    Q_OBJECT

private slots:
    void tokenizeSplitsOnEverythingButLettersAndDigits_data();
    void tokenizeSplitsOnEverythingButLettersAndDigits();
    void corpusJoinsTheSearchedTextsLowerCased();
    void titleLeftOutOnlyWhereThePreviewRepeatsIt_data();
    void titleLeftOutOnlyWhereThePreviewRepeatsIt();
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
    void postingsFollowRandomChangesLikeAScan();

    void storeEmptyQueryListsPinnedFirstThenNewest();
    void storeKindLabelIsSearchable();
    void storeSpaceInQueryDependsOnHistorySize();
    void storeShortQueryFallsBackToSubstring();
    void storeSnapshotRebuildsOncePerRevisionAndQuery();
    void storeHiddenClipHasNoVisibleIndex();
    void storeOddQueriesStayConsistent_data();
    void storeOddQueriesStayConsistent();
    void searchWhileIndexingEqualsTheCompleteIndex_data();
    void searchWhileIndexingEqualsTheCompleteIndex();
    void changesWhileIndexingReachTheIndex();
};

void ClipSearchTest::tokenizeSplitsOnEverythingButLettersAndDigits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("tokens");
    QTest::newRow("punctuation") << QStringLiteral("foo.bar") << QStringList{"foo", "bar"};
    // The ampersand splits the text into q and a, and single letters are dropped, so no token is
    // left. A query like this cannot be answered from postings.
    QTest::newRow("single letters dropped") << QStringLiteral("Q&A") << QStringList{};
    QTest::newRow("short words dropped") << QStringLiteral("x app") << QStringList{"app"};
    QTest::newRow("lower-cased, duplicates kept") << QStringLiteral("Hello HELLO") << QStringList{"hello", "hello"};
    QTest::newRow("digits and scripts") << QStringLiteral("Größe 2024 日本語") << QStringList{"größe", "2024", "日本語"};
    QTest::newRow("emoji separates") << QStringLiteral("ab😀cd") << QStringList{"ab", "cd"};
    // The expected word has the composed é, so the text is composed before it is split. A
    // combining accent by itself is neither letter nor digit and would end the word at cafe.
    QTest::newRow("decomposed accent stays in its word")
        << QStringLiteral("cafe\u0301 au") << QStringList{QStringLiteral("caf\u00e9"), "au"};
    // This character separates the parts of a corpus, so the last word of one part and the first
    // of the next do not run together.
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
    // Fixes the order of the parts: title, preview, subtitle, file path, application name and kind
    // label. The last part is why the word file finds a file clip whatever its name is.
    QCOMPARE(corpus.split(QChar(0x1F)),
             (QStringList{"notes", "preview", "sub", "/home/me/my%20notes.txt", "files", "file"}));

    // Absent parts are left out, not kept as empty texts.
    const QString bare = ClipboardSearchIndex::makeCorpus(entryWith(2, QString()));
    // With nothing left out there would be six parts, as above.
    QCOMPARE(bare.split(QChar(0x1F)).size(), 3);
}

// Leaving the title out saves room, but it must not lose a word. That holds where the preview
// begins with the title, whatever the case, and the title ends at a word boundary. The rows with
// true are near misses in which the corpus has to keep both texts.
void ClipSearchTest::titleLeftOutOnlyWhereThePreviewRepeatsIt_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("preview");
    QTest::addColumn<bool>("titleKept");
    QTest::addColumn<QStringList>("queries");
    QTest::newRow("first line") << "Hello World"
                                << "Hello world\nsecond line" << false << QStringList{"hello world", "world", "wor", "hello wor"};
    QTest::newRow("whole text") << "Meeting notes"
                                << "meeting notes" << false << QStringList{"meeting notes", "notes"};
    // Without the title, rep would survive just as the beginning of report, and a search for rep
    // would miss this clip as soon as another one had rep as a whole word.
    QTest::newRow("cut inside a word") << "Quarterly rep"
                                       << "Quarterly report" << true << QStringList{"quarterly rep", "rep"};
    QTest::newRow("not the start") << "Report"
                                   << "Weekly report" << true << QStringList{"report"};
    // The accent joins the e before it, so the preview's first word is café and the word cafe
    // exists in the title alone.
    QTest::newRow("a mark follows") << "Cafe" << QStringLiteral("Cafe\u0301 noir") << true << QStringList{"cafe"};
    // The six characters of "Smile " are followed by an emoji of two UTF-16 units, so left(7)
    // keeps one half of the pair. The preview starts with the same units, but the title's end
    // falls inside a character.
    QTest::newRow("cut between surrogates") << QStringLiteral("Smile \U0001F600").left(7) << QStringLiteral("Smile \U0001F600 now") << true
                                            << QStringList{"smile"};
}

// A title the preview starts with is left out of the corpus; every query of the title's text still
// finds the clip, by scan and by postings.
void ClipSearchTest::titleLeftOutOnlyWhereThePreviewRepeatsIt()
{
    QFETCH(QString, title);
    QFETCH(QString, preview);
    QFETCH(bool, titleKept);
    QFETCH(QStringList, queries);
    ClipboardItem item = copiedText(1, preview);
    item.title = title;
    const ClipboardCatalogEntry entry = ClipboardCatalogEntry::make(item, 0);
    ClipboardItem unrelated = item;
    unrelated.title = QStringLiteral("zz");
    // Counts the parts of a copy whose title, zz, begins none of the previews. That is the count
    // with the title kept, whatever other parts the fixture fills in.
    const qsizetype allParts = ClipboardSearchIndex::makeCorpus(ClipboardCatalogEntry::make(unrelated, 0)).split(ClipboardSearchIndex::separator).size();
    QCOMPARE(ClipboardSearchIndex::makeCorpus(entry).split(ClipboardSearchIndex::separator).size(), titleKept ? allParts : allParts - 1);
    // The first pass has a catalog of one entry, which is scanned. The second has 131, past the
    // 128 from which postings answer.
    for (const bool postings : {false, true}) {
        QList<ClipboardCatalogEntry> catalog = postings ? filler(130) : QList<ClipboardCatalogEntry>{};
        catalog.append(entry);
        ClipboardSearchIndex index;
        index.rebuild(catalog);
        for (const QString& query : queries) {
            const auto ids = index.matchingIDs(query, catalog.size());
            // No set means the index declines and the caller has to scan. An empty set is an
            // answer, so the two must not be treated alike.
            const bool found = ids ? ids->contains(idFor(1)) : index.matches(idFor(1), ClipboardSearchIndex::normalizedQuery(query));
            QVERIFY2(found, qPrintable(query + (postings ? " (postings)" : " (scan)")));
        }
    }
}

void ClipSearchTest::filePathIsPostedWordByWord()
{
    QList<ClipboardCatalogEntry> catalog = filler(130);
    catalog.append(ClipboardCatalogEntry::make(file(1, QStringLiteral("/Users/me/Documents/report-2024.pdf")), 0));
    ClipboardSearchIndex index;
    index.rebuild(catalog);
    // Looks up exact keys, so this shows the path being posted as separate lower-case words and
    // not as one long token. The two letters of me are enough for a posting, even though a lone
    // two-letter query is scanned.
    for (const char* token : {"users", "me", "documents", "report", "2024", "pdf"})
        QVERIFY2(index.posting(QString::fromLatin1(token)).contains(idFor(1)), token);
}

// Postings answer when the catalog has at least 128 entries and the query has either one token of
// three or more characters or several tokens. A lone short token is scanned, because postings know
// words and their beginnings and would miss ab inside xaby.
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
    // The filler contains neither report nor abc, so the rows with true return an empty set.
    // Having a value tells how the query was answered, not whether something was found.
    QCOMPARE(index.matchingIDs(query, catalogSize).has_value(), answeredFromPostings);
}

void ClipSearchTest::wholeWordWinsOverPrefix()
{
    QList<ClipboardCatalogEntry> catalog = filler(200);
    catalog.append(entryWith(1, QStringLiteral("the app store")));
    catalog.append(entryWith(2, QStringLiteral("an apple a day")));
    ClipboardSearchIndex index;
    index.rebuild(catalog);
    // Clip 1 has the word app itself, so clip 2 with apple is left out. Beginnings are tried just
    // for a token that no entry has as a whole word.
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
    // No entry has the word app, so the entries of all words that start with it are joined: apple
    // and application. In snapp the letters stand at the end, where a scan would find them but
    // postings do not.
    QCOMPARE(index.matchingIDs(QStringLiteral("app"), catalog.size()), idSet({2, 3}));
    // The filler word zz is shorter than the query and does not count as a match. The result is an
    // empty set, not a request to scan.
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
    // Each token is settled before the sets are intersected: foo gives clips 1 and 4, bar gives
    // clip 1, and clip 1 is in both. The words foobar, football and barn play no part because the
    // whole words exist.
    QCOMPARE(index.matchingIDs(QStringLiteral("foo bar"), catalog.size()), idSet({1}));
    QCOMPARE(index.matchingIDs(QStringLiteral("foo.bar"), catalog.size()), idSet({1}));
    // One token without a hit empties the whole answer, even though foo has hits.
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
        // The second argument is the catalog size with the new entry counted in. The index decides
        // by it whether to keep postings, so the call that reports 128 is the one that has to post
        // the 127 entries stored before.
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
    // Number 1000 is the first filler entry, so this has the id of catalog[0] and replaces its
    // text instead of adding an entry.
    const ClipboardCatalogEntry changed = entryWith(1000, QStringLiteral("renamed treasure"));
    catalog[0] = changed;
    index.upsert(changed, catalog.size());
    QVERIFY(!index.usesInvertedIndex());
    // A caller that claims 200 entries still gets no answer, since the index has stopped keeping
    // postings. Stale ones would miss treasure.
    QVERIFY(!index.matchingIDs(QStringLiteral("treasure"), 200).has_value()); // not kept: scan
    catalog.append(entryWith(1, QStringLiteral("new arrival")));
    // The size is back at 128, which starts the postings again. They have to be built from all
    // stored entries, or the text changed in the meantime would be missing.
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
    // The catalog list was not shortened, so the size passed is still 131 and the query is
    // answered from postings.
    QCOMPARE(index.matchingIDs(QStringLiteral("marmalade"), catalog.size()), QSet<QUuid>());
    const qsizetype keys = index.postingKeyCount();
    index.remove(idFor(424242)); // never indexed
    // Removing an id the index does not hold changes nothing, so callers need not check first.
    QCOMPARE(index.postingKeyCount(), keys);
}

void ClipSearchTest::substringMatchesCanonicallyEquivalentForms()
{
    ClipboardSearchIndex index;
    index.upsert(entryWith(1, QStringLiteral("Caf\u00e9 Noir")), 1); // precomposed
    // The stored text has é as one character and the query as e with a combining accent. matches
    // brings the query to the stored form itself, so callers may pass it as typed.
    QVERIFY(index.matches(idFor(1), QStringLiteral("cafe\u0301")));  // decomposed query
    QVERIFY(index.matches(idFor(1), QStringLiteral("é noir")));
    // An empty query matches no entry at this level. Listing the whole history for an empty search
    // is done by the store.
    QVERIFY(!index.matches(idFor(1), QString()));
    QVERIFY(!index.matches(idFor(2), QStringLiteral("caf")));
    // Parts are separated: no match across the title and the preview.
    QVERIFY(!index.matches(idFor(1), QStringLiteral("t1caf")));
}

void ClipSearchTest::textBeyond600CharactersIsNotFound()
{
    // The a's fill offsets 0 to 599 and the space takes 600, so needle begins just beyond the
    // limit.
    const QString preview = QString(600, QLatin1Char('a')) + QStringLiteral(" needle");
    ClipboardSearchIndex index;
    index.upsert(entryWith(1, preview), 1);
    QVERIFY(!index.matches(idFor(1), QStringLiteral("needle")));
}

void ClipSearchTest::scanShortcutsAgreeWithPlainSubstrings_data()
{
    QTest::addColumn<QString>("query");
    for (const char* query : {"r", "z", "7", "re", "er", "e ", " e", "ab", "9z", "é", "éa", "ca", "café", "rep", "report 20",
                              "\u001f", "x", "qq", "2024", "ue", "t2\u001fcafé", "lait\u001f", "日本", "ω", "ωmega", "загл", "ок\u001f", "text"})
        QTest::newRow(query) << QString::fromUtf8(query);
}

void ClipSearchTest::scanShortcutsAgreeWithPlainSubstrings()
{
    // Letters, digits and pairs of them are answered from each entry's signature; everything must
    // agree with a plain substring test of the corpus.
    QFETCH(QString, query);
    // Corpora are kept in every stored form: a lower-case preview shared with the entry (between
    // the title and the rest, or leading), or the whole corpus; in Latin-1 or in UTF-16.
    ClipboardSearchIndex index;
    const QStringList texts{QStringLiteral("Report 2024 final"), QStringLiteral("café au lait"), QStringLiteral("zebra"),
                            QStringLiteral("e"), QStringLiteral("x\u00e9a 9z"), QStringLiteral("queue"), QString(), QStringLiteral("A B C"),
                            QStringLiteral("日本語 notes"), QStringLiteral("Ωmega Ψ")};
    QList<ClipboardCatalogEntry> entries;
    for (int n = 0; n < texts.size(); ++n)
        entries.append(entryWith(n + 1, texts.at(n)));
    // The preview fits Latin-1 but the title and the application name do not, so the parts of one
    // corpus differ in the width they need.
    ClipboardItem wideTitle = copiedText(int(texts.size()) + 1, QStringLiteral("lower text"));
    wideTitle.title = QStringLiteral("Заглавие");
    wideTitle.sourceAppName = QStringLiteral("Блокнот");
    entries.append(ClipboardCatalogEntry::make(wideTitle, 0));
    // The title repeats the preview's first line and is left out, which puts the preview at the
    // start of the corpus.
    ClipboardItem leading = copiedText(int(texts.size()) + 2, QStringLiteral("lower text\nand more"));
    leading.title = QStringLiteral("lower text");
    entries.append(ClipboardCatalogEntry::make(leading, 0));
    for (int n = 0; n < entries.size(); ++n)
        index.upsert(entries.at(n), n + 1);
    // The query is prepared once and then tried on many slots, which is how a scan over a long
    // history avoids repeating that work for each entry.
    const ClipboardSearchIndex::ScanQuery scan = ClipboardSearchIndex::prepareScan(query);
    for (int n = 0; n < entries.size(); ++n) {
        const QUuid id = idFor(n + 1);
        // Whatever form the text is stored in, it has to read back exactly as makeCorpus wrote it;
        // the expected result below rests on this.
        QCOMPARE(index.corpus(id), ClipboardSearchIndex::makeCorpus(entries.at(n)));
        const bool expected = index.corpus(id).contains(ClipboardSearchIndex::normalizedQuery(query));
        QCOMPARE(index.matchesSlot(index.slotOf(id), scan), expected);
        // Asks by id with the raw query, the other way into the same test. Both ways have to
        // agree.
        QCOMPARE(index.matches(id, query), expected);
    }
}

void ClipSearchTest::slotsAreReusedWithoutLeftovers()
{
    ClipboardSearchIndex index;
    QList<ClipboardCatalogEntry> catalog = filler(130);
    index.rebuild(catalog);
    // Taken before the exchange, as the count has to be the same after one entry leaves and
    // another arrives.
    const qsizetype slotsBefore = index.slotCount();
    // A removed entry's slot is taken by the next one; nothing of the old entry is found there.
    index.remove(catalog.first().id);
    index.upsert(entryWith(1, QStringLiteral("fresh words")), catalog.size());
    QCOMPARE(index.slotCount(), slotsBefore);
    // The slot held the text zz filler 0. A signature or corpus left behind would make the new
    // entry match it.
    QVERIFY(!index.matches(idFor(1), QStringLiteral("filler")));
    QVERIFY(index.matches(idFor(1), QStringLiteral("fresh")));
    QCOMPARE(index.matchingIDs(QStringLiteral("fresh"), catalog.size()), idSet({1}));
    // The optional is read without a test because 130 entries and the word filler are enough for
    // an answer from postings.
    QVERIFY(!index.matchingIDs(QStringLiteral("filler 0"), catalog.size())->contains(idFor(1)));
    QCOMPARE(index.count(), 130);
}

// Upserts and removals in random order over a small vocabulary, so that postings hold many slots
// and freed slots are reused in the middle of them: after each step the index answers every
// query as going through the entries themselves does.
void ClipSearchTest::postingsFollowRandomChangesLikeAScan()
{
    // Most words begin another one or share a beginning with it, such as bet and beta or om and
    // omega. Random changes thus keep adding and removing the last whole word for a query, which
    // switches its answer between whole words and beginnings.
    const QStringList words{"alpha", "alps", "beta", "bet", "gamma", "gam", "delta", "omega", "om"};
    // The seed is fixed, so a failing step number points to the same state in the next run.
    QRandomGenerator random(20261213);
    auto text = [&] {
        QStringList picked;
        // bounded(4) gives 0 to 3, so a text has one to four words, and a word may occur twice.
        for (int i = 0, n = 1 + random.bounded(4); i < n; ++i)
            picked << words.at(random.bounded(words.size()));
        return picked.join(' ');
    };
    QList<ClipboardCatalogEntry> catalog;
    QList<int> numbers;
    for (int n = 1; n <= 160; ++n) {
        catalog.append(entryWith(n, text()));
        numbers.append(n);
    }
    ClipboardSearchIndex index;
    index.rebuild(catalog);
    int next = 161;
    const QStringList queries{"alpha", "al", "alp", "bet", "gam", "om", "omega", "alpha beta", "gam om", "zeta"};
    for (int step = 0; step < 300; ++step) {
        const int action = random.bounded(3);
        // Removal needs more than 140 entries, so the catalog does not fall below 140 and stays
        // clear of the 128 at which postings stop. A removal drawn at a smaller size turns into an
        // addition in the last branch.
        if (action == 0 && catalog.size() > 140) {
            const qsizetype at = random.bounded(int(catalog.size()));
            // numbers runs in step with catalog, entry by entry. Both lists have to lose the same
            // position, or a later update would write its text under a wrong id.
            numbers.removeAt(at);
            index.remove(catalog.takeAt(at).id);
        } else if (action == 1) {
            const qsizetype at = random.bounded(int(catalog.size()));
            // The number is kept and the text is new, so this upsert has to take the old words out
            // of the postings as well as add the new ones.
            catalog[at] = entryWith(numbers.at(at), text());
            index.upsert(catalog.at(at), catalog.size());
        } else {
            numbers.append(next);
            catalog.append(entryWith(next++, text()));
            index.upsert(catalog.last(), catalog.size());
        }
        for (const QString& query : queries) {
            QSet<QUuid> expected;
            // The reference answer comes from the catalog entries and owes nothing to the index,
            // so an error in slots or postings cannot hide in both sides. The positions returned
            // refer to catalog and are turned into ids for comparison.
            for (const qsizetype position : ClipboardSearchIndex::scanEntries(catalog, query, catalog.size()))
                expected.insert(catalog.at(position).id);
            // Short words are answered by scanning the stored corpora.
            std::optional<QSet<QUuid>> answer = index.matchingIDs(query, catalog.size());
            // In this list al and om end up here, as each is a lone token of two letters.
            if (!answer) {
                answer.emplace();
                for (const ClipboardCatalogEntry& entry : std::as_const(catalog))
                    if (index.matches(entry.id, query))
                        answer->insert(entry.id);
            }
            QVERIFY2(*answer == expected, qPrintable(QStringLiteral("step %1, query \"%2\"").arg(step).arg(query)));
        }
    }
}

// MARK: - The store's filtered list

void ClipSearchTest::storeEmptyQueryListsPinnedFirstThenNewest()
{
    StoreHarness h;
    ClipboardStore& store = h.build();
    for (int n = 1; n <= 4; ++n)
        store.add(copiedText(n));
    // The store is handed a newly made item with the same id, not the stored one. Clip 2 then
    // leads the list and the rest follow from the newest, 4, to the oldest, 1.
    store.togglePinned(copiedText(2));
    QCOMPARE(ids(store.filteredItems()), (QList<QUuid>{idFor(2), idFor(4), idFor(3), idFor(1)}));
}

void ClipSearchTest::storeKindLabelIsSearchable()
{
    StoreHarness h;
    ClipboardStore& store = h.build();
    store.add(image(1));
    store.add(copiedText(2, QStringLiteral("an image of a cat")));
    store.add(copiedText(3, QStringLiteral("nothing here")));
    // The query is in upper case and the corpora are in lower case, so the store has to adapt the
    // query. The newer clip 2 comes first in the result.
    store.setSearchQuery(QStringLiteral("IMAGE"));
    QCOMPARE(ids(store.filteredItems()), (QList<QUuid>{idFor(2), idFor(1)}));
}

void ClipSearchTest::storeSpaceInQueryDependsOnHistorySize()
{
    // The same four clips are searched on both sides of the 128 entries: by literal text with 50
    // and word by word with 500. A change to the threshold has to leave these sizes on different
    // sides.
    for (const int size : {50, 500}) {
        StoreHarness h;
        QList<ClipboardItem> history;
        // The four clips added below bring the history to exactly size entries.
        for (int i = 0; i < size - 4; ++i)
            history.append(copiedText(1000 + i, QStringLiteral("zz %1").arg(i)));
        history.append(copiedText(1, QStringLiteral("foo bar")));
        history.append(copiedText(2, QStringLiteral("bar and foo")));
        history.append(copiedText(3, QStringLiteral("food barrel")));
        history.append(copiedText(4, QStringLiteral("fooled by a barista")));
        h.persistence.storeHistory(history);
        ClipboardStore& store = h.build();
        store.setSearchQuery(QStringLiteral("foo bar"));
        const QSet<QUuid> found = idSetOf(store.filteredItems());
        if (size == 50)
            QCOMPARE(found, idSet({1})); // "foo bar" literally, space included
        else
            QCOMPARE(found, idSet({1, 2})); // both whole words, in any order
        // Neither fool nor bari is a whole word here, so with 500 entries their beginnings count:
        // fooled and barista, both in clip 4. With 50 the text "fool bari" would have to occur as
        // it stands.
        store.setSearchQuery(QStringLiteral("fool bari"));
        const QSet<QUuid> prefixes = idSetOf(store.filteredItems());
        QCOMPARE(prefixes, size == 50 ? QSet<QUuid>() : idSet({4})); // word beginnings
        // The blank at the end counts in a literal search: clip 2 ends its text with foo and has
        // no blank after it. Splitting into words drops the blank, so clip 2 is found in the long
        // history.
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
        history.append(copiedText(1000 + i, QStringLiteral("zz %1").arg(i)));
    history.append(copiedText(1, QStringLiteral("xaby")));
    h.persistence.storeHistory(history);
    ClipboardStore& store = h.build();
    // The history has 500 entries, yet a lone token of two letters is scanned. Postings could not
    // find ab here, as no word begins with it.
    store.setSearchQuery(QStringLiteral("ab"));
    QCOMPARE(ids(store.filteredItems()), QList<QUuid>{idFor(1)});
}

void ClipSearchTest::storeSnapshotRebuildsOncePerRevisionAndQuery()
{
    StoreHarness h;
    ClipboardStore& store = h.build();
    store.add(copiedText(1));
    store.filteredItems();
    // Counted after a first read, so the snapshot is up to date and the calls that follow show
    // whether it is used again.
    const quint64 builds = store.filteredSnapshotBuildCount();
    store.filteredItems();
    // Asking for a position reads the same snapshot as the list, so it costs no rebuild.
    store.visibleIndex(idFor(1));
    QCOMPARE(store.filteredSnapshotBuildCount(), builds);
    store.setSearchQuery(QString()); // the same text again still marks it stale
    store.filteredItems();
    QCOMPARE(store.filteredSnapshotBuildCount(), builds + 1);
    store.add(copiedText(2));
    store.filteredItems();
    // The second read finds the snapshot made by the first. The added clip therefore accounts for
    // one build, which with the one for the query makes two.
    store.filteredItems();
    QCOMPARE(store.filteredSnapshotBuildCount(), builds + 2);
}

void ClipSearchTest::storeHiddenClipHasNoVisibleIndex()
{
    StoreHarness h;
    ClipboardStore& store = h.build();
    store.add(copiedText(1, QStringLiteral("alpha")));
    store.add(copiedText(2, QStringLiteral("beta")));
    store.setSearchQuery(QStringLiteral("alp"));
    // Positions count within the filtered list. Clip 2 is newer and would stand before clip 1 in
    // the full list, but here clip 1 is first.
    QCOMPARE(store.visibleIndex(idFor(1)), std::optional<qsizetype>(0));
    QCOMPARE(store.visibleIndex(idFor(2)), std::nullopt);
}

void ClipSearchTest::storeOddQueriesStayConsistent_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("expected"); // -1: every clip
    QTest::newRow("empty") << QString() << -1;
    // Blanks are not treated like an empty query: the empty one lists the whole history and this
    // one lists nothing.
    QTest::newRow("whitespace") << QStringLiteral("   ") << 0;
    QTest::newRow("emoji") << QStringLiteral("😀") << 1;
    QTest::newRow("10 000 characters") << QString(10000, QLatin1Char('q')) << 0;
    // Each clip's corpus joins several parts, so the separator occurs in all of them.
    QTest::newRow("separator character") << QStringLiteral("\u001F") << -1;
}

void ClipSearchTest::storeOddQueriesStayConsistent()
{
    QFETCH(QString, query);
    QFETCH(int, expected);
    // One size below and one above the 128 entries, as an odd query has to give the same result in
    // both. The emoji has no token and is scanned even among 300.
    for (const int size : {20, 300}) {
        StoreHarness h;
        QList<ClipboardItem> history;
        for (int i = 0; i < size - 1; ++i)
            history.append(copiedText(1000 + i, QStringLiteral("plain%1").arg(i)));
        history.append(copiedText(1, QStringLiteral("party 😀 time")));
        h.persistence.storeHistory(history);
        ClipboardStore& store = h.build();
        store.setSearchQuery(query);
        const QList<ClipboardItem> found = store.filteredItems();
        QCOMPARE(found.size(), expected < 0 ? size : expected);
        // Every listed clip is indexed and positioned where the list says.
        for (qsizetype i = 0; i < found.size(); ++i)
            QCOMPARE(store.visibleIndex(found.at(i).id), std::optional<qsizetype>(i));
        store.ensureSelectionIsVisible();
        // A selection exists exactly when the list has a clip to select; with an empty result it
        // has to be cleared.
        QCOMPARE(store.selectedItemID().has_value(), !found.isEmpty());
    }
}

namespace {

// A history long enough to be indexed on a worker thread, with words the queries below hit in
// different ways (whole words, word beginnings, substrings, several words).
QList<ClipboardItem> indexedHistory()
{
    const QStringList words{QStringLiteral("alpha"), QStringLiteral("alphabet"), QStringLiteral("beta"),
                            QStringLiteral("gamma ray"), QStringLiteral("Δέλτα"), QStringLiteral("foo_bar"), QStringLiteral("résumé")};
    QList<ClipboardItem> history;
    // Taken from the store's own threshold, so the history stays long enough for the worker if
    // that number changes.
    const int count = int(ClipboardStore::backgroundIndexThreshold) * 3;
    for (int i = 0; i < count; ++i) {
        // The first word changes with each clip and the last after every seven, so 49 clips go
        // through all pairs. For i = 4 this gives "Δέλτα item 4 alpha" with the number 5, since
        // numbers start at 1.
        const QString content = QStringLiteral("%1 item %2 %3").arg(words.at(i % words.size())).arg(i).arg(words.at((i / 7) % words.size()));
        history.append(copiedText(1 + i, content));
    }
    return history;
}

// What a complete index, built here in one go, answers: from its postings when it can, else by
// scanning every corpus; in the store's display order.
QList<QUuid> completeIndexAnswer(const ClipboardStore& store, const QString& query)
{
    ClipboardSearchIndex index;
    // A separate index built from the store's current catalog, so the comparison does not use the
    // store's own index, which may still be incomplete.
    index.rebuild(store.catalog());
    const QString lowered = query.toLower();
    const std::optional<QSet<QUuid>> posted = index.matchingIDs(lowered, store.catalog().size());
    QList<QUuid> answer;
    // The set of ids has no order, so going through the store's sorted entries gives the list in
    // display order.
    for (const ClipboardCatalogEntry& entry : store.sortedEntries()) {
        if (posted ? posted->contains(entry.id) : index.matches(entry.id, lowered))
            answer.append(entry.id);
    }
    return answer;
}

} // namespace

void ClipSearchTest::searchWhileIndexingEqualsTheCompleteIndex_data()
{
    QTest::addColumn<QString>("query");
    QTest::newRow("one letter") << QStringLiteral("a");
    QTest::newRow("two letters") << QStringLiteral("ph");
    // This stands inside alphabet and begins no word. Postings therefore do not find it, though a
    // plain substring search would, and a search during indexing must not give more than the
    // complete index.
    QTest::newRow("substring inside words") << QStringLiteral("lphab");
    // Clips with alphabet but without alpha have to stay out while the index is incomplete as
    // well. That can be decided only after looking for the whole word in the entire history.
    QTest::newRow("whole word beats its prefix") << QStringLiteral("alpha");
    QTest::newRow("word beginning") << QStringLiteral("gam");
    QTest::newRow("several words") << QStringLiteral("beta item");
    QTest::newRow("number word") << QStringLiteral("item 1234");
    QTest::newRow("other script, other case") << QStringLiteral("ΔΈΛΤΑ");
    QTest::newRow("decomposed accent") << QStringLiteral("re\u0301sume\u0301");
    // There is no letter or digit to make a token from, so this is scanned and found inside
    // foo_bar.
    QTest::newRow("punctuation only") << QStringLiteral("_");
    QTest::newRow("nothing matches") << QStringLiteral("zzzz");
}

void ClipSearchTest::searchWhileIndexingEqualsTheCompleteIndex()
{
    QFETCH(QString, query);
    StoreHarness h;
    h.persistence.storeHistory(indexedHistory());
    ClipboardStore& store = h.build();
    // The history is in; its index is still being built on the worker.
    QVERIFY(!store.isLoading());
    QVERIFY(store.isIndexing());
    const QList<QUuid> expected = completeIndexAnswer(store, query);

    store.setSearchQuery(query);
    QCOMPARE(ids(store.filteredItems()), expected);
    // Confirms that the list above was made while the index was still incomplete; if the worker's
    // result had already been taken in, that check would show nothing about this state.
    QVERIFY(store.isIndexing());

    QVERIFY(h.waitForSearchIndex());
    QCOMPARE(store.searchIndex().count(), store.catalog().size());
    // Setting the same text again marks the filtered list as stale, so the next read is answered
    // from the finished index and not from the earlier list.
    store.setSearchQuery(query);
    QCOMPARE(ids(store.filteredItems()), expected);
}

void ClipSearchTest::changesWhileIndexingReachTheIndex()
{
    StoreHarness h;
    h.persistence.storeHistory(indexedHistory());
    ClipboardStore& store = h.build();
    QVERIFY(store.isIndexing());
    // The history uses the numbers 1 to count, so count + 1 is a new id.
    const int count = int(store.catalogCount());
    // Three changes reach the store while the worker is still busy with the history as it was.
    // They must not be lost or undone when its result arrives.
    store.add(copiedText(count + 1, QStringLiteral("freshly copied needle")));
    store.deleteItem(copiedText(5)); // "Δέλτα item 4 alpha"
    store.togglePinned(copiedText(9));
    store.setSearchQuery(QStringLiteral("needle"));
    QCOMPARE(ids(store.filteredItems()), QList<QUuid>{idFor(count + 1)});
    store.setSearchQuery(QStringLiteral("item 4"));
    // Kept for the comparison at the end: finishing the index must not change which clips are
    // found or their order.
    const QList<QUuid> during = ids(store.filteredItems());
    QVERIFY(!during.contains(idFor(5)));

    QVERIFY(h.waitForSearchIndex());
    // The index holds exactly the clips of the history, the new one and not the deleted one.
    QCOMPARE(store.searchIndex().count(), store.catalog().size());
    // An id the index does not hold has an empty corpus. The worker was given the deleted clip, so
    // its entry has to be dropped when the results are joined.
    QCOMPARE(store.searchIndex().corpus(idFor(5)), QString());
    QVERIFY(store.searchIndex().corpus(idFor(count + 1)).contains(QStringLiteral("needle")));
    store.setSearchQuery(QStringLiteral("needle"));
    QCOMPARE(ids(store.filteredItems()), QList<QUuid>{idFor(count + 1)});
    store.setSearchQuery(QStringLiteral("item 4"));
    QCOMPARE(ids(store.filteredItems()), during);
    // The lists before and after could agree on the same mistake, so the final one is also
    // compared with an index built from scratch.
    QCOMPARE(ids(store.filteredItems()), completeIndexAnswer(store, QStringLiteral("item 4")));
}

// The guiless form runs the slots under a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(ClipSearchTest)
#include "tst_clipsearch.moc"
