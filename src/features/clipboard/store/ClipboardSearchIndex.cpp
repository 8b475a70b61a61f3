/*
 * Turns clipboard entries into folded, separator-joined corpora and answers text queries over
 * them, either by substring scan or from token postings. Inserting an entry builds its corpus, a
 * letter-and-pair signature and, above the catalog threshold, its postings; all of these hang on
 * one slot number that queries later map back to an id. A query first goes through the token
 * rules: no answer there means the caller scans slots with a prepared query, where the signature
 * rejects or settles most short cases before text is read. Removal has to rebuild the stored text
 * to find its postings, so it runs before the slot is cleared. The entry-based scan repeats both
 * query paths without an index and must stay in step with them.
 */
#include "ClipboardSearchIndex.h"

#include "features/clipboard/ClipboardItem.h"

#include <QChar>
#include <algorithm>
#include <utility>

namespace {

bool isMark(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return false;
    }
}

// Calls `visit(codePoint, start, end)` for every code point of `text` (UTF-16 offsets); a lone
// surrogate is passed as it is.
template<typename Visit>
void forEachCodePoint(QStringView text, Visit visit)
{
    // A valid surrogate pair is visited once with a two-unit range, and the extra increment skips
    // its low half. Offsets stay in UTF-16 units so that callers can cut views straight out of the
    // text.
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < size && text.at(i + 1).isLowSurrogate()) {
            visit(QChar::surrogateToUcs4(c, text.at(i + 1)), i, i + 2);
            ++i;
        } else {
            visit(char32_t(c.unicode()), i, i + 1);
        }
    }
}

// Lower case first, then the composed form, so that "É" typed precomposed or as "E" plus an accent
// ends up as the same text.
QString folded(const QString& text) { return text.toLower().normalized(QString::NormalizationForm_C); }

} // namespace

// MARK: - Corpus, tokens, signatures

namespace {
// Whether `title` is where `preview` starts and ends where a word of the preview ends: a text
// clip's title is its first line. Every search the title answers, the preview then answers too
// (the same text, the same words, the same neighbouring letters), so the corpus leaves the title
// out instead of holding that line twice.
bool previewLeadsWithTitle(const QString& preview, const QString& title)
{
    if (title.isEmpty() || !preview.startsWith(title))
        return false;
    const qsizetype end = title.size();
    if (end == preview.size())
        return true;
    char32_t next = preview.at(end).unicode();
    if (preview.at(end).isHighSurrogate() && end + 1 < preview.size() && preview.at(end + 1).isLowSurrogate())
        next = QChar::surrogateToUcs4(preview.at(end), preview.at(end + 1));
    else if (preview.at(end).isLowSurrogate())
        return false; // the title ends inside a character
    // With title "note" and preview "notebook" the next character is "b", so the title stays in
    // the corpus; dropping it would lose "note" as a whole word. A following mark counts as well,
    // because it would change the title's last letter.
    return !QChar::isLetterOrNumber(next) && !isMark(next);
}
} // namespace

QString ClipboardSearchIndex::makeCorpus(const ClipboardCatalogEntry& entry)
{
    QStringList parts;
    parts.reserve(6);
    // Title and preview are compared after folding, so a difference in case alone does not keep
    // the title as a part of its own.
    QString title = folded(entry.title);
    if (entry.searchPreview) {
        QString preview = folded(*entry.searchPreview);
        if (!previewLeadsWithTitle(preview, title))
            parts.append(std::move(title));
        parts.append(std::move(preview));
    } else {
        parts.append(std::move(title));
    }
    if (entry.subtitle)
        parts.append(folded(*entry.subtitle));
    if (entry.fileURL)
        parts.append(folded(entry.fileURL->path(QUrl::FullyDecoded)));
    if (entry.sourceAppName)
        parts.append(folded(*entry.sourceAppName));
    parts.append(folded(ClipboardItem::kindSearchLabel(entry.kind)));
    return parts.join(separator);
}

QList<QStringView> ClipboardSearchIndex::tokenViews(const QString& text)
{
    // Collects runs of letters and digits as views, with `start` at -1 while no run is open. A
    // mark extends an open run but cannot begin one, and it is not counted: "x" followed by a
    // combining accent is one character and yields no token.
    QList<QStringView> tokens;
    qsizetype start = -1;
    qsizetype end = -1;
    qsizetype characters = 0; // letters and digits of the current run; marks ride along
    const auto finish = [&] {
        // Runs of a single character are dropped, so "a b" has no tokens at all and such a query
        // has to be scanned.
        if (characters >= 2)
            tokens.append(QStringView(text).mid(start, end - start));
        start = -1;
        characters = 0;
    };
    forEachCodePoint(text, [&](char32_t c, qsizetype from, qsizetype to) {
        if (QChar::isLetterOrNumber(c)) {
            if (start < 0)
                start = from;
            end = to;
            ++characters;
        } else if (characters > 0 && isMark(c)) {
            end = to;
        } else {
            finish();
        }
    });
    // Text that ends inside a word has no following character to close the run, so the last token
    // is flushed here.
    finish();
    return tokens;
}

QStringList ClipboardSearchIndex::tokenize(QStringView text)
{
    // The views point into this local string, so each token is copied before the function returns.
    const QString lowered = folded(text.toString());
    QStringList tokens;
    for (const QStringView token : tokenViews(lowered))
        tokens.append(token.toString());
    return tokens;
}

qsizetype ClipboardSearchIndex::characterCount(QStringView token)
{
    qsizetype count = 0;
    forEachCodePoint(token, [&](char32_t c, qsizetype, qsizetype) {
        if (!isMark(c))
            ++count;
    });
    return count;
}

// Maps "0" to "9" onto 0 to 9 and "a" to "z" onto 10 to 35. Upper-case letters give -1, so the
// text must be lower-cased before it gets here.
int ClipboardSearchIndex::symbolOf(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'z')
        return 10 + (c - u'a');
    return -1;
}

ClipboardSearchIndex::Signature ClipboardSearchIndex::Signature::of(const QString& corpus)
{
    // Each ordered pair gets one bit at first * 36 + second. For "ab" that is 10 * 36 + 11 = 371,
    // which is bit 51 of word 5.
    Signature signature;
    int previous = -1;
    for (const QChar c : corpus) {
        const int symbol = symbolOf(c.unicode());
        if (symbol >= 0) {
            signature.present |= quint64(1) << symbol;
            if (previous >= 0) {
                const int pair = previous * symbols + symbol;
                signature.pairs[pair / 64] |= quint64(1) << (pair % 64);
            }
        }
        // Any other character resets this to -1, so "a b" does not record the pair "ab". That
        // keeps a pair bit equivalent to the two characters being adjacent in the corpus.
        previous = symbol;
    }
    return signature;
}

ClipboardSearchIndex::StoredCorpus ClipboardSearchIndex::StoredCorpus::of(const QString& corpus, const std::optional<QString>& preview)
{
    // `preview` is the entry's unfolded text, while `corpus` is folded. If folding changed the
    // preview, neither position below matches and the whole corpus goes into `bytes`.
    StoredCorpus stored;
    QStringView kept = corpus;
    QString joined;
    if (preview && !preview->isEmpty()) {
        // The preview leads the corpus or follows the title; either way separators bound it.
        const qsizetype size = preview->size();
        const auto boundedAt = [&](qsizetype from) {
            return (from == 0 || corpus.at(from - 1) == separator) && from + size <= corpus.size()
                   && (from + size == corpus.size() || corpus.at(from + size) == separator)
                   && QStringView(corpus).mid(from, size) == *preview;
        };
        qsizetype at = boundedAt(0) ? 0 : -1;
        if (at < 0) {
            // Without a separator indexOf() gives -1 and this becomes 0, which the next test
            // rejects. An empty title puts the separator first, so the preview is then looked for
            // at 1.
            const qsizetype afterTitle = corpus.indexOf(separator) + 1;
            if (afterTitle > 0 && boundedAt(afterTitle))
                at = afterTitle;
        }
        if (at >= 0) {
            // For "title", "hello" and "text" joined by separators, the preview starts at 6, so
            // `split` is 6. The kept text is "title" and "text" with two separators between them,
            // and text() puts "hello" back between those two. `joined` is declared outside this
            // block because `kept` is a view into it.
            stored.preview = *preview;
            stored.split = qint32(at);
            joined = corpus.left(at) + corpus.mid(at + size);
            kept = joined;
        }
    }
    // Only the kept part is tested, so a preview beyond Latin-1 does not force the texts around it
    // into UTF-16.
    const bool latin1 = std::all_of(kept.cbegin(), kept.cend(), [](QChar c) { return c.unicode() <= 0xFF; });
    if (latin1) {
        stored.bytes = kept.toLatin1();
    } else {
        stored.bytes = QByteArray(reinterpret_cast<const char*>(kept.utf16()), kept.size() * qsizetype(sizeof(char16_t)));
        stored.wide = true;
    }
    return stored;
}

QString ClipboardSearchIndex::StoredCorpus::text() const
{
    // length() counts characters, not bytes, in both encodings. `split` is counted the same way,
    // so it can be applied after decoding.
    const QString kept = wide ? QString(reinterpret_cast<const QChar*>(bytes.constData()), length()) : QString::fromLatin1(bytes);
    if (preview.isNull())
        return kept;
    return kept.left(split) + preview + kept.mid(split);
}

// `from` and `count` are in characters. They serve as byte offsets only in the Latin-1 branch,
// where the two are equal; the wide branch applies them to a UTF-16 view.
bool ClipboardSearchIndex::StoredCorpus::piecesContain(qsizetype from, qsizetype count, const ScanQuery& query) const
{
    if (wide) {
        const QStringView kept(reinterpret_cast<const char16_t*>(bytes.constData()), length());
        return kept.mid(from, count).contains(query.text);
    }
    return !query.latin1.isNull() && QByteArrayView(bytes.constData() + from, count).contains(query.latin1);
}

bool ClipboardSearchIndex::StoredCorpus::contains(const ScanQuery& query) const
{
    if (preview.isNull())
        return piecesContain(0, length(), query);
    // A query without a separator cannot run across one, so the parts are searched apart: the
    // preview stands between separators (or the corpus's ends).
    if (query.text.contains(separator))
        return text().contains(query.text);
    // The two kept pieces are searched apart because they only touch where the preview was taken
    // out. Each call stays within its own side of `split`.
    return preview.contains(query.text) || piecesContain(0, split, query) || piecesContain(split, length() - split, query);
}

QString ClipboardSearchIndex::normalizedQuery(const QString& query) { return query.normalized(QString::NormalizationForm_C); }

ClipboardSearchIndex::ScanQuery ClipboardSearchIndex::prepareScan(const QString& lowerCasedQuery)
{
    // Decides how much of the test the signature can settle. "a" becomes a symbol, "ab" becomes
    // pair 371, and "abc" keeps 371 as a leading pair that still needs a text search. Queries such
    // as "é" or "a-" get no shortcut, since a signature says nothing about characters outside the
    // 36.
    ScanQuery query;
    query.text = normalizedQuery(lowerCasedQuery);
    if (std::all_of(query.text.cbegin(), query.text.cend(), [](QChar c) { return c.unicode() <= 0xFF; }))
        query.latin1 = query.text.toLatin1();
    const int first = query.text.size() >= 1 ? symbolOf(query.text.at(0).unicode()) : -1;
    const int second = query.text.size() >= 2 ? symbolOf(query.text.at(1).unicode()) : -1;
    if (query.text.size() == 1 && first >= 0) {
        query.shortcut = ScanQuery::Shortcut::Symbol;
        query.symbol = first;
    } else if (first >= 0 && second >= 0) {
        const int pair = first * Signature::symbols + second;
        if (query.text.size() == 2) {
            query.shortcut = ScanQuery::Shortcut::Pair;
            query.pair = pair;
        } else {
            query.leadingPair = pair;
        }
    }
    return query;
}

// MARK: - Entries

void ClipboardSearchIndex::rebuild(const QList<ClipboardCatalogEntry>& catalog)
{
    m_corpora.clear();
    m_signatures.clear();
    m_slotIDs.clear();
    m_freeSlots.clear();
    m_slotByID.clear();
    m_postings.clear();
    m_corpora.reserve(catalog.size());
    m_slotIDs.reserve(catalog.size());
    m_signatures.reserve(catalog.size());
    m_slotByID.reserve(catalog.size());
    // Set before the inserts, to the same result each of them computes from the full size.
    // Otherwise the first insert would see a switch and take the path that posts every stored
    // corpus.
    m_usesInvertedIndex = catalog.size() > invertedIndexThreshold;
    for (const ClipboardCatalogEntry& entry : catalog)
        insert(entry, catalog.size());
}

qsizetype ClipboardSearchIndex::upsert(const ClipboardCatalogEntry& entry, qsizetype catalogCount)
{
    // remove() puts the old slot last in the free list and insert() takes from that end, so an
    // entry that was already indexed gets the same slot back.
    remove(entry.id);
    return insert(entry, catalogCount);
}

qsizetype ClipboardSearchIndex::insert(const ClipboardCatalogEntry& entry, qsizetype catalogCount)
{
    // Expects an id that is not indexed at this point; upsert() sees to that by removing first.
    // Corpora, signatures and slot ids are written together so that one slot number fits all three
    // lists.
    const QString corpus = makeCorpus(entry);
    qsizetype slot;
    if (!m_freeSlots.isEmpty()) {
        slot = m_freeSlots.takeLast();
        m_corpora[slot] = StoredCorpus::of(corpus, entry.searchPreview);
        m_signatures[slot] = Signature::of(corpus);
        m_slotIDs[slot] = entry.id;
    } else {
        slot = m_corpora.size();
        m_corpora.append(StoredCorpus::of(corpus, entry.searchPreview));
        m_signatures.append(Signature::of(corpus));
        m_slotIDs.append(entry.id);
    }
    // Has to come before the postings are switched on, because that loop walks this map and must
    // include the new entry.
    m_slotByID.insert(entry.id, slot);

    // The caller's catalog size decides, not count(). A size of 127 still means scanning; 128
    // turns the postings on.
    const bool inverted = catalogCount > invertedIndexThreshold;
    if (inverted) {
        if (!m_usesInvertedIndex) {
            // Switching the postings on: post every corpus, not only this one, so that entries
            // indexed while the history was small are found too.
            m_postings.clear();
            for (auto it = m_slotByID.cbegin(); it != m_slotByID.cend(); ++it)
                post(it.value(), m_corpora.at(it.value()).text());
        } else {
            post(slot, corpus);
        }
    } else if (m_usesInvertedIndex) {
        // Postings stop being kept; drop them rather than leave them to go stale.
        m_postings.clear();
    }
    // Updated last, since the branches above compare the old mode with the new one.
    m_usesInvertedIndex = inverted;
    return slot;
}

void ClipboardSearchIndex::remove(const QUuid& id)
{
    const auto found = m_slotByID.constFind(id);
    if (found == m_slotByID.cend())
        return;
    // Copied out because erasing the map entry invalidates the iterator.
    const qsizetype slot = *found;
    m_slotByID.erase(found);
    // The tokens are recovered from the stored corpus, so this must run before the slot is cleared
    // below. Removing does not reconsider the mode; the next insert does.
    if (m_usesInvertedIndex)
        unpost(slot, m_corpora.at(slot).text());
    m_corpora[slot] = StoredCorpus();
    m_signatures[slot] = Signature();
    m_slotIDs[slot] = QUuid();
    // The per-slot lists do not shrink, so the slot numbers of other entries stay valid after a
    // removal.
    m_freeSlots.append(slot);
}

QString ClipboardSearchIndex::corpus(const QUuid& id) const
{
    const qsizetype slot = slotOf(id);
    return slot < 0 ? QString() : m_corpora.at(slot).text();
}

// MARK: - Postings

void ClipboardSearchIndex::post(qsizetype slot, const QString& corpus)
{
    // Sorting and removing duplicates means each token is looked up once, however often the corpus
    // repeats it. The views stay valid because `corpus` outlives this call.
    QList<QStringView> tokens = tokenViews(corpus);
    std::sort(tokens.begin(), tokens.end());
    tokens.erase(std::unique(tokens.begin(), tokens.end()), tokens.end());
    const qint32 value = qint32(slot);
    for (const QStringView token : std::as_const(tokens)) {
        auto found = m_postings.lower_bound(token);
        if (found == m_postings.end() || found->first != token)
            found = m_postings.emplace_hint(found, token.toString(), Posting());
        // Slots are kept ascending, which unpost() relies on for its binary search. When the last
        // slot is not below `value`, lower_bound() must stop at an element, so its result can be
        // read without an end check.
        Posting& posting = found->second;
        // New slots are mostly the highest yet; a reused free slot goes to its place.
        if (posting.isEmpty() || posting.last() < value)
            posting.append(value);
        else if (const auto at = std::lower_bound(posting.begin(), posting.end(), value); *at != value)
            posting.insert(at, value);
    }
}

void ClipboardSearchIndex::unpost(qsizetype slot, const QString& corpus)
{
    // Tokens are not made unique here. A repeated word finds its slot, or even its whole key,
    // already gone, and the two checks below let that pass.
    const qint32 value = qint32(slot);
    for (const QStringView token : tokenViews(corpus)) {
        const auto found = m_postings.find(token);
        if (found == m_postings.end())
            continue;
        Posting& posting = found->second;
        const auto at = std::lower_bound(posting.begin(), posting.end(), value);
        if (at != posting.end() && *at == value)
            posting.erase(at);
        // Dropping emptied keys matters to prefixMatches(): a key left without slots would count
        // as an exact hit and hide the words that merely begin with it.
        if (posting.isEmpty())
            m_postings.erase(found);
    }
}

QSet<QUuid> ClipboardSearchIndex::posting(const QString& token) const
{
    QSet<QUuid> ids;
    // The key is compared as it stands, so `token` must already be folded in the way tokenize()
    // does it.
    const auto found = m_postings.find(QStringView(token));
    if (found != m_postings.end()) {
        for (const qint32 slot : found->second)
            ids.insert(m_slotIDs.at(slot));
    }
    return ids;
}

QSet<qsizetype> ClipboardSearchIndex::prefixMatches(const QString& token) const
{
    QSet<qsizetype> result;
    // A whole-word hit ends the search. If some entry holds "note", the query "note" does not
    // return entries that only hold "notebook"; they appear only when no entry has "note" itself.
    const auto exact = m_postings.find(QStringView(token));
    if (exact != m_postings.end()) {
        result.reserve(exact->second.size());
        for (const qint32 slot : exact->second)
            result.insert(slot);
        return result;
    }
    // Tokens that begin with the query word sort directly after it.
    for (auto it = m_postings.lower_bound(QStringView(token)); it != m_postings.end() && it->first.startsWith(token); ++it) {
        for (const qint32 slot : it->second)
            result.insert(slot);
    }
    return result;
}

// MARK: - Queries

std::optional<QStringList> ClipboardSearchIndex::postingQueryTokens(const QString& query, qsizetype catalogCount)
{
    // Returning nothing sends the query to a substring scan.
    const QString trimmed = query.trimmed().toLower();
    if (trimmed.isEmpty() || catalogCount <= invertedIndexThreshold)
        return std::nullopt;
    const QStringList tokens = tokenize(trimmed);
    // Happens for queries such as "c++", whose only run is a single letter.
    if (tokens.isEmpty())
        return std::nullopt;
    // Applies to a lone word only: "ab" is scanned, while "ab cd" goes to the postings. Single
    // characters are already gone by now, so "a report" is answered as "report" alone.
    if (tokens.size() == 1 && characterCount(tokens.first()) < shortestPrefixToken)
        return std::nullopt;
    return tokens;
}

std::optional<QSet<qsizetype>> ClipboardSearchIndex::matchingSlots(const QString& query, qsizetype catalogCount) const
{
    // Nothing and an empty set mean different things: nothing asks the caller to scan, an empty
    // set says that no entry matches.
    if (!m_usesInvertedIndex)
        return std::nullopt;
    const std::optional<QStringList> tokens = postingQueryTokens(query, catalogCount);
    if (!tokens)
        return std::nullopt;
    // Left unset until the first word is answered, so that word fills the set instead of being
    // intersected with an empty one. There is at least one token here, so the final return always
    // holds a set.
    std::optional<QSet<qsizetype>> result;
    for (const QString& token : *tokens) {
        QSet<qsizetype> matches = prefixMatches(token);
        if (matches.isEmpty())
            return QSet<qsizetype>();
        if (!result) {
            result = std::move(matches);
        } else {
            result->intersect(matches);
            if (result->isEmpty())
                return QSet<qsizetype>();
        }
    }
    return result;
}

std::optional<QSet<QUuid>> ClipboardSearchIndex::matchingIDs(const QString& query, qsizetype catalogCount) const
{
    const std::optional<QSet<qsizetype>> answer = matchingSlots(query, catalogCount);
    if (!answer)
        return std::nullopt;
    QSet<QUuid> ids;
    ids.reserve(answer->size());
    for (const qsizetype slot : *answer)
        ids.insert(m_slotIDs.at(slot));
    return ids;
}

bool ClipboardSearchIndex::matches(const QUuid& id, const QString& query) const
{
    // Prepares the query anew on each call. When testing many entries, call prepareScan() once and
    // use matchesSlot().
    const qsizetype slot = slotOf(id);
    return slot >= 0 && matchesSlot(slot, prepareScan(query));
}

bool ClipboardSearchIndex::matchesSlot(qsizetype slot, const ScanQuery& query) const
{
    if (query.text.isEmpty())
        return false;
    // `slot` must be below slotCount(). A free slot holds an empty signature and corpus, so it
    // matches nothing.
    const Signature& signature = m_signatures.at(slot);
    switch (query.shortcut) {
    case ScanQuery::Shortcut::Symbol:
        // The signature is built from the full corpus, preview included, so one bit is the exact
        // answer and no text has to be read.
        return signature.present & (quint64(1) << query.symbol);
    case ScanQuery::Shortcut::Pair:
        return signature.hasPair(query.pair);
    case ScanQuery::Shortcut::None:
        break;
    }
    // A missing leading pair rules the corpus out, but a present one proves nothing about the rest
    // of the query, so the text is still searched below.
    if (query.leadingPair >= 0 && !signature.hasPair(query.leadingPair))
        return false;
    return m_corpora.at(slot).contains(query);
}

QList<qsizetype> ClipboardSearchIndex::scanEntries(
    const QList<ClipboardCatalogEntry>& entries, const QString& query, qsizetype catalogCount)
{
    // The explicit return type matters: without it the lambda would return a copy, and the
    // reference handed on would point to a destroyed temporary.
    return scanEntries(
        entries.size(), [&](qsizetype i) -> const ClipboardCatalogEntry& { return entries.at(i); }, query, catalogCount);
}

QList<qsizetype> ClipboardSearchIndex::scanEntries(
    qsizetype count, const std::function<const ClipboardCatalogEntry&(qsizetype)>& entryAt, const QString& query, qsizetype catalogCount)
{
    QList<qsizetype> positions;
    const QString lowered = query.toLower();
    // Uses the same decision as matchingSlots(), so both choose between words and substring alike
    // for a given query and catalog size.
    const std::optional<QStringList> tokens = postingQueryTokens(lowered, catalogCount);
    if (!tokens) {
        const ScanQuery scan = prepareScan(lowered);
        if (scan.text.isEmpty())
            return positions;
        for (qsizetype i = 0; i < count; ++i) {
            if (makeCorpus(entryAt(i)).contains(scan.text))
                positions.append(i);
        }
        return positions;
    }
    // The postings answer each word with the entries holding it whole when any entry does, else
    // with those holding a word that begins with it; all words must be answered.
    const qsizetype wordCount = tokens->size();
    // Whether a word has an exact hit is known only after every entry has been read, hence one
    // pass to mark and a second to decide.
    QList<bool> anyExact(wordCount, false);
    // Per entry and word: 2 = holds it whole, 1 = holds a word beginning with it, 0 = neither.
    QList<quint8> found(count * wordCount, 0);
    for (qsizetype i = 0; i < count; ++i) {
        const QString corpus = makeCorpus(entryAt(i));
        for (const QStringView held : tokenViews(corpus)) {
            for (qsizetype w = 0; w < wordCount; ++w) {
                // The table is flat with one row per entry: with three words, entry 2 and word 1
                // are at 2 * 3 + 1 = 7. A mark of 2 is not lowered later, because the prefix
                // branch requires 0.
                quint8& mark = found[i * wordCount + w];
                if (held == tokens->at(w)) {
                    mark = 2;
                    anyExact[w] = true;
                } else if (mark == 0 && held.startsWith(tokens->at(w))) {
                    mark = 1;
                }
            }
        }
    }
    for (qsizetype i = 0; i < count; ++i) {
        bool all = true;
        for (qsizetype w = 0; w < wordCount && all; ++w) {
            const quint8 mark = found.at(i * wordCount + w);
            // Mirrors prefixMatches(): once any entry holds "note" whole, an entry with only
            // "notebook" has mark 1 and fails that word. If none does, mark 1 is enough.
            all = anyExact.at(w) ? mark == 2 : mark >= 1;
        }
        if (all)
            positions.append(i);
    }
    return positions;
}
