#include "ClipboardSearchIndex.h"

#include "features/clipboard/ClipboardItem.h"

#include <QChar>
#include <algorithm>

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

// Calls `visit` with every code point of `text`; a lone surrogate is passed as it is.
template <typename Visit> void forEachCodePoint(QStringView text, Visit visit)
{
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < size && text.at(i + 1).isLowSurrogate()) {
            visit(QChar::surrogateToUcs4(c, text.at(i + 1)));
            ++i;
        } else {
            visit(char32_t(c.unicode()));
        }
    }
}

// Lower case first, then the composed form, so that "É" typed precomposed or as "E" plus an accent
// ends up as the same text.
QString folded(const QString& text) { return text.toLower().normalized(QString::NormalizationForm_C); }

} // namespace

QString ClipboardSearchIndex::makeCorpus(const ClipboardCatalogEntry& entry)
{
    QStringList parts;
    parts.reserve(6);
    parts.append(folded(entry.title));
    if (entry.searchPreview)
        parts.append(folded(*entry.searchPreview));
    if (entry.subtitle)
        parts.append(folded(*entry.subtitle));
    if (entry.fileURL)
        parts.append(folded(entry.fileURL->path(QUrl::FullyDecoded)));
    if (entry.sourceAppName)
        parts.append(folded(*entry.sourceAppName));
    parts.append(folded(ClipboardItem::kindSearchLabel(entry.kind)));
    return parts.join(separator);
}

QStringList ClipboardSearchIndex::tokenize(QStringView text) { return tokenizeFolded(folded(text.toString())); }

qsizetype ClipboardSearchIndex::characterCount(QStringView token)
{
    qsizetype count = 0;
    forEachCodePoint(token, [&](char32_t c) {
        if (!isMark(c))
            ++count;
    });
    return count;
}

QStringList ClipboardSearchIndex::tokenizeFolded(const QString& lowered)
{
    QStringList tokens;
    QString current;
    qsizetype characters = 0; // letters and digits of the current run; marks ride along
    const auto finish = [&] {
        if (characters >= 2)
            tokens.append(current);
        current.clear();
        characters = 0;
    };
    forEachCodePoint(lowered, [&](char32_t c) {
        if (QChar::isLetterOrNumber(c)) {
            current.append(QChar::fromUcs4(c));
            ++characters;
        } else if (characters > 0 && isMark(c)) {
            current.append(QChar::fromUcs4(c));
        } else {
            finish();
        }
    });
    finish();
    return tokens;
}

QString ClipboardSearchIndex::normalizedQuery(const QString& query) { return query.normalized(QString::NormalizationForm_C); }

void ClipboardSearchIndex::rebuild(const QList<ClipboardCatalogEntry>& catalog)
{
    m_corpusByID.clear();
    m_postings.clear();
    m_corpusByID.reserve(catalog.size());
    m_usesInvertedIndex = catalog.size() > invertedIndexThreshold;
    for (const ClipboardCatalogEntry& entry : catalog)
        insert(entry, catalog.size());
}

void ClipboardSearchIndex::upsert(const ClipboardCatalogEntry& entry, qsizetype catalogCount)
{
    remove(entry.id);
    insert(entry, catalogCount);
}

void ClipboardSearchIndex::insert(const ClipboardCatalogEntry& entry, qsizetype catalogCount)
{
    const QString corpus = makeCorpus(entry);
    m_corpusByID.insert(entry.id, corpus);
    const bool inverted = catalogCount > invertedIndexThreshold;
    if (inverted) {
        if (!m_usesInvertedIndex) {
            // Switching the postings on: post every corpus, not only this one, so that entries
            // indexed while the history was small are found too.
            m_postings.clear();
            for (auto it = m_corpusByID.cbegin(); it != m_corpusByID.cend(); ++it)
                post(it.key(), it.value());
        } else {
            post(entry.id, corpus);
        }
    } else if (m_usesInvertedIndex) {
        // Postings stop being kept; drop them rather than leave them to go stale.
        m_postings.clear();
    }
    m_usesInvertedIndex = inverted;
}

void ClipboardSearchIndex::remove(const QUuid& id)
{
    const auto found = m_corpusByID.constFind(id);
    if (found == m_corpusByID.cend())
        return;
    const QString corpus = *found;
    m_corpusByID.erase(found);
    if (m_usesInvertedIndex)
        unpost(id, corpus);
}

void ClipboardSearchIndex::post(const QUuid& id, const QString& corpus)
{
    for (const QString& token : tokenizeFolded(corpus))
        m_postings[token].insert(id);
}

void ClipboardSearchIndex::unpost(const QUuid& id, const QString& corpus)
{
    for (const QString& token : tokenizeFolded(corpus)) {
        const auto found = m_postings.find(token);
        if (found == m_postings.end())
            continue;
        found->second.remove(id);
        if (found->second.isEmpty())
            m_postings.erase(found);
    }
}

QSet<QUuid> ClipboardSearchIndex::posting(const QString& token) const
{
    const auto found = m_postings.find(token);
    return found == m_postings.end() ? QSet<QUuid>() : found->second;
}

QSet<QUuid> ClipboardSearchIndex::prefixMatches(const QString& token) const
{
    const auto exact = m_postings.find(token);
    if (exact != m_postings.end() && !exact->second.isEmpty())
        return exact->second;
    // Keys that begin with the token sort directly after it.
    QSet<QUuid> result;
    for (auto it = m_postings.lower_bound(token); it != m_postings.end() && it->first.startsWith(token); ++it)
        result.unite(it->second);
    return result;
}

std::optional<QSet<QUuid>> ClipboardSearchIndex::matchingIDs(const QString& query, qsizetype catalogCount) const
{
    const QString trimmed = query.trimmed().toLower();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QStringList tokens = tokenize(trimmed);
    if (catalogCount <= invertedIndexThreshold || !m_usesInvertedIndex)
        return std::nullopt;
    if (tokens.isEmpty())
        return std::nullopt;
    if (tokens.size() == 1 && characterCount(tokens.first()) < shortestPrefixToken)
        return std::nullopt;
    std::optional<QSet<QUuid>> result;
    for (const QString& token : tokens) {
        QSet<QUuid> matches = prefixMatches(token);
        if (matches.isEmpty())
            return QSet<QUuid>();
        if (!result) {
            result = std::move(matches);
        } else {
            result->intersect(matches);
            if (result->isEmpty())
                return QSet<QUuid>();
        }
    }
    return result;
}

bool ClipboardSearchIndex::matches(const QUuid& id, const QString& query) const
{
    return matchesNormalized(id, normalizedQuery(query));
}

bool ClipboardSearchIndex::matchesNormalized(const QUuid& id, const QString& normalizedQuery) const
{
    if (normalizedQuery.isEmpty())
        return false;
    const auto found = m_corpusByID.constFind(id);
    return found != m_corpusByID.cend() && found->contains(normalizedQuery);
}
