/*
 * Encodes catalog changes as checksummed text lines, decodes them again, and computes and replays
 * the records between two lists. On the way out, difference() yields records, line() packs a batch
 * into one JSON object and withChecksum() frames it; header() frames the opening line the same
 * way. On the way back, read() splits at line feeds, objectOfLine() checks the frame, recordOf()
 * decodes each change and apply() replays the result. Nothing is kept between calls but the
 * constant CRC table. difference() simulates the replay, so it and apply() must agree on how each
 * record changes the list.
 */
#include "ClipboardHistoryJournal.h"

#include "ClipboardHistoryJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <array>

namespace {

const QLatin1String journalKey("journal");
const QLatin1String manifestKey("manifest");
const QLatin1String putKey("put");
const QLatin1String atKey("at");
const QLatin1String dropKey("drop");
const QLatin1String changesKey("changes");
const QLatin1String chunkKey("chunk");

// The checksum covers the JSON alone, not the space or the line feed. Padding to eight digits
// keeps the JSON at a fixed column for objectOfLine(): 0x1a2b is written as 00001a2b. Compact JSON
// escapes line feeds inside strings, so the one added here is the only one in the line and read()
// can split on it.
QByteArray withChecksum(const QJsonObject& object)
{
    const QByteArray json = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return QByteArray::number(ClipboardHistoryJournal::crc32(json), 16).rightJustified(8, '0') + ' ' + json + '\n';
}

// The object of one line (without its line feed), or nothing when the line is not whole.
std::optional<QJsonObject> objectOfLine(QByteArrayView line)
{
    // Eight digits, a space and the shortest object, {}, make 11 bytes. The test also keeps the
    // index and the slices below in range.
    if (line.size() < 11 || line.at(8) != ' ')
        return std::nullopt;
    bool ok = false;
    const quint32 stored = line.first(8).toByteArray().toUInt(&ok, 16);
    const QByteArrayView json = line.sliced(9);
    // Compared before parsing, so a line whose JSON still parses after a digit changed is refused
    // too.
    if (!ok || stored != ClipboardHistoryJournal::crc32(json))
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

std::optional<ClipboardHistoryJournal::Record> recordOf(const QJsonObject& object)
{
    using Record = ClipboardHistoryJournal::Record;
    // A "put" that does not decode fails at once; the other keys are not tried after it.
    if (object.contains(putKey)) {
        const QJsonValue at = object.value(atKey);
        const std::optional<ClipboardCatalogEntry> entry = ClipboardCatalogEntry::fromJson(object.value(putKey));
        // A position must survive the trip through qint64: 3 comes back as 3 and passes, 2.5 comes
        // back as 2 and is refused. A position past the end of the list is accepted, because
        // apply() clamps it.
        if (!entry || !at.isDouble() || at.toDouble() < 0 || at.toDouble() != double(qint64(at.toDouble())))
            return std::nullopt;
        return Record::put(*entry, qsizetype(at.toDouble()));
    }
    if (object.value(dropKey).isArray()) {
        QList<QUuid> ids;
        for (const QJsonValue& value : object.value(dropKey).toArray()) {
            // A value that is not a string arrives as empty text, which fails the length test in
            // uuidFromText(). One bad id fails the whole record.
            const std::optional<QUuid> id = ClipboardHistoryJson::uuidFromText(value.toString());
            if (!id)
                return std::nullopt;
            ids.append(*id);
        }
        return Record::drop(std::move(ids));
    }
    if (object.value(chunkKey).isArray()) {
        const QJsonArray pair = object.value(chunkKey).toArray();
        auto whole = [](const QJsonValue& value) { return value.isDouble() && value.toDouble() == double(qint64(value.toDouble())); };
        if (pair.size() != 2 || !whole(pair.at(0)) || !whole(pair.at(1)))
            return std::nullopt;
        return Record::chunk(qint64(pair.at(0).toDouble()), qint64(pair.at(1).toDouble()));
    }
    return std::nullopt;
}

} // namespace

quint32 ClipboardHistoryJournal::crc32(QByteArrayView bytes)
{
    // Holds the CRC step of every byte value, worked out ahead, low bit first: 128 shifts down to
    // 1 in seven rounds and the eighth turns it into 0xEDB88320. Built on the first call; C++ runs
    // the initialiser once even when threads arrive together.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> values{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            values[n] = c;
        }
        return values;
    }();
    // Starting from all ones makes leading zero bytes count. With the final inversion, the ASCII
    // text 123456789 gives cbf43926.
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes)
        crc = table[(crc ^ quint8(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

QByteArray ClipboardHistoryJournal::header(const QString& manifestToken)
{
    QJsonObject object;
    object.insert(journalKey, formatVersion);
    object.insert(manifestKey, manifestToken);
    return withChecksum(object);
}

// One line under one checksum is what makes a batch all or nothing on reading. The order of the
// records is kept, since a put's position refers to the list as the records before it left it.
QByteArray ClipboardHistoryJournal::line(const QList<Record>& batch)
{
    QJsonArray changes;
    for (const Record& record : batch) {
        QJsonObject object;
        switch (record.kind) {
        case Record::Kind::Put:
            object.insert(putKey, record.entry.toJson());
            object.insert(atKey, qint64(record.at));
            break;
        case Record::Kind::Drop: {
            QJsonArray ids;
            for (const QUuid& id : record.ids)
                ids.append(ClipboardHistoryJson::uuidText(id));
            object.insert(dropKey, ids);
            break;
        }
        case Record::Kind::Chunk:
            object.insert(chunkKey, QJsonArray{record.fromChunk, record.toChunk});
            break;
        }
        changes.append(object);
    }
    QJsonObject object;
    object.insert(changesKey, changes);
    return withChecksum(object);
}

ClipboardHistoryJournal::Reading ClipboardHistoryJournal::read(const QByteArray& bytes)
{
    Reading reading;
    qsizetype position = 0;
    while (position < bytes.size()) {
        const qsizetype end = bytes.indexOf('\n', position);
        if (end < 0)
            break; // the last write was cut short
        const std::optional<QJsonObject> object = objectOfLine(QByteArrayView(bytes).sliced(position, end - position));
        if (!object)
            break;
        if (!reading.hasHeader) {
            const QJsonValue version = object->value(journalKey);
            const QJsonValue token = object->value(manifestKey);
            // A missing or non-numeric version becomes -1, which cannot equal the format version.
            // A refused header leaves validBytes at 0, so the whole input counts as ignored.
            if (version.toDouble(-1) != double(formatVersion) || !token.isString() || token.toString().isEmpty())
                break;
            reading.hasHeader = true;
            reading.manifestToken = token.toString();
        } else {
            const QJsonValue changes = object->value(changesKey);
            if (!changes.isArray())
                break;
            QList<Record> batch;
            for (const QJsonValue& value : changes.toArray()) {
                std::optional<Record> record = value.isObject() ? recordOf(value.toObject()) : std::nullopt;
                if (!record) {
                    batch.clear();
                    break;
                }
                batch.append(std::move(*record));
            }
            // The break above leaves only the inner loop. The cleared batch then has 0 records
            // against a list of at least one, and this test ends the reading. An empty list of
            // changes compares 0 with 0 and counts as a batch.
            if (batch.size() != changes.toArray().size())
                break;
            reading.records.append(batch);
            ++reading.batches;
        }
        position = end + 1;
        // Moves on only after a line was taken whole, so validBytes is 0 or lies just behind a
        // line feed, where a new line can start.
        reading.validBytes = position;
    }
    reading.ignoredBytes = bytes.size() - reading.validBytes;
    if (reading.ignoredBytes > 0) {
        // A cut-short write leaves at most its own line; a line feed before the last byte of what
        // was ignored means a whole record after the bad one.
        const qsizetype feed = bytes.indexOf('\n', reading.validBytes);
        reading.damagedInside = feed >= 0 && feed < bytes.size() - 1;
    }
    return reading;
}

std::optional<QList<ClipboardHistoryJournal::Record>> ClipboardHistoryJournal::difference(
    const QList<ClipboardCatalogEntry>& before, const QList<ClipboardCatalogEntry>& after, int maxRecords)
{
    QList<Record> records;
    QSet<QUuid> listedAfter;
    listedAfter.reserve(after.size());
    for (const ClipboardCatalogEntry& entry : after)
        listedAfter.insert(entry.id);
    QList<QUuid> dropped;
    for (const ClipboardCatalogEntry& entry : before) {
        if (!listedAfter.contains(entry.id))
            dropped.append(entry.id);
    }
    // Stands for the list apply() will be working on: the records emitted below are also carried
    // out here, so later comparisons see what the replay will have at that point.
    QList<ClipboardCatalogEntry> current = before;
    if (!dropped.isEmpty()) {
        const QSet<QUuid> gone(dropped.cbegin(), dropped.cend());
        current.removeIf([&](const ClipboardCatalogEntry& entry) { return gone.contains(entry.id); });
        records.append(Record::drop(std::move(dropped)));
    }
    // Chunk moves: entries that changed only their chunk index, the same way for every entry of
    // their chunk (a chunk taken apart), are one record each.
    QHash<QUuid, qsizetype> positionAfter;
    positionAfter.reserve(after.size());
    for (qsizetype i = 0; i < after.size(); ++i)
        positionAfter.insert(after.at(i).id, i);
    QHash<qint64, qint64> moves; // from -> to, or from -> from when the chunk does not move as one
    // Dropped entries are gone from `current`, so every id here is found in `after`. If all
    // entries of chunk 3 go to 7, the map holds 3 -> 7. If one goes to 7 and another to 8, it
    // becomes 3 -> 3, and no later entry can undo that.
    for (const ClipboardCatalogEntry& entry : std::as_const(current)) {
        const ClipboardCatalogEntry& later = after.at(positionAfter.value(entry.id));
        const auto found = moves.constFind(entry.chunkIndex);
        if (found == moves.cend())
            moves.insert(entry.chunkIndex, later.chunkIndex);
        else if (*found != later.chunkIndex)
            moves[entry.chunkIndex] = entry.chunkIndex;
    }
    // With 1 -> 2 and 2 -> 5, a replay in that order would carry the entries of chunk 1 on to 5,
    // and a hash has no fixed order. So 1 -> 2 is skipped, and the entries of chunk 1 still differ
    // below and get a put each.
    for (auto it = moves.cbegin(); it != moves.cend(); ++it) {
        // A move onto a chunk that moves too would depend on the order: left to puts.
        if (it.key() == it.value() || (moves.contains(it.value()) && moves.value(it.value()) != it.value()))
            continue;
        if (records.size() >= maxRecords)
            return std::nullopt;
        records.append(Record::chunk(it.key(), it.value()));
        for (ClipboardCatalogEntry& entry : current) {
            if (entry.chunkIndex == it.key())
                entry.chunkIndex = it.value();
        }
    }
    // Works from the top down, making position i match before going on. From [A, B, C] to [C, A,
    // B] one put of C at 0 is enough, as the rest then lines up; to [B, C, A] it takes two, B at 0
    // and C at 1.
    for (qsizetype i = 0; i < after.size(); ++i) {
        if (i < current.size() && current.at(i) == after.at(i))
            continue;
        if (records.size() >= maxRecords)
            return std::nullopt;
        const ClipboardCatalogEntry& entry = after.at(i);
        records.append(Record::put(entry, i));
        current.removeIf([&](const ClipboardCatalogEntry& listed) { return listed.id == entry.id; });
        current.insert(std::min(i, current.size()), entry);
    }
    // A list with an id twice cannot be told apart this way.
    if (current != after)
        return std::nullopt;
    return records;
}

void ClipboardHistoryJournal::apply(QList<ClipboardCatalogEntry>& entries, const QList<Record>& records)
{
    // The ids in the list as the records see it: a dropped id leaves at once, although its entry
    // may stay in `entries` until dropPending() runs. It also spares a put of a new id the search
    // through the list.
    QSet<QUuid> listed;
    listed.reserve(entries.size() + records.size());
    for (const ClipboardCatalogEntry& entry : entries)
        listed.insert(entry.id);
    // Drops wait until a position depends on them, so trimming the bottom while adding on top
    // walks the list once.
    QSet<QUuid> pendingDrops;
    auto dropPending = [&] {
        if (pendingDrops.isEmpty())
            return;
        entries.removeIf([&](const ClipboardCatalogEntry& entry) { return pendingDrops.contains(entry.id); });
        pendingDrops.clear();
    };
    for (const Record& record : records) {
        switch (record.kind) {
        case Record::Kind::Drop:
            for (const QUuid& id : record.ids) {
                // An id that is not listed, or is dropped a second time, is passed over.
                if (listed.remove(id))
                    pendingDrops.insert(id);
            }
            break;
        case Record::Kind::Chunk:
            for (ClipboardCatalogEntry& entry : entries) {
                if (entry.chunkIndex == record.fromChunk)
                    entry.chunkIndex = record.toChunk;
            }
            break;
        case Record::Kind::Put: {
            const QUuid id = record.entry.id;
            // With [A, B, C], a drop of A and a put of D at 1 must give [B, D, C]; inserting while
            // A is still there would end as [D, B, C]. A put at 0 does not depend on the entries
            // below it, so drops can wait, unless one has the same id: the later removal would
            // then take the new entry too.
            if (record.at > 0 || pendingDrops.contains(id))
                dropPending();
            if (listed.contains(id)) {
                dropPending();
                entries.removeIf([&](const ClipboardCatalogEntry& entry) { return entry.id == id; });
            }
            // Clamped after the old place was given up, so the position counts the list without
            // the entry: A put at 2 in [A, B, C] gives [B, C, A].
            entries.insert(std::min(record.at, entries.size()), record.entry);
            listed.insert(id);
            break;
        }
        }
    }
    // Drops followed by no put, or only by puts at 0, are still waiting here.
    dropPending();
}
