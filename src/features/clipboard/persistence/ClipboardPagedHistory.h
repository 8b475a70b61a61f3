#pragma once

#include "ClipboardCatalogEntry.h"
#include "ClipboardDesktopIconLookup.h"
#include "ClipboardHistoryFileSystem.h"
#include "ClipboardHistoryManifest.h"
#include "ClipboardItemPayload.h"
#include "ClipboardPersistenceChange.h"
#include "ClipboardRepeatedFailureLog.h"
#include "features/clipboard/ClipboardItem.h"
#include "utilities/Logger.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>
#include <memory>
#include <optional>

// The clipboard history on disk, below <root> = <base>/Kalvor:
//
//   clipboard-history.json           legacy single-file history, read once by the migration
//   clipboard-history/manifest.json  the light catalog, in list order (manifest.json.bak: an
//                                    earlier manifest, renewed when it rotates)
//   clipboard-history/manifest.journal  catalog changes since the manifest was written
//                                    (ClipboardHistoryJournal), replayed on top of it
//   clipboard-history/chunks/NNNN.json  full records, 250 per file, written by a full save
//   clipboard-history/items/<ID>.json   the full record of every clip with heavy content
//
// A clip whose record would hold nothing its catalog entry does not (a plain text of at most 600
// characters whose snapshot is that text, with no icon copy to keep) has no file at all: its entry
// has the chunk index contentInEntry and is its whole record.
//
// Launch reads the manifest only; heavy content is read one clip at a time, from the clip's own
// file and only then from its chunk. Every write replaces a whole file atomically; folders are
// 0700 and files 0600. Nothing is ever read through a symbolic link: a link where a history folder
// belongs is moved aside. A file that cannot be read or decoded is moved aside
// (<name>.corrupt-<UTC time>) before anything is written in its place; a damaged manifest comes
// back from its backup or, failing that, is rebuilt from the item and chunk files.
//
// A batch of changes is one step on disk: the item and chunk files it needs are written (and
// flushed) first, then its catalog changes are appended to the journal (one flushed write), or the
// manifest is written whole by atomic replacement when the journal has grown past a bound (an
// eighth of the manifest) or cannot be used; files of clips it removes go only after that. A
// crash at any moment leaves the history as it was before the batch or after: a journal record
// cut short is ignored, and a new manifest takes a new journal token, so the journal of the
// manifest it replaced is never replayed on top of it.
//
// Synchronous: ClipboardPagedHistoryPersistence runs it on its own worker thread, one operation
// at a time. Not thread-safe by itself.
class ClipboardPagedHistory {
public:
    // Files larger than these are not read (they are kept aside or left alone, never loaded).
    struct Limits {
        qint64 manifestBytes = qint64(256) << 20;
        qint64 chunkBytes = qint64(1) << 30;
        qint64 itemBytes = qint64(256) << 20;
        qint64 legacyBytes = qint64(1) << 30;
        // The journal is folded into a new manifest once it would grow past an eighth of the
        // manifest, and never before it reaches this size.
        qint64 journalFloorBytes = qint64(64) << 10;
        // A batch that needs more journal records than this writes the manifest instead.
        int journalRecordsPerBatch = 64;
    };

    // `base` empty: the user's data folder. Touches no file.
    ClipboardPagedHistory(const QString& base, bool backupBeforeSave, std::shared_ptr<ClipboardHistoryFileSystem> files = nullptr);
    ClipboardPagedHistory(const QString& base, bool backupBeforeSave, std::shared_ptr<ClipboardHistoryFileSystem> files, Limits limits);

    QString rootDirectory() const { return m_root; }
    QString legacyPath() const;
    QString historyDirectory() const;
    QString manifestPath() const;
    QString backupPath() const;
    QString chunksDirectory() const;
    QString itemsDirectory() const;
    QString chunkPath(qint64 index) const;
    QString itemPath(const QUuid& id) const;
    QString journalPath() const;

    // The catalog in list order (migrating the legacy file first), or `defaultValue` when there is
    // no history.
    QList<ClipboardCatalogEntry> loadCatalog(const QList<ClipboardCatalogEntry>& defaultValue);
    // The catalog as light clips (no heavy content).
    QList<ClipboardItem> load(const QList<ClipboardItem>& defaultValue);
    std::optional<ClipboardItemPayload> loadPayload(const QUuid& id);
    // Applies one change; false (logged) when a step failed.
    bool applyChange(const ClipboardPersistenceChange& change);
    // Applies the changes in order as one step (see above). False (logged, once per run of
    // failures) when the manifest was not written: the stored history is then the one before the
    // batch, and the same batch can simply be applied again.
    bool applyBatch(const QList<ClipboardPersistenceChange>& batch);
    // Replaces the stored history by `items`; false (logged) when it did not complete.
    bool save(const QList<ClipboardItem>& items);
    // Writes the catalog whole into a new manifest when the journal holds changes (before quitting,
    // so that the manifest alone is the whole history); false (logged) when that failed.
    bool compact();
    // Off: every batch writes the manifest whole, as before the journal existed (on by default).
    void setJournaling(bool on) { m_journaling = on; }
    // Records in the journal now (0 when there is none).
    int journalRecords() const { return m_journal.bytes >= 0 ? m_journal.records : 0; }
    // Deletes the item files of removed clips that are no longer listed.
    void discardRemovedItems(const QList<QUuid>& ids);
    // Removes item files of clips the manifest no longer lists, chunk files no entry refers to
    // and temporary files left by an interrupted write. Does nothing unless the manifest reads.
    void removeOrphans();

    // Clips removed in this session whose item files are kept for a possible undo.
    QSet<QUuid> heldRemovals() const { return m_heldRemovals; }

    // Tells whether a source application's desktop entry gives its icon (the system's desktop
    // files by default); a clip from such an application is stored without its icon copy.
    void setDesktopIconResolver(ClipboardDesktopIconLookup::Resolver resolver) { m_desktopIcon = std::move(resolver); }
    // The record as it is written: without the source icon when the desktop entry gives it.
    ClipboardItem recordForDisk(const ClipboardItem& item) const;

    // The chunk index of an entry that is its clip's whole record (no item file, no chunk).
    static constexpr qint64 contentInEntry = -1;
    // The record, as written, holds nothing its catalog entry does not.
    bool recordFitsInEntry(const ClipboardItem& item) const;
    // The heavy content of a clip whose entry is its whole record; none for an entry without
    // text.
    static std::optional<ClipboardItemPayload> payloadOfEntry(const ClipboardCatalogEntry& entry);
    // Off: every clip with heavy content gets a file, as before entries could hold records (on by
    // default).
    void setRecordsInEntries(bool on) { m_recordsInEntries = on; }

    // How often the manifest's backup is renewed (the first write of a session always renews it).
    static constexpr qint64 backupRotationMsecs = qint64(60) * 60 * 1000;

    // The clip has heavy content that lives outside the catalog entry.
    static bool itemHasDeferredPayload(const ClipboardItem& item);
    // `updated` with every heavy field it lacks taken from `existing` (the thumbnail type follows
    // the thumbnail); a preview that is only the catalog's cut of the stored one counts as lacking.
    static ClipboardItem mergePreservingPayloads(const ClipboardItem& updated, const ClipboardItem& existing);

private:
    enum class ManifestState { Missing,
                               Loaded,
                               Damaged };
    struct ChunkRead {
        QList<ClipboardItem> records;
        int skipped = 0; // records that did not decode
    };

    ManifestState readManifest(ClipboardHistoryManifest* manifest, QString* error);
    // The manifest to change: the stored one, a recovered one, or a new empty one.
    bool currentManifest(ClipboardHistoryManifest* manifest, QString* error);
    bool recoverManifest(const QString& reason, bool damagedFileExists, ClipboardHistoryManifest* manifest, QString* error);
    ClipboardHistoryManifest rebuildFromFiles();
    // Writes `manifest` whole under a new journal token and starts its journal.
    bool writeManifest(const ClipboardHistoryManifest& manifest, QString* error);
    // Stores the catalog change from `before` (the stored catalog) to `after`: journal records
    // when they fit, else the whole manifest (its backup renewed when due).
    bool storeCatalog(const ClipboardHistoryManifest& before, const ClipboardHistoryManifest& after, QString* error);
    // Replays the journal that continues `manifest` (if any) onto it and remembers where the
    // journal ends.
    void replayJournal(ClipboardHistoryManifest* manifest);
    // Every entry the journal puts, whatever manifest it continues (for recovery).
    QList<ClipboardCatalogEntry> journalEntries();
    // The manifest's stamp and the journal's together.
    QString catalogStamp() const;
    // The manifest's file text, byte for byte what ClipboardHistoryManifest::serialize() gives,
    // re-encoding only the entries that changed since the last write.
    QByteArray serializeManifest(const ClipboardHistoryManifest& manifest);
    // Renews the backup at the first manifest write of the session and then once per rotation.
    bool rotateBackupIfDue(QString* error);

    bool readChunk(qint64 index, ChunkRead* chunk, QString* error);
    bool readItemFile(const QUuid& id, ClipboardItem* item, QString* error);
    bool writeItemFile(const ClipboardItem& item, QString* error);
    // The stored full record of a clip: its item file, else its chunk record, else (for an entry
    // that is its whole record) the entry.
    std::optional<ClipboardItem> storedRecord(const QUuid& id, const ClipboardCatalogEntry* listed,
                                              QHash<qint64, ChunkRead>* chunkCache = nullptr);
    static const ClipboardCatalogEntry* listedEntry(const ClipboardHistoryManifest& manifest, const QUuid& id);
    // What a batch leaves to do once its manifest is durable.
    struct AfterManifest {
        QList<qint64> chunks;                 // dissolved chunks: removed (or kept aside when damaged)
        QHash<qint64, int> damagedChunks;     // chunk -> undecodable records
        QSet<QUuid> itemFiles;                // item files of trimmed clips
        QHash<qint64, QSet<QUuid>> contentOf; // chunk -> clips whose heavy content it holds
        QSet<QUuid> inEntries;                // clips of those chunks now kept in their entries
    };
    // Before ids leave the list: every chunk that holds one of their records gets item files for
    // the clips that stay (where they have none); the chunk itself goes once the manifest no
    // longer needs it (`after`), so no chunk keeps a removed record.
    bool dissolveChunks(const ClipboardHistoryManifest& manifest, const QSet<QUuid>& leaving, const QSet<QUuid>& keepFilesOf,
                        AfterManifest* after, QString* error);
    void finishAfterManifest(const ClipboardHistoryManifest& manifest, const AfterManifest& after);

    // Folder checks: a link or file where a history folder belongs is moved aside.
    bool checkFolder(const QString& path, bool create, QString* error);
    bool prepareFolders(bool items, bool chunks, QString* error);
    // Renames `path` to <path>.<label>-<UTC time>; returns the new path or empty.
    QString moveAside(const QString& path, const QString& label, QString* error);

    bool migrateLegacyHistoryIfNeeded();
    bool fullSave(const QList<ClipboardItem>& items, QString* error);
    bool applyBatchSteps(const QList<ClipboardPersistenceChange>& batch, QString* error);

    std::shared_ptr<ClipboardHistoryFileSystem> m_files;
    Limits m_limits;
    QString m_root;
    Logger m_log;
    mutable ClipboardRepeatedFailureLog m_failureLog;
    QString m_lastBatchFailure;
    bool m_backupBeforeSave;
    // Steady time of the last backup renewal; none yet in this session.
    std::optional<qint64> m_backupRenewedAt;
    ClipboardDesktopIconLookup::Resolver m_desktopIcon;
    QSet<QUuid> m_heldRemovals;
    // Files a batch no longer needed but could not remove; tried again after the next batch.
    QSet<QString> m_leftToRemove;
    // The last manifest read or written, valid while the file keeps its stamp.
    QString m_cachedStamp;
    ClipboardHistoryManifest m_cachedManifest;
    // Each entry's encoded text as it stands inside the manifest, with the entry it encodes.
    struct EncodedEntry {
        ClipboardCatalogEntry entry;
        QByteArray text;
    };
    QHash<QUuid, EncodedEntry> m_encodedEntries;

    bool m_journaling = true;
    bool m_recordsInEntries = true;
    // The journal continuing the stored manifest: its token and length; bytes < 0 when there is
    // none that can be appended to (the next batch writes the manifest whole).
    struct JournalState {
        QString token;
        qint64 bytes = -1;
        int records = 0;
        bool damaged = false; // kept aside before a new journal takes its place
    };
    JournalState m_journal;
    qint64 m_manifestBytes = 0;
};
