// Every way the disk can refuse: each leaves a usable history, the previous files intact and
// one log line naming what failed.

#include "features/clipboard/persistence/ClipboardHistoryJson.h"
#include "features/clipboard/persistence/ClipboardPagedHistory.h"
#include "support/LogCapture.h"
#include "tst_clipboard_fixtures.h"
#include "tst_paged_faultyfilesystem.h"

#include <QJsonArray>
#include <QtTest>

using namespace ClipboardFixtures;
using Change = ClipboardPersistenceChange;
using Operation = FaultyFileSystem::Operation;

Q_DECLARE_METATYPE(ClipboardPersistenceChange)
Q_DECLARE_METATYPE(FaultyFileSystem::Operation)

namespace {

// A snapshot of every file below a folder (relative path -> content).
QMap<QString, QByteArray> filesBelow(const QString& root)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(root).relativeFilePath(path), readAll(path));
    }
    return files;
}

} // namespace

class PagedFailuresTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::shared_ptr<FaultyFileSystem> m_files;
    std::unique_ptr<ClipboardPagedHistory> m_history;

    ClipboardPagedHistory& history() { return *m_history; }
    QList<ClipboardCatalogEntry> storedCatalog() { return ClipboardPagedHistory(m_dir.path(), true).loadCatalog({}); }

    // Two clips stored through a full save (so chunks exist) and one captured later.
    void seed()
    {
        QVERIFY(history().save({heavy(1), text(2)}));
        QVERIFY(history().applyChange(Change::prepend(heavy(3))));
    }

private slots:
    void init()
    {
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
        m_files = std::make_shared<FaultyFileSystem>();
        m_history = std::make_unique<ClipboardPagedHistory>(m_dir.path(), true, m_files);
    }

    void failedChangeStopsAtItsStepAndKeepsTheFiles_data()
    {
        QTest::addColumn<ClipboardPersistenceChange>("change");
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QString>("path");

        const Change prepend = Change::prepend(heavy(4));
        const Change remove = Change::removeItem(idFor(1));
        const Change trim = Change::trimItems({idFor(1), idFor(3)});
        const Change replace = Change::replaceManifest({ClipboardCatalogEntry::make(text(2), 0)});
        const Change upsert = Change::upsertItem(heavy(3));

        QTest::newRow("folder cannot be created") << prepend << Operation::CreateFolder << "items";
        QTest::newRow("backup cannot be made") << prepend << Operation::Snapshot << "manifest.json.bak";
        QTest::newRow("item file cannot be written") << prepend << Operation::Write << "items/";
        QTest::newRow("manifest cannot be written") << prepend << Operation::Write << "manifest.json";
        QTest::newRow("upsert: item file cannot be written") << upsert << Operation::Write << "items/";
        QTest::newRow("replace: manifest cannot be written") << replace << Operation::Write << "manifest.json";
        QTest::newRow("remove: manifest cannot be written") << remove << Operation::Write << "manifest.json";
        QTest::newRow("trim: manifest cannot be written") << trim << Operation::Write << "manifest.json";
    }
    void failedChangeStopsAtItsStepAndKeepsTheFiles()
    {
        QFETCH(ClipboardPersistenceChange, change);
        QFETCH(Operation, operation);
        QFETCH(QString, path);
        seed();
        const QList<ClipboardCatalogEntry> before = storedCatalog();
        const QMap<QString, QByteArray> filesBefore = filesBelow(history().historyDirectory());
        m_history = std::make_unique<ClipboardPagedHistory>(m_dir.path(), true, m_files); // as after a restart

        m_files->fail(operation, path);
        // The catalog goes to the journal first and to the manifest when that fails: for the
        // manifest's steps to be reached, the journal refuses too (and says so).
        const bool manifestStep = path.startsWith(QStringLiteral("manifest.json"));
        if (manifestStep)
            m_files->fail(Operation::Append, QStringLiteral("manifest.journal"));
        LogCapture log;
        QVERIFY(!history().applyChange(change));
        QCOMPARE(log.count(), manifestStep ? 2 : 1);
        QVERIFY2(log.lines().last().message.startsWith("Failed to apply clipboard persistence change: "), qPrintable(log.lines().last().message));
        QVERIFY(log.lines().last().message.contains("No space left on device"));

        // The catalog is as before and every clip's content is still there.
        m_files->heal();
        QCOMPARE(storedCatalog(), before);
        for (int n : {1, 2, 3}) {
            const auto payload = history().loadPayload(idFor(n));
            QVERIFY(payload);
            QVERIFY(payload->preview);
        }
        // Nothing was written over the manifest. Steps that completed may have changed other files
        // (the backup, an item file, a chunk whose clips moved to their own files), which the
        // content check above covers.
        const QMap<QString, QByteArray> filesAfter = filesBelow(history().historyDirectory());
        for (auto it = filesBefore.cbegin(); it != filesBefore.cend(); ++it) {
            if (it.key() != "manifest.json")
                continue;
            QVERIFY2(filesAfter.value(it.key()) == it.value(), qPrintable(it.key()));
        }
        // And the history takes the next change.
        QVERIFY(history().applyChange(Change::prepend(text(9))));
        QCOMPARE(storedCatalog().first().id, idFor(9));
    }

    void filesThatCannotGoAfterTheManifestGoLater()
    {
        seed();
        m_files->fail(Operation::Remove, ClipboardHistoryJson::uuidText(idFor(3)));
        m_files->fail(Operation::Remove, "chunks/");
        LogCapture log;
        // The entries are gone once the manifest is written; files that could not go afterwards
        // (the trimmed clip's own file, the chunk that held the other one) are logged and kept.
        QVERIFY(history().applyChange(Change::trimItems({idFor(1), idFor(3)})));
        QCOMPARE(log.messagesContaining("Failed to remove").size(), 2);
        QCOMPARE(storedCatalog().size(), 1);
        QVERIFY(QFileInfo::exists(history().itemPath(idFor(3))));
        QVERIFY(QFileInfo::exists(history().chunkPath(0)));
        // They go with the next batch that is written, and a restart's clean-up takes the rest.
        m_files->heal();
        QVERIFY(history().applyChange(Change::prepend(text(9))));
        QVERIFY(!QFileInfo::exists(history().chunkPath(0)));
        QVERIFY(!QFileInfo::exists(history().itemPath(idFor(3))));
        QCOMPARE(history().loadPayload(idFor(2)), std::optional(ClipboardCatalogEntry::payload(text(2))));
    }

    void failedFullSaveKeepsThePreviousHistory_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QString>("path");
        QTest::newRow("chunk folder") << Operation::CreateFolder << "chunks";
        QTest::newRow("backup") << Operation::Snapshot << "manifest.json.bak";
        QTest::newRow("first chunk file") << Operation::Write << "chunks/0001.json";
        QTest::newRow("second chunk file") << Operation::Write << "chunks/0002.json";
        QTest::newRow("manifest") << Operation::Write << "manifest.json";
    }
    void failedFullSaveKeepsThePreviousHistory()
    {
        QFETCH(Operation, operation);
        QFETCH(QString, path);
        seed();
        m_history = std::make_unique<ClipboardPagedHistory>(m_dir.path(), true, m_files); // as after a restart
        const QList<ClipboardCatalogEntry> before = storedCatalog();
        QList<ClipboardItem> replacement;
        for (int n = 100; n < 400; ++n)
            replacement.append(heavy(n));
        m_files->fail(operation, path);
        LogCapture log;
        QVERIFY(!history().save(replacement));
        QCOMPARE(log.count(), 1);
        QVERIFY(log.lines().first().message.startsWith("Failed to save paged clipboard history: "));
        m_files->heal();
        QCOMPARE(storedCatalog(), before);
        QCOMPARE(history().loadPayload(idFor(1)), std::optional(ClipboardCatalogEntry::payload(heavy(1))));
    }

    void unreadableChunkGivesNoPayloadAndOneLine()
    {
        seed();
        QFile::remove(history().itemPath(idFor(1)));
        m_files->fail(Operation::Read, "chunks/0000.json", "Input/output error");
        LogCapture log;
        // Every card of the chunk asks, again and again: one line for the file.
        for (int attempt = 0; attempt < 19; ++attempt)
            QCOMPARE(history().loadPayload(idFor(1)), std::nullopt);
        QCOMPARE(log.count(), 1);
        QVERIFY(log.lines().first().message.startsWith("Failed to load clipboard payload"));
        QVERIFY(log.lines().first().message.contains("Input/output error"));
    }

    void unreadableManifestComesBackFromTheBackup()
    {
        seed();
        m_history = std::make_unique<ClipboardPagedHistory>(m_dir.path(), true, m_files);
        m_files->fail(Operation::Read, "clipboard-history/manifest.json", "Permission denied");
        LogCapture log;
        // The manifest is kept aside and the catalog rebuilt from the backup plus newer items.
        QCOMPARE(history().loadCatalog({}).size(), 3);
        QCOMPARE(log.messagesContaining("Failed to load clipboard manifest").size(), 1);
        m_files->heal();
        QCOMPARE(storedCatalog().size(), 3);
    }

    void manifestThatCannotBeKeptAsideIsNeverOverwritten()
    {
        seed();
        QVERIFY(writeAll(history().manifestPath(), "{ damaged"));
        m_files->fail(Operation::Rename, "manifest.json");
        LogCapture log;
        QCOMPARE(history().loadCatalog({}), QList<ClipboardCatalogEntry>{});
        QVERIFY(!history().applyChange(Change::prepend(text(8))));
        QCOMPARE(readAll(history().manifestPath()), QByteArray("{ damaged"));
    }

    void fullDiskLeavesALoadableHistory()
    {
        seed();
        const QList<ClipboardCatalogEntry> before = storedCatalog();
        for (Operation operation : {Operation::Write, Operation::Snapshot, Operation::CreateFolder, Operation::Rename})
            m_files->fail(operation, "");
        LogCapture log;
        QVERIFY(!history().applyChange(Change::prepend(heavy(20))));
        QVERIFY(!history().applyChange(Change::removeItem(idFor(1))));
        QVERIFY(!history().save({text(30)}));
        QCOMPARE(history().loadCatalog({}), before);
        QCOMPARE(history().loadPayload(idFor(3)), std::optional(ClipboardCatalogEntry::payload(heavy(3))));
        // The capture and the deletion fail on the same folder: one line for both.
        QCOMPARE(log.messagesContaining("No space left on device").size(), 2);
    }

    void migrationFailuresKeepTheLegacyFile_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("migrated");
        QTest::newRow("legacy unreadable") << Operation::Read << "clipboard-history.json" << false;
        QTest::newRow("save fails") << Operation::Write << "chunks/" << false;
        QTest::newRow("legacy cannot be removed") << Operation::Remove << "clipboard-history.json" << true;
    }
    void migrationFailuresKeepTheLegacyFile()
    {
        QFETCH(Operation, operation);
        QFETCH(QString, path);
        QFETCH(bool, migrated);
        QJsonArray legacy;
        for (const ClipboardItem& clip : {heavy(1), text(2), bare(3)})
            legacy.append(clip.toJson());
        const QByteArray bytes = JsonCoding::serialize(legacy);
        QVERIFY(writeAll(history().legacyPath(), bytes));
        m_files->fail(operation, path);
        LogCapture log;
        QCOMPARE(history().loadCatalog({}).size(), migrated ? 3 : 0);
        QCOMPARE(readAll(history().legacyPath()), bytes);
        QVERIFY(log.messagesContaining("Failed to").size() >= 1);
        // Once the disk heals, a history that did not migrate migrates at the next launch.
        m_files->heal();
        QCOMPARE(ClipboardPagedHistory(m_dir.path(), true).loadCatalog({}).size(), 3);
    }
};

QTEST_GUILESS_MAIN(PagedFailuresTest)
#include "tst_paged_failures.moc"
