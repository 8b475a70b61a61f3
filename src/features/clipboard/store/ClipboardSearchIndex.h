#pragma once

#include "features/clipboard/persistence/ClipboardCatalogEntry.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUuid>
#include <QVarLengthArray>
#include <array>
#include <functional>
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
// nothing means "scan the corpora instead". The postings always cover every stored corpus while
// they are in use: switching them on posts every corpus, and a query is never answered from
// postings that are not being kept.
//
// Scans are what a one- or two-letter query costs in a long history, once per keystroke, so each
// entry also keeps which letters and digits its corpus holds and which of them stand next to each
// other: a query of one or two of them is answered from that alone, and a longer query skips
// every corpus that lacks its first pair. Entries live in numbered slots so that an owner can
// keep the slots of its list and scan them in its own order without a look-up per entry.
//
// A value: the clipboard store builds a large one on a worker thread and takes it over when it is
// done; until then scanEntries() gives the same answers from the entries themselves.
class ClipboardSearchIndex {
public:
    // Postings are kept once the catalog holds more entries than this.
    static constexpr qsizetype invertedIndexThreshold = 127;
    // A lone query word shorter than this is answered by substring scan.
    static constexpr qsizetype shortestPrefixToken = 3;
    static constexpr QChar separator = QChar(0x1F);

    // A substring query made ready for scanning many corpora.
    struct ScanQuery {
        QString text; // lower-cased by the caller, composed here
        // One ASCII letter or digit, or two: answered from the signatures alone.
        enum class Shortcut { None,
                              Symbol,
                              Pair };
        Shortcut shortcut = Shortcut::None;
        int symbol = -1;
        int pair = -1;
        // A longer query starting with two ASCII letters or digits: corpora without that pair
        // are skipped.
        int leadingPair = -1;
        // The text in Latin-1, for corpora stored that way; null when it holds a character
        // beyond Latin-1 (no such corpus can then contain it).
        QByteArray latin1;
    };
    static ScanQuery prepareScan(const QString& lowerCasedQuery);

    void rebuild(const QList<ClipboardCatalogEntry>& catalog);
    // Drops the entry's old corpus and postings, then indexes it again; returns its slot.
    qsizetype upsert(const ClipboardCatalogEntry& entry, qsizetype catalogCount);
    void remove(const QUuid& id);

    // Ids answering `query` from the postings, or nothing when the caller must scan the corpora.
    std::optional<QSet<QUuid>> matchingIDs(const QString& query, qsizetype catalogCount) const;
    // The same answer as slots.
    std::optional<QSet<qsizetype>> matchingSlots(const QString& query, qsizetype catalogCount) const;
    // Whether the entry's corpus contains `query` (already lower-cased); canonically equivalent
    // forms match. False for an empty query or an entry that is not indexed.
    bool matches(const QUuid& id, const QString& query) const;
    // The same test for the entry in `slot`.
    bool matchesSlot(qsizetype slot, const ScanQuery& query) const;
    static QString normalizedQuery(const QString& query);

    // The answer a complete index of `entries` would give to `query` (through matchingSlots(),
    // else a substring scan), found by going through the entries themselves: for the time while
    // an index is being built. Positions in `entries`, ascending.
    static QList<qsizetype> scanEntries(const QList<ClipboardCatalogEntry>& entries, const QString& query, qsizetype catalogCount);
    // The same for `count` entries given one by one.
    static QList<qsizetype> scanEntries(qsizetype count, const std::function<const ClipboardCatalogEntry&(qsizetype)>& entryAt,
                                        const QString& query, qsizetype catalogCount);

    // The slot of an indexed entry, or -1.
    qsizetype slotOf(const QUuid& id) const { return m_slotByID.value(id, -1); }

    // Lower-cased runs of letters and digits (any script) of at least 2 characters, in order.
    static QStringList tokenize(QStringView text);
    static QString makeCorpus(const ClipboardCatalogEntry& entry);
    // Letters and digits of a token; combining marks belong to the character they follow.
    static qsizetype characterCount(QStringView token);

    bool usesInvertedIndex() const { return m_usesInvertedIndex; }
    qsizetype count() const { return m_slotByID.size(); }
    // The stored corpus of an entry (empty when it is not indexed).
    QString corpus(const QUuid& id) const;
    // The ids posted under one token (empty when there is no such key).
    QSet<QUuid> posting(const QString& token) const;
    qsizetype postingKeyCount() const { return qsizetype(m_postings.size()); }
    // One past the highest slot in use or free.
    qsizetype slotCount() const { return m_corpora.size(); }

    // Kept for the catalog revision an owner may want to record; no operation reads it.
    qint64 syncedRevision = -1;

private:
    // Which of the 36 ASCII letters and digits a corpus holds, and which ordered pairs of them
    // stand next to each other.
    struct Signature {
        static constexpr int symbols = 36;
        quint64 present = 0;
        std::array<quint64, (symbols * symbols + 63) / 64> pairs{};

        static Signature of(const QString& corpus);
        bool hasPair(int pair) const { return pairs[pair / 64] & (quint64(1) << (pair % 64)); }
    };
    static int symbolOf(char16_t c);

    // The slots holding one token, ascending. Most tokens of a long history occur in one or two
    // clips, so those are kept inline: a hash set per token cost several hundred bytes each.
    using Posting = QVarLengthArray<qint32, 2>;
    // Token keys looked up by view, so that posting a corpus allocates only for new tokens.
    struct TokenLess {
        using is_transparent = void;
        bool operator()(QStringView a, QStringView b) const { return a < b; }
    };

    // A corpus as stored. Where the clip's preview stands in it unchanged by folding (text that
    // is lower case already), that part is the preview itself, shared with the entry, and only
    // the texts before and after it are kept here. What is kept is in Latin-1 when every
    // character fits (most clips' text), else in UTF-16; searched without converting.
    struct StoredCorpus {
        QString preview; // null when the whole corpus is in `bytes`
        QByteArray bytes;
        qint32 split = 0; // with a preview: the characters of `bytes` that come before it
        bool wide = false;

        static StoredCorpus of(const QString& corpus, const std::optional<QString>& preview);
        QString text() const;
        bool contains(const ScanQuery& query) const;

    private:
        qsizetype length() const { return wide ? bytes.size() / 2 : bytes.size(); }
        bool piecesContain(qsizetype from, qsizetype count, const ScanQuery& query) const;
    };

    // Views into `folded` (which must outlive them).
    static QList<QStringView> tokenViews(const QString& folded);
    qsizetype insert(const ClipboardCatalogEntry& entry, qsizetype catalogCount);
    void post(qsizetype slot, const QString& corpus);
    void unpost(qsizetype slot, const QString& corpus);
    QSet<qsizetype> prefixMatches(const QString& token) const;
    // The query words answered from the postings, or nothing when the query is scanned.
    static std::optional<QStringList> postingQueryTokens(const QString& query, qsizetype catalogCount);

    QList<StoredCorpus> m_corpora; // by slot; empty in a free slot
    QList<Signature> m_signatures; // by slot
    QList<QUuid> m_slotIDs;        // by slot
    QList<qsizetype> m_freeSlots;
    QHash<QUuid, qsizetype> m_slotByID;
    // Token -> slots of the entries holding it; never empty. In token order, so that the tokens
    // beginning with a prefix form one range.
    std::map<QString, Posting, TokenLess> m_postings;
    bool m_usesInvertedIndex = false;
};
