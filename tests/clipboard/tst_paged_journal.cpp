// The history's catalog journal on real files: captures append to it instead of rewriting the
// manifest, a reload equals the history kept in memory, a write cut short is ignored, and a
// journal of an earlier manifest is never replayed on a newer one.

#include "features/clipboard/persistence/ClipboardHistoryDiskFileSystem.h"
#include "features/clipboard/persistence/ClipboardHistoryJournal.h"
#include "features/clipboard/persistence/ClipboardHistoryJson.h"
#include "features/clipboard/persistence/ClipboardPagedHistory.h"
#include "support/LogCapture.h"
#include "tst_clipboard_fixtures.h"
#include "tst_paged_faultyfilesystem.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace ClipboardFixtures;
using Change = ClipboardPersistenceChange;
using Record = ClipboardHistoryJournal::Record;

namespace {

// The real files, counting what is written where.
class CountingFileSystem final : public ClipboardHistoryFileSystem {
public:
    // The counters go up before the disk call runs, so they count attempts, including calls that
    // then fail.
    int manifestWrites = 0;
    int snapshots = 0;
    int appends = 0;
    qint64 appendedBytes = 0;

    EntryType entryType(const QString& path) const override { return m_disk.entryType(path); }
    bool readFile(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* error) override
    {
        return m_disk.readFile(path, maxBytes, bytes, error);
    }
    bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error) override
    {
        // The comparison yields 0 or 1, so journal and chunk files written through this same
        // method leave the count alone.
        manifestWrites += path.endsWith(QStringLiteral("/manifest.json"));
        return m_disk.writeFileAtomically(path, bytes, error);
    }
    bool appendToFile(const QString& path, qint64 offset, const QByteArray& bytes, QString* error) override
    {
        ++appends;
        appendedBytes += bytes.size();
        return m_disk.appendToFile(path, offset, bytes, error);
    }
    bool removeFile(const QString& path, QString* error) override { return m_disk.removeFile(path, error); }
    bool snapshotFile(const QString& source, const QString& destination, QString* error) override
    {
        ++snapshots;
        return m_disk.snapshotFile(source, destination, error);
    }
    bool rename(const QString& from, const QString& to, QString* error) override { return m_disk.rename(from, to, error); }
    bool ensurePrivateFolder(const QString& path, QString* error) override { return m_disk.ensurePrivateFolder(path, error); }
    QString fileStamp(const QString& path) const override { return m_disk.fileStamp(path); }
    QStringList entryNames(const QString& folder) const override { return m_disk.entryNames(folder); }
    bool syncFolder(const QString& folder, QString* error) override { return m_disk.syncFolder(folder, error); }

private:
    // Built with the same argument as m_unsynced, so a counted history and a plain one work on the
    // folder in the same way.
    ClipboardHistoryDiskFileSystem m_disk{false};
};

// What the store's changes mean for the list, kept beside the files.
class Model {
public:
    // Newest clip first, the order in which the history returns its catalog, so the two lists can
    // be compared directly.
    QList<ClipboardCatalogEntry> entries;

    void apply(const Change& change)
    {
        switch (change.kind()) {
        case Change::Kind::Prepend:
            // Dropping the id first keeps ids unique: a clip copied again moves to the top instead
            // of appearing twice. For a new clip this removes nothing.
            drop({change.item()->id});
            entries.prepend(ClipboardCatalogEntry::make(*change.item(), 0));
            break;
        // The model holds catalog entries and no payloads, so this kind leaves the list as it is.
        case Change::Kind::UpsertItem:
            break;
        case Change::Kind::ReplaceManifest:
            // The change carries the complete new list, so whatever the model held before is
            // replaced, order included.
            entries = std::get<Change::ReplaceManifest>(change.value).entries;
            break;
        case Change::Kind::RemoveItem:
        case Change::Kind::TrimItems:
            drop(change.ids());
            break;
        }
    }

private:
    void drop(const QList<QUuid>& ids)
    {
        // Ids that are not in the list are passed over without an error.
        entries.removeIf([&](const ClipboardCatalogEntry& entry) { return ids.contains(entry.id); });
    }
};

// The entries a full save is expected to give, with the chunk index following from the position:
// of 300 items, positions 0 to 249 get chunk 0 and 250 to 299 get chunk 1.
QList<ClipboardCatalogEntry> entriesOf(const QList<ClipboardItem>& items, int perChunk = 250)
{
    QList<ClipboardCatalogEntry> entries;
    for (qsizetype i = 0; i < items.size(); ++i)
        entries.append(ClipboardCatalogEntry::make(items[i], i / perChunk));
    return entries;
}

// Counts down so that the highest number comes first, as in a history: texts(5, 1) gives clips 5,
// 4, 3, 2, 1.
QList<ClipboardItem> texts(int count, int first)
{
    QList<ClipboardItem> items;
    for (int n = first + count - 1; n >= first; --n)
        items.append(text(n));
    return items;
}

// Adds bytes to a file behind the history's back. The file is closed on return, so a history
// opened afterwards reads them; a short write gives false.
bool appendAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Append) && file.write(bytes) == bytes.size();
}

} // namespace

// The tests share one folder, and opening a second history on it plays the part of a restart: the
// new object knows only what the files hold. Sizes, counts and list contents are then compared
// with a list kept in the test.
class PagedJournalTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Used by histories that were given no file system of their own.
    std::shared_ptr<ClipboardHistoryFileSystem> m_unsynced = std::make_shared<ClipboardHistoryDiskFileSystem>(false);

    // Makes a new history on the test's folder without loading anything; the caller decides
    // whether loadCatalog or a change comes first.
    std::unique_ptr<ClipboardPagedHistory> open(std::shared_ptr<ClipboardHistoryFileSystem> files = nullptr,
                                                ClipboardPagedHistory::Limits limits = {})
    {
        return std::make_unique<ClipboardPagedHistory>(m_dir.path(), true, files ? files : m_unsynced, limits);
    }
    // Reads through m_unsynced rather than the caller's file system, so checking a reload does not
    // disturb the counters or meet an injected failure.
    QList<ClipboardCatalogEntry> reloaded() { return open()->loadCatalog({}); }
    // The manifest as a loader that knows no journal reads it.
    QList<ClipboardCatalogEntry> manifestAlone(const ClipboardPagedHistory& history)
    {
        // A manifest that cannot be parsed gives an empty list, so a comparison with a filled list
        // fails instead of the test reading an empty optional.
        return ClipboardHistoryManifest::parse(readAll(history.manifestPath())).value_or(ClipboardHistoryManifest()).entries;
    }

private slots:
    // Qt Test runs this before each test function and each data row, so no row sees files of the
    // one before.
    void init()
    {
        // This check has to come first: an invalid temporary folder has an empty path, which QDir
        // takes as the working directory, and the next line would delete that.
        QVERIFY(m_dir.isValid());
        QDir(m_dir.path()).removeRecursively();
        // removeRecursively deletes the folder itself too, so it has to be made again.
        QDir().mkpath(m_dir.path());
    }

    // The numbers are clips, newest first. The last column is the exact number of records
    // expected, so a difference that is correct but longer than needed fails as well.
    void differenceAndReplayGiveTheSameList_data()
    {
        QTest::addColumn<QList<int>>("before");
        QTest::addColumn<QList<int>>("after");
        QTest::addColumn<int>("pinned"); // clip pinned in `after`, 0 for none
        QTest::addColumn<int>("records");

        QTest::newRow("nothing changed") << QList<int>{3, 2, 1} << QList<int>{3, 2, 1} << 0 << 0;
        QTest::newRow("capture") << QList<int>{3, 2, 1} << QList<int>{4, 3, 2, 1} << 0 << 1;
        // One record puts clip 4 on top and another removes clip 1.
        QTest::newRow("capture and trim") << QList<int>{3, 2, 1} << QList<int>{4, 3, 2} << 0 << 2;
        // A move costs a single record: putting clip 1 at the top also takes it from its old
        // place.
        QTest::newRow("copied again") << QList<int>{3, 2, 1} << QList<int>{1, 3, 2} << 0 << 1;
        QTest::newRow("pin in the middle") << QList<int>{3, 2, 1} << QList<int>{3, 2, 1} << 2 << 1;
        QTest::newRow("deletion undone") << QList<int>{4, 3, 1} << QList<int>{4, 3, 2, 1} << 0 << 1;
        QTest::newRow("deleted") << QList<int>{4, 3, 2, 1} << QList<int>{4, 2, 1} << 0 << 1;
        // Two clips go but one record is expected, since removals share a record; the clips added
        // in the next row take one each.
        QTest::newRow("all gone") << QList<int>{2, 1} << QList<int>{} << 0 << 1;
        QTest::newRow("from nothing") << QList<int>{} << QList<int>{2, 1} << 0 << 2;
        // In a full reversal one clip can stay where it is while the other four move around it,
        // hence 5 - 1 = 4 records.
        QTest::newRow("reversed") << QList<int>{1, 2, 3, 4, 5} << QList<int>{5, 4, 3, 2, 1} << 0 << 4;
    }

    void differenceAndReplayGiveTheSameList()
    {
        QFETCH(QList<int>, before);
        QFETCH(QList<int>, after);
        QFETCH(int, pinned);
        QFETCH(int, records);
        auto entries = [&](const QList<int>& numbers, int pin) {
            QList<ClipboardCatalogEntry> list;
            for (int n : numbers) {
                list.append(ClipboardCatalogEntry::make(text(n), 0));
                // Clip numbers start at 1, so a pin of 0 matches no clip.
                list.last().isPinned = n == pin;
            }
            return list;
        };
        const QList<ClipboardCatalogEntry> from = entries(before, 0), to = entries(after, pinned);
        // The bound of 64 is far above the largest expected count of 4, so a missing difference
        // here is a failure and not the limit at work.
        const std::optional<QList<Record>> difference = ClipboardHistoryJournal::difference(from, to, 64);
        QVERIFY(difference);
        QCOMPARE(difference->size(), records);
        // Through the file's lines and back.
        QByteArray journal = ClipboardHistoryJournal::header("token");
        journal += ClipboardHistoryJournal::line(*difference);
        const ClipboardHistoryJournal::Reading reading = ClipboardHistoryJournal::read(journal);
        QCOMPARE(reading.manifestToken, QStringLiteral("token"));
        QCOMPARE(reading.records, *difference);
        // Zero means that the reader understood the header and the batch to the last byte.
        QCOMPARE(reading.ignoredBytes, 0);
        QList<ClipboardCatalogEntry> replayed = from;
        // Changes the list in place, which is why it works on a copy of the earlier list.
        ClipboardHistoryJournal::apply(replayed, reading.records);
        QCOMPARE(replayed, to);
        // Beyond the bound there is no difference: the caller writes the whole list.
        if (records > 1)
            QCOMPARE(ClipboardHistoryJournal::difference(from, to, records - 1), std::nullopt);
    }

    void capturesAppendToTheJournalAndCompactionWritesTheManifest()
    {
        auto files = std::make_shared<CountingFileSystem>();
        auto history = open(files);
        // Clips 300 down to 1, more than one chunk of 250, so the reload below also covers a
        // second chunk.
        const QList<ClipboardItem> initial = texts(300, 1);
        QVERIFY(history->save(initial));
        const QByteArray manifestBefore = readAll(history->manifestPath());
        QCOMPARE(files->manifestWrites, 1);
        // The manifest names its journal, in the shared encoding.
        const std::optional<ClipboardHistoryManifest> parsed = ClipboardHistoryManifest::parse(manifestBefore);
        QVERIFY(parsed && !parsed->journal.isEmpty());
        // Serializing what was parsed must give the same bytes, so nothing is lost or reordered on
        // the way through the parser.
        QCOMPARE(manifestBefore, parsed->serialize());
        // The token in the journal's header equals the one in the manifest; this pairing is what
        // ties a journal to its manifest.
        QCOMPARE(ClipboardHistoryJournal::read(readAll(history->journalPath())).manifestToken, parsed->journal);

        history = open(files); // a new session
        Model model;
        model.entries = history->loadCatalog({});
        QCOMPARE(model.entries, entriesOf(initial));
        for (int n = 1000; n < 1020; ++n) {
            // Each round adds one clip and trims the oldest: n = 1000 removes clip 1 and n = 1019
            // removes clip 20, so the list stays at 300.
            const QList<Change> batch{Change::prepend(text(n)), Change::trimItems({idFor(n - 999)})};
            QVERIFY(history->applyBatch(batch));
            for (const Change& change : batch)
                model.apply(change);
        }
        // Each capture is one append of a few hundred bytes; the manifest and its backup stay.
        QCOMPARE(files->manifestWrites, 1);
        QCOMPARE(files->snapshots, 0);
        // The two changes of a batch go out together: 20 batches make 20 appends, though they hold
        // 40 records.
        QCOMPARE(files->appends, 20);
        QVERIFY2(files->appendedBytes / 20 < 1024, qPrintable(QString::number(files->appendedBytes / 20)));
        QCOMPARE(readAll(history->manifestPath()), manifestBefore);
        // Each of the 20 batches gives two records, one for the capture and one for the trim.
        QCOMPARE(history->journalRecords(), 40);
        // Checked twice: first by a new history that knows only the files, then by the one that
        // did the writing.
        QCOMPARE(reloaded(), model.entries);
        QCOMPARE(history->loadCatalog({}), model.entries);
        // Every captured clip's content is there.
        QCOMPARE(open()->loadPayload(idFor(1010)), std::optional(ClipboardCatalogEntry::payload(text(1010))));

        // Before quitting the journal is folded: the manifest alone is the whole history again.
        QVERIFY(history->compact());
        QCOMPARE(files->manifestWrites, 2);
        QCOMPARE(manifestAlone(*history), model.entries);
        QCOMPARE(history->journalRecords(), 0);
        // Folding leaves a journal that can be read but has no records, so a reload does not apply
        // the same changes a second time.
        QCOMPARE(ClipboardHistoryJournal::read(readAll(history->journalPath())).records.size(), 0);
        QCOMPARE(reloaded(), model.entries);
        QVERIFY(history->compact()); // nothing left to fold
        // The count is still 2: compacting an empty journal does not write the manifest again.
        QCOMPARE(files->manifestWrites, 2);
    }

    void reloadAfterManyChangesEqualsTheHistory()
    {
        // A small bound, so the journal is folded into the manifest many times on the way.
        ClipboardPagedHistory::Limits limits;
        // 6144 bytes are soon filled by entries of a few hundred bytes, so 400 steps pass the
        // bound repeatedly.
        limits.journalFloorBytes = 6 * 1024;
        auto files = std::make_shared<CountingFileSystem>();
        auto history = open(files, limits);
        Model model;
        // A fixed seed makes a failure repeat with the same sequence of steps.
        QRandomGenerator random(20261213);
        // Goes up with each new capture, so a new clip does not reuse the id of one removed
        // earlier.
        int next = 1;
        for (int step = 0; step < 400; ++step) {
            QList<Change> batch;
            // Of ten values, 0 to 4 capture, 5 copies again, 6 removes, 7 changes a pin, 8 undoes
            // a deletion and 9 trims two clips.
            const int kind = int(random.bounded(10));
            // Below three entries the step is a capture whatever was drawn. The other branches
            // rely on this: they pick from the list without checking that it is filled.
            if (kind < 5 || model.entries.size() < 3) {
                batch.append(Change::prepend(next % 4 == 0 ? heavy(next) : text(next)));
                ++next;
                // The size is the one before the capture, so at 40 entries one comes in and the
                // oldest goes, and the list does not grow past 40.
                if (model.entries.size() >= 40)
                    batch.append(Change::trimItems({model.entries.last().id}));
            } else if (kind == 5) {
                // Copied again: back on top with a new title.
                ClipboardItem again = text(numberOf(model.entries.at(random.bounded(int(model.entries.size())))));
                // The step number makes the title differ from the stored one, so the entry changes
                // even if the clip was on top already. A clip made by heavy() comes back as text
                // under its old id.
                again.title = QStringLiteral("again %1").arg(step);
                batch.append(Change::prepend(again));
            } else if (kind == 6) {
                batch.append(Change::removeItem(model.entries.at(random.bounded(int(model.entries.size()))).id));
            } else if (kind == 7) {
                // The pin is changed in a copy and handed over as a whole list, so the history
                // itself has to find that one entry differs.
                QList<ClipboardCatalogEntry> pinned = model.entries;
                ClipboardCatalogEntry& entry = pinned[random.bounded(int(pinned.size()))];
                entry.isPinned = !entry.isPinned;
                batch.append(Change::replaceManifest(pinned));
            } else if (kind == 8) {
                // A deletion undone: the clip goes back where it was.
                const qsizetype index = random.bounded(int(model.entries.size()));
                const ClipboardCatalogEntry entry = model.entries.at(index);
                // The removal is a batch of its own, stored before the restoring one; in a single
                // batch the two could cancel out and the journal would not see a clip return.
                QVERIFY(history->applyBatch({Change::removeItem(entry.id)}));
                model.apply(Change::removeItem(entry.id));
                QList<ClipboardCatalogEntry> restored = model.entries;
                // The index from before the removal still fits: taking c from a, b, c, d leaves a,
                // b, d, and inserting at 2 gives a, b, c, d.
                restored.insert(index, entry);
                batch.append(Change::replaceManifest(restored));
            } else {
                // With at least three entries, the second and the last are different clips, so
                // this trims two.
                batch.append(Change::trimItems({model.entries.at(1).id, model.entries.last().id}));
            }
            QVERIFY(history->applyBatch(batch));
            for (const Change& change : batch)
                model.apply(change);
            // True at steps 39, 79 and so on up to 399, ten times in all.
            if (step % 40 == 39) {
                QCOMPARE(reloaded(), model.entries);
                // The next step applies its batch without a loadCatalog call from the test, so a
                // freshly opened history must take changes straight away.
                history = open(files, limits); // and carry on as after a restart
            }
        }
        QCOMPARE(reloaded(), model.entries);
        QCOMPARE(history->loadCatalog({}), model.entries);
        // Both ways of storing were taken, the journal far more often.
        QVERIFY2(files->manifestWrites >= 3, qPrintable(QString::number(files->manifestWrites)));
        // Requires more than eight appends per manifest write; the floor above already proves that
        // folding took place.
        QVERIFY2(files->appends > 8 * files->manifestWrites, qPrintable(QStringLiteral("%1 appends, %2 manifests").arg(files->appends).arg(files->manifestWrites)));
    }

    void tornTailIsIgnored_data()
    {
        QTest::addColumn<QByteArray>("tail");
        // Tells whether a readable batch follows the bad bytes, which separates damage inside the
        // journal from an unfinished end.
        QTest::addColumn<bool>("damagedInside");
        const QByteArray batch = ClipboardHistoryJournal::line({Record::put(ClipboardCatalogEntry::make(text(77), 0), 0)});
        QByteArray flipped = batch;
        // Picks b where the byte is already a, so the byte is sure to change and the line keeps
        // its length.
        flipped[flipped.size() / 2] = flipped[flipped.size() / 2] == 'a' ? 'b' : 'a';
        QTest::newRow("batch cut short") << batch.left(batch.size() / 2) << false;
        QTest::newRow("checksum does not match") << flipped << false;
        QTest::newRow("zeros after a crash") << QByteArray(4096, '\0') << false;
        // Well-formed JSON with a line end, yet it lacks the form of a journal line, so parsing as
        // JSON is not enough to be accepted.
        QTest::newRow("not a journal line") << QByteArray("{\"changes\": []}\n") << false;
        QTest::newRow("damage before a good batch") << flipped + batch << true;
    }

    void tornTailIsIgnored()
    {
        QFETCH(QByteArray, tail);
        QFETCH(bool, damagedInside);
        auto history = open();
        QVERIFY(history->save(texts(5, 1)));
        QVERIFY(history->applyBatch({Change::prepend(text(6))}));
        // Clip 7 comes in and clip 2 goes, so the stored list is 7, 6, 5, 4, 3, 1.
        QVERIFY(history->applyBatch({Change::prepend(text(7)), Change::removeItem(idFor(2))}));
        const QList<ClipboardCatalogEntry> stored = history->loadCatalog({});
        QCOMPARE(stored.size(), 6);
        QVERIFY(appendAll(history->journalPath(), tail));

        {
            // The capture lives for this one reload, so messages of the later histories do not
            // enter the count.
            LogCapture log;
            QCOMPARE(reloaded(), stored);
            QCOMPARE(log.messagesContaining(damagedInside ? "damaged" : "cut short").size(), 1);
        }
        // The next batch goes on after the last good record.
        auto again = open();
        QCOMPARE(again->loadCatalog({}), stored);
        QVERIFY(again->applyBatch({Change::prepend(text(8))}));
        QList<ClipboardCatalogEntry> expected = stored;
        expected.prepend(ClipboardCatalogEntry::make(text(8), 0));
        // Clip 77 from the tail must not show up, not even in the row where its batch is intact
        // behind the damaged one.
        QCOMPARE(reloaded(), expected);
        const ClipboardHistoryJournal::Reading reading = ClipboardHistoryJournal::read(readAll(history->journalPath()));
        // The bad bytes are gone from the file and not merely skipped; left in place, they would
        // stand before the new batch and turn an unfinished end into damage inside.
        QCOMPARE(reading.ignoredBytes, 0);
        // A journal damaged inside is kept aside once the manifest has taken in what did read.
        const QStringList aside = QDir(history->historyDirectory()).entryList({"manifest.journal.corrupt-*"}, QDir::Files);
        // An unfinished end is dropped without keeping a copy.
        QCOMPARE(aside.size(), damagedInside ? 1 : 0);
        if (damagedInside)
            QCOMPARE(manifestAlone(*history), expected);
    }

    void journalOfAnEarlierManifestIsNeverReplayed()
    {
        auto history = open();
        QVERIFY(history->save(texts(5, 1)));
        QVERIFY(history->applyBatch({Change::prepend(text(6))}));
        QList<ClipboardCatalogEntry> pinned = history->loadCatalog({});
        // The list is 6, 5, 4, 3, 2, 1, so this pins clip 4.
        pinned[2].isPinned = true;
        QVERIFY(history->applyBatch({Change::replaceManifest(pinned)}));
        const QByteArray earlierJournal = readAll(history->journalPath());
        // One batch for the capture of clip 6 and one for the pin.
        QCOMPARE(ClipboardHistoryJournal::read(earlierJournal).batches, 2);

        // Unpinned, then folded into a new manifest; a crash right after the manifest took its
        // place would leave the earlier journal beside it.
        QList<ClipboardCatalogEntry> unpinned = pinned;
        unpinned[2].isPinned = false;
        QVERIFY(history->applyBatch({Change::replaceManifest(unpinned)}));
        QVERIFY(history->compact());
        // Puts back the journal whose token belongs to the replaced manifest. Replaying it would
        // pin clip 4 again, which the next comparison would show.
        QVERIFY(writeAll(history->journalPath(), earlierJournal));
        QCOMPARE(reloaded(), unpinned);

        // Captures made after such a restart are kept too (the journal starts anew).
        auto again = open();
        QCOMPARE(again->loadCatalog({}), unpinned);
        QVERIFY(again->applyBatch({Change::prepend(text(9))}));
        QVERIFY(again->applyBatch({Change::prepend(text(10))}));
        QList<ClipboardCatalogEntry> expected = unpinned;
        expected.prepend(ClipboardCatalogEntry::make(text(9), 0));
        expected.prepend(ClipboardCatalogEntry::make(text(10), 0));
        QCOMPARE(reloaded(), expected);
        // Two captures but one record: the first is stored in the manifest that the new journal
        // starts from, and the second is appended.
        QCOMPARE(again->journalRecords(), 1);
    }

    void journalThatCannotBeWrittenFallsBackToTheManifest()
    {
        auto files = std::make_shared<FaultyFileSystem>();
        auto history = open(files);
        Model model;
        // The journal cannot be started: every batch writes the manifest whole and is stored.
        files->fail(FaultyFileSystem::Operation::Write, QStringLiteral("manifest.journal"));
        for (int n = 1; n <= 3; ++n) {
            QVERIFY(history->applyBatch({Change::prepend(text(n))}));
            model.apply(Change::prepend(text(n)));
        }
        // Read without the journal, so the three clips must be in the manifest itself.
        QCOMPARE(manifestAlone(*history), model.entries);
        files->heal();
        // An append that fails is not lost either.
        QVERIFY(history->applyBatch({Change::prepend(text(4))})); // starts the journal
        model.apply(Change::prepend(text(4)));
        files->fail(FaultyFileSystem::Operation::Append, QStringLiteral("manifest.journal"));
        QVERIFY(history->applyBatch({Change::prepend(text(5))}));
        model.apply(Change::prepend(text(5)));
        // Clip 5 is in the manifest although its append failed, and so is clip 4 from before.
        QCOMPARE(manifestAlone(*history), model.entries);
        files->heal();
        QVERIFY(history->applyBatch({Change::prepend(text(6))}));
        model.apply(Change::prepend(text(6)));
        // Only clip 6 counts: the fallback for clip 5 wrote a manifest with a new, empty journal,
        // which takes appends again once the fault is healed.
        QCOMPARE(history->journalRecords(), 1);
        QCOMPARE(reloaded(), model.entries);
    }

    void shortTextIsKeptInItsEntryAlone_data()
    {
        QTest::addColumn<ClipboardItem>("clip");
        QTest::addColumn<bool>("inEntry");
        QTest::newRow("copied text") << copied(1, QStringLiteral("a short note")) << true;
        ClipboardItem ownIcon = copied(2, QStringLiteral("from an application without a desktop entry"));
        // The test's resolver does not know this identifier, so the icon bytes cannot be left out
        // and the record needs a place outside the entry.
        ownIcon.sourceBundleIdentifier = QStringLiteral("org.example.no-entry");
        QTest::newRow("icon copy kept") << ownIcon << false;
        QTest::newRow("longer than the entry's preview") << copied(3, QString(700, QLatin1Char('x'))) << false;
        ClipboardItem richer = copied(4, QStringLiteral("bold text"));
        // The second type is not part of the entry's text and would be lost if the entry alone
        // were kept.
        richer.pasteboardRepresentation->items[0].types.append({QStringLiteral("public.html"), QByteArray("<b>bold text</b>")});
        QTest::newRow("snapshot with more than the text") << richer << false;
        QTest::newRow("image") << heavy(5) << false;
    }

    void shortTextIsKeptInItsEntryAlone()
    {
        QFETCH(ClipboardItem, clip);
        QFETCH(bool, inEntry);
        auto history = open();
        // Stands in for the lookup of installed applications, so the result does not depend on the
        // machine running the test.
        const auto desktopIcon = [](const QString& id) { return id == QLatin1String("org.example.editor"); };
        history->setDesktopIconResolver(desktopIcon);
        QVERIFY(history->applyBatch({Change::prepend(clip)}));
        // A clip has its own item file exactly when its entry cannot hold the content.
        QCOMPARE(QFileInfo::exists(history->itemPath(clip.id)), !inEntry);
        QCOMPARE(history->loadCatalog({}).first().chunkIndex == ClipboardPagedHistory::contentInEntry, inEntry);
        // The content comes back whole (less the icon the desktop entry gives), also after a
        // restart and after a full save.
        const std::optional<ClipboardItemPayload> expected = ClipboardCatalogEntry::payload(history->recordForDisk(clip));
        QCOMPARE(history->loadPayload(clip.id), expected);
        auto again = open();
        // The resolver belongs to the object and not to the files, so a reopened history has to be
        // given it again.
        again->setDesktopIconResolver(desktopIcon);
        QCOMPARE(again->loadPayload(clip.id), expected);
        // A full save places records anew; the heavy clip is there to make sure that a chunk is
        // written.
        QVERIFY(again->save({clip, heavy(6)}));
        QCOMPARE(again->loadPayload(clip.id), expected);
        QByteArray chunks;
        for (const QString& name : QDir(again->chunksDirectory()).entryList(QDir::Files))
            chunks += readAll(again->chunksDirectory() + "/" + name);
        // Finding the heavy clip's id shows that the search works, so a missing id in the next
        // check means something.
        QVERIFY(chunks.contains(ClipboardHistoryJson::uuidText(idFor(6)).toLatin1()));
        QCOMPARE(chunks.contains(ClipboardHistoryJson::uuidText(clip.id).toLatin1()), !inEntry);
        // What an older build reads for it: the entry's text, which copying back turns into the
        // same snapshot.
        if (inEntry) {
            // Built without a payload, from the entry's own fields.
            const ClipboardItem older = again->loadCatalog({}).first().materializedItem(std::nullopt);
            QCOMPARE(ClipboardPasteboardRepresentation::makeFallback(older), clip.pasteboardRepresentation);
        }
    }

    void chunkOfAnOlderHistoryIsTakenApartIntoEntries()
    {
        // 300 short texts, every record in a chunk (as a full save of an earlier build).
        auto files = std::make_shared<CountingFileSystem>();
        auto history = open(files);
        history->setDesktopIconResolver([](const QString&) { return true; });
        // Makes the save put even short texts into chunks, which the resolver above would
        // otherwise allow into their entries.
        history->setRecordsInEntries(false);
        QList<ClipboardItem> clips;
        for (int n = 300; n >= 1; --n)
            clips.append(copied(n, QStringLiteral("note number %1").arg(n)));
        QVERIFY(history->save(clips));
        // 300 records at 250 a chunk: clips 300 to 51 in the first file, clips 50 to 1 in the
        // second.
        QCOMPARE(QDir(history->chunksDirectory()).entryList(QDir::Files).size(), 2);

        // A capture over the limit trims the oldest clip: its chunk goes, the clips that stay keep
        // their records in their entries (one journal record, no file per clip).
        history = open(files);
        // setRecordsInEntries is not called this time, so the reopened history may move records
        // into entries.
        history->setDesktopIconResolver([](const QString&) { return true; });
        history->loadCatalog({});
        // Taken after the load, so the comparison below covers the batch alone.
        const int manifestWrites = files->manifestWrites;
        // The last clip is number 1, in the second chunk, so that chunk is the one to be taken
        // apart.
        QVERIFY(history->applyBatch({Change::prepend(copied(301, QStringLiteral("newest"))), Change::trimItems({clips.last().id})}));
        QCOMPARE(files->manifestWrites, manifestWrites);
        QCOMPARE(QDir(history->chunksDirectory()).entryList(QDir::Files), QStringList{"0000.json"});
        QVERIFY(QDir(history->itemsDirectory()).entryList(QDir::Files).isEmpty());
        // Opened without a resolver: reading records back from entries does not need one.
        auto again = open();
        const QList<ClipboardCatalogEntry> catalog = again->loadCatalog({});
        // 300 clips, one captured and one trimmed.
        QCOMPARE(catalog.size(), 300);
        for (const ClipboardCatalogEntry& entry : catalog) {
            const std::optional<ClipboardItemPayload> payload = again->loadPayload(entry.id);
            QVERIFY(payload);
            QCOMPARE(payload->pasteboardRepresentation, ClipboardPasteboardRepresentation::makeFallback(entry.materializedItem(std::nullopt)));
        }
        QCOMPARE(catalog.at(0).chunkIndex, ClipboardPagedHistory::contentInEntry);   // the new capture
        // Position 0 is the capture, so positions 1 to 250 are the first chunk's clips and this is
        // clip 51, its last.
        QCOMPARE(catalog.at(250).chunkIndex, 0);                                     // the chunk that stays
        // Clip 50, the first of the 49 clips left over from the second chunk.
        QCOMPARE(catalog.at(251).chunkIndex, ClipboardPagedHistory::contentInEntry); // the chunk taken apart
    }

private:
    // A copied text as capture makes it: its source application (with an icon copy) and a snapshot
    // of the text itself.
    static ClipboardItem copied(int n, const QString& content)
    {
        ClipboardItem item = text(n, content);
        item.sourceAppName = QStringLiteral("Editor");
        item.sourceBundleIdentifier = QStringLiteral("org.example.editor");
        item.sourceIconData = QByteArray("icon bytes");
        // Comes after the other fields because the snapshot is built from the item as it stands at
        // this point.
        item.pasteboardRepresentation = ClipboardPasteboardRepresentation::makeFallback(item);
        return item;
    }
    // Reads the clip number back from the last two bytes of its id, low byte last: 300 is stored
    // as 1 and 44, and 44 + 256 = 300. Works up to 65535.
    static int numberOf(const ClipboardCatalogEntry& entry) { return int(entry.id.data4[7]) + (int(entry.id.data4[6]) << 8); }
};

// Runs the tests under QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(PagedJournalTest)
#include "tst_paged_journal.moc"
