#pragma once

#include "ClipboardCatalogEntry.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

// "clipboard-history/manifest.journal": the catalog changes made since the manifest was last
// written, so that a capture appends a few hundred bytes instead of rewriting a catalog of ten
// thousand entries. Each line is one record:
//
//   <CRC-32 of the JSON, 8 lower-case hex digits> <compact JSON object>\n
//
// The first record names the manifest the journal continues ({"journal": 1, "manifest": <token>},
// the token the manifest carries under "journal"); a journal whose token is not the manifest's is
// left over from an earlier manifest and means nothing. Each further line is one batch of changes,
// {"changes": [...]}, applied in order:
//
//   {"at": N, "put": <catalog entry>}   the entry goes to position N (clamped to the list's end);
//                                       an entry with the same id leaves its old place first
//   {"drop": ["<ID>", ...]}             these entries leave the list
//   {"chunk": [A, B]}                   every entry with chunk index A now has B (a chunk whose
//                                       records moved elsewhere)
//
// Reading stops at the first line that is cut short, fails its checksum or does not decode: a
// write interrupted by a crash loses only its own batch, whole. Pure functions; no file access.
struct ClipboardHistoryJournal {
    static constexpr qint64 formatVersion = 1;

    struct Record {
        enum class Kind { Put,
                          Drop,
                          Chunk };
        Kind kind = Kind::Put;
        ClipboardCatalogEntry entry; // Put
        qsizetype at = 0;            // Put
        QList<QUuid> ids;            // Drop
        qint64 fromChunk = 0;        // Chunk
        qint64 toChunk = 0;          // Chunk

        bool operator==(const Record&) const = default;
        static Record put(const ClipboardCatalogEntry& entry, qsizetype at) { return {Kind::Put, entry, at, {}, 0, 0}; }
        static Record drop(QList<QUuid> ids) { return {Kind::Drop, {}, 0, std::move(ids), 0, 0}; }
        static Record chunk(qint64 from, qint64 to) { return {Kind::Chunk, {}, 0, {}, from, to}; }
    };

    struct Reading {
        bool hasHeader = false;
        QString manifestToken;
        QList<Record> records;
        int batches = 0;
        // Bytes of the header and the records that read; the rest is ignored.
        qint64 validBytes = 0;
        qint64 ignoredBytes = 0;
        // More than one line was ignored: something other than a write cut short damaged it.
        bool damagedInside = false;
    };

    // The header line for a manifest's token.
    static QByteArray header(const QString& manifestToken);
    // The line of one batch of records.
    static QByteArray line(const QList<Record>& batch);
    static Reading read(const QByteArray& bytes);

    // The records that turn `before` into `after`, in order (drops, then chunk moves that hold for
    // every entry of a chunk, then puts); none when nothing
    // changed, nothing at all when more than `maxRecords` would be needed (the caller then writes
    // the whole list).
    static std::optional<QList<Record>> difference(const QList<ClipboardCatalogEntry>& before,
                                                   const QList<ClipboardCatalogEntry>& after, int maxRecords);
    // Applies records in order. Linear in the list's length plus the records for the usual log
    // (new clips on top, old ones trimmed at the bottom).
    static void apply(QList<ClipboardCatalogEntry>& entries, const QList<Record>& records);

    // CRC-32 (IEEE 802.3), as zlib computes it.
    static quint32 crc32(QByteArrayView bytes);
};
