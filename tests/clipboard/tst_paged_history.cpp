// The paged clipboard history on real files: layout, every change, full save, migration,
// recovery of a damaged manifest, clean-up of removed content and bad input on disk.

#include "features/clipboard/persistence/ClipboardDesktopIconLookup.h"
#include "features/clipboard/persistence/ClipboardHistoryDiskFileSystem.h"
#include "features/clipboard/persistence/ClipboardHistoryJson.h"
#include "features/clipboard/persistence/ClipboardPagedHistory.h"
#include "support/LogCapture.h"
#include "tst_clipboard_fixtures.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>
#include <sys/stat.h>

using namespace ClipboardFixtures;
using Change = ClipboardPersistenceChange;

namespace {

// Uses lstat so that a symbolic link reports its own mode, not its target's. A path that cannot be
// read gives -1, which equals no expected mode and so fails the comparison.
int modeOf(const QString& path)
{
    struct stat status { };
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return -1;
    // The mask drops the file type bits and keeps the permissions with the setuid, setgid and
    // sticky bits: a regular file with st_mode 0100600 gives 0600.
    return int(status.st_mode & 07777);
}

// Hidden and system entries are included so that a comparison with an exact list also catches a
// leftover temporary file. A folder that does not exist gives an empty list, the same as an empty
// folder.
QStringList namesIn(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// Unparsable content becomes a null value, whose toArray() is empty, so a damaged file shows up as
// a wrong size or a missing record in the checks.
QJsonValue readJson(const QString& path) { return JsonCoding::parse(readAll(path)).value_or(QJsonValue()); }

// Reads the manifest file alone, without the journal. A test that expects a change to show here
// must turn journaling off, run a full save or fold the journal in first.
std::optional<ClipboardHistoryManifest> manifestAt(const QString& path)
{
    return ClipboardHistoryManifest::parse(readAll(path));
}

// Cycles through the three kinds by position: index 0 is heavy, 1 is text, 2 is bare, 3 is heavy
// again. The number, and with it the id, is firstNumber plus the index, so index 300 of a list
// that starts at 1 is the heavy clip 301.
QList<ClipboardItem> mixedItems(int count, int firstNumber = 1)
{
    QList<ClipboardItem> items;
    for (int i = 0; i < count; ++i) {
        const int n = firstNumber + i;
        items.append(i % 3 == 0 ? heavy(n) : i % 3 == 1 ? text(n)
                                                        : bare(n));
    }
    return items;
}

// The older format is one JSON array with the full record of every clip, heavy fields included.
QByteArray legacyBytes(const QList<ClipboardItem>& items)
{
    QJsonArray list;
    for (const ClipboardItem& item : items)
        list.append(item.toJson());
    return JsonCoding::serialize(list);
}

// The catalog expected after a first full save, whose chunk numbers start at 0 and hold 250
// positions each: index 249 gives chunk 0, index 250 gives chunk 1. It fits only lists in which
// every clip gets a record.
QList<ClipboardCatalogEntry> entriesOf(const QList<ClipboardItem>& items)
{
    QList<ClipboardCatalogEntry> entries;
    for (qsizetype i = 0; i < items.size(); ++i)
        entries.append(ClipboardCatalogEntry::make(items[i], i / 250));
    return entries;
}

// The real files, with every changing operation recorded in order as "<operation> <path below
// the history folder>".
class RecordingFileSystem final : public ClipboardHistoryFileSystem {
public:
    // Filled in call order, and before the real operation runs, so a step that fails is listed
    // too. Tests clear it to leave their set-up out of the counts.
    QStringList operations;

    EntryType entryType(const QString& path) const override { return m_disk.entryType(path); }
    bool readFile(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* error) override
    {
        return m_disk.readFile(path, maxBytes, bytes, error);
    }
    bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error) override
    {
        operations.append("write " + below(path));
        return m_disk.writeFileAtomically(path, bytes, error);
    }
    bool removeFile(const QString& path, QString* error) override
    {
        operations.append("remove " + below(path));
        return m_disk.removeFile(path, error);
    }
    bool snapshotFile(const QString& source, const QString& destination, QString* error) override
    {
        // Recorded under the copy's name, as the source stays as it is.
        operations.append("snapshot " + below(destination));
        return m_disk.snapshotFile(source, destination, error);
    }
    bool rename(const QString& from, const QString& to, QString* error) override
    {
        operations.append("rename " + below(from));
        return m_disk.rename(from, to, error);
    }
    bool ensurePrivateFolder(const QString& path, QString* error) override { return m_disk.ensurePrivateFolder(path, error); }
    QString fileStamp(const QString& path) const override { return m_disk.fileStamp(path); }
    QStringList entryNames(const QString& folder) const override { return m_disk.entryNames(folder); }
    bool syncFolder(const QString& folder, QString* error) override
    {
        // The history folder itself has an empty relative path, so its flush is recorded as "sync
        // " with nothing after the space.
        operations.append("sync " + below(folder));
        return m_disk.syncFolder(folder, error);
    }

    // Finds by prefix, so "write manifest." covers both manifest.json and manifest.journal, and
    // "write items/" covers every item file.
    QStringList matching(const QString& prefix) const
    {
        QStringList found;
        for (const QString& operation : operations) {
            if (operation.startsWith(prefix))
                found.append(operation);
        }
        return found;
    }
    // Needs the whole text and gives the first position, or -1 when the operation never ran. Check
    // that the operation exists before comparing positions, since -1 is smaller than any real one.
    qsizetype indexOf(const QString& operation) const { return operations.indexOf(operation); }

private:
    // Takes what follows the first "/clipboard-history" and drops the slash: a path ending in
    // /clipboard-history/chunks/0000.json becomes chunks/0000.json, and the folder itself becomes
    // an empty string.
    static QString below(const QString& path) { return path.section(QStringLiteral("/clipboard-history"), 1).mid(1); }
    // Built without device flushes for speed. The calls to syncFolder are still recorded, so their
    // order can be checked.
    ClipboardHistoryDiskFileSystem m_disk{false};
};

// Files below a folder, relative path -> content.
QMap<QString, QByteArray> filesBelow(const QString& root)
{
    // Keyed by relative path, so that two folders in different places compare equal when their
    // names and bytes do.
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(root).relativeFilePath(path), readAll(path));
    }
    return files;
}

// A desktop file in the user's applications folder (XDG_DATA_HOME points into the test's folder).
void installDesktopFile(const QString& dataHome, const QString& relativePath, const QByteArray& content)
{
    // A failed QVERIFY in a helper marks the test as failed but returns from the helper only; the
    // calling test goes on.
    QVERIFY(writeAll(dataHome + "/applications/" + relativePath, content));
}

} // namespace

// Runs each test on one temporary folder that init() empties. Tests change the history through
// m_history and then look either at the raw files or at what a second instance from reopened()
// loads, which shows what really reached the disk and not just the first instance's memory.
class PagedHistoryTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Tests replace it to start a new session on the same files or to use another file layer;
    // references taken from history() before that are no longer valid.
    std::unique_ptr<ClipboardPagedHistory> m_history;

    ClipboardPagedHistory& history() { return *m_history; }
    QString manifest() const { return m_history->manifestPath(); }
    QString items() const { return m_history->itemsDirectory(); }
    QString chunks() const { return m_history->chunksDirectory(); }
    // Crash safety is not what most of these tests look at; they skip the device flushes.
    std::shared_ptr<ClipboardHistoryFileSystem> m_unsynced = std::make_shared<ClipboardHistoryDiskFileSystem>(false);
    // A second instance over the same files, as after a restart.
    std::unique_ptr<ClipboardPagedHistory> reopened() { return std::make_unique<ClipboardPagedHistory>(m_dir.path(), true, m_unsynced); }

private slots:
    // Qt Test calls this before every test function and every data row, so no row sees the files
    // of another. The new instance also forgets what the previous one held in memory, such as
    // removals waiting for an undo.
    void init()
    {
        QVERIFY(m_dir.isValid());
        // Removes the temporary folder itself as well as its content, so the next line has to
        // create it again under the same path.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
        m_history = std::make_unique<ClipboardPagedHistory>(m_dir.path(), true, m_unsynced);
    }

    // Existing users' files are found by these exact paths, so a changed name would leave a stored
    // history unread.
    void layoutIsRootedInTheApplicationFolder()
    {
        const QString root = m_dir.path() + QStringLiteral("/Kalvor");
        QCOMPARE(history().rootDirectory(), root);
        QCOMPARE(history().legacyPath(), root + "/clipboard-history.json");
        QCOMPARE(history().manifestPath(), root + "/clipboard-history/manifest.json");
        QCOMPARE(history().backupPath(), root + "/clipboard-history/manifest.json.bak");
        QCOMPARE(history().chunkPath(0), root + "/clipboard-history/chunks/0000.json");
        // Chunk numbers are padded to four digits and simply grow beyond that: 12 gives 0012 and
        // 12345 stays 12345.
        QCOMPARE(history().chunkPath(12), root + "/clipboard-history/chunks/0012.json");
        QCOMPARE(history().chunkPath(12345), root + "/clipboard-history/chunks/12345.json");
        // The file name is the id in upper case without braces. On a case-sensitive file system
        // the lower-case form would be a different file.
        QCOMPARE(history().itemPath(QUuid("{0c2e4b3a-1111-4222-8333-abcdefabcdef}")),
                 root + "/clipboard-history/items/0C2E4B3A-1111-4222-8333-ABCDEFABCDEF.json");
        // Constructing touched nothing.
        QVERIFY(!QFileInfo::exists(root));
    }

    // Follows a first start: an empty load must create nothing, and the first capture then creates
    // the folders, the item file, the manifest and the journal.
    void freshInstallFirstCapture()
    {
        m_history = std::make_unique<ClipboardPagedHistory>(m_dir.path(), true); // the application's own file layer
        LogCapture log;
        QCOMPARE(history().loadCatalog({}), QList<ClipboardCatalogEntry>{});
        QVERIFY(!QFileInfo::exists(history().historyDirectory()));

        const ClipboardItem clip = heavy(1);
        QVERIFY(history().applyChange(Change::prepend(clip)));
        // No backup is listed, because there was no earlier manifest to copy.
        QCOMPARE(namesIn(history().historyDirectory()), (QStringList{"items", "manifest.journal", "manifest.json"}));
        QCOMPARE(namesIn(items()), QStringList{"00000000-0000-4000-8000-000000000001.json"});
        QCOMPARE(ClipboardItem::fromJson(readJson(history().itemPath(clip.id))), std::optional(clip));
        const auto written = manifestAt(manifest());
        QVERIFY(written);
        QCOMPARE(written->version, 3);
        QCOMPARE(written->chunkSize, 250);
        // A captured clip is listed with chunk 0 although no chunk exists yet; its content comes
        // from its item file.
        QCOMPARE(written->entries, QList<ClipboardCatalogEntry>{ClipboardCatalogEntry::make(clip, 0)});
        QCOMPARE(log.count(), 0);

        // Private folders and files.
        QCOMPARE(modeOf(history().rootDirectory()), 0700);
        // The folders are closed to other users as well as the files, since clip names and counts
        // would otherwise be visible.
        QCOMPARE(modeOf(history().historyDirectory()), 0700);
        QCOMPARE(modeOf(items()), 0700);
        QCOMPARE(modeOf(manifest()), 0600);
        QCOMPARE(modeOf(history().journalPath()), 0600);
        QCOMPARE(modeOf(history().itemPath(clip.id)), 0600);

        // Another change goes to the journal; folding it into a new manifest backs the manifest
        // up, privately too.
        QVERIFY(history().applyChange(Change::prepend(text(2))));
        QCOMPARE(modeOf(history().journalPath()), 0600);
        // Folding writes a new manifest over an existing one, which is the moment a backup is
        // made.
        QVERIFY(history().compact());
        QCOMPARE(modeOf(history().backupPath()), 0600);
        // A fresh instance must find both clips, the second of which had gone through the journal.
        QCOMPARE(reopened()->loadCatalog({}).size(), 2);
    }

    void clipWithoutHeavyContentGetsNoItemFile()
    {
        // A thumbnail type without thumbnail data counts as nothing heavy, so no file is written
        // for it.
        ClipboardItem onlyType = bare(1);
        onlyType.thumbnailUTI = QStringLiteral("public.png");
        QVERIFY(history().applyChange(Change::prepend(onlyType)));
        QVERIFY(namesIn(items()).isEmpty());
        // No full save ever ran, so there is no chunk either; with nothing heavy to lose that is
        // not worth a log line.
        LogCapture log;
        // The quiet answer depends on the entry having nothing to lose;
        // manifestNamingMissingFilesStaysUsable covers entries whose missing content is logged.
        QCOMPARE(history().loadPayload(onlyType.id), std::nullopt);
        QCOMPARE(log.count(), 0);
    }

    // Clips are matched by id: capturing a listed clip again takes its old entry out and puts the
    // new one first, so the list holds two entries and not three, with the newer title.
    void prependOfAListedClipMovesItToTheTop()
    {
        QVERIFY(history().applyChange(Change::prepend(text(1))));
        QVERIFY(history().applyChange(Change::prepend(text(2))));
        ClipboardItem again = text(1);
        again.title = QStringLiteral("copied again");
        QVERIFY(history().applyChange(Change::prepend(again)));
        const QList<ClipboardCatalogEntry> catalog = reopened()->loadCatalog({});
        QCOMPARE(catalog.size(), 2);
        QCOMPARE(catalog[0].title, QStringLiteral("copied again"));
        QCOMPARE(catalog[1].id, idFor(2));
    }

    // The manifest's bytes must equal what parsing and serializing them again gives. That ties the
    // text written by a change to the common encoder, including the escapes.
    void writtenManifestIsTheSharedEncoding()
    {
        // Covers characters that need escaping, text outside ASCII, a character that takes two
        // UTF-16 units and a surrogate without its partner.
        ClipboardItem tricky = text(1, QStringLiteral("quote \" backslash \\ tab\t bell\a line\nbreak \u00e9\u4e2d\U0001F600 lone \xD800"));
        tricky.title = QStringLiteral("</script> & \u2028");
        history().setJournaling(false); // every change writes the manifest
        QVERIFY(history().applyChange(Change::prepend(tricky)));
        QVERIFY(history().applyChange(Change::prepend(heavy(2))));
        QCOMPARE(readAll(manifest()), manifestAt(manifest())->serialize());
        // A changed entry is encoded again, unchanged ones are reused.
        QList<ClipboardCatalogEntry> entries = manifestAt(manifest())->entries;
        // Index 1 is the clip with the difficult text, as the heavy clip was captured after it and
        // stands on top.
        entries[1].isPinned = true;
        QVERIFY(history().applyChange(Change::replaceManifest(entries)));
        QCOMPARE(manifestAt(manifest())->entries, entries);
        QCOMPARE(readAll(manifest()), manifestAt(manifest())->serialize());
        QVERIFY(history().applyChange(Change::removeItem(idFor(1))));
        QVERIFY(history().applyChange(Change::removeItem(idFor(2))));
        // With the last entry gone the bytes must be those of a default manifest, so no separator
        // or old entry text may stay behind.
        QCOMPARE(readAll(manifest()), ClipboardHistoryManifest().serialize());
    }

    // An upsert is merged with the stored record: what the clip brings replaces the stored value,
    // and heavy fields it lacks are kept. Without the merge, restoring a clip whose payload was
    // never loaded would erase its content.
    void upsertNeverThinsWhatIsStored()
    {
        const ClipboardItem clip = heavy(1);
        QVERIFY(history().applyChange(Change::prepend(clip)));
        // The store restores a clip whose payload it never loaded: light fields only, one changed.
        ClipboardItem restored = light(clip);
        restored.isPinned = true;
        QVERIFY(history().applyChange(Change::upsertItem(restored)));
        ClipboardItem expected = clip;
        expected.isPinned = true;
        // The file must hold the new pin and every heavy field of the first capture.
        QCOMPARE(ClipboardItem::fromJson(readJson(history().itemPath(clip.id))), std::optional(expected));

        // An upsert that brings its own thumbnail replaces the thumbnail and its type together.
        ClipboardItem poster = light(clip);
        poster.thumbnailData = QByteArray("poster");
        QVERIFY(history().applyChange(Change::upsertItem(poster)));
        const auto stored = ClipboardItem::fromJson(readJson(history().itemPath(clip.id)));
        QCOMPARE(stored->thumbnailData, std::optional<QByteArray>("poster"));
        // The stored type goes with the old thumbnail; if it stayed, it would describe data that
        // is no longer there.
        QCOMPARE(stored->thumbnailUTI, std::nullopt);
        // The icon was not part of the upsert, so the stored one must survive the change of
        // thumbnail.
        QCOMPARE(stored->sourceIconData, clip.sourceIconData);

        // A long text restored from its entry alone keeps its whole stored text.
        const ClipboardItem longText = text(2, QString(1500, QLatin1Char('q')));
        QVERIFY(history().applyChange(Change::prepend(longText)));
        QVERIFY(history().applyChange(Change::upsertItem(light(longText))));
        // All 1500 characters must be there. A smaller number would mean that the entry's text had
        // replaced the stored one.
        QCOMPARE(history().loadPayload(longText.id)->preview->size(), 1500);
    }

    // A bare clip gives an upsert nothing to store. The list of item names has to stay at the one
    // captured clip, and no backup may appear.
    void upsertOfALightUnstoredClipTouchesNothing()
    {
        QVERIFY(history().applyChange(Change::prepend(text(1))));
        const QByteArray before = readAll(manifest());
        QVERIFY(history().applyChange(Change::upsertItem(bare(2))));
        QCOMPARE(readAll(manifest()), before);
        QVERIFY(!QFileInfo::exists(history().backupPath()));
        QCOMPARE(namesIn(items()), QStringList{"00000000-0000-4000-8000-000000000001.json"});
    }

    // A manifest from another version is carried forward with its own version and chunk size, 2
    // and 100 here, and not raised to the defaults of 3 and 250.
    void replaceManifestKeepsVersionAndEntriesAsGiven()
    {
        QVERIFY(writeAll(manifest(), R"({"version": 2, "chunkSize": 100, "entries": []})"));
        history().setJournaling(false); // every change writes the manifest
        // Chunk 7 does not exist on disk. The entries are stored as given all the same, without
        // being checked against the files.
        QList<ClipboardCatalogEntry> entries{ClipboardCatalogEntry::make(text(1), 7), ClipboardCatalogEntry::make(heavy(2), 0)};
        entries[0].isPinned = true;
        QVERIFY(history().applyChange(Change::replaceManifest(entries)));
        auto written = manifestAt(manifest());
        QCOMPARE(written->version, 2);
        QCOMPARE(written->chunkSize, 100);
        QCOMPARE(written->entries, entries);
        // Later changes carry the values forward too.
        QVERIFY(history().applyChange(Change::prepend(text(3))));
        QCOMPARE(manifestAt(manifest())->version, 2);
        // An empty list is a valid catalog and must be stored as one.
        QVERIFY(history().applyChange(Change::replaceManifest({})));
        QCOMPARE(manifestAt(manifest())->entries, QList<ClipboardCatalogEntry>{});
    }

    // Deleting a clip takes its entry out at once but keeps its content until
    // discardRemovedItems() is called, so that an undo can bring it back. The test deletes two
    // clips, restores one and then discards both ids.
    void deletionKeepsContentForUndoUntilDiscarded()
    {
        const ClipboardItem a = heavy(1), b = heavy(2);
        QVERIFY(history().applyChange(Change::prepend(a)));
        QVERIFY(history().applyChange(Change::prepend(b)));
        QVERIFY(history().applyChange(Change::removeItem(a.id)));
        QVERIFY(history().applyChange(Change::removeItem(b.id)));
        // The deletion is already stored: a new instance lists nothing although both item files
        // still exist.
        QCOMPARE(reopened()->loadCatalog({}), QList<ClipboardCatalogEntry>{});
        QCOMPARE(history().heldRemovals(), (QSet<QUuid>{a.id, b.id}));
        QVERIFY(QFileInfo::exists(history().itemPath(a.id)));

        // Undo of b: the store sends the light clip and the catalog with it.
        QVERIFY(history().applyChange(Change::upsertItem(light(b))));
        // The undo takes two changes: the upsert is for the content, and this one puts the entry
        // back in the catalog.
        QVERIFY(history().applyChange(Change::replaceManifest({ClipboardCatalogEntry::make(b, 0)})));
        // Only the light clip was sent, so the full payload shows that the held file was kept and
        // merged.
        QCOMPARE(history().loadPayload(b.id), std::optional(ClipboardCatalogEntry::payload(b)));

        // Both ids are passed, but b is listed again, so only a's file may go. Deleting by id
        // alone would destroy the restored clip.
        history().discardRemovedItems({a.id, b.id});
        QVERIFY(!QFileInfo::exists(history().itemPath(a.id)));
        QVERIFY(QFileInfo::exists(history().itemPath(b.id)));
        // Both ids are released, the restored one too.
        QVERIFY(history().heldRemovals().isEmpty());

        // Removing an id that is not listed changes nothing and succeeds.
        QVERIFY(history().applyChange(Change::removeItem(idFor(99))));
        QCOMPARE(reopened()->loadCatalog({}).size(), 1);
    }

    // A trim cannot be undone, so unlike a deletion it removes the item files straight away.
    void trimRemovesEntriesThenFiles()
    {
        const QList<ClipboardItem> clips{heavy(1), heavy(2), heavy(3)};
        for (const ClipboardItem& clip : clips)
            QVERIFY(history().applyChange(Change::prepend(clip)));
        // Id 50 was never listed; it is passed over and the other two are still trimmed.
        QVERIFY(history().applyChange(Change::trimItems({idFor(1), idFor(2), idFor(50)})));
        QCOMPARE(reopened()->loadCatalog({}).size(), 1);
        QCOMPARE(namesIn(items()), QStringList{"00000000-0000-4000-8000-000000000003.json"});
        // An empty trim succeeds and changes nothing.
        QVERIFY(history().applyChange(Change::trimItems({})));
        QCOMPARE(reopened()->loadCatalog({}).size(), 1);
    }

    // The backup is a copy of the manifest as it was before a write, renewed at the first write of
    // a session and not at each one, so it can lag several changes behind.
    void backupIsRenewedWhenItRotates()
    {
        // Every change writes the manifest here (with the journal, only folding it does).
        history().setJournaling(false);
        QVERIFY(history().applyChange(Change::prepend(text(1))));
        // The first write has no earlier manifest to copy.
        QVERIFY(!QFileInfo::exists(history().backupPath()));
        const QByteArray first = readAll(manifest());
        QVERIFY(history().applyChange(Change::prepend(text(2))));
        // The second write copies the manifest that lists clip 1 alone, before replacing it.
        QCOMPARE(readAll(history().backupPath()), first);
        // Not on every write: the backup stays until it rotates (here: the next session).
        QVERIFY(history().applyChange(Change::prepend(text(3))));
        QCOMPARE(readAll(history().backupPath()), first);
        const QByteArray third = readAll(manifest());
        auto again = reopened();
        again->setJournaling(false);
        // A new instance counts as a new session: its first write copies the manifest with clips
        // 3, 2 and 1.
        QVERIFY(again->applyChange(Change::prepend(text(4))));
        QCOMPARE(readAll(history().backupPath()), third);
        // Without backups no copy is ever made.
        ClipboardPagedHistory plain(m_dir.path() + "/other", false);
        // The second argument of the constructor turns backups off. Two changes are needed here,
        // since the first would make no copy in any case.
        QVERIFY(plain.applyChange(Change::prepend(text(1))));
        QVERIFY(plain.applyChange(Change::prepend(text(2))));
        QVERIFY(!QFileInfo::exists(plain.backupPath()));
    }

    void batchIsOneStepOnDisk_data()
    {
        QTest::addColumn<bool>("journaling");
        QTest::newRow("appended to the journal") << true;
        QTest::newRow("manifest written whole") << false;
    }

    // Checks the order of steps that makes a batch survive a crash: content first, then the
    // catalog in one write, then the flush, then the removals. If a chunk went before the flushed
    // catalog, a stored catalog could still point to it.
    void batchIsOneStepOnDisk()
    {
        QFETCH(bool, journaling);
        // The step that stores the batch's catalog: one append to the journal (the file layer here
        // has no append of its own, so it replaces the journal), or the manifest.
        const QString catalogWrite = journaling ? QStringLiteral("write manifest.journal") : QStringLiteral("write manifest.json");
        auto files = std::make_shared<RecordingFileSystem>();
        m_history = std::make_unique<ClipboardPagedHistory>(m_dir.path(), true, files);
        // Gives chunk 0 with 250 records and chunk 1 with 50, both of which the batch reaches
        // into.
        QVERIFY(history().save(mixedItems(300)));
        // The save may already have used this session's backup, so a new instance is needed for
        // the batch to be the first write.
        m_history = std::make_unique<ClipboardPagedHistory>(m_dir.path(), true, files); // a new session
        history().setJournaling(journaling);
        // Without this the writes of the full save would be counted as part of the batch.
        files->operations.clear();

        // A re-copy (delete + capture), a deletion in the first chunk, a trim of the second chunk
        // and a pin: what the queue sends after a burst.
        const QList<Change> batch{Change::prepend(heavy(900)), Change::prepend(text(901)), Change::upsertItem(heavy(4)),
                                  Change::removeItem(idFor(1)), Change::trimItems({idFor(299), idFor(300)})};
        QVERIFY(history().applyBatch(batch));

        // The catalog is written once, after every item file; the backup is renewed once (first
        // write of the manifest in the session); the folder is flushed, and only then go the
        // chunks taken apart.
        QCOMPARE(files->matching(catalogWrite).size(), 1);
        // Appending to the journal leaves the manifest as it is, so there is nothing to back up in
        // that mode.
        QCOMPARE(files->matching("snapshot").size(), journaling ? 0 : 1);
        // The prefix matches the journal and the manifest, so this rules out a batch that writes
        // both.
        QCOMPARE(files->matching("write manifest.").size(), 1);
        const qsizetype manifestWrite = files->indexOf(catalogWrite);
        for (const QString& write : files->matching("write items/"))
            QVERIFY2(files->indexOf(write) < manifestWrite, qPrintable(write));
        // The exact text "sync " is the flush of the history folder, which holds the manifest and
        // the journal.
        QVERIFY(files->indexOf("sync ") > manifestWrite);
        QStringList removals = files->matching("remove ");
        removals.sort();
        // Both chunks go, as each held a clip that was deleted or trimmed. The two trimmed clips
        // lose their files, while clip 1 is not on the list because its content waits for an undo.
        QCOMPARE(removals, (QStringList{"remove chunks/0000.json", "remove chunks/0001.json",
                                        "remove items/" + ClipboardHistoryJson::uuidText(idFor(299)) + ".json",
                                        "remove items/" + ClipboardHistoryJson::uuidText(idFor(300)) + ".json"}));
        for (const QString& removal : removals)
            QVERIFY(files->indexOf(removal) > files->indexOf("sync "));

        // The result is what the changes one by one give.
        auto again = reopened();
        const QList<ClipboardCatalogEntry> stored = again->loadCatalog({});
        // From 300 clips, one is deleted, two are trimmed and two are captured, which leaves 299.
        // The upsert of clip 4 adds none.
        QCOMPARE(stored.size(), 300 - 1 - 2 + 2);
        // The changes apply in order, so the later capture, 901, ends above 900.
        QCOMPARE(stored.at(0).id, idFor(901));
        QCOMPARE(stored.at(1).id, idFor(900));
        // A clip that came out of a dismantled chunk must have its payload; only an entry without
        // a search preview may have none.
        for (const ClipboardCatalogEntry& entry : stored)
            QVERIFY(again->loadPayload(entry.id) || !entry.searchPreview);
        // A batch that changes no entry leaves the manifest alone.
        files->operations.clear();
        // Clip 5 is listed already, so this changes stored content and no entry.
        QVERIFY(history().applyBatch({Change::upsertItem(heavy(5))}));
        QVERIFY(files->matching("write manifest.").isEmpty());
    }

    // An icon copy is left out only when the source application's desktop entry can supply the
    // icon later; the rows below list when an entry counts. iconStored is true when the copy has
    // to be kept.
    void desktopEntryDecidesWhetherTheIconIsStored_data()
    {
        QTest::addColumn<QString>("desktopFile");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("bundle");
        QTest::addColumn<bool>("iconStored");
        const QByteArray withIcon = "[Desktop Entry]\nType=Application\nName=Painter\nIcon=org.example.painter\n";
        QTest::newRow("entry with an icon") << "org.example.painter.desktop" << withIcon << "org.example.painter" << false;
        // By the desktop entry rules, a subfolder becomes part of the id with a dash:
        // kde/painter.desktop is kde-painter.
        QTest::newRow("vendor folder") << "kde/painter.desktop" << withIcon << "kde-painter" << false;
        QTest::newRow("entry without an icon") << "org.example.painter.desktop" << QByteArray("[Desktop Entry]\nName=Painter\n")
                                               << "org.example.painter" << true;
        QTest::newRow("empty icon") << "org.example.painter.desktop" << QByteArray("[Desktop Entry]\nIcon=\n") << "org.example.painter" << true;
        // Icon belongs to the action group here, not to the Desktop Entry group, so the
        // application itself has none.
        QTest::newRow("icon of another group") << "org.example.painter.desktop"
                                               << QByteArray("[Desktop Entry]\nName=P\n[Desktop Action New]\nIcon=new\n")
                                               << "org.example.painter" << true;
        // Hidden=true means that the entry counts as deleted, whatever its Icon line says.
        QTest::newRow("hidden entry") << "org.example.painter.desktop" << QByteArray(withIcon + "Hidden=true\n") << "org.example.painter"
                                      << true;
        // The installed entry has an icon but belongs to another application.
        QTest::newRow("no desktop entry") << "org.example.other.desktop" << withIcon << "org.example.painter" << true;
        QTest::newRow("no source id") << "org.example.painter.desktop" << withIcon << "" << true;
        // The path would reach the existing file if the id were joined to the folder unchecked.
        // Such an id must find nothing, so the copy is kept.
        QTest::newRow("id that is a path") << "org.example.painter.desktop" << withIcon << "../applications/org.example.painter" << true;
    }
    void desktopEntryDecidesWhetherTheIconIsStored()
    {
        QFETCH(QString, desktopFile);
        QFETCH(QByteArray, content);
        QFETCH(QString, bundle);
        QFETCH(bool, iconStored);
        const QString dataHome = m_dir.path() + "/data";
        installDesktopFile(dataHome, desktopFile, content);
        // The lookup is pointed at the test's folder, and the system folders at one that does not
        // exist, so desktop entries installed on the machine cannot change the result.
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(m_dir.path() + "/none"));
        // Created after the variables are set, so the test holds whether the folders are read on
        // construction or at the capture.
        m_history = std::make_unique<ClipboardPagedHistory>(m_dir.path(), true, m_unsynced); // the system's desktop files

        ClipboardItem clip = heavy(1);
        clip.sourceBundleIdentifier = bundle.isEmpty() ? std::nullopt : std::optional(bundle);
        QVERIFY(history().applyChange(Change::prepend(clip)));
        // Reset before the checks below, which return early on failure, so that later tests do not
        // search this folder.
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("XDG_DATA_DIRS");
        const std::optional<ClipboardItemPayload> payload = reopened()->loadPayload(clip.id);
        QVERIFY(payload);
        QCOMPARE(payload->sourceIconData.has_value(), iconStored);
        // Everything else is stored as it came.
        QCOMPARE(payload->thumbnailData, clip.thumbnailData);
        QCOMPARE(payload->pasteboardRepresentation, clip.pasteboardRepresentation);
        // The record in the file is checked as well as the loaded payload, since the copy must be
        // missing on disk.
        QCOMPARE(ClipboardItem::fromJson(readJson(history().itemPath(clip.id)))->sourceIconData.has_value(), iconStored);
    }

    // Walks a stored history through launch, pin, deletion and undo. The point is that loading and
    // light changes leave the clip files byte for byte as they were, and that an icon copy goes
    // only when its clip is written again.
    void landedHistoryLoadsUnchangedAndThinsOnlyWhatIsRewritten()
    {
        // A history as the application wrote it so far: an icon copy in every clip, every record
        // both in its chunk and in its item file, a backup beside the manifest.
        const QString source = testData("landed-history/Kalvor/clipboard-history");
        const QMap<QString, QByteArray> landed = filesBelow(source);
        // With an empty folder the byte comparisons below would pass without testing anything.
        QVERIFY(!landed.isEmpty());
        for (auto it = landed.cbegin(); it != landed.cend(); ++it)
            QVERIFY(writeAll(history().historyDirectory() + "/" + it.key(), it.value()));
        const QUuid notes("{6F1C2A9E-3B7D-4E21-9C44-0A1B2C3D4E5F}");
        const QUuid viewer("{0B2D4F60-8A9C-4BDE-8F01-23456789ABCD}");
        const QUuid longNote("{9A8B7C6D-5E4F-4A3B-8C2D-1E0F9A8B7C6D}");
        QList<ClipboardItem> records;
        // The chunk supplies the expected values, so the test does not repeat the content of its
        // data. Each record has to parse, as the result is used unchecked.
        for (const QJsonValue& value : readJson(source + "/chunks/0000.json").toArray())
            records.append(*ClipboardItem::fromJson(value));
        QCOMPARE(records.size(), 3);

        // The notes application has a desktop entry with an icon; the viewer has none.
        const QString dataHome = m_dir.path() + "/data";
        installDesktopFile(dataHome, "org.example.notes.desktop", "[Desktop Entry]\nName=Notes\nIcon=org.example.notes\n");
        // Replaces the system lookup with one folder. The function refers to the local dataHome,
        // so it must not be asked after this test returns; init() drops the instance before the
        // next one.
        m_history->setDesktopIconResolver([&](const QString& id) {
            return ClipboardDesktopIconLookup::desktopFileHasIcon(dataHome + "/applications/" + id + ".desktop");
        });

        // Launch: everything loads as it was, and nothing is rewritten.
        const QList<ClipboardCatalogEntry> catalog = history().loadCatalog({});
        // Clean-up runs at launch too, and must not take item files or chunks that the catalog
        // lists.
        history().removeOrphans();
        QCOMPARE(catalog.size(), 3);
        QCOMPARE(catalog.at(0).id, notes);
        QVERIFY(catalog.at(0).isPinned);
        for (const ClipboardItem& record : records)
            QCOMPARE(history().loadPayload(record.id), std::optional(ClipboardCatalogEntry::payload(record)));
        // Compares every file, so a new, missing or changed one fails the test.
        QCOMPARE(filesBelow(history().historyDirectory()), landed);

        // A pin writes the manifest only; no clip file is thinned by it.
        QList<ClipboardCatalogEntry> changed = catalog;
        changed[1].isPinned = true;
        // Only the catalog changes, so the item file and the chunk checked next must keep their
        // old bytes, icon copies included.
        QVERIFY(history().applyChange(Change::replaceManifest(changed)));
        QCOMPARE(readAll(history().itemPath(notes)), landed.value("items/" + ClipboardHistoryJson::uuidText(notes) + ".json"));
        QCOMPARE(readAll(history().chunkPath(0)), landed.value("chunks/0000.json"));

        // Clips rewritten (undo of a deletion) lose the icon copy the desktop entry can give; the
        // viewer's stays.
        QVERIFY(history().applyBatch({Change::removeItem(notes), Change::removeItem(viewer)}));
        QVERIFY(history().applyBatch({Change::upsertItem(light(records[0])), Change::upsertItem(light(records[1])),
                                      Change::replaceManifest(changed)}));
        const std::optional<ClipboardItemPayload> notesPayload = reopened()->loadPayload(notes);
        // The notes application's desktop entry has an icon, so the rewritten record no longer
        // carries a copy.
        QCOMPARE(notesPayload->sourceIconData, std::nullopt);
        QCOMPARE(notesPayload->pasteboardRepresentation, records[0].pasteboardRepresentation);
        // No desktop entry answers for the viewer, so its whole payload has to come back.
        QCOMPARE(reopened()->loadPayload(viewer), std::optional(ClipboardCatalogEntry::payload(records[1])));
        // This clip was neither deleted nor restored, but its record shared the chunk with two
        // that were, so it must survive what happens to that chunk.
        QCOMPARE(reopened()->loadPayload(longNote), std::optional(ClipboardCatalogEntry::payload(records[2])));
        QCOMPARE(reopened()->loadCatalog({}), changed);
    }

    // The smallest list that needs a second chunk: 250 clips fill chunk 0 and the last one goes to
    // chunk 1.
    void fullSaveKeepsEachRecordOnceInItsChunk()
    {
        const QList<ClipboardItem> clips = mixedItems(251);
        QVERIFY(history().save(clips));
        QCOMPARE(namesIn(chunks()), (QStringList{"0000.json", "0001.json"}));
        QCOMPARE(readJson(history().chunkPath(0)).toArray().size(), 250);
        QCOMPARE(readJson(history().chunkPath(1)).toArray().size(), 1);
        // Index 250 is the first position past the boundary, and its record must be the whole
        // clip.
        QCOMPARE(ClipboardItem::fromJson(readJson(history().chunkPath(1)).toArray().at(0)), std::optional(clips[250]));
        const auto written = manifestAt(manifest());
        QCOMPARE(written->entries, entriesOf(clips));
        QCOMPARE(written->entries[250].chunkIndex, 1);
        // The chunks hold every record; no clip has an item file beside it.
        QVERIFY(namesIn(items()).isEmpty());
        QCOMPARE(modeOf(chunks()), 0700);
        QCOMPARE(modeOf(history().chunkPath(0)), 0600);

        // Everything comes back: the catalog and, per clip, the content.
        auto again = reopened();
        QCOMPARE(again->loadCatalog({}), entriesOf(clips));
        // Joins the catalog entry with the loaded payload and compares with the original, so a
        // field stored in neither place would show up.
        for (const ClipboardItem& clip : clips) {
            const std::optional<ClipboardItemPayload> payload = again->loadPayload(clip.id);
            QCOMPARE(ClipboardCatalogEntry::make(clip, 0).materializedItem(payload), clip);
        }
    }

    // Where few clips need records, a chunk still holds those of one span of 250 list positions
    // only: trimming the oldest clips takes apart the oldest span's chunk and leaves the others.
    void fullSaveChunksFollowListPositions()
    {
        // A short text whose snapshot is its preview: its entry is its whole record.
        const auto whole = [](int n) {
            // Its snapshot holds just the preview's bytes, so the entry alone can rebuild the clip
            // and no record is needed.
            ClipboardItem item = text(n);
            ClipboardPasteboardRepresentation snapshot;
            snapshot.items.append({{{QStringLiteral("public.utf8-plain-text"), item.preview->toUtf8()}}});
            item.pasteboardRepresentation = snapshot;
            return item;
        };
        QList<ClipboardItem> clips;
        for (int i = 0; i < 600; ++i)
            clips.append(i % 100 == 0 || i == 550 ? heavy(i + 1) : whole(i + 1));
        // Indexes 0, 100, 200, 300, 400, 500 and 550 are heavy. Divided by 250 they give chunk 0
        // three records, chunk 1 two and chunk 2 two. Filling chunks with records in turn would
        // have put all seven in one chunk.
        QVERIFY(history().save(clips));
        QCOMPARE(namesIn(chunks()), (QStringList{"0000.json", "0001.json", "0002.json"}));
        QCOMPARE(readJson(history().chunkPath(0)).toArray().size(), 3);
        QCOMPARE(readJson(history().chunkPath(1)).toArray().size(), 2);
        QCOMPARE(readJson(history().chunkPath(2)).toArray().size(), 2);
        const auto written = manifestAt(manifest());
        QCOMPARE(written->entries[400].chunkIndex, 1);
        // An entry that holds its whole clip has chunk index -1, meaning that there is no record
        // to look for.
        QCOMPARE(written->entries[401].chunkIndex, -1);
        QCOMPARE(written->entries[500].chunkIndex, 2);
        const QByteArray first = readAll(history().chunkPath(0));
        const QByteArray second = readAll(history().chunkPath(1));

        // Index 599 has no record, but 550 has one in chunk 2, so that chunk is taken apart.
        QVERIFY(history().applyChange(Change::trimItems({clips[599].id, clips[550].id})));
        QCOMPARE(namesIn(chunks()), (QStringList{"0000.json", "0001.json"}));
        QCOMPARE(readAll(history().chunkPath(0)), first);
        QCOMPARE(readAll(history().chunkPath(1)), second);
        // Index 500 was the other record of chunk 2; it must move to an item file before the chunk
        // goes.
        QCOMPARE(namesIn(items()), QStringList{QFileInfo(history().itemPath(clips[500].id)).fileName()});
        auto again = reopened();
        const QList<ClipboardCatalogEntry> catalog = again->loadCatalog({});
        QCOMPARE(catalog.size(), 598);
        // Covers a clip still in chunk 0, one still in chunk 1, the one that moved to its own file
        // and one that is only an entry.
        for (const int i : {0, 300, 500, 549})
            QCOMPARE(catalog.at(i).materializedItem(again->loadPayload(clips[i].id)), clips[i]);
    }

    void shorterFullSaveLeavesNoStaleFiles()
    {
        QVERIFY(history().save(mixedItems(600)));
        QCOMPARE(namesIn(chunks()).size(), 3);
        // Numbers from 1000 on share no id with the first list, so a file left from it cannot pass
        // for one of the new clips.
        const QList<ClipboardItem> shorter = mixedItems(300, 1000);
        QVERIFY(history().save(shorter));
        // New chunks take numbers the previous manifest did not use, so it stayed whole until the
        // new one replaced it.
        QCOMPARE(namesIn(chunks()), (QStringList{"0003.json", "0004.json"}));
        QCOMPARE(manifestAt(manifest())->entries.size(), 300);
        QCOMPARE(manifestAt(manifest())->entries.first().chunkIndex, 3);
        QVERIFY(namesIn(items()).isEmpty());
        // Saving an empty list is a valid way to clear the history, and the content files must go
        // with the entries.
        QVERIFY(history().save({}));
        QCOMPARE(manifestAt(manifest())->entries.size(), 0);
        QVERIFY(namesIn(chunks()).isEmpty());
        QVERIFY(namesIn(items()).isEmpty());
    }

    // A full save must also merge, as an upsert does: the second save gets the light clip and has
    // to read its heavy fields from the old chunk before that chunk is removed.
    void fullSaveRestoresContentOfALightClip()
    {
        ClipboardItem clip = heavy(1);
        QVERIFY(history().save({clip, text(2)}));
        QFile::remove(history().itemPath(clip.id)); // only the chunk holds it now
        QVERIFY(history().save({light(clip), text(2)}));
        // The record is in chunk 1 because the first save used number 0.
        QCOMPARE(ClipboardItem::fromJson(readJson(history().chunkPath(1)).toArray().at(0)), std::optional(clip));
        QVERIFY(!QFileInfo::exists(history().itemPath(clip.id)));
    }

    // A deleted clip's data must not linger among its neighbours' records, so a chunk that loses a
    // clip is taken apart: the remaining records move to item files and the chunk is removed.
    void removedRecordsDoNotStayInChunks()
    {
        const QList<ClipboardItem> clips = mixedItems(600);
        QVERIFY(history().save(clips));
        // Delete a heavy clip of chunk 1 and trim two clips of chunk 2.
        const ClipboardItem deleted = clips[300];
        QVERIFY(history().applyChange(Change::removeItem(deleted.id)));
        QVERIFY(history().applyChange(Change::trimItems({clips[598].id, clips[599].id})));
        // Indexes 598 and 599 fall in chunk 2, so chunks 1 and 2 both go and only the untouched
        // chunk 0 is left.
        QCOMPARE(namesIn(chunks()), QStringList{"0000.json"});
        for (const QString& name : namesIn(chunks()))
            QVERIFY(!readAll(chunks() + "/" + name).contains(ClipboardHistoryJson::uuidText(deleted.id).toLatin1()));
        // The deleted clip's content waits for its undo in its own file, then goes.
        QCOMPARE(history().loadPayload(deleted.id), std::optional(ClipboardCatalogEntry::payload(deleted)));
        history().discardRemovedItems({deleted.id});
        // Neither a chunk nor an item file may still answer for the clip once it is discarded.
        QCOMPARE(history().loadPayload(deleted.id), std::nullopt);
        // Every other clip is whole.
        auto again = reopened();
        const QList<ClipboardCatalogEntry> catalog = again->loadCatalog({});
        // One deletion and two trims out of 600.
        QCOMPARE(catalog.size(), 597);
        for (const ClipboardCatalogEntry& entry : catalog) {
            // The clip is looked up by id, since the positions after the removed ones have moved.
            const auto original = std::find_if(clips.cbegin(), clips.cend(), [&](const ClipboardItem& c) { return c.id == entry.id; });
            QCOMPARE(entry.materializedItem(again->loadPayload(entry.id)), *original);
        }
    }

    void payloadComesFromTheItemFileThenTheChunk()
    {
        const ClipboardItem clip = heavy(1);
        // Both clips get their records in chunk 0, which is what the payload is read from while no
        // item file exists.
        QVERIFY(history().save({clip, heavy(2)}));
        const ClipboardItemPayload expected = ClipboardCatalogEntry::payload(clip);
        QCOMPARE(history().loadPayload(clip.id), std::optional(expected));
        // A damaged item file falls back on the chunk without a word.
        QVERIFY(writeAll(history().itemPath(clip.id), "{\"id\": truncated"));
        LogCapture log;
        // The broken item file must not hide the good record in the chunk.
        QCOMPARE(history().loadPayload(clip.id), std::optional(expected));
        // An item file holding another clip is not taken for this one.
        QVERIFY(writeAll(history().itemPath(clip.id), readAll(history().itemPath(idFor(2)))));
        QCOMPARE(history().loadPayload(clip.id), std::optional(expected));
        QCOMPARE(log.count(), 0);
        // Unknown id: nothing, silently.
        QCOMPARE(history().loadPayload(idFor(77)), std::nullopt);
        QCOMPARE(log.count(), 0);
    }

    void chunkWithOneBadRecordStillServesTheOthers()
    {
        const QList<ClipboardItem> clips{heavy(1), heavy(2), heavy(3)};
        QVERIFY(history().save(clips));
        QJsonArray records = readJson(history().chunkPath(0)).toArray();
        QJsonObject broken = records[1].toObject();
        // An unknown kind makes this one record unreadable while the JSON around it stays valid.
        broken.insert("kind", "hologram");
        records[1] = broken;
        QVERIFY(writeAll(history().chunkPath(0), JsonCoding::serialize(records)));
        // Makes sure the payloads below come from the chunk and not from item files.
        for (const ClipboardItem& clip : clips)
            QFile::remove(history().itemPath(clip.id));
        QCOMPARE(history().loadPayload(idFor(1)), std::optional(ClipboardCatalogEntry::payload(clips[0])));
        QCOMPARE(history().loadPayload(idFor(3)), std::optional(ClipboardCatalogEntry::payload(clips[2])));
        // The broken record gives nothing, but must not take its neighbours on either side with
        // it.
        QCOMPARE(history().loadPayload(idFor(2)), std::nullopt);
        // Removing a clip of that chunk keeps the chunk (with its unreadable record) aside.
        QVERIFY(history().applyChange(Change::removeItem(idFor(1))));
        QVERIFY(!QFileInfo::exists(history().chunkPath(0)));
        QCOMPARE(namesIn(chunks()).size(), 1);
        QVERIFY(namesIn(chunks()).first().startsWith("0000.json.corrupt-"));
        // Clip 3 now comes from its own item file, as the chunk no longer exists under its name.
        QCOMPARE(history().loadPayload(idFor(3)), std::optional(ClipboardCatalogEntry::payload(clips[2])));
    }

    // The catalog stays as listed even when content is gone: a missing payload does not remove its
    // entry, and new captures go on.
    void manifestNamingMissingFilesStaysUsable()
    {
        ClipboardHistoryManifest listed;
        listed.entries = {ClipboardCatalogEntry::make(heavy(1), 0), ClipboardCatalogEntry::make(text(2), 4)};
        QVERIFY(writeAll(manifest(), listed.serialize()));
        QCOMPARE(history().loadCatalog({}), listed.entries);
        LogCapture log;
        QCOMPARE(history().loadPayload(idFor(1)), std::nullopt);
        QCOMPARE(history().loadPayload(idFor(2)), std::nullopt);
        // The two entries name different chunks, 0 and 4, so each missing file gets its own line.
        QCOMPARE(log.messagesContaining("Failed to load clipboard payload").size(), 2);
        QVERIFY(history().applyChange(Change::prepend(text(3))));
        // The two entries without content are kept below the new one.
        QCOMPARE(history().loadCatalog({}).size(), 3);
    }

    void legacyHistoryMigratesOnce()
    {
        // QFile::copy creates no folders, so the first attempt fails on a fresh folder and the
        // second runs after the parent has been made.
        QVERIFY(QFile::copy(testData("legacy-clipboard-history.json"), history().legacyPath()) || (QDir().mkpath(history().rootDirectory()) && QFile::copy(testData("legacy-clipboard-history.json"), history().legacyPath())));
        const QJsonArray legacy = readJson(history().legacyPath()).toArray();
        QList<ClipboardItem> expected;
        for (const QJsonValue& value : legacy)
            expected.append(ClipboardItem::fromJson(value).value());
        QCOMPARE(expected.size(), 4);

        LogCapture log;
        // The load itself runs the migration and returns the catalog in the order of the old list.
        QCOMPARE(history().loadCatalog({}), entriesOf(expected));
        // The old file goes once its clips are stored, so the next launch finds the manifest and
        // does not migrate again.
        QVERIFY(!QFileInfo::exists(history().legacyPath()));
        QCOMPARE(log.messagesContaining("Migrated legacy clipboard history to paged storage").size(), 1);
        QCOMPARE(namesIn(chunks()), QStringList{"0000.json"});
        QVERIFY(namesIn(items()).isEmpty()); // each record is kept once, in the chunk
        for (const ClipboardItem& clip : expected) {
            QCOMPARE(ClipboardCatalogEntry::make(clip, 0).materializedItem(history().loadPayload(clip.id)), clip);
        }
        // The light list form reads the same catalog, heavy fields left out.
        const QList<ClipboardItem> lightList = reopened()->load({});
        QCOMPARE(lightList.size(), 4);
        QCOMPARE(lightList[0], light(expected[0]));
    }

    // 600 clips split into 250, 250 and 100, the same division as a full save of the list.
    void largeLegacyHistoryFillsThreeChunks()
    {
        const QList<ClipboardItem> clips = mixedItems(600);
        QVERIFY(writeAll(history().legacyPath(), legacyBytes(clips)));
        QCOMPARE(history().loadCatalog({}).size(), 600);
        QCOMPARE(namesIn(chunks()), (QStringList{"0000.json", "0001.json", "0002.json"}));
        QCOMPARE(readJson(history().chunkPath(2)).toArray().size(), 100);
        QVERIFY(!QFileInfo::exists(history().legacyPath()));
    }

    // An existing manifest decides: the three older clips are not merged in, and the file is
    // neither read into the catalog nor removed.
    void legacyFileBesideAManifestIsLeftAlone()
    {
        QVERIFY(history().applyChange(Change::prepend(text(1))));
        QVERIFY(writeAll(history().legacyPath(), legacyBytes(mixedItems(3, 10))));
        const QByteArray before = readAll(history().legacyPath());
        QCOMPARE(history().loadCatalog({}).size(), 1);
        QCOMPARE(readAll(history().legacyPath()), before);
    }

    // Rows give the bytes of the old file, how many clips survive and whether the file must be
    // kept under another name.
    void badLegacyFileIsKeptAside_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("migrated");
        QTest::addColumn<bool>("keptAside");
        const QByteArray good = legacyBytes({text(1), heavy(2)});
        QTest::newRow("empty") << QByteArray() << 0 << true;
        // Half of a valid array does not parse, so no clip is taken from it, not even those before
        // the cut.
        QTest::newRow("truncated") << good.left(good.size() / 2) << 0 << true;
        QTest::newRow("an object") << QByteArray("{\"items\": []}") << 0 << true;
        QJsonArray oneBad = readJson(testData("legacy-clipboard-history.json")).toArray();
        // The bad record stands between good ones, so the clips after it must still be read. The
        // file is kept aside as well, since one record was not migrated.
        oneBad.insert(1, QJsonObject{{"id", "nope"}});
        QTest::newRow("one bad clip") << JsonCoding::serialize(oneBad) << 4 << true;
        // A valid file with nothing in it is a complete migration, so no copy is needed.
        QTest::newRow("empty list") << QByteArray("[]") << 0 << false;
    }
    void badLegacyFileIsKeptAside()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, migrated);
        QFETCH(bool, keptAside);
        QVERIFY(writeAll(history().legacyPath(), bytes));
        LogCapture log;
        QCOMPARE(history().loadCatalog({}).size(), migrated);
        // The file leaves its place in every row; otherwise each launch would try the same file
        // again.
        QVERIFY(!QFileInfo::exists(history().legacyPath()));
        const QStringList aside = QDir(history().rootDirectory()).entryList({"clipboard-history.json.corrupt-*"});
        QCOMPARE(aside.size(), keptAside ? 1 : 0);
        if (keptAside) {
            // The copy must hold the exact bytes, since it is the last trace of clips that were
            // not read.
            QCOMPARE(readAll(history().rootDirectory() + "/" + aside.first()), bytes);
            QCOMPARE(log.messagesContaining("Failed to migrate legacy clipboard history").size(), 1);
        }
        // The history is usable either way.
        QVERIFY(history().applyChange(Change::prepend(text(9))));
        // A second instance confirms that the migrated clips and the new capture are stored
        // together.
        QCOMPARE(reopened()->loadCatalog({}).size(), migrated + 1);
    }

    void damagedManifestComesBackFromItsBackup()
    {
        history().setJournaling(false); // every change writes the manifest and renews the backup
        QVERIFY(history().applyChange(Change::prepend(heavy(1))));
        QVERIFY(history().applyChange(Change::prepend(heavy(2))));
        QVERIFY(history().applyChange(Change::prepend(heavy(3)))); // backup lists 2 and 1
        // Cutting at 40 bytes leaves the JSON unfinished, as a write that stopped halfway would.
        const QByteArray damaged = readAll(manifest()).left(40);
        QVERIFY(writeAll(manifest(), damaged));

        LogCapture log;
        auto again = reopened();
        const QList<ClipboardCatalogEntry> catalog = again->loadCatalog({});
        // The clip written after the backup comes back on top from its item file.
        QCOMPARE(catalog.size(), 3);
        QCOMPARE(catalog[0].id, idFor(3));
        QCOMPARE(catalog[1].id, idFor(2));
        QCOMPARE(log.messagesContaining("Failed to load clipboard manifest").size(), 1);
        const QStringList aside = QDir(history().historyDirectory()).entryList({"manifest.json.corrupt-*"});
        QCOMPARE(aside.size(), 1);
        // The damaged bytes are moved, not dropped, before a new manifest takes the name.
        QCOMPARE(readAll(history().historyDirectory() + "/" + aside.first()), damaged);
        // Recovery also stores its result, so the next load does not have to repeat it.
        QCOMPARE(manifestAt(manifest())->entries, catalog);
    }

    // With neither catalog file usable, the list has to be put together from the records in both
    // chunks and in the item files.
    void damagedManifestAndBackupAreRebuiltFromFiles()
    {
        const QList<ClipboardItem> clips = mixedItems(260);
        QVERIFY(history().save(clips));
        ClipboardItem later = heavy(5000);
        // No stored order is left, so creation time decides; this date makes the later capture the
        // newest.
        later.createdAt = at(100000);
        QVERIFY(history().applyChange(Change::prepend(later)));
        QVERIFY(writeAll(manifest(), "[1, 2"));
        QVERIFY(writeAll(history().backupPath(), ""));
        const QList<ClipboardCatalogEntry> catalog = reopened()->loadCatalog({});
        // The 260 saved clips and the one captured afterwards.
        QCOMPARE(catalog.size(), 261);
        QCOMPARE(catalog[0].id, later.id);
        // Newest first; every clip with its content.
        for (qsizetype i = 1; i < catalog.size(); ++i)
            QVERIFY(catalog[i - 1].createdAt >= catalog[i].createdAt);
        // A new instance reads the contents, so the rebuilt catalog must also point to the right
        // chunks.
        auto again = reopened();
        for (const ClipboardItem& clip : clips) {
            const auto entry = std::find_if(catalog.cbegin(), catalog.cend(), [&](const auto& e) { return e.id == clip.id; });
            QVERIFY(entry != catalog.cend());
            QCOMPARE(entry->materializedItem(again->loadPayload(clip.id)), clip);
        }
    }

    // A missing manifest alone could mean a fresh install; the backup beside it shows that there
    // was a history, so it is recovered and not started empty.
    void lostManifestWithABackupIsRecovered()
    {
        history().setJournaling(false); // every change writes the manifest and renews the backup
        QVERIFY(history().applyChange(Change::prepend(text(1))));
        QVERIFY(history().applyChange(Change::prepend(text(2))));
        QFile::remove(manifest());
        // The backup lists the first clip; the second comes back from its item file.
        const QList<ClipboardCatalogEntry> catalog = reopened()->loadCatalog({});
        QCOMPARE(catalog.size(), 2);
        QCOMPARE(catalog[0].id, idFor(2));
        // The load must have written a new manifest in place of the lost one.
        QVERIFY(QFileInfo::exists(manifest()));
    }

    void oversizedFilesAreNotRead()
    {
        ClipboardItem big = text(1, QString(300, QLatin1Char('x')));
        QVERIFY(history().applyChange(Change::prepend(big)));
        ClipboardPagedHistory::Limits limits;
        // The text alone has 300 characters, so its item file cannot fit in 200 bytes.
        limits.itemBytes = 200;
        // The item file is over its limit: no payload from it.
        QCOMPARE(ClipboardPagedHistory(m_dir.path(), true, nullptr, limits).loadPayload(big.id), std::nullopt);
        // A manifest over its limit is kept aside and the catalog rebuilt.
        limits = {};
        limits.manifestBytes = 4096;
        // JSON allows leading spaces, so the manifest would still parse: the size, over 8192 bytes
        // against a limit of 4096, is the only reason to refuse it.
        QVERIFY(writeAll(manifest(), QByteArray(8192, ' ') + readAll(manifest())));
        LogCapture log;
        // The one clip comes back because its item file is within the limits, which were reset
        // above.
        QCOMPARE(ClipboardPagedHistory(m_dir.path(), true, nullptr, limits).loadCatalog({}).size(), 1);
        QCOMPARE(log.messagesContaining("too large").size(), 1);
        QCOMPARE(QDir(history().historyDirectory()).entryList({"manifest.json.corrupt-*"}).size(), 1);
    }

    // The history folder is a link to a folder that belongs to something else. The link must be
    // renamed as a link and a real folder made in its place, without reading, writing or deleting
    // behind it.
    void symlinkedHistoryFolderIsMovedAside()
    {
        QTemporaryDir elsewhere;
        QVERIFY(writeAll(elsewhere.path() + "/manifest.json", R"({"version":3,"chunkSize":250,"entries":[]})"));
        QVERIFY(writeAll(elsewhere.path() + "/items/keep.json", "someone else's file"));
        // Named like an item file and listed nowhere, so clean-up would delete it if it followed
        // the link.
        QVERIFY(writeAll(elsewhere.path() + "/items/00000000-0000-4000-8000-000000000009.json", "{}"));
        // A link can only be created in a folder that exists.
        QDir().mkpath(history().rootDirectory());
        QVERIFY(QFile::link(elsewhere.path(), history().historyDirectory()));

        LogCapture log;
        QCOMPARE(history().loadCatalog({}), QList<ClipboardCatalogEntry>{});
        // Load, clean-up and a write are run in turn, since each of them could reach through the
        // link.
        history().removeOrphans();
        QVERIFY(history().applyChange(Change::prepend(heavy(1))));
        QCOMPARE(QFileInfo(history().historyDirectory()).isSymLink(), false);
        QVERIFY(QFileInfo(history().historyDirectory()).isDir());
        // The link is kept under another name, not deleted.
        QCOMPARE(QDir(history().rootDirectory()).entryList({"clipboard-history.aside-*"}, QDir::AllEntries | QDir::System).size(), 1);
        // Nothing was written or removed in the link's target.
        QCOMPARE(namesIn(elsewhere.path() + "/items"), (QStringList{"00000000-0000-4000-8000-000000000009.json", "keep.json"}));
        QCOMPARE(namesIn(elsewhere.path()), (QStringList{"items", "manifest.json"}));
        QCOMPARE(log.messagesContaining("symbolic link").size(), 1);
    }

    void linksInsideTheHistoryAreNeverFollowed()
    {
        QTemporaryDir elsewhere;
        const ClipboardItem clip = heavy(1);
        QVERIFY(history().applyChange(Change::prepend(clip)));
        // An item file replaced by a link to a valid record elsewhere is not read.
        QVERIFY(writeAll(elsewhere.path() + "/record.json", readAll(history().itemPath(clip.id))));
        QFile::remove(history().itemPath(clip.id));
        QVERIFY(QFile::link(elsewhere.path() + "/record.json", history().itemPath(clip.id)));
        // No full save ran, so there is no chunk to fall back on and the answer is empty.
        QCOMPARE(history().loadPayload(clip.id), std::nullopt);
        // Writing the clip again replaces the link, not its target.
        QVERIFY(history().applyChange(Change::upsertItem(heavy(1))));
        QVERIFY(!QFileInfo(history().itemPath(clip.id)).isSymLink());
        // The target must still have its content after the write to the link's name.
        QCOMPARE(readAll(elsewhere.path() + "/record.json").isEmpty(), false);
        // A manifest that is a link counts as damaged: kept aside (the link itself), rebuilt.
        QVERIFY(writeAll(elsewhere.path() + "/manifest.json", readAll(manifest())));
        QFile::remove(manifest());
        QVERIFY(QFile::link(elsewhere.path() + "/manifest.json", manifest()));
        // The linked manifest is valid, so the clip could have been listed through it; the check
        // after this shows that a regular file has taken the link's place.
        QCOMPARE(reopened()->loadCatalog({}).size(), 1);
        QVERIFY(!QFileInfo(manifest()).isSymLink());
        // Only the link was moved aside, not the file it points to.
        QVERIFY(QFileInfo::exists(elsewhere.path() + "/manifest.json"));
    }

    void orphansAreCleanedUpButHeldContentStays()
    {
        // Takes chunks 0 to 2, so the next save writes its ten clips to chunk 3, the one checked
        // after the clean-up.
        QVERIFY(history().save(mixedItems(600)));
        QVERIFY(history().save(mixedItems(10)));
        // A well-formed item name whose id is in no entry.
        QVERIFY(writeAll(items() + "/00000000-0000-4000-8000-0000000ABCDE.json", "{}"));
        // The name of a temporary file from a write that never finished.
        QVERIFY(writeAll(items() + "/.00000000-0000-4000-8000-000000000001.json.x1.tmp", "half"));
        QVERIFY(writeAll(chunks() + "/0007.json", "[]"));
        // Not a name the history gives its files, so the clean-up has to leave it.
        QVERIFY(writeAll(items() + "/notes.txt", "not ours"));
        QVERIFY(history().applyChange(Change::prepend(heavy(900))));
        // The entry is gone but the content is held, so this file looks like an orphan to anything
        // that checks the catalog alone.
        QVERIFY(history().applyChange(Change::removeItem(idFor(900))));

        LogCapture log;
        history().removeOrphans();
        QVERIFY(!QFileInfo::exists(items() + "/00000000-0000-4000-8000-0000000ABCDE.json"));
        QVERIFY(!QFileInfo::exists(items() + "/.00000000-0000-4000-8000-000000000001.json.x1.tmp"));
        QVERIFY(!QFileInfo::exists(chunks() + "/0007.json"));
        QVERIFY(QFileInfo::exists(items() + "/notes.txt"));
        QVERIFY(QFileInfo::exists(history().itemPath(idFor(900)))); // its undo may still come
        QVERIFY(QFileInfo::exists(history().chunkPath(3)));
        // One line for the whole clean-up, not one for each file.
        QCOMPARE(log.messagesContaining("orphaned").size(), 1);
        // After a restart nothing is held any more.
        reopened()->removeOrphans();
        // Held removals live in the memory of one instance. A new one has no undo to offer, so the
        // same file is now an orphan.
        QVERIFY(!QFileInfo::exists(history().itemPath(idFor(900))));
    }
};

// Provides a main() with a core application only, so the tests run without a display.
QTEST_GUILESS_MAIN(PagedHistoryTest)
#include "tst_paged_history.moc"
