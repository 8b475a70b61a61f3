#include "ClipboardPagedHistory.h"

#include "ClipboardHistoryDiskFileSystem.h"
#include "ClipboardHistoryJournal.h"
#include "ClipboardHistoryJson.h"
#include "core/JsonCoding.h"
#include "platform/AppFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <algorithm>
#include <chrono>
#include <map>

namespace {

using EntryType = ClipboardHistoryFileSystem::EntryType;

const QString historyFolderName = QStringLiteral("clipboard-history");

bool fail(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

// "0000.json", "0012.json", "12345.json".
QString chunkFileName(qint64 index)
{
    return QStringLiteral("%1.json").arg(index, 4, 10, QLatin1Char('0'));
}

std::optional<qint64> chunkIndexFromFileName(const QString& name)
{
    static const QRegularExpression form(QStringLiteral("^([0-9]{4,18})\\.json$"));
    const QRegularExpressionMatch match = form.match(name);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toLongLong();
}

std::optional<QUuid> itemIDFromFileName(const QString& name)
{
    if (name.size() != 41 || !name.endsWith(QStringLiteral(".json")))
        return std::nullopt;
    const QString text = name.left(36);
    const std::optional<QUuid> id = ClipboardHistoryJson::uuidFromText(text);
    // Only the canonical upper-case form is a name this history writes.
    if (!id || ClipboardHistoryJson::uuidText(*id) != text)
        return std::nullopt;
    return id;
}

// A plain-text snapshot that holds nothing but the preview's text is what copying back builds from
// the preview anyway: a record leaves it out and says so, and reading puts it back. A loader that
// does not know the key copies the preview back all the same.
const QLatin1String snapshotIsPreviewKey("pasteboardIsPreview");

bool snapshotRepeatsPreview(const ClipboardItem& item)
{
    return item.preview && !item.preview->isEmpty() && item.pasteboardRepresentation
           && item.pasteboardRepresentation == ClipboardPasteboardRepresentation::makeFallback(item);
}

QJsonObject recordJson(const ClipboardItem& record)
{
    if (!snapshotRepeatsPreview(record))
        return record.toJson();
    ClipboardItem thinned = record;
    thinned.pasteboardRepresentation.reset();
    QJsonObject json = thinned.toJson();
    json.insert(snapshotIsPreviewKey, true);
    return json;
}

std::optional<ClipboardItem> recordFromJson(const QJsonValue& json, QString* error = nullptr)
{
    std::optional<ClipboardItem> record = ClipboardItem::fromJson(json, error);
    if (record && !record->pasteboardRepresentation && record->preview && json.toObject().value(snapshotIsPreviewKey).toBool())
        record->pasteboardRepresentation = ClipboardPasteboardRepresentation::makeFallback(*record);
    return record;
}

// Record files are written without indentation (any JSON reader takes them).
QByteArray compactFile(const QJsonDocument& document)
{
    return document.toJson(QJsonDocument::Compact) + '\n';
}

// A JSON array of clip records, read leniently: a record that does not decode is skipped and
// counted, the others are kept.
bool decodeRecordList(const QByteArray& bytes, QList<ClipboardItem>* records, int* skipped, QString* error)
{
    const std::optional<QJsonValue> json = JsonCoding::parse(bytes, error);
    if (!json)
        return false;
    if (!json->isArray())
        return fail(error, QStringLiteral("the file does not hold a list of clips"));
    const QJsonArray list = json->toArray();
    records->reserve(list.size());
    for (const QJsonValue& value : list) {
        if (std::optional<ClipboardItem> record = recordFromJson(value))
            records->append(std::move(*record));
        else
            ++*skipped;
    }
    return true;
}

// Newest first; records of equal time keep their order.
void sortNewestFirst(QList<std::pair<ClipboardItem, qint64>>& records)
{
    std::stable_sort(records.begin(), records.end(),
                     [](const auto& a, const auto& b) { return a.first.createdAt > b.first.createdAt; });
}

} // namespace

ClipboardPagedHistory::ClipboardPagedHistory(const QString& base, bool backupBeforeSave, std::shared_ptr<ClipboardHistoryFileSystem> files)
    : ClipboardPagedHistory(base, backupBeforeSave, std::move(files), Limits())
{
}

ClipboardPagedHistory::ClipboardPagedHistory(const QString& base, bool backupBeforeSave,
                                             std::shared_ptr<ClipboardHistoryFileSystem> files, Limits limits)
    : m_files(files ? std::move(files) : ClipboardHistoryDiskFileSystem::shared())
    , m_limits(limits)
    , m_root(AppFolder::path(base))
    , m_log("ClipboardPagedHistory")
    , m_failureLog("ClipboardPagedHistory")
    , m_backupBeforeSave(backupBeforeSave)
    , m_desktopIcon(ClipboardDesktopIconLookup::system())
{
}

QString ClipboardPagedHistory::legacyPath() const { return m_root + QStringLiteral("/clipboard-history.json"); }
QString ClipboardPagedHistory::historyDirectory() const { return m_root + QLatin1Char('/') + historyFolderName; }
QString ClipboardPagedHistory::manifestPath() const { return historyDirectory() + QStringLiteral("/manifest.json"); }
QString ClipboardPagedHistory::backupPath() const { return manifestPath() + QStringLiteral(".bak"); }
QString ClipboardPagedHistory::chunksDirectory() const { return historyDirectory() + QStringLiteral("/chunks"); }
QString ClipboardPagedHistory::itemsDirectory() const { return historyDirectory() + QStringLiteral("/items"); }
QString ClipboardPagedHistory::chunkPath(qint64 index) const { return chunksDirectory() + QLatin1Char('/') + chunkFileName(index); }
QString ClipboardPagedHistory::journalPath() const { return historyDirectory() + QStringLiteral("/manifest.journal"); }
QString ClipboardPagedHistory::itemPath(const QUuid& id) const
{
    return itemsDirectory() + QLatin1Char('/') + ClipboardHistoryJson::uuidText(id) + QStringLiteral(".json");
}

ClipboardItem ClipboardPagedHistory::recordForDisk(const ClipboardItem& item) const
{
    // The icon is optional in a record: a card without it takes the desktop entry's icon. A clip
    // whose application has no desktop entry (or one without an icon) keeps its copy.
    if (!item.sourceIconData || !item.sourceBundleIdentifier || !m_desktopIcon || !m_desktopIcon(*item.sourceBundleIdentifier))
        return item;
    ClipboardItem thinned = item;
    thinned.sourceIconData.reset();
    return thinned;
}

bool ClipboardPagedHistory::recordFitsInEntry(const ClipboardItem& item) const
{
    if (!m_recordsInEntries)
        return false;
    const ClipboardItem record = recordForDisk(item);
    return !record.thumbnailData && !record.thumbnailUTI && !record.sourceIconData && record.preview && !record.preview->isEmpty()
           && ClipboardCatalogEntry::truncatedPreview(record.preview) == record.preview && snapshotRepeatsPreview(record);
}

std::optional<ClipboardItemPayload> ClipboardPagedHistory::payloadOfEntry(const ClipboardCatalogEntry& entry)
{
    if (!entry.searchPreview || entry.searchPreview->isEmpty() || entry.hasThumbnail)
        return std::nullopt;
    ClipboardItem item = entry.materializedItem(std::nullopt);
    item.pasteboardRepresentation = ClipboardPasteboardRepresentation::makeFallback(item);
    return ClipboardCatalogEntry::payload(item);
}

bool ClipboardPagedHistory::itemHasDeferredPayload(const ClipboardItem& item)
{
    return item.thumbnailData || item.sourceIconData || item.preview || item.pasteboardRepresentation;
}

ClipboardItem ClipboardPagedHistory::mergePreservingPayloads(const ClipboardItem& updated, const ClipboardItem& existing)
{
    ClipboardItem merged = updated;
    // A clip rebuilt from its catalog entry alone carries the entry's 600-character cut of the
    // preview: that is no newer text, so the whole stored one stays.
    if (!merged.preview || (existing.preview && ClipboardCatalogEntry::truncatedPreview(existing.preview) == merged.preview))
        merged.preview = existing.preview;
    if (!merged.thumbnailData) {
        merged.thumbnailData = existing.thumbnailData;
        merged.thumbnailUTI = existing.thumbnailUTI;
    }
    if (!merged.sourceIconData)
        merged.sourceIconData = existing.sourceIconData;
    if (!merged.pasteboardRepresentation)
        merged.pasteboardRepresentation = existing.pasteboardRepresentation;
    return merged;
}

// MARK: - Folders and moving aside

QString ClipboardPagedHistory::moveAside(const QString& path, const QString& label, QString* error)
{
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    QString aside = path + QLatin1Char('.') + label + QLatin1Char('-') + stamp;
    for (int n = 2; m_files->entryType(aside) != EntryType::Missing; ++n)
        aside = path + QLatin1Char('.') + label + QLatin1Char('-') + stamp + QLatin1Char('-') + QString::number(n);
    if (!m_files->rename(path, aside, error))
        return {};
    return aside;
}

bool ClipboardPagedHistory::checkFolder(const QString& path, bool create, QString* error)
{
    const EntryType type = m_files->entryType(path);
    if (type != EntryType::Folder && type != EntryType::Missing) {
        // A link could lead our writes (and the orphan clean-up) into someone else's folder, and
        // a file is not ours to replace: keep either aside and start a private folder.
        QString reason;
        const QString aside = moveAside(path, QStringLiteral("aside"), &reason);
        if (aside.isEmpty())
            return fail(error, QStringLiteral("%1 is not a folder and cannot be moved aside: %2").arg(QFileInfo(path).fileName(), reason));
        m_log.error(QStringLiteral("%1 was not a folder of its own (%2); kept aside as %3")
                        .arg(QFileInfo(path).fileName(),
                             type == EntryType::SymbolicLink ? QStringLiteral("a symbolic link") : QStringLiteral("not a folder"),
                             QFileInfo(aside).fileName()));
    }
    if (!create)
        return true;
    return m_files->ensurePrivateFolder(path, error);
}

bool ClipboardPagedHistory::prepareFolders(bool items, bool chunks, QString* error)
{
    // The application folder itself may be a link the user made (to another disk); it is shared
    // with the other stores and taken as it is. Only the history's own folders must be real.
    if (m_files->entryType(m_root) != EntryType::SymbolicLink && !m_files->ensurePrivateFolder(m_root, error))
        return false;
    if (!checkFolder(historyDirectory(), true, error))
        return false;
    if (chunks && !checkFolder(chunksDirectory(), true, error))
        return false;
    if (items && !checkFolder(itemsDirectory(), true, error))
        return false;
    return true;
}

// MARK: - Manifest

ClipboardPagedHistory::ManifestState ClipboardPagedHistory::readManifest(ClipboardHistoryManifest* manifest, QString* error)
{
    const QString path = manifestPath();
    if (m_files->fileStamp(path).isEmpty())
        return ManifestState::Missing;
    const QString stamp = catalogStamp();
    if (stamp == m_cachedStamp) {
        *manifest = m_cachedManifest;
        return ManifestState::Loaded;
    }
    QByteArray bytes;
    if (!m_files->readFile(path, m_limits.manifestBytes, &bytes, error))
        return ManifestState::Damaged;
    std::optional<ClipboardHistoryManifest> decoded = ClipboardHistoryManifest::parse(bytes, error);
    if (!decoded)
        return ManifestState::Damaged;
    m_manifestBytes = bytes.size();
    replayJournal(&*decoded);
    m_cachedStamp = stamp;
    m_cachedManifest = *decoded;
    *manifest = std::move(*decoded);
    return ManifestState::Loaded;
}

QByteArray ClipboardPagedHistory::serializeManifest(const ClipboardHistoryManifest& manifest)
{
    // The layout of the shared encoder's indented output: entries are objects two levels deep.
    static const QByteArray entryIndent(8, ' ');
    QByteArray text;
    text.reserve(qsizetype(manifest.entries.size()) * 640 + 128);
    text += "{\n    \"chunkSize\": " + QByteArray::number(manifest.chunkSize) + ",\n    \"entries\": [\n";
    for (qsizetype i = 0; i < manifest.entries.size(); ++i) {
        const ClipboardCatalogEntry& entry = manifest.entries.at(i);
        auto cached = m_encodedEntries.find(entry.id);
        if (cached == m_encodedEntries.end() || !(cached->entry == entry)) {
            QByteArray encoded = JsonCoding::serialize(entry.toJson());
            encoded.chop(1); // the document's final line feed
            encoded.replace('\n', "\n" + entryIndent);
            cached = m_encodedEntries.insert(entry.id, {entry, entryIndent + encoded});
        }
        if (i > 0)
            text += ",\n";
        text += cached->text;
    }
    if (!manifest.entries.isEmpty())
        text += '\n';
    text += "    ],\n";
    if (!manifest.journal.isEmpty())
        text += "    \"journal\": " + QJsonDocument(QJsonArray{manifest.journal}).toJson(QJsonDocument::Compact).chopped(1).mid(1) + ",\n";
    text += "    \"version\": " + QByteArray::number(manifest.version) + "\n}\n";

    // Forget entries that left the list once they pile up.
    if (m_encodedEntries.size() > manifest.entries.size() + 256) {
        QHash<QUuid, EncodedEntry> kept;
        kept.reserve(manifest.entries.size());
        for (const ClipboardCatalogEntry& entry : manifest.entries) {
            if (const auto found = m_encodedEntries.constFind(entry.id); found != m_encodedEntries.cend())
                kept.insert(entry.id, *found);
        }
        m_encodedEntries = std::move(kept);
    }
    return text;
}

QString ClipboardPagedHistory::catalogStamp() const
{
    return m_files->fileStamp(manifestPath()) + QLatin1Char('|') + m_files->fileStamp(journalPath());
}

void ClipboardPagedHistory::replayJournal(ClipboardHistoryManifest* manifest)
{
    m_journal = JournalState();
    const QString path = journalPath();
    if (manifest->journal.isEmpty() || m_files->entryType(path) != EntryType::File)
        return; // none yet: the next batch writes the manifest whole and starts one
    QByteArray bytes;
    QString error;
    if (!m_files->readFile(path, m_limits.manifestBytes, &bytes, &error)) {
        m_log.error(QStringLiteral("Failed to read the clipboard journal: %1").arg(error));
        return;
    }
    const ClipboardHistoryJournal::Reading reading = ClipboardHistoryJournal::read(bytes);
    if (!reading.hasHeader || reading.manifestToken != manifest->journal)
        return; // left over from an earlier manifest, which already holds its changes
    ClipboardHistoryJournal::apply(manifest->entries, reading.records);
    m_journal = {reading.manifestToken, reading.validBytes, int(reading.records.size()), reading.damagedInside};
    if (reading.damagedInside) {
        // Something else than a cut-short write: append nothing more; the next write folds what
        // did read into a new manifest and keeps this file aside.
        m_journal.bytes = -1;
        m_log.error(QStringLiteral("The clipboard journal is damaged after %1 batches (%2 bytes not read); "
                                   "the changes before the damage are kept")
                        .arg(reading.batches)
                        .arg(reading.ignoredBytes));
    } else if (reading.ignoredBytes > 0) {
        m_log.warning(QStringLiteral("Ignored the last %1 bytes of the clipboard journal (a write cut short)").arg(reading.ignoredBytes));
    }
}

QList<ClipboardCatalogEntry> ClipboardPagedHistory::journalEntries()
{
    QByteArray bytes;
    if (m_files->entryType(journalPath()) != EntryType::File || !m_files->readFile(journalPath(), m_limits.manifestBytes, &bytes, nullptr))
        return {};
    QList<ClipboardCatalogEntry> entries;
    for (const ClipboardHistoryJournal::Record& record : ClipboardHistoryJournal::read(bytes).records) {
        if (record.kind == ClipboardHistoryJournal::Record::Kind::Put)
            entries.append(record.entry);
    }
    return entries;
}

bool ClipboardPagedHistory::writeManifest(const ClipboardHistoryManifest& manifest, QString* error)
{
    ClipboardHistoryManifest stored = manifest;
    // A new token: whatever journal lies beside the file now belongs to an older manifest.
    stored.journal = m_journaling ? QUuid::createUuid().toString(QUuid::WithoutBraces) : QString();
    m_cachedStamp.clear();
    const QByteArray text = serializeManifest(stored);
    if (!m_files->writeFileAtomically(manifestPath(), text, error))
        return false;
    m_manifestBytes = text.size();
    const bool damaged = m_journal.damaged;
    m_journal = JournalState();
    QString reason;
    if (damaged) {
        const QString aside = moveAside(journalPath(), QStringLiteral("corrupt"), &reason);
        if (!aside.isEmpty())
            m_log.error(QStringLiteral("Kept the damaged clipboard journal aside as %1").arg(QFileInfo(aside).fileName()));
    }
    if (m_journaling) {
        const QByteArray header = ClipboardHistoryJournal::header(stored.journal);
        if (m_files->writeFileAtomically(journalPath(), header, &reason))
            m_journal = {stored.journal, header.size(), 0, false};
        else
            m_log.warning(QStringLiteral("Cannot start the clipboard journal (the manifest is written whole meanwhile): %1").arg(reason));
    }
    // Without journaling a journal left beside the manifest names no token it has: never read.
    m_cachedStamp = catalogStamp();
    m_cachedManifest = stored;
    return true;
}

bool ClipboardPagedHistory::storeCatalog(const ClipboardHistoryManifest& before, const ClipboardHistoryManifest& after, QString* error)
{
    const bool appendable = m_journaling && m_journal.bytes >= 0 && !before.journal.isEmpty() && m_journal.token == before.journal;
    if (appendable) {
        const std::optional<QList<ClipboardHistoryJournal::Record>> records =
            ClipboardHistoryJournal::difference(before.entries, after.entries, m_limits.journalRecordsPerBatch);
        const QByteArray line = records ? ClipboardHistoryJournal::line(*records) : QByteArray();
        // Folding the journal into the manifest costs the manifest's size; doing it once the
        // journal holds an eighth of that keeps the bytes written per change within a few
        // records' size, and the journal quick to replay.
        const qint64 bound = std::max(m_limits.journalFloorBytes, m_manifestBytes / 8);
        if (records && m_journal.bytes + line.size() <= bound) {
            QString reason;
            if (m_files->appendToFile(journalPath(), m_journal.bytes, line, &reason)) {
                m_journal.bytes += line.size();
                m_journal.records += int(records->size());
                m_cachedManifest = after;
                m_cachedManifest.journal = m_journal.token;
                m_cachedStamp = catalogStamp();
                return true;
            }
            // The next append starts again where the journal last ended well; the manifest
            // written now makes that moot.
            m_log.warning(QStringLiteral("Failed to append to the clipboard journal, writing the manifest instead: %1").arg(reason));
        }
    }
    return rotateBackupIfDue(error) && writeManifest(after, error);
}

bool ClipboardPagedHistory::compact()
{
    ClipboardHistoryManifest manifest;
    QString error;
    if (readManifest(&manifest, &error) != ManifestState::Loaded)
        return true; // nothing stored, or a damaged manifest the next launch recovers
    if (m_journal.records == 0 && !m_journal.damaged)
        return true;
    if (rotateBackupIfDue(&error) && writeManifest(manifest, &error))
        return true;
    m_log.error(QStringLiteral("Failed to fold the clipboard journal into the manifest: %1").arg(error));
    return false;
}

bool ClipboardPagedHistory::rotateBackupIfDue(QString* error)
{
    if (!m_backupBeforeSave)
        return true;
    const qint64 now = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
    if (m_backupRenewedAt && now - *m_backupRenewedAt < backupRotationMsecs && m_files->entryType(backupPath()) == EntryType::File)
        return true;
    if (m_files->entryType(manifestPath()) != EntryType::File)
        return true;
    if (!m_files->snapshotFile(manifestPath(), backupPath(), error))
        return false;
    m_backupRenewedAt = now;
    return true;
}

bool ClipboardPagedHistory::currentManifest(ClipboardHistoryManifest* manifest, QString* error)
{
    QString reason;
    switch (readManifest(manifest, &reason)) {
    case ManifestState::Loaded:
        return true;
    case ManifestState::Damaged:
        return recoverManifest(reason, true, manifest, error);
    case ManifestState::Missing:
        break;
    }
    // No manifest although a backup or stored clips exist: it was lost, not never written. While a
    // legacy file waits for its migration, files of an interrupted migration are no such trace:
    // the migration runs again at the next launch.
    const QStringList itemNames = m_files->entryNames(itemsDirectory());
    const bool traces = m_files->entryType(backupPath()) == EntryType::File
                        || (m_files->entryType(legacyPath()) == EntryType::Missing
                            && std::any_of(itemNames.cbegin(), itemNames.cend(), [](const QString& name) { return itemIDFromFileName(name).has_value(); }));
    if (traces)
        return recoverManifest(QStringLiteral("the manifest is missing"), false, manifest, error);
    *manifest = ClipboardHistoryManifest();
    return true;
}

bool ClipboardPagedHistory::recoverManifest(const QString& reason, bool damagedFileExists, ClipboardHistoryManifest* manifest, QString* error)
{
    m_log.error(QStringLiteral("Failed to load clipboard manifest: %1").arg(reason));
    if (damagedFileExists) {
        QString asideError;
        const QString aside = moveAside(manifestPath(), QStringLiteral("corrupt"), &asideError);
        if (aside.isEmpty()) {
            // Never write over a manifest we could not keep.
            return fail(error, QStringLiteral("the damaged manifest cannot be kept aside: %1").arg(asideError));
        }
        m_log.error(QStringLiteral("Kept the damaged clipboard manifest aside as %1").arg(QFileInfo(aside).fileName()));
    }
    if (!prepareFolders(false, false, error))
        return false;

    ClipboardHistoryManifest recovered;
    QString source;
    QByteArray bytes;
    QString backupError;
    std::optional<ClipboardHistoryManifest> backup;
    if (m_files->entryType(backupPath()) == EntryType::File && m_files->readFile(backupPath(), m_limits.manifestBytes, &bytes, &backupError))
        backup = ClipboardHistoryManifest::parse(bytes, &backupError);
    if (backup) {
        // The backup is an earlier manifest; when the journal continues it, its changes count too.
        replayJournal(&*backup);
        recovered = std::move(*backup);
        source = QStringLiteral("its backup");
        // The backup predates the latest write: clips stored since (their item files) go back on
        // top, newest first.
        QSet<QUuid> listed;
        for (const ClipboardCatalogEntry& entry : recovered.entries)
            listed.insert(entry.id);
        QList<std::pair<ClipboardItem, qint64>> newer;
        for (const QString& name : m_files->entryNames(itemsDirectory())) {
            const std::optional<QUuid> id = itemIDFromFileName(name);
            ClipboardItem record;
            if (id && !listed.contains(*id) && readItemFile(*id, &record, nullptr)) {
                newer.append({record, 0});
                listed.insert(*id);
            }
        }
        for (const ClipboardCatalogEntry& entry : journalEntries()) {
            if (!listed.contains(entry.id)) {
                newer.append({entry.materializedItem(payloadOfEntry(entry)), entry.chunkIndex});
                listed.insert(entry.id);
            }
        }
        sortNewestFirst(newer);
        for (auto it = newer.crbegin(); it != newer.crend(); ++it)
            recovered.entries.prepend(ClipboardCatalogEntry::make(it->first, it->second));
    } else {
        recovered = rebuildFromFiles();
        source = QStringLiteral("the item and chunk files");
    }
    if (!writeManifest(recovered, error))
        return false;
    m_log.error(QStringLiteral("Recovered the clipboard catalog (%1 entries) from %2").arg(recovered.entries.size()).arg(source));
    *manifest = recovered;
    return true;
}

ClipboardHistoryManifest ClipboardPagedHistory::rebuildFromFiles()
{
    // Every readable record, from the chunks (which keep the list order of the last full save)
    // and the item files (the newer copies), once per id.
    QList<std::pair<ClipboardItem, qint64>> records;
    QHash<QUuid, qsizetype> positionOf;
    std::map<qint64, QString> chunks;
    for (const QString& name : m_files->entryNames(chunksDirectory())) {
        if (const std::optional<qint64> index = chunkIndexFromFileName(name))
            chunks.emplace(*index, name);
    }
    for (const auto& [index, name] : chunks) {
        ChunkRead chunk;
        if (!readChunk(index, &chunk, nullptr))
            continue;
        for (const ClipboardItem& record : chunk.records) {
            if (!positionOf.contains(record.id)) {
                positionOf.insert(record.id, records.size());
                records.append({record, index});
            }
        }
    }
    for (const QString& name : m_files->entryNames(itemsDirectory())) {
        const std::optional<QUuid> id = itemIDFromFileName(name);
        ClipboardItem record;
        if (!id || !readItemFile(*id, &record, nullptr))
            continue;
        if (const auto found = positionOf.constFind(record.id); found != positionOf.cend()) {
            records[*found].first = record;
        } else {
            positionOf.insert(record.id, records.size());
            records.append({record, 0});
        }
    }
    // Clips kept in their entries alone are found in the journal's records.
    for (const ClipboardCatalogEntry& entry : journalEntries()) {
        if (!positionOf.contains(entry.id)) {
            positionOf.insert(entry.id, records.size());
            records.append({entry.materializedItem(payloadOfEntry(entry)), entry.chunkIndex});
        }
    }
    sortNewestFirst(records);
    ClipboardHistoryManifest manifest;
    manifest.entries.reserve(records.size());
    for (const auto& [record, index] : records)
        manifest.entries.append(ClipboardCatalogEntry::make(record, index));
    return manifest;
}

// MARK: - Chunk and item files

bool ClipboardPagedHistory::readChunk(qint64 index, ChunkRead* chunk, QString* error)
{
    QByteArray bytes;
    const QString path = chunkPath(index);
    if (!m_files->readFile(path, m_limits.chunkBytes, &bytes, error))
        return false;
    QString reason;
    if (!decodeRecordList(bytes, &chunk->records, &chunk->skipped, &reason))
        return fail(error, QStringLiteral("%1: %2").arg(chunkFileName(index), reason));
    if (chunk->skipped > 0) {
        m_failureLog.report(QStringLiteral("skipped ") + chunkFileName(index), ClipboardRepeatedFailureLog::Level::Warning,
                            QStringLiteral("Skipped %1 undecodable records in clipboard chunk %2").arg(chunk->skipped).arg(chunkFileName(index)));
    }
    return true;
}

bool ClipboardPagedHistory::readItemFile(const QUuid& id, ClipboardItem* item, QString* error)
{
    QByteArray bytes;
    const QString path = itemPath(id);
    if (!m_files->readFile(path, m_limits.itemBytes, &bytes, error))
        return false;
    QString reason;
    const std::optional<QJsonValue> json = JsonCoding::parse(bytes, &reason);
    std::optional<ClipboardItem> record = json ? recordFromJson(*json, &reason) : std::nullopt;
    if (!record)
        return fail(error, QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), reason));
    if (record->id != id)
        return fail(error, QStringLiteral("%1 holds another clip").arg(QFileInfo(path).fileName()));
    *item = std::move(*record);
    return true;
}

bool ClipboardPagedHistory::writeItemFile(const ClipboardItem& item, QString* error)
{
    if (!itemHasDeferredPayload(item))
        return true;
    const QString path = itemPath(item.id);
    const EntryType type = m_files->entryType(path);
    if (type == EntryType::File) {
        ClipboardItem existing;
        QString reason;
        if (!readItemFile(item.id, &existing, &reason)) {
            const QString aside = moveAside(path, QStringLiteral("corrupt"), error);
            if (aside.isEmpty())
                return false;
            m_log.error(QStringLiteral("Kept the unreadable clipboard item file aside as %1: %2").arg(QFileInfo(aside).fileName(), reason));
        }
    } else if (type != EntryType::Missing) {
        // A link or a folder where an item file belongs: only a link can be replaced safely.
        if (type != EntryType::SymbolicLink)
            return fail(error, QStringLiteral("%1 is not a file").arg(QFileInfo(path).fileName()));
    }
    return m_files->writeFileAtomically(path, compactFile(QJsonDocument(recordJson(recordForDisk(item)))), error);
}

std::optional<ClipboardItem> ClipboardPagedHistory::storedRecord(const QUuid& id, const ClipboardCatalogEntry* listed,
                                                                 QHash<qint64, ChunkRead>* chunkCache)
{
    ClipboardItem record;
    if (readItemFile(id, &record, nullptr))
        return record;
    if (!listed)
        return std::nullopt;
    if (listed->chunkIndex == contentInEntry) {
        const std::optional<ClipboardItemPayload> payload = payloadOfEntry(*listed);
        return payload ? std::optional(listed->materializedItem(payload)) : std::nullopt;
    }
    const std::optional<qint64> chunkIndex = listed->chunkIndex;
    ChunkRead local;
    ChunkRead* chunk = &local;
    if (chunkCache && chunkCache->contains(*chunkIndex)) {
        chunk = &(*chunkCache)[*chunkIndex];
    } else {
        if (!readChunk(*chunkIndex, &local, nullptr))
            local = ChunkRead();
        if (chunkCache)
            chunk = &chunkCache->insert(*chunkIndex, local).value();
    }
    for (const ClipboardItem& candidate : chunk->records) {
        if (candidate.id == id)
            return candidate;
    }
    return std::nullopt;
}

const ClipboardCatalogEntry* ClipboardPagedHistory::listedEntry(const ClipboardHistoryManifest& manifest, const QUuid& id)
{
    for (const ClipboardCatalogEntry& entry : manifest.entries) {
        if (entry.id == id)
            return &entry;
    }
    return nullptr;
}

bool ClipboardPagedHistory::dissolveChunks(const ClipboardHistoryManifest& manifest, const QSet<QUuid>& leaving,
                                           const QSet<QUuid>& keepFilesOf, AfterManifest* after, QString* error)
{
    QSet<qint64> indexes;
    QHash<QUuid, qint64> listedIndex;
    for (const ClipboardCatalogEntry& entry : manifest.entries) {
        listedIndex.insert(entry.id, entry.chunkIndex);
        if (leaving.contains(entry.id) && entry.chunkIndex != contentInEntry)
            indexes.insert(entry.chunkIndex);
    }
    QList<qint64> ordered(indexes.cbegin(), indexes.cend());
    std::sort(ordered.begin(), ordered.end());
    for (const qint64 index : ordered) {
        if (after->chunks.contains(index))
            continue; // already taken apart earlier in this batch; it goes after the manifest
        const QString path = chunkPath(index);
        const EntryType type = m_files->entryType(path);
        if (type == EntryType::Missing)
            continue;
        if (type != EntryType::File) {
            if (type == EntryType::SymbolicLink && !m_files->removeFile(path, error))
                return false;
            continue;
        }
        ChunkRead chunk;
        QString reason;
        if (!readChunk(index, &chunk, &reason)) {
            // Unreadable: nothing can be taken out of it, so keep all of it aside.
            const QString aside = moveAside(path, QStringLiteral("corrupt"), error);
            if (aside.isEmpty())
                return false;
            m_log.error(QStringLiteral("Kept the unreadable clipboard chunk aside as %1: %2").arg(QFileInfo(aside).fileName(), reason));
            continue;
        }
        const bool holdsLeaving = std::any_of(chunk.records.cbegin(), chunk.records.cend(),
                                              [&](const ClipboardItem& record) { return leaving.contains(record.id); });
        if (!holdsLeaving)
            continue;
        // The clips that stay keep their heavy content in their own files.
        for (const ClipboardItem& record : chunk.records) {
            const bool stays = listedIndex.value(record.id, -1) == index && (!leaving.contains(record.id) || keepFilesOf.contains(record.id));
            if (!stays || !itemHasDeferredPayload(record))
                continue;
            ClipboardItem existing;
            if (readItemFile(record.id, &existing, nullptr))
                continue;
            // A clip whose entry can hold its record keeps it there.
            if (recordFitsInEntry(record) && m_files->entryType(itemPath(record.id)) == EntryType::Missing) {
                after->inEntries.insert(record.id);
                continue;
            }
            if (!writeItemFile(record, error))
                return false;
        }
        // The records of clips still listed by the stored manifest stay readable until the new
        // manifest has taken its place.
        after->chunks.append(index);
        if (chunk.skipped > 0)
            after->damagedChunks.insert(index, chunk.skipped);
        QSet<QUuid>& withContent = after->contentOf[index];
        for (const ClipboardItem& record : chunk.records) {
            if (itemHasDeferredPayload(record))
                withContent.insert(record.id);
        }
    }
    return true;
}

void ClipboardPagedHistory::finishAfterManifest(const ClipboardHistoryManifest& manifest, const AfterManifest& after)
{
    QString error;
    // Files an earlier batch could not remove; an item file whose clip is listed (or held for
    // undo) again since is not removed.
    QSet<QUuid> listed;
    for (const ClipboardCatalogEntry& entry : manifest.entries)
        listed.insert(entry.id);
    for (auto it = m_leftToRemove.begin(); it != m_leftToRemove.end();) {
        const std::optional<QUuid> id = itemIDFromFileName(QFileInfo(*it).fileName());
        const bool back = id && QFileInfo(*it).absolutePath() == itemsDirectory() && (listed.contains(*id) || m_heldRemovals.contains(*id));
        if (back || m_files->removeFile(*it, &error))
            it = m_leftToRemove.erase(it);
        else
            ++it;
    }
    for (const qint64 index : after.chunks) {
        const QString path = chunkPath(index);
        if (m_files->entryType(path) != EntryType::File)
            continue;
        // A clip the batch listed again after its chunk was taken apart may still need it.
        const QSet<QUuid> withContent = after.contentOf.value(index);
        const bool stillNeeded = std::any_of(manifest.entries.cbegin(), manifest.entries.cend(), [&](const ClipboardCatalogEntry& entry) {
            return entry.chunkIndex == index && withContent.contains(entry.id) && m_files->entryType(itemPath(entry.id)) != EntryType::File;
        });
        if (stillNeeded)
            continue;
        if (const int skipped = after.damagedChunks.value(index); skipped > 0) {
            const QString aside = moveAside(path, QStringLiteral("corrupt"), &error);
            if (aside.isEmpty()) {
                m_log.error(QStringLiteral("Failed to keep a damaged clipboard chunk aside: %1").arg(error));
                continue;
            }
            m_log.error(QStringLiteral("Kept clipboard chunk %1 aside as %2 (%3 undecodable records)")
                            .arg(chunkFileName(index), QFileInfo(aside).fileName())
                            .arg(skipped));
        } else if (!m_files->removeFile(path, &error)) {
            m_leftToRemove.insert(path);
            m_failureLog.report(error, ClipboardRepeatedFailureLog::Level::Error,
                                QStringLiteral("Failed to remove a clipboard chunk no longer needed: %1").arg(error));
        }
    }
    for (const QUuid& id : after.itemFiles) {
        if (listed.contains(id) || m_heldRemovals.contains(id))
            continue;
        if (!m_files->removeFile(itemPath(id), &error)) {
            // Tried again after the next batch; the orphan clean-up of a launch takes it too.
            m_leftToRemove.insert(itemPath(id));
            m_failureLog.report(error, ClipboardRepeatedFailureLog::Level::Error,
                                QStringLiteral("Failed to remove a trimmed clip's file: %1").arg(error));
        }
    }
}

// MARK: - Loading

QList<ClipboardCatalogEntry> ClipboardPagedHistory::loadCatalog(const QList<ClipboardCatalogEntry>& defaultValue)
{
    QString error;
    if (!checkFolder(historyDirectory(), false, &error)) {
        m_log.error(QStringLiteral("Failed to load clipboard manifest: %1").arg(error));
        return defaultValue;
    }
    migrateLegacyHistoryIfNeeded();
    ClipboardHistoryManifest manifest;
    switch (readManifest(&manifest, &error)) {
    case ManifestState::Loaded:
        return manifest.entries;
    case ManifestState::Missing:
        // A lost manifest is rebuilt, a history that never existed stays empty.
        if (currentManifest(&manifest, &error) && !manifest.entries.isEmpty())
            return manifest.entries;
        return defaultValue;
    case ManifestState::Damaged:
        if (recoverManifest(error, true, &manifest, &error))
            return manifest.entries;
        m_log.error(QStringLiteral("Failed to load clipboard manifest: %1").arg(error));
        return defaultValue;
    }
    return defaultValue;
}

QList<ClipboardItem> ClipboardPagedHistory::load(const QList<ClipboardItem>& defaultValue)
{
    const QList<ClipboardCatalogEntry> catalog = loadCatalog({});
    if (catalog.isEmpty())
        return defaultValue;
    QList<ClipboardItem> items;
    items.reserve(catalog.size());
    for (const ClipboardCatalogEntry& entry : catalog)
        items.append(entry.materializedItem(std::nullopt));
    return items;
}

std::optional<ClipboardItemPayload> ClipboardPagedHistory::loadPayload(const QUuid& id)
{
    ClipboardItem record;
    if (readItemFile(id, &record, nullptr))
        return ClipboardCatalogEntry::payload(record);
    ClipboardHistoryManifest manifest;
    QString error;
    if (readManifest(&manifest, &error) != ManifestState::Loaded)
        return std::nullopt;
    const auto entry = std::find_if(manifest.entries.cbegin(), manifest.entries.cend(),
                                    [&](const ClipboardCatalogEntry& candidate) { return candidate.id == id; });
    if (entry == manifest.entries.cend())
        return std::nullopt;
    if (entry->chunkIndex == contentInEntry)
        return payloadOfEntry(*entry);
    // Chunks go away once their clips have their own files (see dissolveChunks), so a missing
    // chunk only matters for a clip that has heavy content to lose.
    const bool expectsContent = entry->searchPreview || entry->hasThumbnail || entry->hasSourceIcon;
    if (!expectsContent && m_files->entryType(chunkPath(entry->chunkIndex)) == EntryType::Missing)
        return std::nullopt;
    ChunkRead chunk;
    if (!readChunk(entry->chunkIndex, &chunk, &error)) {
        // Every card of the chunk asks for its content: one line per file, with a count.
        m_failureLog.report(chunkFileName(entry->chunkIndex), ClipboardRepeatedFailureLog::Level::Error,
                            QStringLiteral("Failed to load clipboard payload: %1").arg(error));
        return std::nullopt;
    }
    for (const ClipboardItem& candidate : chunk.records) {
        if (candidate.id == id)
            return ClipboardCatalogEntry::payload(candidate);
    }
    return std::nullopt;
}

// MARK: - Changes

bool ClipboardPagedHistory::applyChange(const ClipboardPersistenceChange& change)
{
    return applyBatch({change});
}

bool ClipboardPagedHistory::applyBatch(const QList<ClipboardPersistenceChange>& batch)
{
    QString error;
    if (applyBatchSteps(batch, &error)) {
        if (!m_lastBatchFailure.isEmpty())
            m_failureLog.clear(std::exchange(m_lastBatchFailure, QString()));
        return true;
    }
    // A disk that stays full fails every retry the same way, on the same file: one line, then a
    // count.
    if (!m_lastBatchFailure.isEmpty() && m_lastBatchFailure != error)
        m_failureLog.clear(m_lastBatchFailure);
    m_lastBatchFailure = error;
    m_failureLog.report(error, ClipboardRepeatedFailureLog::Level::Error,
                        QStringLiteral("Failed to apply clipboard persistence change: %1").arg(error));
    return false;
}

bool ClipboardPagedHistory::applyBatchSteps(const QList<ClipboardPersistenceChange>& batch, QString* error)
{
    using Change = ClipboardPersistenceChange;
    if (batch.isEmpty())
        return true;
    if (!prepareFolders(true, false, error))
        return false;
    ClipboardHistoryManifest manifest;
    if (!currentManifest(&manifest, error))
        return false;
    const ClipboardHistoryManifest stored = manifest;

    // Everything the batch changes is worked out on this copy; the stored history changes only
    // when the manifest is replaced at the end.
    QSet<QUuid> held = m_heldRemovals;
    AfterManifest after;
    // Clips a catalog of this batch lists again (an undo) may be stored in their entries.
    QSet<QUuid> listedByCatalog;
    for (const Change& change : batch) {
        if (change.kind() == Change::Kind::ReplaceManifest) {
            for (const ClipboardCatalogEntry& entry : std::get<Change::ReplaceManifest>(change.value).entries)
                listedByCatalog.insert(entry.id);
        }
    }
    QSet<QUuid> inEntry;
    const auto hasItemFile = [this](const QUuid& id) { return m_files->entryType(itemPath(id)) != EntryType::Missing; };
    for (const Change& change : batch) {
        switch (change.kind()) {
        case Change::Kind::Prepend: {
            const ClipboardItem& item = *change.item();
            const bool whole = recordFitsInEntry(item) && !hasItemFile(item.id);
            if (!whole && !writeItemFile(item, error))
                return false;
            manifest.entries.removeIf([&](const ClipboardCatalogEntry& entry) { return entry.id == item.id; });
            manifest.entries.prepend(ClipboardCatalogEntry::make(item, whole ? contentInEntry : 0));
            held.remove(item.id);
            after.itemFiles.remove(item.id);
            break;
        }
        case Change::Kind::UpsertItem: {
            // The store may send a clip whose heavy content it never loaded (an undo of a clip
            // that was not cached): what is stored for it is kept, never thinned.
            const ClipboardItem& item = *change.item();
            const ClipboardCatalogEntry* listed = listedEntry(manifest, item.id);
            const std::optional<ClipboardItem> existing = storedRecord(item.id, listed);
            const ClipboardItem merged = existing ? mergePreservingPayloads(item, *existing) : item;
            after.itemFiles.remove(item.id);
            if (!hasItemFile(item.id) && recordFitsInEntry(merged)) {
                // Its entry holds it already, or will (listed again by this batch's catalog).
                if (listed && listed->chunkIndex == contentInEntry
                    && payloadOfEntry(*listed) == ClipboardCatalogEntry::payload(recordForDisk(merged)))
                    break;
                if (!listed && listedByCatalog.contains(item.id)) {
                    inEntry.insert(item.id);
                    break;
                }
            }
            if (!writeItemFile(merged, error))
                return false;
            inEntry.remove(item.id);
            break;
        }
        case Change::Kind::ReplaceManifest: {
            // Where a record is kept is the files' business: a listed clip keeps its place.
            QHash<QUuid, qint64> chunkOf;
            chunkOf.reserve(manifest.entries.size());
            for (const ClipboardCatalogEntry& entry : std::as_const(manifest.entries))
                chunkOf.insert(entry.id, entry.chunkIndex);
            manifest.entries = std::get<Change::ReplaceManifest>(change.value).entries;
            for (ClipboardCatalogEntry& entry : manifest.entries) {
                if (const auto found = chunkOf.constFind(entry.id); found != chunkOf.cend())
                    entry.chunkIndex = *found;
                else if (inEntry.contains(entry.id))
                    entry.chunkIndex = contentInEntry;
                held.remove(entry.id);
                after.itemFiles.remove(entry.id);
            }
            break;
        }
        case Change::Kind::RemoveItem: {
            // The entry goes; the item file stays until undo can no longer bring the clip back
            // (discardRemovedItems, or the orphan clean-up of the next launch).
            const QUuid id = std::get<Change::RemoveItem>(change.value).id;
            if (!dissolveChunks(manifest, {id}, {id}, &after, error))
                return false;
            manifest.entries.removeIf([&](const ClipboardCatalogEntry& entry) { return entry.id == id; });
            held.insert(id);
            after.itemFiles.remove(id);
            break;
        }
        case Change::Kind::TrimItems: {
            const QList<QUuid>& ids = std::get<Change::TrimItems>(change.value).ids;
            const QSet<QUuid> trimmed(ids.cbegin(), ids.cend());
            if (!dissolveChunks(manifest, trimmed, {}, &after, error))
                return false;
            manifest.entries.removeIf([&](const ClipboardCatalogEntry& entry) { return trimmed.contains(entry.id); });
            for (const QUuid& id : ids) {
                held.remove(id);
                after.itemFiles.insert(id);
            }
            break;
        }
        }
    }

    // Clips of chunks taken apart whose entries hold their records say so.
    if (!after.inEntries.isEmpty()) {
        for (ClipboardCatalogEntry& entry : manifest.entries) {
            if (after.inEntries.contains(entry.id))
                entry.chunkIndex = contentInEntry;
        }
    }
    if (manifest.entries != stored.entries) {
        if (!storeCatalog(stored, manifest, error))
            return false;
        // Nothing the old manifest needs goes before the new one is on the device.
        QString reason;
        if (!after.chunks.isEmpty() || !after.itemFiles.isEmpty()) {
            if (!m_files->syncFolder(historyDirectory(), &reason)) {
                // The new manifest may not be durable yet: keep the files it replaces for the
                // orphan clean-up of a later launch.
                m_log.warning(QStringLiteral("Kept clipboard files of removed clips for now: %1").arg(reason));
                m_heldRemovals = held;
                return true;
            }
        }
    }
    m_heldRemovals = held;
    finishAfterManifest(manifest, after);
    return true;
}

void ClipboardPagedHistory::discardRemovedItems(const QList<QUuid>& ids)
{
    ClipboardHistoryManifest manifest;
    QString error;
    const ManifestState state = readManifest(&manifest, &error);
    if (state == ManifestState::Damaged)
        return; // cannot tell what is still listed; the next launch's clean-up decides
    QSet<QUuid> listed;
    for (const ClipboardCatalogEntry& entry : manifest.entries)
        listed.insert(entry.id);
    for (const QUuid& id : ids) {
        m_heldRemovals.remove(id);
        if (listed.contains(id))
            continue;
        if (!m_files->removeFile(itemPath(id), &error))
            m_log.error(QStringLiteral("Failed to remove a deleted clip's file: %1").arg(error));
    }
}

void ClipboardPagedHistory::removeOrphans()
{
    ClipboardHistoryManifest manifest;
    QString error;
    if (readManifest(&manifest, &error) != ManifestState::Loaded)
        return;
    QSet<QUuid> listed;
    QSet<qint64> referencedChunks;
    for (const ClipboardCatalogEntry& entry : manifest.entries) {
        listed.insert(entry.id);
        referencedChunks.insert(entry.chunkIndex);
    }
    int removed = 0;
    auto remove = [&](const QString& path) {
        if (m_files->removeFile(path, &error))
            ++removed;
        else
            m_log.error(QStringLiteral("Failed to remove an orphaned clipboard file: %1").arg(error));
    };
    for (const QString& name : m_files->entryNames(historyDirectory())) {
        if (ClipboardHistoryDiskFileSystem::isTemporaryName(name))
            remove(historyDirectory() + QLatin1Char('/') + name);
    }
    if (m_files->entryType(itemsDirectory()) == EntryType::Folder) {
        for (const QString& name : m_files->entryNames(itemsDirectory())) {
            const QString path = itemsDirectory() + QLatin1Char('/') + name;
            const std::optional<QUuid> id = itemIDFromFileName(name);
            if ((id && !listed.contains(*id) && !m_heldRemovals.contains(*id)) || ClipboardHistoryDiskFileSystem::isTemporaryName(name))
                remove(path);
        }
    }
    if (m_files->entryType(chunksDirectory()) == EntryType::Folder) {
        for (const QString& name : m_files->entryNames(chunksDirectory())) {
            const QString path = chunksDirectory() + QLatin1Char('/') + name;
            const std::optional<qint64> index = chunkIndexFromFileName(name);
            if ((index && !referencedChunks.contains(*index)) || ClipboardHistoryDiskFileSystem::isTemporaryName(name))
                remove(path);
        }
    }
    if (removed > 0)
        m_log.info(QStringLiteral("Removed %1 orphaned clipboard history files").arg(removed));
}

// MARK: - Full save and migration

bool ClipboardPagedHistory::save(const QList<ClipboardItem>& items)
{
    QString error;
    if (fullSave(items, &error))
        return true;
    m_log.error(QStringLiteral("Failed to save paged clipboard history: %1").arg(error));
    return false;
}

bool ClipboardPagedHistory::fullSave(const QList<ClipboardItem>& items, QString* error)
{
    if (!prepareFolders(true, true, error))
        return false;

    // A clip that arrives without some of its heavy content (the store only holds the content of
    // recently used clips) gets back what is stored for it.
    ClipboardHistoryManifest previous;
    QHash<QUuid, qsizetype> previousPosition;
    qint64 firstChunk = 0;
    if (readManifest(&previous, nullptr) == ManifestState::Loaded) {
        for (qsizetype i = 0; i < previous.entries.size(); ++i) {
            previousPosition.insert(previous.entries.at(i).id, i);
            firstChunk = std::max(firstChunk, previous.entries.at(i).chunkIndex + 1);
        }
    }
    QHash<qint64, ChunkRead> chunkCache;
    QList<ClipboardItem> prepared;
    prepared.reserve(items.size());
    for (const ClipboardItem& item : items) {
        if (item.preview && item.thumbnailData && item.sourceIconData && item.pasteboardRepresentation
            && item.preview->size() < ClipboardCatalogEntry::searchPreviewLimit) {
            prepared.append(item);
            continue;
        }
        const auto listed = previousPosition.constFind(item.id);
        const std::optional<ClipboardItem> existing = storedRecord(
            item.id, listed == previousPosition.cend() ? nullptr : &previous.entries.at(*listed), &chunkCache);
        prepared.append(existing ? mergePreservingPayloads(item, *existing) : item);
    }
    chunkCache.clear();

    // Each record is written once: in its entry when that holds all of it, else into a chunk. The
    // chunks take numbers the stored manifest does not use, so until the new manifest replaces it
    // the previous history stays whole (and a migration that stops half-way is simply run again).
    // A chunk holds the records of at most one span of list positions: trimming the oldest clip
    // takes apart only the chunk of the oldest span, however few of the clips need records.
    const qint64 perChunk = ClipboardHistoryManifest::itemsPerChunk;
    ClipboardHistoryManifest manifest;
    manifest.entries.reserve(prepared.size());
    QList<QList<qsizetype>> chunks; // per chunk, the positions of its records
    qsizetype openSpan = -1;
    for (qsizetype position = 0; position < prepared.size(); ++position) {
        const ClipboardItem& item = prepared.at(position);
        if (recordFitsInEntry(item)) {
            manifest.entries.append(ClipboardCatalogEntry::make(item, contentInEntry));
            continue;
        }
        if (position / perChunk != openSpan) {
            openSpan = position / perChunk;
            chunks.emplaceBack();
        }
        manifest.entries.append(ClipboardCatalogEntry::make(item, firstChunk + chunks.size() - 1));
        chunks.last().append(position);
    }
    const qint64 chunkCount = chunks.size();
    for (qint64 index = 0; index < chunkCount; ++index) {
        QJsonArray records;
        for (const qsizetype position : std::as_const(chunks.at(index)))
            records.append(recordJson(recordForDisk(prepared.at(position))));
        if (!m_files->writeFileAtomically(chunkPath(firstChunk + index), compactFile(QJsonDocument(records)), error))
            return false;
    }
    if (!rotateBackupIfDue(error) || !writeManifest(manifest, error))
        return false;
    // What is left over from earlier batches is covered by the clean-up below (and chunk numbers
    // may be taken again from here on).
    m_leftToRemove.clear();
    QString reason;
    if (!m_files->syncFolder(historyDirectory(), &reason)) {
        m_log.warning(QStringLiteral("Kept the clipboard files of the previous history for now: %1").arg(reason));
        return true;
    }

    // What the new history no longer names goes: chunks of the previous history, item files of
    // clips left out and the item files of clips whose records are now in a chunk (an item file
    // would take precedence over the newer chunk record). Removed clips awaiting undo keep theirs.
    for (const QString& name : m_files->entryNames(chunksDirectory())) {
        const std::optional<qint64> index = chunkIndexFromFileName(name);
        if (index && (*index < firstChunk || *index >= firstChunk + chunkCount)
            && !m_files->removeFile(chunksDirectory() + QLatin1Char('/') + name, &reason))
            m_log.error(QStringLiteral("Failed to remove an orphaned clipboard file: %1").arg(reason));
    }
    for (const QString& name : m_files->entryNames(itemsDirectory())) {
        const std::optional<QUuid> id = itemIDFromFileName(name);
        if (id && !m_heldRemovals.contains(*id) && !m_files->removeFile(itemsDirectory() + QLatin1Char('/') + name, &reason))
            m_log.error(QStringLiteral("Failed to remove an orphaned clipboard file: %1").arg(reason));
    }
    return true;
}

bool ClipboardPagedHistory::migrateLegacyHistoryIfNeeded()
{
    const EntryType legacyType = m_files->entryType(legacyPath());
    if (legacyType == EntryType::Missing || m_files->entryType(manifestPath()) != EntryType::Missing)
        return false;
    QByteArray bytes;
    QString error;
    if (legacyType != EntryType::File) {
        m_log.error(QStringLiteral("Failed to migrate legacy clipboard history: clipboard-history.json is not a regular file"));
        return false;
    }
    if (!m_files->readFile(legacyPath(), m_limits.legacyBytes, &bytes, &error)) {
        m_log.error(QStringLiteral("Failed to migrate legacy clipboard history: %1").arg(error));
        return false;
    }
    QList<ClipboardItem> items;
    int skipped = 0;
    if (!decodeRecordList(bytes, &items, &skipped, &error)) {
        // Nothing can be taken from it; keep it aside so it is not tried on every launch.
        QString asideError;
        const QString aside = moveAside(legacyPath(), QStringLiteral("corrupt"), &asideError);
        m_log.error(QStringLiteral("Failed to migrate legacy clipboard history: %1 (%2)")
                        .arg(error, aside.isEmpty() ? QStringLiteral("left in place: %1").arg(asideError)
                                                    : QStringLiteral("kept aside as %1").arg(QFileInfo(aside).fileName())));
        return false;
    }
    if (!save(items))
        return false;
    if (skipped > 0) {
        // The clips that did decode are migrated; the file stays aside for the others.
        const QString aside = moveAside(legacyPath(), QStringLiteral("corrupt"), &error);
        m_log.error(QStringLiteral("Failed to migrate legacy clipboard history: %1 undecodable clips (%2)")
                        .arg(skipped)
                        .arg(aside.isEmpty() ? QStringLiteral("left in place: %1").arg(error)
                                             : QStringLiteral("kept aside as %1").arg(QFileInfo(aside).fileName())));
    } else if (!m_files->removeFile(legacyPath(), &error)) {
        m_log.error(QStringLiteral("Failed to migrate legacy clipboard history: %1").arg(error));
        return true;
    }
    m_log.info(QStringLiteral("Migrated legacy clipboard history to paged storage"));
    return true;
}
