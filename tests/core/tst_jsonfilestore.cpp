/*
 * Runs a JSON file store against real temporary folders, from first load to recovery after failed
 * writes. Saves and loads return futures: a save encodes the notes through the codec below and
 * replaces the file, and a load decodes it or falls back to the caller's default. Files that
 * cannot be used are renamed aside rather than deleted, and each such event is expected to leave
 * one log line. The failure tests swap in a file layer whose faults are switched on and off while
 * the store holds on to unsaved content. Tests that queue several saves wait for the store to go
 * idle before reading the result.
 */
#include "core/JSONFileStore.h"
#include "support/FaultyDataFileSystem.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QtTest>

namespace {
// The defaulted comparison is what lets QCOMPARE check whole lists. It covers the date to the
// millisecond, while the file holds whole seconds, so a note with a fraction does not come back
// equal.
struct Note {
    QString title;
    QDateTime createdAt;
    bool operator==(const Note&) const = default;
};
using Notes = QList<Note>;
}

// JSONFileStore<Notes> converts its content through this specialization, so it must stand before
// the first use of that store type.
template<>
struct JsonCodec<Notes> {
    static QJsonValue encode(const Notes& notes)
    {
        QJsonArray array;
        for (const Note& note : notes)
            array.append(QJsonObject{{"title", note.title}, {"createdAt", JsonCoding::encodeDate(note.createdAt)}});
        return array;
    }
    // One bad element rejects the whole list, so a partly damaged file is treated as undecodable
    // rather than loaded with notes missing. The error pointer is written without a check and must
    // not be null.
    static std::optional<Notes> decode(const QJsonValue& json, QString* error)
    {
        if (!json.isArray()) {
            *error = "expected a list";
            return std::nullopt;
        }
        Notes notes;
        for (const QJsonValue& element : json.toArray()) {
            // toObject() gives an empty object for an element that is not one, so a list such as
            // [1] ends in the same missing field error.
            const auto date = JsonCoding::decodeDate(element.toObject().value("createdAt"));
            if (!element.toObject().value("title").isString() || !date) {
                *error = "a note is missing a field";
                return std::nullopt;
            }
            notes.append({element.toObject().value("title").toString(), *date});
        }
        return notes;
    }
};

namespace {
// A whole second, so that notes carrying it compare equal after a trip through the file.
const QDateTime kMorning(QDate(2026, 3, 1), QTime(8, 30), Qt::UTC);

// The folder is declared before the store because members are built in order and destroyed in
// reverse: the store gets an existing path and is gone before the folder is removed.
struct Fixture {
    QTemporaryDir base;
    JSONFileStore<Notes> store;
    explicit Fixture(bool backup, const QString& name = "quick-tasks.json")
        : store(name, "QuickTaskStore", base.path(), backup)
    {
    }
    // Blocks until the load is done. The default is one note titled "default", which tells a
    // fallback apart from both saved content and an empty list.
    Notes load() { return store.load(Notes{{"default", kMorning}}).result(); }
    void save(const QString& title) { store.save(Notes{{title, kMorning}}).waitForFinished(); }
    // A missing or unreadable file gives the same empty bytes as an empty file.
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Puts bytes at a path behind the store's back, creating the folder first because the store
    // may not have saved yet. A failing QVERIFY returns from this helper, not from the test that
    // called it.
    static void write(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QStringList corruptCopies() const
    {
        return QDir(QFileInfo(store.filePath()).absolutePath()).entryList({"*.corrupt-*"}, QDir::Files);
    }
    // Entries kept aside under `label` (links included, which QDir::Files would follow).
    QStringList keptAside(const QString& label) const
    {
        // QDir::System is needed for dangling links, which Qt lists neither as files nor as
        // folders.
        return QDir(QFileInfo(store.filePath()).absolutePath()).entryList({"*." + label + "-*"}, QDir::AllEntries | QDir::System);
    }
};

// A store over the fault-switching file layer with quick retries.
struct FaultyFixture {
    QTemporaryDir base;
    // Shared with the store, so a test can flip a fault or read the counters while the store is
    // using the layer.
    std::shared_ptr<FaultyDataFileSystem> files = std::make_shared<FaultyDataFileSystem>();
    JSONFileStore<Notes> store;
    // The short default waits let several retries happen within one QTRY_VERIFY. Tests that must
    // rule out a retry by backoff pass waits longer than they run.
    explicit FaultyFixture(JSONFileSaveRetryPolicy retry = {20, 40})
        : store("quick-tasks.json", "QuickTaskStore", base.path(), false, files, retry)
    {
    }
    // Reads the file directly, past both the store and the faulty layer.
    QByteArray onDisk() const { return Fixture::read(store.filePath()); }
};
}

class JSONFileStoreTest : public QObject {
    Q_OBJECT
private slots:
    void missingFileGivesTheDefaultSilentlyAndSaveCreatesPrivateFiles()
    {
        Fixture f(false);
        LogCapture log;
        QCOMPARE(f.load(), (Notes{{"default", kMorning}}));
        QCOMPARE(log.count(), 0);
        QCOMPARE(f.store.filePath(), f.base.filePath("Kalvor/quick-tasks.json"));
        f.save("first");
        // Qt's permission flags take one hex digit each for owner, user, group and others. The
        // mask drops the owner digit, so 0x0700 means full access for the current user and none
        // for group or others.
        QCOMPARE(QFileInfo(f.base.filePath("Kalvor")).permissions() & 0x0777, QFileDevice::Permissions(0x0700));
        const auto filePermissions = QFileInfo(f.store.filePath()).permissions();
        QVERIFY(filePermissions & QFileDevice::ReadOwner);
        QVERIFY(!(filePermissions & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther)));
        QCOMPARE(f.load(), (Notes{{"first", kMorning}}));
        QVERIFY(!QFileInfo::exists(f.store.backupPath()));
    }

    // The backup trails the file by one save: after A there is none, after B it holds A, after C
    // it holds B.
    void backupHoldsThePreviousContent()
    {
        Fixture f(true, "clipboard-history.json");
        f.save("A");
        QVERIFY(!QFileInfo::exists(f.store.backupPath()));
        f.save("B");
        QVERIFY(Fixture::read(f.store.backupPath()).contains("\"A\""));
        QVERIFY(Fixture::read(f.store.filePath()).contains("\"B\""));
        f.save("C");
        QVERIFY(Fixture::read(f.store.backupPath()).contains("\"B\""));
        QVERIFY(Fixture::read(f.store.filePath()).contains("\"C\""));
    }

    void aFailedBackupCopyKeepsTheOldBackup()
    {
        Fixture f(true);
        f.save("A");
        f.save("B");
        // Something in the way of the temporary copy: the copy fails, the save stops.
        QDir().mkpath(f.store.backupPath() + ".tmp/blocker");
        LogCapture log;
        f.save("C");
        // Both files must still be as the second save left them, B in the file and A in the
        // backup. Writing C without a fresh backup would have lost B altogether.
        QVERIFY(Fixture::read(f.store.backupPath()).contains("\"A\""));
        QVERIFY(Fixture::read(f.store.filePath()).contains("\"B\""));
        QCOMPARE(log.messagesContaining("Failed to save quick-tasks.json: ").size(), 1);
    }

    void undecodableFilesGiveTheDefaultAndAreKeptAside_data()
    {
        QTest::addColumn<QByteArray>("content");
        // True when the content must load as it is, false when the default must replace it.
        QTest::addColumn<bool>("decodes");
        QTest::newRow("empty list") << QByteArray("[]") << true;
        QTest::newRow("empty file") << QByteArray() << false;
        QTest::newRow("object instead of list") << QByteArray("{\"title\": \"x\"}") << false;
        QTest::newRow("truncated") << QByteArray("[{\"title\": \"x\", \"crea") << false;
        QTest::newRow("missing field") << QByteArray("[{\"title\": \"x\"}]") << false;
        QTest::newRow("fractional date") << QByteArray("[{\"title\": \"x\", \"createdAt\": \"2026-03-01T08:30:00.250Z\"}]") << true;
    }
    void undecodableFilesGiveTheDefaultAndAreKeptAside()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, decodes);
        Fixture f(false);
        Fixture::write(f.store.filePath(), content);
        LogCapture log;
        const Notes loaded = f.load();
        if (decodes) {
            // An empty list is valid content, so it must come back empty and not be mistaken for a
            // missing file.
            QVERIFY(loaded != (Notes{{"default", kMorning}}));
            QCOMPARE(log.count(), 0);
            return;
        }
        QCOMPARE(loaded, (Notes{{"default", kMorning}}));
        QCOMPARE(log.messagesContaining("Failed to load quick-tasks.json: ").size(), 1);
        // The total is checked as well, so that the failure is not reported a second time in other
        // words.
        QCOMPARE(log.count(), 1);
        const QStringList aside = f.corruptCopies();
        QCOMPARE(aside.size(), 1);
        // The kept copy must match byte for byte, since it is all that is left of the user's data.
        QCOMPARE(Fixture::read(QFileInfo(f.store.filePath()).absolutePath() + "/" + aside.first()), content);
        // A later save writes a fresh file and leaves the kept copy alone.
        f.save("after");
        // Comparing the lists of names catches both a second copy and a renamed one.
        QCOMPARE(f.corruptCopies(), aside);
    }

    // What is found at the file's place: a link is never read or written through (it is kept
    // aside as it is and a fresh file takes its place); a damaged or oversized file is kept aside
    // whole. In every case the load gives the default and one line says what happened.
    void whatIsAtTheFilesPlace_data()
    {
        // The kind picks what is placed at the path, the label is the part of the kept name after
        // the dot, and the fragment must occur in the single log line.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("asideLabel");
        QTest::addColumn<QString>("logFragment");
        QTest::newRow("link to a valid file elsewhere") << "link"
                                                        << "link"
                                                        << "was a symbolic link";
        QTest::newRow("dangling link") << "dangling"
                                       << "link"
                                       << "was a symbolic link";
        QTest::newRow("link to a folder") << "folderlink"
                                          << "link"
                                          << "was a symbolic link";
        QTest::newRow("damaged file") << "corrupt"
                                      << "corrupt"
                                      << "Failed to load quick-tasks.json: ";
        QTest::newRow("larger than the cap") << "oversized"
                                             << "corrupt"
                                             << "Failed to load quick-tasks.json: The file is too large";
        QTest::newRow("a folder") << "folder"
                                  << "corrupt"
                                  << "Failed to load quick-tasks.json: ";
    }
    void whatIsAtTheFilesPlace()
    {
        QFETCH(QString, kind);
        QFETCH(QString, asideLabel);
        QFETCH(QString, logFragment);
        QTemporaryDir base;
        QTemporaryDir elsewhere;
        // Valid content with its own title makes a followed link visible: the load would return
        // "outside" instead of the default.
        const QByteArray valid = R"([{"createdAt": "2026-03-01T08:30:00Z", "title": "outside"}])";
        const QString target = elsewhere.filePath("target.json");
        Fixture::write(target, valid);
        // A cap of 256 bytes keeps the oversized case small.
        JSONFileStore<Notes> store("quick-tasks.json", "QuickTaskStore", base.path(), false, {}, {}, 256);
        const QString path = store.filePath();
        // The links and files are placed before the store has saved anything, so its folder has to
        // be made by hand.
        QDir().mkpath(QFileInfo(path).absolutePath());
        // Stays empty for links and for the folder, which have no bytes of their own to compare
        // later.
        QByteArray original;
        // The oversized text is 1 + 300 + 1 = 302 bytes, over the cap of 256, and is a valid empty
        // list, so its size alone turns it away.
        if (kind == "link")
            QVERIFY(QFile::link(target, path));
        else if (kind == "dangling")
            QVERIFY(QFile::link(elsewhere.filePath("missing.json"), path));
        else if (kind == "folderlink")
            QVERIFY(QFile::link(elsewhere.path(), path));
        else if (kind == "corrupt")
            Fixture::write(path, original = "[{\"title\": ");
        else if (kind == "oversized")
            Fixture::write(path, original = "[" + QByteArray(300, ' ') + "]");
        else if (kind == "folder")
            QVERIFY(QDir().mkpath(path));

        LogCapture log;
        QCOMPARE(store.load(Notes{{"default", kMorning}}).result(), (Notes{{"default", kMorning}}));
        QCOMPARE(log.messagesContaining(logFragment).size(), 1);
        QCOMPARE(log.count(), 1);
        // Every kind must be listed here, including a folder and a dangling link, hence the wide
        // filter.
        const QStringList aside = QDir(QFileInfo(path).absolutePath()).entryList({"*." + asideLabel + "-*"}, QDir::AllEntries | QDir::System);
        QCOMPARE(aside.size(), 1);
        const QString asidePath = QFileInfo(path).absolutePath() + "/" + aside.first();
        if (asideLabel == "link")
            QVERIFY(QFileInfo(asidePath).isSymLink()); // the link itself, untouched
        else if (!original.isEmpty())
            QCOMPARE(Fixture::read(asidePath), original);

        store.save(Notes{{"fresh", kMorning}}).waitForFinished();
        // Checked apart from isFile(), which follows a link and would also be true for one that
        // leads to a file.
        QVERIFY(!QFileInfo(path).isSymLink());
        QVERIFY(QFileInfo(path).isFile());
        QVERIFY(Fixture::read(path).contains("fresh"));
        QCOMPARE(Fixture::read(target), valid); // nothing written through a link
        // The default is empty here, so the note can only have come from the file.
        QCOMPARE(store.load({}).result(), (Notes{{"fresh", kMorning}}));
    }

    // A save never writes through a link either, even one placed after the last load.
    void aLinkPlacedBeforeASaveIsSetAsideNotFollowed()
    {
        Fixture f(false);
        f.save("mine");
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath("victim");
        Fixture::write(target, "keep me");
        // QFile::link does not replace an existing file, so the saved one has to go first.
        QVERIFY(QFile::remove(f.store.filePath()));
        QVERIFY(QFile::link(target, f.store.filePath()));
        LogCapture log;
        f.save("next");
        // The target keeps its bytes, which shows that the save replaced the link and did not open
        // it for writing.
        QCOMPARE(Fixture::read(target), QByteArray("keep me"));
        QVERIFY(!QFileInfo(f.store.filePath()).isSymLink());
        QCOMPARE(f.load(), (Notes{{"next", kMorning}}));
        QCOMPARE(f.keptAside("link").size(), 1);
        QCOMPARE(log.messagesContaining("was a symbolic link").size(), 1);
    }

    // A save that fails (disk full) keeps its content, logs once, is tried again on a backoff
    // and lands once space returns; the retries log nothing more.
    void aFailedSaveIsKeptAndWrittenOnceSpaceReturns()
    {
        FaultyFixture f;
        f.store.save(Notes{{"A", kMorning}}).waitForFinished();
        LogCapture log;
        f.files->diskFull = true;
        // The future finishes even though the write failed. It says that the attempt is over, not
        // that the content is on disk.
        f.store.save(Notes{{"B", kMorning}}).waitForFinished();
        QVERIFY(f.onDisk().contains("\"A\""));
        // Three failures are the save itself and at least two retries.
        QTRY_VERIFY(f.files->failedWrites >= 3); // tried again, more than once
        QCOMPARE(log.messagesContaining("Failed to save quick-tasks.json: ").size(), 1);
        QVERIFY(f.store.isRetryingSave());
        f.files->diskFull = false;
        QTRY_VERIFY(f.onDisk().contains("\"B\""));
        // Polled on its own, because the new bytes can be seen on disk before the store has
        // finished with the retry.
        QTRY_VERIFY(!f.store.isRetryingSave());
        QCOMPARE(log.messagesContaining("Saved quick-tasks.json after").size(), 1);
        // Counted again after the recovery, and without the file name, to catch any failure line
        // logged by a retry in between.
        QCOMPARE(log.messagesContaining("Failed to save").size(), 1);
    }

    // A later save that succeeds wins over an earlier one still waiting to be retried.
    void aNewerSaveWinsOverAnOlderUnsavedOne()
    {
        // With waits of 60'000 no backoff retry comes up during the test, so "old" could reach the
        // disk only through the flush below.
        FaultyFixture f({60'000, 60'000});
        f.files->diskFull = true;
        f.store.save(Notes{{"old", kMorning}}).waitForFinished();
        f.files->diskFull = false;
        f.store.save(Notes{{"new", kMorning}}).waitForFinished();
        // flush writes whatever is still held. Had the newer save not discarded "old", this call
        // would put it over "new".
        QVERIFY(f.store.flush(5000));
        QVERIFY(f.onDisk().contains("\"new\""));
        QCOMPARE(f.store.load({}).result(), (Notes{{"new", kMorning}}));
    }

    // At quit the unsaved content is tried once more, without waiting for the backoff.
    void flushWritesWhatIsStillUnsaved()
    {
        FaultyFixture f({60'000, 60'000});
        f.files->readOnly = true;
        f.store.save(Notes{{"late", kMorning}}).waitForFinished();
        // Nothing was saved before the fault, so a failed first save must leave no file at all.
        QVERIFY(!QFileInfo::exists(f.store.filePath()));
        f.files->readOnly = false;
        // The long backoff has not run out, so a true result means that flush itself made the
        // attempt.
        QVERIFY(f.store.flush(5000));
        QVERIFY(f.onDisk().contains("\"late\""));
    }

    // A folder that changes (made writable again, files removed to make room) is tried at once,
    // long before the backoff would.
    void aChangeOfTheFolderIsTriedAtOnce()
    {
        // The backoff is far longer than the test, which leaves the folder change as the one thing
        // that can trigger the retry.
        FaultyFixture f({3'600'000, 3'600'000});
        f.store.save(Notes{{"A", kMorning}}).waitForFinished(); // the folder exists
        f.files->readOnly = true;
        f.store.save(Notes{{"B", kMorning}}).waitForFinished();
        QTRY_VERIFY(f.store.isRetryingSave());
        // A snapshot of the counter, to be compared after the quiet period.
        const int attempts = f.files->writes;
        f.files->readOnly = false;
        QTest::qWait(700); // past the echo of our own attempt
        // Clearing the flag changes nothing on disk, so no attempt is due yet. An equal count also
        // shows that the store does not take its own failed write for a change and loop on it.
        QCOMPARE(f.files->writes.load(), attempts);
        // A new file next to the store's own is the folder change. It is written directly, not
        // through the faulty layer.
        Fixture::write(QFileInfo(f.store.filePath()).absolutePath() + "/room-made", "x");
        QTRY_VERIFY(f.onDisk().contains("\"B\""));
    }

    void writtenJsonHasSortedKeysAndWholeSeconds()
    {
        Fixture f(false);
        // 08:30:00.750 goes in and 08:30:00 must come out, cut and not rounded up to :01.
        f.store.save(Notes{{"x", kMorning.addMSecs(750)}}).waitForFinished();
        const QByteArray bytes = Fixture::read(f.store.filePath());
        // The codec lists title first, so this order comes from sorting and not from insertion.
        QVERIFY(bytes.indexOf("createdAt") < bytes.indexOf("title"));
        QVERIFY(bytes.contains("\"2026-03-01T08:30:00Z\""));
        QCOMPARE(f.load(), (Notes{{"x", kMorning}}));
    }

    void saveIntoAnImpossibleFolderLogsAndKeepsGoing()
    {
        QTemporaryDir dir;
        Fixture::write(dir.filePath("not-a-folder"), "x"); // the base is a file
        // No folder can be created below a plain file, so every save to this store has to fail.
        JSONFileStore<Notes> store("quick-tasks.json", "QuickTaskStore", dir.filePath("not-a-folder"), false);
        LogCapture log;
        store.save(Notes{}).waitForFinished();
        QCOMPARE(log.messagesContaining("Failed to save quick-tasks.json: ").size(), 1);
        // The failed save held an empty list, so a size of one means that the load gave the
        // default.
        QCOMPARE(store.load(Notes{{"default", kMorning}}).result().size(), 1);
    }

    // Qt can run a task that has not started yet on the thread that waits for it. For a save that
    // would break the order, letting an older one land after a newer one.
    void waitingOnAQueuedSaveNeverJumpsTheQueue()
    {
        Fixture f(false);
        QList<QFuture<void>> pending;
        for (int i = 0; i < 30; ++i)
            pending.append(f.store.save(Notes{{QString::number(i), kMorning}}));
        pending[5].waitForFinished(); // must not run save 5 here, ahead of or beside 0..4
        // The wait above covers save 5 at most, so the remaining saves still have to drain before
        // the file is read.
        QVERIFY(f.store.waitForIdle(10000));
        QCOMPARE(f.load(), (Notes{{"29", kMorning}}));
    }

    void savesRunInOrderAndTheLastWins()
    {
        Fixture f(true);
        QList<QFuture<void>> pending;
        for (int i = 0; i < 50; ++i)
            pending.append(f.store.save(Notes{{QString::number(i), kMorning}}));
        QVERIFY(f.store.waitForIdle(10000));
        QCOMPARE(f.load(), (Notes{{"49", kMorning}}));
        // Finding 48 in the backup shows that save 49 ran after 48 had reached the file, so the
        // last two were neither swapped nor merged.
        QVERIFY(Fixture::read(f.store.backupPath()).contains("\"48\""));
    }
};

QTEST_GUILESS_MAIN(JSONFileStoreTest)
#include "tst_jsonfilestore.moc"
