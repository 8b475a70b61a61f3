#pragma once

#include "features/clipboard/persistence/ClipboardCatalogEntry.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUuid>
#include <map>
#include <optional>

// The clipboard history's search index. Every indexed entry has a corpus: the lower-cased texts
// a search may hit (title, the first 600 characters of the preview, subtitle, file path, source
// application, the kind's label), joined with U+001F so that a match cannot run across two of
// them. Small histories are searched by substring over the corpora; above 127 entries the index
// also keeps postings (token -> entry ids) and answers multi-word and longer queries by whole
// word, else by word prefix.
//
// The owner passes its catalog size with every insertion and query; matchingIDs() answering
// nothing means "scan the corpora with matches() instead". The postings always cover every
// stored corpus while they are in use: switching them on posts every corpus, and a query is never
// answered from postings that are not being kept.
//
// A value owned by the clipboard store; GUI thread only.
class ClipboardSearchIndex {
public:
    // Postings are kept once the catalog holds more entries than this.
    static constexpr qsizetype invertedIndexThreshold = 127;
    // A lone query word shorter than this is answered by substring scan.
    static constexpr qsizetype shortestPrefixToken = 3;
    static constexpr QChar separator = QChar(0x1F);

    void rebuild(const QList<ClipboardCatalogEntry>& catalog);
    // Drops the entry's old corpus and postings, then indexes it again.
    void upsert(const ClipboardCatalogEntry& entry, qsizetype catalogCount);
    void remove(const QUuid& id);

    // Ids answering `query` from the postings, or nothing when the caller must scan the corpora.
    std::optional<QSet<QUuid>> matchingIDs(const QString& query, qsizetype catalogCount) const;
    // Whether the entry's corpus contains `query` (already lower-cased); canonically equivalent
    // forms match. False for an empty query or an entry that is not indexed.
    bool matches(const QUuid& id, const QString& query) const;
    // The same test with a query already passed through normalizedQuery(), for scans.
    bool matchesNormalized(const QUuid& id, const QString& normalizedQuery) const;
    static QString normalizedQuery(const QString& query);

    // Lower-cased runs of letters and digits (any script) of at least 2 characters, in order.
    static QStringList tokenize(QStringView text);
    static QString makeCorpus(const ClipboardCatalogEntry& entry);
    // Letters and digits of a token; combining marks belong to the character they follow.
    static qsizetype characterCount(QStringView token);

    bool usesInvertedIndex() const { return m_usesInvertedIndex; }
    qsizetype count() const { return m_corpusByID.size(); }
    const QHash<QUuid, QString>& corpusByID() const { return m_corpusByID; }
    // The ids posted under one token (empty when there is no such key).
    QSet<QUuid> posting(const QString& token) const;
    qsizetype postingKeyCount() const { return qsizetype(m_postings.size()); }

    // Kept for the catalog revision an owner may want to record; no operation reads it.
    qint64 syncedRevision = -1;

private:
    static QStringList tokenizeFolded(const QString& lowered);
    void insert(const ClipboardCatalogEntry& entry, qsizetype catalogCount);
    void post(const QUuid& id, const QString& corpus);
    void unpost(const QUuid& id, const QString& corpus);
    QSet<QUuid> prefixMatches(const QString& token) const;

    QHash<QUuid, QString> m_corpusByID;
    // Ordered, so the keys beginning with a prefix form one range.
    std::map<QString, QSet<QUuid>> m_postings;
    bool m_usesInvertedIndex = false;
};
